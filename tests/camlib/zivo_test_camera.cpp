// A stills camera for the tests, written to libgphoto2's own driver
// interface and loaded by the real library through CAMLIBS. It sits on a
// disk: port; the port's folder is where a test steers and watches it:
//
//   DIR/control        words read before every operation, one or more per
//                      line: "slow MS" (a shot takes MS milliseconds),
//                      "fail" (shots fail as with no card), "vanish" (every
//                      call fails as with a pulled cable), "claimed" (opening
//                      fails as when another program holds the camera),
//                      "hang MS" (every call answers after MS milliseconds
//                      with a time-out, as a camera that stopped answering
//                      without going), "nolive" (no live view), "fps N" (live view rate,
//                      30 unless said), "raw" (RAW + JPEG whatever the
//                      image format says), "busy N" (the first N shots of
//                      the camera opened are answered "camera busy"),
//                      "rawlate MS" (RAW + JPEG, the JPEG named by the shot
//                      and the RAW announced MS milliseconds later),
//                      "truncate" (the JPEG on the card is cut short),
//                      "shortread" (the card's JPEG is whole but comes
//                      cut short over the cable), "garbage" (the JPEG on
//                      the card is no picture at all), "gone" (the camera
//                      is unplugged just after the shutter: the photograph
//                      is on the card, every later call fails), "rawonly"
//                      (a shot makes its RAW file alone), "photo MB"
//                      (shots are 6000×4000 JPEGs of at least MB megabytes,
//                      as a camera's largest, padded with comments)

//   DIR/settings.log   "name=value" for every value set, in order
//   DIR/card.txt       the files still in the camera, one a line
//   DIR/shots/NAME     a copy of every file a shot made
//
// The live view is 600×400: red, green, blue and white quadrants (top left,
// top right, bottom left, bottom right) with a black bar that moves 8 pixels
// right per picture. A shot is a 3000×2000 JPEG of the same quadrants whose
// comment marker says "zivo test camera shot N"; with the image format set
// to RAW + JPEG a RAW file (IMG_NNNN.CR2) comes first and the JPEG is
// announced as a file added.
#include <gphoto2/gphoto2-library.h>
#include <gphoto2/gphoto2-port.h>
#include <gphoto2/gphoto2-result.h>

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kModel[] = "Zivo Test Camera";
const char kDetectedModel[] = "Mass Storage Camera";
const char kFolder[] = "/store_00010001/DCIM/100ZIVO";
constexpr int kLiveWidth = 600;
constexpr int kLiveHeight = 400;
constexpr int kShotWidth = 3000;
constexpr int kShotHeight = 2000;

struct Control {
    int slowMs = 0;
    bool fail = false;
    bool vanish = false;
    int hangMs = 0;
    bool claimed = false;
    bool nolive = false;
    bool raw = false;
    int fps = 30;
    int busy = 0;
    int rawLateMs = -1;
    bool truncate = false;
    bool shortRead = false;
    bool garbage = false;
    bool gone = false;
    int photoMb = 0;
    bool rawOnly = false;
};

// One setting of the configuration tree.
struct Setting {
    const char* section;
    const char* name;
    const char* label;
    CameraWidgetType type;
    std::vector<std::string> choices;  // radio and menu
    float min = 0, max = 0, step = 0;  // range
    bool readonly = false;
};

const std::vector<Setting>& settings()
{
    static const std::vector<Setting> all = {
        {"imgsettings", "iso", "ISO Speed", GP_WIDGET_RADIO, {"Auto", "100", "200", "400", "800", "1600", "6400"}},
        {"imgsettings", "whitebalance", "WhiteBalance", GP_WIDGET_RADIO, {"Auto", "Daylight", "Tungsten", "Fluorescent"}},
        {"imgsettings", "colortemperature", "Color Temperature", GP_WIDGET_RANGE, {}, 2500, 10000, 100},
        {"imgsettings", "imageformat", "Image Format", GP_WIDGET_RADIO, {"Large Fine JPEG", "Small Fine JPEG", "RAW + Large Fine JPEG"}},
        {"capturesettings", "shutterspeed", "Shutter Speed", GP_WIDGET_RADIO, {"1/30", "1/60", "1/125", "1/250"}},
        {"capturesettings", "aperture", "Aperture", GP_WIDGET_MENU, {"2.8", "4", "5.6", "8", "11"}},
        {"capturesettings", "focusmode", "Focus Mode", GP_WIDGET_RADIO, {"Manual", "One Shot", "AI Servo"}},
        {"settings", "capturetarget", "Capture Target", GP_WIDGET_RADIO, {"Internal RAM", "Memory card"}},
        {"settings", "viewfinder", "Viewfinder", GP_WIDGET_TOGGLE, {}},
        {"settings", "artist", "Artist", GP_WIDGET_TEXT, {}},
        {"status", "serialnumber", "Serial Number", GP_WIDGET_TEXT, {}, 0, 0, 0, true},
    };
    return all;
}

