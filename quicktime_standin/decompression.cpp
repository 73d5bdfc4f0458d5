// Decompression sequences from the digitizer's frames into a '2vuy' world.
// The frame is placed at the origin of the world's coordinates, so a world
// whose bounds are a part of the picture receives exactly that part.
#include "quicktime_standin/device.h"

#include <algorithm>
#include <cstring>

using qtstandin::Device;
using qtstandin::Step;
using qtstandin::device;

const DecompressorComponent bestSpeedCodec =
    reinterpret_cast<DecompressorComponent>(static_cast<intptr_t>(-1));

namespace {

constexpr OSType k2vuy = FOUR_CHAR_CODE("2vuy");
constexpr OSType kYuvu = FOUR_CHAR_CODE("yuvu");

// Copies picture columns [x0, x1) of one row into a world row whose first
// pixel is picture column left.
void copySpan(const unsigned char* src, OSType type, int x0, int x1, int left, unsigned char* dst)
{
    // Whole bytes can be copied only when the source is already in U Y V Y order and both the
    // first column and the world's left edge are even, so each U and V lands on a byte of the same
    // kind. With left = 2 and x0 = 4 the copy runs from source byte 8 to world byte 4, both a U.
    // An odd left would put a V where the world expects a U.
    if (type == k2vuy && x0 % 2 == 0 && left % 2 == 0) {
        std::memcpy(dst + 2 * (x0 - left), src + 2 * x0, size_t(x1 - x0) * 2);
        return;
    }
    for (int x = x0; x < x1; ++x) {
        // Two neighbouring pixels share four bytes and one U and V. Column 5 is in pair 2, bytes 8
        // to 11, and its luma is byte 11 in '2vuy' or byte 10 in 'yuvu'.
        const unsigned char* pair = src + 4 * (x / 2);
        unsigned char y, u, v;
        if (type == k2vuy) {
            u = pair[0], v = pair[2], y = pair[x % 2 == 0 ? 1 : 3];
        } else {  // Y0 U Y1 V
            u = pair[1], v = pair[3], y = pair[x % 2 == 0 ? 0 : 2];
        }
        // Whether U or V is stored follows the world's column, not the picture's. With left = 1,
        // column 1 gives its U to world column 0 and column 2 gives its V to world column 1, so
        // one world pair takes chroma from two source pairs.
        const int i = x - left;
        dst[2 * i] = (i % 2 == 0) ? u : v;
        dst[2 * i + 1] = y;
    }
}

}  // namespace

OSErr DecompressSequenceBeginS(ImageSequence* seqID, ImageDescriptionHandle desc, Ptr, long,
                               CGrafPtr port, GDHandle, const Rect*, MatrixRecordPtr, short,
                               RgnHandle, CodecFlags, CodecQ, DecompressorComponent)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    // The handle's size is checked before any field of the description is read. From here on a
    // refused call leaves 0 in *seqID.
    if (!seqID || !desc || !*desc ||
        GetHandleSize(reinterpret_cast<Handle>(desc)) < long(sizeof(ImageDescription)))
        return paramErr;
    *seqID = 0;
    if (OSErr err = d.failure(Step::DecompressSequenceBeginS))
        return err;
    const ImageDescription& id = **desc;
    // Recorded before the type is judged, so observe() also reports a type that is then refused.
    d.lastDecompressType = id.cType;
    if (id.cType != k2vuy && id.cType != kYuvu)
        return codecUnimpErr;
    auto world = d.worlds.find(port);
    if (world == d.worlds.end() || world->second->pixelFormat != k2vuyPixelFormat)
        return paramErr;
    if (id.width <= 0 || id.height <= 0)
        return paramErr;

    DecompressionSequence seq;
    seq.type = id.cType;
    seq.width = id.width;
    seq.height = id.height;
    seq.port = port;
    // Numbering starts at 1, which keeps 0 free as the failure value, and goes back to 1 after
    // INT32_MAX instead of overflowing.
    d.lastSequence = d.lastSequence == INT32_MAX ? 1 : d.lastSequence + 1;
    d.sequences[d.lastSequence] = seq;
    *seqID = d.lastSequence;
    return noErr;
}

OSErr DecompressSequenceFrameWhen(ImageSequence seqID, Ptr data, long dataSize, CodecFlags,
                                  CodecFlags* outFlags, ICMCompletionProcRecordPtr,
                                  ICMFrameTimePtr)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    auto it = d.sequences.find(seqID);
    if (it == d.sequences.end())
        return paramErr;
    if (OSErr err = d.failure(Step::DecompressSequenceFrameWhen))
        return err;
    const DecompressionSequence& seq = it->second;
    auto world = d.worlds.find(seq.port);
    if (world == d.worlds.end())
        return paramErr;  // the destination was disposed under the sequence
    // Source rows are packed at two bytes per pixel without padding, so a 640 x 480 frame needs at
    // least 614400 bytes. The copy below relies on this check.
    if (!data || dataSize < long(seq.width) * seq.height * 2)
        return codecErr;

    GrafPortRecord& w = *world->second;
    const Rect& b = w.bounds;
    // The overlap of the world and the picture. A world from 100 to 740 over a picture 640 wide
    // receives columns 100 to 639; the rest of the world keeps its old pixels.
    const int x0 = std::max<int>(b.left, 0), x1 = std::min<int>(b.right, seq.width);
    const int y0 = std::max<int>(b.top, 0), y1 = std::min<int>(b.bottom, seq.height);
    const auto* src = reinterpret_cast<const unsigned char*>(data);
    for (int y = y0; y < y1 && x0 < x1; ++y) {
        // World rows count from b.top: with a top of -10, picture row 0 goes to world row 10.
        unsigned char* row = reinterpret_cast<unsigned char*>(w.pixMap.baseAddr) +
                             long(y - b.top) * w.pixMap.rowBytes;
        copySpan(src + long(y) * seq.width * 2, seq.type, x0, x1, b.left, row);
    }
    if (outFlags)
        *outFlags = 0;
    return noErr;
}

OSErr CDSequenceEnd(ImageSequence seqID)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    auto it = d.sequences.find(seqID);
    if (it == d.sequences.end())
        return paramErr;
    // An injected failure returns before the erase, so the sequence stays open and is still
    // counted by observe().
    if (OSErr err = d.failure(Step::CDSequenceEnd))
        return err;
    d.sequences.erase(it);
    return noErr;
}
