/*
 * Turns a source setting into a request holding the kind of source and the text needed to open it,
 * without opening anything. parseSource tries the fixed forms first, then asks isVideoInputDevice
 * about the text before a colon, and takes what remains as a file path. The directory listing
 * works apart from this, on entry names alone.
 */
#include "quicktime_standin/source_request.h"

#include "stills_camera/camera_name.h"

extern "C" {
#include <libavdevice/avdevice.h>
}

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <utility>

namespace qtstandin {

void registerInputDevices()
{
    static std::once_flag once;
    std::call_once(once, [] { avdevice_register_all(); });
}

bool isVideoInputDevice(const std::string& name)
{
    if (name.empty())
        return false;
    registerInputDevices();
    for (const AVInputFormat* f = av_input_video_device_next(nullptr); f;
         f = av_input_video_device_next(f)) {
        // A device may have several names: "video4linux2,v4l2".
        const std::string names = f->name ? f->name : "";
        size_t start = 0;
        // For "video4linux2,v4l2" the pieces are [0, 12) and [13, 17); start then becomes 18, past
        // the size of 17, which ends the loop.
        while (start <= names.size()) {
            size_t end = names.find(',', start);
            if (end == std::string::npos)
                end = names.size();
            if (names.compare(start, end - start, name) == 0)
                return true;
            start = end + 1;
        }
    }
    return false;
}

SourceRequest parseSource(const char* value)
{
    SourceRequest request;
    if (!value || !*value)
        return request;  // the first webcam, else the pattern
    const std::string text = value;
    if (text == "pattern") {
        request.kind = SourceRequest::Kind::Pattern;
        return request;
    }
    // Tested before the general colon rule, which would otherwise look the prefix up as a device
    // name.
    if (text.compare(0, std::strlen(stills::kSourcePrefix), stills::kSourcePrefix) == 0) {
        request.kind = SourceRequest::Kind::StillsCamera;
        request.url = text;
        return request;
    }
    // Only a device name before the colon makes a device: a file may have a
    // colon in its name too.
    const size_t colon = text.find(':');
    // Only the first colon splits: "x11grab::0.0" gives the format "x11grab" and the url ":0.0".
    if (colon != std::string::npos && isVideoInputDevice(text.substr(0, colon))) {
        request.kind = SourceRequest::Kind::Device;
        request.format = text.substr(0, colon);
        request.url = text.substr(colon + 1);
        return request;
    }
    request.kind = SourceRequest::Kind::File;
    request.url = text;
    return request;
}

std::vector<std::string> videoDeviceCandidates(const std::string& dir)
{
    std::vector<std::pair<unsigned long, std::string>> found;
    std::error_code ec;
    // With ec, a directory that cannot be opened gives an empty range instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // Requires one to seven characters after "video", so the number cannot overflow an
        // unsigned long.
        if (name.size() <= 5 || name.compare(0, 5, "video") != 0 || name.size() > 12)
            continue;
        const std::string digits = name.substr(5);
        if (!std::all_of(digits.begin(), digits.end(),
                         [](unsigned char c) { return std::isdigit(c) != 0; }))
            continue;
        found.emplace_back(std::strtoul(digits.c_str(), nullptr, 10), entry.path().string());
    }
    // Sorting by number puts video2 before video10; equal numbers, as in video1 and video01, fall
    // back to path order.
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& f : found)
        paths.push_back(std::move(f.second));
    return paths;
}

}  // namespace qtstandin
