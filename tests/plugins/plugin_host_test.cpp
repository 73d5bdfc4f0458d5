// The plugin host: loading scripts, calling filter functions, results,
// reports and the Lua stack.
#include "plugins/image_library.h"
#include "tests/plugins/plugin_fixture.h"

#include <lua.hpp>

#include <vector>

namespace {

using Messages = std::vector<std::string>;

const Messages& said() { return hooks::record().messages; }

class PluginHostTest : public PluginTest {};

struct ResultCase {
    const char* returned;  // Lua expression returned by camfilter_exec
    int expected;
};

TEST_F(PluginHostTest, ScriptResultsAreTruncatedTowardZero)
{
    // Only the first returned value counts, so "3, 4" gives 3, and a numeric string is converted.
    // Values beyond int are clamped to its limits, while NaN and values that are no number give 0.
    // The smallest int is spelt as a difference because 2147483648 does not fit an int.
    const ResultCase cases[] = {
        {"2.9", 2}, {"-1.5", -1}, {"-0.5", 0}, {"7", 7}, {"'12'", 12}, {"'abc'", 0},
        {"nil", 0}, {"{}", 0}, {"true", 0}, {"1e300", 2147483647}, {"-1/0", -2147483647 - 1},
        {"0/0", 0}, {"3, 4", 3},
    };
    auto frame = filled_frame(2, 2, {0, 0, 0});
    for (const ResultCase& c : cases) {
        load(std::string("function camfilter_exec() return ") + c.returned + " end");
        EXPECT_EQ(camfilter_exec(frame.get()), c.expected) << c.returned;
    }
    load("function camfilter_exec() end");
    EXPECT_EQ(camfilter_exec(frame.get()), 0);
    EXPECT_TRUE(said().empty());
    EXPECT_EQ(plugin_stack_height(), 0);
}

TEST_F(PluginHostTest, MissingFunctionsCountAsZeroWithoutReport)
{
    load("function camfilter_exec() return 5 end");
    auto frame = filled_frame(2, 2, {0, 0, 0});
    EXPECT_EQ(camfilter_init(frame.get(), 3), 0);
    EXPECT_EQ(camfilter_exec(frame.get()), 5);
    EXPECT_EQ(camfilter_close(), 0);
    EXPECT_EQ(procfilter_init(frame.get(), 1), 0);
    EXPECT_EQ(procfilter_exec(frame.get(), 1), 0);
    EXPECT_EQ(procfilter_close(), 0);
    EXPECT_TRUE(said().empty());
}

TEST_F(PluginHostTest, EntryPointsPassTheirArgumentsInOrder)
{
    // table.concat shows the values in order, and select('#', ...) counts the arguments, so even a
    // nil passed to a close function would show.
    load(R"(
function camfilter_init(...) message('ci ' .. table.concat({...}, ',')) end
function camfilter_exec(...) message('ce ' .. table.concat({...}, ',')) end
function camfilter_close(...) message('cc ' .. select('#', ...)) end
function procfilter_init(...) message('pi ' .. table.concat({...}, ',')) end
function procfilter_exec(...) message('pe ' .. table.concat({...}, ',')) end
function procfilter_close(...) message('pc ' .. select('#', ...)) end
)");
    auto frame = filled_frame(7, 5, {0, 0, 0});
    camfilter_init(frame.get(), -3);
    camfilter_exec(frame.get());
    camfilter_close();
    procfilter_init(frame.get(), 11);
    procfilter_exec(frame.get(), 12);
    procfilter_close();
    // The init functions get their value before width and height, but procfilter_exec gets it
    // after them: 12 comes last in "7,5,12".
    EXPECT_EQ(said(), (Messages{"ci -3,7,5", "ce 7,5", "cc 0", "pi 11,7,5", "pe 7,5,12", "pc 0"}));
}

TEST_F(PluginHostTest, EveryFilterCallWorksOnItsOwnFrame)
{
    load("function procfilter_exec() negative() end function camfilter_init() negative() end");
    auto first = filled_frame(2, 2, {10, 10, 10});
    auto second = filled_frame(3, 1, {20, 20, 20});
    procfilter_exec(first.get(), 0);
    camfilter_init(second.get(), 0);
    // negative() names no image, so it has to find the frame of the running call: 255 - 10 is 245
    // and 255 - 20 is 235. Had the second call still used the first frame, the second would have
    // stayed at 20.
    EXPECT_EQ(pixel(*first, 0, 0).r, 245);
    EXPECT_EQ(pixel(*second, 2, 0).r, 235);
    EXPECT_EQ(image_slot(0), nullptr);  // the frame was only lent for the call
}

TEST_F(PluginHostTest, RuntimeErrorIsReportedAndTheStateStaysUsable)
{
    const std::string path = write_script("boom.lua", "function camfilter_exec(w, h)\n  error('too dark')\nend\n");
    ASSERT_EQ(load_plugin(path.c_str()), 1);
    auto frame = filled_frame(2, 2, {0, 0, 0});
    EXPECT_EQ(camfilter_exec(frame.get()), -1);
    EXPECT_EQ(said(), Messages{"Plugin: Lua Runtime: " + path + ":2: too dark"});

    load("function camfilter_exec() return 4 end");
    EXPECT_EQ(camfilter_exec(frame.get()), 4);
    EXPECT_EQ(said().size(), 1u);
}

TEST_F(PluginHostTest, ErrorValuesWithoutText)
{
    // The __tostring case shows that metamethods are not asked for a text. In the last case the
    // level 0 keeps error() from adding a position, which leaves the bare 42.
    struct { const char* raised; const char* detail; } cases[] = {
        {"nil", "(error object is not a string)"},
        {"{}", "(error object is not a string)"},
        {"setmetatable({}, {__tostring = function() return 'x' end})", "(error object is not a string)"},
        {"42, 0", "42"},  // numbers have a text form
    };
    auto frame = filled_frame(2, 2, {0, 0, 0});
    for (const auto& c : cases) {
        hooks::reset();
        load(std::string("function camfilter_exec() error(") + c.raised + ") end");
        EXPECT_EQ(camfilter_exec(frame.get()), -1);
        EXPECT_EQ(said(), Messages{std::string("Plugin: Lua Runtime: ") + c.detail}) << c.raised;
    }
    hooks::reset();
    // An error raised while the chunk itself runs is reported under Parse, not Runtime, although
    // its syntax is fine.
    EXPECT_EQ(load_plugin(write_script("e.lua", "error({})").c_str()), -1);
    EXPECT_EQ(said(), Messages{"Plugin: Lua Parse: (error object is not a string)"});
}

TEST_F(PluginHostTest, AGlobalThatIsNoFunctionIsARuntimeError)
{
    // Loading succeeds, since the chunk only assigns a number. A missing global would count as 0,
    // but 5 is called and fails in Lua.
    load("camfilter_exec = 5");
    auto frame = filled_frame(2, 2, {0, 0, 0});
    EXPECT_EQ(camfilter_exec(frame.get()), -1);
    ASSERT_EQ(said().size(), 1u);
    EXPECT_EQ(said()[0].rfind("Plugin: Lua Runtime: attempt to call", 0), 0u) << said()[0];
}

TEST_F(PluginHostTest, ErrorsInAGlobalsMetatableAreReported)
{
    // Here the lookup of the name raises the error, before there is anything to call. The host
    // therefore has to look globals up inside a protected call, as an error outside one makes Lua
    // abort the program.
    load("setmetatable(_G, {__index = function(t, k) error('undefined ' .. k, 2) end})");
    auto frame = filled_frame(2, 2, {0, 0, 0});
    EXPECT_EQ(camfilter_exec(frame.get()), -1);
    ASSERT_EQ(said().size(), 1u);
    EXPECT_NE(said()[0].find("undefined camfilter_exec"), std::string::npos) << said()[0];
    EXPECT_EQ(plugin_stack_height(), 0);
}

TEST_F(PluginHostTest, StackHeightIsKeptOverThousandsOfCalls)
{
    // The counter goes up before the error, so the rounds cycle through three results, no result
    // and an error. With the error object of procfilter_exec this covers several ways to leave
    // values on the stack.
    load(R"(
calls = 0
function camfilter_exec(w, h)
  calls = calls + 1
  if calls % 3 == 0 then error('every third') end
  if calls % 3 == 1 then return 1, 2, 3 end
end
function procfilter_exec() error({}) end
)");
    lua_State* L = plugin_lua_state();
    lua_pushstring(L, "sentinel");  // something the host must leave in place
    auto frame = filled_frame(4, 4, {0, 0, 0});
    int errors = 0;
    for (int i = 0; i < 5000; ++i) {
        errors += camfilter_exec(frame.get()) == -1;
        errors += procfilter_exec(frame.get(), i) == -1;
        camfilter_init(frame.get(), i);  // missing function
        procfilter_close();
        ASSERT_EQ(plugin_stack_height(), 1) << "after round " << i;
    }
    // The division drops the remainder: calls 3, 6 and so on up to 4998 fail, which is 1666, and
    // procfilter_exec fails in all 5000 rounds, 6666 together.
    EXPECT_EQ(errors, 5000 / 3 + 5000);
    EXPECT_EQ(std::string(lua_tostring(L, -1)), "sentinel");
    lua_pop(L, 1);
}

TEST_F(PluginHostTest, DocallUsesTheArgumentsPushedLast)
{
    ASSERT_EQ(plugin_setup("/opt/app"), 1);
    load("function sum(a, b, c) return a + b + (c or 0) end");
    lua_State* L = plugin_lua_state();
    lua_pushinteger(L, 100);  // not an argument
    lua_pushinteger(L, 20);
    lua_pushinteger(L, 3);
    // The stack holds 100, 20, 3, and the top two become a and b: 20 + 3 is 23, with c missing and
    // taken as 0. Arguments and result are removed, the 100 stays.
    EXPECT_EQ(docall("sum", 2), 23);
    EXPECT_EQ(plugin_stack_height(), 1);
    lua_pushinteger(L, 1);
    EXPECT_EQ(docall("nothing_of_that_name", 1), 0);
    EXPECT_EQ(plugin_stack_height(), 1);
    // Only the 100 is left, so sum(100) adds nil to a number and fails, and the 100 is used up.
    EXPECT_EQ(docall("sum", 5), -1);  // more than there are: takes what there is
    EXPECT_EQ(plugin_stack_height(), 0);
    EXPECT_EQ(docall(nullptr, 0), 0);
}

TEST_F(PluginHostTest, LoadingAMissingFileIsALoadError)
{
    EXPECT_EQ(load_plugin((dir() + "/absent.lua").c_str()), -1);
    EXPECT_EQ(said(), Messages{"Plugin: Lua Load error: filename"});
    EXPECT_EQ(load_plugin(nullptr), -1);
    EXPECT_EQ(said().size(), 2u);

    // plugin_select returns 1 because module type 0 is valid; whether the script loaded is told by
    // plugin_loaded: 1 for loaded, 0 for none selected, -1 for a failure.
    EXPECT_EQ(plugin_select(0, (dir() + "/absent.lua").c_str()), 1);
    EXPECT_EQ(plugin_loaded(0), -1);
    EXPECT_EQ(plugin_loaded(1), 0);
}

TEST_F(PluginHostTest, SyntaxErrorNamesFileAndLine)
{
    const std::string path = write_script("bad.lua", "-- a comment\nfunction camfilter_exec(\n  return 1\nend\n");
    EXPECT_EQ(load_plugin(path.c_str()), -1);
    ASSERT_EQ(said().size(), 1u);
    EXPECT_EQ(said()[0].rfind("Plugin: Lua Parse: " + path + ":3:", 0), 0u) << said()[0];
    EXPECT_EQ(plugin_stack_height(), 0);
}

// Lua does not verify precompiled chunks (a damaged one crashes the
// interpreter): plugin files load as source text only.
TEST_F(PluginHostTest, PrecompiledChunksAreRefused)
{
    lua_State* state = luaL_newstate();
    ASSERT_EQ(luaL_loadstring(state, "function camfilter_exec() return 7 end"), LUA_OK);
    std::string chunk;
    // lua_dump hands the chunk over in pieces, so the writer appends; 0 tells it to go on. The
    // lambda captures nothing because Lua takes a plain function pointer, and the string arrives
    // through the last argument.
    lua_dump(state, [](lua_State*, const void* p, size_t size, void* out) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
        return 0;
    }, &chunk);
    lua_close(state);
    // This leading escape byte is how Lua tells a precompiled chunk from source text.
    ASSERT_EQ(chunk[0], '\x1b');
    const std::string path = write_script("compiled.lua", chunk);