const char* sectionLabel(const std::string& name)
{
    if (name == "imgsettings")
        return "Image Settings";
    if (name == "capturesettings")
        return "Capture Settings";
    if (name == "settings")
        return "Camera Settings";
    return "Camera Status Information";
}

}  // namespace

struct _CameraPrivateLibrary {
    std::string dir;
    std::map<std::string, std::string> values;  // every setting as text
    std::map<std::string, std::string> files;   // in the camera: name -> bytes
    std::deque<std::string> announced;          // files added, for wait_for_event
    bool completeDue = false;
    int shots = 0;
    long previews = 0;
    std::chrono::steady_clock::time_point nextPreview;
    std::string shotJpeg;  // encoded once, without its comment
    std::string largeJpeg;  // the same for "photo MB"
    int busyGiven = 0;
    bool unplugged = false;  // after a shot with "gone"
    // A file announced later than the shot: its name and when.
    std::string late;
    std::chrono::steady_clock::time_point lateDue;
};

namespace {

Control readControl(const std::string& dir)
{
    Control c;
    std::ifstream in(dir + "/control");
    std::string word;
    while (in >> word) {
        if (word == "slow")
            in >> c.slowMs;
        else if (word == "fps")
            in >> c.fps;
        else if (word == "fail")
            c.fail = true;
        else if (word == "vanish")
            c.vanish = true;
        else if (word == "hang")
            in >> c.hangMs;
        else if (word == "claimed")
            c.claimed = true;
        else if (word == "nolive")
            c.nolive = true;
        else if (word == "raw")
            c.raw = true;
        else if (word == "busy")
            in >> c.busy;
        else if (word == "rawlate")
            in >> c.rawLateMs;
        else if (word == "truncate")
            c.truncate = true;
        else if (word == "shortread")
            c.shortRead = true;
        else if (word == "garbage")
            c.garbage = true;
        else if (word == "gone")
            c.gone = true;
        else if (word == "photo")
            in >> c.photoMb;
        else if (word == "rawonly")
            c.rawOnly = true;
    }
    if (c.fps < 1)
        c.fps = 1;
    return c;
}

// The code a call answers when the camera is unplugged (`code`) or hangs
// (a time-out, after the wait); GP_OK when it is there.
int unplugged(const Control& c, int code)
{
    if (c.hangMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(c.hangMs));
        return GP_ERROR_TIMEOUT;
    }
    return c.vanish ? code : GP_OK;
}

void appendLine(const std::string& path, const std::string& line)
{
    std::ofstream out(path, std::ios::app);
    out << line << "\n";
}

void writeCard(const CameraPrivateLibrary& pl)
{
    std::ofstream out(pl.dir + "/card.txt", std::ios::trunc);
    for (const auto& f : pl.files)
        out << f.first << "\n";
}

// The quadrants, with a black bar at `bar` (none when negative) and, when
// `grain`, a little noise that makes the file as large as a photograph's.
std::vector<unsigned char> quadrants(int w, int h, int bar, int barWidth, bool grain = false)
{
    std::vector<unsigned char> rgb(size_t(w) * h * 3);
    unsigned state = 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &rgb[(size_t(y) * w + x) * 3];
            const bool right = x >= w / 2;
            const bool bottom = y >= h / 2;
            static const unsigned char colours[4][3] = {
                {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
            const unsigned char* c = colours[(bottom ? 2 : 0) + (right ? 1 : 0)];
            const bool black = bar >= 0 && x >= bar && x < bar + barWidth;
            for (int i = 0; i < 3; ++i) {
                int v = black ? 0 : c[i];
                if (grain) {
                    state = state * 1103515245u + 12345u;
                    const int noise = int((state >> 16) & 15);
                    v = v > 127 ? v - noise : v + noise;
                }
                p[i] = static_cast<unsigned char>(v);
            }
        }
    }
    return rgb;
}

