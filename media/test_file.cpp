/*
 * Answers by really opening the file, so a "w" mode empties an existing one.
 */
#include "media/test_file.h"

#include <cstdio>

int test_file(const char* path, const char* mode)
{
    if (path == nullptr || mode == nullptr)
        return 0;
    std::FILE* f = std::fopen(path, mode);
    if (f == nullptr)
        return 0;
    std::fclose(f);
    return 1;
}
