#pragma once
// UICall: a call of a named operation that content wires to a control: a button's
// click or a toggle's change runs `method` on the components of `target` that answer
// it. The code of a screen then attaches no handler of its own: which control runs
// which operation is authored.
//
//     { "$type": "Button", "onClickCalls": [{ "target": "#mainMenu", "method": "StartGame" }] }
//
// A component answers by implementing UICallReceiver: OnUICall gets the method's
// name and the control's value (none for a button, the new state for a toggle) and
// says whether it knew the name. Every component of the target that knows it runs it,
// in component order; a call that no component knows is reported once per control
// and name. Calls run in list order, after the control's own event, each checked for
// liveness (a call may destroy the control or the target).
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

namespace engine {

class Component;
class Object;

class UICallReceiver {
public:
    virtual ~UICallReceiver() = default;
    /// Runs `method` when this component has it; false when it does not know it.
    virtual bool OnUICall(const std::string& method, std::optional<bool> value) = 0;
};

struct UICall {
    Ref<Object> target;
    std::string method;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("target", &UICall::target);
        f.Field("method", &UICall::method);
    }
};

/// Runs `calls` for `control` (the button or toggle, for the report of an unknown
/// method; `reported` keeps the names already reported).
void RunUICalls(const Component& control, const std::vector<UICall>& calls, std::optional<bool> value,
                std::vector<std::string>& reported);

}  // namespace engine
