// Planning the move over the view: the drawing tools and layers, the motion
// paths, the pinned captures and the difference view. Every change is
// written to the take folder's plan.txt at once and can be undone (its own
// stack: Alt+Z, Alt+Y); none of it touches a capture or an export.
#include "capture_app/zivo_capture_ui.h"

#include "files/file_errors.h"
#include "planning/plan_file.h"
#include "take/take_io.h"
#include "texts/planning_texts.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/fl_ask.H>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// A colour as 0xRRGGBB beside the text that names it, so the status line and the drawing both
// follow from one index, plan_colour_.
struct NamedColour {
    uint32_t rgb;
    texts::Text name;
};

constexpr NamedColour kPalette[] = {
    {0xff0000, texts::colour_red},     {0xffff00, texts::colour_yellow},
    {0x00ff00, texts::colour_green},   {0x00ffff, texts::colour_cyan},
    {0x0000ff, texts::colour_blue},    {0xff00ff, texts::colour_magenta},
    {0xffffff, texts::colour_white},   {0x000000, texts::colour_black},
};
// Counted from the table, so a colour added there joins the cycle by itself.
constexpr int kPaletteSize = int(sizeof kPalette / sizeof kPalette[0]);
// Paths take these in turn, one per moving part.
constexpr uint32_t kPathColours[] = {0xff8000, 0x00c0ff, 0xff40c0, 0x80ff00, 0xc080ff, 0xffd000};
// The order here is the order of the cycle, and it wraps: after 16 comes 1.
constexpr double kWidths[] = {1, 2, 4, 6, 10, 16};
// Shared by drawings, layers and pins. It runs from full downwards, so a new pin, made at 0.5,
// goes to 0.25 on its first step and then back to 1.
constexpr double kOpacities[] = {1, 0.75, 0.5, 0.25};

// Rounds instead of cutting: 0.29 * 100 comes out just below 29 in a double and would otherwise
// read as 28.
std::string percent(double share)
{
    return texts::format(texts::percent_value, int(std::lround(share * 100)));
}

// The next value of a cycle after `now` (the first when `now` is none).
template <size_t N>
double next_of(const double (&values)[N], double now)
{
    // Matches within a small tolerance, not exactly. In kWidths, 4 gives 6 and 16 wraps to 1,
    // while 5 is not in the table and falls through to the first value, 1.
    for (size_t i = 0; i < N; ++i)
        if (std::fabs(values[i] - now) < 1e-9)
            return values[(i + 1) % N];
    return values[0];
}

// The switch has no default label, so a compiler that warns about unhandled values can point at a
// tool added without a name. None leaves the switch and shares the last return.
const char* tool_name(ZivoCaptureUI::PlanTool tool)
{
    using T = ZivoCaptureUI::PlanTool;
    switch (tool) {
    case T::Freehand: return texts::tr(texts::draw_kind_freehand);
    case T::Line: return texts::tr(texts::draw_kind_line);
    case T::Arrow: return texts::tr(texts::draw_kind_arrow);
    case T::Ellipse: return texts::tr(texts::draw_kind_ellipse);
    case T::Marker: return texts::tr(texts::draw_kind_marker);
    case T::Text: return texts::tr(texts::draw_kind_text);
    case T::Path: return texts::tr(texts::motion_path);
    case T::Choose: return texts::tr(texts::tool_choose);
    case T::None: break;
    }
    return texts::tr(texts::tool_none);
}

// Worked out from take on each call, so that loading and saving use the folder of the take now in
// hand.
std::string plan_path_of(const Take& take)
{
    return take.dir + "/" + kPlanFileName;
}

}  // namespace

// Fills plan_ from the take's folder and connects the view's mouse events to plan_mouse().
// Problems are reported last, when the view already has whatever could be read.
void ZivoCaptureUI::load_plan()
{
    std::vector<std::string> problems;
    const std::string path = plan_path_of(take);
    const PlanRead read = plan_read_file(path, &plan_, &problems);
    // A file read only in part counts as damaged too: the next save would write back just the
    // lines that were understood, so save_plan() must first put the file aside.
    plan_damaged_ = read == PlanRead::Refused || !problems.empty();
    imgv->on_plan_mouse = plan_mouse_cb;
    imgv->on_plan_mouse_data = this;
    plan_shown();
    if (problems.empty())
        return;
    // The terminal gets each problem; the error shown to the user names only the first, with their
    // number when lines were ignored.
    for (const std::string& p : problems)
        std::fprintf(stderr, "%s: %s\n", path.c_str(), p.c_str());
    std::string text =
        read == PlanRead::Refused
            ? texts::format(texts::plan_not_read, problems.front())
            : texts::format(problems.size() > 1 ? texts::plan_lines_ignored_more
                                                : texts::plan_lines_ignored,
                            problems.size(), problems.front());
    show_error(text);
}

