// Planning the move over the view: the drawing tools and layers, the motion
// paths, the pinned captures and the difference view. Every change is
// written to the take folder's plan.txt at once and can be undone (its own
// stack: Alt+Z, Alt+Y); none of it touches a capture or an export.
#include "capture_app/zivo_capture_ui.h"

#include "files/file_errors.h"
#include "planning/plan_file.h"
#include "take/take_io.h"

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

struct NamedColour {
    uint32_t rgb;
    const char* name;
};

constexpr NamedColour kPalette[] = {
    {0xff0000, "vermelho"}, {0xffff00, "amarelo"}, {0x00ff00, "verde"}, {0x00ffff, "ciano"},
    {0x0000ff, "azul"},     {0xff00ff, "magenta"}, {0xffffff, "branco"}, {0x000000, "preto"},
};
constexpr int kPaletteSize = int(sizeof kPalette / sizeof kPalette[0]);
// Paths take these in turn, one per moving part.
constexpr uint32_t kPathColours[] = {0xff8000, 0x00c0ff, 0xff40c0, 0x80ff00, 0xc080ff, 0xffd000};
constexpr double kWidths[] = {1, 2, 4, 6, 10, 16};
constexpr double kOpacities[] = {1, 0.75, 0.5, 0.25};

std::string percent(double share)
{
    return std::to_string(int(std::lround(share * 100))) + " %";
}

// The next value of a cycle after `now` (the first when `now` is none).
template <size_t N>
double next_of(const double (&values)[N], double now)
{
    for (size_t i = 0; i < N; ++i)
        if (std::fabs(values[i] - now) < 1e-9)
            return values[(i + 1) % N];
    return values[0];
}

const char* tool_name(ZivoCaptureUI::PlanTool tool)
{
    using T = ZivoCaptureUI::PlanTool;
    switch (tool) {
    case T::Freehand: return "mão livre";
    case T::Line: return "linha";
    case T::Arrow: return "seta";
    case T::Ellipse: return "elipse";
    case T::Marker: return "marca";
    case T::Text: return "texto";
    case T::Path: return "caminho de movimento";
    case T::Choose: return "escolher";
    case T::None: break;
    }
    return "nenhuma";
}

std::string plan_path_of(const Take& take)
{
    return take.dir + "/" + kPlanFileName;
}

}  // namespace

void ZivoCaptureUI::load_plan()
{
    std::vector<std::string> problems;
    const std::string path = plan_path_of(take);
    const PlanRead read = plan_read_file(path, &plan_, &problems);
    plan_damaged_ = read == PlanRead::Refused || !problems.empty();
    imgv->on_plan_mouse = plan_mouse_cb;
    imgv->on_plan_mouse_data = this;
    plan_shown();
    if (problems.empty())
        return;
    for (const std::string& p : problems)
        std::fprintf(stderr, "%s: %s\n", path.c_str(), p.c_str());
    std::string text = read == PlanRead::Refused
                           ? "O planejamento (plan.txt) não foi lido: " + problems.front() +
                                 ". A tomada abriu sem ele; o arquivo fica guardado ao lado."
                           : "O planejamento (plan.txt) abriu com " +
                                 std::to_string(problems.size()) + " linha(s) ignorada(s): " +
                                 problems.front() + (problems.size() > 1 ? " ..." : ".");
    show_error(text);
}

void ZivoCaptureUI::plan_shown()
{
    imgv->overlay.plan = &plan_;
    imgv->overlay.sketch = sketching_ ? &sketch_ : nullptr;
    imgv->overlay.sketch_path =
        plan_tool_ == PlanTool::Path && !path_sketch_.keys.empty() ? &path_sketch_ : nullptr;
    imgv->overlay.chosen_layer = chosen_layer_;
    imgv->overlay.chosen_item = chosen_item_;
    imgv->overlay.chosen_path = chosen_path_;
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
        if (err != 0 && err != ENOENT) {
            show_error("O planejamento não foi gravado: o plan.txt danificado não pôde ser posto "
                       "de lado (" + file_error_text(err) + ").");
            return;
        }
        plan_damaged_ = false;
    }
    const int err = plan_write_file(path, plan_);
    if (err != 0)
        show_error("O planejamento não foi gravado em plan.txt: " + file_error_text(err) +
                   ". Os desenhos continuam na janela; tente de novo.");
}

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

void ZivoCaptureUI::plan_undo()
{
    std::string what;
    if (!plan_history_.undo(&plan_, &what)) {
        show_status("Nada a desfazer no planejamento.");
        return;
    }
    chosen_layer_ = chosen_item_ = chosen_path_ = -1;
    save_plan();
    plan_shown();
    show_status(("Planejamento desfeito: " + what + ".").c_str());
}

