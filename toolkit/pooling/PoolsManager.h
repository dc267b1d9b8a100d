#pragma once
// Varn::Toolkit::Pooling::PoolsManager — the scene's pools of ready-made copies.
//
// One pool per template, keyed by the instance id of the template's object (two
// identical templates are pooled apart). A pool creates copies on demand, names
// them "<template name>_<n>", parks the free ones inactive under poolsContainer and
// hands them out again first-in first-out; copies are destroyed only by Clear,
// which runs when the manager is destroyed and when the application quits.
//
// The static entry points (InstantiateTemplate, ReleaseObject, ...) find the manager
// through Instance(); without one, or for objects that are not pooled copies, they
// fall back to a plain clone and a plain destruction.
//
// Copies destroyed behind the manager's back: the pool only holds weak references,
// so such a copy reads as none. A dead entry met in the free list is dropped and
// the next one (or a new copy) is handed out; dead entries of the used set are
// skipped by Clear. The name counter is not wound back for them.
//
// When the manager's own object is destroyed, copies parked in its own hierarchy
// (the usual place of poolsContainer) are detached from their pool before they go,
// so their destruction stays silent as it does through Clear.
#include <deque>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/reflect/FieldsFwd.h"
#include "toolkit/pooling/PooledObject.h"
#include "toolkit/pooling/UniqueInstance.h"

namespace Varn::Toolkit::Pooling {

class PoolsManager : public UniqueInstance<PoolsManager> {
public:
    ENGINE_COMPONENT(PoolsManager)

    /// A template to fill when the manager is created, with its number of copies.
    /// (`template_` is read and written as "template".)
    struct PreloadTemplate {
        engine::Ref<PooledObject> template_;
        int preloadCount = 0;

        template <class F>
        static void Reflect(F& f)
        {
            f.Field("template", &PreloadTemplate::template_);
            f.Field("preloadCount", &PreloadTemplate::preloadCount);
        }
    };

    /// The copies out of a pool: constant-time insert, erase and membership through
    /// the slot each copy keeps (swap and pop), with no allocation once grown.
    class UsedSet {
    public:
        size_t size() const { return items_.size(); }
        bool empty() const { return items_.empty(); }
        bool contains(const PooledObject* copy) const;
        void insert(PooledObject* copy);
        void erase(PooledObject* copy);
        void clear();
        auto begin() const { return items_.begin(); }
        auto end() const { return items_.end(); }

    private:
        std::vector<engine::Ref<PooledObject>> items_;
    };

    /// The free copies, oldest given back first: a ring buffer, so taking and giving
    /// back in a warm pool allocates nothing.
    class FreeQueue {
    public:
        size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        const engine::Ref<PooledObject>& front() const { return ring_[head_]; }
        void pop_front();
        void emplace_back(PooledObject* copy);
        void clear();
        const engine::Ref<PooledObject>& operator[](size_t i) const { return ring_[(head_ + i) % ring_.size()]; }

        class Iterator {
        public:
            Iterator(const FreeQueue* q, size_t i) : q_(q), i_(i) {}
            const engine::Ref<PooledObject>& operator*() const { return (*q_)[i_]; }
            Iterator& operator++()
            {
                ++i_;
                return *this;
            }
            bool operator!=(const Iterator& o) const { return i_ != o.i_; }

        private:
            const FreeQueue* q_;
            size_t i_;
        };
        Iterator begin() const { return Iterator(this, 0); }
        Iterator end() const { return Iterator(this, count_); }

    private:
        std::vector<engine::Ref<PooledObject>> ring_;
        size_t head_ = 0;
        size_t count_ = 0;
    };

    /// The copies of one template. A copy with a poolId is either in freeObjects
    /// (inactive, under poolsContainer, not used) or in usedObjets (used).
    struct Pool {
        int id = -1;
        engine::Ref<PooledObject> template_;
        /// Oldest given back first.
        FreeQueue freeObjects;
        UsedSet usedObjets;
        /// Copies made since the last Clear; also the suffix of the next copy's name.
        int totalObjectsCount = 0;
    };

    engine::Ref<engine::Node> poolsContainer;
    std::vector<PreloadTemplate> preloadTemplates;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("poolsContainer", &PoolsManager::poolsContainer);
        f.Field("preloadTemplates", &PoolsManager::preloadTemplates);
    }

    /// A copy of `tmpl`'s object under `parent` at the given local position and
    /// rotation (an all-zero rotation counts as none), active as `startActive`;
    /// answers the copy's counterpart of `tmpl`. In play, a template carrying a
    /// PooledObject is served from its pool; anything else is cloned plainly.
    template <class T>
    static T* InstantiateTemplate(T* tmpl, engine::Node* parent, const glm::vec3& localPosition,
                                  const glm::quat& localRotation, bool startActive);