// Brings the view's overlay up to date and redraws. The overlay gets pointers to plan_ and the
// sketches, not copies, but the chosen indices and the choice of sketch are set here, so call this
// after changing any of them. A null sketch pointer means nothing is being drawn.
void ZivoCaptureUI::plan_shown()
{
    imgv->overlay.plan = &plan_;
    imgv->overlay.sketch = sketching_ ? &sketch_ : nullptr;
    imgv->overlay.sketch_path =
        plan_tool_ == PlanTool::Path && !path_sketch_.keys.empty() ? &path_sketch_ : nullptr;
    imgv->overlay.chosen_layer = chosen_layer_;
    imgv->overlay.chosen_item = chosen_item_;
    imgv->overlay.chosen_path = chosen_path_;
    // The view only learns that some tool is on; which one matters in plan_mouse().
    imgv->plan_tool = plan_tool_ != PlanTool::None;
    imgv->redraw();
}

// A file read with problems is moved aside (dated) before the first
// rewrite: what it held is never lost by a save.
void ZivoCaptureUI::save_plan()
{
    const std::string path = plan_path_of(take);
    if (plan_damaged_) {
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
        const int err = take_io_move(path, path + "." + stamp + ".bak");
        // ENOENT means there is no file left to keep, so the save goes on. After another error it
        // returns before writing, with plan_damaged_ still set: the old file stays as it is, and
        // the next save tries the move again.
        if (err != 0 && err != ENOENT) {
            show_error(texts::format(texts::plan_damaged_not_set_aside, file_error_text(err)));
            return;
        }
        plan_damaged_ = false;
    }
    // The whole plan is written each time. If that fails, plan_ still holds the change, and the
    // next save carries it along.
    const int err = plan_write_file(path, plan_);
    if (err != 0)
        show_error(texts::format(texts::plan_not_saved, file_error_text(err)));
}

// The common way to edit the plan as one undo step. The edit runs at once on plan_ itself; if the
// result equals the copy taken before, nothing is recorded or written. Otherwise the earlier state
// goes on the undo stack under the name `what`, then the plan is saved and shown. Chosen indices
// are left alone, so a caller that erases something must reset them itself, before calling.
void ZivoCaptureUI::change_plan(const std::string& what, const std::function<void(Plan&)>& change)
{
    Plan before = plan_;
    change(plan_);
    if (plan_ == before)
        return;
    plan_history_.record(before, what);
    save_plan();
    plan_shown();
}

// Puts the state before the last step back into plan_ and names that step in the status line. The
// result is saved like an edit, so plan.txt follows the undo.
void ZivoCaptureUI::plan_undo()
{
    std::string what;
    if (!plan_history_.undo(&plan_, &what)) {
        show_status(texts::tr(texts::plan_nothing_to_undo));
        return;
    }
    // The restored plan may have fewer layers, items or paths, or others at the same places, so an
    // old index could name the wrong thing.
    chosen_layer_ = chosen_item_ = chosen_path_ = -1;
    save_plan();
    plan_shown();
    show_status(texts::format(texts::plan_undone, what).c_str());
}

// The mirror of plan_undo(), with the same dropping of the choice and the same save.
void ZivoCaptureUI::plan_redo()
{
    std::string what;
    if (!plan_history_.redo(&plan_, &what)) {
        show_status(texts::tr(texts::plan_nothing_to_redo));
        return;
    }
    chosen_layer_ = chosen_item_ = chosen_path_ = -1;
    save_plan();
    plan_shown();
    show_status(texts::format(texts::plan_redone, what).c_str());
}

void ZivoCaptureUI::set_plan_tool(PlanTool tool)
{
    // Leaving the path tool keeps a path of two or more keys, with the number of captures set at
    // its first key; a single key is dropped by the reset below. This has to come before that
    // reset.
    if (plan_tool_ == PlanTool::Path && tool != PlanTool::Path && path_sketch_.keys.size() >= 2)
        finish_path(path_sketch_.captures);
    plan_tool_ = tool;
    sketching_ = false;
    path_sketch_ = MotionPath{};
    // Going to Choose keeps the choice, so a path just made by finish_path() stays chosen and
    // Delete can act on it at once.
    if (tool != PlanTool::Choose)
        chosen_layer_ = chosen_item_ = chosen_path_ = -1;
    plan_shown();
    std::string text;
    if (tool == PlanTool::Path)
        text = texts::format(texts::plan_tool_path, tool_name(tool));
    else if (tool == PlanTool::Choose)
        text = texts::format(texts::plan_tool_choose, tool_name(tool));
    else if (tool != PlanTool::None)
        text = texts::format(texts::plan_tool_drawing, tool_name(tool),
                             texts::tr(kPalette[plan_colour_].name), int(plan_width_),
                             percent(plan_opacity_));
    else
        text = texts::format(texts::plan_tool_off, tool_name(tool));
    show_status(text.c_str());
}

