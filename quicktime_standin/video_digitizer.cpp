// The simulated video digitizer: one frame at a time, each finished at the
// channel's frame rate after it was queued, in buffers the caller gives back.
#include "quicktime_standin/device.h"

#include <algorithm>
#include <cstring>

using qtstandin::Device;
using qtstandin::Step;
using qtstandin::device;
using Kind = ComponentInstanceRecord::Kind;
using Clock = std::chrono::steady_clock;

namespace {

// Enough for the frame being decompressed while the next one finishes.
constexpr int kCompressBuffers = 3;

// The digitizer, while the caller may still use it.
ComponentInstanceRecord* digitizer(Device& d, VideoDigitizerComponent vd)
{
    // A closed record can still be found here, so it is turned into null and calls made after
    // closing get invalidComponentID. The callers hold d.mutex before asking and keep it while
    // they use the record.
    ComponentInstanceRecord* rec = d.find(vd, Kind::Digitizer);
    return rec && !rec->closed ? rec : nullptr;
}

int rectWidth(const Rect& r)
{
    return r.right - r.left;
}

int rectHeight(const Rect& r)
{
    return r.bottom - r.top;
}

// Two bytes a pixel, since a pair of pixels shares its two chroma bytes: a 720 × 480 rectangle
// takes 691200 bytes.
long frameBytes(const ComponentInstanceRecord& vd)
{
    return long(rectWidth(vd.rect)) * rectHeight(vd.rect) * 2;
}

// The rate is 16.16 fixed point, so 30 << 16 gives about 33.3 ms. Zero or a negative rate falls
// back to 30 a second, which also keeps the division defined.
Clock::duration framePeriod(Fixed rate)
{
    const double fps = rate > 0 ? rate / 65536.0 : 30.0;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
}

int sourceWidth(const ComponentInstanceRecord& vd)
{
    return vd.source->width();
}

int sourceHeight(const ComponentInstanceRecord& vd)
{
    return vd.source->height();
}

// The next source picture, cut to the digitizer rectangle, in the device's
// byte order; false when the source has none.
bool makeFrame(Device& d, ComponentInstanceRecord& vd, unsigned char* out)
{
    const int sw = sourceWidth(vd);
    const int width = rectWidth(vd.rect);
    // Rounded down so that the cut begins on a U byte: a left edge of 5 reads from column 4.
    // Starting on an odd column would take V for U all along the row.
    const int left = vd.rect.left & ~1;  // whole pixel pairs
    if (left == 0 && vd.rect.top == 0 && width == sw && rectHeight(vd.rect) == sourceHeight(vd)) {
        // The whole picture: no cut, so no copy.
        if (!vd.source->render(vd.frameNumber, out))
            return false;
    } else {
        // The source renders its whole picture, so a cut needs room for all of it and cannot go
        // straight to `out`, which holds just the rectangle.
        vd.scratch.resize(size_t(sw) * sourceHeight(vd) * 2);
        if (!vd.source->render(vd.frameNumber, vd.scratch.data()))
            return false;
        for (int y = 0; y < rectHeight(vd.rect); ++y) {
            // Source rows are `sw` pixels apart while output rows are packed at `width`. With sw
            // 720, top 10 and left 4, row 0 starts at byte (10 × 720 + 4) × 2 = 14408.
            const unsigned char* src =
                vd.scratch.data() + (long(vd.rect.top + y) * sw + left) * 2;
            std::memcpy(out + long(y) * width * 2, src, size_t(width) * 2);
        }
    }
    // Swapping the bytes of each 16-bit pair changes the order in place, without a second buffer.
    // Both orders take the same space, so frameBytes holds for either.
    if (d.compressionType == FOUR_CHAR_CODE("yuv2")) {
        // Y0 U Y1 V instead of U Y0 V Y1.
        for (long i = 0; i + 1 < frameBytes(vd); i += 2)
            std::swap(out[i], out[i + 1]);
    }
    return true;
}

}  // namespace

