// The plugin host and the script image library on random scripts.
//
// An input that starts with ESC (a precompiled chunk) or with "--" (a Lua
// comment) is a plugin file as it is. Any other input is a small program
// that becomes a script calling the library with odd arguments:
//
//   segments separated by '|': the script's top level, then the bodies of
//   camfilter_init, camfilter_exec, camfilter_close, procfilter_init,
//   procfilter_exec and procfilter_close;
//   a letter 'a'..'o' calls the library function of that row of the host's
//   table (beep, message, choice, camfilter_off, getpixel, putpixel,
//   create_images, destroy_images, negative, xmirror, copy_images,
//   integral_image, mult_images, add_images, absdiff_images), 'z' returns;
//   the characters after it are the arguments: a digit is that number, and
//   '-' -1, 'F' 2.5, 'M' 63, 'K' 64, 'B' 2^31, 'C' -2^31-1, 'H' 1e300,
//   'L' 1e-300, 'I' inf, 'J' -inf, 'N' nan, 'S' a text, 'T' a format text,
//   'E' a table, 'X' nil. Anything else is skipped.
//
// e.g. "|g1|k01|i": init makes slot 1, exec copies the frame into it, close
// turns slot 0 negative.
//
// Each input loads the script, runs every entry point with frames that are
// freed as soon as the call returns (the sanitizer sees any later use), and
// loads it once more. The Lua stack must be back at its height after every
// call.
#include "frames/frame.h"
#include "fuzz/scratch_file.h"
#include "plugins/plugin_host.h"

#include <lua.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

const char* const library[] = {
    "beep", "message", "choice", "camfilter_off", "getpixel", "putpixel", "create_images",
    "destroy_images", "negative", "xmirror", "copy_images", "integral_image", "mult_images",
    "add_images", "absdiff_images",
};
const char* const functions[] = {
    "camfilter_init", "camfilter_exec", "camfilter_close",
    "procfilter_init", "procfilter_exec", "procfilter_close",
};

const char* argument(char c)
{
    switch (c) {
    case '-': return "-1";
    case 'F': return "2.5";
    case 'M': return "63";
    case 'K': return "64";
    case 'B': return "2147483648";
    case 'C': return "-2147483649";
    case 'H': return "1e300";
    case 'L': return "1e-300";
    case 'I': return "1/0";
    case 'J': return "-1/0";
    case 'N': return "0/0";
    case 'S': return "'text'";
    case 'T': return "'%s%n%d'";
    case 'E': return "{}";
    case 'X': return "nil";
    default: return nullptr;
    }
}

// One segment of the program as Lua statements.
std::string statements(const std::string& segment)
{
    std::string out, args;
    const char* call = nullptr;
    bool returned = false;  // "return" ends its block
    auto finish = [&] {
        if (call != nullptr && !returned) {
            returned = std::string(call) == "return";
            out += returned ? "return " + args + "\n" : std::string(call) + "(" + args + ")\n";
        }
        call = nullptr;
        args.clear();
    };
    for (char c : segment) {
        if ((c >= 'a' && c <= 'o') || c == 'z') {
            finish();
            call = c == 'z' ? "return" : library[c - 'a'];
        } else if (call != nullptr) {
            const std::string value = c >= '0' && c <= '9' ? std::string(1, c)
                                    : argument(c) != nullptr ? argument(c) : "";
            if (!value.empty())
                args += (args.empty() ? "" : ", ") + value;
        }
    }
    finish();
    return out;
}

std::string script_of(const std::string& program)
{
    std::string segments[7];
    int n = 0;
    for (char c : program) {
        if (c == '|') {
            if (++n == 7)
                break;
        } else {
            segments[n] += c;
        }
    }
    std::string script = statements(segments[0]);
    for (int i = 0; i < 6; ++i)
        script += "function " + std::string(functions[i]) + "(...)\n" + statements(segments[i + 1]) + "end\n";
    return script;
}

// Scripts given as they are may loop or allocate without end: both are cut short.
void* bounded_alloc(void*, void* ptr, size_t old_size, size_t new_size)
{
    static size_t in_use = 0;
    if (ptr == nullptr)
        old_size = 0;
    if (new_size == 0) {
        std::free(ptr);
        in_use -= old_size;
        return nullptr;
    }
    if (new_size > old_size && in_use + (new_size - old_size) > (256u << 20))
        return nullptr;
    void* p = std::realloc(ptr, new_size);
    if (p != nullptr)
        in_use += new_size - old_size;
    return p;
}

void instruction_limit(lua_State* L, lua_Debug*)
{
    luaL_error(L, "instruction limit");
}

lua_State* bounded_state()
{
    return lua_newstate(bounded_alloc, nullptr);
}

// Nothing that reaches outside the process, and no way round the text-only
// loading from inside a script.
void confine(lua_State* L)
{
    for (const char* name : {"os", "io", "package", "require", "dofile", "loadfile", "load",
                             "loadstring", "debug", "collectgarbage"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    lua_getglobal(L, "string");
    lua_pushnil(L);
    lua_setfield(L, -2, "dump");
    lua_pop(L, 1);
    lua_sethook(L, instruction_limit, LUA_MASKCOUNT, 1000000);
}

std::unique_ptr<zivo::Frame> frame(int w, int h)
{
    auto f = std::make_unique<zivo::Frame>(w, h);
    unsigned char* p = f->GetData();
    for (int i = 0; i < w * h * 3; ++i)
        p[i] = static_cast<unsigned char>(i * 37);
    return f;
}

void check_stack()
{
    if (plugin_stack_height() != 0) {
        std::fprintf(stderr, "the Lua stack was left at %d\n", plugin_stack_height());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const bool as_is = !input.empty() && (input[0] == '\x1b' || input.rfind("--", 0) == 0);
    const std::string script = as_is ? input : script_of(input);

    plugin_host_reset();
    plugin_host_set_state_factory(bounded_state);
    if (plugin_setup("/nonexistent") != 1)
        return 0;
    confine(plugin_lua_state());
    const char* path = fuzzsupport::write_scratch_file(
        reinterpret_cast<const uint8_t*>(script.data()), script.size());
    if (path == nullptr)
        return 0;

    load_plugin(path);
    check_stack();
    camfilter_init(frame(8, 6).get(), 3);
    check_stack();
    for (int i = 0; i < 2; ++i) {
        camfilter_exec(frame(8, 6).get());
        check_stack();
    }
    camfilter_close();
    check_stack();
    procfilter_init(frame(5, 3).get(), -1);
    procfilter_exec(frame(5, 3).get(), 2147483647);
    procfilter_close();
    check_stack();
    load_plugin(path);  // the top level again, after the frames are gone
    camfilter_close();
    check_stack();
    return 0;
}
