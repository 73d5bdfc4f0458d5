// What a shell command writes on its standard output ("" when it cannot be
// run): how tests read peer tools (ffprobe, ffmpeg, xgettext).
#ifndef ZIVO_TESTS_SUPPORT_COMMAND_OUTPUT_H
#define ZIVO_TESTS_SUPPORT_COMMAND_OUTPUT_H

#include <cstdio>
#include <string>

inline std::string command_output(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr)
        return out;
    char block[65536];
    size_t n;
    while ((n = fread(block, 1, sizeof block, p)) > 0)
        out.append(block, n);
    pclose(p);
    return out;
}

#endif