    EXPECT_EQ(plugin_select(0, path.c_str()), 1);
    EXPECT_EQ(plugin_loaded(0), -1);
    ASSERT_EQ(said().size(), 1u);
    EXPECT_EQ(said()[0].rfind("Plugin: Lua Parse: ", 0), 0u) << said()[0];
    EXPECT_NE(said()[0].find("binary chunk"), std::string::npos) << said()[0];
    auto frame = filled_frame(2, 2, {0, 0, 0});
    // 0 rather than 7 shows that the chunk was never run and its function counts as missing.
    EXPECT_EQ(camfilter_exec(frame.get()), 0);
    EXPECT_EQ(plugin_stack_height(), 0);
}

TEST_F(PluginHostTest, ErrorWhileTheChunkRunsKeepsWhatItDefinedBefore)
{
    const std::string path = write_script("half.lua",
        "function camfilter_exec() return 9 end\nlocal x = nil\nx.y = 1\nfunction camfilter_close() return 1 end\n");
    EXPECT_EQ(plugin_select(0, path.c_str()), 1);
    EXPECT_EQ(plugin_loaded(0), -1);
    ASSERT_EQ(said().size(), 1u);
    EXPECT_EQ(said()[0].rfind("Plugin: Lua Parse: " + path + ":3:", 0), 0u) << said()[0];
    auto frame = filled_frame(2, 2, {0, 0, 0});
    EXPECT_EQ(camfilter_exec(frame.get()), 9);
    EXPECT_EQ(camfilter_close(), 0);
    EXPECT_EQ(plugin_stack_height(), 0);
}

