// Lua filter plugins: one interpreter state for the process, shared by the
// camera filters (module type 0, "camera") and the processing filters
// (module type 1, "memory"). Results: 1 or a script's result on success,
// 0 when nothing was done, -1 after a reported error.
#ifndef ZIVO_PLUGINS_PLUGIN_HOST_H
#define ZIVO_PLUGINS_PLUGIN_HOST_H

#include "frames/frame.h"

struct lua_State;

// Records the application's root directory and creates the interpreter.
int plugin_setup(const char* root_dir);
// Creates the interpreter state with the image library if there is none:
// 1 when a state exists, -1 (reported) when none could be made.
int initlua();
// 0 for module types 0 and 1; otherwise reported, -1.
int plugin_checktype(int type);
// "<root>/plugins/<camera|memory>", cut at 1023 characters; valid until the
// next call. Empty text after the report for a wrong type.
const char* plugin_path(int type);
// 0 nothing selected yet, 1 last selection loaded, -1 it failed (or a wrong type).
int plugin_loaded(int type);
// Loads the script and records the outcome for the type; 1, or -1 for a wrong type.
int plugin_select(int type, const char* path);
// Compiles and runs a script file: 1, or -1 after a report.
int load_plugin(const char* path);
// Shows "Plugin: <what> <detail>" through ui_message; returns -1.
int plugin_error(const char* what, const char* detail);

// Filter entry points: slot 0 of the image table becomes the frame's raster,
// then the script function of the same name runs; slot 0 is empty again
// when the call returns. Result: the script's number truncated toward zero,
// 0 when it has no such function, -1 after a runtime error report.
int camfilter_init(zivo::Frame* frame, int n);
int camfilter_exec(zivo::Frame* frame);
int camfilter_close();
int procfilter_init(zivo::Frame* frame, int n);
int procfilter_exec(zivo::Frame* frame, int n);
int procfilter_close();

// Calls the script's global `name` with the `nargs` values pushed last on the
// state's stack; the stack is left as it was before they were pushed.
int docall(const char* name, int nargs);

// ---- For tests and tools ------------------------------------------------------
// The interpreter state, or null when none exists.
lua_State* plugin_lua_state();
// Height of the state's stack (0 without a state).
int plugin_stack_height();
// Back to the state at start-up: closes the interpreter, forgets the root
// directory and the selections, and empties the image table.
void plugin_host_reset();
// Replaces how the interpreter state is made (null: luaL_newstate again).
void plugin_host_set_state_factory(lua_State* (*make_state)());

#endif
