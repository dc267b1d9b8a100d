// Instantiate: one path for templates and live objects.
//
// 1. Build the whole copy outside any scene: an object with its node for every
//    source object, and default components (enabled as the source's).
// 2. Copy every authored field through the field lists: each object's own (name,
//    active flag, layer), its node's (local position, rotation, scale) and its
//    components'; references into the source hierarchy are remapped to their
//    copies, others are kept.
// 3. Move the copy into its scene under the parent; activation hooks run then,
//    when every field of every copied object and component is already set.
#include "engine/core/Scene.h"
#include "engine/reflect/Fields.h"

namespace engine {

namespace {
/// A source and its copy: an object (`type` null; its node goes with it) or a
/// component, as the owners its type's field list expects.
struct Pair {
    const void* src;
    void* dst;
    const TypeInfo* type;
};

}  // namespace

/// Makes the copy's objects with their lists sized from the source's at once.
struct detail::CopyBuilder {
    static Object* Create(const Object& src, Node* parentCopy)
    {
        size_t children = 0;
        for (const Node* child : src.GetNode().Children())
            if (!child->GetObject().IsDestroying()) ++children;
        // Room for the children and for the few more the scene gives every node that
        // has some when the copy is adopted (Scene::ReserveChildHeadroom), in one go.
        if (children) children += Scene::kChildHeadroom;
        return Object::CreateWithRoom(std::string(), nullptr, parentCopy, src.Components().size(), children);
    }
};

namespace {
Object* CloneTree(const Object& src, Node* parentCopy, CloneContext& ctx, std::vector<Pair>& pairs)
{
    Object* dst = detail::CopyBuilder::Create(src, parentCopy);
    ctx.Add(&src, dst);
    pairs.push_back(Pair{&src, dst, nullptr});
    const Node& sn = src.GetNode();
    Node& dn = dst->GetNode();
    ctx.Add(&sn, &dn);
    for (const Component* c : src.Components()) {
        if (c == &sn || !IsAlive(c)) continue;
        const TypeInfo& ti = c->GetType();
        Component* copy = dst->AddComponent(ti);
        if (!copy) continue;
        copy->SetEnabled(c->Enabled());
        ctx.Add(c, copy);
        pairs.push_back(Pair{ti.fieldOwner(const_cast<Component*>(c)), ti.fieldOwner(copy), &ti});
    }
    for (const Node* child : sn.Children()) {
        const Object& co = child->GetObject();
        if (co.IsDestroying()) continue;
        CloneTree(co, &dn, ctx, pairs);
    }
    return dst;
}

/// The pairs of the copy being built, kept from one copy to the next so that a warm
/// Instantiate does not grow the list again. A copy started while another is built
/// (from a component's constructor) takes a list of its own.
class PairScratch {
public:
    PairScratch() : list_(Shared().inUse ? own_ : Shared().list), shared_(!Shared().inUse)
    {
        if (shared_) Shared().inUse = true;
    }
    ~PairScratch()
    {
        list_.clear();
        if (shared_) Shared().inUse = false;
    }
    PairScratch(const PairScratch&) = delete;
    PairScratch& operator=(const PairScratch&) = delete;
    std::vector<Pair>& List() { return list_; }

private:
    struct SharedList {
        std::vector<Pair> list;
        bool inUse = false;
    };
    static SharedList& Shared()
    {
        static SharedList s;
        return s;
    }
    std::vector<Pair> own_;
    std::vector<Pair>& list_;
    bool shared_;
};

Object* CloneDetached(const Object* source, CloneContext& ctx)
{
    if (!IsAlive(source)) return nullptr;
    PairScratch scratch;
    std::vector<Pair>& pairs = scratch.List();
    Object* root = CloneTree(*source, nullptr, ctx, pairs);
    ctx.Seal();
    for (const Pair& p : pairs) {
        if (!p.type) {
            // Objects and nodes are of known types: their lists are walked at compile
            // time, the fields set through the same setters.
            const auto& so = *static_cast<const Object*>(p.src);
            auto& d = *static_cast<Object*>(p.dst);
            CopyFields(so, d, ctx);
            CopyFields(so.GetNode(), d.GetNode(), ctx);
            continue;
        }
        for (const auto& f : p.type->fields)
            if (f->Authored()) f->Clone(p.src, p.dst, ctx);
    }
    return root;
}

Object* InstantiateImpl(const Object* source, Node* parent, CloneContext& ctx)
{
    Object* root = CloneDetached(source, ctx);
    if (!root) return nullptr;
    Scene* scene =
        parent ? parent->GetObject().GetScene() : (source->GetScene() ? source->GetScene() : Scene::Active());
    if (parent && !scene) {
        // Copy into another template tree (tools): no hooks run.
        root->GetNode().SetParent(parent, false);
        return root;
    }
    if (scene) scene->Adopt(root, parent);
    return root;
}
}  // namespace

Object* Instantiate(const Object* source, Node* parent)
{
    CloneContext ctx;
    return InstantiateImpl(source, parent, ctx);
}

Object* InstantiateDetached(const Object* source)
{
    CloneContext ctx;
    return CloneDetached(source, ctx);
}

namespace detail {
Component* InstantiateComponent(const Component* component, Node* parent)
{
    if (!IsAlive(component)) return nullptr;
    CloneContext ctx;
    Object* root = InstantiateImpl(&component->GetObject(), parent, ctx);
    if (!root) return nullptr;
    return static_cast<Component*>(ctx.Find(component));
}
}  // namespace detail

}  // namespace engine