std::string encodeJpeg(const std::vector<unsigned char>& rgb, int w, int h, int quality)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(&rgb[size_t(cinfo.next_scanline) * w * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string bytes(reinterpret_cast<char*>(out), size);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

// The photograph of shot n: the encoded picture with a comment marker
// after its start marker, so that every shot has bytes of its own; with
// `photoMb`, a 6000×4000 picture padded with comments to that size.
std::string shotJpeg(CameraPrivateLibrary& pl, int n, int photoMb = 0)
{
    // Encoded once per camera folder: a program that opens the camera for
    // each shot (the command-line tool) then pays no more than a camera.
    const bool large = photoMb > 0;
    const int w = large ? 6000 : kShotWidth, h = large ? 4000 : kShotHeight;
    std::string& picture = large ? pl.largeJpeg : pl.shotJpeg;
    const std::string cached = pl.dir + (large ? "/.shot_picture_large.jpg" : "/.shot_picture.jpg");
    if (picture.empty()) {
        std::ifstream in(cached, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        picture = bytes.str();
    }
    if (picture.size() < 4) {
        picture = encodeJpeg(quadrants(w, h, -1, 0, true), w, h, 90);
        std::ofstream(cached, std::ios::binary) << picture;
    }
    auto comment = [](const std::string& text) {
        const size_t length = text.size() + 2;
        std::string marker = "\xFF\xFE";
        marker += char(length >> 8);
        marker += char(length & 0xFF);
        return marker + text;
    };
    std::string markers = comment("zivo test camera shot " + std::to_string(n));
    const size_t wanted = size_t(photoMb) * 1000000;
    while (picture.size() + markers.size() < wanted) {
        const size_t room = std::min<size_t>(60000, wanted - picture.size() - markers.size());
        markers += comment(std::string(room > 4 ? room - 4 : 1, 'z'));
    }
    return picture.substr(0, 2) + markers + picture.substr(2);
}

std::string shotRaw(int n)
{
    std::string raw("II*\0\x10\0\0\0CR\x02\0", 12);
    raw += "zivo test camera raw " + std::to_string(n) + "\n";
    unsigned state = 12345u + unsigned(n);
    while (raw.size() < 64 * 1024) {
        state = state * 1103515245u + 12345u;
        raw += char(state >> 16);
    }
    return raw;
}

std::string shotName(int n, const char* ext)
{
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04d.%s", n, ext);
    return name;
}

// ---- Camera functions ------------------------------------------------------------

int testExit(Camera* camera, GPContext*)
{
    delete camera->pl;
    camera->pl = nullptr;
    return GP_OK;
}

// Every call fails as with a pulled cable: said so, or unplugged after a shot.
// What a call answers while the camera is not there: the time-out of one
// that stopped answering, the I/O error of a pulled cable, or GP_OK.
int unavailable(const CameraPrivateLibrary& pl, const Control& c)
{
    return pl.unplugged ? GP_ERROR_IO : unplugged(c, GP_ERROR_IO);
}

int testCapture(Camera* camera, CameraCaptureType type, CameraFilePath* path, GPContext* context)
{
    CameraPrivateLibrary& pl = *camera->pl;
    const Control c = readControl(pl.dir);
    if (const int err = unavailable(pl, c))
        return err;
    if (type != GP_CAPTURE_IMAGE)
        return GP_ERROR_NOT_SUPPORTED;
    if (pl.busyGiven < c.busy) {
        ++pl.busyGiven;
        gp_context_error(context, "Camera is busy");
        return GP_ERROR_CAMERA_BUSY;
    }
    if (c.slowMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(c.slowMs));
    if (c.fail) {
        gp_context_error(context, "No memory card in the camera");
        return GP_ERROR_CAMERA_ERROR;
    }
    const int n = ++pl.shots;
    const std::string jpeg = shotName(n, "JPG");
    std::string picture = shotJpeg(pl, n, c.photoMb);
    if (c.truncate)
        picture.resize(picture.size() / 2);
    if (c.garbage)
        picture = "\xFF\xD8\xFF\xE0 this is no picture at all " + std::to_string(n);
    pl.files[jpeg] = picture;
    std::string first = jpeg;
    std::vector<std::string> made{jpeg};
    if (c.rawOnly) {
        pl.files.erase(jpeg);
        first = shotName(n, "CR2");
        pl.files[first] = shotRaw(n);
        made = {first};
    } else if (c.rawLateMs >= 0) {
        const std::string raw = shotName(n, "CR2");
        pl.files[raw] = shotRaw(n);
        made.push_back(raw);
        pl.late = raw;
        pl.lateDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.rawLateMs);
    } else if (c.raw || pl.values["imageformat"].rfind("RAW", 0) == 0) {
        first = shotName(n, "CR2");
        pl.files[first] = shotRaw(n);
        made.push_back(first);
        pl.announced.push_back(jpeg);
        gp_filesystem_append(camera->fs, kFolder, jpeg.c_str(), context);
    }
    mkdir((pl.dir + "/shots").c_str(), 0777);
    for (const std::string& name : made)
        std::ofstream(pl.dir + "/shots/" + name, std::ios::binary) << pl.files[name];
    pl.completeDue = true;
    gp_filesystem_append(camera->fs, kFolder, first.c_str(), context);
    std::snprintf(path->folder, sizeof path->folder, "%s", kFolder);
    std::snprintf(path->name, sizeof path->name, "%s", first.c_str());
    writeCard(pl);
    if (c.gone)
        pl.unplugged = true;
    return GP_OK;
}

int testPreview(Camera* camera, CameraFile* file, GPContext*)
{
    CameraPrivateLibrary& pl = *camera->pl;
    const Control c = readControl(pl.dir);
    if (const int err = unavailable(pl, c))
        return err;
    if (c.nolive)
        return GP_ERROR_NOT_SUPPORTED;
    // A camera's live view comes at its own rate.
    const auto now = std::chrono::steady_clock::now();
    if (now < pl.nextPreview)
        std::this_thread::sleep_until(pl.nextPreview);
    const auto period = std::chrono::microseconds(1000000 / c.fps);
    pl.nextPreview = std::max(now, pl.nextPreview) + period;
    const int bar = int((pl.previews++ * 8) % (kLiveWidth - 20));
    const std::string bytes = encodeJpeg(quadrants(kLiveWidth, kLiveHeight, bar, 20), kLiveWidth,
                                         kLiveHeight, 80);
    gp_file_set_mime_type(file, GP_MIME_JPEG);
    gp_file_set_name(file, "preview.jpg");
    return gp_file_append(file, bytes.data(), bytes.size());
}

int testWaitForEvent(Camera* camera, int timeout, CameraEventType* type, void** data, GPContext*)
{
    CameraPrivateLibrary& pl = *camera->pl;
    *data = nullptr;
    if (const int err = unavailable(pl, readControl(pl.dir)))
        return err;
    if (!pl.late.empty() && std::chrono::steady_clock::now() >= pl.lateDue) {
        pl.announced.push_back(pl.late);
        pl.late.clear();
    }
    if (!pl.announced.empty()) {
        auto* path = static_cast<CameraFilePath*>(std::malloc(sizeof(CameraFilePath)));
        std::snprintf(path->folder, sizeof path->folder, "%s", kFolder);
        std::snprintf(path->name, sizeof path->name, "%s", pl.announced.front().c_str());
        pl.announced.pop_front();
        *type = GP_EVENT_FILE_ADDED;
        *data = path;
        return GP_OK;
    }
    if (pl.completeDue && pl.late.empty()) {
        pl.completeDue = false;
        *type = GP_EVENT_CAPTURE_COMPLETE;
        return GP_OK;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeout, 50)));
    *type = GP_EVENT_TIMEOUT;
    return GP_OK;
}