// The view holds a plain function pointer and a void pointer, both set in load_plan(); this turns
// the pair back into a method call.
void ZivoCaptureUI::plan_mouse_cb(void* self, int event, PicturePoint p)
{
    static_cast<ZivoCaptureUI*>(self)->plan_mouse(event, p);
}

// Sends a mouse event to the tool in use. Choose, Text and Path are dealt with inside the switch
// and return there; the five drawing tools go on below it, where a press starts sketch_, dragging
// shapes it and the release puts it into the plan.
void ZivoCaptureUI::plan_mouse(int event, PicturePoint p)
{
    // busy_ is set while a dialog is open. FLTK dialogs run their own event loop, so without this
    // check an event could start a second action in the middle of the first.
    if (busy_)
        return;
    const bool press = event == FL_PUSH, release = event == FL_RELEASE;
    switch (plan_tool_) {
    case PlanTool::None:
        return;
    case PlanTool::Choose:
        if (press) {
            choose_at(p);
        } else if (dragged_path_ >= 0 && size_t(dragged_path_) < plan_.paths.size()) {
            // The plan changes as the tick or key follows the pointer; the
            // undo step was taken on the press.
            MotionPath& path = plan_.paths[size_t(dragged_path_)];
            // A tick goes to the place on the curve nearest the pointer, kept as a share of the
            // path, so it cannot leave the path. A key goes to the pointer itself and bends the
            // curve.
            if (dragged_tick_ >= 0)
                path_set_tick_share(&path, dragged_tick_,
                                    polyline_share_near(path_curve(path.keys), p));
            else if (dragged_key_ >= 0 && size_t(dragged_key_) < path.keys.size())
                path.keys[size_t(dragged_key_)] = p;
            // The file is written once, on release, and not for each movement. change_plan() is
            // not used here because it would record an undo step per event.
            if (release) {
                dragged_path_ = dragged_tick_ = dragged_key_ = -1;
                save_plan();
            }
            plan_shown();
        }
        return;
    case PlanTool::Text:
        if (press)
            place_text(p);
        return;
    case PlanTool::Path:
        // Only presses add keys, and presses beyond kPathMaxKeys are ignored.
        if (press && path_sketch_.keys.size() < size_t(kPathMaxKeys)) {
            // The first key settles the path's colour, spacing and first capture; later keys only
            // add points.
            if (path_sketch_.keys.empty()) {
                // Goes by the number of paths in the plan: with six made, 6 % 6 is 0 and the
                // seventh takes the first colour again.
                path_sketch_.colour = kPathColours[plan_.paths.size() % std::size(kPathColours)];
                // Stands if the path ends by a change of tool; Enter asks for a number and
                // replaces it.
                path_sketch_.captures = 10;
                path_sketch_.spacing = plan_spacing_;
                path_sketch_.first_capture = imgv->shown_capture();
            }
            path_sketch_.keys.push_back(p);
            plan_shown();
            show_status(texts::format(texts::path_keys_so_far, path_sketch_.keys.size()).c_str());
        }
        return;
    default:
        break;
    }
    if (press) {
        sketch_ = DrawItem{};
        sketch_.colour = kPalette[plan_colour_].rgb;
        sketch_.width = plan_width_;
        sketch_.opacity = plan_opacity_;
        static const DrawKind kinds[] = {DrawKind::Freehand, DrawKind::Line, DrawKind::Arrow,
                                         DrawKind::Ellipse, DrawKind::Marker};
        // The index is the tool's distance from Freehand, so the table must list the kinds in the
        // order of PlanTool, where these five have to stay next to each other. The switch above
        // has already returned for the other tools.
        sketch_.kind = kinds[int(plan_tool_) - int(PlanTool::Freehand)];
        sketch_.points = {p};
        // Lines, arrows and ellipses have both points from the press on, so that dragging can
        // overwrite pts[1] without a size check.
        if (sketch_.kind != DrawKind::Freehand && sketch_.kind != DrawKind::Marker)
            sketch_.points.push_back(p);
        sketching_ = true;
    } else if (sketching_) {
        std::vector<PicturePoint>& pts = sketch_.points;
        if (sketch_.kind == DrawKind::Freehand) {
            const PicturePoint last = pts.back();
            // One screen pixel in picture units: 2 at a scale of 0.5, and 0.5 at a scale of 2.
            // Smaller movements add no point to a freehand stroke. The floor of 0.05 keeps a tiny
            // or zero scale from giving an endless step.
            const double step = 1.0 / std::max(0.05, imgv->shown_map().scale());
            if (std::hypot(p.x - last.x, p.y - last.y) >= step && pts.size() < size_t(kDrawMaxPoints))
                pts.push_back(p);
        } else if (sketch_.kind != DrawKind::Marker) {
            pts[1] = p;
        }
    }
    // A release without a press before it finds sketching_ false and adds nothing. The flag is
    // cleared before change_plan(), whose call to plan_shown() then stops showing the sketch.
    if (release && sketching_) {
        sketching_ = false;
        const std::vector<PicturePoint>& pts = sketch_.points;
        const bool empty = pts.size() == 2 && pts[0] == pts[1] && sketch_.kind != DrawKind::Line;
        if (!empty) {
            const DrawItem item = sketch_;
            // The change below makes the first layer when there is none, and the active index has
            // to point at it.
            if (plan_.layers.empty())
                active_layer_ = 0;
            change_plan(texts::format(texts::plan_change_drawing, draw_kind_name(item.kind)), [&](Plan& plan) {
                // The layer is made inside the same change as the drawing, so one undo takes both
                // away.
                if (plan.layers.empty())
                    plan.layers.push_back(DrawLayer{texts::format(texts::layer_name, 1), true, 1.0, {}});
                // An undo can leave active_layer_ past the end; it then means the last layer. With
                // active_layer_ 2 and two layers left, the index is 1.
                DrawLayer& layer = plan.layers[size_t(std::min(active_layer_, int(plan.layers.size()) - 1))];
                // A full layer takes no more. The plan then stays equal, so change_plan() records
                // no empty undo step.
                if (layer.items.size() < size_t(kDrawMaxItems))
                    layer.items.push_back(item);
            });
        }
    }
    plan_shown();
}

