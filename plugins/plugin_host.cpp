#include "plugins/plugin_host.h"

#include "media/test_file.h"
#include "hooks/host_hooks.h"
#include "plugins/image_library.h"
#include "plugins/lua_guards.h"
#include "plugins/number_conversion.h"

#include <lua.hpp>

#include <string>

namespace {

struct ScriptFunction {
    const char* name;
    lua_CFunction function;
};

// Registration order of the image library.
const ScriptFunction funcs[] = {
    {"beep", beep},
    {"message", message},
    {"choice", choice},
    {"camfilter_off", camfilter_off},
    {"getpixel", getpixel},
    {"putpixel", putpixel},
    {"create_images", createimages},
    {"destroy_images", destroyimages},
    {"negative", negative},
    {"xmirror", xmirror},
    {"copy_images", copy_images},
    {"integral_image", integral_image},
    {"mult_images", mult_images},
    {"add_images", add_images},
    {"absdiff_images", absdiff_images},
};
constexpr int n_funcs = sizeof(funcs) / sizeof(funcs[0]);
static_assert(n_funcs == 15, "the image library has 15 functions");

const char* const module_dir[] = {"camera", "memory", "none"};
constexpr int n_module_types = 2;

constexpr std::size_t max_text = 1023;  // reports and paths are cut here

lua_State* L = nullptr;
bool state_failed = false;  // the last attempt to make a state failed
lua_State* (*state_factory)() = luaL_newstate;
std::string root_dir;
std::string module_path;
int module_isloaded[n_module_types] = {0, 0};

const char* text_or_empty(const char* s) { return s != nullptr ? s : ""; }

// Result of an entry point that has no interpreter to work with: nothing
// can be defined yet (0), unless making the state failed (-1).
int no_state_result() { return state_failed ? -1 : 0; }

// Reports the error value on top of the stack under `what`.
int report_lua_error(const char* what)
{
    const char* text = lua_tolstring(L, -1, nullptr);
    return plugin_error(what, text != nullptr ? text : "(error object is not a string)");
}

// Looks the global up inside a protected call: a metatable on the globals
// may run script code that raises an error.
int lookup_global(lua_State* state)
{
    lua_getglobal(state, lua_tostring(state, 1));
    return 1;
}

}  // namespace

int plugin_error(const char* what, const char* detail)
{
    std::string report = "Plugin: ";
    report += text_or_empty(what);
    report += ' ';
    report += text_or_empty(detail);
    if (report.size() > max_text)
        report.resize(max_text);
    ui_message(report.c_str());
    return -1;
}

int initlua()
{
    if (L != nullptr)
        return 1;
    L = state_factory();
    if (L == nullptr) {
        state_failed = true;
        return plugin_error("Lua Init:", "cannot create the interpreter state");
    }
    state_failed = false;
    luaL_openlibs(L);
    for (int i = 0; i < n_funcs; ++i) {
        lua_pushcclosure(L, funcs[i].function, 0);
        lua_setglobal(L, funcs[i].name);
    }
    return 1;
}

int plugin_setup(const char* root)
{
    root_dir = text_or_empty(root);
    return initlua() == 1 ? 1 : -1;
}

int plugin_checktype(int type)
{
    if (type < 0 || type >= n_module_types)
        return plugin_error("Select", "wrong module type");
    return 0;
}

const char* plugin_path(int type)
{
    if (plugin_checktype(type) < 0) {
        module_path.clear();
        return module_path.c_str();
    }
    module_path = root_dir + "/plugins/" + module_dir[type];
    if (module_path.size() > max_text)
        module_path.resize(max_text);
    return module_path.c_str();
}

int plugin_loaded(int type)
{
    if (plugin_checktype(type) < 0)
        return -1;
    return module_isloaded[type];
}

int plugin_select(int type, const char* path)
{
    if (plugin_checktype(type) < 0)
        return -1;
    module_isloaded[type] = load_plugin(path);
    return 1;
}

