// Small helpers on file names and directories shared by everything that
// writes files safely.
#ifndef ZIVO_FILES_FILE_PATHS_H
#define ZIVO_FILES_FILE_PATHS_H

#include <string>

// The directory part of `path`: "." for a bare name, "/" for a file in the root.
std::string path_directory(const std::string& path);
// The last component of `path`.
std::string path_file_name(const std::string& path);
// Makes the entries of `dir` (a rename, a new file) durable. A failure here
// loses nothing already written, so it is not reported.
void sync_directory(const std::string& dir);
// The user's folder of the system's settings: $XDG_CONFIG_HOME/zivo, else
// ~/.config/zivo; empty when neither can be told.
std::string user_config_dir();

#endif
