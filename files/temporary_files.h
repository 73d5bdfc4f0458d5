// The temporary files being written right now, so that a program ended by
// a signal (Ctrl+C, kill, a closed terminal) leaves none of them behind.
// FileReplacement registers its temporary file for as long as it exists.
#ifndef ZIVO_FILES_TEMPORARY_FILES_H
#define ZIVO_FILES_TEMPORARY_FILES_H

// Registers `path` (a copy is kept); a no-op for a path too long to keep or
// when every slot is taken.
void temporary_file_add(const char* path);
// Forgets `path` again (after it was renamed or removed).
void temporary_file_remove(const char* path);

// One numbered sequence being written into a hidden folder of its own:
// `folder`/`name`_00001`ext` and on (five digits at least), up to the count
// given last. A signal removes those files and the folder. One at a time.
void temporary_sequence_add(const char* folder, const char* name, const char* ext);
void temporary_sequence_count(long count);
void temporary_sequence_remove();

// From now on SIGINT, SIGTERM and SIGHUP remove every registered file and
// end the process with status 128 + the signal's number. A signal the
// process was started with ignored stays ignored (a program run in the
// background of a shell). Only async-signal-safe calls run in the handler.
void remove_temporary_files_on_signals();

#endif
