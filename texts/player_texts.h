// The player's window, its messages and --help, and the toolkit dialogs' words.
#pragma once
#include "texts/text.h"
namespace texts {
// The adjacent literals are joined at compile time with nothing between them, so a line that lost
// its \n would run into the next one. The spaces at the start of the continuation lines line them
// up under the descriptions. The file types and the 720x480 fallback are written out as plain
// words, so a change in what the player accepts or assumes has to be repeated here by hand.
inline constexpr Text player_usage =
    Text("uso: zivo-player [--size LxA] [ARQUIVO | PASTA-DA-TOMADA]\n"
         "     zivo-player -h | --help | --version\n"
         "\n"
         "Abre o ARQUIVO (vídeo .avi .mpg .mp4, imagem .jpg, o take.txt de uma\n"
         "tomada) ou a pasta de uma tomada ao iniciar.\n"
         "  --size LxA   o tamanho da animação (por padrão o da tomada,\n"
         "               senão 720x480)\n"
         "  -h, --help   este texto\n"
         "  --version    a versão\n");
// The window
inline constexpr Text player_window_title =
    Text("ZIVO-PLAYER v{1} · Tocador de animações quadro a quadro · Oficina de Animação Zivo");
inline constexpr Text file_name_label = Text("Arquivo:");
inline constexpr Text load_tip = Text("Carregar");
inline constexpr Text load_existing_file_tip = Text("Abre um arquivo existente");
inline constexpr Text first_capture_tip = Text("Primeiro");
inline constexpr Text previous_capture_tip = Text("Anterior");
inline constexpr Text stop_tip = Text("Parar");
inline constexpr Text play_tip = Text("Tocar");
inline constexpr Text next_capture_tip = Text("Próximo");
inline constexpr Text last_capture_tip = Text("Último");
inline constexpr Text help_tip = Text("Ajuda");
inline constexpr Text quit_tip = Text("Sair");
inline constexpr Text close_application_tip = Text("Fechar aplicação");
inline constexpr Text export_jpeg_list_tip = Text("Exportar lista de imagens jpeg");
inline constexpr Text export_video_or_pictures_tip =
    Text("Exportar animação como vídeo mpg ou lista de imagens jpg");
inline constexpr Text import_jpeg_list_tip = Text("Importar lista de imagens jpeg");
inline constexpr Text import_jpeg_folder_tip = Text("Importar lista de imagens jpg a partir de um diretório");
inline constexpr Text full_screen_tip = Text("Tela Cheia");
// What is loaded
inline constexpr Text info_nothing_loaded = Text("Capturas: 0\nNada carregado");
// Captures and frames are counted apart because a capture may last several frames: two captures
// lasting 1 and 3 frames read "Capturas: 2   Quadros: 4". The \n keeps this at two lines, like the
// other two info texts.
inline constexpr Text info_without_sound = Text("Capturas: {1}   Quadros: {2}\nSem saída de som: só as imagens");
// {3} is the seconds and {4} the rate, so 48 frames at 24 per second read "Duração: 2 s a 24
// quadros/s". Both are bare numbers, and swapping them would still give a believable sentence.
inline constexpr Text info_duration = Text("Capturas: {1}   Quadros: {2}\nDuração: {3} s a {4} quadros/s");
inline constexpr Text info_tip = Text("O que está carregado: capturas, quadros (cada captura dura um ou mais), "
                                      "a duração ao tocar e a taxa de quadros");
// Load, import and export
inline constexpr Text load_chooser_title = Text("Carregar arquivo...");
inline constexpr Text import_chooser_title = Text("Importar imagens JPG de ...");
// The explanation in {2} gets a line of its own with no label or final period around it, so it
// must read as complete by itself, unlike the reason in export_failed.
inline constexpr Text take_not_opened = Text("Não foi possível abrir a tomada: {1}.\n{2}");
// {1} is the number of captures that were kept, counted from the start of the take, not the number
// lost.
inline constexpr Text take_loaded_in_part =
    Text("Memória insuficiente: só as primeiras {1} capturas da tomada foram carregadas.");
// One text reports two separate counts, and both show even when one is zero: 0 and 3 read "0
// linha(s)" and "3 imagem(ns)". The endings in parentheses let it serve one or many without a
// second text.
inline constexpr Text take_loaded_with_gaps =
    Text("A tomada foi carregada, mas {1} linha(s) de take.txt foram ignoradas (não "
         "nomeiam uma captura) e {2} imagem(ns) não puderam ser lidas (ficam pretas).");
inline constexpr Text file_not_found = Text("Arquivo não encontrado. Tente outro.");
inline constexpr Text export_cancelled = Text("Exportação cancelada: nenhum arquivo foi gravado.");
// The period after {2} belongs to this text, so the reason must come without its own or two would
// show.
inline constexpr Text export_failed = Text("A animação não pôde ser exportada para {1}.\nMotivo: {2}.");
inline constexpr Text manual_not_opened =
    Text("O manual não pôde ser aberto: nenhum navegador foi encontrado.\n{1}");
// The toolkit's dialogs and file chooser
inline constexpr Text button_close = Text("Fechar");
inline constexpr Text chooser_add_favorite = Text("Adicionar aos favoritos");
inline constexpr Text chooser_all_files = Text("Todos os arquivos (*)");
inline constexpr Text chooser_custom_filter = Text("Filtro personalizado");
inline constexpr Text chooser_pick_existing = Text("Escolha um arquivo existente.");
inline constexpr Text chooser_favorites = Text("Favoritos");
inline constexpr Text chooser_file_name = Text("Nome:");
inline constexpr Text chooser_file_systems = Text("Sistemas de arquivos");
inline constexpr Text chooser_show_hidden = Text("Mostrar arquivos ocultos");
inline constexpr Text chooser_manage_favorites = Text("Organizar favoritos");
inline constexpr Text chooser_new_folder_name = Text("Nome da nova pasta:");
inline constexpr Text chooser_new_folder_tip = Text("Criar uma nova pasta.");
inline constexpr Text chooser_preview = Text("Prévia");
inline constexpr Text chooser_save = Text("Gravar");
inline constexpr Text chooser_show = Text("Mostrar:");
}  // namespace texts
