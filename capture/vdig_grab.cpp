// The digitizer record's life: opening the grabber and its video channel,
// reading the channel's settings, and releasing everything again.
#include "capture/vdig_grab.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

// Formats twice: a first pass with no buffer only measures the text, the second writes it into a
// string of that size, so a message of any length is printed whole.
void printError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list sizing;
    // vsnprintf uses up the list it is given, so measuring works on a copy and `args` stays fresh
    // for the second pass.
    va_copy(sizing, args);
    const int n = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    std::string text = "vdigGrab: ";
    if (n > 0) {
        // The extra byte takes the terminator that vsnprintf writes; the resize below drops it
        // again.
        std::string body(size_t(n) + 1, '\0');
        std::vsnprintf(&body[0], body.size(), format, args);
        body.resize(size_t(n));
        text += body;
    }
    va_end(args);
    // One write, so lines from two threads do not interleave.
    std::fputs(text.c_str(), stderr);
}

VdgRecord* vdgNew()
{
    // The parentheses zero every field, so the null tests in vdgUninit hold even for a record that
    // was never opened. Returns null when memory runs out.
    return new (std::nothrow) VdgRecord();
}

// Frees only the record's memory: the components it refers to must be released by vdgUninit before
// this.
void vdgDelete(VdgRecord* vdg)
{
    if (!vdg) {
        printError("vdgDelete NULL pointer\n");
        return;
    }
    delete vdg;
}

// Returns a grabber that is open, initialized and set up, or null; the caller owns it and closes
// it with CloseComponent.
SeqGrabComponent MakeSequenceGrabber()
{
    SeqGrabComponent grabber = OpenDefaultComponent(SeqGrabComponentType, 0);
    if (!grabber) {
        printError("OpenDefaultComponent failed to open the default sequence grabber.\n");
        return nullptr;
    }
    OSErr err = SGInitialize(grabber);
    if (err != noErr) {
        printError("SGInitialize err=%d\n", err);
    } else {
        // The grabber only hands frames over; it makes no movie file.
        err = SGSetDataRef(grabber, nullptr, 0, seqGrabDontMakeMovie);
        if (err != noErr)
            printError("SGSetGWorld err=%d\n", err);
    }
    // Failures of both setup steps meet here, so a half prepared grabber is closed and never
    // returned.
    if (err != noErr) {
        CloseComponent(grabber);
        return nullptr;
    }
    return grabber;
}

// On success *channel belongs to the caller; on failure it is null and the error code is returned.
int MakeSequenceGrabChannel(SeqGrabComponent grabber, SGChannel* channel)
{
    OSErr err = SGNewChannel(grabber, VideoMediaType, channel);
    if (err == noErr) {
        err = SGSetChannelUsage(*channel, seqGrabRecord);
        if (err != noErr)
            printError("SGSetChannelUsage err=%d\n", err);
    }
    if (err != noErr) {
        // This test also runs when SGNewChannel itself failed, so *channel must be null on entry,
        // as it is in the record vdgInit has just cleared.
        if (*channel)
            SGDisposeChannel(grabber, *channel);
        *channel = nullptr;
    }
    return err;
}

// Clears the record before opening anything, so a record still in use must go through vdgUninit
// first or its handles are lost. After a failure the fields not reached are still null.
int vdgInit(VdgRecord* vdg)
{
    if (!vdg)
        return paramErr;
    *vdg = VdgRecord();

    OSErr err = EnterMovies();
    if (err != noErr) {
        printError("EnterMovies err=%d\n", err);
        return err;
    }
    vdg->sequenceGrabber = MakeSequenceGrabber();
    if (!vdg->sequenceGrabber) {
        printError("MakeSequenceGrabber error\n");
        return vdgNoGrabberErr;
    }
    // The grabber stays in the record for vdgUninit even when this fails.
    return MakeSequenceGrabChannel(vdg->sequenceGrabber, &vdg->videoChannel);
}

// Copies the channel's compressor settings, frame rate and digitizer into the record. The other
// calls here read those copies, so this must run after vdgInit and again whenever the channel's
// settings change.
int vdgGetSettings(VdgRecord* vdg)
{
    OSErr err = SGGetVideoCompressor(vdg->videoChannel, &vdg->compressorDepth,
                                     &vdg->compressorType, &vdg->spatialQuality,
                                     &vdg->temporalQuality, &vdg->keyFrameRate);
    if (err != noErr) {
        printError("SGGetVideoCompressor err=%d\n", err);
        return err;
    }
    err = SGGetFrameRate(vdg->videoChannel, &vdg->channelFrameRate);
    if (err != noErr) {
        printError("SGGetFrameRate err=%d\n", err);
        return err;
    }
    vdg->digitizer = SGGetVideoDigitizerComponent(vdg->videoChannel);
    if (!vdg->digitizer)
        printError("SGGetVideoDigitizerComponent error\n");
    return noErr;
}