OSErr VDGetDeviceNameAndFlags(VideoDigitizerComponent vd, Str255 outName, UInt32* outNameFlags)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (!digitizer(d, vd))
        return invalidComponentID;
    // A non-zero answer for this step ends the call before any output is written. It is asked
    // after the instance check, so a bad or closed instance is reported first.
    if (OSErr err = d.failure(Step::VDGetDeviceNameAndFlags))
        return err;
    if (outName) {
        // The name goes out as a Pascal string: a length byte, then the characters with no closing
        // zero. One byte counts to 255, so a longer name is cut there.
        const size_t n = std::min<size_t>(d.deviceName.size(), 255);
        outName[0] = static_cast<unsigned char>(n);
        std::memcpy(outName + 1, d.deviceName.data(), n);
    }
    if (outNameFlags)
        *outNameFlags = 0;
    return noErr;
}

OSErr VDGetDataRate(VideoDigitizerComponent vd, long* milliSecPerFrame, Fixed* framesPerSecond,
                    long* bytesPerSecond)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    ComponentInstanceRecord* rec = digitizer(d, vd);
    if (!rec)
        return invalidComponentID;
    if (OSErr err = d.failure(Step::VDGetDataRate))
        return err;
    // A channel without a positive rate reports 30 a second, so the division below never meets
    // zero. For 30 << 16, 65536000 / 1966080 gives 33 ms, the fraction dropped.
    const Fixed channelRate = d.channelRate(vd);
    const Fixed rate = channelRate > 0 ? channelRate : 30 << 16;
    if (milliSecPerFrame)
        *milliSecPerFrame = static_cast<long>(65536000LL / rate);
    if (framesPerSecond)
        *framesPerSecond = rate;
    // The product is taken in 64 bits before the fixed-point scale is divided out: 691200 ×
    // 1966080 is far beyond 32 bits, though the result, 20736000, fits.
    if (bytesPerSecond)
        *bytesPerSecond = static_cast<long>(frameBytes(*rec) * (long long)rate / 65536);
    return noErr;
}

OSErr VDGetDigitizerInfo(VideoDigitizerComponent vd, DigitizerInfo* info)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    ComponentInstanceRecord* rec = digitizer(d, vd);
    if (!rec || !info)
        return rec ? paramErr : invalidComponentID;
    if (OSErr err = d.failure(Step::VDGetDigitizerInfo))
        return err;
    *info = DigitizerInfo{};
    info->outputCapabilityFlags = d.compresses ? digiOutDoesCompress : 0;
    info->outputCurrentFlags = rec->compressing ? digiOutDoesCompress : 0;
    info->maxDestWidth = static_cast<int16_t>(sourceWidth(*rec));
    info->maxDestHeight = static_cast<int16_t>(sourceHeight(*rec));
    return noErr;
}

OSErr VDGetMaxSrcRect(VideoDigitizerComponent vd, short, Rect* maxSrcRect)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    ComponentInstanceRecord* rec = digitizer(d, vd);
    if (!rec)
        return invalidComponentID;
    if (OSErr err = d.failure(Step::VDGetMaxSrcRect))
        return err;
    if (!maxSrcRect)
        return paramErr;
    *maxSrcRect = {0, 0, int16_t(sourceHeight(*rec)), int16_t(sourceWidth(*rec))};
    return noErr;
}

OSErr VDSetDigitizerRect(VideoDigitizerComponent vd, Rect* r)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    ComponentInstanceRecord* rec = digitizer(d, vd);
    if (!rec)
        return invalidComponentID;
    if (OSErr err = d.failure(Step::VDSetDigitizerRect))
        return err;
    // The rectangle must lie inside the source picture and hold at least one pixel pair and one
    // row. makeFrame relies on this when it copies rows without checking bounds of its own.
    if (!r || r->top < 0 || r->left < 0 || r->bottom > sourceHeight(*rec) ||
        r->right > sourceWidth(*rec) ||
        rectWidth(*r) < 2 || rectHeight(*r) < 1)
        return paramErr;
    // A queued frame takes its size from the rectangle when it is finished, not when it was
    // queued, so the rectangle stays fixed until that frame is delivered or dropped.
    if (rec->queued)
        return cantDoThatInCurrentMode;
    rec->rect = *r;
    // An odd width loses its last column: left 0 and right 721 become 0 and 720. The left edge is
    // stored as given, and makeFrame evens it when it cuts.
    rec->rect.right = static_cast<int16_t>(rec->rect.left + (rectWidth(*r) & ~1));
    return noErr;
}

