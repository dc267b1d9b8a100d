#include "engine/core/Node.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Fields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Node)

namespace {
glm::quat EulerToQuat(const glm::vec3& deg)
{
    glm::quat qx = glm::angleAxis(glm::radians(deg.x), glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(glm::radians(deg.y), glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(glm::radians(deg.z), glm::vec3(0, 0, 1));
    return qy * qx * qz;
}
glm::vec3 QuatToEuler(const glm::quat& q)
{
    // Inverse of EulerToQuat (Y * X * Z), in degrees within [0, 360).
    glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float d) {
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        if (d >= 359.9995f) d = 0;
        return d;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}
}  // namespace

void Node::MarkDirty()
{
    hasChanged_ = true;
    if (dirty_) return;  // invariant: a dirty node has only dirty descendants
    dirty_ = true;
    for (Node* c : children_) c->MarkDirty();
}

glm::mat4 Node::LocalMatrix() const
{
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

const glm::mat4& Node::LocalToWorldMatrix() const
{
    if (dirty_) {
        if (parent_) {
            world_ = parent_->LocalToWorldMatrix() * LocalMatrix();
            worldRotation_ = parent_->Rotation() * localRotation_;
        } else {
            world_ = LocalMatrix();
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

glm::mat4 Node::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

void Node::SetLocalPosition(const glm::vec3& p)
{
    localPosition_ = p;
    MarkDirty();
}
void Node::SetLocalRotation(const glm::quat& r)
{
    localRotation_ = glm::normalize(r);
    MarkDirty();
}
void Node::SetLocalScale(const glm::vec3& s)
{
    localScale_ = s;
    MarkDirty();
}
void Node::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& r)
{
    localPosition_ = p;
    localRotation_ = glm::normalize(r);
    MarkDirty();
}
glm::vec3 Node::LocalEulerAngles() const { return QuatToEuler(localRotation_); }
void Node::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

glm::vec3 Node::Position() const { return glm::vec3(LocalToWorldMatrix()[3]); }
void Node::SetPosition(const glm::vec3& p)
{
    if (parent_)
        SetLocalPosition(parent_->InverseTransformPoint(p));
    else
        SetLocalPosition(p);
}
glm::quat Node::Rotation() const
{
    LocalToWorldMatrix();
    return worldRotation_;
}
void Node::SetRotation(const glm::quat& r)
{
    if (parent_)
        SetLocalRotation(glm::inverse(parent_->Rotation()) * r);
    else
        SetLocalRotation(r);
}
glm::vec3 Node::EulerAngles() const { return QuatToEuler(Rotation()); }
void Node::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
void Node::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r)
{
    SetPosition(p);
    SetRotation(r);
}

glm::vec3 Node::LossyScale() const
{
    glm::vec3 s = localScale_;
    for (const Node* n = parent_; n; n = n->parent_) s *= n->localScale_;
    return s;
}

glm::vec3 Node::TransformPoint(const glm::vec3& p) const { return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1)); }
glm::vec3 Node::InverseTransformPoint(const glm::vec3& p) const
{
    return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(p, 1));
}
glm::vec3 Node::TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
glm::vec3 Node::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }
glm::vec3 Node::TransformVector(const glm::vec3& v) const { return glm::vec3(LocalToWorldMatrix() * glm::vec4(v, 0)); }
glm::vec3 Node::InverseTransformVector(const glm::vec3& v) const
{
    return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(v, 0));
}

void Node::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp)
{
    glm::vec3 dir = worldTarget - Position();
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

int Node::GetSiblingIndex() const
{
    const std::vector<Node*>* list = nullptr;
    std::vector<Node*> roots;
    if (parent_) {
        list = &parent_->children_;
    } else {
        return 0;
    }
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Node::SetSiblingIndex(int index)
{
    if (!parent_) return;
    auto& list = parent_->children_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

Node* Node::Find(std::string_view path) const
{
    const Node* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (Node* c : cur->children_)
            if (!c->GetObject().IsDestroying() && c->GetObject().GetName() == part) {
                next = c;
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Node*>(cur == this ? nullptr : cur);
}

bool Node::IsChildOf(const Node* ancestor) const
{
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

Node* Node::Root()
{
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

void Node::DetachFromParent()
{
    if (parent_) {
        std::erase(parent_->children_, this);
        parent_ = nullptr;
    }
}

void Node::SetParent(Node* parent, bool worldPositionStays)
{
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) {
        Log::ErrorAt(&GetObject(), "Cannot move {0} under its own descendant", GetObject().GetName());
        return;
    }
    Object& obj = GetObject();
    if (obj.IsDestroying()) return;
    glm::vec3 wp{}, ws{};
    glm::quat wr{};
    if (worldPositionStays) {
        wp = Position();
        wr = Rotation();
        ws = LossyScale();
    }
    Scene* oldScene = obj.GetScene();
    Scene* newScene = parent ? parent->GetObject().GetScene() : oldScene;
    if (!parent_ && oldScene) oldScene->RemoveRoot(&obj);
    DetachFromParent();
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    if (!parent && newScene) newScene->AddRoot(&obj);
    if (worldPositionStays) {
        localPosition_ = parent ? parent->InverseTransformPoint(wp) : wp;
        localRotation_ = parent ? glm::normalize(glm::inverse(parent->Rotation()) * wr) : wr;
        glm::vec3 ps = parent ? parent->LossyScale() : glm::vec3(1.0f);
        localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    dirty_ = false;  // force the walk below
    MarkDirty();
    if (newScene != oldScene)
        obj.MoveToScene(newScene);
    else
        obj.PropagateActive();
}

}  // namespace engine
