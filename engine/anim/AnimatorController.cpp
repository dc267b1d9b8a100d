/*
 * Turns the names that link a controller's states, transitions and conditions into vector indices,
 * and throws on a graph that does not hold together. Resolve drives the work: it checks for
 * duplicates, then walks states, transitions and the default state, storing what the Find methods
 * return. The indices are positions in the vectors, so adding, removing or reordering entries
 * afterwards makes them stale until Resolve runs again.
 */
#include "engine/anim/AnimatorController.h"

#include <stdexcept>

#include "engine/reflect/Fields.h"

namespace engine {

namespace {

template <class T>
int FindByName(const std::vector<T>& items, std::string_view name)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return static_cast<int>(i);
    return -1;
}

// An item whose name is first found at another index repeats an earlier one: with names a, b, a,
// index 2 finds 0 and throws.
template <class T>
void RejectDuplicates(const std::vector<T>& items, const char* what)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (FindByName(items, items[i].name) != static_cast<int>(i))
            throw std::runtime_error(std::string("two ") + what + "s are named \"" + items[i].name + "\"");
}

}  // namespace

int AnimatorController::FindState(std::string_view name) const
{
    return FindByName(states, name);
}
int AnimatorController::FindClip(std::string_view name) const
{
    return FindByName(clips, name);
}
int AnimatorController::FindParameter(std::string_view name) const
{
    return FindByName(parameters, name);
}

void AnimatorController::Resolve()
{
    // Must precede the lookups, which return the first match and would silently pass over a later
    // namesake.
    RejectDuplicates(parameters, "parameter");
    RejectDuplicates(clips, "clip");
    RejectDuplicates(states, "state");
    for (size_t i = 0; i < states.size(); ++i) {
        AnimatorState& s = states[i];
        const std::string where = "states/" + std::to_string(i) + ": ";
        // Cleared first so that a repeated Resolve keeps no old index; an empty clip name leaves
        // -1.
        s.clipIndex = -1;
        if (!s.clip.empty() && (s.clipIndex = FindClip(s.clip)) < 0)
            throw std::runtime_error(where + "unknown clip \"" + s.clip + "\"");
        s.speedParameterIndex = -1;
        if (!s.speedParameter.empty()) {
            s.speedParameterIndex = FindParameter(s.speedParameter);
            if (s.speedParameterIndex < 0)
                throw std::runtime_error(where + "unknown parameter \"" + s.speedParameter + "\"");
            if (parameters[static_cast<size_t>(s.speedParameterIndex)].type != AnimatorControllerParameterType::FLOAT)
                throw std::runtime_error(where + "speed parameter \"" + s.speedParameter + "\" is not a FLOAT");
        }
    }
    for (size_t i = 0; i < transitions.size(); ++i) {
        AnimatorStateTransition& t = transitions[i];
        const std::string where = "transitions/" + std::to_string(i) + ": ";
        // Here -1 means any state; an unknown name also yields -1, but throws.
        t.fromIndex = -1;
        if (!t.from.empty() && (t.fromIndex = FindState(t.from)) < 0)
            throw std::runtime_error(where + "unknown state \"" + t.from + "\"");
        if ((t.toIndex = FindState(t.to)) < 0) throw std::runtime_error(where + "unknown state \"" + t.to + "\"");
        // With neither, nothing would hold the transition back.
        if (t.conditions.empty() && !t.hasExitTime)
            throw std::runtime_error(where + "a transition needs a condition or an exit time");
        for (auto& c : t.conditions)
            if ((c.parameterIndex = FindParameter(c.parameter)) < 0)
                throw std::runtime_error(where + "unknown parameter \"" + c.parameter + "\"");
    }
    // An empty graph without a named default resolves to -1.
    defaultStateIndex = states.empty() ? -1 : 0;
    if (!defaultState.empty() && (defaultStateIndex = FindState(defaultState)) < 0)
        throw std::runtime_error("unknown default state \"" + defaultState + "\"");
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::AnimatorController)