TEST_F(PluginHostTest, ChunkResultsAreNotLeftOnTheStack)
{
    load("return 1, 2, 3, 'x'");
    EXPECT_EQ(plugin_stack_height(), 0);
}

TEST_F(PluginHostTest, BothModuleTypesShareOneState)
{
    const std::string cam = write_script("cam.lua",
        "shared = 'camera'\nfunction camfilter_exec() return 1 end\nfunction helper() return 10 end\n");
    // proc.lua leans on cam.lua: helper() gives 10 and "camera" has 6 characters, so the sum is
    // 16. It works only when both run in one interpreter.
    const std::string proc = write_script("proc.lua",
        "function procfilter_exec() return helper() + #shared end\n");
    const std::string cam2 = write_script("cam2.lua", "function camfilter_exec() return 2 end\n");
    EXPECT_EQ(plugin_select(0, cam.c_str()), 1);
    EXPECT_EQ(plugin_select(1, proc.c_str()), 1);
    EXPECT_EQ(plugin_loaded(0), 1);
    EXPECT_EQ(plugin_loaded(1), 1);

    auto frame = filled_frame(2, 2, {0, 0, 0});
    EXPECT_EQ(camfilter_exec(frame.get()), 1);
    EXPECT_EQ(procfilter_exec(frame.get(), 0), 16);
    // A second camera filter replaces only what it defines.
    EXPECT_EQ(plugin_select(0, cam2.c_str()), 1);
    EXPECT_EQ(camfilter_exec(frame.get()), 2);
    EXPECT_EQ(procfilter_exec(frame.get(), 0), 16);
    EXPECT_TRUE(said().empty());
}

