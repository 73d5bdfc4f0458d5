// The info box of the player's window: how many captures and frames the
// animation has, how long it plays and at what rate.
#include "player/zivo_player_ui.h"
#include "texts/player_texts.h"

#include <cstdio>
#include <string>

void ZivoPlayerUI::show_animation_info()
{
    if (box_info == nullptr || imgv == nullptr)
        return;
    ImgList* list = imgv->anim_list;
    const int captures = imglist_getTotalFrames(list);
    const int frames = imglist_getTotalRealFrames(list);
    const int rate = imgv->frame_rate > 0 ? imgv->frame_rate : 30;
    std::string text;
    if (captures == 0) {
        text = texts::tr(texts::info_nothing_loaded);
    } else if (take_has_sound_ && sound_output().state() == SoundOutput::State::Failed) {
        text = texts::format(texts::info_without_sound, captures, frames);
    } else {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", double(frames) / rate);
        for (char* c = seconds; *c != '\0'; ++c)
            if (*c == '.')
                *c = ',';  // 1,5 s
        text = texts::format(texts::info_duration, captures, frames, seconds, rate);
    }
    if (info_ == text)
        return;
    info_ = text;
    box_info->copy_label(text.c_str());
    box_info->tooltip(texts::tr(texts::info_tip));
}
