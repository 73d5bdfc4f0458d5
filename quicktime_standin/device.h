// The one simulated capture device behind the stand-in calls: its settings,
// the objects the caller holds, and the lock that makes it safe to use from
// the capture thread and the caller's thread at once.
#ifndef ZIVO_QUICKTIME_STANDIN_DEVICE_H
#define ZIVO_QUICKTIME_STANDIN_DEVICE_H

#include "quicktime_standin/picture_source.h"
#include "quicktime_standin/quicktime.h"
#include "quicktime_standin/standin_control.h"

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct ComponentRecord {
    ComponentDescription description;
    std::string name;
};

struct ComponentInstanceRecord {
    enum class Kind { Grabber, Channel, Digitizer };
    explicit ComponentInstanceRecord(Kind k) : kind(k) {}

    Kind kind;

    // Grabber
    bool initialized = false;

    // Channel
    ComponentInstance grabber = nullptr;
    ComponentInstance digitizer = nullptr;
    long usage = 0;

    // Digitizer: it belongs to its channel and lives until the channel goes;
    // closing it only stops the caller from using it.
    ComponentInstance channel = nullptr;
    bool closed = false;
    Rect rect = {0, 0, 0, 0};
    bool compressing = false;
    bool queued = false;
    std::chrono::steady_clock::time_point due{};
    std::chrono::steady_clock::time_point lastFinished{};
    long frameNumber = 0;
    std::vector<std::vector<unsigned char>> buffers;
    std::vector<bool> bufferInUse;
    std::vector<unsigned char> scratch;  // one whole source picture
    std::unique_ptr<qtstandin::PictureSource> source;  // made with the channel
};

struct GrafPortRecord {
    OSType pixelFormat = 0;
    Rect bounds = {0, 0, 0, 0};
    std::vector<char> pixels;
    PixMap pixMap = {};
    PixMapPtr pixMapPtr = nullptr;  // what the PixMapHandle points at
    bool locked = false;
    long foreColor = blackColor;
    long backColor = whiteColor;
};

struct DecompressionSequence {
    OSType type = 0;
    int width = 0;
    int height = 0;
    GWorldPtr port = nullptr;
};

namespace qtstandin {

struct Device {
    std::mutex mutex;

    // Settings (standin_control.h).
    bool grabberAvailable = true;
    bool digitizerAvailable = true;
    bool compresses = true;
    bool framesHeld = false;
    bool unpaced = false;
    OSErr dialogResult = noErr;
    Fixed frameRate = 0;
    std::string deviceName;
    OSType compressionType = 0;
    std::array<OSErr, static_cast<size_t>(Step::Count)> failures{};
    // Failures that begin once so many frames were delivered.
    struct LateFailure {
        OSErr err = noErr;
        int afterFrames = 0;
    };
    std::array<LateFailure, static_cast<size_t>(Step::Count)> lateFailures{};
    std::vector<std::unique_ptr<ComponentRecord>> panels;

    // What the caller holds.
    int moviesEntered = 0;
    std::map<ComponentInstance, std::unique_ptr<ComponentInstanceRecord>> instances;
    std::map<GWorldPtr, std::unique_ptr<GrafPortRecord>> worlds;
    std::map<ImageSequence, DecompressionSequence> sequences;
    ImageSequence lastSequence = 0;

    // Observations.
    int grabbersOpened = 0;
    int dialogsShown = 0;
    long lastDialogFlags = 0;
    std::vector<std::string> lastDialogPanels;
    OSType lastDecompressType = 0;
    int framesDelivered = 0;

    Device();
    void applyDefaults();
    void setPanels(const std::vector<std::string>& names);

    OSErr failure(Step step) const;
    ComponentInstanceRecord* find(ComponentInstance ci, ComponentInstanceRecord::Kind kind);
    // The frame rate of a channel or its digitizer: a live source's own, or
    // the one set for the device.
    Fixed channelRate(ComponentInstance ci);
    // Frees a channel together with its digitizer.
    void disposeChannel(ComponentInstance channel);
};

// Arms the failures ZIVO_VDIG_FAIL asks for (standin_control.h).
void armFailuresFromEnvironment(Device& d);

// Every stand-in call takes device().mutex for its whole run.
Device& device();

}  // namespace qtstandin

#endif