TEST_F(PluginHostTest, LibraryIsRegisteredAtSetup)
{
    ASSERT_EQ(plugin_setup("/opt/app"), 1);
    lua_State* L = plugin_lua_state();
    ASSERT_NE(L, nullptr);
    const char* names[] = {"beep", "message", "choice", "camfilter_off", "getpixel", "putpixel",
                           "create_images", "destroy_images", "negative", "xmirror", "copy_images",
                           "integral_image", "mult_images", "add_images", "absdiff_images",
                           "string", "table", "math", "io", "os", "coroutine", "bit32", "debug", "package"};
    for (const char* name : names) {
        lua_getglobal(L, name);
        EXPECT_FALSE(lua_isnil(L, -1)) << name;
        lua_pop(L, 1);
    }
    // A second set-up keeps the same state.
    EXPECT_EQ(plugin_setup("/other"), 1);
    EXPECT_EQ(plugin_lua_state(), L);
    EXPECT_EQ(initlua(), 1);
    EXPECT_EQ(plugin_lua_state(), L);
}

TEST_F(PluginHostTest, PluginPathBeforeAndAfterSetup)
{
    EXPECT_STREQ(plugin_path(1), "/plugins/memory");
    EXPECT_STREQ(plugin_path(0), "/plugins/camera");
    ASSERT_EQ(plugin_setup("/opt/app"), 1);
    EXPECT_STREQ(plugin_path(1), "/opt/app/plugins/memory");
    EXPECT_STREQ(plugin_path(0), "/opt/app/plugins/camera");
    EXPECT_TRUE(said().empty());
}

