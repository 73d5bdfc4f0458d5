// The capture program's command line.
#include "capture_app/capture_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
    bool ok;
    CaptureOptions options;
    std::string error;
};

Parsed parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "zivo-capture");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    Parsed p;
    p.ok = parse_capture_options(int(argv.size()), argv.data(), p.options, p.error);
    return p;
}

TEST(CaptureOptionsTest, FolderAndSource)
{
    struct Case {
        std::vector<std::string> args;
        std::string dir, source;
        bool has_source;
    };
    const Case cases[] = {
        {{}, "", "", false},
        {{"shots"}, "shots", "", false},
        {{"--source", "lavfi:testsrc2=size=640x480:rate=30", "shots"},
         "shots", "lavfi:testsrc2=size=640x480:rate=30", true},
        {{"shots", "--source=v4l2:/dev/video1"}, "shots", "v4l2:/dev/video1", true},
        {{"--", "-odd name"}, "-odd name", "", false},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.args);
        SCOPED_TRACE(c.dir + " / " + c.source);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.options.dir, c.dir);
        EXPECT_EQ(p.options.source, c.source);
        EXPECT_EQ(p.options.has_source, c.has_source);
    }
    EXPECT_TRUE(parse({"-h"}).options.help);
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"--version"}).options.version);
}

TEST(CaptureOptionsTest, WrongArgumentsAreRefusedWithAReason)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--source"}, {"--source="}, {"--source", ""}, {"-x"}, {"--fps", "30"}, {"a", "b"}, {""},
    };
    for (const auto& args : cases) {
        const Parsed p = parse(args);
        EXPECT_FALSE(p.ok) << args[0];
        EXPECT_FALSE(p.error.empty()) << args[0];
    }
}

}  // namespace
