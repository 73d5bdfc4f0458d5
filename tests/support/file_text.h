// A file's whole content as bytes ("" when it cannot be read): what the
// tests compare files and lists with.
#ifndef ZIVO_TESTS_SUPPORT_FILE_TEXT_H
#define ZIVO_TESTS_SUPPORT_FILE_TEXT_H

#include <fstream>
#include <iterator>
#include <string>

inline std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

#endif
