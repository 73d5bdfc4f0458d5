// The component calls, the default sequence grabber and its video channel.
#include "quicktime_standin/device.h"

#include <algorithm>
#include <cstring>

using qtstandin::Device;
using qtstandin::Step;
using qtstandin::device;
using Kind = ComponentInstanceRecord::Kind;

namespace {

// Keeps the component instances of the one simulated device and answers the grabber calls from
// them. A caller opens a grabber, initializes it, makes a video channel on it and asks that
// channel for its digitizer; the records live in the device's instance map, and callers hold plain
// pointers that serve as keys into it. Each platform call here holds the device mutex for its
// whole length. Where a call has a Step, a nonzero result of failure() is returned before the call
// changes the device's records, so a test can make it fail and try again.
bool matches(const ComponentDescription& have, const ComponentDescription* want)
{
    // No description at all matches each component.
    if (!want)
        return true;
    // A zero field is a wildcard, so {SeqGrabPanelType, 0, 0} finds the panels of any subtype and
    // maker. The flags and their mask are not compared.
    return (want->componentType == 0 || want->componentType == have.componentType) &&
           (want->componentSubType == 0 || want->componentSubType == have.componentSubType) &&
           (want->componentManufacturer == 0 ||
            want->componentManufacturer == have.componentManufacturer);
}

}  // namespace

OSErr EnterMovies()
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (OSErr err = d.failure(Step::EnterMovies))
        return err;
    // Counts nested users; a failed entry is not counted and so needs no ExitMovies.
    d.moviesEntered += 1;
    return noErr;
}

void ExitMovies()
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    // The test for a positive count comes first, so an unpaired call does nothing and the count
    // cannot go below zero. After two entries the first exit leaves 1 and keeps the sequences; the
    // second reaches 0 and clears them.
    if (d.moviesEntered > 0 && --d.moviesEntered == 0)
        d.sequences.clear();  // the last user is gone: nothing can decompress any more
}

ComponentInstance OpenDefaultComponent(OSType componentType, OSType componentSubType)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (componentType != SeqGrabComponentType || componentSubType != 0 || !d.grabberAvailable)
        return nullptr;
    auto grabber = std::make_unique<ComponentInstanceRecord>(Kind::Grabber);
    // The raw pointer is taken before the map gets ownership, since grabber is null after the
    // move.
    ComponentInstance ci = grabber.get();
    d.instances[ci] = std::move(grabber);
    d.grabbersOpened += 1;
    return ci;
}

OSErr CloseComponent(ComponentInstance instance)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    // Looking the pointer up as a key, without dereferencing it, lets an instance already erased
    // be answered with an error.
    auto it = d.instances.find(instance);
    if (it == d.instances.end())
        return invalidComponentID;
    ComponentInstanceRecord* rec = it->second.get();
    switch (rec->kind) {
    case Kind::Grabber: {
        if (OSErr err = d.failure(Step::CloseGrabber))
            return err;
        // The grabber's channels are gathered first and disposed of afterwards, so the map is not
        // being walked while disposeChannel runs.
        std::vector<ComponentInstance> channels;
        for (auto& entry : d.instances)
            if (entry.second->kind == Kind::Channel && entry.second->grabber == instance)
                channels.push_back(entry.first);
        for (ComponentInstance ch : channels)
            d.disposeChannel(ch);
        // This destroys the record, so rec must not be used after it.
        d.instances.erase(instance);
        return noErr;
    }
    case Kind::Digitizer:
        if (OSErr err = d.failure(Step::CloseDigitizer))
            return err;
        if (rec->closed)
            return invalidComponentID;
        // The digitizer is only marked: its record stays in the map because the channel still
        // points at it. A second close finds the mark and gives invalidComponentID.
        rec->closed = true;
        return noErr;
    case Kind::Channel:
        break;
    }
    return paramErr;  // channels go through SGDisposeChannel
}

long CountComponents(ComponentDescription* looking)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    return static_cast<long>(
        std::count_if(d.panels.begin(), d.panels.end(), [&](const std::unique_ptr<ComponentRecord>& p) {
            return matches(p->description, looking);
        }));
}

