// The converter's hooks: it has no window, so what shared code would show
// the user goes to standard error, and questions get button 0.
#include "hooks/host_hooks.h"

#include <cstdio>

void setMessage(const char* text)
{
    if (text != nullptr)
        std::fprintf(stderr, "%s\n", text);
}

void ui_message(const char* text)
{
    if (text != nullptr)
        std::fprintf(stderr, "%s\n", text);
}

int ui_choice(const char*, const char*, const char*, const char*) { return 0; }
void ui_beep() {}
void ui_setfilter(int) {}
