// The capture program's command line:
//   zivo-capture [--source SOURCE] [--control] [--control-port N] [DIR]
// SOURCE names where the digitizer's pictures come from (as ZIVO_VDIG_SOURCE
// does); DIR is the take's folder, a new one under ~/Zivo when left out.
#ifndef ZIVO_CAPTURE_APP_CAPTURE_OPTIONS_H
#define ZIVO_CAPTURE_APP_CAPTURE_OPTIONS_H

#include <string>

struct CaptureOptions {
    std::string dir;  // empty: a new take
    std::string source;
    bool has_source = false;
    // The control connection: a UNIX socket, and with a port a TCP port on
    // 127.0.0.1 as well.
    bool control = false;
    int control_port = 0;
    bool help = false;
    bool version = false;
};

// False, with an English line in `error`, when the arguments are wrong.
bool parse_capture_options(int argc, char** argv, CaptureOptions& options, std::string& error);

// The usage text, several lines.
const char* capture_usage();

#endif
