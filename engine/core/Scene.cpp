#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

Scene* Scene::active_ = nullptr;

namespace {
constexpr int Idx(HookList l)
{
    return static_cast<int>(l);
}
// Components with one of these hooks wait for RunStart even when they have no Start hook of their
// own.
constexpr std::uint32_t kFrameHooks = HookUpdate | HookFixedUpdate | HookLateUpdate;
}  // namespace

Scene::Scene(std::string name) : name_(std::move(name))
{
    for (auto& l : lists_) l.reserve(256);
    pendingStart_.reserve(256);
    destroyQueue_.reserve(64);
    destroyComponentQueue_.reserve(64);
    flushingObjects_.reserve(64);
    flushingComponents_.reserve(64);
    if (!active_) active_ = this;
}

Scene::~Scene()
{
    tearingDown_ = true;
    // Destroy every root now, hooks included, then anything queued meanwhile.
    while (!roots_.empty()) {
        Object* r = roots_.back();
        DestroyImmediate(r);
    }
    FlushDestroyed();
    routines_.Clear();
    // A system may leave the list (and free itself) when told: a copy is walked.
    const std::vector<SceneSystem*> systems = systems_;
    for (SceneSystem* s : systems) s->OnSceneDestroyed();
    if (active_ == this) active_ = nullptr;
}

