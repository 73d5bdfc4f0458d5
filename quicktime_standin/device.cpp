#include "quicktime_standin/device.h"

namespace qtstandin {

namespace {

// 29.97 frames per second, the rate of an NTSC source.
constexpr Fixed kDefaultFrameRate = 0x1DF853;

}  // namespace

Device::Device()
{
    // Defaults come first because applyDefaults() clears both failure tables and would wipe what
    // the environment had armed. For the same reason a later reset() drops the environment's
    // failures, which are not armed again.
    applyDefaults();
    armFailuresFromEnvironment(*this);
}

OSErr Device::failure(Step step) const
{
    const size_t i = static_cast<size_t>(step);
    // A failure set with failStep() wins over a late one. A late failure with afterFrames = 30
    // lets calls through while 0 to 29 frames have been delivered and then stays on; 0 makes it
    // fail from the start.
    if (failures[i] != noErr)
        return failures[i];
    const LateFailure& late = lateFailures[i];
    return late.err != noErr && framesDelivered >= late.afterFrames ? late.err : noErr;
}

// Leaves instances, worlds, sequences and moviesEntered as they are, so a reset does not pull
// objects from under a caller. The panel records, however, are rebuilt and the old ones freed.
void Device::applyDefaults()
{
    grabberAvailable = true;
    digitizerAvailable = true;
    compresses = true;
    framesHeld = false;
    unpaced = false;
    dialogResult = noErr;
    frameRate = kDefaultFrameRate;
    deviceName = "Stand-in Video Digitizer";
    compressionType = k2vuyPixelFormat;
    failures.fill(noErr);
    lateFailures.fill(LateFailure{});
    setPanels({"Compression", "Source", "Adjust"});
    grabbersOpened = 0;
    dialogsShown = 0;
    lastDialogFlags = 0;
    lastDialogPanels.clear();
    lastDecompressType = 0;
    framesDelivered = 0;
    forgetSourceReports();
}

void Device::setPanels(const std::vector<std::string>& names)
{
    panels.clear();
    for (const std::string& name : names)
        panels.push_back(std::make_unique<ComponentRecord>(
            ComponentRecord{{SeqGrabPanelType, VideoMediaType, FOUR_CHAR_CODE("zivo"), 0, 0},
                            name}));
    // A sound panel among the video ones, which the enumeration must skip.
    auto sound = std::make_unique<ComponentRecord>(ComponentRecord{
        {SeqGrabPanelType, SoundMediaType, FOUR_CHAR_CODE("zivo"), 0, 0}, "Sound"});
    // Placed second when there are video panels, giving Compression, Sound, Source, Adjust by
    // default, so skipping it must work in mid-list. With no names it is the only entry.
    panels.insert(panels.begin() + (panels.empty() ? 0 : 1), std::move(sound));
}

ComponentInstanceRecord* Device::find(ComponentInstance ci, ComponentInstanceRecord::Kind kind)
{
    // Looked up by address first, so stale or foreign pointers are never read.
    auto it = instances.find(ci);
    if (it == instances.end() || it->second->kind != kind)
        return nullptr;
    return it->second.get();
}

Fixed Device::channelRate(ComponentInstance ci)
{
    auto it = instances.find(ci);
    // The picture source hangs on the digitizer, so a channel is first followed to its digitizer.
    // If either is unknown the lookup ends at end() and the device's own rate is returned.
    if (it != instances.end() && it->second->kind == ComponentInstanceRecord::Kind::Channel)
        it = instances.find(it->second->digitizer);
    if (it != instances.end() && it->second->source && it->second->source->live()) {
        const double fps = it->second->source->rate();
        // Fixed has 16 fraction bits and its whole part stops short of 32768, hence the upper
        // bound. A rate of 25 becomes 1638400; zero, negative and not-a-number rates fall back to
        // the device's setting.
        if (fps > 0 && fps < 30000)
            return static_cast<Fixed>(fps * 65536.0 + 0.5);
    }
    return frameRate;
}

void Device::disposeChannel(ComponentInstance channel)
{
    auto it = instances.find(channel);
    if (it == instances.end())
        return;
    // Erasing from a std::map invalidates only iterators to the erased element, so the channel's
    // iterator is still good after its digitizer is gone.
    if (ComponentInstance vd = it->second->digitizer)
        instances.erase(vd);
    instances.erase(it);
}

Device& device()
{
    // Built on the first call, which the language makes thread-safe. The constructor must
    // therefore not call device() itself.
    static Device d;
    return d;
}

// ---- Control ---------------------------------------------------------------

void reset()
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.applyDefaults();
}