void ZivoCaptureUI::plan_redo()
{
    std::string what;
    if (!plan_history_.redo(&plan_, &what)) {
        show_status("Nada a refazer no planejamento.");
        return;
    }
    chosen_layer_ = chosen_item_ = chosen_path_ = -1;
    save_plan();
    plan_shown();
    show_status(("Planejamento refeito: " + what + ".").c_str());
}

void ZivoCaptureUI::set_plan_tool(PlanTool tool)
{
    if (plan_tool_ == PlanTool::Path && tool != PlanTool::Path && path_sketch_.keys.size() >= 2)
        finish_path(path_sketch_.captures);
    plan_tool_ = tool;
    sketching_ = false;
    path_sketch_ = MotionPath{};
    if (tool != PlanTool::Choose)
        chosen_layer_ = chosen_item_ = chosen_path_ = -1;
    plan_shown();
    std::string text = std::string("Ferramenta: ") + tool_name(tool);
    if (tool == PlanTool::Path)
        text += ". Clique as posições-chave; Enter termina.";
    else if (tool == PlanTool::Choose)
        text += ". Clique um desenho ou caminho; Delete apaga; arraste as marcas do caminho.";
    else if (tool != PlanTool::None)
        text += " (" + std::string(kPalette[plan_colour_].name) + ", " +
                std::to_string(int(plan_width_)) + " px, " + percent(plan_opacity_) +
                "). Esc larga a ferramenta.";
    show_status(text.c_str());
}

void ZivoCaptureUI::plan_mouse_cb(void* self, int event, PicturePoint p)
{
    static_cast<ZivoCaptureUI*>(self)->plan_mouse(event, p);
}

