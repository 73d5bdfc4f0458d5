// The planning tools' texts: drawings, paths, pinned captures and reference
// footage over the capture station's view, and the plan file's problems.
#pragma once
#include "texts/text.h"
namespace texts {
// What each planning command does (help screen and control connection)
inline constexpr Text command_help_draw_tool =
    Text("Ferramenta de planejamento sobre a vista (tool: free, line, arrow, ellipse, marker, "
         "text, path, choose ou none)");
// The colour, width and opacity commands step to the next choice instead of taking a value.
inline constexpr Text command_help_draw_colour = Text("Próxima cor do desenho");
inline constexpr Text command_help_draw_width = Text("Próxima espessura do traço");
inline constexpr Text command_help_draw_opacity = Text("Próxima opacidade do desenho");
inline constexpr Text command_help_layer_new = Text("Nova camada de desenho");
// Changing the active layer decides where the next drawings go, as layer_made_active tells the
// user.
inline constexpr Text command_help_layer_next = Text("Próxima camada de desenho (a ativa)");
inline constexpr Text command_help_layer_show = Text("Mostrar ou esconder a camada ativa");
inline constexpr Text command_help_layer_opacity = Text("Próxima opacidade da camada ativa");
// The four choices match the first four spacing names below. The fifth, spacing_chart, is not
// offered here: it belongs to dragging a path's ticks.
inline constexpr Text command_help_path_spacing =
    Text("Espaçamento do caminho: igual, saída lenta, chegada lenta, as duas");
// One command works both ways: it pins the chosen capture, or releases it if it is already pinned.
inline constexpr Text command_help_pin =
    Text("Fixar (ou soltar) a captura escolhida sobre a vista");
inline constexpr Text command_help_pin_opacity = Text("Próxima opacidade da última captura fixada");
inline constexpr Text command_help_difference = Text("Diferença entre a câmera e uma captura");
inline constexpr Text command_help_reference =
    Text("Carregar vídeo de referência (folder: true para uma pasta de imagens)");
inline constexpr Text command_help_reference_view =
    Text("Referência: sobre a vista 50 %, 100 %, ao lado, oculta");
// The range stands in the text itself, so a change to the accepted delta must be made here too.
inline constexpr Text command_help_reference_shift =
    Text("Deslocar a referência (delta: quadros, de -1000 a 1000)");
inline constexpr Text command_help_plan_undo = Text("Desfazer a última mudança do planejamento");
inline constexpr Text command_help_plan_redo = Text("Refazer a mudança do planejamento desfeita");
// {1} is the word received. The accepted words are also listed in command_help_draw_tool, in
// another order; keep both lists in step when a tool is added.
inline constexpr Text unknown_draw_tool =
    Text("\"tool\" é none, free, line, arrow, ellipse, marker, text, path ou choose, não \"{1}\"");
// A line of a file that was refused, and why: the plan file's problems
inline constexpr Text file_line_problem = Text("linha {1}: {2}");
// This and the reasons that follow for single lines fit the {2} of file_line_problem, so they have
// no capital or full stop: "linha 7: camadas demais".
inline constexpr Text plan_too_many_layers = Text("camadas demais");
inline constexpr Text plan_unreadable_layer = Text("camada ilegível");
inline constexpr Text plan_bad_layer_name = Text("nome de camada vazio ou longo demais");
// A drawing belongs to the layer recorded before it, so the order of lines in the plan file
// matters.
inline constexpr Text plan_drawing_before_layer = Text("desenho antes de qualquer camada");
// This limit counts within one layer, while those on layers, paths and pins are for the whole
// plan.
inline constexpr Text plan_too_many_drawings = Text("desenhos demais na camada");
inline constexpr Text plan_unknown_drawing_kind = Text("tipo de desenho desconhecido");
inline constexpr Text plan_unreadable_drawing = Text("desenho ilegível");
// The count depends on the kind of drawing, so the same points can suit one kind and be wrong for
// another.
inline constexpr Text plan_wrong_point_count = Text("número de pontos errado para o tipo");
inline constexpr Text plan_bad_point = Text("ponto ilegível ou fora da imagem");
inline constexpr Text plan_bad_drawing_text = Text("texto vazio ou longo demais");
// Extra text after an otherwise readable record is a problem in its own right, not something
// passed over in silence.
inline constexpr Text plan_text_left_over = Text("sobra texto no fim da linha");
inline constexpr Text plan_too_many_paths = Text("caminhos demais");
inline constexpr Text plan_unreadable_path = Text("caminho ilegível");
inline constexpr Text plan_unreadable_spacing_chart = Text("gráfico de espaçamento ilegível");
inline constexpr Text plan_too_many_pins = Text("capturas fixadas demais");
inline constexpr Text plan_unreadable_pin = Text("captura fixada ilegível");
inline constexpr Text plan_pin_twice = Text("captura fixada duas vezes");
inline constexpr Text plan_null_character = Text("caractere nulo");
inline constexpr Text plan_unknown_record = Text("registro desconhecido");
// From here to plan_file_read_error the reasons concern the whole file, not one line. The quoted
// header must match the one the plan file carries.
inline constexpr Text plan_file_without_header =
    Text("não é um arquivo de planejamento (falta \"zivo-plan 1\")");
inline constexpr Text plan_file_empty = Text("não é um arquivo de planejamento (vazio)");
inline constexpr Text plan_file_unreadable = Text("não foi possível ler: {1}");
inline constexpr Text plan_file_not_regular = Text("não é um arquivo comum");
inline constexpr Text plan_file_too_big_bytes = Text("grande demais ({1} bytes)");
// The same refusal as above without a figure, for when there is no byte count to give.
inline constexpr Text plan_file_too_big = Text("grande demais");
inline constexpr Text plan_file_read_error = Text("erro de leitura");
// Drawing tools and path spacings, as the status line names them
inline constexpr Text draw_kind_freehand = Text("mão livre");
// Kind names are in lower case because they go inside other texts: plan_change_drawing turns this
// one into "desenho (linha)".
inline constexpr Text draw_kind_line = Text("linha");
inline constexpr Text draw_kind_arrow = Text("seta");
inline constexpr Text draw_kind_ellipse = Text("elipse");
inline constexpr Text draw_kind_marker = Text("marca");
inline constexpr Text draw_kind_text = Text("texto");
inline constexpr Text spacing_even = Text("espaçamento igual");
// Ease in here means a slow start, with the captures closest together where the movement leaves;
// ease out is the slow arrival. Some animators use the two terms the other way round.
inline constexpr Text spacing_ease_in = Text("saída lenta (ease in)");
inline constexpr Text spacing_ease_out = Text("chegada lenta (ease out)");
inline constexpr Text spacing_ease_in_out = Text("saída e chegada lentas");
inline constexpr Text spacing_chart = Text("gráfico de espaçamento");
// Planning over the capture station's view: tools, layers, paths, pins, reference
inline constexpr Text colour_red = Text("vermelho");
inline constexpr Text colour_yellow = Text("amarelo");
inline constexpr Text colour_green = Text("verde");
inline constexpr Text colour_cyan = Text("ciano");
inline constexpr Text colour_blue = Text("azul");
inline constexpr Text colour_magenta = Text("magenta");
inline constexpr Text colour_white = Text("branco");
inline constexpr Text colour_black = Text("preto");
// The space before the sign is part of the text: 50 gives "50 %", the form the fixed messages
// below also use.
inline constexpr Text percent_value = Text("{1} %");
inline constexpr Text motion_path = Text("caminho de movimento");
inline constexpr Text tool_choose = Text("escolher");
// Feminine to agree with "Ferramenta" in plan_tool_off: "Ferramenta: nenhuma."
inline constexpr Text tool_none = Text("nenhuma");
// {1} is a reason for the whole file, such as plan_file_empty. A bad plan does not stop the take
// from opening, and the file is kept for the user.
inline constexpr Text plan_not_read =
    Text("O planejamento (plan.txt) não foi lido: {1}. A tomada abriu sem ele; o arquivo fica "
         "guardado ao lado.");
// {1} counts the ignored lines and {2} describes what was wrong: "1 linha(s) ignorada(s): linha 7:
// ponto ilegível ou fora da imagem." The rest of the plan is still opened.
inline constexpr Text plan_lines_ignored =
    Text("O planejamento (plan.txt) abriu com {1} linha(s) ignorada(s): {2}.");
// The closing dots tell that {2} does not show all the problems; {1} still carries the count.
inline constexpr Text plan_lines_ignored_more =
    Text("O planejamento (plan.txt) abriu com {1} linha(s) ignorada(s): {2} ...");
// Saving over a damaged plan.txt would destroy what the user might recover, so when it cannot be
// moved aside the save is given up.
inline constexpr Text plan_damaged_not_set_aside =
    Text("O planejamento não foi gravado: o plan.txt danificado não pôde ser posto de lado ({1}).");
// A failed save leaves the drawings in the window, so trying again loses nothing while it stays
// open.
inline constexpr Text plan_not_saved =
    Text("O planejamento não foi gravado em plan.txt: {1}. Os desenhos continuam na janela; tente "
         "de novo.");
inline constexpr Text plan_nothing_to_undo = Text("Nada a desfazer no planejamento.");
// {1} is the name of a change, one of the plan_change texts: "Planejamento desfeito: nova camada."
// That is why those texts have no capital or full stop.
inline constexpr Text plan_undone = Text("Planejamento desfeito: {1}.");
inline constexpr Text plan_nothing_to_redo = Text("Nada a refazer no planejamento.");
inline constexpr Text plan_redone = Text("Planejamento refeito: {1}.");
inline constexpr Text plan_tool_off = Text("Ferramenta: {1}");
// Has its own text because a path takes several clicks and needs Enter to end it.
inline constexpr Text plan_tool_path =
    Text("Ferramenta: {1}. Clique as posições-chave; Enter termina.");
inline constexpr Text plan_tool_choose =
    Text("Ferramenta: {1}. Clique um desenho ou caminho; Delete apaga; arraste as marcas do "
         "caminho.");
// {1} is the tool, {2} the colour, {3} the width and {4} the opacity, already with its sign:
// "Ferramenta: seta (vermelho, 4 px, 50 %)."
inline constexpr Text plan_tool_drawing =
    Text("Ferramenta: {1} ({2}, {3} px, {4}). Esc larga a ferramenta.");
// The count changes as keys are clicked; the form "posição(ões)" serves for one key and for many.
inline constexpr Text path_keys_so_far =
    Text("Caminho: {1} posição(ões)-chave. Enter termina; Esc desiste.");
inline constexpr Text plan_change_drawing = Text("desenho ({1})");
// Makes the name that other messages take as a whole: 2 gives "Camada 2", then "Camada 2 (ativa):
// visível, 50 %."
inline constexpr Text layer_name = Text("Camada {1}");
inline constexpr Text ask_text_over_view = Text("Texto sobre a vista:");
inline constexpr Text plan_change_tick_dragged = Text("marca do caminho arrastada");
inline constexpr Text plan_change_key_dragged = Text("posição-chave arrastada");
// A tick slides along the path and changes the timing of capture {1}; dragging a key position
// instead changes where the path goes.
inline constexpr Text drag_path_tick =
    Text("Captura {1}: arraste a marca ao longo do caminho (gráfico de espaçamento).");
inline constexpr Text drag_path_key = Text("Arraste a posição-chave.");
inline constexpr Text drawing_chosen = Text("Escolhido: {1} da camada {2}. Delete apaga.");
inline constexpr Text too_many_paths = Text("Caminhos demais: apague um antes de fazer outro.");
// {1} is how many captures the path covers, {2} the first of them and {3} the spacing: "Caminho de
// 12 capturas, da captura 5, espaçamento igual."
inline constexpr Text path_made =
    Text("Caminho de {1} capturas, da captura {2}, {3}. Alt+G muda o espaçamento.");
// Tells that the new spacing waits for paths yet to be made; path_spacing_now reports that of a
// path already there.
inline constexpr Text next_paths_spacing = Text("Próximos caminhos: {1}.");
inline constexpr Text plan_change_path_spacing = Text("espaçamento do caminho");
inline constexpr Text path_spacing_now = Text("Caminho: {1}.");
inline constexpr Text drawing_colour_now = Text("Cor do desenho: {1}.");
inline constexpr Text stroke_width_now = Text("Espessura do traço: {1} px.");
inline constexpr Text drawing_opacity_now = Text("Opacidade do desenho: {1}.");
// Answers a command in the window, so it is a full sentence; plan_too_many_layers states the same
// limit as a reason for a line of the plan file.
inline constexpr Text too_many_layers = Text("Camadas demais.");
inline constexpr Text plan_change_new_layer = Text("nova camada");
inline constexpr Text layer_made_active = Text("{1} (ativa): os próximos desenhos vão nela.");
// No layer has to be made by hand first: the first drawing brings its own.
inline constexpr Text no_layer_yet =
    Text("Nenhuma camada ainda: o primeiro desenho faz a Camada 1.");
inline constexpr Text active_layer_visible = Text("{1} (ativa): visível, {2}.");
inline constexpr Text active_layer_hidden = Text("{1} (ativa): oculta, {2}.");
// Showing and hiding have separate names, so an undo message tells which of the two was undone.
inline constexpr Text plan_change_layer_shown = Text("camada mostrada");
inline constexpr Text plan_change_layer_hidden = Text("camada oculta");
inline constexpr Text layer_shown = Text("{1}: visível.");
inline constexpr Text layer_hidden = Text("{1}: oculta.");
inline constexpr Text plan_change_layer_opacity = Text("opacidade da camada");
inline constexpr Text layer_opacity_now = Text("{1}: opacidade {2}.");
inline constexpr Text no_capture_to_pin = Text("Nenhuma captura para fixar.");
inline constexpr Text too_many_pins =
    Text("Capturas fixadas demais: solte uma antes (Alt+X sobre ela).");
inline constexpr Text plan_change_pinned = Text("captura fixada");
inline constexpr Text plan_change_unpinned = Text("captura solta");
// The starting opacity of 50 % is written out here, not filled in, so it must follow any change to
// that value.
inline constexpr Text capture_pinned =
    Text("Captura {1} fixada sobre a vista (50 %). Alt+B muda a opacidade.");
inline constexpr Text capture_unpinned = Text("Captura {1} solta.");
inline constexpr Text no_pinned_capture = Text("Nenhuma captura fixada (Alt+X fixa).");
inline constexpr Text plan_change_pin_opacity = Text("opacidade da captura fixada");
inline constexpr Text pinned_capture_opacity = Text("Captura {1} fixada: {2}.");
inline constexpr Text difference_off = Text("Diferença desligada.");
// Equal pixels differ by nothing and come out dark, so what moved or changed since capture {1}
// stands out bright.
inline constexpr Text difference_on =
    Text("Diferença da imagem ao vivo com a captura {1}: claro é o que mudou.");
inline constexpr Text plan_change_drawing_deleted = Text("desenho apagado");
inline constexpr Text drawing_deleted = Text("Desenho apagado (Alt+Z desfaz).");
inline constexpr Text plan_change_path_deleted = Text("caminho apagado");
inline constexpr Text path_deleted = Text("Caminho apagado (Alt+Z desfaz).");
// The answer sets how many captures the path spreads over, the number path_made then reports.
inline constexpr Text ask_path_captures = Text("Quantas capturas leva o movimento?");
inline constexpr Text reference_still_reading = Text("A referência ainda está sendo lida.");
inline constexpr Text choose_reference_folder = Text("Pasta de imagens de referência");
inline constexpr Text choose_reference_video = Text("Vídeo de referência");
inline constexpr Text reference_reading = Text("Lendo a referência {1} ...");
// Before any shift, frame and capture numbers agree: capture 10 shows frame 10. In "Alt+," and
// "Alt+." the comma and the full stop are the keys to press, not punctuation.
inline constexpr Text reference_loaded =
    Text("Referência: {1} quadros, o quadro k com a captura k. Alt+V muda a vista; Alt+, e Alt+. "
         "deslocam.");
inline constexpr Text reference_not_loaded = Text("A referência não foi carregada: {1}.");
inline constexpr Text no_reference =
    Text("Nenhuma referência (Alt+R carrega um vídeo, Alt+Shift+R uma pasta).");
// The four view names complete reference_view_now, which adds the full stop: "Referência sobre a
// vista, 50 %."
inline constexpr Text reference_over_half = Text("sobre a vista, 50 %");
inline constexpr Text reference_over_full = Text("sobre a vista, 100 %");
inline constexpr Text reference_beside = Text("ao lado");
inline constexpr Text reference_hidden = Text("oculta");
inline constexpr Text reference_view_now = Text("Referência {1}.");
// The minus sign is in the text, so {1} is the size of the shift without its sign: a shift of -3
// reads "k - 3", and capture 10 shows frame 7.
inline constexpr Text reference_shifted_back =
    Text("Referência deslocada: a captura k mostra o quadro k - {1}.");
// The counterpart for a forward shift: with 3, capture 10 shows frame 13.
inline constexpr Text reference_shifted_on =
    Text("Referência deslocada: a captura k mostra o quadro k + {1}.");
}  // namespace texts