int load_plugin(const char* path)
{
    if (initlua() != 1)
        return -1;
    if (path == nullptr || !test_file(path, "r"))
        return plugin_error("Lua Load error:", "filename");
    LuaStackRestore restore(L, lua_gettop(L));
    // Source text only: Lua does not verify precompiled chunks, and a
    // damaged or hostile one crashes the interpreter.
    if (luaL_loadfilex(L, path, "t") != LUA_OK)
        return report_lua_error("Lua Parse:");
    // Running the chunk defines the script's functions.
    if (lua_pcallk(L, 0, LUA_MULTRET, 0, 0, nullptr) != LUA_OK)
        return report_lua_error("Lua Parse:");
    return 1;
}

int docall(const char* name, int nargs)
{
    if (L == nullptr)
        return no_state_result();
    if (nargs < 0)
        nargs = 0;
    if (nargs > lua_gettop(L))
        nargs = lua_gettop(L);
    LuaStackRestore restore(L, lua_gettop(L) - nargs);
    if (name == nullptr)
        return 0;

    lua_pushcclosure(L, lookup_global, 0);
    lua_pushstring(L, name);
    if (lua_pcallk(L, 1, 1, 0, 0, nullptr) != LUA_OK)
        return report_lua_error("Lua Runtime:");
    if (lua_type(L, -1) == LUA_TNIL)
        return 0;
    lua_insert(L, -(nargs + 1));
    if (lua_pcallk(L, nargs, 1, 0, 0, nullptr) != LUA_OK)
        return report_lua_error("Lua Runtime:");

    int isnum = 0;
    const lua_Number result = lua_tonumberx(L, -1, &isnum);
    if (!isnum || std::isnan(result))
        return 0;
    return truncate_to_int(result);
}

namespace {

// Slot 0 holds the caller's raster for the length of one filter call only:
// the caller may free the frame as soon as the call returns, and script code
// run later (a close function, a script's top level) must not reach it.
class CurrentFrameSlot {
public:
    explicit CurrentFrameSlot(zivo::Frame* frame)
    {
        setimage(frame != nullptr ? frame->GetImage() : nullptr, 0);
    }
    ~CurrentFrameSlot() { setimage(nullptr, 0); }
    CurrentFrameSlot(const CurrentFrameSlot&) = delete;
    CurrentFrameSlot& operator=(const CurrentFrameSlot&) = delete;
};

int call_with_frame(const char* name, zivo::Frame* frame, int n, bool n_first)
{
    CurrentFrameSlot slot(frame);
    if (L == nullptr)
        return no_state_result();
    const int width = frame != nullptr ? frame->GetWidth() : 0;
    const int height = frame != nullptr ? frame->GetHeight() : 0;
    if (n_first)
        lua_pushinteger(L, n);
    lua_pushinteger(L, width);
    lua_pushinteger(L, height);
    if (!n_first)
        lua_pushinteger(L, n);
    return docall(name, 3);
}

}  // namespace

int camfilter_init(zivo::Frame* frame, int n) { return call_with_frame("camfilter_init", frame, n, true); }

int camfilter_exec(zivo::Frame* frame)
{
    CurrentFrameSlot slot(frame);
    if (L == nullptr)
        return no_state_result();
    lua_pushinteger(L, frame != nullptr ? frame->GetWidth() : 0);
    lua_pushinteger(L, frame != nullptr ? frame->GetHeight() : 0);
    return docall("camfilter_exec", 2);
}

int camfilter_close() { return docall("camfilter_close", 0); }

int procfilter_init(zivo::Frame* frame, int n) { return call_with_frame("procfilter_init", frame, n, true); }

int procfilter_exec(zivo::Frame* frame, int n) { return call_with_frame("procfilter_exec", frame, n, false); }

int procfilter_close() { return docall("procfilter_close", 0); }

lua_State* plugin_lua_state() { return L; }

int plugin_stack_height() { return L != nullptr ? lua_gettop(L) : 0; }

void plugin_host_reset()
{
    if (L != nullptr)
        lua_close(L);
    L = nullptr;
    state_failed = false;
    root_dir.clear();
    module_path.clear();
    module_isloaded[0] = module_isloaded[1] = 0;
    image_library_reset();
}

void plugin_host_set_state_factory(lua_State* (*make_state)())
{
    state_factory = make_state != nullptr ? make_state : luaL_newstate;
}
