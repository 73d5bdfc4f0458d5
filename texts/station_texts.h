// The capture station's texts: its commands, keys, control connection, hooks,
// interval capture, take editing, sound, marks, key help, messages and strip.
#pragma once
#include "texts/common_texts.h"
#include "texts/text.h"
namespace texts {
// A command's arguments
inline constexpr Text argument_not_whole_number =
    Text("\"{1}\" deve ser um número inteiro de {2} a {3}");
// The escaped quotes follow JSON: true and false are bare words there, while toggle has to be sent
// as a string.
inline constexpr Text argument_not_flag = Text("\"{1}\" deve ser true, false ou \"toggle\"");
// The limits are places to fill, so the text suits arguments with different ranges: with
// "seconds", 0.5 and 3600 it reads "seconds" deve ser um número de 0.5 a 3600.
inline constexpr Text argument_not_number = Text("\"{1}\" deve ser um número de {2} a {3}");
// A command refused or not done
inline constexpr Text command_camera_off = Text("câmera desligada: nada foi capturado");
inline constexpr Text no_capture_to_take_back = Text("nenhuma captura para desfazer");
inline constexpr Text take_has_no_captures = Text("a tomada não tem capturas");
// Captures are numbered from 1, so {1} is also their count: with 12 captures the range reads "de 1
// a 12". With none it would read "de 1 a 0", a case that take_has_no_captures words properly.
inline constexpr Text choose_a_capture_index = Text("escolha uma captura (\"index\" de 1 a {1})");
inline constexpr Text delta_must_be_one_step = Text("\"delta\" deve ser -1 ou 1");
inline constexpr Text duration_needs_delta_or_value =
    Text("diga \"delta\" (diferente de 0) ou \"value\" (de 1 a {1})");
// The five rates are written out here, in command_help_rate and in take_line_bad_rate of
// texts/take_texts.h. A change to the set must reach the three texts together.
inline constexpr Text rate_not_offered =
    Text("\"value\" deve ser 12, 15, 24, 25 ou 30 quadros por segundo");
// Unlike command_camera_off, this does not say that the request was lost: the interval is accepted
// and starts when the camera returns.
inline constexpr Text camera_off_interval_waits =
    Text("câmera desligada: o intervalo começa quando ela voltar");
inline constexpr Text camera_off_no_test_shot = Text("câmera desligada: nenhuma foto de teste");
// 0 is accepted here as the way back to no turn, whereas take_line_bad_rotation in
// texts/take_texts.h names just 90, 180 and 270 for a line of take.txt.
inline constexpr Text rotation_not_right_angle = Text("\"degrees\" deve ser 0, 90, 180 ou 270");
// 0 is free to mean the camera because captures count from 1: with 8 captures, 8 is the last one
// and 0 the live picture.
inline constexpr Text select_needs_index =
    Text("falta \"index\": a captura de 1 a {1}, ou 0 para a câmera");
inline constexpr Text no_capture_to_play = Text("nenhuma captura para tocar");
inline constexpr Text guide_needs_number = Text("falta \"number\": a guia de 1 a 6");
// 0 lies inside the range but is excluded, since a shift by no frames would change nothing. The
// ends, -1000 and 1000, are repeated in command_help_sound_shift.
inline constexpr Text sound_shift_out_of_range =
    Text("\"delta\" deve ser um número de quadros de -1000 a 1000, não 0");
// A missing "text" and an empty one differ: the first is the error reported here, the second is a
// valid request to remove the mark.
inline constexpr Text mark_needs_text =
    Text("falta \"text\": o texto da marca (vazio tira a marca)");
inline constexpr Text unknown_command = Text("comando desconhecido: \"{1}\"");
// {1} is the command and {2} the argument it refuses. Only the argument stands in quotes, so
// swapped values would blame the wrong word.
inline constexpr Text command_takes_no_such_argument = Text("o comando {1} não aceita \"{2}\"");
inline constexpr Text command_only_at_station = Text("o comando {1} só vale no teclado da estação");
inline constexpr Text station_busy =
    Text("a estação está ocupada (uma janela aberta ou uma exportação)");
// What each command does (help screen and control connection)
inline constexpr Text command_help_capture = Text("Capturar (count: quantas, de 1 a 100; 1)");
inline constexpr Text command_help_take_back = Text("Desfazer a última captura");
inline constexpr Text command_help_delete = Text("Apagar a captura escolhida (index: outra, de 1)");
inline constexpr Text command_help_duplicate =
    Text("Repetir a captura escolhida (index: outra, de 1)");
inline constexpr Text command_help_move = Text("Mover a captura escolhida (delta: -1 ou 1)");
inline constexpr Text command_help_duration =
    Text("Duração da captura escolhida ou das próximas (delta: +1, -1; ou value)");
inline constexpr Text command_help_rate =
    Text("Quadros por segundo da tomada (value: 12, 15, 24, 25 ou 30)");
// A count of 0 means no total, which is why the status line has two forms: interval_counting shows
// "{1} de {2}", and interval_running shows just the number done.
inline constexpr Text command_help_interval =
    Text("Captura por intervalo (seconds: de 0.5 a 3600; count: quantas, 0 até parar)");
inline constexpr Text command_help_test_shot =
    Text("Foto de teste em tests/, fora da tomada, ao lado da última captura");
inline constexpr Text command_help_rotate =
    Text("Girar a tomada para uma câmera de lado (degrees: 0, 90, 180 ou 270 no sentido do "
         "relógio; mais 90)");
// This reverses the last change to the take, of whatever kind, while command_help_take_back speaks
// of the last capture alone. Both begin with "Desfazer", so the rest of the sentence has to keep
// them apart.
inline constexpr Text command_help_undo = Text("Desfazer a última mudança da tomada");
inline constexpr Text command_help_redo = Text("Refazer a mudança desfeita");
inline constexpr Text command_help_select =
    Text("Escolher a captura index (de 1), ou 0 para a câmera");
inline constexpr Text command_help_select_step =
    Text("Escolher a captura ao lado (delta: -1 ou 1)");
inline constexpr Text command_help_select_first = Text("Escolher a primeira captura");
// Despite the constant's name, the words promise a return to the end of the take with the live
// picture, not the choice of the last capture.
inline constexpr Text command_help_select_last = Text("Voltar ao fim da tomada, ao vivo");
inline constexpr Text command_help_live =
    Text("Ver a câmera (on: true) ou as capturas (on: false)");
inline constexpr Text command_help_play = Text("Tocar as capturas");
inline constexpr Text command_help_stop = Text("Parar de tocar");
inline constexpr Text command_help_play_or_stop = Text("Tocar, ou parar se estiver tocando");
inline constexpr Text command_help_short_play = Text("Rever as últimas capturas e voltar à câmera");
inline constexpr Text command_help_escape = Text("Parar de tocar ou sair da memória");
inline constexpr Text command_help_loop = Text("Tocar em laço");
inline constexpr Text command_help_flicker = Text("Alternar a câmera e a última captura");
// layers takes either a number or the string "next", hence the quotes around that one value. The
// limit of 5 also appears in key_onion_more_layers.
inline constexpr Text command_help_onion = Text("Papel de cebola (layers: de 1 a 5, ou \"next\")");
inline constexpr Text command_help_guide = Text("Mostrar ou esconder a guia number (de 1 a 6)");
inline constexpr Text command_help_mirror = Text("Espelhar a imagem na tela (x, y: true ou false)");
inline constexpr Text command_help_focus = Text("Conferir o foco: 100 %, 200 %, desligado");
inline constexpr Text command_help_full_screen = Text("Tela cheia, ou de volta à janela");
inline constexpr Text command_help_filter = Text("Escolher o filtro da câmera");
inline constexpr Text command_help_camera_settings = Text("Ajustes da câmera");
inline constexpr Text command_help_lock_settings = Text("Travar os ajustes da câmera fotográfica");
inline constexpr Text command_help_sound_import =
    Text("Importar um som para a tomada (WAV, FLAC, MP3, OGG, M4A ou o som de um vídeo)");
inline constexpr Text command_help_sound_remove =
    Text("Retirar o som da tomada (vai para a pasta removed)");
inline constexpr Text command_help_sound_shift =
    Text("Deslocar o som contra as imagens (delta: quadros, de -1000 a 1000)");
// The list of marks ends in "..." because it gives examples; ask_frame_mark likewise allows other
// text.
inline constexpr Text command_help_mark_edit =
    Text("Escrever a marca do som (A, E, O, MBP, FV, L, WQ, rest...) do quadro escolhido");
inline constexpr Text command_help_mark =
    Text("Pôr a marca text no quadro escolhido (text vazio tira a marca)");
inline constexpr Text command_help_export = Text("Exportar a tomada");
inline constexpr Text command_help_history = Text("Histórico de mensagens");
inline constexpr Text command_help_key_help = Text("As teclas e o que fazem");
inline constexpr Text command_help_status = Text("O estado da estação");
// The control connection
inline constexpr Text socket_path_too_long = Text("caminho de socket longo demais: {1}");
inline constexpr Text socket_path_not_socket = Text("{1} existe e não é um socket");
inline constexpr Text socket_already_served = Text("outra zivo-capture já atende em {1}");
inline constexpr Text invalid_port = Text("porta inválida: {1}");
// 0700 is the octal Unix mode that gives the owner read, write and search rights and gives none to
// the group or to others.
inline constexpr Text socket_folder_not_private = Text("{1} não é uma pasta só sua (0700)");
inline constexpr Text too_many_clients = Text("clientes demais ao mesmo tempo");
// {1} and {2} hold the same places here, in client_left and in client_dropped_not_reading, so the
// messages about one client can be matched to each other.
inline constexpr Text client_connected = Text("cliente {1} ({2}) conectado");
inline constexpr Text client_left = Text("cliente {1} ({2}) saiu");
// {3} is a number of megabytes without its unit, which the text supplies; a value in bytes would
// read a million times too large.
inline constexpr Text client_dropped_not_reading =
    Text("cliente {1} ({2}) deixado: não lia as respostas (mais de {3} MB esperando)");
// The hook preferences and the hook's runs
inline constexpr Text hook_line_missing_equals = Text("linha {1}: falta \"=\"");
inline constexpr Text hook_program_not_full_path =
    Text("linha {1}: o programa precisa de um caminho completo (/...)");
// In this group {1} is the line of the preferences file, not the offending value. The limits 1 and
// 3600 are fixed words, so they must follow the limits the reader of that file applies.
inline constexpr Text hook_time_limit_out_of_range =
    Text("linha {1}: time_limit deve ser de 1 a 3600 segundos");
inline constexpr Text hook_unknown_name = Text("linha {1}: nome desconhecido: \"{2}\"");
inline constexpr Text hooks_still_running = Text("{1} execuções ainda rodando");
inline constexpr Text hook_timed_out = Text("passou do limite de tempo e foi interrompido");
inline constexpr Text hook_not_followed = Text("não pôde ser acompanhado ({1})");
// On Unix a process ends either with an exit code or by a signal, so the two outcomes have
// separate texts. The numbers mean different things: code 9 is a value the program chose, signal 9
// is a forced kill.
inline constexpr Text hook_exit_code = Text("terminou com o código {1}");
inline constexpr Text hook_killed_by_signal = Text("terminou pelo sinal {1}");
// Interval capture on the status line
inline constexpr Text interval_wait_minutes = Text("{1} min {2} s");
inline constexpr Text interval_paused = Text("Intervalo pausado: câmera desligada ({1} perdidas)");
// The time left is {3} here but {2} in interval_running, which has no total. Arguments prepared
// for one text cannot be handed unchanged to the other.
inline constexpr Text interval_counting =
    Text("Intervalo: {1} de {2}, próxima em {3} (uma tecla para)");
inline constexpr Text interval_running =
    Text("Intervalo: {1} feitas, próxima em {2} (uma tecla para)");
// The control connection's lines that are not JSON
inline constexpr Text json_error_at_byte = Text("{1} (byte {2})");
// This one already carries its own byte position, so passing it through json_error_at_byte would
// show two.
inline constexpr Text json_text_after_value = Text("texto depois do valor (byte {1})");
inline constexpr Text json_nested_too_deep = Text("valores aninhados demais");
inline constexpr Text json_ended_before_value = Text("o texto acabou antes do valor");
inline constexpr Text json_expected_member_name = Text("esperava o nome de um membro entre aspas");
inline constexpr Text json_repeated_member = Text("membro repetido");
inline constexpr Text json_expected_colon = Text("esperava \":\"");
inline constexpr Text json_expected_comma_or_brace = Text("esperava \",\" ou \"}\"");
inline constexpr Text json_expected_comma_or_bracket = Text("esperava \",\" ou \"]\"");
// The doubled backslash is required: a single one before the u would start a universal character
// name in C++ and the literal would not compile. The same holds in json_bad_unicode_digit and
// json_lone_surrogate.
inline constexpr Text json_short_unicode_escape = Text("escape \\u incompleto");
inline constexpr Text json_bad_unicode_digit = Text("escape \\u com dígito inválido");
inline constexpr Text json_not_utf8 = Text("texto que não é UTF-8");
inline constexpr Text json_unterminated_string = Text("texto sem aspas de fim");
// JSON forbids raw characters below U+0020 inside a string, so a real line break between the
// quotes is an error while the two characters \n are fine.
inline constexpr Text json_control_character = Text("caractere de controle dentro de um texto");
inline constexpr Text json_short_escape = Text("escape incompleto");
inline constexpr Text json_lone_surrogate = Text("escape \\u de um substituto sozinho");
inline constexpr Text json_bad_escape = Text("escape inválido");
inline constexpr Text json_bad_value = Text("valor inválido");
// A JSON number needs a digit after the point, so "1." is refused; json_no_exponent_digits covers
// the like case "1e+".
inline constexpr Text json_no_fraction_digits = Text("número sem dígitos depois do ponto");
inline constexpr Text json_no_exponent_digits = Text("número sem dígitos no expoente");
inline constexpr Text json_number_too_long = Text("número longo demais");
// The key map: what the help screen says of a key, and the file's problems
inline constexpr Text key_onion_more_layers = Text("Papel de cebola com mais uma camada (até 5)");
inline constexpr Text key_switch_view = Text("Alternar a câmera e a memória");
inline constexpr Text key_longer_duration =
    Text("Aumentar a duração (da captura escolhida ou das próximas)");
inline constexpr Text key_shorter_duration =
    Text("Diminuir a duração (da captura escolhida ou das próximas)");
inline constexpr Text key_capture_before = Text("Escolher a captura anterior");
inline constexpr Text key_capture_after = Text("Escolher a captura seguinte");
inline constexpr Text key_guide = Text("Mostrar ou esconder uma guia (a do menu Guias, na ordem)");
inline constexpr Text key_move_left = Text("Mover a captura escolhida para a esquerda");
inline constexpr Text key_move_right = Text("Mover a captura escolhida para a direita");
inline constexpr Text key_mirror_x = Text("Espelhar a imagem na tela, esquerda-direita");
inline constexpr Text key_mirror_y = Text("Espelhar a imagem na tela, cima-baixo");
inline constexpr Text key_interval = Text("Começar ou parar a captura por intervalo");
inline constexpr Text key_map_line_too_long = Text("longa demais");
inline constexpr Text key_map_line_missing_equals = Text("falta \"=\" (TECLA = COMANDO)");
inline constexpr Text key_map_bad_key_name = Text("nome de tecla inválido: \"{1}\"");
// The earlier line keeps the key and the later one is refused. The clash is between two lines of
// the same file, so giving a new action to a key that has a built-in one is not a repeat.
inline constexpr Text key_map_key_given_twice =
    Text("a tecla {1} já tem uma ação neste arquivo; esta linha foi recusada");
// Here the whole file is set aside and the usual keys apply, unlike key_map_lines_refused, where
// the good lines still count. {2} is in KB.
inline constexpr Text key_map_not_a_key_file =
    Text("{1}: não é um arquivo de teclas (ou passa de {2} KB); valem as teclas de sempre");
inline constexpr Text key_map_unreadable =
    Text("{1}: não pôde ser lido; valem as teclas de sempre");
// Take editing, undo and redo
inline constexpr Text take_not_changed =
    Text("A tomada não pôde ser alterada ({1}); nada mudou.\nMotivo: {2}.");
// The take did change, in contrast to take_not_changed. What is lost is the saved history, so undo
// stops being valid once the program restarts.
inline constexpr Text undo_history_not_saved =
    Text("A tomada mudou, mas o histórico de desfazer não pôde ser gravado ({1}): depois de "
         "reiniciar ele não vale.");
inline constexpr Text choose_capture_in_strip =
    Text("Escolha uma captura na tira (clique ou ← e →).");
// Several lines of the take may show the same picture file, so deleting one of them must leave the
// file where the others find it. {1} is the capture's position and {2} the file. When no line
// holds the file any longer, capture_deleted_to_removed is the matching text.
inline constexpr Text capture_deleted_still_held =
    Text("Captura {1} apagada: {2} continua nas outras linhas que a repetem.");
inline constexpr Text capture_deleted_to_removed =
    Text("Captura {1} apagada: {2} foi para a pasta removed.");
// Portuguese needs "quadro" for 1 and "quadros" for other counts, so the caller has to pick
// between this text and the next by the value of {2}.
inline constexpr Text capture_duration_one_frame = Text("Captura {1}: duração de {2} quadro.");
inline constexpr Text capture_duration_frames = Text("Captura {1}: duração de {2} quadros.");
// Repeating adds a line that shows the same picture, and {2} is the position of that new line, not
// a duration.
inline constexpr Text capture_repeated = Text("Captura {1} repetida: a mesma imagem é a {2}.");
inline constexpr Text capture_moved = Text("Captura {1} movida para a posição {2}.");
inline constexpr Text nothing_to_undo = Text("Nada a desfazer.");
inline constexpr Text nothing_to_redo = Text("Nada a refazer.");
inline constexpr Text undo_failed =
    Text("Não foi possível desfazer ({1}); nada mudou.\nMotivo: {2}.");
inline constexpr Text redo_failed =
    Text("Não foi possível refazer ({1}); nada mudou.\nMotivo: {2}.");
// {1} takes a change name from texts/take_texts.h: change_rate filled with 24 gives "Desfeito:
// taxa 24/s." That is why those names begin in lower case and have no final period.
inline constexpr Text take_change_undone = Text("Desfeito: {1}.");
inline constexpr Text take_change_redone = Text("Refeito: {1}.");
inline constexpr Text take_opened_with_warnings =
    Text("A tomada abriu com avisos: veja a mensagem.");
// {1} is the full warning, set off from the question by an empty line. The answers are
// leave_unlisted_out and put_unlisted_back. A capture put back gets a duration of 1, whatever it
// lasted before.
inline constexpr Text ask_put_unlisted_back =
    Text("{1}\n\nRecolocar essas capturas na tomada, cada uma no lugar do seu número (duração 1)?");
inline constexpr Text leave_unlisted_out = Text("Deixar fora");
inline constexpr Text put_unlisted_back = Text("Recolocar");
inline constexpr Text unlisted_left_out =
    Text("As capturas fora da lista ficam na pasta, fora da tomada.");
inline constexpr Text unlisted_put_back = Text("Recolocadas na tomada: {1} capturas.");
// The take's sound
inline constexpr Text frame_count_one = Text("{1} quadro");
inline constexpr Text frame_count = Text("{1} quadros");
inline constexpr Text choose_sound_to_import =
    Text("Importar som (WAV, FLAC, MP3, OGG, M4A ou o som de um vídeo)...");
inline constexpr Text sound_file_filter = Text("Sons e vídeos ({1})");
// {1} and {2} are joined by just a space, so the two must read on as one clause, with the period
// supplied here.
inline constexpr Text sound_not_imported =
    Text("O som não foi importado: {1} {2}. A tomada ficou como estava.");
inline constexpr Text sound_imported =
    Text("Som importado para a tomada: {1}, começa no quadro 1. Ctrl+Z desfaz.");
inline constexpr Text sound_replaced =
    Text("Som trocado (o anterior foi para a pasta removed): {1}, começa no quadro 1. Ctrl+Z "
         "desfaz.");
inline constexpr Text take_has_no_sound = Text("A tomada não tem som.");
inline constexpr Text sound_removed =
    Text("Som retirado: {1} foi para a pasta removed. Ctrl+Z desfaz.");
inline constexpr Text no_sound_to_shift =
    Text("A tomada não tem som para deslocar (Ctrl+I importa um).");
// Frames count from 1, so a sound that started at frame 1 and moves 3 frames later starts at frame
// 4. Moved 3 frames earlier, it has no frame number to name, and sound_shifted_starts_before says
// "3 quadros antes do primeiro" instead.
inline constexpr Text sound_shifted_starts_at = Text("Som deslocado {1}: começa no quadro {2}.");
inline constexpr Text sound_shifted_starts_before =
    Text("Som deslocado {1}: começa {2} antes do primeiro.");
// The help screen of the keys
inline constexpr Text space_key = Text("Espaço");
inline constexpr Text keypad_key = Text("Teclado numérico {1}");
inline constexpr Text key_help_title = Text("Teclas da estação");
inline constexpr Text key_help_key_column = Text("Tecla");
inline constexpr Text key_help_what_column = Text("O que faz");
inline constexpr Text key_help_where_to_change = Text("Para mudar uma tecla: {1}");
inline constexpr Text key_help_file_form =
    Text("uma linha por tecla, TECLA = COMANDO (ou none); veja o manual.");
// The station's rate, rotation and play
inline constexpr Text take_not_rotated = Text("Tomada sem giro: as imagens como a câmera as dá.");
// The turn is applied when pictures are shown or exported while the files keep the camera's
// orientation, so it can be altered later without touching a picture. An angle of 0 has its own
// text, take_not_rotated.
inline constexpr Text take_rotated =
    Text("Tomada girada {1}° (Ctrl+G): vista e exportações giram; os arquivos ficam como a câmera "
         "os deu.");
inline constexpr Text nothing_to_play = Text("Nenhuma captura para tocar.");
// View aids
inline constexpr Text full_screen_on = Text("Tela cheia: F11 volta à janela.");
inline constexpr Text focus_on_live_only = Text("O foco se confere na imagem da câmera (Ao vivo).");
// The message history
inline constexpr Text no_messages_yet = Text("Nenhuma mensagem nesta sessão.");
inline constexpr Text message_history_title = Text("Mensagens desta sessão");
// Sound marks
inline constexpr Text ask_frame_mark =
    Text("Marca do quadro {1} ({2} ou outro texto; vazia tira a marca):");
inline constexpr Text sound_mark_title = Text("Marca do som");
inline constexpr Text mark_not_saved =
    Text("A marca do quadro {1} não foi gravada: {2}. As marcas ficaram como estavam.");
inline constexpr Text frame_has_no_mark = Text("O quadro não tem marca.");
// Nothing changed in this case, so no Ctrl+Z is offered, unlike mark_removed and mark_placed.
// Promising it here would lead the user to undo some earlier change.
inline constexpr Text mark_unchanged = Text("A marca já era essa.");
inline constexpr Text mark_removed = Text("Marca tirada do quadro {1}. Ctrl+Z desfaz.");
// {2} is the frame of the take at the moment of marking. Because the mark travels with the sound,
// a later shift of the sound makes that number out of date.
inline constexpr Text mark_placed =
    Text("Marca \"{1}\" no quadro {2}: anda com o som. Ctrl+Z desfaz.");
// The strip of captures
inline constexpr Text live_cell = Text("ao vivo");
// The take's pictures
inline constexpr Text picture_not_written = Text("a imagem não pôde ser gravada: {1}");
// The key map file
inline constexpr Text key_map_lines_refused = Text("Teclas em {1} (as outras valem):");
// The parentheses mark this as a remark rather than a path, so it can stand where a folder or file
// name would be shown, as in key_help_where_to_change.
inline constexpr Text no_preferences_folder = Text("(sem pasta de preferências)");
}  // namespace texts
