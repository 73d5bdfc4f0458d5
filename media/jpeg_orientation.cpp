/*
 * Finds the orientation entry in the first directory of an EXIF marker's TIFF block. The byte
 * order is settled first, because Tiff reads every later number by it; a read past the end, or a
 * value out of range, gives 1, the picture as stored.
 */
#include "media/jpeg_orientation.h"

#include <cstring>

namespace {

// Reads the TIFF block's numbers in its own byte order, never past its end.
struct Tiff {
    const unsigned char* data;
    size_t size;
    bool big_endian;

    bool u16(size_t at, unsigned& value) const
    {
        // Subtracting avoids the wrap that at + 2 could have for a huge offset. With size 10,
        // offset 8 passes and 9 fails.
        if (at > size || size - at < 2)
            return false;
        value = big_endian ? (data[at] << 8 | data[at + 1]) : (data[at + 1] << 8 | data[at]);
        return true;
    }
    bool u32(size_t at, unsigned long& value) const
    {
        unsigned a = 0, b = 0;
        if (!u16(at, a) || !u16(at + 2, b))
            return false;
        value = big_endian ? (static_cast<unsigned long>(a) << 16 | b)
                           : (static_cast<unsigned long>(b) << 16 | a);
        return true;
    }
};

}  // namespace

int exif_orientation(const unsigned char* app1, size_t size)
{
    static const unsigned char kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    // Six bytes of name and eight of TIFF header, so the two byte-order letters below need no
    // check.
    if (app1 == nullptr || size < 6 + 8 || std::memcmp(app1, kExif, 6) != 0)
        return 1;
    Tiff t{app1 + 6, size - 6, false};
    if (t.data[0] == 'M' && t.data[1] == 'M')
        t.big_endian = true;
    else if (!(t.data[0] == 'I' && t.data[1] == 'I'))
        return 1;
    unsigned magic = 0;
    unsigned long ifd = 0;
    // Offsets count from the TIFF header, not from the marker's start.
    if (!t.u16(2, magic) || magic != 42 || !t.u32(4, ifd) || ifd > t.size)
        return 1;
    unsigned entries = 0;
    if (!t.u16(ifd, entries))
        return 1;
    for (unsigned i = 0; i < entries; ++i) {
        // Twelve-byte entries follow the two-byte count: with the directory at 8, entry 1 starts
        // at 22.
        const size_t entry = ifd + 2 + size_t(i) * 12;
        unsigned tag = 0, type = 0, value = 0;
        if (!t.u16(entry, tag) || !t.u16(entry + 2, type))
            return 1;
        if (tag != 0x0112)
            continue;
        // A SHORT, kept in the entry's first two value bytes.
        if (type != 3 || !t.u16(entry + 8, value) || value < 1 || value > 8)
            return 1;
        return static_cast<int>(value);
    }
    return 1;
}
