#include "capture/camera_engine.h"

#include <string>
#include <unistd.h>

CameraEngine::CameraEngine(const char* configFile) : configFile(configFile) {}

// The concrete cameras own and release what they allocate.
CameraEngine::~CameraEngine() = default;

void CameraEngine::showSettingsDialog() {}

void CameraEngine::control(int) {}

const char* config_filename()
{
    // The installed location is fixed, so the path is built once and lives
    // as long as the program.
    static const std::string config_file =
        std::string("/Applications/zivo/") + "share/" + "zivo_conf.xml";
    if (access(config_file.c_str(), F_OK) == 0)
        return config_file.c_str();
    return "none";
}
