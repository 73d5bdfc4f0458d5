/*
 * Implements the image functions that Lua filter scripts call, on a table of raster slots shared
 * by all of them. Slot 0 is the borrowed frame and also sets the working size of the whole-image
 * functions, so without a frame those leave the rasters alone. The higher slots are created by a
 * script, stay filled between calls and are freed by destroyimages() or image_library_reset().
 * Script numbers are truncated to slot indexes, and an index outside the table is ignored without
 * raising a Lua error.
 */
#include "plugins/image_library.h"

#include "hooks/host_hooks.h"
#include "plugins/number_conversion.h"
#include "plugins/raster_ops.h"

#include <lua.hpp>

#include <cfloat>
#include <cmath>

// Argument checks raise Lua errors, which unwind with longjmp: every
// function reads all its arguments before it makes anything that needs a
// destructor, and the raster loops live in raster_ops.

namespace {

// Slot 0 counts too, so a script can have at most 63 images of its own.
constexpr int max_images = 64;

Image* image[max_images] = {};
// Never below 1: slot 0 always exists, even while it holds no raster.
int n_images = 1;

// Says only that the index is in the table. Slot 0 passes while empty, so callers also test the
// pointer or the working width.
bool valid_slot(int s) { return s >= 0 && s < n_images; }

// Working size of the whole-image functions: that of slot 0.
int work_width() { return image[0] != nullptr ? image[0]->width : 0; }
int work_height() { return image[0] != nullptr ? image[0]->height : 0; }

// Truncation is toward zero, so 1.9 names slot 1 and -0.5 names slot 0.
int slot_arg(lua_State* L, int index) { return truncate_to_int(luaL_checknumber(L, index)); }

// The fallback applies when the argument is absent or nil; a value of another type still raises a
// Lua error.
int opt_slot_arg(lua_State* L, int index, lua_Number fallback)
{
    return truncate_to_int(luaL_optnumber(L, index, fallback));
}

}  // namespace

int setimage(Image* img, int slot)
{
    // Nothing is freed here, as the old raster belongs to the caller. A null `img` is allowed and
    // empties the slot.
    if (slot == 0) {
        image[0] = img;
        return 0;
    }
    // Slots 1 and up own their rasters: the table takes `img` over and frees
    // the raster it replaces. A raster the table already holds is refused
    // (it would be freed twice), and so is an empty one (only slot 0 can be
    // empty).
    if (!valid_slot(slot) || img == nullptr)
        return 0;
    // The search includes slot 0, so the borrowed frame cannot become owned as well.
    for (int s = 0; s < n_images; ++s)
        if (image[s] == img)
            return 0;
    img_free(image[slot]);
    image[slot] = img;
    return 0;
}

int image_slot_count() { return n_images; }

Image* image_slot(int slot) { return valid_slot(slot) ? image[slot] : nullptr; }

void image_library_reset()
{
    // Starts at 1 because the raster in slot 0 is not the table's to free.
    for (int s = 1; s < n_images; ++s) {
        img_free(image[s]);
        image[s] = nullptr;
    }
    n_images = 1;
    image[0] = nullptr;
}

// ---- Host hooks -------------------------------------------------------------

int beep(lua_State*)
{
    ui_beep();
    return 0;
}

int message(lua_State* L)
{
    ui_message(luaL_checklstring(L, 1, nullptr));
    return 0;
}

int choice(lua_State* L)
{
    // The text belongs to Lua and stays valid while the argument is on the stack, which covers the
    // ui_choice() call.
    const char* text = luaL_checklstring(L, 1, nullptr);
    lua_pushnumber(L, ui_choice(text, "cancel", "yes", "no"));
    return 1;
}

int camfilter_off(lua_State*)
{
    ui_setfilter(0);
    return 0;
}

// ---- Single pixels ------------------------------------------------------------

int getpixel(lua_State* L)
{
    const int x = truncate_to_int(luaL_checknumber(L, 1));
    const int y = truncate_to_int(luaL_checknumber(L, 2));
    const int s = opt_slot_arg(L, 3, 0);
    // Stays black when the slot is out of range or empty, so the script gets three numbers in
    // either case.
    Color c{0, 0, 0};
    if (valid_slot(s) && image[s] != nullptr)
        c = img_getc(image[s], x, y);
    lua_pushnumber(L, c.r);
    lua_pushnumber(L, c.g);
    lua_pushnumber(L, c.b);
    return 3;
}

