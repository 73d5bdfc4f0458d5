// Shared set-up of the plugin tests: a clean host, recorded hooks, scripts
// written into a temporary directory and frames filled with a colour.
#ifndef ZIVO_TESTS_PLUGINS_PLUGIN_FIXTURE_H
#define ZIVO_TESTS_PLUGINS_PLUGIN_FIXTURE_H

#include "frames/frame.h"
#include "plugins/plugin_host.h"
#include "tests/support/recording_hooks.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plugin_host_reset();
        plugin_host_set_state_factory(nullptr);
        hooks::reset();
        ASSERT_FALSE(dir_.path().empty());
    }

    void TearDown() override
    {
        plugin_host_reset();
        plugin_host_set_state_factory(nullptr);
    }

    // Writes `source` as <tmp>/<name> and returns its path.
    std::string write_script(const std::string& name, const std::string& source)
    {
        const std::string path = dir_.file(name);
        std::ofstream(path) << source;
        return path;
    }

    // Writes and loads a script; fails the test when it does not load.
    void load(const std::string& source)
    {
        ASSERT_EQ(load_plugin(write_script("script.lua", source).c_str()), 1)
            << (hooks::record().messages.empty() ? "" : hooks::record().messages.back());
    }

    static std::unique_ptr<zivo::Frame> filled_frame(int w, int h, Color c)
    {
        auto frame = std::make_unique<zivo::Frame>(w, h);
        img_clear(frame->GetImage(), c);
        return frame;
    }

    static Color pixel(const zivo::Frame& f, int x, int y) { return img_getc(f.GetImage(), x, y); }

    const std::string& dir() const { return dir_.path(); }

private:
    testsupport::TempDir dir_{"zivo_plugins"};
};

inline bool operator==(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

inline std::ostream& operator<<(std::ostream& os, Color c)
{
    return os << '(' << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ')';
}

#endif