Component FindNextComponent(Component previous, ComponentDescription* looking)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    auto it = d.panels.begin();
    if (previous) {
        // The search resumes just after previous, so passing each result back in visits the
        // matching panels in list order. A previous that is not in the list ends the search
        // instead of starting it over.
        it = std::find_if(d.panels.begin(), d.panels.end(),
                          [&](const std::unique_ptr<ComponentRecord>& p) {
                              return p.get() == previous;
                          });
        if (it == d.panels.end())
            return nullptr;
        ++it;
    }
    for (; it != d.panels.end(); ++it)
        if (matches((*it)->description, looking))
            return it->get();
    return nullptr;
}

OSErr GetComponentInfo(Component component, ComponentDescription* description,
                       Handle componentName, Handle, Handle)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    auto it = std::find_if(d.panels.begin(), d.panels.end(),
                           [&](const std::unique_ptr<ComponentRecord>& p) {
                               return p.get() == component;
                           });
    if (it == d.panels.end())
        return invalidComponentID;
    if (description)
        *description = (*it)->description;
    if (componentName) {
        const std::string& name = (*it)->name;
        // The length must fit in one byte: a name of 300 characters is cut to 255, and the handle
        // becomes 256 bytes with the length byte.
        const size_t n = std::min<size_t>(name.size(), 255);
        // Resizing may move the block, so *componentName is read only after this call. A failure
        // here leaves the description already filled in.
        if (OSErr err = SetHandleSize(componentName, static_cast<long>(n + 1)))
            return err;
        (*componentName)[0] = static_cast<char>(n);
        // For "abc" the handle holds 4 bytes: 3, 'a', 'b', 'c', with no terminating zero.
        std::memcpy(*componentName + 1, name.data(), n);
    }
    return noErr;
}

OSErr SGInitialize(SeqGrabComponent grabber)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    ComponentInstanceRecord* rec = d.find(grabber, Kind::Grabber);
    if (!rec)
        return invalidComponentID;
    if (OSErr err = d.failure(Step::SGInitialize))
        return err;
    // SGNewChannel refuses a grabber until this is set.
    rec->initialized = true;
    return noErr;
}

OSErr SGSetDataRef(SeqGrabComponent grabber, Handle, OSType, long)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (!d.find(grabber, Kind::Grabber))
        return invalidComponentID;
    return d.failure(Step::SGSetDataRef);
}

OSErr SGNewChannel(SeqGrabComponent grabber, OSType channelType, SGChannel* channel)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (!channel)
        return paramErr;
    *channel = nullptr;
    // The caller's channel is already null here, so the failures from this point on leave no stale
    // pointer in it.
    ComponentInstanceRecord* g = d.find(grabber, Kind::Grabber);
    if (!g)
        return invalidComponentID;
    if (!g->initialized)
        return cantDoThatInCurrentMode;
    if (OSErr err = d.failure(Step::SGNewChannel))
        return err;
    if (channelType != VideoMediaType)
        return noDeviceForChannel;
    // The digitizer's pictures come from here; a source that cannot be
    // opened is no device at all.
    std::unique_ptr<qtstandin::PictureSource> source = qtstandin::makePictureSource();
    // The source is opened with the device mutex held, and makePictureSource takes its own locks
    // inside it. Code holding those locks must therefore not call back into the device. Nothing
    // has been added to the map yet, so returning here needs no cleanup.
    if (!source)
        return noDeviceForChannel;

    auto ch = std::make_unique<ComponentInstanceRecord>(Kind::Channel);
    auto vd = std::make_unique<ComponentInstanceRecord>(Kind::Digitizer);
    // The channel and digitizer point at each other without owning; the map owns both, so they
    // have to be removed together.
    ch->grabber = grabber;
    ch->digitizer = vd.get();
    vd->channel = ch.get();
    // Rect runs top, left, bottom, right: a 640×480 source gives {0, 0, 480, 640}. The size is
    // read before the source is moved away on the next line.
    vd->rect = {0, 0, int16_t(source->height()), int16_t(source->width())};
    vd->source = std::move(source);
    *channel = ch.get();
    // std::move is only a cast, so vd.get() still yields the key; ownership passes when the
    // assignment itself runs.
    d.instances[vd.get()] = std::move(vd);
    d.instances[ch.get()] = std::move(ch);
    return noErr;
}