int putpixel(lua_State* L)
{
    const int x = truncate_to_int(luaL_checknumber(L, 1));
    const int y = truncate_to_int(luaL_checknumber(L, 2));
    // Colour values wrap instead of being clamped: 256 is written as 0, not 255.
    const int r = wrap_byte(luaL_checknumber(L, 3));
    const int g = wrap_byte(luaL_checknumber(L, 4));
    const int b = wrap_byte(luaL_checknumber(L, 5));
    const int s = opt_slot_arg(L, 6, 0);
    if (valid_slot(s) && image[s] != nullptr)
        img_putc(image[s], x, y, c_make(r, g, b));
    return 0;
}

// ---- Slots ------------------------------------------------------------------

int createimages(lua_State* L)
{
    // The one added is for slot 0: create_images(3) gives 4, which means slots 1 to 3. Adding
    // before the conversion keeps the sum in doubles, where a huge request cannot overflow an int.
    int wanted = truncate_to_int(luaL_checknumber(L, 1) + 1);
    if (wanted > max_images)
        wanted = max_images;
    // The table only grows here, and the argument is a total, not an increment. After
    // create_images(3), asking for 2 does nothing and asking for 5 adds slots 4 and 5, leaving 1
    // to 3 as they are. Without a frame there is no size to create images with.
    if (wanted <= n_images || image[0] == nullptr)
        return 0;
    for (int s = n_images; s < wanted; ++s)
        image[s] = img_create(work_width(), work_height());
    n_images = wanted;
    return 0;
}

// Unlike image_library_reset(), this keeps slot 0, so the script can go on working with its frame.
int destroyimages(lua_State*)
{
    for (int s = 1; s < n_images; ++s) {
        img_free(image[s]);
        image[s] = nullptr;
    }
    n_images = 1;
    return 0;
}

// ---- Whole images -------------------------------------------------------------

int add_images(lua_State* L)
{
    const int a = slot_arg(L, 1);
    // Kept as a number because it is also the default for the third slot: add_images(1, 2) works
    // as add_images(1, 2, 2).
    const lua_Number b_arg = luaL_checknumber(L, 2);
    const int b = truncate_to_int(b_arg);
    const int d = opt_slot_arg(L, 3, b_arg);
    // A positive width also proves that slot 0 holds a raster, so an empty slot 0 is not passed
    // on.
    if (valid_slot(a) && valid_slot(b) && valid_slot(d) && work_width() > 0)
        raster_add(image[a], image[b], image[d], work_width(), work_height());
    return 0;
}

int absdiff_images(lua_State* L)
{
    const int a = slot_arg(L, 1);
    const lua_Number b_arg = luaL_checknumber(L, 2);
    const int b = truncate_to_int(b_arg);
    const int d = opt_slot_arg(L, 3, b_arg);
    if (valid_slot(a) && valid_slot(b) && valid_slot(d) && work_width() > 0)
        raster_absdiff(image[a], image[b], image[d], work_width(), work_height());
    return 0;
}

int mult_images(lua_State* L)
{
    const lua_Number k = luaL_checknumber(L, 1);
    // Here the optional last slot defaults to the source slot, so mult_images(2, 1) names slot 1
    // for both.
    const lua_Number a_arg = luaL_checknumber(L, 2);
    const int a = truncate_to_int(a_arg);
    const int d = opt_slot_arg(L, 3, a_arg);
    if (!valid_slot(a) || !valid_slot(d) || work_width() <= 0)
        return 0;
    // Single precision; factors beyond its range become infinities.
    const float kf = std::isnan(k) ? static_cast<float>(k)
                   : k > FLT_MAX ? HUGE_VALF
                   : k < -FLT_MAX ? -HUGE_VALF
                   : static_cast<float>(k);
    // A factor such as 1e39, above the float limit of about 3.4e38, arrives here as infinity.
    raster_mult(kf, image[a], image[d], work_width(), work_height());
    return 0;
}

int copy_images(lua_State* L)
{
    const int a = slot_arg(L, 1);
    const int b = slot_arg(L, 2);
    if (valid_slot(a) && valid_slot(b) && work_width() > 0)
        raster_copy(image[a], image[b], work_width(), work_height());
    return 0;
}

int xmirror(lua_State* L)
{
    // Without an argument the current frame is used.
    const int s = opt_slot_arg(L, 1, 0);
    if (valid_slot(s) && work_width() > 0)
        raster_xmirror(image[s], work_width(), work_height());
    return 0;
}

int negative(lua_State* L)
{
    const int s = opt_slot_arg(L, 1, 0);
    if (valid_slot(s) && work_width() > 0)
        raster_negative(image[s], work_width(), work_height());
    return 0;
}

int integral_image(lua_State* L)
{
    const int s = slot_arg(L, 1);
    // Returning no result makes the call yield nil when the script assigns it, which tells a bad
    // slot from a sum of 0.
    if (!valid_slot(s))
        return 0;
    lua_pushnumber(L, raster_sum(image[s], work_width(), work_height()));
    return 1;
}
