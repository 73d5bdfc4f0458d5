// The capture program's main window: the take's folder and totals, the live
// view, the capture controls and a status line, with the commands behind
// every control and key.
#ifndef ZIVO_CAPTURE_APP_ZIVO_CAPTURE_UI_H
#define ZIVO_CAPTURE_APP_ZIVO_CAPTURE_UI_H

#include "capture/camera_engine.h"
#include "capture_app/camera_probe.h"
#include "capture_app/capture_viewer.h"
#include "capture_app/message_history.h"
#include "capture_app/stills_shots.h"
#include "capture_app/take_pictures.h"
#include "capture_app/thumbnails.h"
#include "capture_app/timeline.h"
#include "planning/plan.h"
#include "planning/plan_history.h"
#include "station/command_table.h"
#include "station/control_server.h"
#include "station/hook_runner.h"
#include "station/interval_capture.h"
#include "station/json_value.h"
#include "station/key_map.h"
#include "take/take.h"
#include "take/take_changes.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Slider.H>

#include <functional>
#include <string>
#include <vector>

// The window does what the station's commands ask (StationEffects); keys,
// buttons and menus reach those through the command table by name.
class ZivoCaptureUI : public StationEffects {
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
    StatusBox* box_status = nullptr;
    // The animator's station: the strip of captures and the second row.
    Timeline* timeline = nullptr;
    Fl_Choice* ch_rate = nullptr;
    Fl_Button* btn_loop = nullptr;
    Fl_Button* btn_short_play = nullptr;
    Fl_Counter* cnt_short_play = nullptr;
    Fl_Counter* cnt_onion_layers = nullptr;
    Fl_Menu_Button* btn_guides = nullptr;
    Fl_Button* btn_mirror_x = nullptr;
    Fl_Button* btn_mirror_y = nullptr;
    Fl_Button* btn_focus = nullptr;
    Thumbnails thumbnails;

    Take take;           // the folder every capture goes into
    std::string source;  // the --source given, for messages
    StillsShots stills_shots;  // a stills camera's photographs

    Fl_Double_Window* make_window();
    void set_language_ui();
    // Before the window is made: the camera's picture size, and the
    // animation's, smaller when the camera's pictures are larger than any
    // animation kept in memory (the take's files keep the camera's).
    void set_camera_size(int width, int height);
    int animation_width() const { return animation_width_; }
    int animation_height() const { return animation_height_; }
    // After the view's initialize: the take's captures into the animation,
    // live view when the camera gave a picture. Prints the totals.
    void start(int live);
    // Says what opening the take found (a change a crash cut short, lines
    // of take.txt skipped) and offers back captures the list lost.
    void take_opened(const TakeOpenReport& report);
    // The idle callback's and the event dispatch's entry points.
    void idle();
    bool handle_key();

    // Commands.
    void capture() override;  // done as soon as a camera picture is there
    void take_back() override;
    void set_onion(bool on) override;
    void set_flicker(bool on) override;
    void set_live(bool on) override;
    void play_or_stop() override;
    void escape() override;
    // Looks for the camera again (L from memory view, and every few
    // seconds on its own while the camera is lost), on the probe's thread.
    // True when it is there already.
    bool reconnect(bool quiet);
    // At start, when no camera answered: says so; the searches begin.
    void camera_not_found();
    void choose_filter() override;
    void set_filter(int on);
    void camera_settings() override;
    void export_take() override;
    // + and -: the duration of the capture selected in the strip, or of
    // the next capture with the live cell selected; the Duração control
    // shows the one they change.
    void change_duration(int delta) override;
    int next_capture_duration() const { return next_duration_; }
    void quit() override;

    // The strip: a cell chosen (the live cell goes back to live view, a
    // capture shows in memory view), and the selection moved by a key.
    void select_cell(int cell);
    void step_selection(int delta) override;
    void select_first() override;
    void select_last() override;
    // The strip shows the take as it is now.
    void timeline_changed();
    // Plays the last N captures, then back to live.
    void short_play() override;
    void set_loop(bool on) override;
    // The take's frame rate (12, 15, 24, 25 or 30): written into take.txt,
    // and playback and exports follow it.
    void set_rate(int rate) override;
    void set_rotation(int degrees) override;
    // Runs a command of the station's table by name, as a key, button or
    // menu of the window does: a refusal the window has not said yet is
    // said in the status line. False when refused.
    bool run_command(const std::string& name, const CommandArgs& args = {});
    const KeyMap& key_map() const { return keys_; }
    // Reads the animator's key map over the default one (said when a line
    // is refused).
    void load_key_map();

