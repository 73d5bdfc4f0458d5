// Small pictures of the take's captures for the timeline. Each is made once,
// on a thread of its own, from the capture's file (decoded at 1/2 to 1/8 of
// its size by the JPEG library, then averaged down), so that neither a long
// take nor a large picture holds up the window. They are kept by file name:
// a capture listed twice has one thumbnail, and one whose file comes back
// from removed/ finds its old one.
#ifndef ZIVO_CAPTURE_APP_THUMBNAILS_H
#define ZIVO_CAPTURE_APP_THUMBNAILS_H

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Largest thumbnail; a picture's thumbnail keeps its shape inside it.
constexpr int kThumbMaxW = 64;
constexpr int kThumbMaxH = 48;

struct Thumbnail {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // packed, top row first
};

// Width and height of the thumbnail of a picture_w x picture_h picture.
void thumbnail_size(int picture_w, int picture_h, int& thumb_w, int& thumb_h);

// Averages a packed RGB picture down (or stretches it up) to out_w x out_h.
void thumbnail_scale(const unsigned char* rgb, int w, int h, int out_w, int out_h,
                     unsigned char* out);

class Thumbnails {
public:
    Thumbnails();
    ~Thumbnails();
    Thumbnails(const Thumbnails&) = delete;
    Thumbnails& operator=(const Thumbnails&) = delete;

    // The take's folder and its pictures' size; thumbnails of another take
    // are dropped.
    // `rotation`: the take's turn, given to every thumbnail.
    void set_take(const std::string& dir, int picture_w, int picture_h, int rotation = 0);

    // The thumbnail of `file`, or null while it is being made (it is asked
    // for then; the newest requests are served first, so the cells in view
    // come before those scrolled past).
    std::shared_ptr<const Thumbnail> get(const std::string& file);

    // A file whose picture may have changed, or that could not be read and
    // may be back: made again when next asked for.
    void forget(const std::string& file);
    // A file that could not be read may be there now: tried again.
    void forget_failed(const std::string& file);

    // Grows each time a thumbnail is done (or given up): the window redraws
    // the strip when it changes.
    unsigned ready_count() const { return ready_.load(); }
    // Bytes of pixels held.
    size_t bytes() const;
    // Waits until nothing is queued (for tests and measurements).
    void wait_idle();
    // Ends the thread (the thumbnail being made is finished first); nothing
    // is made after. Safe to call again.
    void stop();

private:
    void work();
    static std::shared_ptr<const Thumbnail> make(const std::string& path, int picture_w,
                                                 int picture_h, int rotation);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::string dir_;
    int picture_w_ = 0, picture_h_ = 0, rotation_ = 0;
    unsigned generation_ = 0;  // bumped by set_take: late results are dropped
    std::map<std::string, std::shared_ptr<const Thumbnail>> made_;
    std::set<std::string> failed_;
    std::set<std::string> queued_;
    std::deque<std::string> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    size_t bytes_ = 0;
    std::atomic<unsigned> ready_{0};
    std::thread worker_;
};

#endif
