#include "media/jpeg_file.h"

#include "media/capture_sink.h"

#include "frames/memory.h"
#include "files/file_replacement.h"
#include "media/jpeg_error.h"
#include "media/jpeg_input.h"
#include "media/jpeg_orientation.h"
#include "media/picture_orientation.h"
#include "hooks/host_hooks.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// All state of one decode lives here, in the caller's frame, so that the
// function holding the setjmp point keeps nothing in locals that a longjmp
// could clobber, and owns nothing with a destructor.
struct JpegReader {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    FILE* file;
    const char* path;
    unsigned char* result;  // W*H*3, the caller's
    unsigned char* line;    // one decoded scanline when it cannot go straight into `result`
    unsigned char* stored;  // the picture as stored, before it is turned upright
    int width;
    int height;
};

// Asked for before the header is read: the APP1 marker, where EXIF keeps
// how the camera was held.
void keep_exif(jpeg_decompress_struct* cinfo)
{
    jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
}

int orientation_of(const jpeg_decompress_struct* cinfo)
{
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m != nullptr; m = m->next)
        if (m->marker == JPEG_APP0 + 1) {
            const int o = exif_orientation(m->data, m->data_length);
            if (o != 1)
                return o;
        }
    return 1;
}

struct JpegWriter {
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    FILE* file;
};

// Pictures beyond these are refused before the library allocates anything
// for them: a file of a few hundred bytes can declare 65500 x 65500. No
// animation can use such a picture, while real photographs stay well below.
constexpr unsigned long long kMaxPixels = 1ULL << 28;
// A progressive (multi-scan) picture is kept whole as DCT coefficients until
// its last scan: the library's largest allocation.
constexpr unsigned long long kMaxCoefficientBytes = 1ULL << 30;

unsigned long long coefficient_bytes(const jpeg_decompress_struct* cinfo)
{
    unsigned long long total = 0;
    for (int i = 0; i < cinfo->num_components; ++i) {
        const jpeg_component_info& comp = cinfo->comp_info[i];
        const unsigned long long h = comp.h_samp_factor, v = comp.v_samp_factor;
        const unsigned long long cols = (comp.width_in_blocks + h - 1) / h * h;
        const unsigned long long rows = (comp.height_in_blocks + v - 1) / v * v;
        total += cols * rows * sizeof(JBLOCK);
    }
    return total;
}

bool size_is_usable(const jpeg_decompress_struct* cinfo)
{
    const unsigned long long pixels =
        static_cast<unsigned long long>(cinfo->image_width) * cinfo->image_height;
    if (pixels > kMaxPixels)
        return false;
    return !jpeg_has_multiple_scans(const_cast<jpeg_decompress_struct*>(cinfo)) ||
           coefficient_bytes(cinfo) <= kMaxCoefficientBytes;
}

// Smallest of 1, 2, 4 that brings the picture within the target; else 8.
int scale_denominator(int iw, int ih, int width, int height)
{
    for (int d = 1; d <= 4; d *= 2)
        if (iw / d <= width && ih / d <= height)
            return d;
    return 8;
}

inline unsigned char scale255(int a, int b)
{
    return static_cast<unsigned char>((a * b + 127) / 255);
}