OSErr VDGetDigitizerRect(VideoDigitizerComponent vd, Rect* r)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    ComponentInstanceRecord* rec = digitizer(d, vd);
    if (!rec)
        return invalidComponentID;
    if (OSErr err = d.failure(Step::VDGetDigitizerRect))
        return err;
    if (!r)
        return paramErr;
    *r = rec->rect;
    return noErr;
}

OSErr VDSetCompressionOnOff(VideoDigitizerComponent vd, Boolean state)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    ComponentInstanceRecord* rec = digitizer(d, vd);
    if (!rec)
        return invalidComponentID;
    if (OSErr err = d.failure(Step::VDSetCompressionOnOff))
        return err;
    // Only switching on needs a device that compresses; switching off is accepted from one that
    // does not.
    if (state && !d.compresses)
        return digiUnimpErr;
    rec->compressing = state != 0;
    if (!rec->compressing)
        rec->queued = false;  // a frame still being captured is dropped
    return noErr;
}

OSErr VDSetFrameRate(VideoDigitizerComponent vd, Fixed)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (!digitizer(d, vd))
        return invalidComponentID;
    // The channel's rate paces the frames; 0 here asks for "as fast as the
    // channel goes", the only value the caller uses.
    return d.failure(Step::VDSetFrameRate);
}

OSErr VDSetCompression(VideoDigitizerComponent vd, OSType, short, Rect* bounds, CodecQ, CodecQ,
                       long)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    ComponentInstanceRecord* rec = digitizer(d, vd);
    if (!rec)
        return invalidComponentID;
    if (OSErr err = d.failure(Step::VDSetCompression))
        return err;
    if (!d.compresses)
        return digiUnimpErr;
    // The device compresses to its own format over its current rectangle;
    // other bounds it cannot scale to.
    if (bounds && (rectWidth(*bounds) != rectWidth(rec->rect) ||
                   rectHeight(*bounds) != rectHeight(rec->rect)))
        return paramErr;
    return noErr;
}

OSErr VDResetCompressSequence(VideoDigitizerComponent vd)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    ComponentInstanceRecord* rec = digitizer(d, vd);
    if (!rec)
        return invalidComponentID;
    // Only the waiting frame is dropped. Buffers already handed out stay with the caller until
    // released, and the frame count goes on from where it was.
    rec->queued = false;
    return noErr;
}

OSErr VDGetImageDescription(VideoDigitizerComponent vd, ImageDescriptionHandle desc)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    ComponentInstanceRecord* rec = digitizer(d, vd);
    if (!rec)
        return invalidComponentID;
    if (OSErr err = d.failure(Step::VDGetImageDescription))
        return err;
    if (!desc)
        return paramErr;
    Handle h = reinterpret_cast<Handle>(desc);
    // The handle is resized before it is dereferenced, because resizing may move the block and
    // leave an earlier pointer stale.
    if (OSErr err = SetHandleSize(h, sizeof(ImageDescription)))
        return err;
    ImageDescription* id = *desc;
    *id = ImageDescription{};
    id->idSize = sizeof(ImageDescription);
    id->cType = d.compressionType;
    id->width = static_cast<int16_t>(rectWidth(rec->rect));
    id->height = static_cast<int16_t>(rectHeight(rec->rect));
    id->dataSize = frameBytes(*rec);
    id->depth = 24;
    return noErr;
}

OSErr VDCompressOneFrameAsync(VideoDigitizerComponent vd)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    ComponentInstanceRecord* rec = digitizer(d, vd);
    if (!rec)
        return invalidComponentID;
    if (OSErr err = d.failure(Step::VDCompressOneFrameAsync))
        return err;
    // Asking again while a frame waits succeeds and changes nothing. In particular its due time is
    // not pushed back, so repeated calls cannot delay it.
    if (rec->queued)
        return noErr;  // one frame at a time
    const Clock::time_point now = Clock::now();
    rec->queued = true;
    // The first frame is due at once, later ones a period after the last was finished, but not in
    // the past. At 30 a second, a frame queued 10 ms after the last finish is due at about 33 ms,
    // one queued at 50 ms is due at 50.
    rec->due = d.unpaced || rec->frameNumber == 0
                   ? now
                   : std::max(now, rec->lastFinished + framePeriod(d.frameRate));
    return noErr;
}

