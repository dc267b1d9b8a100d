// Instantiate: one path for templates and live objects.
//
// 1. Build the whole copy outside any scene: objects, nodes (local position,
//    rotation, scale), active flags, layers and default components.
// 2. Copy every authored field through the field lists; references into the
//    source hierarchy are remapped to their copies, others are kept.
// 3. Move the copy into its scene under the parent; activation hooks run then,
//    when every field of every copied component is already set.
#include "engine/core/Scene.h"
#include "engine/reflect/Fields.h"

namespace engine {

namespace {
struct Pair {
    const Component* src;
    Component* dst;
};

Object* CloneTree(const Object& src, Node* parentCopy, CloneContext& ctx, std::vector<Pair>& pairs)
{
    Object* dst = Object::Create(src.GetName(), nullptr, parentCopy);
    dst->SetActive(src.ActiveSelf());
    dst->SetLayer(src.GetLayer());
    const Node& sn = src.GetNode();
    Node& dn = dst->GetNode();
    dn.SetLocalPosition(sn.LocalPosition());
    dn.SetLocalRotation(sn.LocalRotation());
    dn.SetLocalScale(sn.LocalScale());
    ctx.map[&src] = dst;
    ctx.map[&sn] = &dn;
    for (const Component* c : src.Components()) {
        if (c == &sn || !IsAlive(c)) continue;
        const TypeInfo& ti = c->GetType();
        Component* copy = dst->AddComponent(ti);
        if (!copy) continue;
        copy->SetEnabled(c->Enabled());
        ctx.map[c] = copy;
        pairs.push_back(Pair{c, copy});
    }
    for (const Node* child : sn.Children()) {
        const Object& co = child->GetObject();
        if (co.IsDestroying()) continue;
        CloneTree(co, &dn, ctx, pairs);
    }
    return dst;
}

Object* CloneDetached(const Object* source, CloneContext& ctx)
{
    if (!IsAlive(source)) return nullptr;
    std::vector<Pair> pairs;
    Object* root = CloneTree(*source, nullptr, ctx, pairs);
    for (const Pair& p : pairs) {
        const TypeInfo& ti = p.src->GetType();
        const void* s = ti.fieldOwner(const_cast<Component*>(p.src));
        void* d = ti.fieldOwner(p.dst);
        for (const auto& f : ti.fields)
            if (f->Authored()) f->Clone(s, d, ctx);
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
    auto it = ctx.map.find(component);
    return it == ctx.map.end() ? nullptr : static_cast<Component*>(it->second);
}
}  // namespace detail

}  // namespace engine