// CMYK as the library delivers it to RGB. Adobe's files store the inks
// inverted (0 = full ink), which is the form the product formula needs.
void cmyk_to_rgb(const unsigned char* src, unsigned char* dst, int count, bool inverted)
{
    for (int i = 0; i < count; ++i, src += 4, dst += 3) {
        int c = src[0], m = src[1], y = src[2], k = src[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        dst[0] = scale255(c, k);
        dst[1] = scale255(m, k);
        dst[2] = scale255(y, k);
    }
}

struct Box {
    int x, y, w, h;
};

// Blackens everything outside `inside`; the picture covers the rest.
void clear_border(unsigned char* rgb, int width, int height, Box inside)
{
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    std::memset(rgb, 0, inside.y * stride);
    for (int y = inside.y; y < inside.y + inside.h; ++y) {
        unsigned char* row = rgb + y * stride;
        std::memset(row, 0, static_cast<std::size_t>(inside.x) * 3);
        std::memset(row + static_cast<std::size_t>(inside.x + inside.w) * 3, 0,
                    static_cast<std::size_t>(width - inside.x - inside.w) * 3);
    }
    std::memset(rgb + (inside.y + inside.h) * stride, 0,
                static_cast<std::size_t>(height - inside.y - inside.h) * stride);
}

// Decodes into r->result, centring a smaller picture on black and cropping a
// larger one to its centre. Returns false after a library error, which the
// error manager has already reported.
bool decode(JpegReader* r)
{
    if (setjmp(r->err.jump))
        return false;

    jpeg_decompress_struct* cinfo = &r->cinfo;
    jpeg_create_decompress(cinfo);
    // A second line of defence for what the size check below misses: the
    // library gives up (it has no backing store) instead of growing further.
    cinfo->mem->max_memory_to_use = static_cast<long>(2 * kMaxCoefficientBytes);
    jpeg_stdio_src(cinfo, r->file);
    keep_exif(cinfo);
    jpeg_read_header(cinfo, TRUE);
    if (!size_is_usable(cinfo)) {
        std::fprintf(stderr, "read_JPEG_file: %s: picture of %ux%u pixels is too large\n",
                     r->path, cinfo->image_width, cinfo->image_height);
        return false;
    }
    // A photograph taken turned is decoded as stored, into the block turned
    // back, then turned upright into the caller's.
    const int orientation = orientation_of(cinfo);
    const bool swap = orientation_swaps_sides(orientation);
    const int W = swap ? r->height : r->width, H = swap ? r->width : r->height;
    unsigned char* result = r->result;
    if (orientation != 1)
        result = r->stored = static_cast<unsigned char*>(emalloc(W * H * 3));

    const int d = scale_denominator(static_cast<int>(cinfo->image_width),
                                    static_cast<int>(cinfo->image_height), W, H);
    cinfo->scale_num = 1;
    cinfo->scale_denom = static_cast<unsigned int>(d);

    // Everything ends up as RGB; four-channel pictures are converted here.
    const bool four_channel =
        cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = four_channel ? JCS_CMYK : JCS_RGB;
    const bool inverted = four_channel && cinfo->saw_Adobe_marker;

    jpeg_start_decompress(cinfo);
    const int ow = static_cast<int>(cinfo->output_width);
    const int oh = static_cast<int>(cinfo->output_height);
    const int c = cinfo->output_components;

    r->line = static_cast<unsigned char*>(emalloc(ow * c));

    // Placement: a smaller picture is centred, a larger one cropped to its
    // centre; either way nothing lands outside W x H.
    const int dst_left = ow < W ? (W - ow) / 2 : 0;
    const int dst_top = oh < H ? (H - oh) / 2 : 0;
    const int src_left = ow > W ? (ow - W) / 2 : 0;
    const int src_top = oh > H ? (oh - H) / 2 : 0;
    const int cols = std::min(ow, W);
    const int src_end = src_top + std::min(oh, H);
    clear_border(result, W, H, Box{dst_left, dst_top, cols, src_end - src_top});
    // RGB lines that fit the width are decoded in place, several at a time.
    const bool direct = c == 3 && ow <= W;

    while (cinfo->output_scanline < cinfo->output_height) {
        const int y = static_cast<int>(cinfo->output_scanline);
        const bool inside = y >= src_top && y < src_end;
        if (direct && inside) {
            JSAMPROW rows[8];
            const int n = std::min(8, src_end - y);
            for (int i = 0; i < n; ++i)
                rows[i] = result +
                          (static_cast<std::size_t>(y - src_top + dst_top + i) * W + dst_left) * 3;
            jpeg_read_scanlines(cinfo, rows, static_cast<JDIMENSION>(n));
            continue;
        }
        JSAMPROW row = r->line;
        jpeg_read_scanlines(cinfo, &row, 1);
        if (!inside)
            continue;
        unsigned char* dst =
            result + (static_cast<std::size_t>(y - src_top + dst_top) * W + dst_left) * 3;
        const unsigned char* src = r->line + static_cast<std::size_t>(src_left) * c;
        if (c == 4)
            cmyk_to_rgb(src, dst, cols, inverted);
        else
            std::memcpy(dst, src, static_cast<std::size_t>(cols) * 3);
    }
    jpeg_finish_decompress(cinfo);
    if (orientation != 1)
        orient_rgb(result, W, H, orientation, r->result);
    return true;
}

// The picture's size from its header alone.
bool decode_size(JpegReader* r)
{
    if (setjmp(r->err.jump))
        return false;
    jpeg_create_decompress(&r->cinfo);
    jpeg_stdio_src(&r->cinfo, r->file);
    keep_exif(&r->cinfo);
    jpeg_read_header(&r->cinfo, TRUE);
    if (!size_is_usable(&r->cinfo)) {
        std::fprintf(stderr, "read_JPEG_file: %s: picture of %ux%u pixels is too large\n",
                     r->path, r->cinfo.image_width, r->cinfo.image_height);
        return false;
    }
    // The size it is shown at: turned upright.
    const bool swap = orientation_swaps_sides(orientation_of(&r->cinfo));
    r->width = static_cast<int>(swap ? r->cinfo.image_height : r->cinfo.image_width);
    r->height = static_cast<int>(swap ? r->cinfo.image_width : r->cinfo.image_height);
    return true;
}

bool encode(JpegWriter* w, const unsigned char* data, int width, int height, int quality)
{
    if (setjmp(w->err.jump))
        return false;

    jpeg_compress_struct* cinfo = &w->cinfo;
    jpeg_create_compress(cinfo);
    jpeg_stdio_dest(cinfo, w->file);
    cinfo->image_width = static_cast<JDIMENSION>(width);
    cinfo->image_height = static_cast<JDIMENSION>(height);
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    while (cinfo->next_scanline < cinfo->image_height) {
        // The library does not write through the row pointer.
        JSAMPROW row = const_cast<unsigned char*>(data) + cinfo->next_scanline * stride;
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

}  // namespace

bool read_JPEG_stream(std::FILE* file, const char* path, unsigned char* rgb, int width,
                      int height)
{
    JpegReader r{};
    r.file = file;
    r.path = path;
    r.result = rgb;
    r.width = width;
    r.height = height;
    r.cinfo.err = jpeg_error_setup(&r.err, "read_JPEG_file", path);

    const bool ok = decode(&r);

    jpeg_destroy_decompress(&r.cinfo);
    std::free(r.line);
    std::free(r.stored);
    return ok;
}

bool read_JPEG_into(const char* path, unsigned char* rgb, int width, int height)
{
    const JpegInput file(std::fopen(path, "rb"));
    if (!file) {
        std::fprintf(stderr, "read_JPEG_file: can't open %s\n", path);
        return false;
    }
    return read_JPEG_stream(file.get(), path, rgb, width, height);
}

bool read_JPEG_stream_size(std::FILE* file, const char* path, int& width, int& height)
{
    JpegReader r{};
    r.file = file;
    r.path = path;
    r.cinfo.err = jpeg_error_setup(&r.err, "read_JPEG_file", path);
    const bool ok = decode_size(&r) && r.width > 0 && r.height > 0;
    jpeg_destroy_decompress(&r.cinfo);
    if (ok) {
        width = r.width;
        height = r.height;
    }
    return ok;
}

bool read_JPEG_size(const char* path, int& width, int& height)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "read_JPEG_file: can't open %s\n", path);
        return false;
    }
    const bool ok = read_JPEG_stream_size(file, path, width, height);
    std::fclose(file);
    return ok;
}

