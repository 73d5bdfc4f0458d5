// Choosing the digitizer's source from ZIVO_VDIG_SOURCE.
#include "quicktime_standin/picture_source.h"
#include "files/printable_text.h"

#include "quicktime_standin/source_request.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

namespace qtstandin {

namespace {

// Opens a PictureSource for a text value: the one given to setSourceValue if it is not empty,
// otherwise the environment variable. Sources that open pass through remember, which notes the
// value lastOpenedSource gives back; named ones that fail go to reportOnce, which prints a name
// once until forgetSourceReports clears the set. Each piece of shared state has its own mutex, and
// no function here holds both at once.
std::mutex reportedLock;
std::set<std::string> reported;

std::mutex sourceLock;
bool sourceSet = false;    // under sourceLock
std::string sourceValue;   // under sourceLock
std::string lastOpened;    // under sourceLock

// A null source passes straight through and leaves lastOpened at the previous success. The
// source's own reopenValue wins over the value it was opened by.
std::unique_ptr<PictureSource> remember(std::unique_ptr<PictureSource> source,
                                        const std::string& value)
{
    if (source) {
        const std::string again = source->reopenValue();
        std::lock_guard<std::mutex> lock(sourceLock);
        lastOpened = again.empty() ? value : again;
    }
    return source;
}

void reportOnce(const std::string& name, const std::string& why)
{
    std::lock_guard<std::mutex> lock(reportedLock);
    if (!reported.insert(name).second)
        return;
    std::fprintf(stderr, "video digitizer stand-in: cannot open %s\n  (%s)\n",
                 printable(name).c_str(), printable(why).c_str());
}

}  // namespace

void forgetSourceReports()
{
    std::lock_guard<std::mutex> lock(reportedLock);
    reported.clear();
}

void setSourceValue(const std::string& value)
{
    std::lock_guard<std::mutex> lock(sourceLock);
    sourceSet = !value.empty();
    sourceValue = value;
}

std::string lastOpenedSource()
{
    std::lock_guard<std::mutex> lock(sourceLock);
    return lastOpened;
}

std::unique_ptr<PictureSource> makePictureSource()
{
    std::string value;
    {
        // The value is copied and the lock released before a source is opened: remember takes
        // sourceLock again, and std::mutex is not recursive, so holding it here would deadlock.
        std::lock_guard<std::mutex> lock(sourceLock);
        if (sourceSet)
            value = sourceValue;
    }
    if (!value.empty())
        return makePictureSource(value.c_str(), "/dev");
    return makePictureSource(std::getenv("ZIVO_VDIG_SOURCE"), "/dev");
}

std::unique_ptr<PictureSource> makePictureSource(const char* value, const std::string& deviceDir)
{
    const SourceRequest request = parseSource(value);
    std::string why;
    std::unique_ptr<PictureSource> source;
    switch (request.kind) {
    case SourceRequest::Kind::Pattern:
        return remember(std::make_unique<TestPattern>(), "pattern");
    // Falls from stills camera to video nodes, in the order of the candidate list, to the test
    // pattern, so this case gives a source without a report; each failed try's text in why is
    // dropped.
    case SourceRequest::Kind::FirstWebcam:
        // A stills camera is what an animator plugs in to shoot with.
        if ((source = openStillsSource("gphoto2:", why)))
            return remember(std::move(source), "gphoto2:");
        // Nodes that are not capture devices (metadata, codecs) fail quietly.
        for (const std::string& node : videoDeviceCandidates(deviceDir))
            if ((source = openLiveSource("v4l2:" + node, "v4l2", node, why)))
                return remember(std::move(source), "v4l2:" + node);
        return remember(std::make_unique<TestPattern>(), "pattern");
    case SourceRequest::Kind::File:
        source = openFileSource(request.url, why);
        break;
    case SourceRequest::Kind::Device:
        source = openLiveSource(value, request.format, request.url, why);
        break;
    case SourceRequest::Kind::StillsCamera:
        source = openStillsSource(request.url, why);
        break;
    }
    if (!source)
        reportOnce(value, why);
    return remember(std::move(source), value != nullptr ? value : "");
}

}  // namespace qtstandin
