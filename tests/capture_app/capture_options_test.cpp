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

// Takes the arguments by value because it adds to them and hands out writable pointers into them.
// Those pointers end with the call, so whatever the options keep must be a copy.
Parsed parse(std::vector<std::string> args)
{
    // The program's name stands at argv[0], as main would get it.
    args.insert(args.begin(), "zivo-capture");
    std::vector<char*> argv;
    // Runs after the insert, which may move the strings. An empty argument still gives a valid
    // pointer, to its terminating zero.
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
    // The source may come before or after the folder, as a separate word or after "=". Only the
    // first "=" splits, so the ones inside the lavfi text stay. After "--" a leading dash belongs
    // to the folder's name.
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

TEST(CaptureOptionsTest, TheControlConnection)
{
    EXPECT_FALSE(parse({"shots"}).options.control);
    Parsed p = parse({"--control", "shots"});
    EXPECT_TRUE(p.options.control);
    // 0 means that no port was given; "--control-port 0" is refused, so the two cannot be
    // confused.
    EXPECT_EQ(p.options.control_port, 0);
    p = parse({"--control-port", "5900", "shots"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.control);  // a port opens the connection too
    EXPECT_EQ(p.options.control_port, 5900);
    EXPECT_EQ(parse({"--control-port=65535"}).options.control_port, 65535);
}

TEST(CaptureOptionsTest, WrongArgumentsAreRefusedWithAReason)
{
    // Covers a missing or empty value, an unknown option, a second folder and an empty folder
    // name. Ports must be digits only, from 1 to 65535, so 0 and 65536 fall just outside.
    const std::vector<std::vector<std::string>> cases = {
        {"--source"}, {"--source="}, {"--source", ""}, {"-x"}, {"--fps", "30"}, {"a", "b"}, {""},
        {"--control-port"}, {"--control-port", "0"}, {"--control-port", "65536"},
        {"--control-port", "12a"}, {"--control-port=-5"}, {"--control-port", " 80"},
    };
    for (const auto& args : cases) {
        const Parsed p = parse(args);
        EXPECT_FALSE(p.ok) << args[0];
        EXPECT_FALSE(p.error.empty()) << args[0];
    }
}

}  // namespace
