// RAII helpers for the embedded Lua state.
#ifndef ZIVO_PLUGINS_LUA_GUARDS_H
#define ZIVO_PLUGINS_LUA_GUARDS_H

#include <lua.hpp>

// Puts the Lua stack back to a recorded height when the scope ends, so every
// host call leaves the stack as it found it, whichever way it returns.
// Only for host code that runs outside Lua's own error unwinding.
class LuaStackRestore {
public:
    LuaStackRestore(lua_State* state, int height) : state_(state), height_(height) {}
    ~LuaStackRestore() { lua_settop(state_, height_); }
    LuaStackRestore(const LuaStackRestore&) = delete;
    LuaStackRestore& operator=(const LuaStackRestore&) = delete;

private:
    lua_State* state_;
    int height_;
};

#endif
