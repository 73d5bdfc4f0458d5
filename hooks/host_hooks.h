// The only way shared code (viewer, media, cameras, plugins) talks to the
// user. Each hosting program supplies these: the player's are inert, the
// converter prints, the tests record.
#ifndef ZIVO_HOOKS_HOST_HOOKS_H
#define ZIVO_HOOKS_HOST_HOOKS_H

void setMessage(const char* text);
void ui_message(const char* text);
int ui_choice(const char* question, const char* button0, const char* button1,
              const char* button2);
void ui_beep();
void ui_setfilter(int on);

#endif
