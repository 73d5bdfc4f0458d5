#include "capture_app/capture_options.h"

#include <cstring>

namespace {

const char kSource[] = "--source";

}  // namespace

const char* capture_usage()
{
    return "uso: zivo-capture [--source FONTE] [PASTA]\n"
           "  PASTA            a pasta da tomada (padrão: ~/Zivo/take-AAAAMMDD-HHMMSS);\n"
           "                   uma tomada que já existe é retomada\n"
           "  --source FONTE   pattern, um arquivo de vídeo, FORMATO:URL de um dispositivo\n"
           "                   de entrada (v4l2:/dev/video0,\n"
           "                   lavfi:testsrc2=size=1280x720:rate=30), ou uma câmera\n"
           "                   fotográfica pela libgphoto2: gphoto2: (a primeira\n"
           "                   encontrada) ou gphoto2:MODELO@PORTA como gphoto2\n"
           "                   --auto-detect a lista (\"gphoto2:Canon EOS 600D@usb:001,005\");\n"
           "                   padrão: uma câmera fotográfica, senão /dev/video*, senão\n"
           "                   pattern\n"
           "  -h, --help       este texto\n"
           "  --version        a versão do programa\n";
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
