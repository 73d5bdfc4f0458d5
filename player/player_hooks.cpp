// The player's hooks: it shows no status line or message box of its own, so
// every report is dropped and every question is answered with button 0.
#include "hooks/host_hooks.h"

void setMessage(const char*) {}
void ui_message(const char*) {}
int ui_choice(const char*, const char*, const char*, const char*) { return 0; }
void ui_beep() {}
void ui_setfilter(int) {}
