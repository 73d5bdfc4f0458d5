// Reading and updating the camera settings file (zivo_conf.xml).
#include "capture/camera_engine.h"

#include "capture/settings_document.h"

#include <tinyxml.h>

#include <charconv>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kLoadError = "Error loading camera configuration file: ";
const char* const kSaveError = "Error saving camera configuration file: ";

void report(const char* what, const char* file)
{
    std::printf("%s%s\n", what, file ? file : "");
}

bool is(const char* value, const char* word)
{
    return std::strcmp(value, word) == 0;
}

// Decimal integer the way atoi reads it, but an out-of-range value is clamped
// to int instead of being undefined.
int read_int(const char* text)
{
    long v = std::strtol(text, nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

// Decimal real number the way atof reads it; a finite value beyond float's
// range is clamped, since converting it would be undefined.
float read_float(const char* text)
{
    double v = std::strtod(text, nullptr);
    if (v > FLT_MAX && v <= DBL_MAX)
        return FLT_MAX;
    if (v < -FLT_MAX && v >= -DBL_MAX)
        return -FLT_MAX;
    return static_cast<float>(v);
}

// The shortest text that reads back as exactly this float; when going through
// double first (as the reader does) would round it differently, the exact
// double text is used instead.
std::string float_text(float value)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf - 1, value);
    *res.ptr = '\0';
    double back = 0.0;
    auto parsed = std::from_chars(buf, res.ptr, back);
    if (parsed.ec == std::errc() && static_cast<float>(back) == value)
        return buf;
    res = std::to_chars(buf, buf + sizeof buf - 1, static_cast<double>(value));
    *res.ptr = '\0';
    return buf;
}

// First child node of that name; a node that is not an element counts as none.
TiXmlElement* child(TiXmlNode* parent, const char* name)
{
    if (!parent)
        return nullptr;
    TiXmlNode* node = parent->FirstChild(name);
    return node ? node->ToElement() : nullptr;
}

TiXmlElement* camera_element(TiXmlDocument& doc)
{
    return child(child(&doc, "zivo"), "camera");
}

std::string setting_word(int value)
{
    switch (value) {
    case CAMERA_VALUE_MAX: return "max";
    case CAMERA_VALUE_MIN: return "min";
    case CAMERA_VALUE_AUTO: return "auto";
    case CAMERA_VALUE_DEFAULT: return "default";
    default: return std::to_string(value);
    }
}

}  // namespace

void CameraEngine::readSettings()
{
    config.device = 0;
    std::snprintf(config.file, sizeof config.file, "%s", "none");
    config.color = true;
    config.format7 = false;
    config.width = CAMERA_VALUE_MAX;
    config.height = CAMERA_VALUE_MAX;
    config.fps = static_cast<float>(CAMERA_VALUE_MAX);
    config.xoff = 0;
    config.yoff = 0;

    auto copy_picture_fields = [this] {
        frameWidth = config.width;
        frameHeight = config.height;
        color = config.color;
        bytesPerPixel = color ? 3 : 1;
    };
    copy_picture_fields();

    TiXmlDocument doc;
    if (!configFile || !load_settings_document(doc, configFile)) {
        report(kLoadError, configFile);
        return;
    }
    TiXmlElement* camera = camera_element(doc);
    if (!camera) {
        report(kLoadError, configFile);
        return;
    }

    if (const char* id = camera->Attribute("id"))
        config.device = is(id, "auto") ? CAMERA_VALUE_AUTO : read_int(id);
    if (const char* file = camera->Attribute("file")) {
        // A name too long for the field is cut; no camera opens this file.
        std::snprintf(config.file, sizeof config.file, "/usr/share/zivo/%s", file);
    }

    if (TiXmlElement* image = child(camera, "image")) {
        const char* value = image->Attribute("color");
        if (value && is(value, "true"))
            config.color = true;
        if ((value = image->Attribute("width")))
            config.width = is(value, "max") ? CAMERA_VALUE_MAX : read_int(value);
        if ((value = image->Attribute("height")))
            config.height = is(value, "max") ? CAMERA_VALUE_MAX : read_int(value);
        if ((value = image->Attribute("fps")))
            config.fps = is(value, "max") ? static_cast<float>(CAMERA_VALUE_MAX) : read_float(value);
    }

    if (TiXmlElement* format7 = child(camera, "format7")) {
        config.format7 = true;
        auto offset = [](const char* value) {
            if (is(value, "max"))
                return static_cast<int>(CAMERA_VALUE_MAX);
            if (is(value, "min"))
                return 0;
            return read_int(value);
        };
        if (const char* value = format7->Attribute("xoff"))
            config.xoff = offset(value);
        if (const char* value = format7->Attribute("yoff"))
            config.yoff = offset(value);
    }

    copy_picture_fields();
}

void CameraEngine::saveSettings()
{
    if (configFile && std::strcmp(configFile, "none") == 0)
        configFile = "./zivo_conf.xml";

    // Only an existing file is updated; a missing one is never created.
    TiXmlDocument doc;
    if (!configFile || !load_settings_document(doc, configFile)) {
        report(kLoadError, configFile);
        return;
    }

    if (TiXmlElement* camera = camera_element(doc)) {
        if (TiXmlElement* image = child(camera, "image")) {
            image->SetAttribute("width", frameWidth);
            image->SetAttribute("height", frameHeight);
            image->SetAttribute("fps", float_text(frameRate).c_str());
        }
        TiXmlElement* settings = child(camera, "settings");
        if (settings && settings->Attribute("brightness"))
            settings->SetAttribute("brightness", setting_word(config.brightness).c_str());
    }

    if (!save_settings_document(doc, configFile))
        report(kSaveError, configFile);
}
