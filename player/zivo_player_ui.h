// The player's main window: the file strip, the OpenGL view and the
// transport strip, with the commands behind every button.
#ifndef ZIVO_PLAYER_ZIVO_PLAYER_UI_H
#define ZIVO_PLAYER_ZIVO_PLAYER_UI_H

#include "sound_output/sound_output.h"
#include "sound_output/take_playback.h"
#include "take/take_list.h"
#include "viewer/image_viewer.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Slider.H>

#include <string>

class ZivoPlayerUI {
public:
    int load_mode;  // handed to the AVI and directory imports
    int last_pos;   // slider position seen by the last slider callback
    // The animation's size for whatever brings none (--size, else 720x480);
    // a take brings its own unless --size was given.
    int anim_width = 720;
    int anim_height = 480;
    bool size_given = false;
    Fl_Double_Window* win_principal;
    Fl_Group* grp_file;
    Fl_Input* edt_file_name;
    Fl_Button* btn_load;
    ImageViewer* imgv;
    Fl_Group* grp_controls;
    Fl_Slider* sl_play;
    Fl_Button* btn_first;
    Fl_Button* btn_rew;
    Fl_Button* btn_pause;
    Fl_Button* btn_play;
    Fl_Button* btn_fwd;
    Fl_Button* btn_last;
    Fl_Button* btn_manual;
    Fl_Button* btn_exit;
    Fl_Button* btn_export;
    Fl_Button* btn_import;
    Fl_Button* btn_fullscr;
    // What is loaded: captures, frames, length and rate.
    Fl_Box* box_info = nullptr;

    Fl_Double_Window* make_window();
    void set_language_ui();
    void fullscr();
    void redraw_file_name(char* name);

    // Commands (commands.cpp).
    void load_file(char* name);
    // The info box says what the animation is now (on every idle pass;
    // it changes its text only when that changed).
    void show_animation_info();
    void cb_export();
    void export_file(char* name);

private:
    // The take the animation was loaded from, while it is that take alone:
    // exported from its files at their own size.
    std::string take_dir_;
    TakeList take_;
    // The take's sound, played with its pictures; a video file keeps
    // pictures only.
    TakePlayback sound_play_{sound_output()};
    bool take_has_sound_ = false;
    std::string info_;
    void cb_win_principal_i(Fl_Double_Window*, void*);
    static void cb_win_principal(Fl_Double_Window*, void*);
    void cb_edt_file_name_i(Fl_Input*, void*);
    static void cb_edt_file_name(Fl_Input*, void*);
    void cb_btn_load_i(Fl_Button*, void*);
    static void cb_btn_load(Fl_Button*, void*);
    void cb_imgv_i(ImageViewer*, void*);
    static void cb_imgv(ImageViewer*, void*);
    void cb_sl_play_i(Fl_Slider*, void*);
    static void cb_sl_play(Fl_Slider*, void*);
    void cb_btn_first_i(Fl_Button*, void*);
    static void cb_btn_first(Fl_Button*, void*);
    void cb_btn_rew_i(Fl_Button*, void*);
    static void cb_btn_rew(Fl_Button*, void*);
    void cb_btn_pause_i(Fl_Button*, void*);
    static void cb_btn_pause(Fl_Button*, void*);
    void cb_btn_play_i(Fl_Button*, void*);
    static void cb_btn_play(Fl_Button*, void*);
    void cb_btn_fwd_i(Fl_Button*, void*);
    static void cb_btn_fwd(Fl_Button*, void*);
    void cb_btn_last_i(Fl_Button*, void*);
    static void cb_btn_last(Fl_Button*, void*);
    void cb_btn_manual_i(Fl_Button*, void*);
    static void cb_btn_manual(Fl_Button*, void*);
    void cb_btn_exit_i(Fl_Button*, void*);
    static void cb_btn_exit(Fl_Button*, void*);
    void cb_btn_export_i(Fl_Button*, void*);
    static void cb_btn_export(Fl_Button*, void*);
    void cb_btn_import_i(Fl_Button*, void*);
    static void cb_btn_import(Fl_Button*, void*);
    void cb_btn_fullscr_i(Fl_Button*, void*);
    static void cb_btn_fullscr(Fl_Button*, void*);

    void show_wait_cursor();
    void show_default_cursor();
    // Replaces the animation with the take in `dir`; `name` goes into the
    // file-name field when given.
    void load_take(const std::string& dir, const char* name);
    // The empty animation at the size for anything that is not a take.
    void use_default_size();
};

// The idle callback: redraws the view and moves the slider to the current
// capture. Its argument is ignored.
void redraw_panel(void*);

// Sets the program settings of the window object (load mode 0).
void readPreferences();

// 1 when `name` opens for reading (directories included), else 0.
int file_exists(const char* name);

#endif
