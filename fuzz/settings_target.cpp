// The settings file reader on arbitrary bytes: the parser on text that ends
// right before an inaccessible page (a read beyond the padding faults even
// inside TinyXML, which the sanitizer does not see into), then a camera
// reading and saving the same bytes as its settings file.
#include "capture/file_camera.h"
#include "capture/settings_document.h"
#include "fuzz/scratch_file.h"
#include "tests/support/guarded_text.h"

#include <tinyxml.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    std::string text = settings_text(bytes, size);
    text.append(kSettingsTextPadding, '\0');
    {
        testsupport::GuardedText guarded(text);
        TiXmlDocument doc;
        if (guarded.data() != nullptr)
            parse_settings_text(doc, guarded.data());
    }

    const char* path = fuzzsupport::write_scratch_file(data, size);
    if (path == nullptr)
        return 0;
    FileCamera camera(path);
    camera.findCamera();
    camera.frameWidth = 720;
    camera.frameHeight = 480;
    camera.frameRate = 29.97f;
    camera.config.brightness = -3;
    camera.saveSettings();
    return 0;
}
