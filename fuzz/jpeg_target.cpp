// The JPEG reader on arbitrary bytes, into the player's picture size and
// into a small one (the reduced, centred and cropped paths).
#include "media/jpeg_file.h"

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<unsigned char> large(720 * 480 * 3), small(48 * 32 * 3);
    struct Target {
        std::vector<unsigned char>* rgb;
        int width, height;
    };
    for (const Target& t : {Target{&large, 720, 480}, Target{&small, 48, 32}}) {
        std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
        if (file == nullptr)
            return 0;  // no stream over zero bytes
        read_JPEG_stream(file, "input.jpg", t.rgb->data(), t.width, t.height);
        std::fclose(file);
    }
    return 0;
}
