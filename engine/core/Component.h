#pragma once
// Component: behaviour attached to an Object.
//
// Hooks are virtual and called only while the object is active in the hierarchy
// and the component enabled (Awake only needs the object active). A type is entered
// in the per-frame list of a hook only when it overrides that hook, so an
// unoverridden Update costs nothing. Every concrete component declares
// ENGINE_COMPONENT(Type) in its public section, ENGINE_REGISTER_COMPONENT(Type) in
// its .cpp and, when it has fields, a static Reflect (see engine/reflect/TypeInfo.h).
//
// Order for one component: Awake (the first time its object is active) → OnEnable
// → Start (before its first Update, FixedUpdate or LateUpdate) → per-frame hooks →
// OnDisable → OnDestroy.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

class Object;
class Node;
class Scene;
class Collider;
struct Collision;
class Routine;
struct RoutinePromise;

/// The per-frame hook lists a component can be entered in.
enum class HookList : int { Update, FixedUpdate, LateUpdate, Pause, Focus, Quit, Count };

class Component : public EngineObject {
public:
    Component() = default;
    ~Component() override;

    virtual const TypeInfo& GetType() const = 0;
    template <class F>
    static void Reflect(F&)
    {}

    Object& GetObject() const { return *object_; }
    Node& GetNode() const;
    Scene* GetScene() const;
    const std::string& GetName() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Active in the hierarchy, enabled, and its OnEnable has run.
    bool IsActiveAndEnabled() const { return enabledCalled_; }

    // Component search, forwarded to the object (see Object).
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

    /// Starts a timed routine owned by this component: it runs at once up to its
    /// first co_await and stops when the object is deactivated or destroyed.
    /// Refused (with a warning) while the object is inactive.
    void StartRoutine(Routine routine);
    void StopAllRoutines();
    int RunningRoutineCount() const;

    // Hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    /// Its object, or an object above it, was moved under another parent while it
    /// stayed active (a move that activates or deactivates it runs OnEnable or
    /// OnDisable instead).
    virtual void OnParentChanged() {}

private:
    friend class Object;
    friend class Scene;
    friend class EnabledRegistry;
    friend struct RoutinePromise;
    friend void Destroy(Object*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(Object*);
    friend class RoutineScheduler;
    friend void RoutineUnlink(RoutinePromise*);

    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
    bool destroying_ = false;
    std::int32_t startSlot_ = -1;
    std::int32_t listSlot_[static_cast<int>(HookList::Count)] = {-1, -1, -1, -1, -1, -1};
    std::int32_t enabledSlot_ = -1;       // in its scene's EnabledRegistry
    RoutinePromise* routines_ = nullptr;  // intrusive list of the routines it owns
};

namespace detail {
/// True when T overrides the hook (the pointer-to-member names a type other than
/// Component, or the override is not public).
#define ENGINE_DETAIL_HOOK_TEST(NAME, SIG)                                                      \
    template <class T>                                                                          \
    constexpr bool Overrides_##NAME()                                                           \
    {                                                                                           \
        if constexpr (requires { &T::NAME; })                                                   \
            return !std::is_same_v<decltype(&T::NAME), std::type_identity_t<SIG> Component::*>; \
        else                                                                                    \
            return true;                                                                        \
    }
ENGINE_DETAIL_HOOK_TEST(Awake, void())
ENGINE_DETAIL_HOOK_TEST(OnEnable, void())
ENGINE_DETAIL_HOOK_TEST(OnDisable, void())
ENGINE_DETAIL_HOOK_TEST(Start, void())
ENGINE_DETAIL_HOOK_TEST(Update, void())
ENGINE_DETAIL_HOOK_TEST(FixedUpdate, void())
ENGINE_DETAIL_HOOK_TEST(LateUpdate, void())
ENGINE_DETAIL_HOOK_TEST(OnDestroy, void())
ENGINE_DETAIL_HOOK_TEST(OnApplicationPause, void(bool))
ENGINE_DETAIL_HOOK_TEST(OnApplicationFocus, void(bool))
ENGINE_DETAIL_HOOK_TEST(OnApplicationQuit, void())
ENGINE_DETAIL_HOOK_TEST(OnCollisionEnter, void(const Collision&))
ENGINE_DETAIL_HOOK_TEST(OnTriggerEnter, void(Collider&))
ENGINE_DETAIL_HOOK_TEST(OnTriggerExit, void(Collider&))
ENGINE_DETAIL_HOOK_TEST(OnParentChanged, void())
#undef ENGINE_DETAIL_HOOK_TEST

template <class T>
constexpr std::uint32_t HookMaskOf()
{
    std::uint32_t m = 0;
    if (Overrides_Awake<T>()) m |= HookAwake;
    if (Overrides_OnEnable<T>()) m |= HookOnEnable;
    if (Overrides_OnDisable<T>()) m |= HookOnDisable;
    if (Overrides_Start<T>()) m |= HookStart;
    if (Overrides_Update<T>()) m |= HookUpdate;
    if (Overrides_FixedUpdate<T>()) m |= HookFixedUpdate;
    if (Overrides_LateUpdate<T>()) m |= HookLateUpdate;
    if (Overrides_OnDestroy<T>()) m |= HookOnDestroy;
    if (Overrides_OnApplicationPause<T>()) m |= HookOnApplicationPause;
    if (Overrides_OnApplicationFocus<T>()) m |= HookOnApplicationFocus;
    if (Overrides_OnApplicationQuit<T>()) m |= HookOnApplicationQuit;
    if (Overrides_OnCollisionEnter<T>()) m |= HookOnCollisionEnter;
    if (Overrides_OnTriggerEnter<T>()) m |= HookOnTriggerEnter;
    if (Overrides_OnTriggerExit<T>()) m |= HookOnTriggerExit;
    if (Overrides_OnParentChanged<T>()) m |= HookOnParentChanged;
    return m;
}
}  // namespace detail

}  // namespace engine

/// Declares the component's type accessor; place it in the public section and
/// define it with ENGINE_REGISTER_COMPONENT(T) in the component's .cpp.
#define ENGINE_COMPONENT(T) const ::engine::TypeInfo& GetType() const override;
