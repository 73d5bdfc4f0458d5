/*
 * Turns a source string into a model and port, and asks libgphoto2 which attached cameras can take
 * a photograph. Detection runs under one process-wide lock, and each hit is checked against the
 * library's driver table before it is listed. That lock is not recursive, so a thread already
 * holding it must not call detectCameras.
 */
#include "stills_camera/camera_name.h"

#include <gphoto2/gphoto2-abilities-list.h>
#include <gphoto2/gphoto2-camera.h>
#include <gphoto2/gphoto2-context.h>
#include <gphoto2/gphoto2-list.h>
#include <gphoto2/gphoto2-result.h>

#include <cstring>

namespace stills {

namespace {

// A memory card in a reader, mounted with its DCIM folder, is detected as a
// "Mass Storage Camera" too; it takes no photograph and is no stills camera
// to shoot with.
bool canShoot(CameraAbilitiesList* abilities, const char* model)
{
    CameraAbilities a;
    // The lookup gives an index into the loaded table or a negative code; a model without an entry
    // counts as unable to shoot.
    const int index = gp_abilities_list_lookup_model(abilities, model);
    return index >= GP_OK && gp_abilities_list_get_abilities(abilities, index, &a) >= GP_OK &&
           (a.operations & GP_OPERATION_CAPTURE_IMAGE) != 0;
}

}  // namespace

bool parseCameraSource(const std::string& value, CameraName& name)
{
    const size_t prefix = std::strlen(kSourcePrefix);
    // A value shorter than the prefix fails here too, and name is left as it was.
    if (value.compare(0, prefix, kSourcePrefix) != 0)
        return false;
    name = CameraName{};
    const std::string rest = value.substr(prefix);
    // Models carry no '@'; a port may (a path of the disk port).
    const size_t at = rest.find('@');
    if (at == std::string::npos) {
        name.model = rest;
    } else {
        // Cutting at the first '@' keeps later ones in the port: "X@disk:/a@b" gives model "X" and
        // port "disk:/a@b".
        name.model = rest.substr(0, at);
        name.port = rest.substr(at + 1);
    }
    return true;
}

std::mutex& driverLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<CameraName> detectCameras(std::string& why)
{
    std::lock_guard<std::mutex> drivers(driverLock());
    std::vector<CameraName> found;
    GPContext* context = gp_context_new();
    CameraList* list = nullptr;
    CameraAbilitiesList* abilities = nullptr;
    if (!context || gp_list_new(&list) < GP_OK || gp_abilities_list_new(&abilities) < GP_OK) {
        why = gp_result_as_string(GP_ERROR_NO_MEMORY);
    } else {
        const int count = gp_camera_autodetect(list, context);
        if (count < GP_OK)
            why = gp_result_as_string(count);
        // Without a driver table nothing can be ruled out, so the loop then keeps every camera
        // that has a name and a port.
        const bool known = count > 0 && gp_abilities_list_load(abilities, context) >= GP_OK;
        for (int i = 0; i < count; ++i) {
            const char* model = nullptr;
            const char* port = nullptr;
            gp_list_get_name(list, i, &model);
            gp_list_get_value(list, i, &port);
            if (model && port && (!known || canShoot(abilities, model)))
                found.push_back({model, port});
        }
    }
    if (abilities)
        gp_abilities_list_free(abilities);
    if (list)
        gp_list_free(list);
    if (context)
        gp_context_unref(context);
    return found;
}

}  // namespace stills