int testGetConfig(Camera* camera, CameraWidget** window, GPContext*)
{
    CameraPrivateLibrary& pl = *camera->pl;
    if (const int err = unavailable(pl, readControl(pl.dir)))
        return err;
    gp_widget_new(GP_WIDGET_WINDOW, "Camera and Driver Configuration", window);
    gp_widget_set_name(*window, "main");
    std::map<std::string, CameraWidget*> sections;
    for (const Setting& s : settings()) {
        CameraWidget*& section = sections[s.section];
        if (!section) {
            gp_widget_new(GP_WIDGET_SECTION, sectionLabel(s.section), &section);
            gp_widget_set_name(section, s.section);
            gp_widget_append(*window, section);
        }
        CameraWidget* w = nullptr;
        gp_widget_new(s.type, s.label, &w);
        gp_widget_set_name(w, s.name);
        const std::string& value = pl.values[s.name];
        if (s.type == GP_WIDGET_RANGE) {
            gp_widget_set_range(w, s.min, s.max, s.step);
            const float f = std::strtof(value.c_str(), nullptr);
            gp_widget_set_value(w, &f);
        } else if (s.type == GP_WIDGET_TOGGLE) {
            const int on = std::atoi(value.c_str());
            gp_widget_set_value(w, &on);
        } else {
            for (const std::string& choice : s.choices)
                gp_widget_add_choice(w, choice.c_str());
            gp_widget_set_value(w, value.c_str());
        }
        if (s.readonly)
            gp_widget_set_readonly(w, 1);
        gp_widget_set_changed(w, 0);
        gp_widget_append(section, w);
    }
    return GP_OK;
}

