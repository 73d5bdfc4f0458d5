#include "capture_app/station_settings.h"
#include "files/printable_text.h"

#include "files/file_replacement.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

bool rate_allowed(int rate)
{
    return rate == 12 || rate == 15 || rate == 24 || rate == 25 || rate == 30;
}

}  // namespace

std::string station_settings_path()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0')
            return "";
        base = std::string(home) + "/.config";
    }
    return base + "/zivo/zivo-capture.conf";
}

bool station_settings_read(const std::string& path, StationSettings& s)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        double value = 0;
        if (!(fields >> name >> value))
            continue;
        const int whole = int(value);
        if (name == "onion" && (whole == 0 || whole == 1))
            s.onion = whole == 1;
        else if (name == "onion_alpha" && value >= 0 && value <= 1)
            s.onion_alpha = value;
        else if (name == "onion_layers" && whole >= 1 && whole <= 5)
            s.onion_layers = whole;
        else if (name == "guides" && whole >= 0 && whole < 64)
            s.guides = unsigned(whole);
        else if (name == "mirror_x" && (whole == 0 || whole == 1))
            s.mirror_x = whole == 1;
        else if (name == "mirror_y" && (whole == 0 || whole == 1))
            s.mirror_y = whole == 1;
        else if (name == "rate" && rate_allowed(whole))
            s.rate = whole;
        else if (name == "loop" && (whole == 0 || whole == 1))
            s.loop = whole == 1;
        else if (name == "short_play" && whole >= 2 && whole <= 12)
            s.short_play = whole;
    }
    return true;
}

bool station_settings_write(const std::string& path, const StationSettings& s)
{
    if (path.empty())
        return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    char text[512];
    const int n = std::snprintf(
        text, sizeof text,
        "onion %d\nonion_alpha %.3f\nonion_layers %d\nguides %u\nmirror_x %d\nmirror_y %d\n"
        "rate %d\nloop %d\nshort_play %d\n",
        s.onion ? 1 : 0, s.onion_alpha, s.onion_layers, s.guides, s.mirror_x ? 1 : 0,
        s.mirror_y ? 1 : 0, s.rate, s.loop ? 1 : 0, s.short_play);
    FileReplacement out(path);
    std::FILE* file = out.open() ? out.stream() : nullptr;
    if (file == nullptr || std::fwrite(text, 1, size_t(n), file) != size_t(n) || !out.commit()) {
        std::fprintf(stderr, "Cannot write %s: %s\n",
                     printable(path).c_str(), std::strerror(errno));
        return false;
    }
    return true;
}