Object* Scene::Find(std::string_view path) const
{
    size_t slash = path.find('/');
    if (slash != std::string_view::npos) {
        // For "a/b/c" the roots named a are tried in turn with the rest, "b/c", so a second root
        // of the same name is reached when the first has no such child.
        std::string_view first = path.substr(0, slash);
        for (Object* r : roots_)
            if (!r->IsDestroying() && r->GetName() == first) {
                Node* n = r->GetNode().Find(path.substr(slash + 1));
                if (n) return &n->GetObject();
            }
        return nullptr;
    }
    // Depth first over every root.
    std::vector<const Node*> stack;
    // Pushed in reverse so that the first root, and further down the first child, is popped first.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(&(*it)->GetNode());
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        Object& o = n->GetObject();
        // Skips the whole subtree, because the children are pushed only further down.
        if (o.IsDestroying()) continue;
        if (o.GetName() == path) return &o;
        for (auto it = n->Children().rbegin(); it != n->Children().rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

// Room for a few more children on every node that has some: effects, rubble and
// the like are hung under the nodes of a level while it is played, and the lists
// then do not grow during play.
void Scene::ReserveChildHeadroom(Node& node)
{
    std::vector<Node*>& children = node.children_;
    if (children.empty()) return;
    if (children.capacity() < children.size() + kChildHeadroom) children.reserve(children.size() + kChildHeadroom);
    for (Node* child : children) ReserveChildHeadroom(*child);
}

void Scene::Adopt(Object* root, Node* parent)
{
    if (!root) return;
    ReserveChildHeadroom(root->GetNode());
    if (parent) {
        root->GetNode().SetParent(parent, false);
        if (root->GetScene() != this) root->MoveToScene(this);
        return;
    }
    if (root->GetNode().Parent()) root->GetNode().SetParent(nullptr, false);
    if (root->GetScene() == this) return;
    // A root of another scene must leave that scene's list, or both scenes would hold it.
    if (root->GetScene()) root->GetScene()->RemoveRoot(root);
    AddRoot(root);
    root->MoveToScene(this);
}

void Scene::AddSystem(SceneSystem* system)
{
    if (system && std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}
void Scene::RemoveSystem(SceneSystem* system)
{
    std::erase(systems_, system);
}

void Scene::AddRoot(Object* o)
{
    if (std::find(roots_.begin(), roots_.end(), o) == roots_.end()) roots_.push_back(o);
}
void Scene::RemoveRoot(Object* o)
{
    std::erase(roots_, o);
}

// ---- hook lists ---------------------------------------------------------------

size_t Scene::ListSize(HookList list) const
{
    const auto& l = lists_[Idx(list)];
    return static_cast<size_t>(std::count_if(l.begin(), l.end(), [](const Component* c) { return c != nullptr; }));
}

void Scene::CompactList(int k)
{
    auto& l = lists_[k];
    // Slots must not move while RunList walks the list by index, so the holes wait until no walk
    // is active.
    if (!listDirty_[k] || listIterating_[k] != 0) return;
    size_t w = 0;
    for (size_t i = 0; i < l.size(); ++i) {
        if (!l[i]) continue;
        l[i]->listSlot_[k] = static_cast<std::int32_t>(w);
        l[w++] = l[i];
    }
    l.resize(w);
    listDirty_[k] = false;
}

void Scene::AddToList(HookList list, Component* c)
{
    int k = Idx(list);
    if (c->listSlot_[k] >= 0) return;
    // Lists walked rarely (pause, focus, quit) are compacted here, so enabling and
    // disabling a pooled copy over and over does not grow them.
    CompactList(k);
    c->listSlot_[k] = static_cast<std::int32_t>(lists_[k].size());
    lists_[k].push_back(c);
}

void Scene::AddFrameLists(Component* c)
{
    std::uint32_t h = c->GetType().hooks;
    if (h & HookUpdate) AddToList(HookList::Update, c);
    if (h & HookFixedUpdate) AddToList(HookList::FixedUpdate, c);
    if (h & HookLateUpdate) AddToList(HookList::LateUpdate, c);
}

void Scene::AddToLists(Component* c)
{
    std::uint32_t h = c->GetType().hooks;
    if (h & HookOnApplicationPause) AddToList(HookList::Pause, c);
    if (h & HookOnApplicationFocus) AddToList(HookList::Focus, c);
    if (h & HookOnApplicationQuit) AddToList(HookList::Quit, c);
    // The per-frame lists are open only to started components, so Update does not run ahead of
    // Start; RunStart adds the others.
    if (c->started_) AddFrameLists(c);
}

void Scene::RemoveFromLists(Component* c)
{
    for (int k = 0; k < Idx(HookList::Count); ++k) {
        std::int32_t slot = c->listSlot_[k];
        if (slot < 0) continue;
        lists_[k][slot] = nullptr;
        c->listSlot_[k] = -1;
        listDirty_[k] = true;
    }
    UnqueueStart(c);
}

void Scene::QueueStart(Component* c)
{
    if (c->startSlot_ >= 0) return;
    c->startSlot_ = static_cast<std::int32_t>(pendingStart_.size());
    pendingStart_.push_back(c);
}

void Scene::UnqueueStart(Component* c)
{
    if (c->startSlot_ < 0) return;
    pendingStart_[c->startSlot_] = nullptr;
    c->startSlot_ = -1;
}

void Scene::EnableComponent(Component* c)
{
    c->enabledCalled_ = true;
    std::uint32_t h = c->GetType().hooks;
    if (!c->started_) {
        // A component with only an Update hook is queued as well, since RunStart is what lets it
        // into the frame lists. One with none of these hooks has nothing to wait for and counts as
        // started.
        if (h & (HookStart | kFrameHooks))
            QueueStart(c);
        else
            c->started_ = true;
    }
    // Entered before OnEnable, so that a DisableComponent from within that hook finds the entries
    // to remove.
    AddToLists(c);
    if (h & HookOnEnable) c->OnEnable();
}

void Scene::DisableComponent(Component* c)
{
    // started_ stays as it is, so enabling again goes straight to the frame lists without a second
    // Start.
    c->enabledCalled_ = false;
    RemoveFromLists(c);
    if (c->GetType().hooks & HookOnDisable) c->OnDisable();
}

template <class F>
void Scene::RunList(HookList list, F&& call)
{
    int k = Idx(list);
    auto& l = lists_[k];
    CompactList(k);
    // A count and not a flag, since a hook may start another pass over the same list.
    ++listIterating_[k];
    const size_t n = l.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = l[i];  // index access: the list may grow during the call
        if (c) call(c);
    }
    --listIterating_[k];
}

void Scene::RunFixedUpdate()
{
    RunList(HookList::FixedUpdate, [](Component* c) { c->FixedUpdate(); });
}

void Scene::RunSystemsFixedStep()
{
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep();
}

void Scene::RunStart()
{
    const size_t n = pendingStart_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        pendingStart_[i] = nullptr;
        c->startSlot_ = -1;
        if (!c->enabledCalled_ || c->started_) continue;  // re-queued when enabled again
        // Set before Start runs, so a component that disables and enables itself there is not
        // queued a second time. It also joins the frame lists first, so a RunUpdate after this
        // pass already reaches it.
        c->started_ = true;
        AddFrameLists(c);
        if (c->GetType().hooks & HookStart) c->Start();
    }
    // Keep what was queued during the pass for next frame.
    size_t w = 0;
    // The first n slots are all null by now. With n = 3 and two components queued during the pass,
    // those move from slots 3 and 4 to 0 and 1.
    for (size_t i = n; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        c->startSlot_ = static_cast<std::int32_t>(w);
        pendingStart_[w++] = c;
    }
    pendingStart_.resize(w);
}

void Scene::RunUpdate()
{
    RunList(HookList::Update, [](Component* c) { c->Update(); });
}

void Scene::RunLateUpdate()
{
    RunList(HookList::LateUpdate, [](Component* c) { c->LateUpdate(); });
}

void Scene::RunRender()
{
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
}

void Scene::SendApplicationPause(bool paused)
{
    RunList(HookList::Pause, [paused](Component* c) { c->OnApplicationPause(paused); });
}
void Scene::SendApplicationFocus(bool focused)
{
    RunList(HookList::Focus, [focused](Component* c) { c->OnApplicationFocus(focused); });
}
void Scene::SendApplicationQuit()
{
    RunList(HookList::Quit, [](Component* c) { c->OnApplicationQuit(); });
}

// ---- destruction ----------------------------------------------------------------

namespace {
/// Lists kept from one use to the next, so destroying in a warm scene does not
/// allocate. A nested use (a destructor or a hook that destroys while a list is in
/// use) takes lists of its own.
template <class T>
class KeptList {
public:
    // owner_ is read from inUse before the body sets the flag, and list_ needs owner_ and own_, so
    // the members must stay declared in this order.
    explicit KeptList(std::vector<T>& kept, bool& inUse) : inUse_(inUse), owner_(!inUse), list_(owner_ ? kept : own_)
    {
        inUse_ = true;
        list_.clear();
    }
    ~KeptList()
    {
        list_.clear();
        // A nested use leaves the flag alone, because the outer one still holds the kept list.
        if (owner_) inUse_ = false;
    }
    KeptList(const KeptList&) = delete;
    KeptList& operator=(const KeptList&) = delete;
    std::vector<T>& operator*() { return list_; }

private:
    bool& inUse_;
    bool owner_;
    std::vector<T> own_;
    std::vector<T>& list_;
};

struct DestroyScratch {
    std::vector<Object*> marks, stack, order, spared;
    bool marksInUse = false, stackInUse = false, orderInUse = false, sparedInUse = false;
    DestroyScratch()
    {
        marks.reserve(64);
        spared.reserve(16);
        stack.reserve(64);
        order.reserve(64);
    }
};
DestroyScratch& Scratch()
{
    static DestroyScratch s;
    return s;
}

/// Frees an object and everything below it, children first (children are owned
/// through the node hierarchy). Its hooks have run already.
void DeleteSubtree(Object* root)
{
    DestroyScratch& s = Scratch();
    KeptList<Object*> stackList(s.stack, s.stackInUse);
    KeptList<Object*> orderList(s.order, s.orderInUse);
    std::vector<Object*>& stack = *stackList;
    std::vector<Object*>& order = *orderList;
    stack.push_back(root);
    while (!stack.empty()) {
        Object* x = stack.back();
        stack.pop_back();
        order.push_back(x);
        for (Node* ch : x->GetNode().Children()) stack.push_back(&ch->GetObject());
    }
    // Parents precede their children in order, so the reverse frees children first. For a root
    // with A and B, and C under A, order is root, B, A, C and the deletes run C, A, B, root.
    for (auto it = order.rbegin(); it != order.rend(); ++it) Scene::ForgetAndDelete(*it);
}
}  // namespace

void Scene::ForgetAndDelete(Object* o)
{
    if (o->scene_) --o->scene_->objectCount_;
    delete o;
}

// Unlike RemoveFromLists this also stops the routines, so a component marked for destruction is
// called by no pass before its teardown hooks.
void Scene::Unhook(Component* c)
{
    for (int k = 0; k < static_cast<int>(HookList::Count); ++k) {
        std::int32_t slot = c->listSlot_[k];
        if (slot < 0) continue;
        lists_[k][slot] = nullptr;
        c->listSlot_[k] = -1;
        listDirty_[k] = true;
    }
    UnqueueStart(c);
    routines_.StopAll(*c);
}

void Scene::QueueDestroy(Object* o)
{
    destroyQueue_.push_back(o);
}
void Scene::QueueDestroy(Component* c)
{
    destroyComponentQueue_.push_back(c);
}

void Scene::TearDownComponent(Component* c)
{
    std::uint32_t h = c->GetType().hooks;
    if (c->enabledCalled_) {
        // Cleared before the hook, so OnDisable is not run twice if teardown is entered again.
        c->enabledCalled_ = false;
        if (h & HookOnDisable) c->OnDisable();
    }
    // After Destroy these two calls find only what OnDisable entered or started; after
    // DestroyImmediate, which does not call Unhook, they do the actual removal.
    RemoveFromLists(c);
    routines_.StopAll(*c);
    if (c->awoken_) {
        c->awoken_ = false;  // OnDestroy runs once
        if (h & HookOnDestroy) c->OnDestroy();
    }
}

void Scene::TearDown(Object* o)
{
    for (SceneSystem* s : systems_) s->OnObjectDestroyed(*o);
    // Components go before children, so a parent's hooks run before those below it. Sizes are read
    // again each time because a hook may add to either list.
    for (size_t i = 0; i < o->components_.size(); ++i) TearDownComponent(o->components_[i]);
    for (size_t i = 0; i < o->node_->children_.size(); ++i) TearDown(&o->node_->children_[i]->GetObject());
}

namespace {
bool HasDestroyingAncestor(const Object& o)
{
    for (const Node* n = o.GetNode().Parent(); n; n = n->Parent())
        if (n->GetObject().IsDestroying()) return true;
    return false;
}
}  // namespace

void Scene::FlushDestroyed()
{
    // A nested flush (from a hook run below) would swap the lists in use: it takes
    // lists of its own.
    std::vector<Object*> ownObjects;
    std::vector<Component*> ownComponents;
    const bool nested = flushing_;
    std::vector<Object*>& objs = nested ? ownObjects : flushingObjects_;
    std::vector<Component*>& comps = nested ? ownComponents : flushingComponents_;
    flushing_ = true;
    // Hooks run during teardown may destroy more: loop until nothing is queued.
    while (!destroyComponentQueue_.empty() || !destroyQueue_.empty()) {
        comps.clear();
        comps.swap(destroyComponentQueue_);
        for (Component* c : comps) {
            // Its object goes too (destroyed after it was queued): torn down with it.
            if (c->GetObject().IsDestroying()) continue;
            TearDownComponent(c);
            Object& o = c->GetObject();
            std::erase(o.components_, c);
            ++o.componentsVersion_;
            delete c;
        }
        comps.clear();
        objs.clear();
        objs.swap(destroyQueue_);
        for (Object* o : objs) {
            // An ancestor destroyed after it was queued (an object is queued before
            // any ancestor destroyed later: a marked subtree queues nothing more)
            // takes it with its subtree.
            if (HasDestroyingAncestor(*o)) continue;
            TearDown(o);
            Node& n = o->GetNode();
            if (n.Parent())
                n.DetachFromParent();
            else
                RemoveRoot(o);
            DeleteSubtree(o);
        }
        objs.clear();
    }
    if (!nested) flushing_ = false;
}

void Destroy(Object* object)
{
    if (!object || object->destroying_) return;
    Scene* scene = object->scene_;
    if (!scene) {
        DestroyImmediate(object);
        return;
    }
    // Mark the subtree: it reads as none from now on and runs no more hooks.
    DestroyScratch& s = Scratch();
    KeptList<Object*> marks(s.marks, s.marksInUse);
    KeptList<Object*> sparedList(s.spared, s.sparedInUse);
    std::vector<Object*>& stack = *marks;
    std::vector<Object*>& spared = *sparedList;
    stack.push_back(object);
    for (;;) {
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            if (o->destroying_) continue;
            o->destroying_ = true;
            o->MarkDead();
            for (Component* c : o->components_) {
                if (!c->destroying_) {
                    c->destroying_ = true;
                    c->MarkDead();
                }
                // Out of every pass now; OnDisable and OnDestroy run at the end of the frame.
                scene->Unhook(c);
            }
            for (Node* ch : o->node_->children_) {
                Object* child = &ch->GetObject();
                (child->spareHook_ && !child->destroying_ ? spared : stack).push_back(child);
            }
        }
        if (spared.empty()) break;
        // Their hooks take them out; the ones left in the subtree go with it.
        for (size_t i = 0; i < spared.size(); ++i) spared[i]->spareHook_(*spared[i]);
        for (Object* o : spared)
            if (!o->destroying_ && o->GetNode().IsChildOf(&object->GetNode())) stack.push_back(o);
        spared.clear();
    }
    // Descendants and components queued earlier stay queued: the flush skips them,
    // this object's teardown takes them (see FlushDestroyed).
    scene->QueueDestroy(object);
}

