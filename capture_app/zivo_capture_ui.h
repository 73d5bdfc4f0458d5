// The capture program's main window: the take's folder and totals, the live
// view, the capture controls and a status line, with the commands behind
// every control and key.
#ifndef ZIVO_CAPTURE_APP_ZIVO_CAPTURE_UI_H
#define ZIVO_CAPTURE_APP_ZIVO_CAPTURE_UI_H

#include "capture_app/capture_viewer.h"
#include "capture_app/stills_shots.h"
#include "capture_app/take.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Slider.H>

#include <string>
#include <vector>

class ZivoCaptureUI {
public:
    Fl_Double_Window* win_principal = nullptr;
    Fl_Group* grp_info = nullptr;
    Fl_Box* box_dir = nullptr;
    Fl_Box* box_totals = nullptr;
    CaptureViewer* imgv = nullptr;
    Fl_Group* grp_controls = nullptr;
    Fl_Button* btn_capture = nullptr;
    Fl_Button* btn_undo = nullptr;
    Fl_Counter* cnt_duration = nullptr;
    Fl_Button* btn_onion = nullptr;
    Fl_Slider* sl_onion = nullptr;
    Fl_Button* btn_flicker = nullptr;
    Fl_Button* btn_live = nullptr;
    Fl_Button* btn_play = nullptr;
    Fl_Button* btn_filter = nullptr;
    Fl_Button* btn_camera = nullptr;
    Fl_Button* btn_export = nullptr;
    Fl_Button* btn_exit = nullptr;
    Fl_Box* box_status = nullptr;

    Take take;           // the folder every capture goes into
    std::string source;  // the --source given, for messages
    StillsShots stills_shots;  // a stills camera's photographs

    Fl_Double_Window* make_window();
    void set_language_ui();
    // After the view's initialize: the take's captures into the animation,
    // live view when the camera gave a picture. Prints the totals.
    void start(int live);
    // The idle callback's and the event dispatch's entry points.
    void idle();
    bool handle_key();

    // Commands.
    void capture();  // done as soon as a camera picture is there
    void take_back();
    void set_onion(bool on);
    void set_flicker(bool on);
    void set_live(bool on);
    void play_or_stop();
    void escape();
    // Opens the camera again (L from memory view, and every few seconds on
    // its own while the camera is lost). True when it is back.
    bool reconnect(bool quiet);
    void choose_filter();
    void set_filter(int on);
    void camera_settings();
    void export_take();
    void change_duration(int delta);
    void quit();

    // What the host hooks show: the status line, and message boxes shown
    // one after the other once the event loop runs (never inside a draw).
    void show_status(const char* text);
    void show_message(const std::string& text);

private:
    static void cb_win_principal(Fl_Double_Window*, void*);
    void cb_win_principal_i(Fl_Double_Window*, void*);
    static void cb_btn_capture(Fl_Button*, void*);
    void cb_btn_capture_i(Fl_Button*, void*);
    static void cb_btn_undo(Fl_Button*, void*);
    void cb_btn_undo_i(Fl_Button*, void*);
    static void cb_btn_onion(Fl_Button*, void*);
    void cb_btn_onion_i(Fl_Button*, void*);
    static void cb_sl_onion(Fl_Slider*, void*);
    void cb_sl_onion_i(Fl_Slider*, void*);
    static void cb_btn_flicker(Fl_Button*, void*);
    void cb_btn_flicker_i(Fl_Button*, void*);
    static void cb_btn_live(Fl_Button*, void*);
    void cb_btn_live_i(Fl_Button*, void*);
    static void cb_btn_play(Fl_Button*, void*);
    void cb_btn_play_i(Fl_Button*, void*);
    static void cb_btn_filter(Fl_Button*, void*);
    void cb_btn_filter_i(Fl_Button*, void*);
    static void cb_btn_camera(Fl_Button*, void*);
    void cb_btn_camera_i(Fl_Button*, void*);
    static void cb_btn_export(Fl_Button*, void*);
    void cb_btn_export_i(Fl_Button*, void*);
    static void cb_btn_exit(Fl_Button*, void*);
    void cb_btn_exit_i(Fl_Button*, void*);

    static void viewer_drawn(void*);
    static void show_messages(void*);
    static void close_filter(void*);
    void after_draw();
    void capture_now();
    void back_to_live();
    void camera_went();
    void save_failed();
    void update_totals();
    // A stills camera's photographs (stills_commands.cpp).
    bool shoot_still();
    bool stills_settings();
    void apply_remembered_settings();
    void collect_stills();
    void keep_still(StillsShot& shot);
    void show_stills_status();

    int pending_captures_ = 0;
    bool want_live_ = true;  // the view the user asked for (L)
    bool playing_ = false;   // a play command runs
    std::vector<std::string> messages_;
    bool messages_due_ = false;
    bool message_open_ = false;
    std::string status_;
    std::string totals_;
    double last_memory_draw_ = 0;
    unsigned long stills_camera_seen_ = 0;  // the stills camera last set up
    double last_reconnect_ = 0;
    bool resume_live_ = false;  // the view was live when the camera went
    bool busy_ = false;         // a command runs that takes the keys' events
};

// Sends the window's keys to handle_key before any widget sees them (a
// button with the focus would take Space), and everything else on.
void capture_keys_attach(ZivoCaptureUI* ui);
// The idle callback; its argument is the window object.
void capture_idle(void* ui);

#endif
