// The six toolbar icons: 16x16 RGBA pixel arrays (rows top to bottom) and
// the images built on them before main runs.
#ifndef ZIVO_PLAYER_ICONS_H
#define ZIVO_PLAYER_ICONS_H

#include <FL/Fl_RGB_Image.H>

#include <array>

using IconPixels = std::array<unsigned char, 16 * 16 * 4>;

extern const IconPixels idata_filefind;
extern const IconPixels idata_help;
extern const IconPixels idata_exit;
extern const IconPixels idata_filesave;
extern const IconPixels idata_importjpeg;
extern const IconPixels idata_window_fullscreen;

extern Fl_RGB_Image image_filefind;
extern Fl_RGB_Image image_help;
extern Fl_RGB_Image image_exit;
extern Fl_RGB_Image image_filesave;
extern Fl_RGB_Image image_importjpeg;
extern Fl_RGB_Image image_window_fullscreen;

#endif