void ZivoCaptureUI::place_text(PicturePoint p)
{
    busy_ = true;
    // The question goes through "%s", so that a percent sign in a translation is not taken as a
    // format.
    const char* typed = fl_input("%s", "", texts::tr(texts::ask_text_over_view));
    busy_ = false;
    // fl_input() returns null on Cancel; empty text would leave an invisible item, so neither
    // changes the plan.
    if (typed == nullptr || typed[0] == '\0')
        return;
    DrawItem item;
    item.kind = DrawKind::Text;
    item.points = {p};
    item.text = std::string(typed).substr(0, kDrawMaxText);
    item.colour = kPalette[plan_colour_].rgb;
    // Text takes four times the stroke width, but at least 16: widths 1, 2 and 4 all give 16, 6
    // gives 24 and 16 gives 64.
    item.width = std::max(16.0, plan_width_ * 4);
    item.opacity = plan_opacity_;
    change_plan(texts::tr(texts::draw_kind_text), [&](Plan& plan) {
        if (plan.layers.empty())
            plan.layers.push_back(DrawLayer{texts::format(texts::layer_name, 1), true, 1.0, {}});
        plan.layers[size_t(std::min(active_layer_, int(plan.layers.size()) - 1))].items.push_back(item);
    });
}

// Finds what lies under a press, trying path keys first, then ticks, then drawings. A key or tick
// is also taken up for dragging, which plan_mouse() carries on until the release; a drawing is
// only chosen.
void ZivoCaptureUI::choose_at(PicturePoint p)
{
    // Eight screen pixels in picture units, so aiming is equally easy at each zoom: 16 units at a
    // scale of 0.5, and at most 160 because of the floor.
    const double reach = 8 / std::max(0.05, imgv->shown_map().scale());
    chosen_layer_ = chosen_item_ = chosen_path_ = -1;
    dragged_path_ = dragged_tick_ = dragged_key_ = -1;
    int path = -1, tick = -1;
    // The break leaves only the inner loop; the test of dragged_path_ ends the outer one. Where
    // keys of two paths overlap, the earlier path wins.
    for (size_t k = 0; k < plan_.paths.size() && dragged_path_ < 0; ++k) {
        const std::vector<PicturePoint>& keys = plan_.paths[k].keys;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (std::hypot(keys[i].x - p.x, keys[i].y - p.y) <= reach) {
                dragged_path_ = int(k);
                dragged_key_ = int(i);
                break;
            }
        }
    }
    if (dragged_path_ < 0 && plan_tick_at(plan_, p, reach, &path, &tick)) {
        dragged_path_ = path;
        dragged_tick_ = tick;
    }
    if (dragged_path_ >= 0) {
        chosen_path_ = dragged_path_;
        // Recorded before the drag touches plan_, so a single undo brings back the position from
        // before the press.
        plan_history_.record(plan_, texts::tr(dragged_tick_ >= 0 ? texts::plan_change_tick_dragged
                                                                 : texts::plan_change_key_dragged));
        // Ticks count from 0 at the path's first capture: tick 3 of a path starting at capture 12
        // is capture 15.
        show_status(dragged_tick_ >= 0
                        ? texts::format(texts::drag_path_tick,
                                        plan_.paths[size_t(dragged_path_)].first_capture +
                                            dragged_tick_)
                              .c_str()
                        : texts::tr(texts::drag_path_key));
    } else if (plan_item_at(plan_, p, reach, &chosen_layer_, &chosen_item_)) {
        // The next drawing goes into the layer of the one just chosen.
        active_layer_ = chosen_layer_;
        show_status(texts::format(texts::drawing_chosen,
                                  draw_kind_name(plan_.layers[size_t(chosen_layer_)]
                                                     .items[size_t(chosen_item_)].kind),
                                  plan_.layers[size_t(chosen_layer_)].name)
                        .c_str());
    }
    plan_shown();
}

