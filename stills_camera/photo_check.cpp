#include "stills_camera/photo_check.h"

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>

namespace stills {

namespace {

struct CheckingErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    std::string first;  // the first thing the library found amiss
};

void onError(j_common_ptr info)
{
    auto* e = reinterpret_cast<CheckingErrors*>(info->err);
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    e->first = text;
    std::longjmp(e->jump, 1);
}

// Warnings (data cut short, corrupt entropy data) mean a damaged picture
// here, where a viewer would show what it could of it: the first is kept
// and the decoding goes on, so that it is known at the end.
void onMessage(j_common_ptr info, int level)
{
    auto* e = reinterpret_cast<CheckingErrors*>(info->err);
    if (level >= 0 || !e->first.empty())
        return;
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    e->first = text;
}

int reduced(int side, int d)
{
    return (side + d - 1) / d;
}

}  // namespace

bool decodeWholeJpeg(const std::string& jpeg, int minWidth, int minHeight, DecodedPhoto& out,
                     std::string& why)
{
    jpeg_decompress_struct cinfo;
    CheckingErrors errors;
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = onError;
    errors.mgr.emit_message = onMessage;
    out = DecodedPhoto{};
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        why = errors.first;
        out = DecodedPhoto{};
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    int d = 8;
    const int iw = int(cinfo.image_width), ih = int(cinfo.image_height);
    while (d > 1 && (reduced(iw, d) < std::min(minWidth, iw) || reduced(ih, d) < std::min(minHeight, ih)))
        d /= 2;
    cinfo.scale_num = 1;
    cinfo.scale_denom = unsigned(d);
    jpeg_start_decompress(&cinfo);
    out.fullWidth = iw;
    out.fullHeight = ih;
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    out.rgb.resize(size_t(out.width) * out.height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &out.rgb[size_t(cinfo.output_scanline) * out.width * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    // Reads on to the end marker, where a picture cut after its last line
    // shows.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (!errors.first.empty()) {
        why = errors.first;
        out = DecodedPhoto{};
        return false;
    }
    return true;
}

bool sizeAsAnnounced(const ShotFile& file, std::string& why)
{
    if (file.announced < 0 || (long long)file.bytes.size() == file.announced)
        return true;
    why = file.name + " came with " + std::to_string(file.bytes.size()) + " of its " +
          std::to_string(file.announced) + " bytes";
    return false;
}

}  // namespace stills
