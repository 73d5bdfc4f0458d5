// A stills camera's photographs, taken on a worker thread so that the window
// answers while the camera works (a shot takes from a fraction of a second
// to several). Shots asked for while one runs wait their turn, in order;
// the finished ones are collected by the window's thread, which names them
// in the take. Other work on the camera (its settings, removing kept
// photographs from it) goes through the same queue, so that the camera is
// told one thing at a time and in the order asked.
#ifndef ZIVO_CAPTURE_APP_STILLS_SHOTS_H
#define ZIVO_CAPTURE_APP_STILLS_SHOTS_H

#include "frames/frame.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One finished shot.
struct StillsShot {
    bool ok = false;
    std::string why;    // English, with the library's text, when not ok
    bool lost = false;  // failed because the camera went
    // The camera took the photograph (it is on its card) though the shot
    // failed after.
    bool fired = false;
    bool busy = false;  // the camera stayed busy
    bool no_jpeg = false;  // the camera made no JPEG (its format is RAW only)
    // The photograph came damaged (cut short, undecodable): what came is
    // kept in the take's folder under these names, the camera keeps it.
    bool damaged = false;
    std::vector<std::string> damaged_files;
    std::string camera_name;  // the camera's name of the JPEG: IMG_0007.JPG
    int duration = 1;   // asked for when Space was pressed
    bool test = false;  // a test shot: kept in tests/, never in the take
    // The camera's own bytes, synced to disk under hidden names in the
    // take's folder; "" when none.
    std::string jpeg_temp;
    std::string raw_temp;
    std::string raw_ext;  // of the RAW file, lower case: ".cr2"
    // Where the files are in the camera, and whether they stay there.
    std::vector<std::string> camera_files;
    bool keep_in_camera = false;
    // The photograph decoded and fitted to the animation's size.
    std::unique_ptr<zivo::Frame> frame;
};

class StillsShots {
public:
    StillsShots();
    ~StillsShots();
    StillsShots(const StillsShots&) = delete;
    StillsShots& operator=(const StillsShots&) = delete;

    // Queues a shot with the open stills camera, its files going into
    // `dir`, its picture in memory `width` × `height`.
    void shoot(const std::string& dir, int width, int height, int duration, bool test = false);
    // Queues the removal of these files from the camera.
    void remove_from_camera(const std::vector<std::string>& files);
    // Queues other work on the camera.
    void run(std::function<void()> job);

    // A message of queued work for the window (said in Portuguese), and the
    // next one to show, in order.
    void tell(const std::string& text);
    bool collect_message(std::string& text);

    // Shots asked for and not yet collected.
    int pending() const;
    // Photographs written and synced so far, whole or not: the first thing
    // a shot does, before they are checked and named in the take.
    int photos_on_disk() const { return on_disk_; }
    // The next finished shot, in the order asked; false when none is.
    bool collect(StillsShot& shot);
    // Waits until everything queued has run.
    void finish();
    // For leaving the program: shots asked for are still taken and their
    // files written, other queued work (removals from the camera, settings)
    // is given up, and the thread ends. True once it has, false when it had
    // not within `bound` (a camera that hangs; the thread is then left to
    // run). Nothing is queued after.
    bool stop(std::chrono::milliseconds bound);

private:
    void work();
    void take_shot(const std::string& dir, int width, int height, int duration, bool test);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    struct Job {
        bool shot = false;
        std::function<void()> run;
    };
    void queue(Job job);
    std::deque<Job> jobs_;                    // under mutex_
    std::deque<StillsShot> done_;             // under mutex_
    std::deque<std::string> messages_;        // under mutex_
    int shots_asked_ = 0;                     // under mutex_: not yet collected
    bool running_job_ = false;                // under mutex_
    bool stop_ = false;                       // under mutex_
    bool ended_ = false;                      // under mutex_: work() returned
    std::atomic<int> on_disk_{0};
    std::condition_variable end_;
    std::thread worker_;
};

// Writes `bytes` as a new file `path` (never over one) and syncs it to disk.
// 0, or the errno; nothing is left behind on failure. `before_sync`, when
// given, is called once the bytes are written, before the wait for the disk:
// work started there goes on while the disk works, without slowing the
// writing.
int write_synced_file(const std::string& path, const std::string& bytes,
                      const std::function<void()>& before_sync = nullptr);

// What the window says of a shot that failed, in Portuguese: its real cause
// and where the photograph is.
std::string stills_shot_failure_text(const StillsShot& shot);

// The name a photograph the camera named `camera_name` is kept under in
// `dir` when it is not in the take, beside the take's captures and never
// taken for one: "DIR/PREFIXIMG_0007.JPG", with "-2", "-3"... before the
// extension when that is taken.
std::string photo_beside_take(const std::string& dir, const std::string& prefix,
                              const std::string& camera_name);
// A damaged one: "DIR/foto_danificada_IMG_0007.JPG".
std::string damaged_photo_path(const std::string& dir, const std::string& camera_name);

#endif