OSErr SGSetChannelUsage(SGChannel channel, long usage)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    ComponentInstanceRecord* rec = d.find(channel, Kind::Channel);
    if (!rec)
        return invalidComponentID;
    if (OSErr err = d.failure(Step::SGSetChannelUsage))
        return err;
    rec->usage = usage;
    return noErr;
}

OSErr SGDisposeChannel(SeqGrabComponent grabber, SGChannel channel)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    ComponentInstanceRecord* rec = d.find(channel, Kind::Channel);
    // A channel can be disposed of only through the grabber it was made on; another valid grabber
    // gets the same error as an unknown channel.
    if (!d.find(grabber, Kind::Grabber) || !rec || rec->grabber != grabber)
        return invalidComponentID;
    if (OSErr err = d.failure(Step::SGDisposeChannel))
        return err;
    d.disposeChannel(channel);
    return noErr;
}

OSErr SGSettingsDialog(SeqGrabComponent grabber, SGChannel channel, short numPanels,
                       Component* panelList, long flags, SGModalFilterUPP, long)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (!d.find(grabber, Kind::Grabber) || !d.find(channel, Kind::Channel))
        return invalidComponentID;
    // A null panelList is accepted when numPanels is 0.
    if (numPanels < 0 || (numPanels > 0 && !panelList))
        return paramErr;
    d.dialogsShown += 1;
    d.lastDialogFlags = flags;
    // The record describes the latest dialog only, while dialogsShown keeps counting.
    d.lastDialogPanels.clear();
    for (short i = 0; i < numPanels; ++i) {
        auto it = std::find_if(d.panels.begin(), d.panels.end(),
                               [&](const std::unique_ptr<ComponentRecord>& p) {
                                   return p.get() == panelList[i];
                               });
        // An unknown panel adds an empty name instead of being skipped, so entry i always belongs
        // to panelList[i].
        d.lastDialogPanels.push_back(it == d.panels.end() ? std::string() : (*it)->name);
    }
    // No dialog appears; the preset result stands for the user's answer, and the request is
    // recorded even when that answer is a cancel.
    return d.dialogResult;
}

OSErr SGGetVideoCompressor(SGChannel channel, short* depth, CompressorComponent* compressor,
                           CodecQ* spatialQuality, CodecQ* temporalQuality, long* keyFrameRate)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (!d.find(channel, Kind::Channel))
        return invalidComponentID;
    if (OSErr err = d.failure(Step::SGGetVideoCompressor))
        return err;
    // The channel compresses nothing itself; the digitizer does.
    if (depth)
        *depth = 0;
    // Each output is optional, so a caller passes null for what it does not want.
    if (compressor)
        *compressor = nullptr;
    if (spatialQuality)
        *spatialQuality = codecNormalQuality;
    if (temporalQuality)
        *temporalQuality = codecNormalQuality;
    if (keyFrameRate)
        *keyFrameRate = 0;
    return noErr;
}

OSErr SGGetFrameRate(SGChannel channel, Fixed* frameRate)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (!d.find(channel, Kind::Channel))
        return invalidComponentID;
    if (OSErr err = d.failure(Step::SGGetFrameRate))
        return err;
    // The rate is 16.16 fixed point: 30 pictures per second would be 30 × 65536 = 1966080.
    if (frameRate)
        *frameRate = d.channelRate(channel);
    return noErr;
}

VideoDigitizerComponent SGGetVideoDigitizerComponent(SGChannel channel)
{
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.mutex);
    ComponentInstanceRecord* rec = d.find(channel, Kind::Channel);
    if (!rec || !d.digitizerAvailable)
        return nullptr;
    // The map keeps ownership of the record; the caller gets only a pointer, which is the same on
    // each call for this channel.
    return rec->digitizer;
}
