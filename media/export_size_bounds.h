// The picture sizes each export encoder takes, told before anything is
// read: the real encoders refuse some sizes only when they open (MPEG-1
// above 4095) and some only at the first picture (WebP above 16383), after
// the whole input was read. The bounds were found by trying the encoders;
// the size test holds them to it.
#ifndef ZIVO_MEDIA_EXPORT_SIZE_BOUNDS_H
#define ZIVO_MEDIA_EXPORT_SIZE_BOUNDS_H

#include <string>

// Empty when the export to `path` (with the preset set, see export_preset.h)
// can be written at width x height; otherwise why not, in Portuguese, with
// the bound that applies to its format. Numbered JPEG lists included.
std::string export_size_refusal(const char* path, int width, int height);

#endif
