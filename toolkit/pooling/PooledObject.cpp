#include "toolkit/pooling/PooledObject.h"

#include <deque>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Fields.h"
#include "toolkit/pooling/PooledObjectListener.h"
#include "toolkit/pooling/PoolsManager.h"

namespace Varn::Toolkit::Pooling {

namespace {
using ListenerList = std::vector<std::pair<engine::Ref<engine::Component>, PooledObjectListener*>>;

// Reusable lists, one per nesting depth (a listener may take or give back another
// copy while it is told), so a warm pool notifies without allocating. A deque keeps
// the outer lists in place while deeper ones are added.
struct ListenerScratch {
    std::deque<std::pair<std::vector<PooledObjectListener*>, ListenerList>> lists;
    size_t depth = 0;
};
ListenerScratch& Scratch()
{
    static ListenerScratch s;
    return s;
}

// Calls `call` on every listener of `object` (itself first, then its active
// descendants depth first). The listeners are collected first and re-checked for
// liveness before each call: one listener may destroy another.
template <class Call>
void NotifyListeners(const engine::Object& object, Call call)
{
    ListenerScratch& s = Scratch();
    if (s.lists.size() <= s.depth) s.lists.emplace_back();
    auto& [found, listeners] = s.lists[s.depth++];
    found.clear();
    listeners.clear();
    object.GetComponentsInChildren(found);
    for (PooledObjectListener* l : found) listeners.emplace_back(dynamic_cast<engine::Component*>(l), l);
    for (auto& [component, listener] : listeners)
        if (component) call(*listener);
    found.clear();
    listeners.clear();
    --s.depth;
}
}  // namespace

void PooledObject::Use()
{
    used = true;
    NotifyListeners(GetObject(), [](PooledObjectListener& l) { l.OnReset(); });
}

void PooledObject::Release()
{
    used = false;
    NotifyListeners(GetObject(), [](PooledObjectListener& l) { l.OnRelease(); });
}

void PooledObject::AddToPool(int id)
{
    poolId = id;
}

void PooledObject::OnDestroy()
{
    if (poolId == -1) return;
    engine::Log::WarningAt(&GetObject(),
                           "Pooled object {0}destroyed whereas not ready. You should not destroy a pooled , but use "
                           "the PoolsManager",
                           GetName());
    PoolsManager::ForgetDestroyedCopy(this);
}

}  // namespace Varn::Toolkit::Pooling

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::Pooling::PooledObject)
