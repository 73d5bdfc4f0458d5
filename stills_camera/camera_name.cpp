#include "stills_camera/camera_name.h"

#include <gphoto2/gphoto2-camera.h>
#include <gphoto2/gphoto2-context.h>
#include <gphoto2/gphoto2-list.h>
#include <gphoto2/gphoto2-result.h>

#include <cstring>

namespace stills {

bool parseCameraSource(const std::string& value, CameraName& name)
{
    const size_t prefix = std::strlen(kSourcePrefix);
    if (value.compare(0, prefix, kSourcePrefix) != 0)
        return false;
    name = CameraName{};
    const std::string rest = value.substr(prefix);
    // Models carry no '@'; a port may (a path of the disk port).
    const size_t at = rest.find('@');
    if (at == std::string::npos) {
        name.model = rest;
    } else {
        name.model = rest.substr(0, at);
        name.port = rest.substr(at + 1);
    }
    return true;
}

std::vector<CameraName> detectCameras(std::string& why)
{
    std::vector<CameraName> found;
    GPContext* context = gp_context_new();
    CameraList* list = nullptr;
    if (!context || gp_list_new(&list) < GP_OK) {
        why = gp_result_as_string(GP_ERROR_NO_MEMORY);
    } else {
        const int count = gp_camera_autodetect(list, context);
        if (count < GP_OK)
            why = gp_result_as_string(count);
        for (int i = 0; i < count; ++i) {
            const char* model = nullptr;
            const char* port = nullptr;
            gp_list_get_name(list, i, &model);
            gp_list_get_value(list, i, &port);
            if (model && port)
                found.push_back({model, port});
        }
    }
    if (list)
        gp_list_free(list);
    if (context)
        gp_context_unref(context);
    return found;
}

}  // namespace stills
