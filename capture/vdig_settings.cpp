// The grabber's settings dialog with the video panels, and the offscreen
// graphics world frames are decompressed into.
#include "capture/vdig_grab.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// The panel's name; empty when it cannot be read.
std::string panelName(Component panel, Handle nameHandle)
{
    ComponentDescription info = {};
    if (GetComponentInfo(panel, &info, nameHandle, nullptr, nullptr) != noErr ||
        GetHandleSize(nameHandle) < 1)
        return std::string();
    const unsigned char* text = reinterpret_cast<const unsigned char*>(*nameHandle);
    const long length = std::min<long>(text[0], GetHandleSize(nameHandle) - 1);
    return std::string(reinterpret_cast<const char*>(text + 1), size_t(length));
}

struct PanelList {
    Component* panels = nullptr;
    int capacity = 0;
    int count = 0;
    Component source = nullptr;
};

// Collects the video panels except "Compression"; "Source" is kept apart
// unless wanted in the list. The list never grows past its room, even when
// the panels change between counting and enumerating.
int collectPanels(PanelList& list, bool keepSourceApart)
{
    ComponentDescription looking = {SeqGrabPanelType, VideoMediaType, 0, 0, 0};
    const long total = CountComponents(&looking);
    list.capacity = int(uint8_t(total)) + 1;
    list.panels = reinterpret_cast<Component*>(NewPtrClear(long(sizeof(Component)) * list.capacity));
    Handle name = NewHandle(0);
    if (!list.panels || !name) {
        DisposeHandle(name);
        return memFullErr;
    }
    for (Component c = FindNextComponent(nullptr, &looking); c;
         c = FindNextComponent(c, &looking)) {
        const std::string text = panelName(c, name);
        if (text == "Compression")
            continue;
        if (text == "Source") {
            if (keepSourceApart)
                list.source = c;
            continue;
        }
        if (list.count < list.capacity - 1)
            list.panels[list.count++] = c;
    }
    DisposeHandle(name);
    return noErr;
}

}  // namespace

int RequestSGSettings(SeqGrabComponent grabber, SGChannel channel)
{
    PanelList list;
    int err = collectPanels(list, true);
    if (err == noErr) {
        // Source first: the first added panel moves to the end.
        list.panels[list.count] = list.panels[0];
        list.panels[0] = list.source;
        err = SGSettingsDialog(grabber, channel, uint8_t(list.count + 1), list.panels, 0, nullptr,
                               0);
    }
    DisposePtr(reinterpret_cast<Ptr>(list.panels));
    return err;
}

int RequestSGSettingsMinimal(SeqGrabComponent grabber, SGChannel channel)
{
    PanelList list;
    int err = collectPanels(list, false);
    if (err == noErr)
        err = SGSettingsDialog(grabber, channel, uint8_t(list.count), list.panels,
                               sgPanelFlagForPanel, nullptr, 0);
    DisposePtr(reinterpret_cast<Ptr>(list.panels));
    return err;
}

int createOffscreenGWorld(GWorldPtr* dest, OSType pixelFormat, Rect* bounds)
{
    OSErr err = QTNewGWorld(dest, pixelFormat, bounds, nullptr, nullptr, 0);
    if (err != noErr) {
        printError("QTNewGWorld: err=%d\n", err);
        return err;
    }
    if (!LockPixels(GetGWorldPixMap(*dest)))
        printError("createOffscreenGWorld: Can't lock pixels!\n");

    // The offscreen starts black.
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    GetGWorld(&savedPort, &savedDevice);
    SetGWorld(*dest, nullptr);
    BackColor(blackColor);
    ForeColor(whiteColor);
    EraseRect(bounds);
    SetGWorld(savedPort, savedDevice);
    return noErr;
}

void disposeOffscreenGWorld(GWorldPtr world)
{
    UnlockPixels(GetGWorldPixMap(world));
    DisposeGWorld(world);
}
