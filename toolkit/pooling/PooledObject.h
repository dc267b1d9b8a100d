#pragma once
// Varn::Toolkit::Pooling::PooledObject — marks a template, and every copy of it,
// as poolable.
//
// poolId is the key of the pool that owns the copy (-1: owned by none, as for a
// template or an object placed by hand); used is true while the copy is out of its
// pool. Both are run-time state, so a fresh clone starts at -1 / true whatever the
// template holds. The PoolsManager sets poolId itself.
//
// Destroying a copy that still belongs to a pool logs a warning: copies are given
// back through the PoolsManager, and only its Clear destroys them.

#include "engine/core/Component.h"
#include "engine/reflect/FieldsFwd.h"

namespace Varn::Toolkit::Pooling {

class PoolsManager;

class PooledObject : public engine::Component {
public:
    ENGINE_COMPONENT(PooledObject)

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("poolId", &PooledObject::poolId, engine::NotAuthored);
        f.Field("used", &PooledObject::used, engine::NotAuthored);
    }

    int PoolId() const { return poolId; }
    bool Used() const { return used; }

    /// Marks the copy used, then calls OnReset on its listeners.
    void Use();
    /// Marks the copy free, then calls OnRelease on its listeners.
    void Release();
    void AddToPool(int id);
    void RemoveFromPool() { poolId = -1; }

    void OnDestroy() override;

private:
    friend class PoolsManager;

    int poolId = -1;
    int usedSlot = -1;  // index in its pool's usedObjets, -1 when not there
    bool used = true;
};

}  // namespace Varn::Toolkit::Pooling