// Meant to be polled: noErr with a count of 0 means nothing is ready yet, and the other outputs
// are then left untouched. A count of 1 hands over a buffer that stays reserved until
// VDReleaseCompressBuffer gets its address back.
OSErr VDCompressDone(VideoDigitizerComponent vd, UInt8* queuedFrameCount, Ptr* theData,
                     long* dataSize, UInt8* similarity, TimeRecord* t)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    ComponentInstanceRecord* rec = digitizer(d, vd);
    if (!rec)
        return invalidComponentID;
    if (OSErr err = d.failure(Step::VDCompressDone))
        return err;
    if (!queuedFrameCount)
        return paramErr;
    *queuedFrameCount = 0;
    // A live source sets its own pace; the others go at the channel's rate.
    const Clock::time_point now = Clock::now();
    if (!rec->queued || d.framesHeld || (!rec->source->live() && now < rec->due))
        return noErr;

    const long bytes = frameBytes(*rec);
    // The slots are made once and their number then stays fixed, so `buffers` and `bufferInUse`
    // keep matching indexes.
    if (rec->buffers.empty()) {
        rec->buffers.resize(kCompressBuffers);
        rec->bufferInUse.assign(kCompressBuffers, false);
    }
    int slot = -1;
    for (int i = 0; i < kCompressBuffers && slot < 0; ++i)
        if (!rec->bufferInUse[i])
            slot = i;
    // The frame stays queued, so a later poll can deliver it once a buffer has come back.
    if (slot < 0)
        return noErr;  // every buffer is still with the caller
    std::vector<unsigned char>& buffer = rec->buffers[slot];
    // Only a free slot is resized. Resizing one in use could move its bytes and break the address
    // the caller holds.
    buffer.resize(bytes);
    // Nothing has been marked yet, so a source without a picture leaves the slot free and the
    // frame queued, and the next poll tries again.
    if (!makeFrame(d, *rec, buffer.data())) {
        // A device that is gone says so at once rather than staying silent.
        return rec->source->ended() ? noDeviceForChannel : noErr;
    }

    // The state moves on only now that the picture is in the buffer. `lastFinished` is the time of
    // this poll, not the due time, so a late poll shifts the following frames instead of bunching
    // them.
    rec->bufferInUse[slot] = true;
    rec->queued = false;
    rec->lastFinished = now;
    rec->frameNumber += 1;
    d.framesDelivered += 1;

    *queuedFrameCount = 1;
    if (theData)
        *theData = reinterpret_cast<Ptr>(buffer.data());
    if (dataSize)
        *dataSize = bytes;
    if (similarity)
        *similarity = 0;
    // The count has already gone up, so a frame made from number 0 is stamped 1001 and the next
    // 2002.
    if (t) {
        // NTSC timing: 1001 units of 1/30000 s per frame.
        t->value = rec->frameNumber * 1001;
        t->scale = 30000;
        t->base = nullptr;
    }
    return noErr;
}

OSErr VDReleaseCompressBuffer(VideoDigitizerComponent vd, Ptr bufferAddr)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    ComponentInstanceRecord* rec = digitizer(d, vd);
    if (!rec)
        return invalidComponentID;
    if (OSErr err = d.failure(Step::VDReleaseCompressBuffer))
        return err;
    // The address is the only key, compared with the slots still in use. Releasing a buffer twice,
    // or passing null, matches none and gives paramErr; a released slot keeps its memory for the
    // next frame.
    for (size_t i = 0; i < rec->buffers.size(); ++i) {
        if (rec->bufferInUse[i] && reinterpret_cast<Ptr>(rec->buffers[i].data()) == bufferAddr) {
            rec->bufferInUse[i] = false;
            return noErr;
        }
    }
    return paramErr;
}
