// DIR/take.history: the take's undo and redo, kept beside take.txt so that
// they survive a restart. Each step is kept as what it changed (the lines
// before and after it, between the lines it left alone), so the file stays
// small however long the take. It is written after each change; it names
// the list it ends on, and is used only while take.txt is still that list
// (a crash between the change and this file leaves it behind: it is then
// left out, never applied to another take).
//
//   zivo-take-history 1
//   list <hash of take.txt's text>
//   <undo|redo> <same first lines> <same last lines> <rate before> <rate after>
//       <point before> <cell before> <point after> <cell after> <what>
//   s- <FILE START on|off | none>   (the sound before and after the step,
//   s+ <FILE START on|off | none>    only when the step changed it)
//   m <FRAME>\t<BEFORE>\t<AFTER>    (a mark of the sound the step changed:
//                                    its text before and after, "" none)
//   - <file> <duration> [<raw>]     (a line before the step)
//   + <file> <duration> [<raw>]     (a line after it)
//   end
#ifndef ZIVO_TAKE_TAKE_HISTORY_FILE_H
#define ZIVO_TAKE_TAKE_HISTORY_FILE_H

#include "take/take_changes.h"

#include <string>

// "DIR/take.history".
std::string take_history_path(const std::string& dir);

// Writes the history of the take as it is now: 0, or the errno.
int take_history_save(const Take& take, const TakeHistory& history);

// The history kept for the take as it is now: true with `history` filled
// in; false, history empty, when there is none (`why` empty) or it cannot
// be used (`why` says why, in Portuguese).
bool take_history_load(const Take& take, TakeHistory& history, std::string& why);

#endif