void releaseAll()
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    // Clearing the maps frees the records and the pixel storage they own, so pointers obtained
    // earlier dangle. lastSequence is kept, so the numbers of dropped sequences are not handed out
    // again right away.
    d.instances.clear();
    d.worlds.clear();
    d.sequences.clear();
    d.moviesEntered = 0;
}

void failStep(Step step, OSErr err)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    // Step::Count is what stepNamed() returns for an unknown name; the test keeps it from indexing
    // past the table. Passing noErr lifts this failure but not a late one for the same step.
    if (step < Step::Count)
        d.failures[static_cast<size_t>(step)] = err;
}

// The count is compared with all frames delivered since the last reset, not since this call: with
// 10 already delivered, frames = 5 fails at once.
void failStepAfter(Step step, OSErr err, int frames)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (step < Step::Count)
        d.lateFailures[static_cast<size_t>(step)] = {err, frames};
}

namespace {
// Runs `change` on the device with its lock held.
template <class Change>
void withDevice(Change change)
{
    // The mutex is not recursive, so `change` must not call another function that locks the
    // device.
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    change(d);
}
}  // namespace

void setGrabberAvailable(bool available)
{
    withDevice([&](Device& d) { d.grabberAvailable = available; });
}

void setDigitizerAvailable(bool available)
{
    withDevice([&](Device& d) { d.digitizerAvailable = available; });
}

void setCompressingDevice(bool compresses)
{
    withDevice([&](Device& d) { d.compresses = compresses; });
}

void setDialogResult(OSErr result)
{
    withDevice([&](Device& d) { d.dialogResult = result; });
}

void setPanelNames(const std::vector<std::string>& names)
{
    withDevice([&](Device& d) { d.setPanels(names); });
}

void setFrameRate(Fixed rate)
{
    withDevice([&](Device& d) { d.frameRate = rate; });
}

void setDeviceName(const std::string& name)
{
    withDevice([&](Device& d) { d.deviceName = name; });
}

void setCompressionType(OSType type)
{
    withDevice([&](Device& d) { d.compressionType = type; });
}

void setFramesHeld(bool held)
{
    withDevice([&](Device& d) { d.framesHeld = held; });
}

void setUnpaced(bool unpaced)
{
    withDevice([&](Device& d) { d.unpaced = unpaced; });
}

Observations observe()
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    Observations o;
    o.moviesEntered = d.moviesEntered;
    // Grabbers, channels and digitizers all count, and a digitizer counts until its channel is
    // disposed of, even if the caller has closed it.
    o.openInstances = static_cast<int>(d.instances.size());
    o.openWorlds = static_cast<int>(d.worlds.size());
    o.openSequences = static_cast<int>(d.sequences.size());
    o.grabbersOpened = d.grabbersOpened;
    o.dialogsShown = d.dialogsShown;
    o.lastDialogFlags = d.lastDialogFlags;
    o.lastDialogPanels = d.lastDialogPanels;
    o.lastDecompressType = d.lastDecompressType;
    o.framesDelivered = d.framesDelivered;
    return o;
}

std::vector<unsigned char> testPatternFrame(long n)
{
    // Needs no lock, since it works on a pattern object of its own and not on the device.
    std::vector<unsigned char> picture(kSourceBytes);
    TestPattern().render(n, picture.data());
    return picture;
}

}  // namespace qtstandin
