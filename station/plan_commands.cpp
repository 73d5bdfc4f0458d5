#include "station/plan_commands.h"

namespace {

// The tools by the name a key map or a client gives, in PlanAction::Tool's
// order.
const char* const kTools[] = {"none", "free", "line", "arrow", "ellipse",
                              "marker", "text", "path", "choose"};

CommandResult run(StationEffects& fx, PlanAction action, int value = 0)
{
    fx.plan(action, value);
    return {};
}

CommandResult tool(StationEffects& fx, const StationState&, const CommandArgs& a)
{
    const std::string name = a.text("tool", "none");
    for (int i = 0; i < int(sizeof kTools / sizeof kTools[0]); ++i)
        if (name == kTools[i])
            return run(fx, PlanAction::Tool, i);
    return {false,
            "\"tool\" é none, free, line, arrow, ellipse, marker, text, path ou choose, não \"" +
                name + "\"",
            false};
}

CommandResult reference(StationEffects& fx, const StationState&, const CommandArgs& a)
{
    bool folder = false;
    std::string why;
    if (!a.flag("folder", false, false, folder, why))
        return {false, why, false};
    return run(fx, PlanAction::LoadReference, folder ? 1 : 0);
}

CommandResult reference_shift(StationEffects& fx, const StationState&, const CommandArgs& a)
{
    int delta = 1;
    std::string why;
    if (!a.integer("delta", -1000, 1000, 1, delta, why))
        return {false, why, false};
    return run(fx, PlanAction::ShiftReference, delta);
}

#define PLAN_COMMAND(fn, action) \
    CommandResult fn(StationEffects& fx, const StationState&, const CommandArgs&) \
    { \
        return run(fx, PlanAction::action); \
    }
PLAN_COMMAND(colour, Colour)
PLAN_COMMAND(width, Width)
PLAN_COMMAND(opacity, Opacity)
PLAN_COMMAND(layer_new, NewLayer)
PLAN_COMMAND(layer_next, NextLayer)
PLAN_COMMAND(layer_show, ToggleLayer)
PLAN_COMMAND(layer_opacity, LayerOpacity)
PLAN_COMMAND(spacing, Spacing)
PLAN_COMMAND(pin, Pin)
PLAN_COMMAND(pin_opacity, PinOpacity)
PLAN_COMMAND(difference, Difference)
PLAN_COMMAND(reference_view, ReferenceView)
PLAN_COMMAND(plan_undo, Undo)
PLAN_COMMAND(plan_redo, Redo)
#undef PLAN_COMMAND

}  // namespace

const std::vector<StationCommand>& plan_commands()
{
    static const std::vector<StationCommand> commands = {
        {"draw_tool", "tool",
         "Ferramenta de planejamento sobre a vista (tool: free, line, arrow, ellipse, marker, "
         "text, path, choose ou none)",
         false, false, tool},
        {"draw_colour", "", "Próxima cor do desenho", true, false, colour},
        {"draw_width", "", "Próxima espessura do traço", true, false, width},
        {"draw_opacity", "", "Próxima opacidade do desenho", true, false, opacity},
        {"layer_new", "", "Nova camada de desenho", true, false, layer_new},
        {"layer_next", "", "Próxima camada de desenho (a ativa)", true, false, layer_next},
        {"layer_show", "", "Mostrar ou esconder a camada ativa", true, false, layer_show},
        {"layer_opacity", "", "Próxima opacidade da camada ativa", true, false, layer_opacity},
        {"path_spacing", "",
         "Espaçamento do caminho: igual, saída lenta, chegada lenta, as duas", true, false,
         spacing},
        {"pin", "", "Fixar (ou soltar) a captura escolhida sobre a vista", true, false, pin},
        {"pin_opacity", "", "Próxima opacidade da última captura fixada", true, false,
         pin_opacity},
        {"difference", "", "Diferença entre a câmera e uma captura", true, false, difference},
        {"reference", "folder",
         "Carregar vídeo de referência (folder: true para uma pasta de imagens)", false, false,
         reference},
        {"reference_view", "", "Referência: sobre a vista 50 %, 100 %, ao lado, oculta", true,
         false, reference_view},
        {"reference_shift", "delta", "Deslocar a referência (delta: quadros, de -1000 a 1000)",
         true, false, reference_shift},
        {"plan_undo", "", "Desfazer a última mudança do planejamento", true, false, plan_undo},
        {"plan_redo", "", "Refazer a mudança do planejamento desfeita", true, false, plan_redo},
    };
    return commands;
}
