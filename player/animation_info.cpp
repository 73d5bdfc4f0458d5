// The info box of the player's window: how many captures and frames the
// animation has, how long it plays and at what rate.
#include "player/zivo_player_ui.h"

#include <cstdio>

void ZivoPlayerUI::show_animation_info()
{
    if (box_info == nullptr || imgv == nullptr)
        return;
    ImgList* list = imgv->anim_list;
    const int captures = imglist_getTotalFrames(list);
    const int frames = imglist_getTotalRealFrames(list);
    const int rate = imgv->frame_rate > 0 ? imgv->frame_rate : 30;
    char text[160];
    if (captures == 0)
        std::snprintf(text, sizeof text, "Capturas: 0\nNada carregado");
    else if (take_has_sound_ && sound_output().state() == SoundOutput::State::Failed)
        std::snprintf(text, sizeof text, "Capturas: %d   Quadros: %d\nSem saída de som: só as imagens",
                      captures, frames);
    else
        std::snprintf(text, sizeof text,
                      "Capturas: %d   Quadros: %d\nDuração: %.1f s a %d quadros/s", captures,
                      frames, double(frames) / rate, rate);
    for (char* c = text; *c != '\0'; ++c)
        if (*c == '.')
            *c = ',';  // 1,5 s
    if (info_ == text)
        return;
    info_ = text;
    box_info->copy_label(text);
    box_info->tooltip("O que está carregado: capturas, quadros (cada captura dura um ou mais), "
                      "a duração ao tocar e a taxa de quadros");
}
