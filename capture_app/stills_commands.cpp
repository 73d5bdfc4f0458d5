// Space with a stills camera: the camera's own photograph, taken on the shot
// worker, becomes the next capture of the take once it is safely on disk.
#include "capture_app/zivo_capture_ui.h"

#include "capture/stills_settings.h"
#include "capture_app/stills_settings_dialog.h"
#include "files/file_paths.h"
#include "stills_camera/open_camera.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Every capture the system makes lasts 3 hundredths of a second per frame.
constexpr int kFrameTime = 3;

}  // namespace

bool ZivoCaptureUI::shoot_still()
{
    std::shared_ptr<stills::StillsCamera> camera = stills::openCamera();
    if (!camera || camera->lost())
        return false;
    if (imgv->playing)
        imgv->stop();
    ImgList* list = imgv->anim_list;
    stills_shots.shoot(take.dir, list->width, list->height, next_duration_);
    show_stills_status();
    return true;
}

void ZivoCaptureUI::show_stills_status()
{
    const int pending = stills_shots.pending();
    if (pending == 1) {
        show_status("Fotografando...");
    } else if (pending > 1) {
        char text[80];
        std::snprintf(text, sizeof text, "Fotografando... (mais %d na fila)", pending - 1);
        show_status(text);
    }
}

bool ZivoCaptureUI::stills_settings()
{
    std::shared_ptr<stills::StillsCamera> camera = stills::openCamera();
    if (!camera || camera->lost())
        return false;
    if (stills_shots.pending() > 0) {
        show_status("Espere a foto terminar para ajustar a câmera.");
        return true;
    }
    std::string why;
    busy_ = true;
    const bool shown = show_stills_settings(*camera, stills_settings_file(), why);
    busy_ = false;
    if (!shown) {
        std::fprintf(stderr, "Cannot read the camera's settings: %s\n", why.c_str());
        show_message("Os ajustes da câmera não puderam ser lidos.\nMotivo: " + why + ".");
    }
    return true;
}

// A stills camera just opened (at start or again after it came back) gets
// the values remembered for its model, so that exposure and white balance
// hold from one session to the next.
void ZivoCaptureUI::apply_remembered_settings()
{
    const unsigned long number = stills::openCameraNumber();
    if (number == stills_camera_seen_)
        return;
    stills_camera_seen_ = number;
    std::shared_ptr<stills::StillsCamera> camera = stills::openCamera();
    if (!camera)
        return;
    if (!camera->liveView())
        show_message("Esta câmera não manda imagem ao vivo: a vista mostra a última foto tirada.");
    const std::vector<StillsSetting> values =
        stills_settings_read(stills_settings_file(), camera->name().model);
    if (values.empty())
        return;
    StillsShots* shots = &stills_shots;
    shots->run([camera, values, shots] {
        std::string refused;
        for (const StillsSetting& v : values) {
            std::string why;
            if (camera->setValue(v.first, v.second, why) < 0) {
                std::fprintf(stderr, "The camera refused the remembered %s = %s: %s\n",
                             v.first.c_str(), v.second.c_str(), why.c_str());
                refused += (refused.empty() ? "" : ", ") + v.first + " = " + v.second;
            } else {
                std::fprintf(stderr, "Camera setting %s = %s applied again\n", v.first.c_str(),
                             v.second.c_str());
            }
        }
        if (!refused.empty())
            shots->tell("A câmera recusou ajustes guardados: " + refused + ".");
    });
}

void ZivoCaptureUI::collect_stills()
{
    apply_remembered_settings();
    std::string message;
    while (stills_shots.collect_message(message))
        show_message(message);
    StillsShot shot;
    bool any = false;
    while (stills_shots.collect(shot)) {
        any = true;
        keep_still(shot);
    }
    if (any && stills_shots.pending() > 0)
        show_stills_status();
}

// Names the photograph in the take (a rename of what is already on disk),
// lists it, and puts its picture at the end of the animation.
void ZivoCaptureUI::keep_still(StillsShot& shot)
{
    if (!shot.ok) {
        std::fprintf(stderr, "The shot failed: %s\n", shot.why.c_str());
        show_status("A foto não foi tirada.");
        show_message(shot.lost
                         ? std::string("A foto não foi tirada: a câmera não responde (cabo "
                                       "solto ou câmera desligada).\nNada foi acrescentado à "
                                       "tomada.")
                         : "A foto não foi tirada: a câmera recusou (cartão, foco, câmera "
                           "ocupada?).\nNada foi acrescentado à tomada.\nMotivo: " +
                               shot.why + ".");
        return;
    }
    // At the capture point, as a camera picture goes: named and listed in
    // one change of the take.
    const std::vector<TakeShot> shots_before = take.shots;
    const int point_before = imgv->capture_point;
    const int cell_before = timeline->selected();
    const int point = capture_point_count();
    TakeNewCapture capture{shot.jpeg_temp, shot.duration, shot.raw_temp, shot.raw_ext};
    std::string why;
    if (!take_apply(take, take_edit_capture(take, size_t(point), {capture}), why)) {
        // Nothing is lost: the files stay where they are, and the camera
        // keeps its photograph.
        std::fprintf(stderr, "The photograph is not in the take: %s\n", why.c_str());
        show_status("A foto não foi gravada na tomada.");
        set_filter(0);
        show_message("A foto não pôde entrar na tomada: " + why + ".\nEla continua na câmera e em " +
                     shot.jpeg_temp + (shot.raw_temp.empty() ? "" : " e " + shot.raw_temp) + ".");
        return;
    }
    const TakeShot& kept = take.shots[size_t(point)];
    const std::string name = kept.file;
    const std::string raw = kept.raw;
    ImgList* list = imgv->anim_list;
    imgv->go_to_capture_point();
    imglist_insert(list, imgnode_alloc(shot.frame.release(), kFrameTime, shot.duration));
    captures_added(shots_before, point_before, cell_before);
    if (!shot.keep_in_camera)
        stills_shots.remove_from_camera(shot.camera_files);
    std::printf("Shot %s%s%s\n", name.c_str(), raw.empty() ? "" : " + ", raw.c_str());
    const std::string said = "Foto gravada: " + name + (raw.empty() ? "" : " + " + raw);
    show_status(said.c_str());
    update_totals();
}
