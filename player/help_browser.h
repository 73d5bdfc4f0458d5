// Opening the manual in a web browser. "firefox" comes first, as the help
// command always had it; where there is none (Debian ships firefox-esr) the
// desktop's own choice opens the manual: xdg-open, x-www-browser, then
// firefox-esr.
#ifndef ZIVO_PLAYER_HELP_BROWSER_H
#define ZIVO_PLAYER_HELP_BROWSER_H

#include <string>

// The shell command that opens `manual` in the background with the first
// browser found on `search_path` (a PATH value; null means the system's
// default), e.g. "firefox /usr/local/share/zivo/manual/zivo_player_pt.html &".
// Empty when none is found.
std::string help_command(const std::string& manual, const char* search_path);

// Runs help_command(manual, $PATH) through the shell in a grandchild of this
// process and returns at once. The child in between is waited for here, so
// nothing is left for the process to reap and its SIGCHLD handling is never
// changed: system() and waitpid() elsewhere keep their statuses. False, after
// one line on standard error, when no browser is found or fork fails.
bool open_manual(const std::string& manual);

#endif