// The path the path commands act on: the one chosen, else the last made.
int ZivoCaptureUI::path_in_hand() const
{
    // Checked against the size as well, so an outdated index falls back to the last path. With no
    // path at all the result is -1, which callers must test.
    if (chosen_path_ >= 0 && size_t(chosen_path_) < plan_.paths.size())
        return chosen_path_;
    return plan_.paths.empty() ? -1 : int(plan_.paths.size()) - 1;
}

// Turns path_sketch_ into a path of the plan with the given number of captures, held between 1 and
// kPathMaxCaptures. The sketch is emptied first, so it is never shown on top of the finished path;
// it is also gone when the plan already has its limit of paths.
void ZivoCaptureUI::finish_path(int captures)
{
    if (path_sketch_.keys.empty())
        return;
    MotionPath path = path_sketch_;
    path.captures = std::max(1, std::min(kPathMaxCaptures, captures));
    path_sketch_ = MotionPath{};
    if (plan_.paths.size() >= size_t(kPlanMaxPaths)) {
        show_error(texts::tr(texts::too_many_paths));
        plan_shown();
        return;
    }
    change_plan(texts::tr(texts::motion_path), [&](Plan& plan) { plan.paths.push_back(path); });
    // The new path is last only once change_plan() has returned. That call showed the old choice,
    // hence the second plan_shown().
    chosen_path_ = int(plan_.paths.size()) - 1;
    plan_shown();
    show_status(texts::format(texts::path_made, path.captures, path.first_capture,
                              spacing_name(path.spacing))
                    .c_str());
}

void ZivoCaptureUI::cycle_path_spacing()
{
    const int k = path_in_hand();
    if (k < 0) {
        // Without a path, only the spacing for the next one changes: a setting, with no undo step
        // and no save. The modulo is one less than the count to leave out the last kind, Chart.
        plan_spacing_ = Spacing((int(plan_spacing_) + 1) % (kSpacingCount - 1));
        show_status(texts::format(texts::next_paths_spacing, spacing_name(plan_spacing_)).c_str());
        return;
    }
    // The chart comes by dragging ticks; the cycle goes through the formulas.
    const Spacing now = plan_.paths[size_t(k)].spacing;
    const Spacing next = now == Spacing::Chart ? Spacing::Even
                                               : Spacing((int(now) + 1) % (kSpacingCount - 1));
    // The setting follows too, so the next path starts with the spacing just picked.
    plan_spacing_ = next;
    // The old tick positions would have no meaning under a formula, so they go in the same step;
    // undo brings back both.
    change_plan(texts::tr(texts::plan_change_path_spacing), [&](Plan& plan) {
        plan.paths[size_t(k)].spacing = next;
        plan.paths[size_t(k)].chart.clear();
    });
    show_status(texts::format(texts::path_spacing_now, spacing_name(next)).c_str());
}

// Colour, width and opacity are settings for the next drawing. They are not part of the plan:
// existing items keep theirs, and neither undo nor plan.txt is involved.
void ZivoCaptureUI::cycle_plan_colour()
{
    plan_colour_ = (plan_colour_ + 1) % kPaletteSize;
    show_status(texts::format(texts::drawing_colour_now, texts::tr(kPalette[plan_colour_].name)).c_str());
}

void ZivoCaptureUI::cycle_plan_width()
{
    plan_width_ = next_of(kWidths, plan_width_);
    show_status(texts::format(texts::stroke_width_now, int(plan_width_)).c_str());
}

