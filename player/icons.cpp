// Pixel art of the toolbar icons. Each picture is 16 rows of 16 characters,
// one character per pixel, painted at compile time through a small palette.
#include "player/icons.h"

#include <cstddef>

namespace {

// One pixel, its channels in the order the icon arrays store them. Alpha 0 is fully transparent
// and 255 opaque.
struct Rgba {
    unsigned char r, g, b, a;
};

// Not constexpr on purpose: a character outside the palette stops the build.
Rgba unknown_icon_colour() { return {255, 0, 255, 255}; }

// Case matters: 'b' and 'B' are a lighter and a darker blue, 'o' and 'O' a lighter and a darker
// brown. The function can be constexpr although its default calls one that is not, as long as the
// characters evaluated at compile time stay clear of that branch.
constexpr Rgba colour_of(char c)
{
    switch (c) {
    case '.': return {0, 0, 0, 0};  // transparent
    case 'k': return {0, 0, 0, 255};
    case 'w': return {255, 255, 255, 255};
    case 'l': return {200, 200, 200, 255};
    case 'r': return {210, 30, 30, 255};
    case 'b': return {50, 90, 210, 255};
    case 'B': return {20, 40, 120, 255};
    case 'c': return {190, 230, 255, 255};
    case 'y': return {245, 205, 50, 255};
    case 'o': return {150, 95, 40, 255};
    case 'O': return {90, 55, 20, 255};
    case 'G': return {40, 160, 40, 255};
    case 's': return {120, 180, 240, 255};
    default: return unknown_icon_colour();
    }
}

// The sixteen row literals of a picture are joined by the compiler into one string, whose length N
// is deduced here.
template <std::size_t N>
constexpr IconPixels paint(const char (&art)[N])
{
    // N counts the terminating null, hence 257. A picture one character short has N = 256 and does
    // not build. Only the total is checked, so keep every row 16 wide: a short row made up for by
    // a long one would shift the pixels between them.
    static_assert(N == 16 * 16 + 1, "an icon is 16 rows of 16 pixels");
    // The braces zero the array: before C++20 a constexpr function may not leave a local
    // uninitialised.
    IconPixels px{};
    for (std::size_t i = 0; i < 16 * 16; ++i) {
        const Rgba c = colour_of(art[i]);
        // Row 2, column 3 is i = 35, so its bytes are 140 to 143; in the magnifying glass that is
        // a 'k', stored as 0, 0, 0, 255.
        px[4 * i] = c.r;
        px[4 * i + 1] = c.g;
        px[4 * i + 2] = c.b;
        px[4 * i + 3] = c.a;
    }
    return px;
}

}  // namespace

// Open: a magnifying glass.
constexpr IconPixels idata_filefind = paint(
    "................"
    "....kkkkkk......"
    "...kccccwwk....."
    "..kccccccwwk...."
    ".kccccccccwck..."
    ".kcccccccccck..."
    ".kcccccccccck..."
    ".kcccccccccck..."
    ".kcccccccccck..."
    "..kccccccccko..."
    "...kccccccoOO..."
    "....kkkkkoOOOo.."
    "..........oOOOo."
    "...........oOOOo"
    "............oOOo"
    ".............oo.");

// Help: a question mark on a blue disc.
constexpr IconPixels idata_help = paint(
    "................"
    ".....kkkkkk....."
    "...kkbbbbbbkk..."
    "..kbbbwwwwbbbk.."
    "..kbbwwbbwwbbk.."
    ".kbbbbbbbwwbbbk."
    ".kbbbbbbbwwbbbk."
    ".kbbbbbbwwbbbbk."
    ".kbbbbbwwbbbbbk."
    ".kbbbbbwwbbbbbk."
    "..kbbbbbbbbbbk.."
    "..kbbbbwwbbbbk.."
    "...kkbbwwbbkk..."
    ".....kkkkkk....."
    "................"
    "................");

// Exit: a door with an arrow leading out.
constexpr IconPixels idata_exit = paint(
    "................"
    "..kkkkkkkkk....."
    "..kooooooOk....."
    "..kooooooOk....."
    "..kooooooOk..r.."
    "..kooooooOk..rr."
    "..kooooooOkrrrrr"
    "..kooooyoOkrrrrr"
    "..kooooooOk..rr."
    "..kooooooOk..r.."
    "..kooooooOk....."
    "..kooooooOk....."
    "..kooooooOk....."
    "..kkkkkkkkk....."
    ".kkkkkkkkkkk...."
    "................");

// Save/export: a floppy disk.
constexpr IconPixels idata_filesave = paint(
    "................"
    ".kkkkkkkkkkkkkk."
    ".kBBwwwwwwwwBBk."
    ".kBBwwwwwwwwBBk."
    ".kBBwllllllwBBk."
    ".kBBwwwwwwwwBBk."
    ".kBBwllllllwBBk."
    ".kBBwwwwwwwwBBk."
    ".kBBBBBBBBBBBBk."
    ".kBBBllllllBBBk."
    ".kBBBllkkllBBBk."
    ".kBBBllkkllBBBk."
    ".kBBBllkkllBBBk."
    ".kBBBllllllBBBk."
    ".kkkkkkkkkkkkkk."
    "................");

// Import pictures: an arrow going into a landscape picture.
constexpr IconPixels idata_importjpeg = paint(
    "................"
    "................"
    "................"
    "......kkkkkkkkkk"
    "......ksssssyysk"
    "...B..ksssssyysk"
    "...BB.kssssssssk"
    "BBBBBBkssGsssssk"
    "BBBBBBksGGGssGGk"
    "...BB.kGGGGGGGGk"
    "...B..kGGGGGGGGk"
    "......kGGGGGGGGk"
    "......kkkkkkkkkk"
    "................"
    "................"
    "................");

// Full screen: four arrows pointing to the corners.
constexpr IconPixels idata_window_fullscreen = paint(
    "................"
    ".kkkkk....kkkkk."
    ".kbbk......kbbk."
    ".kbbbk....kbbbk."
    ".kkbbbk..kbbbkk."
    ".k..kbbkkbbk..k."
    "......k..k......"
    "................"
    "................"
    "......k..k......"
    ".k..kbbkkbbk..k."
    ".kkbbbk..kbbbkk."
    ".kbbbk....kbbbk."
    ".kbbk......kbbk."
    ".kkkkk....kkkkk."
    "................");

// Each image is 16 by 16 with 4 bytes a pixel. Fl_RGB_Image keeps the pointer and does not copy
// the pixels, so the arrays must outlive the images; being constexpr globals, they are also filled
// before these constructors run. The images themselves are built during static initialisation,
// whose order between source files is not fixed, so constructors of globals elsewhere must not
// rely on them.
Fl_RGB_Image image_filefind(idata_filefind.data(), 16, 16, 4);
Fl_RGB_Image image_help(idata_help.data(), 16, 16, 4);
Fl_RGB_Image image_exit(idata_exit.data(), 16, 16, 4);
Fl_RGB_Image image_filesave(idata_filesave.data(), 16, 16, 4);
Fl_RGB_Image image_importjpeg(idata_importjpeg.data(), 16, 16, 4);
Fl_RGB_Image image_window_fullscreen(idata_window_fullscreen.data(), 16, 16, 4);
