#include "capture_app/capture_options.h"

#include <cstring>

namespace {

const char kSource[] = "--source";

}  // namespace

const char* capture_usage()
{
    return "usage: zivo-capture [--source SOURCE] [DIR]\n"
           "  DIR              the take's folder (default: ~/Zivo/take-YYYYMMDD-HHMMSS);\n"
           "                   an existing take is resumed\n"
           "  --source SOURCE  pattern, a video file, FORMAT:URL of an input device\n"
           "                   (v4l2:/dev/video0, lavfi:testsrc2=size=1280x720:rate=30),\n"
           "                   or a stills camera through libgphoto2: gphoto2: (the first\n"
           "                   detected) or gphoto2:MODEL@PORT as gphoto2 --auto-detect\n"
           "                   lists it (\"gphoto2:Canon EOS 600D@usb:001,005\");\n"
           "                   default: a stills camera, else /dev/video*, else pattern\n"
           "  -h, --help       this text\n"
           "  --version        the program's version\n";
}

bool parse_capture_options(int argc, char** argv, CaptureOptions& options, std::string& error)
{
    options = CaptureOptions{};
    bool only_names = false;  // after "--"
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!only_names && arg == "--") {
            only_names = true;
        } else if (!only_names && (arg == "-h" || arg == "--help")) {
            options.help = true;
        } else if (!only_names && arg == "--version") {
            options.version = true;
        } else if (!only_names && (arg == kSource || arg.rfind("--source=", 0) == 0)) {
            if (arg == kSource) {
                if (i + 1 >= argc) {
                    error = "--source needs a value";
                    return false;
                }
                options.source = argv[++i];
            } else {
                options.source = arg.substr(std::strlen(kSource) + 1);
            }
            if (options.source.empty()) {
                error = "--source needs a value";
                return false;
            }
            options.has_source = true;
        } else if (!only_names && arg.size() > 1 && arg[0] == '-') {
            error = "unknown option '" + arg + "'";
            return false;
        } else if (options.dir.empty() && !arg.empty()) {
            options.dir = arg;
        } else {
            error = arg.empty() ? "empty folder name" : "more than one folder: '" + arg + "'";
            return false;
        }
    }
    return true;
}
