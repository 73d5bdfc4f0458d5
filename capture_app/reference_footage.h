// Reference footage for rotoscoping and matching live action: a video, or a
// folder of JPEG pictures in name order, read on a thread of its own (the
// window never waits on a decoder) into pictures of one size, one for
// every real frame, so that frame k can be shown with capture k.
#ifndef ZIVO_CAPTURE_APP_REFERENCE_FOOTAGE_H
#define ZIVO_CAPTURE_APP_REFERENCE_FOOTAGE_H

#include "frames/frame.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class ReferenceFootage {
public:
    ReferenceFootage() = default;
    ~ReferenceFootage();
    ReferenceFootage(const ReferenceFootage&) = delete;
    ReferenceFootage& operator=(const ReferenceFootage&) = delete;

    // Starts reading `path` (a video file or a folder of .jpg pictures) at
    // width x height; what was loaded before stays until it is done. Not
    // while another read runs (false).
    bool start(const std::string& path, int width, int height);
    bool reading() const { return reading_; }
    // After a read ends: takes its pictures as the footage (true), or says
    // why there are none in `why` (false). Nothing to take: false, `why`
    // empty.
    bool finish(std::string* why);
    // Ends a read under way at its next picture, and waits for it.
    void stop();

    // Frame `index` (from 0), or null outside the footage.
    const zivo::Frame* frame(int index) const;
    int frames() const { return int(shown_.size()); }
    const std::string& path() const { return shown_path_; }

    // Memory the pictures of one read may take at most.
    static constexpr size_t kMaxBytes = size_t(1) << 30;

private:
    void read(std::string path, int width, int height);
    std::thread thread_;
    std::atomic<bool> reading_{false};
    std::atomic<bool> done_{false};
    std::atomic<bool> stop_{false};
    std::vector<std::shared_ptr<zivo::Frame>> loaded_, shown_;
    std::string loaded_path_, shown_path_, why_;
};

#endif