// Asks first and reads afterwards, so the record matches what was chosen. If the request fails,
// the record keeps its earlier values.
int vdgRequestSettings(VdgRecord* vdg)
{
    int err = RequestSGSettings(vdg->sequenceGrabber, vdg->videoChannel);
    if (err != noErr)
        return err;
    err = vdgGetSettings(vdg);
    if (err != noErr)
        printError("vdgGetSettings err=%d\n", err);
    return err;
}

int vdgShowSettings(VdgRecord* vdg)
{
    return vdgRequestSettings(vdg);
}

int vdgRequestSettingsNoGUI(VdgRecord* vdg)
{
    return vdgGetSettings(vdg);
}

// Works on the channel only and does not refresh the record: vdgGetSettings has to follow for the
// fields to match.
int vdgRequestSettingsMinimal(VdgRecord* vdg)
{
    return RequestSGSettingsMinimal(vdg->sequenceGrabber, vdg->videoChannel);
}

// *nameLength is the buffer's size on entry and the bytes used, terminator included, on return. A
// null `name` asks only for the size needed. The digitizer must already have been set by
// vdgGetSettings.
int vdgGetDeviceNameAndFlags(VdgRecord* vdg, char* name, long* nameLength, UInt32* flags)
{
    if (!nameLength) {
        printError("vdgGetDeviceName: NULL pointer error\n");
        return vdgNotReadyErr;
    }
    Str255 deviceName = {0};
    UInt32 deviceFlags = 0;
    OSErr err = VDGetDeviceNameAndFlags(vdg->digitizer, deviceName, &deviceFlags);
    if (err != noErr) {
        printError("VDGetDeviceNameAndFlags err=%d\n", err);
        *nameLength = 0;
        return err;
    }
    // The platform returns a Pascal string: byte 0 holds the length and the text starts at byte 1,
    // without a terminator.
    const long available = deviceName[0];
    if (name) {
        // A buffer without room for the terminator receives nothing.
        const long n = std::min(*nameLength - 1, available);
        // With room for 5 and a name of 9 characters, n is 4: four characters and the terminator
        // are stored and the length becomes 5. With room for 0, n is -1.
        if (n >= 0) {
            std::memcpy(name, deviceName + 1, size_t(n));
            name[n] = '\0';
            *nameLength = n + 1;
        } else {
            *nameLength = 0;
        }
    } else {
        *nameLength = available + 1;
    }
    // A caller that does not need the flags may pass null.
    if (flags)
        *flags = deviceFlags;
    return noErr;
}

// Reads the digitizer's own rate, whereas vdgGetFrameRate uses the channel rate stored in the
// record.
int vdgGetDataRate(VdgRecord* vdg, long* milliSecPerFrame, Fixed* framesPerSecond,
                   long* bytesPerSecond)
{
    OSErr err = VDGetDataRate(vdg->digitizer, milliSecPerFrame, framesPerSecond, bytesPerSecond);
    if (err != noErr)
        printError("VDGetDataRate err=%d\n", err);
    return err;
}

// The rate is 16.16 fixed point: 1966080 gives 30, and 98304, which is 1.5, gives 1. The value is
// as old as the last vdgGetSettings.
int vdgGetFrameRate(VdgRecord* vdg)
{
    // Division, not a shift, so a negative rate also truncates toward zero.
    return vdg->channelFrameRate / 65536;
}

int vdgGetImageDescription(VdgRecord* vdg, ImageDescriptionHandle desc)
{
    OSErr err = VDGetImageDescription(vdg->digitizer, desc);
    if (err != noErr)
        printError("VDGetImageDescription err=%d\n", err);
    return err;
}

// Only the pointer is kept; vdgUninit does not dispose of the world, which stays with the caller.
int vdgSetDestination(VdgRecord* vdg, GWorldPtr dest)
{
    vdg->destination = dest;
    return noErr;
}

// Releases in reverse order of opening and skips whatever is null, so it also cleans up after a
// vdgInit that stopped halfway. Each field is cleared once released, so a second call does not
// release it twice.
int vdgUninit(VdgRecord* vdg)
{
    int result = noErr;
    if (vdg->digitizerDesc) {
        DisposeHandle(reinterpret_cast<Handle>(vdg->digitizerDesc));
        vdg->digitizerDesc = nullptr;
    }
    if (vdg->digitizer) {
        result = CloseComponent(vdg->digitizer);
        vdg->digitizer = nullptr;
    }
    if (vdg->videoChannel) {
        // The channel goes first because disposing of it needs its grabber still open.
        result = SGDisposeChannel(vdg->sequenceGrabber, vdg->videoChannel);
        if (result != noErr)
            printError("SGDisposeChannel err=%d\n", result);
        vdg->videoChannel = nullptr;
    }
    if (vdg->sequenceGrabber) {
        result = CloseComponent(vdg->sequenceGrabber);
        if (result != noErr)
            printError("CloseComponent err=%d\n", result);
        vdg->sequenceGrabber = nullptr;
    }
    // Pairs with EnterMovies in vdgInit and comes last, after the components are closed.
    ExitMovies();
    return result;
}