void ZivoCaptureUI::plan_mouse(int event, PicturePoint p)
{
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
            if (dragged_tick_ >= 0)
                path_set_tick_share(&path, dragged_tick_,
                                    polyline_share_near(path_curve(path.keys), p));
            else if (dragged_key_ >= 0 && size_t(dragged_key_) < path.keys.size())
                path.keys[size_t(dragged_key_)] = p;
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
        if (press && path_sketch_.keys.size() < size_t(kPathMaxKeys)) {
            if (path_sketch_.keys.empty()) {
                path_sketch_.colour = kPathColours[plan_.paths.size() % std::size(kPathColours)];
                path_sketch_.captures = 10;
                path_sketch_.spacing = plan_spacing_;
                path_sketch_.first_capture = imgv->shown_capture();
            }
            path_sketch_.keys.push_back(p);
            plan_shown();
            show_status(("Caminho: " + std::to_string(path_sketch_.keys.size()) +
                         " posição(ões)-chave. Enter termina; Esc desiste.")
                            .c_str());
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
        sketch_.kind = kinds[int(plan_tool_) - int(PlanTool::Freehand)];
        sketch_.points = {p};
        if (sketch_.kind != DrawKind::Freehand && sketch_.kind != DrawKind::Marker)
            sketch_.points.push_back(p);
        sketching_ = true;
    } else if (sketching_) {
        std::vector<PicturePoint>& pts = sketch_.points;
        if (sketch_.kind == DrawKind::Freehand) {
            const PicturePoint last = pts.back();
            const double step = 1.0 / std::max(0.05, imgv->shown_map().scale());
            if (std::hypot(p.x - last.x, p.y - last.y) >= step && pts.size() < size_t(kDrawMaxPoints))
                pts.push_back(p);
        } else if (sketch_.kind != DrawKind::Marker) {
            pts[1] = p;
        }
    }
    if (release && sketching_) {
        sketching_ = false;
        const std::vector<PicturePoint>& pts = sketch_.points;
        const bool empty = pts.size() == 2 && pts[0] == pts[1] && sketch_.kind != DrawKind::Line;
        if (!empty) {
            const DrawItem item = sketch_;
            if (plan_.layers.empty())
                active_layer_ = 0;
            change_plan(std::string("desenho (") + draw_kind_name(item.kind) + ")", [&](Plan& plan) {
                if (plan.layers.empty())
                    plan.layers.push_back(DrawLayer{"Camada 1", true, 1.0, {}});
                DrawLayer& layer = plan.layers[size_t(std::min(active_layer_, int(plan.layers.size()) - 1))];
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
    const char* typed = fl_input("Texto sobre a vista:", "");
    busy_ = false;
    if (typed == nullptr || typed[0] == '\0')
        return;
    DrawItem item;
    item.kind = DrawKind::Text;
    item.points = {p};
    item.text = std::string(typed).substr(0, kDrawMaxText);
    item.colour = kPalette[plan_colour_].rgb;
    item.width = std::max(16.0, plan_width_ * 4);
    item.opacity = plan_opacity_;
    change_plan("texto", [&](Plan& plan) {
        if (plan.layers.empty())
            plan.layers.push_back(DrawLayer{"Camada 1", true, 1.0, {}});
        plan.layers[size_t(std::min(active_layer_, int(plan.layers.size()) - 1))].items.push_back(item);
    });
}

void ZivoCaptureUI::choose_at(PicturePoint p)
{
    const double reach = 8 / std::max(0.05, imgv->shown_map().scale());
    chosen_layer_ = chosen_item_ = chosen_path_ = -1;
    dragged_path_ = dragged_tick_ = dragged_key_ = -1;
    int path = -1, tick = -1;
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
        plan_history_.record(plan_, dragged_tick_ >= 0 ? "marca do caminho arrastada"
                                                       : "posição-chave arrastada");
        show_status(dragged_tick_ >= 0
                        ? ("Captura " + std::to_string(plan_.paths[size_t(dragged_path_)].first_capture +
                                                       dragged_tick_) +
                           ": arraste a marca ao longo do caminho (gráfico de espaçamento).")
                              .c_str()
                        : "Arraste a posição-chave.");
    } else if (plan_item_at(plan_, p, reach, &chosen_layer_, &chosen_item_)) {
        active_layer_ = chosen_layer_;
        show_status(("Escolhido: " +
                     std::string(draw_kind_name(plan_.layers[size_t(chosen_layer_)]
                                                    .items[size_t(chosen_item_)].kind)) +
                     " da camada " + plan_.layers[size_t(chosen_layer_)].name + ". Delete apaga.")
                        .c_str());
    }
    plan_shown();
}

// The path the path commands act on: the one chosen, else the last made.
int ZivoCaptureUI::path_in_hand() const
{
    if (chosen_path_ >= 0 && size_t(chosen_path_) < plan_.paths.size())
        return chosen_path_;
    return plan_.paths.empty() ? -1 : int(plan_.paths.size()) - 1;
}

void ZivoCaptureUI::finish_path(int captures)
{
    if (path_sketch_.keys.empty())
        return;
    MotionPath path = path_sketch_;
    path.captures = std::max(1, std::min(kPathMaxCaptures, captures));
    path_sketch_ = MotionPath{};
    if (plan_.paths.size() >= size_t(kPlanMaxPaths)) {
        show_error("Caminhos demais: apague um antes de fazer outro.");
        plan_shown();
        return;
    }
    change_plan("caminho de movimento", [&](Plan& plan) { plan.paths.push_back(path); });
    chosen_path_ = int(plan_.paths.size()) - 1;
    plan_shown();
    show_status(("Caminho de " + std::to_string(path.captures) + " capturas, da captura " +
                 std::to_string(path.first_capture) + ", " + spacing_name(path.spacing) +
                 ". Alt+G muda o espaçamento.")
                    .c_str());
}

void ZivoCaptureUI::cycle_path_spacing()
{
    const int k = path_in_hand();
    if (k < 0) {
        plan_spacing_ = Spacing((int(plan_spacing_) + 1) % (kSpacingCount - 1));
        show_status((std::string("Próximos caminhos: ") + spacing_name(plan_spacing_) + ".").c_str());
        return;
    }
    // The chart comes by dragging ticks; the cycle goes through the formulas.
    const Spacing now = plan_.paths[size_t(k)].spacing;
    const Spacing next = now == Spacing::Chart ? Spacing::Even
                                               : Spacing((int(now) + 1) % (kSpacingCount - 1));
    plan_spacing_ = next;
    change_plan("espaçamento do caminho", [&](Plan& plan) {
        plan.paths[size_t(k)].spacing = next;
        plan.paths[size_t(k)].chart.clear();
    });
    show_status((std::string("Caminho: ") + spacing_name(next) + ".").c_str());
}

void ZivoCaptureUI::cycle_plan_colour()
{
    plan_colour_ = (plan_colour_ + 1) % kPaletteSize;
    show_status((std::string("Cor do desenho: ") + kPalette[plan_colour_].name + ".").c_str());
}

void ZivoCaptureUI::cycle_plan_width()
{
    plan_width_ = next_of(kWidths, plan_width_);
    show_status(("Espessura do traço: " + std::to_string(int(plan_width_)) + " px.").c_str());
}

void ZivoCaptureUI::cycle_plan_opacity()
{
    plan_opacity_ = next_of(kOpacities, plan_opacity_);
    show_status(("Opacidade do desenho: " + percent(plan_opacity_) + ".").c_str());
}

void ZivoCaptureUI::new_layer()
{
    if (plan_.layers.size() >= size_t(kDrawMaxLayers)) {
        show_error("Camadas demais.");
        return;
    }
    const std::string name = "Camada " + std::to_string(plan_.layers.size() + 1);
    change_plan("nova camada", [&](Plan& plan) { plan.layers.push_back(DrawLayer{name, true, 1.0, {}}); });
    active_layer_ = int(plan_.layers.size()) - 1;
    show_status((name + " (ativa): os próximos desenhos vão nela.").c_str());
}

void ZivoCaptureUI::next_layer()
{
    if (plan_.layers.empty()) {
        show_status("Nenhuma camada ainda: o primeiro desenho faz a Camada 1.");
        return;
    }
    active_layer_ = (active_layer_ + 1) % int(plan_.layers.size());
    const DrawLayer& layer = plan_.layers[size_t(active_layer_)];
    show_status((layer.name + " (ativa): " + (layer.visible ? "visível" : "oculta") + ", " +
                 percent(layer.opacity) + ".")
                    .c_str());
}

void ZivoCaptureUI::toggle_layer()
{
    if (plan_.layers.empty())
        return;
    const size_t l = size_t(std::min(active_layer_, int(plan_.layers.size()) - 1));
    const bool visible = !plan_.layers[l].visible;
    change_plan(visible ? "camada mostrada" : "camada oculta",
                [&](Plan& plan) { plan.layers[l].visible = visible; });
    show_status((plan_.layers[l].name + (visible ? ": visível." : ": oculta.")).c_str());
}

void ZivoCaptureUI::cycle_layer_opacity()
{
    if (plan_.layers.empty())
        return;
    const size_t l = size_t(std::min(active_layer_, int(plan_.layers.size()) - 1));
    const double opacity = next_of(kOpacities, plan_.layers[l].opacity);
    change_plan("opacidade da camada", [&](Plan& plan) { plan.layers[l].opacity = opacity; });
    show_status((plan_.layers[l].name + ": opacidade " + percent(opacity) + ".").c_str());
}

// The capture chosen in the strip, or the one before the live slot.
void ZivoCaptureUI::toggle_pin()
{
    const int selected = selected_capture();
    const int capture = selected >= 0 ? selected + 1 : imgv->shown_capture() - 1;
    if (capture < 1 || size_t(capture) > take.shots.size()) {
        show_status("Nenhuma captura para fixar.");
        return;
    }
    const int pin = plan_pin_of(plan_, capture);
    if (pin < 0 && plan_.pins.size() >= size_t(kPlanMaxPins)) {
        show_error("Capturas fixadas demais: solte uma antes (Alt+X sobre ela).");
        return;
    }
    change_plan(pin < 0 ? "captura fixada" : "captura solta", [&](Plan& plan) {
        if (pin < 0)
            plan.pins.push_back(PinnedCapture{capture, 0.5});
        else
            plan.pins.erase(plan.pins.begin() + pin);
    });
    show_status(("Captura " + std::to_string(capture) +
                 (pin < 0 ? " fixada sobre a vista (50 %). Alt+B muda a opacidade."
                          : " solta."))
                    .c_str());
}

void ZivoCaptureUI::cycle_pin_opacity()
{
    if (plan_.pins.empty()) {
        show_status("Nenhuma captura fixada (Alt+X fixa).");
        return;
    }
    const double opacity = next_of(kOpacities, plan_.pins.back().opacity);
    change_plan("opacidade da captura fixada", [&](Plan& plan) { plan.pins.back().opacity = opacity; });
    show_status(("Captura " + std::to_string(plan_.pins.back().capture) + " fixada: " +
                 percent(opacity) + ".")
                    .c_str());
}

void ZivoCaptureUI::toggle_difference()
{
    imgv->difference_view = !imgv->difference_view;
    imgv->difference_with = 0;
    imgv->redraw();
    if (!imgv->difference_view) {
        show_status("Diferença desligada.");
        return;
    }
    // A capture chosen in the strip is the one compared: the view goes live
    // to compare the camera with it.
    const int selected = selected_capture();
    if (!want_live_ && selected >= 0 && size_t(selected) < take.shots.size()) {
        imgv->difference_with = selected + 1;
        set_live(true);
    }
    const int compared = imgv->difference_with > 0 ? imgv->difference_with
                         : plan_.pins.empty()      ? imgv->shown_capture() - 1
                                                   : plan_.pins.back().capture;
    show_status(("Diferença da imagem ao vivo com a captura " + std::to_string(compared) +
                 ": claro é o que mudou.")
                    .c_str());
}

bool ZivoCaptureUI::delete_chosen()
{
    if (chosen_layer_ >= 0 && size_t(chosen_layer_) < plan_.layers.size() && chosen_item_ >= 0 &&
        size_t(chosen_item_) < plan_.layers[size_t(chosen_layer_)].items.size()) {
        const size_t l = size_t(chosen_layer_), i = size_t(chosen_item_);
        chosen_layer_ = chosen_item_ = -1;
        change_plan("desenho apagado",
                    [&](Plan& plan) { plan.layers[l].items.erase(plan.layers[l].items.begin() + long(i)); });
        show_status("Desenho apagado (Alt+Z desfaz).");
        return true;
    }
    if (chosen_path_ >= 0 && size_t(chosen_path_) < plan_.paths.size()) {
        const size_t k = size_t(chosen_path_);
        chosen_path_ = -1;
        change_plan("caminho apagado", [&](Plan& plan) { plan.paths.erase(plan.paths.begin() + long(k)); });
        show_status("Caminho apagado (Alt+Z desfaz).");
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
    if (plan_tool_ == PlanTool::None || (Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META)))
        return false;
    if (key == FL_Escape) {
        set_plan_tool(PlanTool::None);
        return true;
    }
    if ((key == FL_Enter || key == FL_KP_Enter) && plan_tool_ == PlanTool::Path) {
        if (path_sketch_.keys.empty())
            return true;
        busy_ = true;
        const char* typed = fl_input("Quantas capturas leva o movimento?", "10");
        busy_ = false;
        const int captures = typed != nullptr ? std::atoi(typed) : 0;
        if (captures >= 1)
            finish_path(captures);
        return true;
    }
    return (key == FL_Delete || key == FL_BackSpace) && plan_tool_ == PlanTool::Choose &&
           delete_chosen();
}

void ZivoCaptureUI::plan(PlanAction action, int value)
{
    switch (action) {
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
    if (reference_.reading()) {
        show_status("A referência ainda está sendo lida.");
        return;
    }
    busy_ = true;
    const char* chosen = folder ? fl_dir_chooser("Pasta de imagens de referência", take.dir.c_str(), 0)
                                : fl_file_chooser("Vídeo de referência", "*", take.dir.c_str(), 0);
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
        height = std::max(2, height * 960 / width) & ~1;
        width = 960;
    }
    if (!reference_.start(path, width, height)) {
        show_status("A referência ainda está sendo lida.");
        return;
    }
    show_status(("Lendo a referência " + path + " ...").c_str());
}

void ZivoCaptureUI::reference_poll()
{
    std::string why;
    if (reference_.finish(&why)) {
        ++imgv->still_version;  // the old footage's pictures are gone
        imgv->reference = &reference_;
        imgv->reference_offset = 0;
        reference_view_ = 0;
        imgv->reference_opacity = 0.5;
        imgv->reference_beside = false;
        imgv->redraw();
        show_status(("Referência: " + std::to_string(reference_.frames()) +
                     " quadros, o quadro k com a captura k. Alt+V muda a vista; Alt+, e Alt+. "
                     "deslocam.")
                        .c_str());
    } else if (!why.empty()) {
        show_error("A referência não foi carregada: " + why + ".");
    }
}

void ZivoCaptureUI::cycle_reference_view()
{
    if (reference_.frames() == 0) {
        show_status("Nenhuma referência (Alt+R carrega um vídeo, Alt+Shift+R uma pasta).");
        return;
    }
    reference_view_ = (reference_view_ + 1) % 4;
    static const char* const names[] = {"sobre a vista, 50 %", "sobre a vista, 100 %",
                                        "ao lado", "oculta"};
    imgv->reference = reference_view_ == 3 ? nullptr : &reference_;
    imgv->reference_opacity = reference_view_ == 1 ? 1.0 : 0.5;
    imgv->reference_beside = reference_view_ == 2;
    imgv->redraw();
    show_status((std::string("Referência ") + names[reference_view_] + ".").c_str());
}

void ZivoCaptureUI::shift_reference(int frames)
{
    if (reference_.frames() == 0)
        return;
    imgv->reference_offset = std::max(-100000, std::min(100000, imgv->reference_offset + frames));
    imgv->redraw();
    show_status(("Referência deslocada: a captura k mostra o quadro k" +
                 std::string(imgv->reference_offset < 0 ? " - " : " + ") +
                 std::to_string(std::abs(imgv->reference_offset)) + ".")
                    .c_str());
}
