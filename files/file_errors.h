// Why a file operation failed, said to the user in their language: the window's
// messages give the reason (disco cheio, sem permissão, ...), standard
// error keeps the system's own text.
#ifndef ZIVO_FILES_FILE_ERRORS_H
#define ZIVO_FILES_FILE_ERRORS_H

#include <string>

// The reason for an errno value, e.g. "disco cheio" for ENOSPC; the
// system's text for a value without a translation of ours.
std::string file_error_text(int err);

#endif