void ZivoCaptureUI::cycle_plan_opacity()
{
    plan_opacity_ = next_of(kOpacities, plan_opacity_);
    show_status(texts::format(texts::drawing_opacity_now, percent(plan_opacity_)).c_str());
}

void ZivoCaptureUI::new_layer()
{
    if (plan_.layers.size() >= size_t(kDrawMaxLayers)) {
        show_error(texts::tr(texts::too_many_layers));
        return;
    }
    // Numbered by position: with two layers there, the new one gets number 3.
    const std::string name = texts::format(texts::layer_name, plan_.layers.size() + 1);
    change_plan(texts::tr(texts::plan_change_new_layer), [&](Plan& plan) { plan.layers.push_back(DrawLayer{name, true, 1.0, {}}); });
    active_layer_ = int(plan_.layers.size()) - 1;
    show_status(texts::format(texts::layer_made_active, name).c_str());
}

void ZivoCaptureUI::next_layer()
{
    if (plan_.layers.empty()) {
        show_status(texts::tr(texts::no_layer_yet));
        return;
    }
    // The modulo wraps from the last layer to the first and also brings an index left too high by
    // an undo back into range.
    active_layer_ = (active_layer_ + 1) % int(plan_.layers.size());
    const DrawLayer& layer = plan_.layers[size_t(active_layer_)];
    show_status(texts::format(layer.visible ? texts::active_layer_visible : texts::active_layer_hidden,
                              layer.name, percent(layer.opacity))
                    .c_str());
}

void ZivoCaptureUI::toggle_layer()
{
    if (plan_.layers.empty())
        return;
    const size_t l = size_t(std::min(active_layer_, int(plan_.layers.size()) - 1));
    // Worked out before the change, so that the undo name, the edit and the status line agree on
    // the new state.
    const bool visible = !plan_.layers[l].visible;
    change_plan(texts::tr(visible ? texts::plan_change_layer_shown : texts::plan_change_layer_hidden),
                [&](Plan& plan) { plan.layers[l].visible = visible; });
    show_status(texts::format(visible ? texts::layer_shown : texts::layer_hidden, plan_.layers[l].name).c_str());
}

void ZivoCaptureUI::cycle_layer_opacity()
{
    if (plan_.layers.empty())
        return;
    const size_t l = size_t(std::min(active_layer_, int(plan_.layers.size()) - 1));
    // A layer's opacity is part of the plan, so unlike the drawing opacity this step can be undone
    // and is saved.
    const double opacity = next_of(kOpacities, plan_.layers[l].opacity);
    change_plan(texts::tr(texts::plan_change_layer_opacity), [&](Plan& plan) { plan.layers[l].opacity = opacity; });
    show_status(texts::format(texts::layer_opacity_now, plan_.layers[l].name, percent(opacity)).c_str());
}

// The capture chosen in the strip, or the one before the live slot.
void ZivoCaptureUI::toggle_pin()
{
    const int selected = selected_capture();
    // The strip counts from 0 and captures from 1: the fifth picture has index 4 and is capture 5.
    const int capture = selected >= 0 ? selected + 1 : imgv->shown_capture() - 1;
    // With nothing captured yet, the live slot is 1 and the line above gives 0, which is refused
    // here.
    if (capture < 1 || size_t(capture) > take.shots.size()) {
        show_status(texts::tr(texts::no_capture_to_pin));
        return;
    }
    const int pin = plan_pin_of(plan_, capture);
    // The limit holds only for adding; a pinned capture can still be unpinned when the list is
    // full.
    if (pin < 0 && plan_.pins.size() >= size_t(kPlanMaxPins)) {
        show_error(texts::tr(texts::too_many_pins));
        return;
    }
    change_plan(texts::tr(pin < 0 ? texts::plan_change_pinned : texts::plan_change_unpinned), [&](Plan& plan) {
        if (pin < 0)
            plan.pins.push_back(PinnedCapture{capture, 0.5});
        else
            plan.pins.erase(plan.pins.begin() + pin);
    });
    show_status(texts::format(pin < 0 ? texts::capture_pinned : texts::capture_unpinned, capture).c_str());
}

void ZivoCaptureUI::cycle_pin_opacity()
{
    if (plan_.pins.empty()) {
        show_status(texts::tr(texts::no_pinned_capture));
        return;
    }
    // Acts on the pin added last, the same one toggle_difference() falls back on.
    const double opacity = next_of(kOpacities, plan_.pins.back().opacity);
    change_plan(texts::tr(texts::plan_change_pin_opacity), [&](Plan& plan) { plan.pins.back().opacity = opacity; });
    show_status(texts::format(texts::pinned_capture_opacity, plan_.pins.back().capture, percent(opacity))
                    .c_str());
}

