// Undo and redo of the plan's changes, a stack of its own beside the take's
// (the take's Ctrl+Z never undoes a drawing, nor the plan's a capture).
// Each change keeps the whole plan as it was before: plans are small.
// Lives as long as the window; not kept across a restart.
#ifndef ZIVO_PLANNING_PLAN_HISTORY_H
#define ZIVO_PLANNING_PLAN_HISTORY_H

#include "planning/plan.h"

#include <string>
#include <vector>

class PlanHistory {
public:
    // A change called `what` is about to be made to `before`.
    void record(const Plan& before, const std::string& what);
    // Puts `plan` back as before its last change (after the last undone
    // one for redo): false, `plan` untouched, when there is none. `what`
    // gets the change's name.
    bool undo(Plan* plan, std::string* what);
    bool redo(Plan* plan, std::string* what);
    bool can_undo() const { return !done_.empty(); }
    bool can_redo() const { return !undone_.empty(); }

    static constexpr size_t kDepth = 200;

private:
    struct Step {
        Plan plan;
        std::string what;
    };
    std::vector<Step> done_, undone_;
};

#endif
