#include "capture/stills_settings.h"

#include "capture/camera_engine.h"
#include "capture/settings_document.h"

#include <tinyxml.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

const char kElement[] = "stills_camera";
const char kSetting[] = "setting";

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

}  // namespace

std::string stills_settings_file()
{
    const char* file = config_filename();
    return file && std::strcmp(file, "none") != 0 ? file : "./zivo_conf.xml";
}

std::vector<StillsSetting> stills_settings_read(const std::string& path, const std::string& model)
{
    std::vector<StillsSetting> values;
    if (!file_exists(path))
        return values;
    TiXmlDocument doc;
    if (!load_settings_document(doc, path.c_str())) {
        std::fprintf(stderr, "Cannot read the stills camera settings in %s\n", path.c_str());
        return values;
    }
    TiXmlElement* camera = model_element(doc.FirstChildElement("zivo"), model);
    for (TiXmlElement* s = camera ? camera->FirstChildElement(kSetting) : nullptr; s;
         s = s->NextSiblingElement(kSetting)) {
        const char* name = s->Attribute("name");
        const char* value = s->Attribute("value");
        if (name && value && *name)
            values.emplace_back(name, value);
    }
    return values;
}

bool stills_settings_remember(const std::string& path, const std::string& model,
                              const std::string& name, const std::string& value)
{
    TiXmlDocument doc;
    if (!file_exists(path)) {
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
    if (!camera) {
        camera = static_cast<TiXmlElement*>(root->LinkEndChild(new TiXmlElement(kElement)));
        camera->SetAttribute("model", model.c_str());
    }
    for (TiXmlElement* s = camera->FirstChildElement(kSetting); s;) {
        TiXmlElement* next = s->NextSiblingElement(kSetting);
        const char* n = s->Attribute("name");
        if (n && name == n)
            camera->RemoveChild(s);
        s = next;
    }
    auto* setting = new TiXmlElement(kSetting);
    setting->SetAttribute("name", name.c_str());
    setting->SetAttribute("value", value.c_str());
    camera->LinkEndChild(setting);
    if (!save_settings_document(doc, path.c_str())) {
        std::fprintf(stderr, "Cannot write %s: the camera setting %s is not remembered\n",
                     path.c_str(), name.c_str());
        return false;
    }
    return true;
}
