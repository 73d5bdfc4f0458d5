// The image library that filter scripts call, and the script image table it
// works on. Slot 0 is the frame of the current filter call (not owned); slots
// 1 .. n_images-1 are rasters the table owns, made by "create_images".
#ifndef ZIVO_PLUGINS_IMAGE_LIBRARY_H
#define ZIVO_PLUGINS_IMAGE_LIBRARY_H

#include "frames/image.h"

struct lua_State;

// Slot `slot` refers to `img` when slot < n_images; returns 0. Slot 0 only
// borrows the raster; a slot from 1 up takes it over (the table frees it)
// and frees the raster it held, unless `img` is null or already in a slot.
int setimage(Image* img, int slot);

// Script functions (Lua calling convention), registered by the plugin host.
int beep(lua_State* L);
int message(lua_State* L);
int choice(lua_State* L);
int camfilter_off(lua_State* L);
int getpixel(lua_State* L);
int putpixel(lua_State* L);
int createimages(lua_State* L);
int destroyimages(lua_State* L);
int negative(lua_State* L);
int xmirror(lua_State* L);
int copy_images(lua_State* L);
int integral_image(lua_State* L);
int mult_images(lua_State* L);
int add_images(lua_State* L);
int absdiff_images(lua_State* L);

// Inspection and reset of the table, for the host and its tests.
int image_slot_count();          // n_images
Image* image_slot(int slot);     // the raster of a valid slot, else null
void image_library_reset();      // frees the owned slots, empties slot 0

#endif
