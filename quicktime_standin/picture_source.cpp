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

std::mutex reportedLock;
std::set<std::string> reported;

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

std::unique_ptr<PictureSource> makePictureSource()
{
    return makePictureSource(std::getenv("ZIVO_VDIG_SOURCE"), "/dev");
}

std::unique_ptr<PictureSource> makePictureSource(const char* value, const std::string& deviceDir)
{
    const SourceRequest request = parseSource(value);
    std::string why;
    std::unique_ptr<PictureSource> source;
    switch (request.kind) {
    case SourceRequest::Kind::Pattern:
        return std::make_unique<TestPattern>();
    case SourceRequest::Kind::FirstWebcam:
        // A stills camera is what an animator plugs in to shoot with.
        if ((source = openStillsSource("gphoto2:", why)))
            return source;
        // Nodes that are not capture devices (metadata, codecs) fail quietly.
        for (const std::string& node : videoDeviceCandidates(deviceDir))
            if ((source = openLiveSource("v4l2:" + node, "v4l2", node, why)))
                return source;
        return std::make_unique<TestPattern>();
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
    return source;
}

}  // namespace qtstandin