void Destroy(Component* component)
{
    if (!component || component->destroying_) return;
    Object* o = component->object_;
    // An object must keep its node: the tree walks and the teardown read it without a check.
    if (component == o->node_) {
        Log::ErrorAt(o, "A node cannot be destroyed; destroy its object instead");
        return;
    }
    component->destroying_ = true;
    component->MarkDead();
    Scene* scene = o->scene_;
    if (!scene) {
        // Outside a scene there are no lists to leave, and neither OnDisable nor OnDestroy is
        // called here.
        std::erase(o->components_, component);
        ++o->componentsVersion_;
        delete component;
        return;
    }
    scene->Unhook(component);
    scene->QueueDestroy(component);
}

void DestroyImmediate(Object* object)
{
    if (!object) return;
    Scene* scene = object->scene_;
    if (!object->destroying_) {
        DestroyScratch& s = Scratch();
        // The list goes back at the end of this block, before TearDown runs hooks that may call
        // Destroy themselves.
        KeptList<Object*> marks(s.marks, s.marksInUse);
        std::vector<Object*>& stack = *marks;
        stack.push_back(object);
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            o->destroying_ = true;
            o->MarkDead();
            for (Component* c : o->components_) {
                c->destroying_ = true;
                c->MarkDead();
            }
            for (Node* ch : o->node_->children_) stack.push_back(&ch->GetObject());
        }
    }
    if (scene) {
        // Queued entries below this object are freed with it, so they must leave the queues or the
        // next flush would touch dead pointers.
        std::erase_if(scene->destroyQueue_, [object](Object* q) { return q->GetNode().IsChildOf(&object->GetNode()); });
        std::erase_if(scene->destroyComponentQueue_,
                      [object](Component* c) { return c->GetNode().IsChildOf(&object->GetNode()); });
        // An object outside any scene skips this, so its hooks do not run.
        scene->TearDown(object);
    }
    Node& n = object->GetNode();
    if (n.Parent())
        n.DetachFromParent();
    else if (scene)
        scene->RemoveRoot(object);
    DeleteSubtree(object);
}

}  // namespace engine