int testSetConfig(Camera* camera, CameraWidget* window, GPContext* context)
{
    CameraPrivateLibrary& pl = *camera->pl;
    if (const int err = unavailable(pl, readControl(pl.dir)))
        return err;
    for (const Setting& s : settings()) {
        CameraWidget* w = nullptr;
        if (gp_widget_get_child_by_name(window, s.name, &w) < GP_OK || !gp_widget_changed(w))
            continue;
        if (s.readonly)
            return GP_ERROR_NOT_SUPPORTED;
        std::string value;
        if (s.type == GP_WIDGET_RANGE) {
            float f = 0;
            gp_widget_get_value(w, &f);
            if (f < s.min || f > s.max)
                return GP_ERROR_BAD_PARAMETERS;
            char text[32];
            std::snprintf(text, sizeof text, "%g", f);
            value = text;
        } else if (s.type == GP_WIDGET_TOGGLE) {
            int on = 0;
            gp_widget_get_value(w, &on);
            value = on ? "1" : "0";
        } else {
            const char* text = nullptr;
            gp_widget_get_value(w, &text);
            value = text ? text : "";
            if (!s.choices.empty()) {
                bool known = false;
                for (const std::string& choice : s.choices)
                    known = known || choice == value;
                if (!known)
                    return GP_ERROR_BAD_PARAMETERS;
            }
        }
        // The sensor of this camera does not go that high, whatever it lists.
        if (std::strcmp(s.name, "iso") == 0 && value == "6400") {
            gp_context_error(context, "ISO 6400 is not available in this mode");
            return GP_ERROR_NOT_SUPPORTED;
        }
        pl.values[s.name] = value;
        appendLine(pl.dir + "/settings.log", std::string(s.name) + "=" + value);
    }
    return GP_OK;
}

int testSummary(Camera*, CameraText* text, GPContext*)
{
    std::snprintf(text->text, sizeof text->text, "%s: a camera for tests.\n", kModel);
    return GP_OK;
}

// ---- File system -------------------------------------------------------------------

int listFolders(CameraFilesystem*, const char* folder, CameraList* list, void*, GPContext*)
{
    std::string f = folder;  // the library may add a slash
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    if (f == "/")
        gp_list_append(list, "store_00010001", nullptr);
    else if (f == "/store_00010001")
        gp_list_append(list, "DCIM", nullptr);
    else if (f == "/store_00010001/DCIM")
        gp_list_append(list, "100ZIVO", nullptr);
    return GP_OK;
}

int listFiles(CameraFilesystem*, const char* folder, CameraList* list, void* data, GPContext*)
{
    auto* camera = static_cast<Camera*>(data);
    if (const int err = unavailable(*camera->pl, readControl(camera->pl->dir)))
        return err;
    if (std::strcmp(folder, kFolder) == 0)
        for (const auto& f : camera->pl->files)
            gp_list_append(list, f.first.c_str(), nullptr);
    return GP_OK;
}

int getInfo(CameraFilesystem*, const char* folder, const char* name, CameraFileInfo* info,
            void* data, GPContext*)
{
    auto* camera = static_cast<Camera*>(data);
    auto it = camera->pl->files.find(name);
    if (std::strcmp(folder, kFolder) != 0 || it == camera->pl->files.end())
        return GP_ERROR_FILE_NOT_FOUND;
    std::memset(info, 0, sizeof *info);
    info->file.fields = CameraFileInfoFields(GP_FILE_INFO_SIZE | GP_FILE_INFO_TYPE);
    info->file.size = it->second.size();
    std::snprintf(info->file.type, sizeof info->file.type, "%s",
                  it->first.size() > 4 && it->first.compare(it->first.size() - 3, 3, "JPG") == 0
                      ? GP_MIME_JPEG
                      : GP_MIME_RAW);
    return GP_OK;
}

