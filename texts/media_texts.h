// The texts of media (sounds, exports), sound output, plugins and the viewer.
#pragma once
#include "texts/common_texts.h"
#include "texts/text.h"
namespace texts {
// Export presets, as the export dialogs list them
inline constexpr Text preset_share = Text("Compartilhar (H.264, .mp4)");
inline constexpr Text preset_edit = Text("Editar (ProRes 422 HQ, .mov)");
inline constexpr Text preset_master = Text("Matriz sem perdas (FFV1, .mkv)");
// The two sequences show no extension because they give many files instead of one.
inline constexpr Text preset_png = Text("Sequência PNG");
inline constexpr Text preset_tiff = Text("Sequência TIFF");
inline constexpr Text preset_gif = Text("GIF em laço (.gif)");
inline constexpr Text preset_webp = Text("WebP animado em laço (.webp)");

// Picture sizes an export refuses
inline constexpr Text picture_size = Text("{1}×{2}");
// {1} is a whole size, as picture_size writes it: 0 and 1080 give "0×1080".
inline constexpr Text size_no_picture = Text("O tamanho {1} não é uma imagem.");
// Subject for the refusals below that begin with {1}, for when no format name is at hand; hence
// the capital.
inline constexpr Text this_format = Text("Este formato");
inline constexpr Text size_over_format_bound = Text("{1} aceita no máximo {2} pontos; {3} não cabe.");
// 4:2:0 keeps one colour sample for each 2×2 block of pixels, so an odd side would leave half a
// block: 1919×1080 is refused, 1920×1080 is not.
inline constexpr Text size_not_even = Text("{1} (cores 4:2:0) só aceita largura e altura pares; {2} não serve.");
// One such side is enough: 4096×2160 and 1920×8192 are both refused, while 4098×2160 passes this
// rule.
inline constexpr Text size_multiple_of_4096 = Text("{1} não aceita largura nem altura múltipla de 4096; {2} "
    "não serve.");
// The bound is on (width + 128) × (height + 128). At 16255×16255 that is 16383 × 16383 =
// 268402689, under the limit of about 268.4 million; one more pixel on each side gives 268435456,
// which is over.
inline constexpr Text size_over_library_bound = Text("O FFmpeg não trabalha com imagens de mais de 268 milhões "
    "de pontos contando 128 a mais em cada lado (quadradas, até 16255×16255); {1} não cabe.");

// Sound files: how long, and why one is refused
inline constexpr Text duration_hours = Text("{1} horas");
inline constexpr Text duration_minutes = Text("{1} minutos");
inline constexpr Text sound_not_opened = Text("o arquivo não pôde ser aberto: {1}");
inline constexpr Text sound_not_regular = Text("não é um arquivo comum (é uma pasta, um FIFO ou um dispositivo)");
// Two facts together: the length claimed, {1}, is over the maximum {2}, and the data does not bear
// it out. A sound that is merely too long gets sound_over_maximum.
inline constexpr Text sound_header_over_maximum = Text("o cabeçalho diz que o som dura {1}, mais que o máximo "
    "de {2}, e o arquivo não tem tudo isso");
// Gives just the claimed length; sound_partly_read also tells how much could be read, such as 90 s
// claimed and 40 s read.
inline constexpr Text sound_cut_short = Text("está incompleto: o cabeçalho diz {1}, o arquivo acaba antes");
inline constexpr Text sound_unreadable = Text("não é um arquivo de som que se possa ler");
// Covers a readable file with no sound in it, such as a silent video, and one whose audio track
// FFmpeg cannot decode.
inline constexpr Text sound_no_audio_track = Text("não tem som (nenhuma faixa de áudio que o FFmpeg "
    "decodifique)");
inline constexpr Text sound_over_maximum = Text("dura {1}, mais que o máximo de {2}");
inline constexpr Text sound_not_decodable = Text("o som deste arquivo não pode ser decodificado");
inline constexpr Text sound_no_channels_or_rate = Text("o arquivo não diz quantos canais ou que taxa o som tem");
// Unlike sound_over_maximum it names no length, just the limit in {1}, so it suits a sound whose
// full length is unknown.
inline constexpr Text sound_longer_than_maximum = Text("dura mais que o máximo de {1}");
inline constexpr Text sound_partly_read = Text("está incompleto: o cabeçalho diz {1}, só {2} puderam ser lidos");
inline constexpr Text sound_damaged = Text("está danificado: o som não pôde ser decodificado até o fim");
// The file can have an audio track and still end here, when that track holds no samples.
inline constexpr Text sound_no_samples = Text("não tem som (nenhuma amostra)");
inline constexpr Text sound_not_read_to_end = Text("o som não pôde ser lido até o fim");
inline constexpr Text sound_too_large_for_take = Text("é grande demais para um som de tomada (mais de 2 GB)");
inline constexpr Text sound_no_free_name = Text("não há nome livre para o som na pasta da tomada");
inline constexpr Text sound_not_copied = Text("o som não pôde ser copiado para a pasta da tomada: {1}");

// Sound output
inline constexpr Text no_sound_output = Text("Sem saída de som ({1}): as imagens tocam sem som.");
// Fits the {1} of no_sound_output, inside its parentheses, hence the lower case.
inline constexpr Text no_sound_device = Text("nenhum dispositivo");

// The viewer's banners and captions
inline constexpr Text banner_processing = Text("..Processing..");
inline constexpr Text banner_saving = Text("...SALVANDO...");
inline constexpr Text caption_camera = Text("CÂMERA");
inline constexpr Text camera_seems_off = Text("Câmera aparentemente desligada. Aplicação em modo Memória.");
}  // namespace texts
