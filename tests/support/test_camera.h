// The test stills camera (tests/camlib) on a disk: port of its own: the
// folder where a test steers it (control) and reads what it did
// (settings.log, card.txt). libgphoto2 finds the driver through CAMLIBS.
#ifndef ZIVO_TESTS_TEST_CAMERA_H
#define ZIVO_TESTS_TEST_CAMERA_H

#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

class TestCamera {
public:
    TestCamera() : dir_("zivo_camera")
    {
        setenv("CAMLIBS", ZIVO_BINARY_DIR "/tests/camlibs", 1);
    }
    // The source value that names it.
    std::string source() const { return "gphoto2:Zivo Test Camera@disk:" + dir_.path(); }
    // Replaces the control file's words ("" for a camera that behaves).
    void control(const std::string& words) const { std::ofstream(dir_.file("control")) << words; }
    std::string read(const std::string& name) const
    {
        std::ifstream in(dir_.file(name));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    const std::string& dir() const { return dir_.path(); }

private:
    TempDir dir_;
};

}  // namespace testsupport

#endif
