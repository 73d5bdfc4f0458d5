/*
 * Drives one camera through libgphoto2: opens it by model and port, fetches live view pictures,
 * takes photographs and brings their files over, and reads or changes settings. Work on the open
 * camera holds mutex_, with live view giving way to whoever else is waiting. That mutex is not
 * recursive, so a method that takes it must not be called while it is held. Library messages
 * gather in errors_, which is emptied before an operation and added by fail to the reason it
 * gives. What the settings say about file pairs and the card is remembered until setValue changes
 * them.
 */
#include "stills_camera/stills_camera.h"

#include "stills_camera/widget_text.h"

#include <gphoto2/gphoto2-abilities-list.h>
#include <gphoto2/gphoto2-context.h>
#include <gphoto2/gphoto2-file.h>
#include <gphoto2/gphoto2-port-info-list.h>
#include <gphoto2/gphoto2-port-result.h>
#include <gphoto2/gphoto2-result.h>
#include <gphoto2/gphoto2-widget.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace stills {

namespace {

// How long a shot may take to announce the rest of its files (the second of
// a RAW + JPEG pair, in either order): a camera writing a large RAW to a
// slow card takes seconds.
constexpr int kAllFilesWaitMs = 8000;
// Once what the camera is known to make is there, the time given to any
// further announcement (a camera that never says its shot is complete).
constexpr int kQuietMs = 200;
// How long the first shot waits for the camera to say it is complete
// before the camera is taken for one that never does.
constexpr int kFirstCompleteWaitMs = 2000;
// A busy camera is asked again this often, for this long.
constexpr int kBusyRetryMs = 100;
constexpr int kBusyForMs = 5000;

// The library may report several messages for one failure, so they are joined: "a" and then "b"
// leave "a; b". data is the string registered with the context.
void collectError(GPContext*, const char* text, void* data)
{
    auto* errors = static_cast<std::string*>(data);
    if (!errors->empty())
        *errors += "; ";
    *errors += text ? text : "";
}

bool isJpegBytes(const std::string& bytes)
{
    // FF D8 starts a JPEG and the next FF opens its first marker; the size test keeps these reads
    // inside the data.
    return bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool endsWith(const std::string& text, const char* end)
{
    const size_t n = std::strlen(end);
    // The text must be longer than the ending, so a file called just ".jpg" does not match.
    return text.size() > n && text.compare(text.size() - n, n, end) == 0;
}

bool isJpegName(const std::string& name)
{
    const std::string n = lower(name);
    return endsWith(n, ".jpg") || endsWith(n, ".jpeg");
}

// A widget released however the function that got it ends.
struct WidgetTree {
    CameraWidget* root = nullptr;
    ~WidgetTree()
    {
        if (root)
            gp_widget_free(root);
    }
};

}  // namespace

// Codes after which fail marks the camera lost. A failed claim or lock is not among them: there
// the device is present but in use, which isHeldError tells apart.
bool isLostError(int err)
{
    switch (err) {
    case GP_ERROR_IO:
    case GP_ERROR_IO_INIT:
    case GP_ERROR_IO_READ:
    case GP_ERROR_IO_WRITE:
    case GP_ERROR_IO_UPDATE:
    case GP_ERROR_IO_USB_CLEAR_HALT:
    case GP_ERROR_IO_USB_FIND:
    case GP_ERROR_MODEL_NOT_FOUND:
    case GP_ERROR_UNKNOWN_PORT:
        return true;
    default:
        return false;
    }
}

bool isBusyError(int err)
{
    return err == GP_ERROR_CAMERA_BUSY;
}

bool isHeldError(int err)
{
    return err == GP_ERROR_IO_USB_CLAIM || err == GP_ERROR_IO_LOCK;
}

std::string resultText(int err)
{
    const char* text = gp_result_as_string(err);
    return text ? text : "error " + std::to_string(err);
}

std::unique_ptr<StillsCamera> StillsCamera::open(const CameraName& name, int& err, std::string& why)
{
    // Made before the lock is taken: a camera given up is destroyed after
    // it is released, and its destructor takes it again.
    std::unique_ptr<StillsCamera> cam(new StillsCamera);
    std::unique_lock<std::mutex> drivers(driverLock());
    cam->name_ = name;
    cam->context_ = gp_context_new();
    if (!cam->context_) {
        err = GP_ERROR_NO_MEMORY;
        why = resultText(err);
        return nullptr;
    }
    gp_context_set_error_func(cam->context_, collectError, &cam->errors_);
    if ((err = gp_camera_new(&cam->camera_)) < GP_OK) {
        cam->camera_ = nullptr;
        why = resultText(err);
        return nullptr;
    }

    CameraAbilitiesList* abilities = nullptr;
    GPPortInfoList* ports = nullptr;
    // The early returns from here to the port setup go through this, so whichever lists exist are
    // freed and err and why are set together. The comma after the call makes the return value
    // nullptr. It also runs once on success, before the camera is started.
    auto done = [&](int code, const std::string& text) {
        if (abilities)
            gp_abilities_list_free(abilities);
        if (ports)
            gp_port_info_list_free(ports);
        err = code;
        why = text;
        return code;
    };
    CameraAbilities a;
    GPPortInfo info;
    int index;
    if ((err = gp_abilities_list_new(&abilities)) < GP_OK ||
        (err = gp_abilities_list_load(abilities, cam->context_)) < GP_OK)
        return done(err, resultText(err)), nullptr;
    if ((index = gp_abilities_list_lookup_model(abilities, name.model.c_str())) < GP_OK)
        return done(GP_ERROR_MODEL_NOT_FOUND, "no driver knows the model '" + name.model + "'"), nullptr;
    if ((err = gp_abilities_list_get_abilities(abilities, index, &a)) < GP_OK)
        return done(err, resultText(err)), nullptr;
    // What detection leaves out is refused when named by hand too: a card
    // in a reader or a folder of pictures takes no photograph.
    if ((a.operations & GP_OPERATION_CAPTURE_IMAGE) == 0)
        return done(kTakesNoPhotograph,
                    "'" + name.model + "' takes no photograph (a memory card or a folder of "
                    "pictures, not a camera)"),
               nullptr;
    if ((err = gp_camera_set_abilities(cam->camera_, a)) < GP_OK)
        return done(err, resultText(err)), nullptr;
    if ((err = gp_port_info_list_new(&ports)) < GP_OK ||
        (err = gp_port_info_list_load(ports)) < GP_OK)
        return done(err, resultText(err)), nullptr;
    if ((index = gp_port_info_list_lookup_path(ports, name.port.c_str())) < GP_OK)
        return done(GP_ERROR_UNKNOWN_PORT, "no port '" + name.port + "'"), nullptr;
    if ((err = gp_port_info_list_get_info(ports, index, &info)) < GP_OK ||
        (err = gp_camera_set_port_info(cam->camera_, info)) < GP_OK)
        return done(err, resultText(err)), nullptr;
    done(GP_OK, "");

    // Drops anything reported while the drivers were loading, so that the text in brackets below
    // is about starting the camera alone.
    cam->errors_.clear();
    if ((err = gp_camera_init(cam->camera_, cam->context_)) < GP_OK) {
        why = resultText(err);
        if (!cam->errors_.empty())
            why += " (" + cam->errors_ + ")";
        return nullptr;
    }
    return cam;
}

StillsCamera::~StillsCamera()
{
    std::lock_guard<std::mutex> drivers(driverLock());
    if (camera_) {
        // Leaving the camera still uses the context, which is why the context is released last.
        gp_camera_exit(camera_, context_);
        gp_camera_unref(camera_);
    }
    if (context_)
        gp_context_unref(context_);
}

// Has to be called before errors_ is emptied again and with the camera still held, since the
// library writes to errors_ during calls. Returns err unchanged, so callers can return its result
// directly.
int StillsCamera::fail(int err, std::string& why)
{
    why = resultText(err);
    if (!errors_.empty())
        why += " (" + errors_ + ")";
    if (isLostError(err))
        lost_ = true;
    return err;
}

// Takes the camera for anything but live view. The caller is counted in waiting_ before it blocks
// on mutex_, so a live view loop that asks for picture after picture cannot keep retaking the
// mutex ahead of it. The count drops once the mutex is held, and the notice wakes a live view that
// stood aside.
std::unique_lock<std::mutex> StillsCamera::useCamera()
{
    {
        std::lock_guard<std::mutex> turn(turnMutex_);
        ++waiting_;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    {
        std::lock_guard<std::mutex> turn(turnMutex_);
        --waiting_;
    }
    turn_.notify_all();
    return lock;
}

// Waits until nobody is counted in waiting_, then takes the camera. turnMutex_ must be released
// before mutex_ is asked for: useCamera takes turnMutex_ while holding mutex_, so holding both the
// other way round could deadlock.
std::unique_lock<std::mutex> StillsCamera::useCameraForLiveView()
{
    {
        std::unique_lock<std::mutex> turn(turnMutex_);
        turn_.wait(turn, [this] { return waiting_ == 0; });
    }
    return std::unique_lock<std::mutex>(mutex_);
}

int StillsCamera::preview(std::string& jpeg, std::string& why)
{
    const auto lock = useCameraForLiveView();
    errors_.clear();
    CameraFile* file = nullptr;
    int err = gp_file_new(&file);
    if (err < GP_OK)
        return fail(err, why);
    err = gp_camera_capture_preview(camera_, file, context_);
    const char* data = nullptr;
    unsigned long size = 0;
    if (err >= GP_OK)
        err = gp_file_get_data_and_size(file, &data, &size);
    // The data belongs to the CameraFile, so it is copied before the file is freed; on failure
    // jpeg keeps its former content.
    if (err >= GP_OK)
        jpeg.assign(data, size);
    gp_file_free(file);
    return err < GP_OK ? fail(err, why) : GP_OK;
}

// Fetches one file into memory. It takes no lock, so the caller must hold the camera, and it
// returns the bare code for the caller to pass to fail. A camera that gives no size does not make
// the download fail; announced is then simply not set.
int StillsCamera::download(const std::string& folder, const std::string& name, ShotFile& out)
{
    CameraFile* file = nullptr;
    int err = gp_file_new(&file);
    if (err < GP_OK)
        return err;
    err = gp_camera_file_get(camera_, folder.c_str(), name.c_str(), GP_FILE_TYPE_NORMAL, file,
                             context_);
    const char* data = nullptr;
    unsigned long size = 0;
    if (err >= GP_OK)
        err = gp_file_get_data_and_size(file, &data, &size);
    if (err >= GP_OK) {
        out.name = name;
        out.bytes.assign(data, size);
        out.jpeg = isJpegName(name) || isJpegBytes(out.bytes);
        // The size the camera gives for the file, to tell a transfer cut
        // short from a whole one.
        CameraFileInfo info;
        if (gp_camera_file_get_info(camera_, folder.c_str(), name.c_str(), &info, context_) >=
                GP_OK &&
            (info.file.fields & GP_FILE_INFO_SIZE))
            out.announced = (long long)info.file.size;
    }
    gp_file_free(file);
    return err;
}

int StillsCamera::shoot(std::vector<ShotFile>& files, std::string& why, ShotOutcome* outcome)
{
    ShotOutcome ignored;
    ShotOutcome& out = outcome ? *outcome : ignored;
    out = ShotOutcome{};
    // Raised before the wait for the camera, so it covers that wait too; the small guard below
    // lowers it on every way out.
    shooting_ = true;
    struct Done {
        std::atomic<bool>& flag;
        ~Done() { flag = false; }
    } done{shooting_};
    files.clear();
    // Asked before the camera is taken, because makesPairs may read a setting through value, which
    // locks mutex_ itself and would deadlock further down.
    const bool pair = makesPairs();

    using Clock = std::chrono::steady_clock;
    const auto lock = useCamera();
    CameraFilePath first = {};
    int err = GP_OK;
    const auto busyUntil = Clock::now() + std::chrono::milliseconds(kBusyForMs);
    for (;;) {
        errors_.clear();
        err = gp_camera_capture(camera_, GP_CAPTURE_IMAGE, &first, context_);
        // Only a busy answer is tried again, about every 100 ms until 5000 ms have passed; success
        // or another error ends the loop at once.
        if (!isBusyError(err) || Clock::now() >= busyUntil)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kBusyRetryMs));
    }
    if (err < GP_OK) {
        out.busy = isBusyError(err);
        return fail(err, why);
    }
    // From here on a photograph exists in the camera, so a later failure still reports fired and
    // lists in left the files not brought over.
    out.fired = true;
    std::vector<CameraFilePath> made{first};

