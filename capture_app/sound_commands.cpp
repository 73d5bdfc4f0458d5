// The take's sound from the window: imported (a copy into the take's
// folder, checked whole), moved against the pictures by whole frames,
// removed; each a take change the animator can undo.
#include "capture_app/zivo_capture_ui.h"

#include "media/take_sound.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>

#include <cstdio>
#include <string>

namespace {

std::string frames_text(int frames)
{
    return std::to_string(frames) + (frames == 1 || frames == -1 ? " quadro" : " quadros");
}

}  // namespace

void ZivoCaptureUI::import_sound()
{
    if (imgv->playing)
        imgv->stop();
    busy_ = true;
    const char* chosen = fl_file_chooser(
        "Importar som (WAV, FLAC, MP3, OGG, M4A ou o som de um vídeo)...",
        "Sons e vídeos (*.{wav,WAV,flac,FLAC,mp3,MP3,ogg,OGG,opus,m4a,M4A,aac,mp4,mov,mkv,avi})",
        nullptr, 0);
    const std::string source = chosen != nullptr ? chosen : "";  // the chooser's buffer is reused
    if (source.empty()) {
        busy_ = false;
        return;
    }
    win_principal->cursor(FL_CURSOR_WAIT);
    Fl::check();
    const TakeSound before = take.sound;
    std::string why;
    const bool done = take_sound_import(take, history_, source, 0, current_view(), why);
    win_principal->cursor(FL_CURSOR_DEFAULT);
    busy_ = false;
    if (!done) {
        const size_t slash = source.rfind('/');
        show_error("O som não foi importado: " + source.substr(slash == std::string::npos ? 0 : slash + 1) +
                   " " + why + ". A tomada ficou como estava.");
        return;
    }
    history_changed();
    sound_changed();
    show_status(((before.file.empty() ? "Som importado para a tomada: " : "Som trocado (o anterior foi para a pasta removed): ") +
                 take.sound.file + ", começa no quadro 1. Ctrl+Z desfaz.")
                    .c_str());
}

void ZivoCaptureUI::remove_sound()
{
    if (take.sound.file.empty()) {
        show_status("A tomada não tem som.");
        return;
    }
    const std::string file = take.sound.file;
    if (change_take(take_edit_sound_remove(take), imgv->capture_point, timeline->selected())) {
        sound_changed();
        show_status(("Som retirado: " + file + " foi para a pasta removed. Ctrl+Z desfaz.").c_str());
    }
}

void ZivoCaptureUI::shift_sound(int frames)
{
    if (take.sound.file.empty()) {
        show_status("A tomada não tem som para deslocar (Ctrl+I importa um).");
        return;
    }
    if (change_take(take_edit_sound_shift(take, frames), imgv->capture_point, timeline->selected())) {
        sound_changed();
        const int start = take.sound.start;
        show_status(("Som deslocado " + frames_text(frames) + ": começa " +
                     (start >= 0 ? "no quadro " + std::to_string(start + 1)
                                 : frames_text(-start) + " antes do primeiro") +
                     ".")
                        .c_str());
    }
}

void ZivoCaptureUI::sound_changed()
{
    timeline->set_sound(take.dir, take.sound, take.rate);
    sound_play_.set(take_sound_path(take), take.sound.start);
}

void ZivoCaptureUI::scrub_selected()
{
    const int capture = timeline->capture_of(timeline->selected());
    if (imgv->playing || capture < 0 || capture >= int(take.shots.size()))
        return;
    int64_t frame = 0;
    for (int i = 0; i < capture; ++i)
        frame += take.shots[size_t(i)].duration;
    sound_play_.scrub(frame, take.rate);
}

void ZivoCaptureUI::sound_news()
{
    if (sound_problem_said_ || sound_output().state() != SoundOutput::State::Failed)
        return;
    sound_problem_said_ = true;
    const std::string why = sound_output().problem();
    std::fprintf(stderr, "%s\n", why.c_str());
    show_status(why.c_str());
}
