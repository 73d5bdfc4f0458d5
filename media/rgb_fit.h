// Fitting a packed RGB24 picture into a block of another size by scaling it
// (where reading and the camera's front end otherwise centre and crop): a
// larger picture is scaled down to fit, aspect kept, a smaller one is left
// as it is; either is centred on the border's grey.
#ifndef ZIVO_MEDIA_RGB_FIT_H
#define ZIVO_MEDIA_RGB_FIT_H

#include "frames/picture_fit.h"
#include "media/ffmpeg_scaler.h"

// `scaler` is kept by the caller so that a stream of pictures of one size
// makes it once. False when the library cannot scale between the sizes
// (the block is then only the border).
bool fit_rgb(ffmpeg::FrameScaler& scaler, const unsigned char* src, int src_width, int src_height,
             unsigned char* dst, int width, int height, unsigned char border);

// The same with the scaled size given (at most the block's): for a picture
// already reduced on the way, whose own aspect has drifted by rounding.
bool fit_rgb(ffmpeg::FrameScaler& scaler, const unsigned char* src, int src_width, int src_height,
             unsigned char* dst, int width, int height, unsigned char border,
             PictureSize scaled);

// Scales a whole packed RGB24 picture to exactly `width` x `height` (up or
// down, aspect as given).
bool scale_rgb(ffmpeg::FrameScaler& scaler, const unsigned char* src, int src_width,
               int src_height, unsigned char* dst, int width, int height);

#endif
