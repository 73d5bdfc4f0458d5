// The texts of the take and its files: problems found reading them, changes named for undo.
#pragma once
#include "texts/common_texts.h"
#include "texts/text.h"
namespace texts {
// Why a file operation failed
inline constexpr Text file_error_disk_full = Text("disco cheio");
// These reasons are lower-case fragments without a period because they complete other texts: put
// into take_list_not_written, this one gives "take.txt não pôde ser gravado: sem permissão".
inline constexpr Text file_error_no_permission = Text("sem permissão");
inline constexpr Text file_error_read_only_disk = Text("disco somente para leitura");
inline constexpr Text file_error_not_found = Text("arquivo ou pasta não encontrado");
inline constexpr Text file_error_not_a_folder = Text("um caminho não é uma pasta");
inline constexpr Text file_error_name_taken = Text("já existe um arquivo com esse nome");
inline constexpr Text file_error_disk_io = Text("erro de leitura ou gravação no disco");
inline constexpr Text file_error_too_large = Text("arquivo grande demais");
inline constexpr Text file_error_name_too_long = Text("nome longo demais");
inline constexpr Text file_error_too_many_open = Text("arquivos abertos demais");
inline constexpr Text out_of_memory = Text("memória insuficiente");
// The fallback for a failure that none of the reasons above describes, so that a sentence ending
// in a reason does not break off after its colon.
inline constexpr Text file_error_unknown = Text("motivo desconhecido");

// Lines of take.txt and marks.txt left out
inline constexpr Text line_too_long = Text("linha longa demais");
inline constexpr Text take_line_no_duration = Text("falta a duração");
inline constexpr Text take_line_not_a_name = Text("não é um nome de arquivo da pasta da tomada");
inline constexpr Text take_line_bad_duration = Text("a duração não é um número inteiro de 1 a {1}");
// A bad rate does not stop the take from playing: 30 is used instead, and the text says so because
// the user would otherwise notice only a change of speed.
inline constexpr Text take_line_bad_rate = Text("a taxa não é 12, 15, 24, 25 nem 30 (a tomada toca a 30)");
inline constexpr Text take_line_is_the_list = Text("é a própria lista da tomada, não uma imagem");
inline constexpr Text take_line_missing = Text("o arquivo não está na pasta da tomada");
// A link can fail in two ways: its target does not exist, as here, or it exists outside the take's
// folder, as in take_line_link_outside. Both differ from take_line_missing, where the folder has
// no such entry.
inline constexpr Text take_line_link_to_nothing = Text("um link para um arquivo que não existe");
inline constexpr Text take_line_link_outside = Text("um link que leva para fora da pasta da tomada");
// Two causes share this text, a wrong angle and a repeated rotation line, since a take has a
// single rotation. 0 is not among the angles listed.
inline constexpr Text take_line_bad_rotation = Text("o giro não é 90, 180 nem 270 graus, ou é uma segunda "
    "linha de giro");
inline constexpr Text take_line_bad_sound = Text("não é uma linha de som (#sound ARQUIVO INÍCIO on|off), ou é "
    "uma segunda");
// Frames here count from the sound's first frame, which is 0, not from the start of the take. If
// the sound starts at frame 5 of the take, a mark at frame 8 is written as 3, and one at frame 2
// as -3, which is why negative numbers are allowed.
inline constexpr Text mark_line_bad_frame = Text("não começa com um quadro do som (um número inteiro de "
    "-999999 a 999999)");
inline constexpr Text mark_line_no_text = Text("falta o texto da marca");
inline constexpr Text mark_line_bad_text = Text("o texto tem caracteres de controle ou não é UTF-8");
// The limit is in bytes of UTF-8, not letters: "É" counts as two, so an accented text reaches it
// sooner than its length suggests.
inline constexpr Text mark_line_long_text = Text("o texto passa de {1} bytes");
inline constexpr Text mark_line_twice = Text("uma segunda marca no mesmo quadro");
inline constexpr Text mark_bad_text = Text("a marca tem caracteres de controle ou não é UTF-8");
inline constexpr Text mark_too_long = Text("a marca passa de {1} bytes");
inline constexpr Text mark_too_far_from_sound = Text("o quadro está longe demais do começo do som");
// The comment heading marks.txt
inline constexpr Text marks_file_heading = Text("# Marcas do som: QUADRO-DO-SOM TEXTO (o quadro 0 é o primeiro "
    "do som)");

// Reading and writing the take's files
inline constexpr Text marks_unreadable = Text("marks.txt não pôde ser lido: {1}");
inline constexpr Text marks_not_regular = Text("marks.txt não é um arquivo comum ou é grande demais");
// An unreadable marks.txt may still hold good marks, so writing over it is refused rather than
// replacing them with what little is known. The reason goes in parentheses, where a short phrase
// such as no_access fits.
inline constexpr Text marks_not_overwritten = Text("marks.txt não pôde ser lido e não é gravado por cima ({1})");
inline constexpr Text no_access = Text("sem acesso");
// This concerns the copy of the old file, while marks_not_written concerns the new one. Keeping
// them apart tells the user which of the two writes failed.
inline constexpr Text marks_copy_failed = Text("a cópia de marks.txt como estava não pôde ser gravada: {1}");
inline constexpr Text marks_not_written = Text("marks.txt não pôde ser gravado: {1}");
inline constexpr Text take_list_copy_failed = Text("a cópia de take.txt como estava não pôde ser gravada: {1}");
inline constexpr Text take_list_not_written = Text("take.txt não pôde ser gravado: {1}");
inline constexpr Text journal_unreadable = Text("o diário da tomada não pôde ser lido: {1}");
inline constexpr Text journal_not_regular = Text("o diário da tomada não é um arquivo comum");
inline constexpr Text journal_damaged = Text("o diário da tomada está incompleto ou danificado");
inline constexpr Text journal_not_written = Text("o diário da tomada não pôde ser gravado: {1}");
// The order is file, destination, reason. The first two are both names, so swapping them would
// silently report the move backwards.
inline constexpr Text move_failed = Text("não foi possível mover {1} para {2}: {3}");
inline constexpr Text removed_folder_not_made = Text("a pasta removed não pôde ser criada: {1}");
// If removed were a link, files moved into it could leave the take's folder, and a plain file of
// that name cannot hold them at all.
inline constexpr Text removed_not_own_folder = Text("removed não é uma pasta da própria tomada (é um link ou "
    "um arquivo)");
inline constexpr Text arrival_name_taken = Text("{1} já existe na pasta da tomada");
inline constexpr Text file_nowhere_in_take = Text("{1} não está na pasta da tomada nem em removed");
inline constexpr Text history_unreadable = Text("o histórico de desfazer (take.history) não pôde ser lido");
inline constexpr Text history_not_regular = Text("o histórico de desfazer (take.history) não é um arquivo comum");
// Undo steps make sense only against the list they were recorded for. Applied to another one, a
// step that moves or deletes a capture could hit the wrong line, so the history is dropped and the
// take is kept.
inline constexpr Text history_of_other_list = Text("o histórico de desfazer é de outra lista da tomada e foi "
    "deixado de lado");
inline constexpr Text history_damaged = Text("o histórico de desfazer (take.history) está danificado e foi "
    "deixado de lado");
inline constexpr Text history_not_marks = Text("o histórico de desfazer não corresponde às marcas do som e foi "
    "deixado de lado");
inline constexpr Text history_not_take = Text("o histórico de desfazer não corresponde à tomada e foi deixado "
    "de lado");

// What the take found on opening
inline constexpr Text some_change = Text("alteração");
// An interrupted change is settled on opening in one of two directions: completed, as here, or
// rolled back, as in change_undone_on_open. The last words tell the user which state to expect.
// {1} is a change name, or some_change when there is none to give.
inline constexpr Text change_finished_on_open = Text("A última alteração da tomada ({1}) foi interrompida;\n"
    "foi concluída ao abrir: a tomada está como depois dela.");
inline constexpr Text change_undone_on_open = Text("A última alteração da tomada ({1}) foi interrompida;\n"
    "foi desfeita ao abrir: a tomada está como antes dela.");
inline constexpr Text journal_not_used = Text("O diário take.journal não foi usado ({1}); a tomada abriu como "
    "take.txt a lista.");
inline constexpr Text interrupted_capture_dropped = Text("Uma captura interrompida antes de entrar na tomada "
    "foi descartada ({1} arquivo temporário).");
inline constexpr Text interrupted_capture_dropped_files = Text("Uma captura interrompida antes de entrar na "
    "tomada foi descartada ({1} arquivos temporários).");
inline constexpr Text take_sound_not_opened = Text("O som da tomada não pôde ser aberto ({1}); a tomada abriu "
    "sem som, com as imagens inteiras.");
// Lines left out survive in the file until it is next written. That write would lose them, hence
// the dated copy made beforehand. This text is for a single line and the next for several.
inline constexpr Text take_line_left_out = Text("take.txt tem {1} linha que ficou de fora.\n"
    "O arquivo fica como está; uma cópia datada dele é feita antes de gravá-lo de novo.");
inline constexpr Text take_lines_left_out = Text("take.txt tem {1} linhas que ficaram de fora.\n"
    "O arquivo fica como está; uma cópia datada dele é feita antes de gravá-lo de novo.");
// The two leading spaces indent the entry beneath the summary above it. {1} is the line number,
// {2} the line as found and {3} one of the reasons above: "linha 7" would end in "falta a
// duração".
inline constexpr Text skipped_line = Text("  linha {1}: \"{2}\" — {3}");
// {1} is how many entries are not shown, not the total: with 20 lines left out and 5 listed, it is
// 15.
inline constexpr Text and_more_lines = Text("  … e mais {1}.");
inline constexpr Text marks_not_read = Text("As marcas do som não foram lidas ({1}).");
inline constexpr Text mark_line_left_out = Text("marks.txt tem {1} linha que ficou de fora; o arquivo fica "
    "como está até a próxima marca (antes, uma cópia datada).");
inline constexpr Text mark_lines_left_out = Text("marks.txt tem {1} linhas que ficaram de fora; o arquivo fica "
    "como está até a próxima marca (antes, uma cópia datada).");
inline constexpr Text capture_not_listed = Text("{1} captura está na pasta mas não em take.txt: {2}");
inline constexpr Text captures_not_listed = Text("{1} capturas estão na pasta mas não em take.txt: {2}");

// Changes to the take, as undo and redo name them
inline constexpr Text change_delete = Text("apagar {1}");
// This names the removal of the last capture, which is itself a change that can be undone. It is
// not change_undo, which wraps the name of another change.
inline constexpr Text change_back = Text("desfazer a captura {1}");
inline constexpr Text change_duration = Text("duração de {1}");
inline constexpr Text change_hold = Text("repetir {1}");
inline constexpr Text change_move = Text("mover {1}");
inline constexpr Text change_rotation = Text("girar a tomada {1}°");
inline constexpr Text change_rate = Text("taxa {1}/s");
inline constexpr Text change_capture = Text("captura {1}");
inline constexpr Text change_sound = Text("som {1}");
inline constexpr Text change_sound_replaced = Text("trocar o som por {1}");
inline constexpr Text change_sound_removed = Text("retirar o som {1}");
// The singular suits a shift of one frame in either direction; other distances use
// change_sound_shift_frames.
inline constexpr Text change_sound_shift = Text("deslocar o som {1} quadro");
inline constexpr Text change_sound_shift_frames = Text("deslocar o som {1} quadros");
inline constexpr Text change_sound_on = Text("ligar o som");
inline constexpr Text change_sound_off = Text("desligar o som");
inline constexpr Text change_unlisted_back = Text("recolocar capturas fora da lista");
inline constexpr Text change_mark_removed = Text("tirar a marca do quadro {1}");
inline constexpr Text change_mark = Text("marca \"{1}\" no quadro {2}");
// {1} is another change's name, so undoing a rate change to 24 reads "desfazer: taxa 24/s". The
// colon keeps it distinct from change_back, which has none.
inline constexpr Text change_undo = Text("desfazer: {1}");
inline constexpr Text change_redo = Text("refazer: {1}");
}  // namespace texts