    // The control connection for other programs (control_link.cpp): opened
    // at start when --control or the preferences ask; its lines are served
    // by the idle callback, and every event of the station goes to every
    // client.
    bool control_asked = false;
    int control_port_asked = 0;
    void open_control();
    void serve_control();
    void station_event(const JsonValue& event);
    JsonValue status_event() const;
    // The animator's program after each capture, take back and export
    // (hook_commands.cpp): read from the preferences at start, run by
    // station_event, its failures said by the idle callback.
    void load_hook();
    void hooks_finished();
    const HookRunner& hook() const { return hook_; }
    const ControlServer& control() const { return control_; }

    // The rest of what the command table asks of the window.
    StationState state() const override;
    void select_capture(int capture) override;
    void set_duration(int frames) override;
    void show_key_help() override;
    void lock_stills_settings(bool on) override;
    void settings_changed() override { save_station_settings(); }
    // Interval capture and test shots (interval_commands.cpp).
    void start_interval(double seconds, int count) override;
    void stop_interval() override;
    void test_shot() override;
    // From the idle callback: the interval's captures and countdown.
    void interval_tick();
    bool interval_running() const { return interval_.running(); }

    // Editing the capture selected in the strip; undo and redo of every
    // change to the take.
    void delete_selected() override;
    void change_selected_duration(int delta);
    void duplicate_selected() override;
    void move_selected(int delta) override;
    void undo() override;
    void redo() override;

    // The take's sound: Ctrl+I imports one (or replaces it), Ctrl+Shift+I
    // removes it, ',' and '.' move it a frame earlier or later.
    void import_sound() override;
    void remove_sound() override;
    void shift_sound(int frames) override;
    // The strip's waveform follows the take's sound.
    void sound_changed();
    // Reading the track (mark_commands.cpp): K types a mark of the sound on
    // the selected frame (the live cell: the frame the next capture fills);
    // an empty text takes it off. Shown over the strip's waveform and in
    // the view's bottom left corner.
    void edit_mark() override;
    void set_mark(const std::string& text) override;
    void marks_changed();
    long mark_frame() const;
    static std::string mark_of(void* ui, int capture, bool live);

    // Seeing the shot: onion layers, guides, mirror, focus check.
    void set_onion_layers(int layers) override;
    void toggle_guide(unsigned guide) override;
    void set_mirror(bool x, bool y) override;
    void cycle_focus() override;
    void toggle_full_screen() override;
    int windowed_[4] = {0, 0, 0, 0};  // x, y, w, h before full screen

    // Planning the move over the view (planning_commands.cpp): drawing
    // tools, layers, motion paths, pinned captures, the difference view and
    // reference footage. Kept in the take folder's plan.txt, with an undo
    // of their own (Alt+Z, Alt+Y) beside the take's.
    enum class PlanTool { None, Freehand, Line, Arrow, Ellipse, Marker, Text, Path, Choose };
    void set_plan_tool(PlanTool tool);
    PlanTool plan_tool() const { return plan_tool_; }
    // Reads plan.txt when the take opens; a damaged file is said in the window.
    void load_plan();
    void plan_mouse(int event, PicturePoint p);
    // While a tool is on: Esc leaves it, Enter ends a path, Delete removes
    // what is chosen. False for any other key.
    bool handle_plan_key();
    // The station's planning commands (command_table.cpp).
    void plan(PlanAction action, int value) override;
    void plan_undo();
    void plan_redo();
    void cycle_plan_colour();
    void cycle_plan_width();
    void cycle_plan_opacity();
    void new_layer();
    void next_layer();
    void toggle_layer();
    void cycle_layer_opacity();
    // Ends the path being placed: it takes `captures` captures.
    void finish_path(int captures);
    void cycle_path_spacing();
    void toggle_pin();
    void cycle_pin_opacity();
    void toggle_difference();
    bool delete_chosen();
    // Reference footage: a video (or, `folder`, a folder of JPEG pictures)
    // chosen by the animator, read on its own thread; shown over the view
    // at 50 % or 100 %, beside it, or hidden (Alt+V); its frames shifted
    // against the captures by Alt+, and Alt+.
    void load_reference(bool folder);
    void load_reference_from(const std::string& path);
    void cycle_reference_view();
    void shift_reference(int frames);
    // From the idle callback: takes a read that ended.
    void reference_poll();
    const Plan& plan() const { return plan_; }

