#pragma once
// Scene: owns the live objects, the per-frame hook lists, the routines and the
// queue of objects waiting for destruction.
//
// The frame order is written once, in Application; the passes below are its steps.
// Every pass walks its list by index up to the length it had when the pass began:
// a component entered during a pass starts next frame, one removed or destroyed
// during a pass is skipped.
//
// The scene also keeps the registry of its enabled components that others look up
// (cameras, lights, mesh and line renderers, particle systems, canvases, event
// systems): such a component calls AddEnabled(this) in its OnEnable and
// RemoveEnabled(this) in its OnDisable, and scene.Enabled<Camera>() walks this
// scene's enabled cameras and nothing of another scene's. Entering and leaving take
// constant time, and a walk goes in the order the components were enabled, which is
// what Camera::Main, Light::Main, EventSystem::current, the canvases' drawing order
// and the renderer's draw order rely on (see EnabledRegistry.h).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EnabledRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

/// A scene-wide service driven by the frame order (physics, rendering...).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// After the FixedUpdate pass of each fixed step.
    virtual void FixedStep() {}
    /// After LateUpdate, once per frame.
    virtual void Render() {}
    /// An object's destruction is being carried out (before its memory goes).
    virtual void OnObjectDestroyed(Object&) {}
    /// The scene is going, its objects gone already: a system the scene made for
    /// itself (the physics world) frees itself here.
    virtual void OnSceneDestroyed() {}
};

class Scene {
public:
    explicit Scene(std::string name = "Scene");
    ~Scene();  // destroys every object now (OnDisable, OnDestroy)
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& GetName() const { return name_; }

    /// The scene new objects go to when no parent names one.
    static Scene* Active() { return active_; }
    static void SetActive(Scene* scene) { active_ = scene; }

    Object* CreateObject(std::string name, Node* parent = nullptr)
    {
        return Object::Create(std::move(name), this, parent);
    }
    const std::vector<Object*>& Roots() const { return roots_; }
    /// The first object with this name, searched depth first; a path "a/b" starts at a root.
    Object* Find(std::string_view nameOrPath) const;
    template <class T>
    void FindComponents(std::vector<T*>& out, bool includeInactive = false) const
    {
        for (Object* r : roots_)
            if (!r->IsDestroying() && (includeInactive || r->ActiveSelf()))
                r->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* FindComponent(bool includeInactive = false) const
    {
        for (Object* r : roots_)
            if (!r->IsDestroying() && (includeInactive || r->ActiveSelf()))
                if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    /// Moves a template tree (outside any scene) into this scene as a root or under
    /// `parent`, running the activation hooks of what becomes active. Every node of
    /// the tree that has children gets room for a few more.
    void Adopt(Object* root, Node* parent = nullptr);

    void AddSystem(SceneSystem* system);
    void RemoveSystem(SceneSystem* system);
    const std::vector<SceneSystem*>& Systems() const { return systems_; }

    RoutineScheduler& Routines() { return routines_; }

    /// This scene's enabled components of type T, in the order they were enabled
    /// (for one walk; see EnabledRegistry).
    template <class T>
    EnabledView<T> Enabled() const
    {
        return enabled_.Of<T>();
    }
    /// Enters `component` in the registry of its type T (from T's OnEnable).
    template <class T>
    void AddEnabled(T* component)
    {
        enabled_.Add(component);
    }
    /// Takes `component` out of the registry (from T's OnDisable).
    template <class T>
    void RemoveEnabled(T* component)
    {
        enabled_.Remove(component);
    }

    // Frame passes (Application only).
    void RunFixedUpdate();
    void RunSystemsFixedStep();
    void RunStart();
    void RunUpdate();
    void RunRoutines() { routines_.RunTimed(); }
    void RunLateUpdate();
    void RunRender();
    void RunEndOfFrameRoutines() { routines_.RunEndOfFrame(); }
    void FlushDestroyed();
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    size_t ObjectCount() const { return objectCount_; }
    /// Children an adopted node with children has room for beyond its own (Adopt).
    static constexpr size_t kChildHeadroom = 8;
    /// Components entered in the list now (those that left it are not counted).
    size_t ListSize(HookList list) const;

private:
    friend class Object;
    friend class Component;
    friend class Node;
    friend void Destroy(Object*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(Object*);

    template <class F>
    void RunList(HookList list, F&& call);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void AddToList(HookList list, Component* c);
    void CompactList(int k);
    void AddFrameLists(Component* c);
    void AddToLists(Component* c);
    void RemoveFromLists(Component* c);
    void QueueStart(Component* c);
    void UnqueueStart(Component* c);
    void AddRoot(Object* o);
    void RemoveRoot(Object* o);
    void QueueDestroy(Object* o);
    void QueueDestroy(Component* c);
    void TearDown(Object* o);
    /// Out of every hook list, the start queue and its routines, at once.
    void Unhook(Component* c);

public:
    /// Frees one object whose hooks have run (destruction internals).
    static void ForgetAndDelete(Object* o);

private:
    void TearDownComponent(Component* c);
    static void ReserveChildHeadroom(Node& node);

    std::string name_;
    std::vector<Object*> roots_;
    std::vector<Component*> lists_[static_cast<int>(HookList::Count)];
    bool listDirty_[static_cast<int>(HookList::Count)] = {};
    int listIterating_[static_cast<int>(HookList::Count)] = {};
    std::vector<Component*> pendingStart_;
    std::vector<Object*> destroyQueue_;
    std::vector<Component*> destroyComponentQueue_;
    // The queues are swapped with these while they are flushed, so both keep their
    // storage from one frame to the next.
    std::vector<Object*> flushingObjects_;
    std::vector<Component*> flushingComponents_;
    bool flushing_ = false;
    std::vector<SceneSystem*> systems_;
    RoutineScheduler routines_;
    EnabledRegistry enabled_;
    size_t objectCount_ = 0;
    bool tearingDown_ = false;

    static Scene* active_;
};

/// Destroys at the end of the frame (at once for templates outside any scene).
/// The target reads as none from the call on.
void Destroy(Object* object);
void Destroy(Component* component);
/// Destroys now (tools and tests; never during a frame pass over the object).
void DestroyImmediate(Object* object);

/// Copies `source` (a template or a live object) with its whole hierarchy under
/// `parent` (nullptr: a root of the active scene, or of the source's scene). The
/// copy keeps the source's local position, rotation, scale and active flag; every
/// reference that pointed inside the source hierarchy points at the copy's
/// counterpart, references outside are kept.
Object* Instantiate(const Object* source, Node* parent = nullptr);
/// The same, answering the copy's counterpart of `component`.
template <class T>
T* Instantiate(const T* component, Node* parent = nullptr);

/// A copy of `source` outside any scene (a new template tree); no hooks run.
Object* InstantiateDetached(const Object* source);

namespace detail {
Component* InstantiateComponent(const Component* component, Node* parent);
}
template <class T>
T* Instantiate(const T* component, Node* parent)
{
    if (!component) return nullptr;
    return static_cast<T*>(detail::InstantiateComponent(component, parent));
}

}  // namespace engine
