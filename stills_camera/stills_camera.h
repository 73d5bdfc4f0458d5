// One stills camera (DSLR, mirrorless) reached through libgphoto2: its live
// view pictures, its photographs and its configuration. The library is told
// one thing at a time: every call here takes the camera's lock, so the live
// view thread and a shot's worker may both hold the object.
#ifndef ZIVO_STILLS_CAMERA_STILLS_CAMERA_H
#define ZIVO_STILLS_CAMERA_STILLS_CAMERA_H

#include "stills_camera/camera_name.h"

#include <gphoto2/gphoto2-camera.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace stills {

// A file the camera made for one shot, downloaded.
struct ShotFile {
    std::string name;   // as the camera named it: IMG_0007.JPG, IMG_0007.CR2
    std::string path;   // with its folder in the camera, for remove()
    std::string bytes;  // untouched
    bool jpeg = false;
    long long announced = -1;  // the size the camera gives for it; -1 unknown
};

// How far a shot went, for saying what became of the photograph.
struct ShotOutcome {
    bool fired = false;  // the camera took the photograph (it is on its card)
    bool busy = false;   // the camera stayed busy for as long as it was asked
    // Files the camera made that are not among those downloaded: they stay
    // on the camera.
    std::vector<std::string> left;
};

class StillsCamera {
public:
    // Opens the camera named (model and port as detected). Null on failure,
    // with the library's code in `err` and its text in `why`.
    static std::unique_ptr<StillsCamera> open(const CameraName& name, int& err, std::string& why);
    ~StillsCamera();
    StillsCamera(const StillsCamera&) = delete;
    StillsCamera& operator=(const StillsCamera&) = delete;

    const CameraName& name() const { return name_; }

    // One live view picture (JPEG bytes). A library code < 0 on failure.
    int preview(std::string& jpeg, std::string& why);

    // Takes a photograph and downloads every file it made (the JPEG, and a
    // RAW file when the camera makes both, announced in either order). The
    // files stay in the camera. A camera busy (focusing, writing its card)
    // is asked again for a few seconds before that is the answer.
    int shoot(std::vector<ShotFile>& files, std::string& why, ShotOutcome* outcome = nullptr);
    // Removes a file a shot made (its path) from the camera's memory.
    int remove(const std::string& path, std::string& why);
    // True when the camera keeps its photographs on its card by its own
    // setting (they are left there then).
    bool savesToCard();

    // The configuration tree (the caller frees it with gp_widget_free).
    int config(CameraWidget** tree, std::string& why);
    // Sets one value of the tree by name: text for radio, menu and text
    // widgets, "0"/"1" for toggles, a number for ranges.
    int setValue(const std::string& name, const std::string& value, std::string& why);
    // The value as setValue takes it; false when there is no such setting.
    bool value(const std::string& name, std::string& text);

    // True once a call has failed as with a pulled cable or a camera
    // switched off: the object is then of no further use.
    bool lost() const { return lost_; }

    // True while a photograph is being taken: the camera gives no live view
    // meanwhile.
    bool shooting() const { return shooting_; }

    // Whether the camera gives live view pictures (said by whoever asked).
    void setLiveView(bool on) { liveView_ = on; }
    bool liveView() const { return liveView_; }

private:
    StillsCamera() = default;
    // The camera for one call. The live view asks for its pictures back to
    // back, and a plain mutex would let its thread take the camera again
    // and again while a shot waits: every other call goes before the next
    // live view picture.
    std::unique_lock<std::mutex> useCamera();
    std::unique_lock<std::mutex> useCameraForLiveView();
    std::string takeErrors();
    int fail(int err, std::string& why);
    int download(const std::string& folder, const std::string& name, ShotFile& file);

    CameraName name_;
    std::mutex mutex_;
    std::mutex turnMutex_;
    std::condition_variable turn_;
    int waiting_ = 0;  // under turnMutex_: calls other than the live view's
    Camera* camera_ = nullptr;
    GPContext* context_ = nullptr;
    std::string errors_;  // the library's messages during the current call
    std::atomic<bool> lost_{false};
    std::atomic<bool> liveView_{true};
    std::atomic<bool> shooting_{false};
    // Under mutex_: whether the camera says when a shot's files are all
    // announced (learnt on its first shot).
    enum class Completes { Unknown, Yes, No } completes_ = Completes::Unknown;
    // Whether the camera makes RAW + JPEG pairs, as its image format said
    // when last read: 1, 0, or -1 till it is read (again after it is set).
    std::atomic<int> pairs_{-1};
    bool makesPairs();
    // The same for whether it keeps its photographs on its card.
    std::atomic<int> toCard_{-1};
};

// The code of a device named as a stills camera that takes no photograph (a
// memory card in a reader, a folder of pictures): no camera to shoot with.
constexpr int kTakesNoPhotograph = -7001;

// True for the codes a camera gives once the cable is pulled or it is off.
bool isLostError(int err);
// True for the code of a camera busy with something else for a moment.
bool isBusyError(int err);
// True for the code of a camera another program holds.
bool isHeldError(int err);
// The library's text for a code.
std::string resultText(int err);

}  // namespace stills

#endif
