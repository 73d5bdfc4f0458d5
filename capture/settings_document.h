// The settings file as a TinyXML document, read and written by our own code.
//
// TinyXML 2.6.2 can read past the end of the text it parses (a file that ends
// inside a UTF-8 sequence takes it a few bytes beyond the terminator), so it
// only ever parses text we own, followed by a run of NUL bytes longer than
// any such overrun. The file is written beside itself and replaced only by a
// complete new one, so a failed write keeps every setting.
#ifndef ZIVO_CAPTURE_SETTINGS_DOCUMENT_H
#define ZIVO_CAPTURE_SETTINGS_DOCUMENT_H

#include <cstddef>
#include <string>

class TiXmlDocument;

// NUL bytes the parser finds after the text.
constexpr std::size_t kSettingsTextPadding = 16;

// The bytes as TinyXML's own file loading hands them to the parser: cut at
// the first NUL byte, "\r\n" and a lone "\r" turned into "\n".
std::string settings_text(const char* bytes, std::size_t size);
// Parses `text`, which must be followed by at least kSettingsTextPadding NUL
// bytes. False when it is not a well-formed document (an empty one neither).
bool parse_settings_text(TiXmlDocument& doc, const char* text);

// Loads the file: false when it cannot be read or parsed.
bool load_settings_document(TiXmlDocument& doc, const char* path);
// Saves the document as TinyXML prints it: false when it could not be
// written completely, and the file is then as it was.
bool save_settings_document(const TiXmlDocument& doc, const char* path);

#endif
