/*
 * Keeps camera settings as name and value pairs under one element per camera model. Each change is
 * a full cycle: load the document or start a new one, find the model's element, alter it in
 * memory, and save the whole document. Nothing is cached between calls, so the file itself is the
 * only state. A file that exists but cannot be parsed, or has no <zivo> root, is refused rather
 * than replaced, which protects whatever else it holds. The take-over is meant to run before the
 * first write to the new path, since it does nothing once that file exists.
 */
#include "capture/stills_settings.h"

#include "capture/camera_engine.h"
#include "capture/settings_document.h"
#include "files/file_paths.h"

#include <tinyxml.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

const char kElement[] = "stills_camera";
const char kSetting[] = "setting";

// Returns the first element whose model text matches exactly; elements without a model attribute
// are passed over. A null root is accepted and finds nothing, so callers may hand in the result of
// a failed lookup.
TiXmlElement* model_element(TiXmlElement* root, const std::string& model)
{
    for (TiXmlElement* e = root ? root->FirstChildElement(kElement) : nullptr; e;
         e = e->NextSiblingElement(kElement)) {
        const char* m = e->Attribute("model");
        if (m && model == m)
            return e;
    }
    return nullptr;
}

bool file_exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The file's folder, made with its parents when missing.
bool make_parent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // A bare "a.xml" or a file directly under the root, "/a.xml", has no folder to make.
    if (slash == std::string::npos || slash == 0)
        return true;
    std::error_code ec;
    std::filesystem::create_directories(path.substr(0, slash), ec);
    // create_directories also returns false when the folder is already there, so success is judged
    // by the error code alone.
    return !ec;
}

}  // namespace

std::string stills_settings_old_file()
{
    const char* file = config_filename();
    // No configured name and the name "none" are treated alike: both fall back to the file in the
    // working directory.
    return file && std::strcmp(file, "none") != 0 ? file : "./zivo_conf.xml";
}

std::string stills_settings_file()
{
    const std::string dir = user_config_dir();
    return dir.empty() ? stills_settings_old_file() : dir + "/stills_cameras.xml";
}

bool stills_settings_take_over(const std::string& path, const std::string& old_path)
{
    // The paths are equal when there is no configuration folder and stills_settings_file falls
    // back to the old file. An existing new file is never overwritten, so later choices survive
    // the next start.
    if (path == old_path || file_exists(path) || !file_exists(old_path))
        return false;
    TiXmlDocument old;
    if (!load_settings_document(old, old_path.c_str()))
        return false;
    TiXmlElement* root = old.FirstChildElement("zivo");
    // With no camera elements to copy, the new file is not created, and a later call can still
    // take over.
    if (!root || !root->FirstChildElement(kElement))
        return false;
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    // LinkEndChild takes ownership of the new node and returns it, so nothing here is deleted by
    // hand.
    auto* zivo = static_cast<TiXmlElement*>(doc.LinkEndChild(new TiXmlElement("zivo")));
    // InsertEndChild adds a deep copy, settings included, and leaves the old document whole.
    for (TiXmlElement* e = root->FirstChildElement(kElement); e; e = e->NextSiblingElement(kElement))
        zivo->InsertEndChild(*e);
    // The folder has to exist before the save can write a file into it.
    if (!make_parent(path) || !save_settings_document(doc, path.c_str())) {
        std::fprintf(stderr, "Cannot write %s: the stills camera settings stay in %s\n",
                     path.c_str(), old_path.c_str());
        return false;
    }
    std::fprintf(stderr, "Stills camera settings of %s now kept in %s\n", old_path.c_str(),
                 path.c_str());
    return true;
}

std::vector<StillsSetting> stills_settings_read(const std::string& path, const std::string& model)
{
    std::vector<StillsSetting> values;
    // A missing file is the normal first run and stays silent; only a file that fails to load is
    // reported.
    if (!file_exists(path))
        return values;
    TiXmlDocument doc;
    if (!load_settings_document(doc, path.c_str())) {
        std::fprintf(stderr, "Cannot read the stills camera settings in %s\n", path.c_str());
        return values;
    }
    TiXmlElement* camera = model_element(doc.FirstChildElement("zivo"), model);
    // Document order is kept, because it is the order in which the values are applied again.
    for (TiXmlElement* s = camera ? camera->FirstChildElement(kSetting) : nullptr; s;
         s = s->NextSiblingElement(kSetting)) {
        const char* name = s->Attribute("name");
        const char* value = s->Attribute("value");
        // An entry without a name is skipped, but an empty value is kept as a value.
        if (name && value && *name)
            values.emplace_back(name, value);
    }
    return values;
}

