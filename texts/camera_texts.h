// The texts of the cameras: live video, stills cameras and their stand-ins.
#pragma once
#include "texts/common_texts.h"
#include "texts/text.h"
namespace texts {
inline constexpr Text camera_pictures_too_large = Text("A câmera dá imagens de {1} x {2} pixels, maiores do "
    "que o programa aceita (até {3} pixels).");
}  // namespace texts
