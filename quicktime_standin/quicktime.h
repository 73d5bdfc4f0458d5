// A small stand-in for the video-digitizer platform calls the digitizer
// camera is written against: handles and pointers, components, the sequence
// grabber and its video channel, one simulated video digitizer, decompression
// sequences and offscreen graphics worlds. Only what the camera and its
// wrapper call is here; the behaviour is that of one capture device whose
// largest source rectangle is its source's picture size (see
// standin_control.h for the knobs). The source is named by the environment
// variable ZIVO_VDIG_SOURCE (source_request.h): a moving 640×480 test pattern, a
// video file played in a loop, or a live input device of the video library.
#ifndef ZIVO_QUICKTIME_STANDIN_QUICKTIME_H
#define ZIVO_QUICKTIME_STANDIN_QUICKTIME_H

#include <cstdint>

// ---- Basic types -----------------------------------------------------------
typedef int16_t OSErr;
typedef uint32_t OSType;     // four-character code
typedef int32_t Fixed;       // 16 integer bits, 16 fraction bits
typedef unsigned char Boolean;
typedef char* Ptr;
typedef char** Handle;
typedef unsigned char Str255[256];  // length byte, then up to 255 characters
typedef uint8_t UInt8;
typedef uint32_t UInt32;

// Four-character codes without multi-character literals.
constexpr OSType FOUR_CHAR_CODE(const char (&s)[5])
{
    return (OSType(uint8_t(s[0])) << 24) | (OSType(uint8_t(s[1])) << 16) |
           (OSType(uint8_t(s[2])) << 8) | OSType(uint8_t(s[3]));
}

struct Rect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// Error codes used by the stand-in and its callers.
enum : OSErr {
    noErr = 0,
    paramErr = -50,
    memFullErr = -108,
    userCanceledErr = -128,
    invalidComponentID = -3000,
    digiUnimpErr = -2201,
    qtParamErr = -2202,
    cantDoThatInCurrentMode = -2209,
    codecErr = -8960,
    codecUnimpErr = -8961,
    noDeviceForChannel = -9400,
};

// ---- Memory ----------------------------------------------------------------
Handle NewHandle(long size);
void DisposeHandle(Handle h);
long GetHandleSize(Handle h);
OSErr SetHandleSize(Handle h, long size);
Ptr NewPtr(long size);
Ptr NewPtrClear(long size);
void DisposePtr(Ptr p);

// ---- Components ------------------------------------------------------------
struct ComponentRecord;
typedef ComponentRecord* Component;
struct ComponentInstanceRecord;
typedef ComponentInstanceRecord* ComponentInstance;
typedef ComponentInstance SeqGrabComponent;
typedef ComponentInstance SGChannel;
typedef ComponentInstance VideoDigitizerComponent;
typedef Component CompressorComponent;
typedef Component DecompressorComponent;

struct ComponentDescription {
    OSType componentType;
    OSType componentSubType;
    OSType componentManufacturer;  // 0 matches any
    UInt32 componentFlags;
    UInt32 componentFlagsMask;
};

constexpr OSType SeqGrabComponentType = FOUR_CHAR_CODE("barg");
constexpr OSType SeqGrabPanelType = FOUR_CHAR_CODE("sgpn");
constexpr OSType VideoMediaType = FOUR_CHAR_CODE("vide");
constexpr OSType SoundMediaType = FOUR_CHAR_CODE("soun");

OSErr EnterMovies();
void ExitMovies();

ComponentInstance OpenDefaultComponent(OSType componentType, OSType componentSubType);
OSErr CloseComponent(ComponentInstance instance);
long CountComponents(ComponentDescription* looking);
Component FindNextComponent(Component previous, ComponentDescription* looking);
// The name arrives as a length-prefixed text in componentName.
OSErr GetComponentInfo(Component component, ComponentDescription* description,
                       Handle componentName, Handle componentInfo, Handle componentIcon);

// ---- Sequence grabber ------------------------------------------------------
typedef int32_t CodecQ;
typedef void* SGModalFilterUPP;

enum {
    seqGrabRecord = 1,        // channel usage
    seqGrabDontMakeMovie = 32 // data reference flags
};
enum { sgPanelFlagForPanel = 1 };

OSErr SGInitialize(SeqGrabComponent grabber);
OSErr SGSetDataRef(SeqGrabComponent grabber, Handle dataRef, OSType dataRefType, long whereFlags);
OSErr SGNewChannel(SeqGrabComponent grabber, OSType channelType, SGChannel* channel);
OSErr SGSetChannelUsage(SGChannel channel, long usage);
OSErr SGDisposeChannel(SeqGrabComponent grabber, SGChannel channel);
// Nonzero when the user cancels.
OSErr SGSettingsDialog(SeqGrabComponent grabber, SGChannel channel, short numPanels,
                       Component* panelList, long flags, SGModalFilterUPP filter,
                       long filterRefCon);
OSErr SGGetVideoCompressor(SGChannel channel, short* depth, CompressorComponent* compressor,
                           CodecQ* spatialQuality, CodecQ* temporalQuality, long* keyFrameRate);
OSErr SGGetFrameRate(SGChannel channel, Fixed* frameRate);
VideoDigitizerComponent SGGetVideoDigitizerComponent(SGChannel channel);