    // What the host hooks show: the status line, and message boxes shown
    // one after the other once the event loop runs (never inside a draw).
    // The status line keeps a text until a newer one replaces it; an error
    // (a message box's text too) has a colour of its own and stays at
    // least until the animator's next key or click. Everything said goes
    // into the session's history (H, or a click on the status line).
    void show_status(const char* text);
    void show_error(const std::string& text);
    void show_camera_error(const std::string& text);
    void retract_camera_error();
    void show_message(const std::string& text);
    void open_message_history() override;
    // A key or click of the animator's: an error shown before it may now
    // give way to newer news.
    void user_acted() { ++actions_; }
    const std::string& status_text() const { return status_; }
    bool status_is_error() const { return status_error_; }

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

    void make_station_controls(int row_y);
    void apply_take_rate();
    void set_station_language();
    void play_from(int capture, int last);
    // Puts the list on the capture selected, or at the capture point.
    void position_list();
    int selected_capture() const;
    bool need_selection();
    bool change_take(const TakeEdit& edit, int point, int cell);
    TakeView current_view() const;
    void take_followed(const std::vector<TakeShot>& before, int point, int cell);
    void record_take_step(const std::vector<TakeShot>& before, int point_before,
                          int cell_before, const std::string& what);
    void undo_or_redo(bool undo);
    void history_changed();
    static void ask_unlisted(void* self);
    std::vector<std::string> unlisted_;  // captures the list lost, offered back
    std::string history_what(bool undo) const;
    static void cb_timeline(Timeline*, void*);
    void cb_timeline_i(Timeline*, void*);
    static void cb_station(Fl_Widget*, void*);
    void cb_station_i(Fl_Widget*, void*);
    static void cb_guide_item(Fl_Widget*, void*);
    void cb_guide_item_i(Fl_Widget*, void*);
    // Remembered choices (onion, guides, mirror, rate, playback).
    void load_station_settings();
    void save_station_settings();

    static void viewer_drawn(void*);
    static void show_messages(void*);
    static void close_filter(void*);
    void after_draw();
    void show_playhead();
    void capture_now();
    // `full`: the capture just made at the take's picture size, when the
    // animation holds it smaller.
    void save_at_capture_point(const zivo::Frame* full = nullptr);
    void captures_added(const std::vector<TakeShot>& shots_before, int point_before,
                        int cell_before);
    int capture_point_count() const;
    void back_to_live();
    void camera_went();
    void let_camera_go();
    void probe_found();
    // With ZIVO_WINDOW_GAPS set: the longest time between two idle passes
    // ("Window gap"), and the longest part of one the window's thread spent
    // off the processor by its own doing, neither working nor waiting for a
    // processor ("Window blocked"), said on standard error each time they
    // grow or pass 20 ms.
    void note_idle_gap();
    double last_idle_ = 0, last_running_ = 0, last_queued_ = 0;
    double longest_gap_ = 0, longest_blocked_ = 0;
    CameraProbe probe_{[] { return find_live_camera(config_filename()); }};
    void save_failed(const std::string& why);
    void keep_test_still(StillsShot& shot);
    void test_shot_taken(const zivo::Frame& picture, const std::string& files);
    // Captures a full disk kept out of the take, written by the next Space.
    std::vector<UnsavedCapture> unsaved_;
    void write_unsaved();
    bool quit_losing_unsaved();
    void update_totals();
    void show_sizes();
    bool follow_turn();
    // A stills camera's photographs (stills_commands.cpp).
    // Locked (lock_stills_settings), the camera's settings cannot be opened
    // (C) until unlocked (Ctrl+T), so that a shoot does not change them by a
    // stray key.
    bool stills_settings_locked_ = false;
    bool shoot_still();
    bool stills_settings();
    void apply_remembered_settings();
    void collect_stills();
    void keep_still(StillsShot& shot);
    void show_stills_status();

