/*
 * Hands out copies of templates and takes them back, with one pool per template.
 * GetObjectFromTemplate moves a copy from its pool's free queue to the used set, or makes one when
 * none is free; ReleaseObject moves it back and parks it, inactive, under poolsContainer. A copy's
 * poolId ties it to its pool, and giving back an object whose poolId is -1 through the static
 * entry points destroys it. Teardown resets poolId before destroying copies, because
 * PooledObject::OnDestroy warns about a copy that still has one.
 */
#include "toolkit/pooling/PoolsManager.h"

#include <string>

#include "engine/reflect/Fields.h"

namespace Varn::Toolkit::Pooling {

void PoolsManager::InitInstance()
{
    pools.clear();
    poolOrder.clear();
    for (const PreloadTemplate& entry : preloadTemplates) {
        PooledObject* tmpl = entry.template_.Get();
        if (!tmpl) continue;
        Pool& pool = GetPoolFromTemplate(tmpl);
        // GrowPool adds to what is there, so two entries for one template with counts 3 and 2
        // preload 5 copies.
        GrowPool(pool, tmpl, entry.preloadCount);
    }
}

void PoolsManager::OnDestroy()
{
    // Must come before Clear: copies below the manager are already dead to weak references, so
    // Clear would pass over them and they would warn when torn down.
    DetachOwnCopies();
    Clear();
}

void PoolsManager::OnApplicationQuit()
{
    Clear();
}

// ---- static entry points -------------------------------------------------------

void PoolsManager::ReleaseObject(engine::Object* obj)
{
    if (!engine::IsAlive(obj)) return;
    PooledObject* pooled = obj->GetComponent<PooledObject>();
    PoolsManager* manager = Instance();
    if (engine::IsAlive(pooled) && manager && pooled->poolId != -1) {
        manager->ReleaseObject(pooled);
        return;
    }
    DestroyObject(obj);
}

void PoolsManager::ReleasePooledObject(PooledObject* pooledObject)
{
    if (!engine::IsAlive(pooledObject)) return;
    PoolsManager* manager = Instance();
    if (manager && pooledObject->poolId != -1) {
        manager->ReleaseObject(pooledObject);
        return;
    }
    DestroyObject(&pooledObject->GetObject());
}

void PoolsManager::ReleaseAllPooledChildren(engine::Node* parent)
{
    if (!engine::IsAlive(parent)) return;
    // Lists kept from one call to the next (a section is released in the middle of a
    // level, where nothing may allocate); a call made from inside a release gets its own.
    static std::vector<PooledObject*> sharedFound;
    static std::vector<engine::Ref<PooledObject>> sharedCopies;
    static bool sharedInUse = false;
    std::vector<PooledObject*> ownFound;
    std::vector<engine::Ref<PooledObject>> ownCopies;
    // The outermost call takes the shared lists and is the one that lowers the flag; a nested call
    // using them would overwrite the list being walked.
    const bool shared = !sharedInUse;
    sharedInUse = true;
    std::vector<PooledObject*>& found = shared ? sharedFound : ownFound;
    std::vector<engine::Ref<PooledObject>>& copies = shared ? sharedCopies : ownCopies;
    found.clear();
    parent->GetComponentsInChildren(found, true);
    // Releasing may destroy (a copy that is not pooled) or re-parent what follows.
    copies.assign(found.begin(), found.end());
    found.clear();
    // Parked copies are skipped, since releasing one again would log a warning.
    for (const engine::Ref<PooledObject>& copy : copies)
        if (copy && copy->used) ReleasePooledObject(copy.Get());
    copies.clear();
    if (shared) sharedInUse = false;
}

engine::Routine PoolsManager::DelayReleaseObject(engine::Object* go, float delay)
{
    // Held weakly across the wait: if the object dies meanwhile, Get() gives nullptr and
    // ReleaseObject returns at once.
    engine::Ref<engine::Object> target(go);
    co_await engine::WaitForSeconds{delay};
    ReleaseObject(target.Get());
    co_await engine::NextFrame{};
}

// ---- instance operations ------------------------------------------------------

void PoolsManager::SaveCurrentToPreloading()
{
    preloadTemplates.clear();
    preloadTemplates.reserve(poolOrder.size());
    // Follows poolOrder, so entries keep the order in which the pools were created. The count
    // covers every copy made since the last Clear: 3 preloaded and 2 made on demand are saved as
    // 5.
    for (int key : poolOrder) {
        const Pool& pool = pools.at(key);
        preloadTemplates.push_back(PreloadTemplate{pool.template_, pool.totalObjectsCount});
    }
}

// Destroys the copies but keeps the pools and their templates registered, so they can be filled
// again; the copy numbering restarts at 0.
void PoolsManager::Clear()
{
    // Every copy of every pool is unhooked before any is destroyed: a copy may sit
    // below a copy of another pool, and destroying the outer one ends the inner one
    // too, which must then find itself out of its pool already.
    std::vector<engine::Ref<engine::Object>> doomed;
    for (int key : poolOrder) {
        Pool& pool = pools.at(key);
        for (const engine::Ref<PooledObject>& copy : pool.freeObjects)
            if (copy) {
                copy->poolId = -1;
                doomed.emplace_back(&copy->GetObject());
            }
        for (const engine::Ref<PooledObject>& copy : pool.usedObjets)
            if (copy) {
                copy->poolId = -1;
                doomed.emplace_back(&copy->GetObject());
            }
        pool.totalObjectsCount = 0;
        pool.freeObjects.clear();
        pool.usedObjets.clear();
    }
    // A copy that already went with an outer one reads as null here.
    for (const engine::Ref<engine::Object>& obj : doomed)
        if (obj) DestroyObject(obj.Get());
}

// ---- pools ----------------------------------------------------------------------

void PoolsManager::FreeQueue::pop_front()
{
    // The emptied slot is set to null so the ring keeps no stale reference; on an empty queue this
    // does nothing, which also avoids a modulo by a zero size.
    if (count_ == 0) return;
    ring_[head_] = nullptr;
    head_ = (head_ + 1) % ring_.size();
    --count_;
}

void PoolsManager::FreeQueue::emplace_back(PooledObject* copy)
{
    if (count_ == ring_.size()) {
        // Full: unroll into a buffer twice the size, oldest first.
        std::vector<engine::Ref<PooledObject>> grown(ring_.empty() ? 8 : ring_.size() * 2);
        // Indexing counts from the oldest entry, so the unrolled copy starts at slot 0 and head_
        // can be reset.
        for (size_t i = 0; i < count_; ++i) grown[i] = (*this)[i];
        ring_.swap(grown);
        head_ = 0;
    }
    // The write position wraps: with 8 slots, head_ 6 and 3 entries, the next copy goes into slot
    // 1.
    ring_[(head_ + count_) % ring_.size()] = copy;
    ++count_;
}

void PoolsManager::FreeQueue::clear()
{
    for (auto& r : ring_) r = nullptr;
    head_ = 0;
    count_ = 0;
}

// Tests membership in constant time through the slot stored in the copy. Unchecked compares the
// pointer even when the copy is already dead, which ForgetDestroyedCopy needs because it runs from
// the copy's OnDestroy.
bool PoolsManager::UsedSet::contains(const PooledObject* copy) const
{
    return copy && copy->usedSlot >= 0 && static_cast<size_t>(copy->usedSlot) < items_.size() &&
           items_[copy->usedSlot].Unchecked() == copy;
}

void PoolsManager::UsedSet::insert(PooledObject* copy)
{
    if (!copy || contains(copy)) return;
    copy->usedSlot = static_cast<int>(items_.size());
    items_.emplace_back(copy);
}

// Removes in constant time by moving the last entry into the gap, so order is not kept: erasing A
// from A, B, C leaves C, B, with C's usedSlot changed from 2 to 0.
void PoolsManager::UsedSet::erase(PooledObject* copy)
{
    if (!contains(copy)) return;
    const int slot = copy->usedSlot;
    if (static_cast<size_t>(slot) + 1 != items_.size()) {
        items_[slot] = items_.back();
        // A copy destroyed behind the manager's back keeps its memory until the
        // end of the frame at most; its slot is only fixed up while it lives.
        if (PooledObject* moved = items_[slot].Get()) moved->usedSlot = slot;
    }
    items_.pop_back();
    copy->usedSlot = -1;
}

void PoolsManager::UsedSet::clear()
{
    for (auto& r : items_)
        if (PooledObject* p = r.Get()) p->usedSlot = -1;
    items_.clear();
}

int PoolsManager::GetTemplatePoolId(const PooledObject* tmpl)
{
    return tmpl->GetObject().GetInstanceID();
}

// Returns the template's pool, creating it on first use; poolOrder is extended only then, so each
// key appears in it once.
PoolsManager::Pool& PoolsManager::GetPoolFromTemplate(PooledObject* tmpl)
{
    const int key = GetTemplatePoolId(tmpl);
    auto it = pools.find(key);
    if (it != pools.end()) return it->second;
    Pool& pool = pools[key];
    pool.id = key;
    pool.template_ = tmpl;
    poolOrder.push_back(key);
    return pool;
}

// Takes a destroyed copy out of the used set. A parked copy is not in that set, so its dead
// reference stays queued until GetObjectFromTemplate drops it. totalObjectsCount is left alone, so
// later copies do not reuse its number.
void PoolsManager::ForgetDestroyedCopy(PooledObject* copy)
{
    PoolsManager* manager = Instance();
    if (!manager || !copy) return;
    if (Pool* pool = manager->GetPoolId(copy->poolId)) pool->usedObjets.erase(copy);
}

// Looks a pool up by its id without creating one; an unknown id gives nullptr.
PoolsManager::Pool* PoolsManager::GetPoolId(int poolId)
{
    auto it = pools.find(poolId);
    return it == pools.end() ? nullptr : &it->second;
}

PooledObject* PoolsManager::GetObjectFromTemplate(PooledObject* tmpl, engine::Node* parent,
                                                  const glm::vec3& localPosition, const glm::quat& localRotation,
                                                  bool startActive)
{
    Pool& pool = GetPoolFromTemplate(tmpl);
    PooledObject* item = nullptr;
    // Takes the copy parked longest, passing over dead references until a live one turns up or the
    // queue is empty.
    while (!item && !pool.freeObjects.empty()) {
        item = pool.freeObjects.front().Get();  // nullptr: destroyed while parked, dropped
        pool.freeObjects.pop_front();
    }
    if (!item) {
        item = InstantiateObjectForPool(pool, tmpl, parent, startActive);
        if (!engine::IsAlive(item)) return nullptr;
    } else {
        pool.usedObjets.insert(item);
        item->GetNode().SetParent(parent, false);
    }
    // A reused copy is placed before it is activated, so code run on enable sees the new position.
    // Use comes last and also runs for a brand-new copy, so OnReset is called on every take.
    item->GetNode().SetLocalPositionAndRotation(localPosition, UsableRotation(localRotation));
    item->GetObject().SetActive(startActive);
    item->Use();
    return item;
}

PooledObject* PoolsManager::InstantiateObjectForPool(Pool& pool, PooledObject* tmpl, engine::Node* parent,
                                                     bool startActive)
{
    // Weak, because code run by Instantiate could destroy the template; the restore below checks
    // it.
    engine::Ref<engine::Object> source(&tmpl->GetObject());
    // The first copy of a template named Coin is Coin_0, the next Coin_1.
    const std::string name = source->GetName() + "_" + std::to_string(pool.totalObjectsCount);
    const bool wasActive = source->ActiveSelf();
    // The clone takes over the template's active flag, so the flag is switched for the duration of
    // the copy and then put back.
    if (wasActive != startActive) source->SetActive(startActive);
    PooledObject* copy = engine::Instantiate(tmpl, parent);
    if (source && wasActive != startActive) source->SetActive(wasActive);
    if (!engine::IsAlive(copy)) return nullptr;

    copy->poolId = pool.id;
    copy->GetObject().SetName(name);
    pool.usedObjets.insert(copy);
    ++pool.totalObjectsCount;
    return copy;
}

void PoolsManager::GrowPool(Pool& pool, PooledObject* tmpl, int num)
{
    for (int i = 0; i < num; ++i) {
        // Made inactive, then released like any other copy: a new one starts out used, which
        // ReleaseObject requires before it will park it.
        PooledObject* copy = InstantiateObjectForPool(pool, tmpl, poolsContainer.Get(), false);
        if (copy) ReleaseObject(copy);
    }
}

void PoolsManager::EnsureFree(PooledObject* tmpl, int count)
{
    Pool& pool = GetPoolFromTemplate(tmpl);
    int free = 0;
    // Counts live references, not queue length: with 4 queued, 1 of them dead, and a count of 5,
    // two copies are made.
    for (const engine::Ref<PooledObject>& copy : pool.freeObjects) free += copy ? 1 : 0;
    // Made active and given back at once: each copy wakes now (its Awake and first
    // enable), not when it is first taken.
    for (int i = free; i < count; ++i) {
        PooledObject* copy = InstantiateObjectForPool(pool, tmpl, poolsContainer.Get(), true);
        if (copy) ReleaseObject(copy);
    }
}

// Expects a live copy; the null checks are in the static entry points.
void PoolsManager::ReleaseObject(PooledObject* pooledObject)
{
    engine::Object& obj = pooledObject->GetObject();
    // Stops a second release, which would queue the copy twice and hand it to two users.
    if (!pooledObject->used) {
        engine::Log::WarningAt(&obj, "Releasing a non used object");
        return;
    }
    Pool* pool = GetPoolId(pooledObject->poolId);
    if (!pool) {
        engine::Log::WarningAt(&obj, "Releasing used object but no pool found");
        return;
    }
    pool->usedObjets.erase(pooledObject);
    pool->freeObjects.emplace_back(pooledObject);
    obj.SetActive(false);
    obj.GetNode().SetParent(poolsContainer.Get(), false);
    // Told last, so listeners find the copy already inactive and parked when OnRelease runs.
    pooledObject->Release();
}

void PoolsManager::DetachOwnCopies()
{
    // Runs while the manager's object is being torn down: its hierarchy is already
    // dead (unreachable through references) but still in memory until the teardown
    // ends, so it is walked directly.
    std::vector<const engine::Node*> stack{&GetNode()};
    // Visits the whole hierarchy, inactive objects included, and resets copies whose poolId is one
    // of this manager's pools.
    while (!stack.empty()) {
        const engine::Node* node = stack.back();
        stack.pop_back();
        for (engine::Component* c : node->GetObject().Components())
            if (auto* copy = dynamic_cast<PooledObject*>(c); copy && pools.contains(copy->poolId)) copy->poolId = -1;
        for (const engine::Node* child : node->Children()) stack.push_back(child);
    }
}

// ---- helpers ----------------------------------------------------------------------

glm::quat PoolsManager::UsableRotation(const glm::quat& q)
{
    // An all-zero quaternion has no direction and becomes the identity; others pass through
    // without being normalised.
    return glm::dot(q, q) > 0.0f ? q : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void PoolsManager::DestroyObject(engine::Object* obj)
{
    if (engine::Application::IsPlaying())
        engine::Destroy(obj);
    else
        engine::DestroyImmediate(obj);
}

}  // namespace Varn::Toolkit::Pooling

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::Pooling::PoolsManager)