// ---- Video digitizer -------------------------------------------------------
struct ImageDescription {
    long idSize;
    OSType cType;     // compression type of the frames
    int16_t width;
    int16_t height;
    long dataSize;
    int16_t depth;
};
typedef ImageDescription* ImageDescriptionPtr;
typedef ImageDescription** ImageDescriptionHandle;

struct DigitizerInfo {
    long inputCapabilityFlags;
    long outputCapabilityFlags;
    long inputCurrentFlags;
    long outputCurrentFlags;
    int16_t maxDestWidth;
    int16_t maxDestHeight;
};
enum { digiOutDoesCompress = 1L << 20 };

struct TimeRecord {
    int64_t value;
    long scale;
    void* base;
};

OSErr VDGetDeviceNameAndFlags(VideoDigitizerComponent vd, Str255 outName, UInt32* outNameFlags);
OSErr VDGetDataRate(VideoDigitizerComponent vd, long* milliSecPerFrame, Fixed* framesPerSecond,
                    long* bytesPerSecond);
OSErr VDGetDigitizerInfo(VideoDigitizerComponent vd, DigitizerInfo* info);
OSErr VDGetMaxSrcRect(VideoDigitizerComponent vd, short inputStd, Rect* maxSrcRect);
OSErr VDSetDigitizerRect(VideoDigitizerComponent vd, Rect* digitizerRect);
OSErr VDGetDigitizerRect(VideoDigitizerComponent vd, Rect* digitizerRect);
OSErr VDSetCompressionOnOff(VideoDigitizerComponent vd, Boolean state);
OSErr VDSetFrameRate(VideoDigitizerComponent vd, Fixed framesPerSecond);
OSErr VDSetCompression(VideoDigitizerComponent vd, OSType compressType, short depth,
                       Rect* bounds, CodecQ spatialQuality, CodecQ temporalQuality,
                       long keyFrameRate);
OSErr VDResetCompressSequence(VideoDigitizerComponent vd);
OSErr VDGetImageDescription(VideoDigitizerComponent vd, ImageDescriptionHandle desc);
OSErr VDCompressOneFrameAsync(VideoDigitizerComponent vd);
OSErr VDCompressDone(VideoDigitizerComponent vd, UInt8* queuedFrameCount, Ptr* theData,
                     long* dataSize, UInt8* similarity, TimeRecord* t);
OSErr VDReleaseCompressBuffer(VideoDigitizerComponent vd, Ptr bufferAddr);

// ---- Graphics worlds -------------------------------------------------------
struct GrafPortRecord;
typedef GrafPortRecord* CGrafPtr;
typedef CGrafPtr GWorldPtr;
typedef void* GDHandle;
typedef void* CTabHandle;
typedef long GWorldFlags;

struct PixMap {
    Ptr baseAddr;
    long rowBytes;
    Rect bounds;
    OSType pixelFormat;
};
typedef PixMap* PixMapPtr;
typedef PixMap** PixMapHandle;

constexpr OSType k2vuyPixelFormat = FOUR_CHAR_CODE("2vuy");

// The eight classic colours.
enum {
    whiteColor = 30,
    blackColor = 33,
    yellowColor = 69,
    magentaColor = 137,
    redColor = 205,
    cyanColor = 273,
    greenColor = 341,
    blueColor = 409,
};

OSErr QTNewGWorld(GWorldPtr* offscreen, OSType pixelFormat, const Rect* bounds,
                  CTabHandle colorTable, GDHandle device, GWorldFlags flags);
PixMapHandle GetGWorldPixMap(GWorldPtr world);
Boolean LockPixels(PixMapHandle pm);
void UnlockPixels(PixMapHandle pm);
Ptr GetPixBaseAddr(PixMapHandle pm);
void DisposeGWorld(GWorldPtr world);
void GetGWorld(CGrafPtr* port, GDHandle* device);
void SetGWorld(CGrafPtr port, GDHandle device);
void BackColor(long color);
void ForeColor(long color);
void EraseRect(const Rect* r);

// ---- Decompression sequences -----------------------------------------------
typedef int32_t ImageSequence;
typedef long CodecFlags;
typedef void* MatrixRecordPtr;
typedef void* RgnHandle;
typedef void* ICMCompletionProcRecordPtr;
typedef void* ICMFrameTimePtr;

enum { codecNormalQuality = 512 };
// Asks for the fastest decompressor available.
extern const DecompressorComponent bestSpeedCodec;

OSErr DecompressSequenceBeginS(ImageSequence* seqID, ImageDescriptionHandle desc, Ptr data,
                               long dataSize, CGrafPtr port, GDHandle device,
                               const Rect* srcRect, MatrixRecordPtr matrix, short mode,
                               RgnHandle mask, CodecFlags flags, CodecQ accuracy,
                               DecompressorComponent codec);
// The destination's pixels hold the picture when the call returns.
OSErr DecompressSequenceFrameWhen(ImageSequence seqID, Ptr data, long dataSize,
                                  CodecFlags inFlags, CodecFlags* outFlags,
                                  ICMCompletionProcRecordPtr asyncCompletionProc,
                                  ICMFrameTimePtr frameTime);
OSErr CDSequenceEnd(ImageSequence seqID);

#endif
