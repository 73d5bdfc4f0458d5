// A thin layer over the sequence grabber and video digitizer: open the
// default grabber and its video channel, let the user pick the source, make
// the digitizer deliver compressed frames one at a time and decompress each
// into a destination graphics world. Results are the platform's error codes
// (0 for success) unless stated; every message goes through printError.
#ifndef ZIVO_CAPTURE_VDIG_GRAB_H
#define ZIVO_CAPTURE_VDIG_GRAB_H

#include "quicktime_standin/quicktime.h"

#include <cstdint>

struct VdgRecord {
    int32_t preflighted;
    int32_t grabbing;
    SeqGrabComponent sequenceGrabber;
    SGChannel videoChannel;
    VideoDigitizerComponent digitizer;
    ImageDescriptionHandle digitizerDesc;
    Rect digitizerRect;
    GWorldPtr destination;  // not owned
    ImageSequence decompressSeq;
    short compressorDepth;
    CompressorComponent compressorType;
    CodecQ spatialQuality;
    CodecQ temporalQuality;
    long keyFrameRate;
    Fixed channelFrameRate;
};

// The wrapper's own conditions.
enum {
    vdgNotReadyErr = qtParamErr,                    // no sequence, not grabbing, no length
    vdgNotPreflightedErr = cantDoThatInCurrentMode,  // start without a preflight
    vdgNoGrabberErr = invalidComponentID,            // no default sequence grabber
};

VdgRecord* vdgNew();
int vdgInit(VdgRecord* vdg);
int vdgRequestSettings(VdgRecord* vdg);
int vdgShowSettings(VdgRecord* vdg);
int vdgRequestSettingsNoGUI(VdgRecord* vdg);
int vdgRequestSettingsMinimal(VdgRecord* vdg);
int vdgGetSettings(VdgRecord* vdg);
int vdgGetDeviceNameAndFlags(VdgRecord* vdg, char* name, long* nameLength, UInt32* flags);
int vdgGetDataRate(VdgRecord* vdg, long* milliSecPerFrame, Fixed* framesPerSecond,
                   long* bytesPerSecond);
// Whole frames per second of the channel; not an error code.
int vdgGetFrameRate(VdgRecord* vdg);
int vdgPreflightGrabbing(VdgRecord* vdg);
int vdgGetImageDescription(VdgRecord* vdg, ImageDescriptionHandle desc);
int vdgSetDestination(VdgRecord* vdg, GWorldPtr dest);
int vdgStartGrabbing(VdgRecord* vdg);
bool vdgIsGrabbing(VdgRecord* vdg);
int vdgIdle(VdgRecord* vdg, bool* got);
int vdgPoll(VdgRecord* vdg, UInt8* queuedFrameCount, Ptr* theData, long* dataSize,
            UInt8* similarity, TimeRecord* time);
int vdgReleaseBuffer(VdgRecord* vdg, Ptr theData);
int vdgDecompressionSequenceBegin(VdgRecord* vdg, GWorldPtr dest);
int vdgDecompressionSequenceWhen(VdgRecord* vdg, Ptr theData, long dataSize);
int vdgDecompressionSequenceEnd(VdgRecord* vdg);
int vdgStopGrabbing(VdgRecord* vdg);
int vdgUninit(VdgRecord* vdg);
void vdgDelete(VdgRecord* vdg);

SeqGrabComponent MakeSequenceGrabber();
int MakeSequenceGrabChannel(SeqGrabComponent grabber, SGChannel* channel);
int RequestSGSettings(SeqGrabComponent grabber, SGChannel channel);
int RequestSGSettingsMinimal(SeqGrabComponent grabber, SGChannel channel);
int createOffscreenGWorld(GWorldPtr* dest, OSType pixelFormat, Rect* bounds);
void disposeOffscreenGWorld(GWorldPtr world);

// "vdigGrab: " and the formatted text, on standard error.
void printError(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif
