// A sound taken into a take: the file copied into the take's folder (the
// take stays whole when moved), checked whole on its copy, then named on
// take.txt's "#sound" line by a take change, so that undo gives the sound
// before back and nothing is deleted (a replaced sound goes into removed/).
#ifndef ZIVO_MEDIA_TAKE_SOUND_H
#define ZIVO_MEDIA_TAKE_SOUND_H

#include "take/take_changes.h"

#include <string>

// Files larger than this are refused before they are copied.
constexpr long long kTakeSoundMaxBytes = 2LL * 1024 * 1024 * 1024;

// Takes `source` in as the take's sound, starting with real frame
// `start`, recorded in `history`. False with `why` in Portuguese and the
// take, its folder and take.txt as they were when the file is no sound to
// use (not a regular file, not a sound, cut short, too long) or cannot be
// copied.
bool take_sound_import(Take& take, TakeHistory& history, const std::string& source, int start,
                       const TakeView& view, std::string& why);

// The take's sound file as a path, "" when it has none or it is off.
std::string take_sound_path(const Take& take);
std::string take_sound_path(const std::string& dir, const TakeSound& sound);

#endif
