#include "engine/core/Object.h"

#include <deque>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// Reusable scratch lists for activation, one per nesting depth, so activating a
// pooled copy in a warm scene does not allocate. A deque, so that a deeper level
// added by a nested activation does not move the lists of the levels in use.
std::deque<std::vector<Object*>>& ScratchStack()
{
    static std::deque<std::vector<Object*>> stack;
    return stack;
}
int g_scratchDepth = 0;
// Borrows the list for the current depth and returns it emptied, with its capacity kept. The
// destructor only steps the depth back, so instances must end in reverse order of creation, as
// locals do.
struct Scratch {
    std::vector<Object*>& list;
    Scratch() : list(Acquire()) {}
    ~Scratch()
    {
        list.clear();
        --g_scratchDepth;
    }
    static std::vector<Object*>& Acquire()
    {
        auto& st = ScratchStack();
        if (static_cast<int>(st.size()) <= g_scratchDepth) st.emplace_back();
        return st[g_scratchDepth++];
    }
};
}  // namespace

Object* Object::Create(std::string name, Scene* scene, Node* parent)
{
    return CreateWithRoom(std::move(name), scene, parent, 1, 0);
}

Object* Object::CreateWithRoom(std::string name, Scene* scene, Node* parent, size_t components, size_t children)
{
    auto* o = new Object();
    o->name_ = std::move(name);
    o->node_->object_ = o;
    o->node_->Component::node_ = o->node_;
    o->components_.reserve(components);
    if (children) o->node_->children_.reserve(children);
    o->components_.push_back(o->node_);
    if (parent) scene = parent->GetObject().scene_;
    o->scene_ = scene;
    if (scene) ++scene->objectCount_;
    if (parent) {
        o->node_->parent_ = parent;
        parent->children_.push_back(o->node_);
        o->activeInHierarchy_ = parent->GetObject().activeInHierarchy_;
    } else if (scene) {
        scene->AddRoot(o);
    }
    // A bare object has no hooks to run; its components run theirs when added.
    return o;
}

Object::~Object()
{
    // The others, last first; the Node goes with the object's own members.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it)
        if (*it != node_) delete *it;
}

void Object::Attach(Component* c)
{
    c->object_ = this;
    c->node_ = node_;
    components_.push_back(c);
    ++componentsVersion_;
    if (!ActiveInHierarchy() || destroying_) return;
    const TypeInfo& ti = c->GetType();
    c->awoken_ = true;
    if (ti.hooks & HookAwake) c->Awake();
    if (c->enabled_ && !c->destroying_ && ActiveInHierarchy()) scene_->EnableComponent(c);
}

Component* Object::AddComponent(const TypeInfo& type)
{
    if (!type.createComponent) return nullptr;
    Component* c = type.createComponent();
    Attach(c);
    return c;
}

void Object::SetActive(bool active)
{
    if (activeSelf_ == active || destroying_) return;
    activeSelf_ = active;
    PropagateActive();
}

void Object::CollectActivation(bool target, std::vector<Object*>& out)
{
    activeInHierarchy_ = target;
    out.push_back(this);
    for (Node* child : node_->children_) {
        Object& o = child->GetObject();
        // A child whose own flag is off is already inactive, so its whole subtree is skipped.
        if (o.activeSelf_ && o.activeInHierarchy_ != target) o.CollectActivation(target, out);
    }
}

void Object::PropagateActive()
{
    Node* p = node_->parent_;
    bool target = activeSelf_ && (p ? p->GetObject().activeInHierarchy_ : true);
    // Switching on an object below an inactive parent stops here: its own flag changes, but the
    // target is still false.
    if (target == activeInHierarchy_) return;
    Scratch scratch;
    CollectActivation(target, scratch.list);
    // Templates outside a scene get their flags updated but run no hooks.
    if (!scene_) return;
    for (Object* o : scratch.list) {
        // Earlier hooks may have changed the hierarchy again: act on the state now.
        if (o->destroying_ || o->activeInHierarchy_ != target) continue;
        if (target)
            o->RunEnableHooks();
        else
            o->RunDisableHooks();
    }
}

void Object::CollectSubtree(std::vector<Object*>& out)
{
    out.push_back(this);
    for (Node* child : node_->children_) child->GetObject().CollectSubtree(out);
}

void Object::NotifyParentChanged()
{
    Scratch scratch;
    CollectSubtree(scratch.list);
    for (Object* o : scratch.list) {
        // Earlier hooks may have changed the hierarchy again: only what is still live is told.
        if (o->destroying_) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i];
            if (c->enabledCalled_ && !c->destroying_ && (c->GetType().hooks & HookOnParentChanged))
                c->OnParentChanged();
        }
    }
}

void Object::RunEnableHooks()
{
    // Iterates by index and rereads the size because Awake may add components and reallocate the
    // vector.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->destroying_ || !ActiveInHierarchy()) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            if (c->GetType().hooks & HookAwake) c->Awake();
        }
        if (c->enabled_ && !c->enabledCalled_ && !c->destroying_ && ActiveInHierarchy()) scene_->EnableComponent(c);
    }
}

void Object::RunDisableHooks()
{
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        // Routines stop even on components that were not enabled.
        scene_->Routines().StopAll(*c);
        if (c->enabledCalled_) scene_->DisableComponent(c);
    }
}

void Object::SetSceneFlags(Scene* scene)
{
    // Stopping at a match relies on children sharing their parent's scene.
    if (scene_ == scene) return;
    if (scene_) --scene_->objectCount_;
    scene_ = scene;
    if (scene_) ++scene_->objectCount_;
    for (Node* child : node_->children_) child->GetObject().SetSceneFlags(scene);
}

// Unlike CollectActivation, it recomputes the flag of every descendant and lists only the active
// ones, parents first.
void Object::CollectFresh(bool parentActive, std::vector<Object*>& out)
{
    activeInHierarchy_ = activeSelf_ && parentActive;
    if (activeInHierarchy_) out.push_back(this);
    for (Node* child : node_->children_) child->GetObject().CollectFresh(activeInHierarchy_, out);
}

void Object::MoveToScene(Scene* scene)
{
    Scratch scratch;
    // Everything that was live in the old scene goes through OnDisable first.
    if (scene_) {
        Node* p0 = node_->parent_;
        CollectFresh(p0 ? p0->GetObject().activeInHierarchy_ : true, scratch.list);
        for (Object* o : scratch.list)
            if (o->scene_) o->RunDisableHooks();
        scratch.list.clear();
    }
    // Has to follow the disable pass, because RunDisableHooks reaches routines and components
    // through the old scene_.
    SetSceneFlags(scene);
    Node* p = node_->parent_;
    // Gathered again because the parent and the flags may have changed while the disable hooks
    // ran.
    CollectFresh(p ? p->GetObject().activeInHierarchy_ : true, scratch.list);
    if (!scene_) return;
    for (Object* o : scratch.list)
        if (!o->destroying_ && o->activeInHierarchy_) o->RunEnableHooks();
}

}  // namespace engine