int getFile(CameraFilesystem*, const char* folder, const char* name, CameraFileType type,
            CameraFile* file, void* data, GPContext*)
{
    auto* camera = static_cast<Camera*>(data);
    const Control c = readControl(camera->pl->dir);
    if (const int err = unavailable(*camera->pl, c))
        return err;
    auto it = camera->pl->files.find(name);
    if (std::strcmp(folder, kFolder) != 0 || it == camera->pl->files.end())
        return GP_ERROR_FILE_NOT_FOUND;
    if (type != GP_FILE_TYPE_NORMAL)
        return GP_ERROR_NOT_SUPPORTED;
    size_t size = it->second.size();
    if (c.shortRead && it->first.size() > 4 && it->first.compare(it->first.size() - 3, 3, "JPG") == 0)
        size /= 2;
    return gp_file_append(file, it->second.data(), size);
}

int deleteFile(CameraFilesystem*, const char* folder, const char* name, void* data, GPContext*)
{
    auto* camera = static_cast<Camera*>(data);
    if (const int err = unavailable(*camera->pl, readControl(camera->pl->dir)))
        return err;
    if (std::strcmp(folder, kFolder) != 0 || camera->pl->files.erase(name) == 0)
        return GP_ERROR_FILE_NOT_FOUND;
    writeCard(*camera->pl);
    return GP_OK;
}

}  // namespace

extern "C" {

int camera_id(CameraText* id)
{
    std::snprintf(id->text, sizeof id->text, "zivo-test-camera");
    return GP_OK;
}

int camera_abilities(CameraAbilitiesList* list)
{
    // The library detects no camera on a disk: port but the one it calls
    // "Mass Storage Camera", at a mount point with a DCIM folder: under that
    // name too this driver is the camera found there (the tests load no
    // other driver), so that detection itself can be tested.
    for (const char* model : {kModel, kDetectedModel}) {
        CameraAbilities a;
        std::memset(&a, 0, sizeof a);
        std::snprintf(a.model, sizeof a.model, "%s", model);
        a.status = GP_DRIVER_STATUS_TESTING;
        a.port = GP_PORT_DISK;
        a.operations = CameraOperation(GP_OPERATION_CAPTURE_IMAGE | GP_OPERATION_CAPTURE_PREVIEW |
                                       GP_OPERATION_CONFIG);
        a.file_operations = GP_FILE_OPERATION_DELETE;
        a.folder_operations = GP_FOLDER_OPERATION_NONE;
        a.device_type = GP_DEVICE_STILL_CAMERA;
        if (const int err = gp_abilities_list_append(list, a); err < GP_OK)
            return err;
    }
    return GP_OK;
}

int camera_init(Camera* camera, GPContext* context)
{
    GPPortInfo info;
    char* path = nullptr;
    if (gp_port_get_info(camera->port, &info) < GP_OK || gp_port_info_get_path(info, &path) < GP_OK)
        return GP_ERROR_UNKNOWN_PORT;
    std::string dir = path ? path : "";
    if (dir.compare(0, 5, "disk:") == 0)
        dir = dir.substr(5);
    const Control c = readControl(dir);
    if (const int err = unplugged(c, GP_ERROR_IO_USB_FIND))
        return err;
    if (c.claimed) {
        gp_context_error(context, "Could not claim the USB device");
        return GP_ERROR_IO_USB_CLAIM;
    }

    auto* pl = new CameraPrivateLibrary;
    pl->dir = dir;
    for (const Setting& s : settings())
        pl->values[s.name] = !s.choices.empty() ? s.choices.front() : "";
    pl->values["colortemperature"] = "5200";
    pl->values["viewfinder"] = "0";
    pl->values["serialnumber"] = "ZT0001";
    camera->pl = pl;
    writeCard(*pl);

    camera->functions->exit = testExit;
    camera->functions->capture = testCapture;
    camera->functions->capture_preview = testPreview;
    camera->functions->wait_for_event = testWaitForEvent;
    camera->functions->get_config = testGetConfig;
    camera->functions->set_config = testSetConfig;
    camera->functions->summary = testSummary;

    static CameraFilesystemFuncs funcs = {};
    funcs.file_list_func = listFiles;
    funcs.folder_list_func = listFolders;
    funcs.get_info_func = getInfo;
    funcs.get_file_func = getFile;
    funcs.del_file_func = deleteFile;
    return gp_filesystem_set_funcs(camera->fs, &funcs, camera);
}

}  // extern "C"
