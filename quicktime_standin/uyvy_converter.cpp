#include "quicktime_standin/uyvy_converter.h"

#include "quicktime_standin/picture_source.h"
#include "quicktime_standin/uyvy_range.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace qtstandin {

namespace {

// YUV formats whose samples use the whole byte range whatever the frame says.
bool fullRangeFormat(int format)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
        return true;
    default:
        return false;
    }
}

}  // namespace

int sourceSize(int w, int h, SourceSize& size, std::string& why)
{
    size.width = w & ~1;
    size.height = h;
    if (size.width < 2 || size.height < 1 || size.width > kMaxSourceSide ||
        size.height > kMaxSourceSide) {
        why = "pictures of " + std::to_string(w) + "x" + std::to_string(h) +
              " do not fit the digitizer";
        return AVERROR(EINVAL);
    }
    return 0;
}

namespace {

// 8-bit YUV formats of the digitizer's picture size take the scaler's
// unscaled path (SIMD, no filtering): the samples are repacked as they are,
// in the source's own range. The full-range ('J') formats are handed over
// as their plain twins, so that the scaler leaves their range alone too.
int repackFormat(int format)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        return AV_PIX_FMT_YUV411P;
    default:
        break;
    }
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    if (d == nullptr || (d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL |
                                     AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_FLOAT)) ||
        d->nb_components < 3 || d->comp[0].depth != 8)
        return AV_PIX_FMT_NONE;
    return format;
}

// Whether the samples are already in the cameras' BT.601 matrix, so that a
// repack keeps their colours; an untagged picture is taken as BT.601, as
// capture devices write it.
bool cameraMatrix(int colorspace)
{
    return colorspace == AVCOL_SPC_UNSPECIFIED || colorspace == AVCOL_SPC_BT470BG ||
           colorspace == AVCOL_SPC_SMPTE170M;
}

}  // namespace

bool UyvyConverter::convert(const AVFrame* frame, int width, int height, unsigned char* uyvy)
{
    if (!frame || frame->width < 2 || frame->height < 1 || width < 2 || height < 1)
        return false;
    // An odd last column is left out rather than the picture scaled by it.
    const int srcW = frame->width == width + 1 ? width : frame->width;
    const int srcH = frame->height;
    const bool fullRange = frame->color_range == AVCOL_RANGE_JPEG || fullRangeFormat(frame->format);
    // The repack writes whole blocks of 16 pixels: other widths would spill
    // past the end of the picture.
    const int repack = srcW == width && srcH == height && width % 16 == 0 &&
                               cameraMatrix(frame->colorspace)
                           ? repackFormat(frame->format)
                           : int(AV_PIX_FMT_NONE);
    const bool same = sws_ && srcW == srcW_ && srcH == srcH_ && width == dstW_ &&
                      height == dstH_ && frame->format == format_ &&
                      repacking_ == (repack != AV_PIX_FMT_NONE);
    if (!same) {
        const bool fast = repack != AV_PIX_FMT_NONE;
        sws_.reset(sws_getContext(srcW, srcH,
                                  static_cast<AVPixelFormat>(fast ? repack : frame->format), width,
                                  height, AV_PIX_FMT_UYVY422, fast ? SWS_POINT : SWS_BILINEAR,
                                  nullptr, nullptr, nullptr));
        if (!sws_)
            return false;
        srcW_ = srcW, srcH_ = srcH, dstW_ = width, dstH_ = height, format_ = frame->format;
        repacking_ = fast;
        colorspace_ = -1;
    }
    uint8_t* dst[4] = {uyvy, nullptr, nullptr, nullptr};
    int dstStride[4] = {width * 2, 0, 0, 0};
    if (repacking_) {
        if (sws_scale(sws_.get(), frame->data, frame->linesize, 0, srcH, dst, dstStride) != height)
            return false;
        // The digitizer's pictures are full range; YUV keeps its colour
        // space through a repack, so the range is all that is left to set.
        if (!fullRange)
            widenUyvyRange(uyvy, size_t(width) * height * 2);
        return true;
    }
    if (colorspace_ != frame->colorspace || fullRange_ != fullRange) {
        // Full-range output with the cameras' coefficients, from whatever the
        // source's own colour space and range are.
        sws_setColorspaceDetails(sws_.get(), sws_getCoefficients(frame->colorspace), fullRange,
                                 sws_getCoefficients(SWS_CS_ITU601), 1, 0, 1 << 16, 1 << 16);
        colorspace_ = frame->colorspace;
        fullRange_ = fullRange;
    }
    return sws_scale(sws_.get(), frame->data, frame->linesize, 0, srcH, dst, dstStride) == height;
}

}  // namespace qtstandin
