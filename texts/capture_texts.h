// The capture station's texts: its window, camera, captures, stills camera, settings and --help.
#pragma once
#include "texts/common_texts.h"
#include "texts/text.h"
namespace texts {

// Command line
inline constexpr Text capture_usage = Text(
    "uso: zivo-capture [--source FONTE] [--control] [--control-port N] [PASTA]\n"
    "  PASTA            a pasta da tomada (padrão: ~/Zivo/take-AAAAMMDD-HHMMSS);\n"
    "                   uma tomada que já existe é retomada\n"
    "  --source FONTE   pattern, um arquivo de vídeo, FORMATO:URL de um dispositivo\n"
    "                   de entrada (v4l2:/dev/video0,\n"
    "                   lavfi:testsrc2=size=1280x720:rate=30), ou uma câmera\n"
    "                   fotográfica pela libgphoto2: gphoto2: (a primeira\n"
    "                   encontrada) ou gphoto2:MODELO@PORTA como gphoto2\n"
    "                   --auto-detect a lista (\"gphoto2:Canon EOS 600D@usb:001,005\");\n"
    "                   padrão: uma câmera fotográfica, senão /dev/video*, senão\n"
    "                   pattern\n"
    "  --control        abre a conexão de controle para outros programas: um\n"
    "                   socket UNIX em $XDG_RUNTIME_DIR/zivo-capture.sock\n"
    "  --control-port N também a porta TCP N, só no endereço 127.0.0.1\n"
    "  -h, --help       este texto\n"
    "  --version        a versão do programa\n");
// {1} is the folder and {2} the reason, on a line of its own. Being inline, these constants can be
// defined in a header that several sources include.
inline constexpr Text take_folder_not_opened =
    Text("Não foi possível abrir a pasta da tomada ({1}):\n{2}");
// A fragment without capital or full stop, in the form of a reason that can follow another text,
// such as {2} above.
inline constexpr Text take_folder_open_elsewhere = Text("ela está aberta em outro programa");

// The window's frame and first row
inline constexpr Text capture_window_title = Text("ZIVO-CAPTURA");
// The animation's size comes first, {1}×{2}, then the camera's, {3}×{4}; the two may differ, so
// swapping the pairs would give a plausible but false title.
inline constexpr Text capture_window_title_with_sizes =
    Text("ZIVO-CAPTURA — animação {1}×{2}, câmera {3}×{4}");
inline constexpr Text take_folder_label = Text("Pasta:");
// Captures and frames are separate totals, because a capture can last several frames. Ten captures
// of 2 frames at 10/s read as 10 captures, 20 frames and 2 s.
inline constexpr Text capture_totals =
    Text("Capturas: {1}  Quadros: {2}  {3} s a {4}/s");
inline constexpr Text capture_button_tip = Text("Capturar uma imagem da câmera (Espaço)");
// Taking back moves the file to the folder named here and does not delete it; the message shown
// after an undo names the same folder.
inline constexpr Text take_back_button_tip =
    Text("Desfazer a última captura: o arquivo vai para a pasta removed (Backspace)");
// Names the capture whose duration is being edited; the next label serves when the value is for a
// capture not yet taken.
inline constexpr Text duration_of_capture_label = Text("Duração (nº {1})");
inline constexpr Text duration_of_next_label = Text("Duração (próxima)");
// Adjacent literals are joined with nothing between them, so the space before a closing quote
// belongs to the sentence. Without it two words would run together.
inline constexpr Text duration_control_tip =
    Text("Duração em quadros da captura escolhida na tira, ou da próxima "
         "captura com a câmera escolhida (+ e -)");
inline constexpr Text onion_button = Text("Cebola");
inline constexpr Text onion_button_tip =
    Text("Papel de cebola: a última captura sobre a imagem da câmera (O)");
inline constexpr Text onion_strength_label = Text("Intensidade");
inline constexpr Text onion_strength_tip = Text("Peso da imagem da câmera no papel de cebola");
inline constexpr Text flicker_button = Text("Piscar");
inline constexpr Text flicker_button_tip =
    Text("Alternar a imagem da câmera e a última captura (F)");
inline constexpr Text live_button = Text("Ao vivo");
// One button has three uses: live picture when on, last capture when off, and reconnecting a
// camera that dropped out. Many messages below send the user to the same key, L.
inline constexpr Text live_button_tip =
    Text("Imagem da câmera (ligado) ou a última captura (desligado); "
         "liga de novo uma câmera que caiu (L)");
// P both starts and stops, while Esc only stops. The starting point depends on the strip: the
// chosen capture, or the first one when the camera is chosen.
inline constexpr Text capture_play_button_tip =
    Text("Tocar a animação desde a captura escolhida na tira, ou desde a primeira "
         "com a câmera escolhida (P; P ou Esc para parar)");
inline constexpr Text camera_filter_button = Text("Filtro");
inline constexpr Text camera_filter_button_tip =
    Text("Filtro de câmera: escolher um script Lua e ligá-lo; "
         "de novo para desligar (Ctrl+F)");
inline constexpr Text camera_button = Text("Câmera");
inline constexpr Text camera_button_tip = Text("Ajustes da câmera (C)");
inline constexpr Text capture_export_button_tip =
    Text("Exportar animação como vídeo avi ou mpg ou lista de imagens jpg (Ctrl+E)");
inline constexpr Text capture_quit_button_tip = Text("Fechar aplicação (Ctrl+Q)");
// Promises that errors stay until the next action, so a later ordinary message is not meant to
// wipe them out unseen.
inline constexpr Text capture_status_line_tip =
    Text("A última mensagem; os erros em vermelho ficam até a próxima ação. "
         "Clique ou tecle H para ver as mensagens desta sessão, com a hora");

// The station's row and the strip
inline constexpr Text capture_strip_tip =
    Text("As capturas da tomada (número e ×duração); a câmera marca onde vão as "
         "próximas; faixa azul: a mesma imagem repetida. Clique ou ←, →, Home, End "
         "para escolher; roda do mouse, arrastar ou a barra embaixo para rolar");
inline constexpr Text loop_button = Text("Repetir");
inline constexpr Text loop_button_tip = Text("Tocar em laço, sem parar no fim (Ctrl+R)");
inline constexpr Text short_play_button = Text("Rever");
// Unlike ordinary play, this one ends by going back to the camera, so shooting can go on at once.
inline constexpr Text short_play_button_tip =
    Text("Tocar só as últimas capturas e voltar à câmera (R)");
inline constexpr Text short_play_count_label = Text("Últimas");
// The range 2 to 12 is written into the sentence, so it has to change along with the limits of the
// control.
inline constexpr Text short_play_count_tip = Text("Quantas capturas Rever toca (2 a 12)");
inline constexpr Text onion_layers_label = Text("Camadas");
// Layers fade with age: with 3, the oldest capture is the faintest and the latest the strongest.
// The limits 1 to 5 are part of the text.
inline constexpr Text onion_layers_tip =
    Text("Papel de cebola de 1 a 5 capturas, cada uma mais fraca que a "
         "seguinte (Shift+O)");
inline constexpr Text guides_button = Text("Guias");
// Alt+1 to Alt+6 match the six guides named below; adding or removing one makes this range wrong.
inline constexpr Text guides_button_tip =
    Text("Guias sobre a imagem, nunca nos arquivos (Alt+1 a Alt+6)");
inline constexpr Text guide_thirds = Text("Terços");
inline constexpr Text guide_centre_cross = Text("Cruz central");
inline constexpr Text guide_safe_areas = Text("Áreas seguras (ação e título)");
inline constexpr Text guide_mask_16_9 = Text("Máscara 16:9");
inline constexpr Text guide_mask_1_85 = Text("Máscara 1.85");
inline constexpr Text guide_mask_2_39 = Text("Máscara 2.39");
// Mirroring is described as on the screen, for both axes; neither tip promises any change to the
// captured files.
inline constexpr Text mirror_x_button_tip =
    Text("Espelhar a imagem na tela, esquerda-direita (M)");
inline constexpr Text mirror_y_button_tip = Text("Espelhar a imagem na tela, cima-baixo (Shift+M)");
inline constexpr Text take_rate_label = Text("Quadros/s");
// The rate belongs to the take and not to the program: it is kept in take.txt and governs both
// playing and exporting, so changing it alters the length of the film.
inline constexpr Text take_rate_tip =
    Text("Quadros por segundo da tomada: ao tocar e ao exportar; "
         "gravado em take.txt");
inline constexpr Text focus_button = Text("Foco");
inline constexpr Text focus_button_tip =
    // xgettext:no-c-format ("100 %" is no printf directive)
    Text("Conferir o foco: a imagem da câmera a 100 % e a 200 % em volta do "
         "ponteiro (Z)");
// Written in the view's corner while the focus check is on
inline constexpr Text focus_check_corner = Text("FOCO");

// The camera
inline constexpr Text camera_searching =
    Text("Câmera aparentemente desligada. Aplicação em modo Memória; "
         "procurando a câmera… (L tenta agora)");
inline constexpr Text camera_reconnected = Text("Câmera reconectada.");
// Two texts for a camera held by another program. This one is for when the station keeps trying by
// itself; the next asks for L, for when nothing will happen without the user.
inline constexpr Text stills_camera_held_waiting =
    Text("Outro programa está usando a câmera fotográfica (o montador automático da área "
         "de trabalho ou um gerenciador de fotos, por exemplo).\nFeche esse programa: a "
         "câmera entra assim que ficar livre.");
inline constexpr Text stills_camera_held_press_l =
    Text("Outro programa está usando a câmera fotográfica (o montador automático da área "
         "de trabalho ou um gerenciador de fotos, por exemplo).\nFeche esse programa e "
         "tecle L para ligar a câmera de novo.");
inline constexpr Text camera_not_found_searching =
    Text("Câmera não encontrada.\nProcurando a câmera: ela entra assim que responder.");
inline constexpr Text camera_not_found_searching_source =
    Text("Câmera não encontrada (fonte de imagens: {1}).\n"
         "Procurando a câmera: ela entra assim que responder.");
inline constexpr Text camera_not_found_stand_in =
    Text("Câmera não encontrada.\nUsando a câmera substituta, que dá uma imagem preta.");
inline constexpr Text camera_not_found_stand_in_source =
    Text("Câmera não encontrada (fonte de imagens: {1}).\n"
         "Usando a câmera substituta, que dá uma imagem preta.");
// For a source that was found but is a memory card or a folder of pictures. The source gets a line
// of its own, since such a name can be long.
inline constexpr Text source_takes_no_photographs =
    Text("A fonte de imagens não tira fotos:\né um cartão de memória ou uma pasta de "
         "imagens, não uma câmera\n({1}).\nUsando a câmera substituta, que dá uma imagem preta.");
// Tells a camera that is off, and being searched for, from one that merely gave no picture, the
// case of the next text. Both state outright that nothing was captured.
inline constexpr Text camera_off_nothing_captured =
    Text("Câmera desligada: nada foi capturado. Procurando a câmera… (L tenta agora)");
inline constexpr Text no_camera_picture_nothing_captured =
    Text("Nenhuma imagem da câmera: nada foi capturado.");
inline constexpr Text camera_off_no_settings = Text("Câmera desligada: não há ajustes a mostrar.");
inline constexpr Text camera_without_settings_window =
    Text("Esta câmera não tem janela de ajustes.");
inline constexpr Text choose_camera_filter = Text("Escolher filtro de câmera...");

// Captures
inline constexpr Text quit_losing_one_capture =
    Text("Uma captura não pôde ser gravada na tomada (disco cheio?) e está só na memória.\n"
         "Ao sair, ela se perde. Libere espaço e pressione Espaço para gravá-la.\n\n"
         "Sair mesmo assim?");
// The plural form, with the count in {1}. Its verbs and pronouns differ from the singular above,
// so one sentence with a number put in would not be correct Portuguese.
inline constexpr Text quit_losing_captures =
    Text("{1} capturas não puderam ser gravadas na tomada (disco cheio?) e estão só na "
         "memória.\nAo sair, elas se perdem. Libere espaço e pressione Espaço para gravá-las.\n\n"
         "Sair mesmo assim?");
// These two labels answer the question that ends the texts above; the second repeats the loss, so
// the choice is clear without rereading the message.
inline constexpr Text do_not_quit_button = Text("Não sair");
inline constexpr Text quit_and_lose_button = Text("Sair e perder");
inline constexpr Text kept_capture_written =
    Text("A captura guardada na memória foi gravada na tomada.");
inline constexpr Text kept_captures_written =
    Text("As capturas guardadas na memória foram gravadas na tomada.");
// A step of the undo history: the files the capture added
inline constexpr Text capture_not_saved_dropped =
    Text("A captura não pôde ser gravada na pasta da tomada e foi descartada.\nMotivo: {1}.");
// Unlike the text before it, the capture still exists in memory and Space writes it again. The
// full stop after {1} is here already, so the reason should come without one.
inline constexpr Text capture_not_saved_kept =
    Text("A captura não pôde ser gravada na pasta da tomada.\nMotivo: {1}.\n"
         "Ela está guardada na memória: libere espaço no disco e pressione Espaço "
         "para gravá-la.");
inline constexpr Text nothing_to_take_back = Text("Nenhuma captura para desfazer.");
// One file can stand on several lines of the take. If it is on two and one is undone, the other
// still needs it, so the file stays; the next text is for when it is moved away.
inline constexpr Text capture_taken_back_still_listed =
    Text("Captura desfeita: {1} continua na tomada nas outras linhas que a repetem.");
inline constexpr Text capture_taken_back_removed =
    Text("Captura desfeita: {1} foi para a pasta removed.");
inline constexpr Text nothing_to_export = Text("Nenhuma captura para exportar.");
inline constexpr Text animation_exported_to = Text("Animação exportada para {1}.");

// Stills camera shots
inline constexpr Text photo_damaged =
    Text("Foto danificada: {1} fica fora da tomada; a original segue na câmera. Espaço tira "
         "outra.");
// Two file names in one sentence
inline constexpr Text two_file_names = Text("{1} e {2}");
// For a shot that fired but did not arrive: the photograph is on the card and not in the take.
// This form serves when its file name is unknown, the next when it is known.
inline constexpr Text camera_stopped_after_firing =
    Text("A câmera parou após o disparo: a foto ficou no cartão dela, fora da tomada. L tenta "
         "religar.");
inline constexpr Text camera_stopped_after_firing_named =
    Text("A câmera parou após o disparo: a foto {1} ficou no cartão dela, fora da tomada. L "
         "tenta religar.");
// This text and the next both say that no photograph was taken, but the remedy differs: a silent
// camera needs reconnecting with L, a busy one just another press of Space.
inline constexpr Text photo_not_taken_camera_silent =
    Text("A foto não foi tirada: a câmera não responde (cabo solto ou desligada). L tenta "
         "ligá-la de novo.");
inline constexpr Text photo_not_taken_camera_busy =
    Text("A foto não foi tirada: a câmera seguiu ocupada. Espaço tenta de novo.");
// The take needs a JPEG, so a RAW file alone stays in the camera; trying again would not help
// until the format is changed.
inline constexpr Text photo_raw_only =
    Text("A câmera fez só RAW, sem JPEG: a foto ficou nela. Escolha um formato com JPEG (C).");
inline constexpr Text photo_not_written_kept_in_camera =
    Text("A foto não pôde ser gravada e ficou na câmera. Espaço tira outra.");
// A refusal comes from a camera that still answers, so the text suggests checking card and focus
// and then Space, not L.
inline constexpr Text photo_not_taken_camera_refused =
    Text("A foto não foi tirada: a câmera recusou (cartão, foco?). Espaço tenta de novo.");
inline constexpr Text photographing = Text("Fotografando...");
// {1} counts the shots waiting behind the current one: with three pressed and the first under way,
// it is 2.
inline constexpr Text photographing_more_queued = Text("Fotografando... (mais {1} na fila)");
// The photograph exists twice, at {1} and in the camera, but is not part of the take; {2} follows
// the colon.
inline constexpr Text photo_kept_aside = Text("Foto fora da tomada, em {1} e na câmera: {2}.");
// The photograph's file names: the JPEG, and "+ RAW" when there is one
inline constexpr Text photo_written = Text("Foto gravada: {1}");

// Stills camera settings
inline constexpr Text stills_settings_locked =
    Text("Ajustes da câmera travados: C não os abre até Ctrl+T destravar.");
inline constexpr Text stills_settings_unlocked = Text("Ajustes da câmera destravados: C os abre.");
// Names the key that unlocks, since C does not open the settings while the lock is on.
inline constexpr Text stills_settings_locked_for_take =
    Text("Os ajustes da câmera estão travados para a tomada: Ctrl+T destrava.");
inline constexpr Text camera_without_live_view =
    Text("Esta câmera não manda imagem ao vivo: a vista mostra a última foto tirada.");
inline constexpr Text camera_refused_remembered_settings =
    Text("A câmera recusou ajustes guardados: {1}.");
// {1} stands on its own line, with room for a list of settings. Nothing has been sent yet when
// this is asked: the two buttons below decide, and each answer has its own message.
inline constexpr Text take_settings_question =
    Text("Esta tomada foi fotografada com outros ajustes da câmera:\n{1}\n\n"
         "Dar esses ajustes à câmera agora?");
inline constexpr Text keep_current_settings_button = Text("Manter os atuais");
inline constexpr Text apply_take_settings_button = Text("Aplicar");
inline constexpr Text camera_keeps_current_settings = Text("A câmera fica com os ajustes atuais.");
inline constexpr Text camera_refused_take_settings = Text("A câmera recusou ajustes da tomada: {1}.");
inline constexpr Text camera_gets_take_settings = Text("A câmera recebe os ajustes da tomada.");
inline constexpr Text stills_settings_title = Text("Ajustes da câmera: {1}");
inline constexpr Text stills_settings_whole_shoot = Text("Para toda a filmagem");
inline constexpr Text stills_settings_not_read =
    Text("Os ajustes da câmera não puderam ser lidos (veja o terminal).");
inline constexpr Text reading_stills_settings = Text("Lendo os ajustes da câmera…");
// No answer and a refusal are kept apart: here the setting is reported as unchanged, while the
// next text also shows the value that was turned down.
inline constexpr Text camera_silent_setting_unchanged = Text("A câmera não responde: {1} não mudou.");
inline constexpr Text camera_refused_setting = Text("A câmera recusou {1} = {2}.");
// A setting and the value asked of the camera, then the value it took
inline constexpr Text stills_setting_asked = Text("{1}: {2}…");
inline constexpr Text stills_setting_taken = Text("{1}: {2}");

// Test shots
inline constexpr Text test_shot_photographing = Text("Foto de teste: fotografando...");
inline constexpr Text test_shot_without_camera = Text("Sem imagem da câmera: nenhuma foto de teste.");
inline constexpr Text test_shot_no_camera_picture =
    Text("Nenhuma imagem da câmera: nenhuma foto de teste.");
inline constexpr Text test_shot_not_written = Text("A foto de teste não pôde ser gravada em tests/: {1}.");
// Here the photograph was taken and only the move to tests/ failed, so the text says where it
// still is; the one before reports a test shot that could not be written.
inline constexpr Text test_photo_not_moved =
    Text("A foto de teste não pôde ir para tests/ ({1}); ela continua na câmera.");
// {1} is a bare file name, because the folder is already in the sentence. The view now shows the
// test beside the last capture, hence the reminder that L goes back to live.
inline constexpr Text test_shot_taken =
    Text("Foto de teste: tests/{1} (fora da tomada), à direita da última captura. L volta ao vivo.");

// The station's preferences file
inline constexpr Text preferences_problems = Text("Preferências em {1}:");
inline constexpr Text preferences_not_written =
    Text("As preferências não puderam ser gravadas em {1}: {2}.");
// This text and the four after it are lower-case fragments without a full stop, made to be listed
// under a heading that ends in a colon. The line number lets the user find the place in the file.
inline constexpr Text settings_line_too_long = Text("linha {1}: longa demais");
inline constexpr Text settings_line_ignored = Text("linha {1} ignorada: «{2}»");
inline constexpr Text settings_file_not_opened = Text("o arquivo não pôde ser aberto ({1})");
inline constexpr Text settings_file_not_read = Text("o arquivo não pôde ser lido");
inline constexpr Text settings_file_too_large = Text("o arquivo é grande demais");

// The program run after each capture
inline constexpr Text hook_settings_problems = Text("Programa depois da captura, em {1}:");
// The limit of 16 KB is stated in words, so it has to follow the limit used when reading the file.
inline constexpr Text hook_settings_not_small_file = Text("não é um arquivo comum de até 16 KB");
// {2} must be a predicate, such as a verb with its object, since the sentence has no verb of its
// own; {1} names the program.
inline constexpr Text hook_failed = Text("O programa depois da captura ({1}) {2} (saída em hooks.log).");
inline constexpr Text hook_not_started = Text("O programa depois da captura não começou: {1}.");

// Interval shooting
inline constexpr Text interval_ended_one = Text("Intervalo terminado: 1 captura.");
inline constexpr Text interval_ended = Text("Intervalo terminado: {1} capturas.");
// {2} counts the captures missed while the camera was off, given apart from the {1} captures
// reported. Both nouns are plural, whatever the numbers.
inline constexpr Text interval_ended_some_missed =
    Text("Intervalo terminado: {1} capturas, {2} perdidas com a câmera desligada.");
// The singular still carries {1}, unlike the singular text for an interval that ended, which has
// its number written out.
inline constexpr Text interval_resumed_one_missed =
    Text("Câmera de volta: o intervalo continua; {1} captura perdida.");
inline constexpr Text interval_resumed_missed =
    Text("Câmera de volta: o intervalo continua; {1} capturas perdidas.");
inline constexpr Text interval_paused_corner = Text("INTERVALO PAUSADO");

// The control connection
inline constexpr Text control_not_opened = Text("A conexão de controle não foi aberta: {1}.");
inline constexpr Text control_opened = Text("Conexão de controle aberta em {1}.");
// {1} is where the socket is and {2} the TCP port alone; the loopback address is fixed in the
// text, as it is in the help.
inline constexpr Text control_opened_with_port =
    Text("Conexão de controle aberta em {1} e 127.0.0.1:{2}.");
inline constexpr Text control_news = Text("Conexão de controle: {1}");
// Errors answered to a client
inline constexpr Text control_line_too_long = Text("linha longa demais (mais de {1} bytes)");
inline constexpr Text control_invalid_json = Text("JSON inválido: {1}");
// The braces here are literal JSON shown to the client, not a numbered place to fill; NOME stands
// for the command's name.
inline constexpr Text control_expected_command = Text("esperava um objeto {\"cmd\": NOME, ...}");
// {1} is the argument's name, put in quotes as it appears in the JSON. Objects, lists and null are
// left out of the accepted kinds.
inline constexpr Text control_bad_argument =
    Text("\"{1}\" deve ser um número, um texto ou true/false");

// Reference footage that could not be read
inline constexpr Text footage_not_opened = Text("não foi possível abrir: {1}");
// A folder may hold files and still get this answer: what counts is having a JPEG that can be
// read.
inline constexpr Text footage_folder_without_jpeg = Text("a pasta não tem imagens JPEG que se leiam");
inline constexpr Text footage_not_readable_video = Text("não é um vídeo que se leia");
inline constexpr Text footage_neither_file_nor_folder = Text("não é um arquivo nem uma pasta");

}  // namespace texts
