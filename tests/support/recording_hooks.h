// Host hooks for tests: they remember what shared code said to the user.
#ifndef ZIVO_TESTS_RECORDING_HOOKS_H
#define ZIVO_TESTS_RECORDING_HOOKS_H

#include <string>
#include <vector>

namespace hooks {

struct Record {
    std::vector<std::string> status;    // setMessage
    std::vector<std::string> messages;  // ui_message
    std::vector<std::string> questions; // ui_choice (question text)
    int choice_answer = 0;              // what ui_choice answers
    int beeps = 0;
    std::vector<int> filter_calls;      // ui_setfilter arguments
};

Record& record();
void reset();

}  // namespace hooks

#endif
