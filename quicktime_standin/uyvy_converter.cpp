#include "quicktime_standin/uyvy_converter.h"

#include "quicktime_standin/picture_source.h"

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

bool UyvyConverter::convert(const AVFrame* frame, int width, int height, unsigned char* uyvy)
{
    if (!frame || frame->width < 2 || frame->height < 1 || width < 2 || height < 1)
        return false;
    // An odd last column is left out rather than the picture scaled by it.
    const int srcW = frame->width == width + 1 ? width : frame->width;
    const int srcH = frame->height;
    const bool fullRange = frame->color_range == AVCOL_RANGE_JPEG || fullRangeFormat(frame->format);
    const bool same = sws_ && srcW == srcW_ && srcH == srcH_ && width == dstW_ &&
                      height == dstH_ && frame->format == format_;
    if (!same) {
        sws_.reset(sws_getContext(srcW, srcH, static_cast<AVPixelFormat>(frame->format), width,
                                  height, AV_PIX_FMT_UYVY422, SWS_BILINEAR, nullptr, nullptr,
                                  nullptr));
        if (!sws_)
            return false;
        srcW_ = srcW, srcH_ = srcH, dstW_ = width, dstH_ = height, format_ = frame->format;
        colorspace_ = -1;
    }
    if (colorspace_ != frame->colorspace || fullRange_ != fullRange) {
        // Full-range output with the cameras' coefficients, from whatever the
        // source's own colour space and range are.
        sws_setColorspaceDetails(sws_.get(), sws_getCoefficients(frame->colorspace), fullRange,
                                 sws_getCoefficients(SWS_CS_ITU601), 1, 0, 1 << 16, 1 << 16);
        colorspace_ = frame->colorspace;
        fullRange_ = fullRange;
    }
    uint8_t* dst[4] = {uyvy, nullptr, nullptr, nullptr};
    int dstStride[4] = {width * 2, 0, 0, 0};
    return sws_scale(sws_.get(), frame->data, frame->linesize, 0, srcH, dst, dstStride) == height;
}

}  // namespace qtstandin