TEST_F(PluginHostTest, LongTextsAreCutAt1023Characters)
{
    const std::string root(2000, 'r');
    plugin_setup(root.c_str());
    const std::string path = plugin_path(0);
    // The limit holds for root and suffix together, so the cut root leaves no room for
    // /plugins/camera.
    EXPECT_EQ(path, root.substr(0, 1023));

    const std::string shorter(1000, 's');
    EXPECT_EQ(std::string(plugin_path(1)), std::string(1023, 'r'));
    plugin_setup(shorter.c_str());
    // 1000 characters and the 15 of the suffix make 1015, so nothing is cut.
    EXPECT_EQ(std::string(plugin_path(1)), shorter + "/plugins/memory");

    EXPECT_EQ(plugin_error("Lua Runtime:", std::string(5000, 'd').c_str()), -1);
    ASSERT_EQ(said().size(), 1u);
    // "Plugin: ", "Lua Runtime:" and the space after it take 21 characters, leaving room for 1002
    // of the 5000.
    EXPECT_EQ(said()[0], "Plugin: Lua Runtime: " + std::string(1023 - 21, 'd'));
    EXPECT_EQ(plugin_error(nullptr, nullptr), -1);
    // Null texts count as empty, but the separators stay, hence two spaces.
    EXPECT_EQ(said()[1], "Plugin:  ");
}

TEST_F(PluginHostTest, WrongModuleTypes)
{
    const int wrong[] = {2, -1, 1000000, -2147483647 - 1};
    for (int type : wrong) {
        hooks::reset();
        EXPECT_EQ(plugin_checktype(type), -1);
        EXPECT_STREQ(plugin_path(type), "");
        EXPECT_EQ(plugin_loaded(type), -1);
        EXPECT_EQ(plugin_select(type, "/nonexistent.lua"), -1);
        // The parentheses choose the vector's count constructor: four equal messages, one from
        // each call above.
        EXPECT_EQ(said(), Messages(4, "Plugin: Select wrong module type")) << type;
    }
    hooks::reset();
    EXPECT_EQ(plugin_checktype(0), 0);
    EXPECT_EQ(plugin_checktype(1), 0);
    EXPECT_TRUE(said().empty());
    EXPECT_EQ(plugin_loaded(0), 0);
    EXPECT_EQ(plugin_loaded(1), 0);
}

TEST_F(PluginHostTest, FilterCallsBeforeAnyScriptDoNothing)
{
    auto frame = filled_frame(2, 2, {0, 0, 0});
    EXPECT_EQ(camfilter_exec(frame.get()), 0);
    EXPECT_EQ(procfilter_close(), 0);
    // Filter calls do not create an interpreter; they return 0 until a set-up or load makes one.
    EXPECT_EQ(plugin_lua_state(), nullptr);
    EXPECT_TRUE(said().empty());
}

// Always fails, the way luaL_newstate does when memory runs out.
lua_State* no_state() { return nullptr; }

TEST_F(PluginHostTest, AStateThatCannotBeMadeIsReported)
{
    // The factory has to be set before the first set-up, since a state once made is kept.
    plugin_host_set_state_factory(no_state);
    EXPECT_EQ(plugin_setup("/opt/app"), -1);
    EXPECT_EQ(said(), Messages{"Plugin: Lua Init: cannot create the interpreter state"});
    EXPECT_STREQ(plugin_path(0), "/opt/app/plugins/camera");

    const std::string path = write_script("ok.lua", "function camfilter_exec() return 1 end");
    EXPECT_EQ(load_plugin(path.c_str()), -1);
    EXPECT_EQ(plugin_select(0, path.c_str()), 1);
    EXPECT_EQ(plugin_loaded(0), -1);
    auto frame = filled_frame(2, 2, {0, 0, 0});
    // After a failed creation the calls return -1, unlike the 0 they give before any set-up.
    EXPECT_EQ(camfilter_init(frame.get(), 0), -1);
    EXPECT_EQ(camfilter_exec(frame.get()), -1);
    EXPECT_EQ(camfilter_close(), -1);
    EXPECT_EQ(procfilter_init(frame.get(), 0), -1);
    EXPECT_EQ(procfilter_exec(frame.get(), 0), -1);
    EXPECT_EQ(procfilter_close(), -1);
    EXPECT_EQ(docall("camfilter_exec", 0), -1);
    EXPECT_EQ(plugin_stack_height(), 0);

    // Once a state can be made again, the next load works.
    plugin_host_set_state_factory(nullptr);
    // Selecting tries again to make the state, so the earlier failure does not stick.
    EXPECT_EQ(plugin_select(0, path.c_str()), 1);
    EXPECT_EQ(plugin_loaded(0), 1);
    EXPECT_EQ(camfilter_exec(frame.get()), 1);
}

}  // namespace
