// Pictures of a turned take: its files stay as the camera wrote them, and
// are turned as they are read and turned back as they are written.
#ifndef ZIVO_MEDIA_TURNED_PICTURE_H
#define ZIVO_MEDIA_TURNED_PICTURE_H

// Width and height of a picture stored `w` x `h` once turned `degrees`
// clockwise (0, 90, 180, 270): the sides swap for 90 and 270.
void turned_size(int w, int h, int degrees, int& turned_w, int& turned_h);

// Reads the JPEG at `path` turned `degrees` clockwise and fitted whole into
// `rgb`, `w` x `h` (the turned picture's frame). False when it cannot be read.
bool read_JPEG_fitted_turned(const char* path, unsigned char* rgb, int w, int h, int degrees);

// Turns `in`, a picture of `w` x `h` turned `degrees` clockwise, back into
// its stored orientation in `out` (h x w when the sides swap).
void unturn_rgb(const unsigned char* in, int w, int h, int degrees, unsigned char* out);

#endif