    // Counts by file name alone: count(false) takes whatever is not named as a JPEG for the RAW.
    auto count = [&made](bool jpeg) {
        int n = 0;
        for (const CameraFilePath& p : made)
            n += isJpegName(p.name) == jpeg;
        return n;
    };
    // Everything expected is there: a JPEG, and its RAW when the camera
    // makes pairs.
    auto allThere = [&] { return count(true) > 0 && (!pair || count(false) > 0); };
    const auto deadline = Clock::now() + std::chrono::milliseconds(kAllFilesWaitMs);
    bool complete = false;
    auto quietSince = Clock::now();
    // The clock's zero point stands for "not all there yet"; the loop sets the real time once.
    Clock::time_point thereSince{};
    // Gathers announcements until the files are there and the shot is complete. On a first shot
    // with one JPEG and no completion event, completes_ turns to No after 2000 ms, and as the last
    // announcement is by then older than 200 ms the loop ends in the same turn. Later shots need
    // only the 200 ms. A camera known to announce completion is waited for up to the 8000 ms
    // deadline.
    for (;;) {
        const bool there = allThere();
        const auto now = Clock::now();
        if (there && thereSince == Clock::time_point{})
            thereSince = now;
        if (there && complete)
            break;
        // A camera that says when its shot is complete is waited for; one
        // that does not gets a short quiet time once the files it is known
        // to make are there.
        if (there && completes_ == Completes::Unknown &&
            now - thereSince >= std::chrono::milliseconds(kFirstCompleteWaitMs))
            completes_ = Completes::No;
        if (there && completes_ == Completes::No && now - quietSince >= std::chrono::milliseconds(kQuietMs))
            break;
        if (now >= deadline)
            break;
        CameraEventType type = GP_EVENT_UNKNOWN;
        void* data = nullptr;
        err = gp_camera_wait_for_event(camera_, 100, &type, &data, context_);
        if (err == GP_ERROR_NOT_SUPPORTED)
            break;  // a camera without events names its one file
        if (err < GP_OK) {
            // Nothing has been downloaded yet, so every file announced so far is listed as left in
            // the camera.
            for (const CameraFilePath& p : made)
                out.left.push_back(std::string(p.folder) + "/" + p.name);
            return fail(err, why);
        }
        if (type == GP_EVENT_FILE_ADDED && data) {
            // Some cameras announce again the file the shot named.
            const auto* added = static_cast<CameraFilePath*>(data);
            // Folder and name must both match; without this test a file announced twice would be
            // downloaded twice.
            const bool known = std::any_of(made.begin(), made.end(), [added](const CameraFilePath& p) {
                return std::strcmp(p.folder, added->folder) == 0 && std::strcmp(p.name, added->name) == 0;
            });
            if (!known)
                made.push_back(*added);
            // A repeated announcement restarts the quiet time as well, since it shows the camera
            // is still reporting.
            quietSince = Clock::now();
        }
        // The event's data is handed over to the caller to free; a new path has been copied into
        // made by now.
        std::free(data);
        if (type == GP_EVENT_CAPTURE_COMPLETE) {
            // Does not end the loop by itself: if the second file of a pair is announced after
            // completion, the loop still waits for it.
            complete = true;
            completes_ = Completes::Yes;
        }
    }
    // Also reached when the deadline passed, so whatever was announced is fetched even if a file
    // of the pair never appeared.
    for (size_t i = 0; i < made.size(); ++i) {
        const CameraFilePath& p = made[i];
        ShotFile file;
        if ((err = download(p.folder, p.name, file)) < GP_OK) {
            // Files before i are already in files, and those from i on go to left. If the second
            // of two fails, the caller gets the first and the path of the second.
            for (size_t j = i; j < made.size(); ++j)
                out.left.push_back(std::string(made[j].folder) + "/" + made[j].name);
            return fail(err, why);
        }
        file.path = std::string(p.folder) + "/" + p.name;
        files.push_back(std::move(file));
    }
    return GP_OK;
}