unsigned char* read_JPEG_file(const char* path, int width, int height)
{
    const long long bytes = 3LL * width * height;
    unsigned char* rgb = static_cast<unsigned char*>(
        emalloc(bytes <= std::numeric_limits<int>::max() ? static_cast<int>(bytes) : -1));
    if (read_JPEG_into(path, rgb, width, height))
        return rgb;
    std::free(rgb);
    return nullptr;
}

bool write_JPEG_file(char* data, int width, int height, const char* path, int quality)
{
    // An existing file of that name is replaced only by a complete picture.
    FileReplacement out(path);
    JpegWriter w{};
    w.file = out.open() ? out.stream() : nullptr;
    if (w.file == nullptr) {
        std::fprintf(stderr, "can't open %s\n", path);
        return false;
    }
    w.cinfo.err = jpeg_error_setup(&w.err, "write_JPEG_file", path);

    const bool encoded =
        encode(&w, reinterpret_cast<const unsigned char*>(data), width, height, quality);

    jpeg_destroy_compress(&w.cinfo);
    if (!encoded)
        return false;  // already reported; `out` removes the partial file
    if (!out.commit()) {
        std::fprintf(stderr, "write_JPEG_file: %s: %s\n", path, std::strerror(errno));
        return false;
    }
    return true;
}

void insert_frame_from_jpgfile(ImgList* list, char* path)
{
    zivo::Frame* frame = new zivo::Frame(list->width, list->height);
    if (!read_JPEG_into(path, frame->GetData(), list->width, list->height)) {
        delete frame;
        return;
    }
    imglist_insert(list, imgnode_alloc(frame, 3, 1));
}

void insert_frame_from_imagefile(ImgList* list, char* path)
{
    if (path == nullptr)
        return;
    const char* dot = std::strrchr(path, '.');
    if (dot != nullptr && (std::strcmp(dot, ".jpg") == 0 || std::strcmp(dot, ".JPG") == 0)) {
        insert_frame_from_jpgfile(list, path);
        return;
    }
    setMessage("Invalid frame file format.");
}

void insert_frame_from_imagefile(CaptureSink& sink, const char* path)
{
    if (path == nullptr)
        return;
    const char* dot = std::strrchr(path, '.');
    if (dot == nullptr || (std::strcmp(dot, ".jpg") != 0 && std::strcmp(dot, ".JPG") != 0)) {
        setMessage("Invalid frame file format.");
        return;
    }
    zivo::Frame* frame = new zivo::Frame(sink.width(), sink.height());
    if (!read_JPEG_into(path, frame->GetData(), sink.width(), sink.height())) {
        delete frame;
        return;
    }
    sink.put(frame, 3, 1);
}
