// Offscreen graphics worlds in the packed 4:2:2 format '2vuy': rows of
// 2 × width bytes, U Y0 V Y1 per pixel pair, the top-left bound at the base
// address.
#include "quicktime_standin/device.h"

#include <algorithm>

using qtstandin::Device;
using qtstandin::Step;
using qtstandin::device;
using qtstandin::Yuv;

namespace {

// The port drawing goes to, per thread; none means the screen.
thread_local CGrafPtr currentPort = nullptr;

// The pointer serves only as a map key and is not followed, so a null or disposed world simply
// gives nullptr.
GrafPortRecord* findWorld(Device& d, GWorldPtr world)
{
    auto it = d.worlds.find(world);
    return it == d.worlds.end() ? nullptr : it->second.get();
}

// A PixMapHandle is the address of the pixMapPtr member inside a world's record. Comparing
// addresses finds the owner without reading through a handle that may be stale.
GrafPortRecord* worldOfPixMap(Device& d, PixMapHandle pm)
{
    for (auto& entry : d.worlds)
        if (&entry.second->pixMapPtr == pm)
            return entry.second.get();
    return nullptr;
}

// The classic colours; anything else draws black.
Yuv colourYuv(long colour)
{
    switch (colour) {
    case whiteColor: return qtstandin::rgbToYuv(255, 255, 255);
    case yellowColor: return qtstandin::rgbToYuv(255, 255, 0);
    case magentaColor: return qtstandin::rgbToYuv(255, 0, 255);
    case redColor: return qtstandin::rgbToYuv(255, 0, 0);
    case cyanColor: return qtstandin::rgbToYuv(0, 255, 255);
    case greenColor: return qtstandin::rgbToYuv(0, 255, 0);
    case blueColor: return qtstandin::rgbToYuv(0, 0, 255);
    default: return qtstandin::rgbToYuv(0, 0, 0);
    }
}

}  // namespace

OSErr QTNewGWorld(GWorldPtr* offscreen, OSType pixelFormat, const Rect* bounds, CTabHandle,
                  GDHandle, GWorldFlags)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (!offscreen || !bounds)
        return paramErr;
    *offscreen = nullptr;
    // *offscreen is already null here, so a caller that ignores the error does not go on with an
    // old world.
    if (OSErr err = d.failure(Step::QTNewGWorld))
        return err;
    if (pixelFormat != k2vuyPixelFormat)
        return paramErr;
    const int width = bounds->right - bounds->left;
    const int height = bounds->bottom - bounds->top;
    if (width <= 0 || height <= 0)
        return paramErr;

    auto world = std::make_unique<GrafPortRecord>();
    world->pixelFormat = pixelFormat;
    world->bounds = *bounds;
    // Two bytes per pixel, so 320 x 240 takes 153600 bytes. All zeros is not black in this format,
    // as neutral chroma is 128; callers wanting a plain background must erase the world first.
    world->pixels.assign(size_t(width) * height * 2, 0);
    // This points into the vector's storage, so pixels must not be resized while the world lives.
    world->pixMap.baseAddr = world->pixels.data();
    world->pixMap.rowBytes = long(width) * 2;
    world->pixMap.bounds = *bounds;
    world->pixMap.pixelFormat = pixelFormat;
    world->pixMapPtr = &world->pixMap;
    *offscreen = world.get();
    // std::move is only a cast here; the pointer leaves `world` in the assignment itself, after
    // the key was read. The record stays at its heap address, so the pointers set above remain
    // valid.
    d.worlds[world.get()] = std::move(world);
    return noErr;
}

PixMapHandle GetGWorldPixMap(GWorldPtr world)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    GrafPortRecord* w = findWorld(d, world);
    // The handle points into the record and is good only until DisposeGWorld().
    return w ? &w->pixMapPtr : nullptr;
}

Boolean LockPixels(PixMapHandle pm)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    GrafPortRecord* w = worldOfPixMap(d, pm);
    if (!w || d.failure(Step::LockPixels) != noErr)
        return false;
    // The lock is a mere flag: the pixels do not move, and GetPixBaseAddr() gives the address
    // whether or not it is set.
    w->locked = true;
    return true;
}

void UnlockPixels(PixMapHandle pm)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (GrafPortRecord* w = worldOfPixMap(d, pm))
        w->locked = false;
}

Ptr GetPixBaseAddr(PixMapHandle pm)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    GrafPortRecord* w = worldOfPixMap(d, pm);
    return w ? w->pixMap.baseAddr : nullptr;
}

void DisposeGWorld(GWorldPtr world)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    // Only the calling thread's port can be cleared. Another thread that still has this world
    // selected fails the lookup in findWorld() when it draws.
    if (currentPort == world)
        currentPort = nullptr;
    // Decompression sequences aimed at this world stay open; they look the port up for each frame
    // and return paramErr once it is gone.
    d.worlds.erase(world);
}

void GetGWorld(CGrafPtr* port, GDHandle* gdh)
{
    // No lock is needed, as the current port belongs to the calling thread alone.
    if (port)
        *port = currentPort;
    if (gdh)
        *gdh = nullptr;
}

void SetGWorld(CGrafPtr port, GDHandle)
{
    // Stored unchecked; the drawing calls look it up each time and do nothing if it is null or no
    // known world.
    currentPort = port;
}

void BackColor(long colour)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (GrafPortRecord* w = findWorld(d, currentPort))
        w->backColor = colour;
}

void ForeColor(long colour)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (GrafPortRecord* w = findWorld(d, currentPort))
        w->foreColor = colour;
}

void EraseRect(const Rect* r)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    GrafPortRecord* w = findWorld(d, currentPort);
    if (!w || !r)
        return;
    const Yuv c = colourYuv(w->backColor);
    const Rect& b = w->bounds;
    // Clips to the world's bounds, which keeps the writes inside its pixels. If the two rectangles
    // do not meet, a range is empty and nothing is drawn.
    const int top = std::max(r->top, b.top), bottom = std::min(r->bottom, b.bottom);
    const int left = std::max(r->left, b.left), right = std::min(r->right, b.right);
    for (int y = top; y < bottom; ++y) {
        unsigned char* row = reinterpret_cast<unsigned char*>(w->pixMap.baseAddr) +
                             long(y - b.top) * w->pixMap.rowBytes;
        for (int x = left; x < right; ++x) {
            // Chroma alternates from the world's left edge, as in copySpan(). When an edge of the
            // rectangle splits a pair, only one of its two chroma bytes is written, which also
            // tints the neighbour outside.
            const int i = x - b.left;
            row[2 * i] = (i % 2 == 0) ? c.u : c.v;
            row[2 * i + 1] = c.y;
        }
    }
}
