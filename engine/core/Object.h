#pragma once
// Object: a named thing in a scene, with an active flag, a layer, one Node and its
// components.
//
// Active rules: an object is active in the hierarchy when its own flag and those of
// all its ancestors are set and it belongs to a scene. Activation runs, in
// pre-order over the subtree, Awake (once per component, the first time) and
// OnEnable of the enabled components; deactivation runs OnDisable and stops the
// object's routines. An object built inactive runs no Awake until it is first
// activated. Flags are settled for the whole subtree before any hook runs.
//
// Objects outside any scene are templates (prototypes held by the asset loader):
// they run no hooks and serve only as sources for Instantiate.
//
// Component search: the object itself is always searched; with includeInactive
// false, other objects are searched only when their own active flag is set (an
// inactive child hides its whole subtree). Destroyed objects are never found.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {

class Scene;
namespace detail {
struct CopyBuilder;
}

class Object final : public EngineObject {
public:
    /// A new active object with a Node, in `scene` (nullptr: a template outside any
    /// scene), under `parent` when given (then in the parent's scene).
    static Object* Create(std::string name, Scene* scene, Node* parent = nullptr);

    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_ && scene_ != nullptr; }
    void SetActive(bool active);

    int GetLayer() const { return layer_; }
    void SetLayer(int layer)
    {
        if (layer == layer_) return;
        layer_ = layer;
        ++layerChanges_;
    }
    /// Layer changes of any object so far: the physics world looks at its objects'
    /// layers again only when this moved.
    static std::uint64_t LayerChanges() { return layerChanges_; }

    /// The fields content authors and copies carry: name, own active flag, layer
    /// (0 to 31). The active flag goes through SetActive, so setting it on a live
    /// object runs the activation hooks. The Node lists the transform.
    template <class F>
    static void Reflect(F& f)
    {
        f.Field("name", &Object::name_);
        f.Property("active", Accessors<&Object::ActiveSelf, &Object::SetActive>{});
        f.Property("layer", Accessors<&Object::GetLayer, &Object::SetLayer>{}, NoFlags, &CheckLayer);
    }

    Node& GetNode() const { return *node_; }
    Scene* GetScene() const { return scene_; }
    /// Destroy() has been called on it or an ancestor.
    bool IsDestroying() const { return destroying_; }

    /// Called on this object, in place of destroying it, when Destroy() is called on
    /// one of its ancestors: the hook takes it out of the doomed subtree (to keep it
    /// for reuse, say). When the hook leaves it there, it goes with the subtree. A
    /// Destroy() of the object itself, and DestroyImmediate(), ignore the hook.
    using SpareHook = void (*)(Object&);
    void SetSparedFromAncestorDestroy(SpareHook hook) { spareHook_ = hook; }

    template <class T>
    T* AddComponent()
    {
        static_assert(std::is_base_of_v<Component, T>);
        T* c = new T();
        Attach(c);
        return c;
    }
    /// A new component of a registered type (nullptr when the type is abstract).
    Component* AddComponent(const TypeInfo& type);

    const std::vector<Component*>& Components() const { return components_; }
    /// Changes whenever a component is added or removed (for caches of lookups).
    std::uint32_t ComponentsVersion() const { return componentsVersion_; }

    template <class T>
    T* GetComponent() const
    {
        for (Component* c : components_)
            if (!c->destroying_)
                if (T* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const
    {
        for (Component* c : components_)
            if (!c->destroying_)
                if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (T* t = GetComponent<T>()) return t;
        for (Node* child : node_->Children()) {
            const Object& o = child->GetObject();
            if (o.destroying_ || (!includeInactive && !o.activeSelf_)) continue;
            if (T* t = o.GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    /// Depth first, the object itself first.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const
    {
        GetComponents(out);
        for (Node* child : node_->Children()) {
            const Object& o = child->GetObject();
            if (o.destroying_ || (!includeInactive && !o.activeSelf_)) continue;
            o.GetComponentsInChildren(out, includeInactive);
        }
    }
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const
    {
        for (const Object* o = this; o; o = o->node_->Parent() ? &o->node_->Parent()->GetObject() : nullptr) {
            if (o != this && (o->destroying_ || (!includeInactive && !o->activeSelf_))) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }

private:
    friend class Scene;
    friend class Component;
    friend void Destroy(Object*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(Object*);
    friend class Node;
    friend struct detail::CopyBuilder;
    Object() = default;
    ~Object() override;

    /// Create, with room for `components` components (the Node included) and
    /// `children` children made at once (copies know both ahead).
    static Object* CreateWithRoom(std::string name, Scene* scene, Node* parent, size_t components, size_t children);

    static const char* CheckLayer(const int& layer)
    {
        return layer < 0 || layer > 31 ? "expected a layer from 0 to 31" : nullptr;
    }
    void Attach(Component* c);
    void PropagateActive();
    void CollectActivation(bool target, std::vector<Object*>& out);
    void CollectFresh(bool parentActive, std::vector<Object*>& out);
    void RunEnableHooks();
    void RunDisableHooks();
    /// Calls OnParentChanged on the live components of the subtree that override it.
    void NotifyParentChanged();
    void CollectSubtree(std::vector<Object*>& out);
    /// Moves the subtree to another scene (or out of any): disables what was live,
    /// then enables what is active in its new place.
    void MoveToScene(Scene* scene);
    void SetSceneFlags(Scene* scene);

    std::string name_;
    SpareHook spareHook_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // own and ancestors' flags (scene membership aside)
    bool destroying_ = false;
    int layer_ = 0;
    inline static std::uint64_t layerChanges_ = 0;
    Scene* scene_ = nullptr;
    // The Node lives inside its object (one allocation for the two); it is still the
    // first entry of components_, which owns the others.
    Node nodeStorage_;
    Node* node_ = &nodeStorage_;
    std::vector<Component*> components_;  // the Node first (held in nodeStorage_), then owned ones
    std::uint32_t componentsVersion_ = 0;
};

template <class T>
T* Component::GetComponent() const
{
    return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const
{
    return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const
{
    return object_->GetComponentInParent<T>(includeInactive);
}
template <class T>
void Component::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const
{
    object_->GetComponentsInChildren(out, includeInactive);
}

}  // namespace engine
