// The file-system steps of a take change, each counted as it is made, so
// that a test can end the process at any one of them (as a crash or a kill
// would) and check what a program opening the take afterwards finds.
#ifndef ZIVO_TAKE_TAKE_IO_H
#define ZIVO_TAKE_TAKE_IO_H

#include <string>

// Called before every step that changes the disk. With a kill point set,
// the process ends there, at once, without cleaning up.
void take_io_step();
// Steps made so far by this process.
long take_io_steps();
// The process is killed (SIGKILL) at step `step` (counted from 1 on); a
// negative value: never.
void take_io_kill_at(long step);

// Renames without ever replacing `to`: 0, or the errno (EEXIST when `to`
// is there).
int take_io_move(const std::string& from, const std::string& to);
// Writes `text` as `path`, replacing it only once the new contents are on
// disk (a temporary file beside it, synced, then renamed, then the folder
// synced): 0, or the errno with the old file as it was. Unsynced (for a
// file whose loss costs nothing the animator shot), a power cut may leave
// the old file, the new one or a cut one, which its reader must refuse.
int take_io_replace(const std::string& path, const std::string& text, bool synced = true);
// Syncs a folder's entries to disk.
void take_io_sync_dir(const std::string& dir);
// Makes a folder: 0, or the errno (EEXIST when something is there).
int take_io_mkdir(const std::string& dir);
// Removes a file: 0, or the errno.
int take_io_unlink(const std::string& path);

#endif