void ZivoCaptureUI::toggle_difference()
{
    imgv->difference_view = !imgv->difference_view;
    // 0 means that no capture was picked for comparing, so a choice from an earlier use does not
    // linger.
    imgv->difference_with = 0;
    imgv->redraw();
    if (!imgv->difference_view) {
        show_status(texts::tr(texts::difference_off));
        return;
    }
    // A capture chosen in the strip is the one compared: the view goes live
    // to compare the camera with it.
    const int selected = selected_capture();
    if (!want_live_ && selected >= 0 && size_t(selected) < take.shots.size()) {
        imgv->difference_with = selected + 1;
        set_live(true);
    }
    // The order of preference: the capture chosen in the strip, then the last pin, then the one
    // before the capture shown.
    const int compared = imgv->difference_with > 0 ? imgv->difference_with
                         : plan_.pins.empty()      ? imgv->shown_capture() - 1
                                                   : plan_.pins.back().capture;
    show_status(texts::format(texts::difference_on, compared).c_str());
}

// Deletes the chosen drawing, or else the chosen path, as one undo step. Returns false when
// nothing valid is chosen, so that the key handler can tell whether the key was used.
bool ZivoCaptureUI::delete_chosen()
{
    if (chosen_layer_ >= 0 && size_t(chosen_layer_) < plan_.layers.size() && chosen_item_ >= 0 &&
        size_t(chosen_item_) < plan_.layers[size_t(chosen_layer_)].items.size()) {
        const size_t l = size_t(chosen_layer_), i = size_t(chosen_item_);
        // Reset before the change, because change_plan() redraws at once and the view would
        // otherwise get an index to an erased item. The copies l and i keep the place.
        chosen_layer_ = chosen_item_ = -1;
        change_plan(texts::tr(texts::plan_change_drawing_deleted),
                    [&](Plan& plan) { plan.layers[l].items.erase(plan.layers[l].items.begin() + long(i)); });
        show_status(texts::tr(texts::drawing_deleted));
        return true;
    }
    if (chosen_path_ >= 0 && size_t(chosen_path_) < plan_.paths.size()) {
        const size_t k = size_t(chosen_path_);
        chosen_path_ = -1;
        change_plan(texts::tr(texts::plan_change_path_deleted), [&](Plan& plan) { plan.paths.erase(plan.paths.begin() + long(k)); });
        show_status(texts::tr(texts::path_deleted));
        return true;
    }
    return false;
}

// While a tool is on, Esc leaves it, Enter ends a path and Delete removes
// what is chosen, before the station's keys (Return captures, Esc leaves
// memory view, Delete deletes a capture).
bool ZivoCaptureUI::handle_plan_key()
{
    const int key = Fl::event_key();
    // Keys with a modifier are left alone, so shortcuts such as Alt+Z still work while a tool is
    // on.
    if (plan_tool_ == PlanTool::None || (Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META)))
        return false;
    if (key == FL_Escape) {
        set_plan_tool(PlanTool::None);
        return true;
    }
    if ((key == FL_Enter || key == FL_KP_Enter) && plan_tool_ == PlanTool::Path) {
        // The key counts as used even without a path begun, so Enter does not take a capture by
        // accident.
        if (path_sketch_.keys.empty())
            return true;
        busy_ = true;
        const char* typed = fl_input("%s", "10", texts::tr(texts::ask_path_captures));
        busy_ = false;
        // Cancel and text that is no number both give 0; the sketch then stays open for more keys.
        const int captures = typed != nullptr ? std::atoi(typed) : 0;
        if (captures >= 1)
            finish_path(captures);
        return true;
    }
    return (key == FL_Delete || key == FL_BackSpace) && plan_tool_ == PlanTool::Choose &&
           delete_chosen();
}

