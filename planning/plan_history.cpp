/*
 * Keeps whole-plan snapshots on two stacks: undo and redo each take the newest step from one and
 * push the caller's current plan on the other, so a step can be walked both ways.
 */
#include "planning/plan_history.h"

#include <utility>

void PlanHistory::record(const Plan& before, const std::string& what)
{
    done_.push_back({before, what});
    // Recording the 201st step drops the oldest one.
    if (done_.size() > kDepth)
        done_.erase(done_.begin());
    // Undone steps led on from a plan that this change replaces.
    undone_.clear();
}

bool PlanHistory::undo(Plan* plan, std::string* what)
{
    if (done_.empty())
        return false;
    Step step = std::move(done_.back());
    done_.pop_back();
    *what = step.what;
    undone_.push_back({*plan, step.what});
    *plan = std::move(step.plan);
    return true;
}

bool PlanHistory::redo(Plan* plan, std::string* what)
{
    if (undone_.empty())
        return false;
    Step step = std::move(undone_.back());
    undone_.pop_back();
    *what = step.what;
    done_.push_back({*plan, step.what});
    *plan = std::move(step.plan);
    return true;
}