// Changes one setting and leaves the model's others alone, unlike stills_settings_write, which
// replaces them all. Until the final save everything happens in memory, so each early return
// leaves the file untouched.
bool stills_settings_remember(const std::string& path, const std::string& model,
                              const std::string& name, const std::string& value)
{
    TiXmlDocument doc;
    if (!file_exists(path)) {
        if (!make_parent(path)) {
            std::fprintf(stderr, "Cannot make the folder of %s: the camera setting %s is not "
                         "remembered\n", path.c_str(), name.c_str());
            return false;
        }
        doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
        doc.LinkEndChild(new TiXmlElement("zivo"));
    } else if (!load_settings_document(doc, path.c_str())) {
        std::fprintf(stderr, "Cannot read %s: the camera setting %s is not remembered\n",
                     path.c_str(), name.c_str());
        return false;
    }
    TiXmlElement* root = doc.FirstChildElement("zivo");
    if (!root) {
        std::fprintf(stderr, "%s has no <zivo> element: the camera setting %s is not remembered\n",
                     path.c_str(), name.c_str());
        return false;
    }
    TiXmlElement* camera = model_element(root, model);
    // The first setting for a model creates its element, after those of the other models.
    if (!camera) {
        camera = static_cast<TiXmlElement*>(root->LinkEndChild(new TiXmlElement(kElement)));
        camera->SetAttribute("model", model.c_str());
    }
    for (TiXmlElement* s = camera->FirstChildElement(kSetting); s;) {
        // RemoveChild deletes the element, so its successor must be fetched first. The loop runs
        // on after a match, which also clears duplicates of the name.
        TiXmlElement* next = s->NextSiblingElement(kSetting);
        const char* n = s->Attribute("name");
        if (n && name == n)
            camera->RemoveChild(s);
        s = next;
    }
    auto* setting = new TiXmlElement(kSetting);
    setting->SetAttribute("name", name.c_str());
    setting->SetAttribute("value", value.c_str());
    // Appending makes the last change the last one applied: with iso then whitebalance stored,
    // setting iso again leaves whitebalance then iso.
    camera->LinkEndChild(setting);
    if (!save_settings_document(doc, path.c_str())) {
        std::fprintf(stderr, "Cannot write %s: the camera setting %s is not remembered\n",
                     path.c_str(), name.c_str());
        return false;
    }
    return true;
}

std::string stills_take_settings_file(const std::string& take_dir)
{
    return take_dir + "/camera_settings.xml";
}

// Replaces the model's element outright, so a name missing from `values` is forgotten. An empty
// list leaves an element with no settings.
bool stills_settings_write(const std::string& path, const std::string& model,
                           const std::vector<StillsSetting>& values)
{
    TiXmlDocument doc;
    if (!file_exists(path)) {
        doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
        doc.LinkEndChild(new TiXmlElement("zivo"));
    } else if (!load_settings_document(doc, path.c_str())) {
        std::fprintf(stderr, "Cannot read %s: the camera settings are not written\n", path.c_str());
        return false;
    }
    TiXmlElement* root = doc.FirstChildElement("zivo");
    if (!root) {
        std::fprintf(stderr, "%s has no <zivo> element: the camera settings are not written\n",
                     path.c_str());
        return false;
    }
    // Removed only after the file has loaded and its root is found; other models' elements stay as
    // they are.
    if (TiXmlElement* old = model_element(root, model))
        root->RemoveChild(old);
    auto* camera = static_cast<TiXmlElement*>(root->LinkEndChild(new TiXmlElement(kElement)));
    camera->SetAttribute("model", model.c_str());
    // Written in the order given, which is the order stills_settings_read returns.
    for (const StillsSetting& v : values) {
        auto* setting = new TiXmlElement(kSetting);
        setting->SetAttribute("name", v.first.c_str());
        setting->SetAttribute("value", v.second.c_str());
        camera->LinkEndChild(setting);
    }
    // The folder is made only now, when there is a complete document to put in it.
    if (!make_parent(path) || !save_settings_document(doc, path.c_str())) {
        std::fprintf(stderr, "Cannot write %s: the camera settings are not written\n", path.c_str());
        return false;
    }
    return true;
}
