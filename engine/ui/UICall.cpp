/*
 * Delivers each authored call to the receivers among its target's components and warns about names
 * that none of them knows.
 */
#include "engine/ui/UICall.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

void RunUICalls(const Component& control, const std::vector<UICall>& calls, std::optional<bool> value,
                std::vector<std::string>& reported)
{
    const Ref<Component> self(const_cast<Component*>(&control));
    // By index over a copy of the targets: a call may change the list's owner.
    const std::vector<UICall> snapshot = calls;
    for (const UICall& call : snapshot) {
        if (!self) return;
        Object* target = call.target.Get();
        if (!target || call.method.empty()) continue;
        bool known = false;
        // Gathered before any call runs, since a call may add or remove components during the
        // walk.
        std::vector<Ref<Component>> receivers;
        for (Component* c : target->Components())
            if (dynamic_cast<UICallReceiver*>(c)) receivers.emplace_back(c);
        for (const Ref<Component>& r : receivers) {
            Component* c = r.Get();
            if (!c) continue;
            // The call stands left of the ||, so later receivers run even after one has known the
            // name.
            known = dynamic_cast<UICallReceiver*>(c)->OnUICall(call.method, value) || known;
        }
        // The list of reported names may belong to the control, as the toggle's does, so it is
        // touched only while the control lives.
        if (!known && self && std::find(reported.begin(), reported.end(), call.method) == reported.end()) {
            reported.push_back(call.method);
            Log::WarningAt(&control.GetObject(), "{0} calls {1} on {2}, which no component of it answers",
                           control.GetName(), call.method, target->GetName());
        }
    }
}

}  // namespace engine