// The single entry point for planning commands. `value` is the tool's number for Tool, nonzero for
// a folder in LoadReference, and a signed number of frames in ShiftReference; the other actions
// ignore it.
void ZivoCaptureUI::plan(PlanAction action, int value)
{
    switch (action) {
    // Holds the number within the nine tools, 0 to 8; the bound must grow with PlanTool.
    case PlanAction::Tool: set_plan_tool(PlanTool(std::max(0, std::min(8, value)))); break;
    case PlanAction::Colour: cycle_plan_colour(); break;
    case PlanAction::Width: cycle_plan_width(); break;
    case PlanAction::Opacity: cycle_plan_opacity(); break;
    case PlanAction::NewLayer: new_layer(); break;
    case PlanAction::NextLayer: next_layer(); break;
    case PlanAction::ToggleLayer: toggle_layer(); break;
    case PlanAction::LayerOpacity: cycle_layer_opacity(); break;
    case PlanAction::Spacing: cycle_path_spacing(); break;
    case PlanAction::Pin: toggle_pin(); break;
    case PlanAction::PinOpacity: cycle_pin_opacity(); break;
    case PlanAction::Difference: toggle_difference(); break;
    case PlanAction::LoadReference: load_reference(value != 0); break;
    case PlanAction::ReferenceView: cycle_reference_view(); break;
    case PlanAction::ShiftReference: shift_reference(value); break;
    case PlanAction::Undo: plan_undo(); break;
    case PlanAction::Redo: plan_redo(); break;
    }
}

void ZivoCaptureUI::load_reference(bool folder)
{
    // Asked before the dialog opens, so nobody picks footage that start() would then refuse.
    if (reference_.reading()) {
        show_status(texts::tr(texts::reference_still_reading));
        return;
    }
    busy_ = true;
    const char* chosen =
        folder ? fl_dir_chooser(texts::tr(texts::choose_reference_folder), take.dir.c_str(), 0)
               : fl_file_chooser(texts::tr(texts::choose_reference_video), "*", take.dir.c_str(), 0);
    busy_ = false;
    if (chosen != nullptr && chosen[0] != '\0')
        load_reference_from(chosen);
}

void ZivoCaptureUI::load_reference_from(const std::string& path)
{
    // At the animation's size, no larger than 960 pixels wide: a reference
    // guides the eye, and a long one must fit in memory.
    int width = imgv->live_frame != nullptr ? imgv->live_frame->GetWidth() : animation_width_;
    int height = imgv->live_frame != nullptr ? imgv->live_frame->GetHeight() : animation_height_;
    if (width > 960) {
        // Keeps the proportions and clears the lowest bit for an even height: 1920 by 1082 gives
        // 541, then 540. The height must be worked out before width is overwritten.
        height = std::max(2, height * 960 / width) & ~1;
        width = 960;
    }
    if (!reference_.start(path, width, height)) {
        show_status(texts::tr(texts::reference_still_reading));
        return;
    }
    show_status(texts::format(texts::reference_reading, path).c_str());
}

// Meant to be called again and again. finish() gives true once per loaded footage; false with an
// empty `why` means there is no news yet, and false with a reason means reading failed and the
// earlier footage stays.
void ZivoCaptureUI::reference_poll()
{
    std::string why;
    if (reference_.finish(&why)) {
        ++imgv->still_version;  // the old footage's pictures are gone
        imgv->reference = &reference_;
        // New footage starts unshifted, at half opacity over the view, which matches state 0 of
        // cycle_reference_view().
        imgv->reference_offset = 0;
        reference_view_ = 0;
        imgv->reference_opacity = 0.5;
        imgv->reference_beside = false;
        imgv->redraw();
        show_status(texts::format(texts::reference_loaded, reference_.frames()).c_str());
    } else if (!why.empty()) {
        show_error(texts::format(texts::reference_not_loaded, why));
    }
}

void ZivoCaptureUI::cycle_reference_view()
{
    if (reference_.frames() == 0) {
        show_status(texts::tr(texts::no_reference));
        return;
    }
    // The states are 0 over at half, 1 over at full, 2 beside and 3 hidden, in the order of
    // names[].
    reference_view_ = (reference_view_ + 1) % 4;
    static const texts::Text names[] = {texts::reference_over_half, texts::reference_over_full,
                                        texts::reference_beside, texts::reference_hidden};
    // Hiding only takes the pointer from the view; the pictures stay in memory, so the next step
    // shows them without reading again.
    imgv->reference = reference_view_ == 3 ? nullptr : &reference_;
    imgv->reference_opacity = reference_view_ == 1 ? 1.0 : 0.5;
    imgv->reference_beside = reference_view_ == 2;
    imgv->redraw();
    show_status(texts::format(texts::reference_view_now, texts::tr(names[reference_view_])).c_str());
}

void ZivoCaptureUI::shift_reference(int frames)
{
    if (reference_.frames() == 0)
        return;
    // Shifts add up from call to call and are held at 100000 either way. The sign picks the
    // wording below, so the number is shown without it.
    imgv->reference_offset = std::max(-100000, std::min(100000, imgv->reference_offset + frames));
    imgv->redraw();
    show_status(texts::format(imgv->reference_offset < 0 ? texts::reference_shifted_back
                                                         : texts::reference_shifted_on,
                              std::abs(imgv->reference_offset))
                    .c_str());
}
