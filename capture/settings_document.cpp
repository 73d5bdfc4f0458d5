/*
 * Loading reads the whole file into memory, normalizes its line ends, pads it and parses it there.
 * Saving goes the other way: the document is printed to memory first and then written through a
 * FileReplacement, whose commit comes last.
 */
#include "capture/settings_document.h"

#include "files/file_replacement.h"

#include <tinyxml.h>

#include <cstdio>
#include <memory>

std::string settings_text(const char* bytes, std::size_t size)
{
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < size && bytes[i] != '\0'; ++i) {
        if (bytes[i] != '\r') {
            text += bytes[i];
            continue;
        }
        text += '\n';
        // The pair counts as one line end, so "a\r\n\rb" becomes "a\n\nb"; the bound keeps a final
        // '\r' from looking past the bytes.
        if (i + 1 < size && bytes[i + 1] == '\n')
            ++i;
    }
    return text;
}

bool parse_settings_text(TiXmlDocument& doc, const char* text)
{
    doc.Parse(text, nullptr, TIXML_DEFAULT_ENCODING);
    return !doc.Error();
}

bool load_settings_document(TiXmlDocument& doc, const char* path)
{
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file(std::fopen(path, "rb"));
    if (!file)
        return false;
    std::string bytes;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        bytes.append(chunk, got);
    // fread returns 0 at the end and on an error alike; without this test a partly read file would
    // be parsed as if whole.
    if (std::ferror(file.get()))
        return false;

    std::string text = settings_text(bytes.data(), bytes.size());
    // The padding becomes part of the string, so the parser's overrun stays inside memory that
    // `text` owns.
    text.append(kSettingsTextPadding, '\0');
    return parse_settings_text(doc, text.c_str());
}

bool save_settings_document(const TiXmlDocument& doc, const char* path)
{
    TiXmlPrinter printer;
    doc.Accept(&printer);
    FileReplacement out(path);
    std::FILE* fp = out.open() ? out.stream() : nullptr;
    if (fp == nullptr)
        return false;
    const std::size_t size = printer.Size();
    // Leaving before commit keeps the old file in place.
    if (std::fwrite(printer.CStr(), 1, size, fp) != size)
        return false;
    return out.commit();
}
