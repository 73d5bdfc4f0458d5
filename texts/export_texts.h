// The load, import and export commands both windows share, and their messages.
#pragma once
#include "texts/text.h"
namespace texts {
// Buttons of the questions and dialogs
inline constexpr Text button_cancel = Text("Cancelar");
inline constexpr Text button_yes = Text("Sim");
inline constexpr Text button_no = Text("Não");
// Choosing the export's name
inline constexpr Text export_chooser_title = Text("Exportar animação ...");
// With this filter the extension typed in the name picks the format, so a name without one leaves
// the export with no format to use.
inline constexpr Text export_filter_by_name = Text("Vídeo ou JPEG pelo nome ({1})");
inline constexpr Text export_name_without_extension = Text("Informe a extensão (formato) do arquivo.");
// {1} is the preset, {2} the extension it writes and {3} the one the name carries: a .mov preset
// with a name in .mp4 reads "grava arquivos .mov, não .mp4".
inline constexpr Text export_preset_other_extension =
    Text("{1} grava arquivos {2}, não {3}:\ntroque o nome ou o filtro.");
inline constexpr Text invalid_file_format = Text("Formato de arquivo inválido");
inline constexpr Text export_formats_to_use =
    Text("Use .avi, .mpg, .mp4, .mov ou .mkv,\n"
         ".gif ou .webp (um laço para a web),\n"
         "ou .jpg (uma imagem JPEG por captura);\n"
         "os outros formatos estão no filtro do seletor.");
inline constexpr Text export_overwrite_question = Text("Arquivo já existente.\nDeseja sobrescrevê-lo?");
// The export and its outcome
inline constexpr Text export_size_refused = Text("A animação não pode ser exportada para {1}:\n{2}\nUse outro formato.");
// Worded in lower case without a full stop, as a reason to stand inside another message.
inline constexpr Text export_writer_failed =
    Text("o gravador não conseguiu gravar esse arquivo (disco cheio ou formato recusado)");
inline constexpr Text export_dialog_title = Text("Exportação");
inline constexpr Text export_blocks_commands = Text("Edições e comandos aguardam o fim da exportação.");
inline constexpr Text export_cancelling = Text("Cancelando a exportação…");
inline constexpr Text export_progress = Text("Exportando… {1} de {2} quadros");
// Why a take cannot be opened
inline constexpr Text take_list_unreadable = Text("take.txt não pôde ser lido: {1}");
// Here take.txt was read but names nothing; with take_no_capture_readable the trouble lies in the
// captures themselves.
inline constexpr Text take_lists_no_capture = Text("take.txt não lista nenhuma captura");
inline constexpr Text take_no_capture_readable = Text("nenhuma captura da tomada pode ser lida");
}  // namespace texts