    KeyMap keys_ = default_key_map();
    ControlServer control_;
    HookRunner hook_;
    IntervalCapture interval_;
    double interval_seconds_ = 5;  // the last asked for
    int interval_count_ = 0;
    double interval_said_ = 0;     // the countdown last written
    void interval_ended();
    // The status line's text for a countdown: not kept in the history, and
    // never over an error the animator has not seen act on.
    void show_ticking(const std::string& text);
    bool control_pref_ = false;  // remembered, written back as read
    int control_port_pref_ = 0;
    void control_line(const ControlLine& line);
    TakeHistory history_;
    Plan plan_;
    ReferenceFootage reference_;
    int reference_view_ = 0;  // 0 over at 50 %, 1 over at 100 %, 2 beside, 3 hidden
    PlanHistory plan_history_;
    PlanTool plan_tool_ = PlanTool::None;
    bool sketching_ = false;
    DrawItem sketch_;
    MotionPath path_sketch_;
    int active_layer_ = 0;
    int plan_colour_ = 0;  // index into the palette
    double plan_width_ = 4, plan_opacity_ = 1;
    Spacing plan_spacing_ = Spacing::Even;
    bool plan_damaged_ = false;  // plan.txt read with problems: kept aside before a rewrite
    int dragged_path_ = -1, dragged_tick_ = -1, dragged_key_ = -1;
    int chosen_layer_ = -1, chosen_item_ = -1, chosen_path_ = -1;
    static void plan_mouse_cb(void* self, int event, PicturePoint p);
    void change_plan(const std::string& what, const std::function<void(Plan&)>& change);
    void save_plan();
    void plan_shown();
    // Pinned captures follow their pictures through a change of the take.
    void pins_follow_take(const std::vector<TakeShot>& before);
    void place_text(PicturePoint p);
    void choose_at(PicturePoint p);
    int path_in_hand() const;
    void duration_edited();
    void sync_duration();
    int next_duration_ = 1;  // of the captures to come
    std::string duration_label_;
    int new_take_rate_ = 24;        // remembered: the rate a new take gets
    bool settings_loaded_ = false;  // nothing is saved before they are read
    int pending_captures_ = 0;
    bool want_live_ = true;  // the view the user asked for (L)
    bool playing_ = false;   // a play command runs
    std::vector<std::string> messages_;
    bool messages_due_ = false;
    bool message_open_ = false;
    std::string status_;
    bool status_error_ = false;
    bool status_about_camera_ = false;  // the error says the camera is away
    unsigned actions_ = 0;        // the animator's keys and clicks so far
    unsigned error_actions_ = 0;  // ... when the error on the line was said
    MessageHistory said_;
    void say(const std::string& text, bool error);
    static void cb_box_status(Fl_Widget*, void*);
    std::string totals_;
    double last_memory_draw_ = 0;
    unsigned long stills_camera_seen_ = 0;  // the stills camera last set up
    // The settings the take was shot with (its camera_settings.xml), as
    // last written or read, and those offered back when it is resumed.
    std::string take_settings_model_;
    std::vector<std::pair<std::string, std::string>> take_settings_;
    std::vector<std::pair<std::string, std::string>> take_settings_offer_;
    bool take_settings_checked_ = false;
    void record_take_settings();
    static void ask_take_settings(void* self);
    double last_reconnect_ = 0;
    bool resume_live_ = false;  // the view was live when the camera went
    bool busy_ = false;         // a command runs that takes the keys' events
    int camera_width_ = 0, camera_height_ = 0;
    int animation_width_ = 0, animation_height_ = 0;
};

// Sends the window's keys to handle_key before any widget sees them (a
// button with the focus would take Space), and everything else on.
void capture_keys_attach(ZivoCaptureUI* ui);
// The idle callback; its argument is the window object.
void capture_idle(void* ui);

#endif