    /// Gives `obj` back to its pool when it is a live pooled copy and a manager
    /// exists; destroys it otherwise (at the end of the frame in play, at once outside).
    static void ReleaseObject(engine::Object* obj);
    /// The same, starting from the copy's marker.
    static void ReleasePooledObject(PooledObject* pooledObject);
    /// Gives back every used copy at or below `parent`, inactive ones included.
    static void ReleaseAllPooledChildren(engine::Node* parent);
    /// A copy is being destroyed (behind the manager's back): it leaves its pool's
    /// used set, so the pool never counts or hands it out again and the set does not
    /// grow over a long session. (Free copies met dead are dropped when taken.)
    static void ForgetDestroyedCopy(PooledObject* copy);
    /// A routine for the caller to start: waits `delay` seconds of game time,
    /// releases `go`, waits one frame.
    static engine::Routine DelayReleaseObject(engine::Object* go, float delay);

    /// Makes `count` free copies of `tmpl`'s object ready in its pool (copies made now,
    /// woken once and parked inactive), so that taking that many later clones and wakes
    /// nothing. Does nothing
    /// without a manager, outside play or for a template without a PooledObject.
    template <class T>
    static void EnsureFreeCopies(T* tmpl, int count);

    /// Replaces preloadTemplates with one entry per pool (its template and the number
    /// of copies it reached), in the order the pools were created.
    void SaveCurrentToPreloading();
    /// Destroys every copy of every pool; the pools stay, empty.
    void Clear();

    /// The pools, keyed by template (read-only view for tools and tests).
    const std::unordered_map<int, Pool>& Pools() const { return pools; }

    void OnDestroy() override;
    void OnApplicationQuit() override;

protected:
    void InitInstance() override;

private:
    static int GetTemplatePoolId(const PooledObject* tmpl);
    Pool& GetPoolFromTemplate(PooledObject* tmpl);
    Pool* GetPoolId(int poolId);
    PooledObject* GetObjectFromTemplate(PooledObject* tmpl, engine::Node* parent, const glm::vec3& localPosition,
                                        const glm::quat& localRotation, bool startActive);
    PooledObject* InstantiateObjectForPool(Pool& pool, PooledObject* tmpl, engine::Node* parent, bool startActive);
    void GrowPool(Pool& pool, PooledObject* tmpl, int num);
    void EnsureFree(PooledObject* tmpl, int count);
    void ReleaseObject(PooledObject* pooledObject);
    void DetachOwnCopies();

    /// The rotation to give a node: an all-zero quaternion stands for no rotation.
    static glm::quat UsableRotation(const glm::quat& q);
    /// Destroys at the end of the frame in play, at once outside.
    static void DestroyObject(engine::Object* obj);

    // Element references stay valid while pools are added (hooks run during a copy
    // may ask for new pools); poolOrder keeps the order of creation.
    std::unordered_map<int, Pool> pools;
    std::vector<int> poolOrder;
};

template <class T>
void PoolsManager::EnsureFreeCopies(T* tmpl, int count)
{
    if (!engine::IsAlive(tmpl) || count <= 0 || !engine::Application::IsPlaying()) return;
    PoolsManager* manager = Instance();
    PooledObject* pooled = tmpl->GetObject().template GetComponent<PooledObject>();
    if (!manager || !pooled) return;
    manager->EnsureFree(pooled, count);
}

template <class T>
T* PoolsManager::InstantiateTemplate(T* tmpl, engine::Node* parent, const glm::vec3& localPosition,
                                     const glm::quat& localRotation, bool startActive)
{
    if (!engine::IsAlive(tmpl)) return nullptr;
    if (engine::Application::IsPlaying()) {
        if (PooledObject* marker = tmpl->GetObject().template GetComponent<PooledObject>()) {
            if (PoolsManager* manager = Instance()) {
                PooledObject* copy =
                    manager->GetObjectFromTemplate(marker, parent, localPosition, localRotation, startActive);
                return engine::IsAlive(copy) ? copy->GetObject().template GetComponent<T>() : nullptr;
            }
            engine::Log::Warning("Trying to instantiate a pooled object whereas ther is no PoolsManager in the scene");
        }
    }
    T* copy = engine::Instantiate(tmpl, parent);
    if (!engine::IsAlive(copy)) return nullptr;
    copy->GetNode().SetLocalPositionAndRotation(localPosition, UsableRotation(localRotation));
    copy->GetObject().SetActive(startActive);
    return copy;
}

}  // namespace Varn::Toolkit::Pooling
