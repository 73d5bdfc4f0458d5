/*
 * Host hooks that store what they are given in one shared Record: a test calls reset(), sets
 * choice_answer if needed, runs the code and reads record().
 */
#include "tests/support/recording_hooks.h"

#include "hooks/host_hooks.h"

namespace hooks {

Record& record()
{
    static Record r;
    return r;
}

void reset()
{
    record() = Record{};
}

}  // namespace hooks

// Null is kept as "", since a std::string cannot be built from a null pointer.
void setMessage(const char* text) { hooks::record().status.emplace_back(text ? text : ""); }
void ui_message(const char* text) { hooks::record().messages.emplace_back(text ? text : ""); }
int ui_choice(const char* question, const char*, const char*, const char*)
{
    hooks::record().questions.emplace_back(question ? question : "");
    return hooks::record().choice_answer;
}
void ui_beep() { hooks::record().beeps += 1; }
void ui_setfilter(int on) { hooks::record().filter_calls.push_back(on); }
