// Words every window and module uses: buttons, and what is said of any file.
#pragma once
#include "texts/text.h"
namespace texts {
// Buttons
inline constexpr Text button_cancel = Text("Cancelar");
inline constexpr Text button_yes = Text("Sim");
inline constexpr Text button_no = Text("Não");
inline constexpr Text button_close = Text("Fechar");
inline constexpr Text quit = Text("Sair");
// A list of problems cut short
inline constexpr Text and_more_problems = Text("(e mais {1})");
// A file that is a folder, a device or a pipe
inline constexpr Text not_regular_file = Text("não é um arquivo comum");
// A length of time in seconds, the number formatted by the caller
inline constexpr Text seconds = Text("{1} s");
}  // namespace texts
