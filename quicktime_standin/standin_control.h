// Knobs and observations of the simulated capture device, for tests and for
// trying the camera without hardware. Everything here is safe to call from
// any thread; settings take effect on the next platform call that uses them.
#ifndef ZIVO_QUICKTIME_STANDIN_STANDIN_CONTROL_H
#define ZIVO_QUICKTIME_STANDIN_STANDIN_CONTROL_H

#include "quicktime_standin/quicktime.h"

#include <string>
#include <vector>

namespace qtstandin {

// Platform calls that can be told to fail with a chosen error code.
enum class Step {
    EnterMovies,
    SGInitialize,
    SGSetDataRef,
    SGNewChannel,
    SGSetChannelUsage,
    SGDisposeChannel,
    CloseGrabber,  // CloseComponent on the sequence grabber
    CloseDigitizer,  // CloseComponent on the video digitizer
    SGGetVideoCompressor,
    SGGetFrameRate,
    VDGetDeviceNameAndFlags,
    VDGetDataRate,
    VDGetDigitizerInfo,
    VDGetMaxSrcRect,
    VDSetDigitizerRect,
    VDSetCompressionOnOff,
    VDSetFrameRate,
    VDSetCompression,
    VDGetImageDescription,
    VDGetDigitizerRect,
    VDCompressOneFrameAsync,
    VDCompressDone,
    VDReleaseCompressBuffer,
    DecompressSequenceBeginS,
    DecompressSequenceFrameWhen,
    CDSequenceEnd,
    QTNewGWorld,
    LockPixels,  // answers false instead of an error code
    Count
};

// Back to a working device: grabber present, panels Compression, Source,
// Adjust (plus a sound panel), dialog answering OK, 29.97 frames per second,
// device name "Stand-in Video Digitizer", frames of type '2vuy' delivered,
// no failures. Objects the caller still holds are left alone.
void reset();

// Forgets every grabber, channel, digitizer, world and sequence still open
// and leaves the movies; for tests whose failed releases left them behind.
void releaseAll();

// Makes the step answer err (noErr clears it).
void failStep(Step step, OSErr err);

// Makes the step answer err once `frames` frames were delivered (counted
// from the last reset), so that a device can fail in the middle of a run.
void failStepAfter(Step step, OSErr err, int frames);

// The same for a whole program, without code: ZIVO_VDIG_FAIL holds
// comma-separated STEP=ERR@FRAMES items (the step by its name above, e.g.
// "VDCompressDone=-50@60"; "@FRAMES" may be left out for 0). Read once,
// when the device is first used; a wrong item is reported on standard
// error and ignored. The step of a name, or Step::Count for none:
Step stepNamed(const std::string& name);

// No default sequence grabber: OpenDefaultComponent('barg', 0) gives none.
void setGrabberAvailable(bool available);
// The channel reports no digitizer.
void setDigitizerAvailable(bool available);
// A digitizer that cannot deliver compressed frames.
void setCompressingDevice(bool compresses);
// What the settings dialog answers: noErr for OK, userCanceledErr for cancel.
void setDialogResult(OSErr result);
// Names of the video settings panels, in the order they are enumerated.
void setPanelNames(const std::vector<std::string>& names);
// The channel's frame rate, which also paces the delivered frames.
void setFrameRate(Fixed rate);
// Names longer than 255 characters are cut, as the platform's text allows.
void setDeviceName(const std::string& name);
// '2vuy' (UYVY data) or 'yuv2' (YUYV data, decompressed as 'yuvu').
void setCompressionType(OSType type);
// While held, queued frames never finish.
void setFramesHeld(bool held);
// Finished frames as soon as they are queued instead of at the frame rate.
void setUnpaced(bool unpaced);

struct Observations {
    int moviesEntered = 0;        // EnterMovies not yet matched by ExitMovies
    int grabbersOpened = 0;       // since the last reset
    int openInstances = 0;        // grabbers, channels and digitizers alive
    int openWorlds = 0;           // graphics worlds not disposed
    int openSequences = 0;        // decompression sequences not ended
    int dialogsShown = 0;
    long lastDialogFlags = 0;
    std::vector<std::string> lastDialogPanels;  // "" for an empty entry
    OSType lastDecompressType = 0;              // at the last sequence begin
    int framesDelivered = 0;
};
Observations observe();

// UYVY bytes of frame number n of the built-in test pattern, 640×480.
std::vector<unsigned char> testPatternFrame(long n);

}  // namespace qtstandin

#endif
