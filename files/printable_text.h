// Names as they may be printed on a terminal: a control byte in a file or
// source name (an escape sequence that clears the screen, a carriage
// return that hides the line) is written as \xHH, and a backslash as \\.
#ifndef ZIVO_FILES_PRINTABLE_TEXT_H
#define ZIVO_FILES_PRINTABLE_TEXT_H

#include <string>

std::string printable(const std::string& name);
// The same for a message of several lines: its line ends stay.
std::string printable_lines(const std::string& text);

#endif
