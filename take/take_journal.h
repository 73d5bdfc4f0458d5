// The take's journal, DIR/take.journal: a change of the take written down
// whole before any file of the take moves, so that a change cut short (a
// crash, a kill, a power cut) is finished, or undone, the next time the
// take is opened, and the take is never left half changed.
//
// A change goes: the journal is written and synced (until it has its name,
// nothing has changed); the files move (a new capture's picture from its
// temporary name to its own, captures left out into removed/, captures back
// from removed/); take.txt is written anew; the journal is removed. Opening
// a take that has a journal moves what has not moved yet and writes
// take.txt; when a move cannot be made, the moves already made go back
// instead and take.txt stays the list before the change. Either way the
// take is the list before the change or the list after it, with its files.
//
// The journal is text, one record a line:
//   zivo-take-journal 1
//   what <what the change was, for messages>
//   rate <N>
//   rotate <degrees>   (when the take is turned)
//   move <FROM> <TO>          (names inside DIR, or removed/<name>)
//   sound <FILE> <START> <on|off>   (when the take has a sound after the change)
//   shot <FILE> <DURATION> [<RAW>]
//   end
#ifndef ZIVO_TAKE_TAKE_JOURNAL_H
#define ZIVO_TAKE_TAKE_JOURNAL_H

#include "take/take_list.h"

#include <string>
#include <vector>

struct TakeMove {
    std::string from, to;  // inside the take's folder: "take_00003.jpg", "removed/take_00003.jpg"
};

struct TakeJournal {
    std::string what;
    TakeList list;  // take.txt after the change
    std::vector<TakeMove> moves;
};

// "DIR/take.journal".
std::string take_journal_path(const std::string& dir);

// Writes the journal and syncs it: 0 once it is on disk under its name,
// else the errno with no journal left.
int take_journal_write(const std::string& dir, const TakeJournal& journal);

// Reads DIR/take.journal strictly (a regular file, bounded, every line
// well formed, ending with "end"): 1 when read, 0 when there is none, -1
// when it is there but not a whole journal of ours (`why` says so).
int take_journal_read(const std::string& dir, TakeJournal& journal, std::string& why);

// Makes the moves of the journal that are not made yet, in order, then
// syncs the folders. False, with `why` and the moves made by this call
// and earlier ones taken back, when one cannot be made.
bool take_journal_move(const std::string& dir, const std::vector<TakeMove>& moves,
                       std::string& why);

// Takes back, in reverse order, the moves of the list that were made.
void take_journal_move_back(const std::string& dir, const std::vector<TakeMove>& moves);

#endif
