/*
 * Reads the size of a live view JPEG and decodes it with libjpeg into packed UYVY. The picture is
 * first decoded whole at its own size, then sampled into the caller's buffer, so a broken file
 * fails before that buffer is touched. The library reports fatal errors through a callback that
 * must not return; both functions therefore set a jump point first, and the callback leaps back to
 * it.
 */
#include "stills_camera/preview_picture.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <vector>

namespace stills {

namespace {

// base has to be the first member: the library only knows a jpeg_error_mgr pointer, and onError
// casts it back to the whole structure.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr cinfo)
{
    // The text is formatted before the jump because the decompressor it is taken from is destroyed
    // on the other side.
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    cinfo->err->format_message(cinfo, err->text);
    std::longjmp(err->jump, 1);
}

// Warnings are dropped, so a picture with minor damage is still shown; only a fatal error makes
// the decoding fail.
void quiet(j_common_ptr, int) {}

// Largest live view picture taken: a camera's live view is well below this.
constexpr long kMaxPixels = 1L << 26;

}  // namespace

bool jpegSize(const std::string& jpeg, int& width, int& height)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    err.base.emit_message = quiet;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    width = int(cinfo.image_width);
    height = int(cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool decodeToUyvy(const std::string& jpeg, int width, int height, unsigned char* uyvy,
                  std::string& why)
{
    if (jpeg.empty()) {
        why = "empty picture";
        return false;
    }
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    err.base.emit_message = quiet;
    // Both buffers are declared before setjmp, so the jump back does not leave their scope and
    // they are released by the normal return.
    std::vector<unsigned char> row;
    std::vector<unsigned char> whole;
    if (setjmp(err.jump)) {
        why = err.text;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    // Checked on the header's numbers, before any memory is taken for the pixels; the limit is
    // 67,108,864 of them.
    if (long(cinfo.image_width) * long(cinfo.image_height) > kMaxPixels) {
        why = "picture too large";
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_YCbCr;
    jpeg_start_decompress(&cinfo);
    const int iw = int(cinfo.output_width);
    const int ih = int(cinfo.output_height);
    const int comps = cinfo.output_components;  // 1 for a grey picture
    whole.resize(size_t(iw) * ih * comps);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW r = &whole[size_t(cinfo.output_scanline) * iw * comps];
        jpeg_read_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);

    for (int y = 0; y < height; ++y) {
        const int sy = ih == height ? y : int(long(y) * ih / height);
        const unsigned char* src = &whole[size_t(sy) * iw * comps];
        unsigned char* out = uyvy + size_t(y) * width * 2;
        for (int x = 0; x < width; x += 2) {
            // Each output pixel takes the source column at its scaled position, rounded down. With
            // 1056 columns scaled to 1920, x = 2 gives column 1 and x + 1 = 3 also gives column 1.
            const int sx0 = iw == width ? x : int(long(x) * iw / width);
            const int sx1 = iw == width ? x + 1 : int(long(x + 1) * iw / width);
            const unsigned char* p0 = src + size_t(sx0) * comps;
            const unsigned char* p1 = src + size_t(sx1 < iw ? sx1 : iw - 1) * comps;
            // Two pixels share one U and one V, so these are the rounded mean of the pair, while
            // each pixel keeps its own Y: chroma 100 and 103 give 102.
            const int u = comps == 3 ? (p0[1] + p1[1] + 1) / 2 : 128;
            const int v = comps == 3 ? (p0[2] + p1[2] + 1) / 2 : 128;
            out[x * 2 + 0] = static_cast<unsigned char>(u);
            out[x * 2 + 1] = p0[0];
            out[x * 2 + 2] = static_cast<unsigned char>(v);
            out[x * 2 + 3] = p1[0];
        }
    }
    return true;
}

}  // namespace stills