bool StillsCamera::makesPairs()
{
    // pairs_ is -1 when unknown, otherwise 0 or 1. "RAW + Large JPEG" gives 1, while "RAW" alone
    // or a setting that cannot be read gives 0.
    if (pairs_ < 0) {
        std::string format;
        const std::string f = value("imageformat", format) ? lower(format) : "";
        pairs_ = f.find("raw") != std::string::npos &&
                 (f.find("jpeg") != std::string::npos || f.find("jpg") != std::string::npos ||
                  f.find('+') != std::string::npos);
    }
    return pairs_ == 1;
}

int StillsCamera::remove(const std::string& path, std::string& why)
{
    const auto lock = useCamera();
    errors_.clear();
    const size_t slash = path.rfind('/');
    // Undoes the joining done in shoot: "/DCIM/A.JPG" gives "/DCIM" and "A.JPG". A file in the
    // root has to keep "/" as its folder, not an empty string.
    const std::string folder = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const int err = gp_camera_file_delete(camera_, folder.c_str(), name.c_str(), context_);
    return err < GP_OK ? fail(err, why) : GP_OK;
}

bool StillsCamera::savesToCard()
{
    // Read once, and again after it is set: not a question to the camera
    // per shot.
    if (toCard_ < 0) {
        std::string target;
        // Matches any wording that contains "card", in either case: "Memory card" gives 1,
        // "Internal RAM" gives 0, and so does a setting that cannot be read.
        toCard_ = value("capturetarget", target) && lower(target).find("card") != std::string::npos;
    }
    return toCard_ == 1;
}

