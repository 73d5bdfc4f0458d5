/*
 * Turns the command line into a CaptureOptions in one left-to-right pass and hands out the
 * translated usage text. The first wrong argument ends the pass with a line in `error`. Help and
 * version are only noted as flags, so a wrong argument after --help still fails.
 */
#include "capture_app/capture_options.h"

#include "texts/capture_texts.h"

#include <cstdlib>
#include <cstring>

namespace {

const char kSource[] = "--source";

}  // namespace

const char* capture_usage()
{
    return texts::tr(texts::capture_usage);
}

bool parse_capture_options(int argc, char** argv, CaptureOptions& options, std::string& error)
{
    // Starts from the defaults, so nothing from an earlier call survives; after a false return,
    // the options read so far stay filled in.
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
                // Takes the next argument whatever it looks like: "--source --control" makes
                // "--control" the source.
                options.source = argv[++i];
            } else {
                options.source = arg.substr(std::strlen(kSource) + 1);
            }
            if (options.source.empty()) {
                error = "--source needs a value";
                return false;
            }
            options.has_source = true;
        } else if (!only_names && arg == "--control") {
            options.control = true;
        } else if (!only_names && (arg == "--control-port" || arg.rfind("--control-port=", 0) == 0)) {
            std::string value;
            if (arg == "--control-port") {
                if (i + 1 >= argc) {
                    error = "--control-port needs a port number";
                    return false;
                }
                value = argv[++i];
            } else {
                value = arg.substr(std::strlen("--control-port="));
            }
            char* end = nullptr;
            const long port = std::strtol(value.c_str(), &end, 10);
            // strtol alone would accept " 80" or "+80"; the digits check refuses both. A number
            // too large for long comes back as LONG_MAX and fails the range.
            if (value.empty() || *end != '\0' || port < 1 || port > 65535 ||
                value.find_first_not_of("0123456789") != std::string::npos) {
                error = "--control-port needs a port number from 1 to 65535";
                return false;
            }
            // A port turns the control connection on, with or without --control.
            options.control = true;
            options.control_port = int(port);
        } else if (!only_names && arg.size() > 1 && arg[0] == '-') {
            error = "unknown option '" + arg + "'";
            return false;
        } else if (options.dir.empty() && !arg.empty()) {
            // A lone "-", or "-x" after "--", ends up here as a folder name.
            options.dir = arg;
        } else {
            error = arg.empty() ? "empty folder name" : "more than one folder: '" + arg + "'";
            return false;
        }
    }
    return true;
}