// On success the caller owns the tree and must free it. The camera is released on return, so the
// tree is a snapshot that another thread's change can make out of date.
int StillsCamera::config(CameraWidget** tree, std::string& why)
{
    const auto lock = useCamera();
    errors_.clear();
    const int err = gp_camera_get_config(camera_, tree, context_);
    return err < GP_OK ? fail(err, why) : GP_OK;
}

// False covers a missing setting as well as a failed read. It does not go through fail, so asking
// for something the camera lacks gives no reason and never marks it lost.
bool StillsCamera::value(const std::string& name, std::string& text)
{
    const auto lock = useCamera();
    errors_.clear();
    WidgetTree w;
    if (gp_camera_get_single_config(camera_, name.c_str(), &w.root, context_) < GP_OK)
        return false;
    return widgetText(w.root, text);
}

int StillsCamera::setValue(const std::string& name, const std::string& value, std::string& why)
{
    const auto lock = useCamera();
    errors_.clear();
    WidgetTree w;
    int err = gp_camera_get_single_config(camera_, name.c_str(), &w.root, context_);
    if (err < GP_OK)
        return fail(err, why);
    // Only the local widget changes here; the camera gets the value with the call after it, so a
    // text the widget refuses never reaches the camera.
    if ((err = setWidgetText(w.root, value)) < GP_OK)
        return fail(err, why);
    err = gp_camera_set_single_config(camera_, name.c_str(), w.root, context_);
    // The remembered answers are dropped whether or not the camera accepted the value, so the next
    // question reads its real state.
    if (name == "imageformat")
        pairs_ = -1;  // read again at the next shot
    if (name == "capturetarget")
        toCard_ = -1;
    return err < GP_OK ? fail(err, why) : GP_OK;
}

}  // namespace stills
