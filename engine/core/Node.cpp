/*
 * Keeps a node's local position, rotation and scale, and derives its world matrix and rotation
 * from the parent chain only when they are read. Local setters store a value and call MarkDirty,
 * which flags the subtree; LocalToWorldMatrix later rebuilds what is flagged, ancestors first.
 * World setters convert their argument into the parent's space and go through the local setters.
 * SetParent relinks the node, keeps the scene's root list in step, can recompute the local values
 * so the world pose stays, and finally passes the change on to the owning object.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Fields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Node)

namespace {
/// Unit quaternions are kept bit for bit (a copy or a read-back gives the same value);
/// others are normalised.
glm::quat Unit(const glm::quat& r)
{
    float len2 = glm::dot(r, r);
    return std::abs(len2 - 1.0f) < 1e-6f ? r : glm::normalize(r);
}
glm::quat EulerToQuat(const glm::vec3& deg)
{
    glm::quat qx = glm::angleAxis(glm::radians(deg.x), glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(glm::radians(deg.y), glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(glm::radians(deg.z), glm::vec3(0, 0, 1));
    // Applied to a vector, this turns about Z first, then X, then Y. QuatToEuler depends on this
    // order.
    return qy * qx * qz;
}
glm::vec3 QuatToEuler(const glm::quat& q)
{
    // Inverse of EulerToQuat (Y * X * Z), in degrees within [0, 360).
    glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    // Rounding can push the value just past 1, where asin would return NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With X within about a degree of 90 either way, Y and Z turn about the same axis and
        // cannot be told apart. Z is set to 0 and Y takes the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    // fmod keeps the sign, so -90 becomes 270. Values that rounding left just under a full turn,
    // such as 359.9999, snap to 0.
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
    // Set before the early return, so a change to a node that is already dirty is still recorded.
    hasChanged_ = true;
    if (dirty_) return;  // invariant: a dirty node has only dirty descendants
    dirty_ = true;
    for (Node* c : children_) c->MarkDirty();
}

glm::mat4 Node::LocalMatrix() const
{
    // Translation times rotation times scale, written out: the rotation's columns
    // scaled, the position as the last column.
    glm::mat4 m = glm::mat4_cast(localRotation_);
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = glm::vec4(localPosition_, 1.0f);
    return m;
}

// Recurses up to the nearest clean ancestor and cleans downwards from there, so a clean node has
// only clean ancestors; MarkDirty's early return relies on that. The rotation is composed
// separately because scale in the matrix would distort it. The reference is to the cache, so copy
// it if the old value is needed after a change.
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

glm::mat4 Node::WorldToLocalMatrix() const
{
    return glm::inverse(LocalToWorldMatrix());
}

void Node::SetLocalPosition(const glm::vec3& p)
{
    localPosition_ = p;
    MarkDirty();
}
void Node::SetLocalRotation(const glm::quat& r)
{
    localRotation_ = Unit(r);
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
    localRotation_ = Unit(r);
    MarkDirty();
}
glm::vec3 Node::LocalEulerAngles() const
{
    return QuatToEuler(localRotation_);
}
glm::vec3 Node::EulerAnglesOf(const glm::quat& rotation)
{
    return QuatToEuler(rotation);
}
void Node::SetLocalEulerAngles(const glm::vec3& degrees)
{
    SetLocalRotation(EulerToQuat(degrees));
}

glm::vec3 Node::Position() const
{
    return glm::vec3(LocalToWorldMatrix()[3]);
}
// Under an unrotated parent at (10, 0, 0) with scale 2, world (14, 0, 0) is stored as local (2, 0,
// 0).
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
    // Cancels the parent's turn: a world yaw of 120 under a parent yaw of 90 is stored as 30.
    if (parent_)
        SetLocalRotation(glm::inverse(parent_->Rotation()) * r);
    else
        SetLocalRotation(r);
}
glm::vec3 Node::EulerAngles() const
{
    return QuatToEuler(Rotation());
}
void Node::SetEulerAngles(const glm::vec3& degrees)
{
    SetRotation(EulerToQuat(degrees));
}
void Node::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r)
{
    SetPosition(p);
    SetRotation(r);
}

glm::vec3 Node::LossyScale() const
{
    // Lengths of the world axes; each axis takes the sign of its local scales along
    // the chain, so a mirror shows as a negative axis.
    glm::vec3 sign = localScale_;
    for (const Node* n = parent_; n; n = n->parent_) sign *= n->localScale_;
    const glm::mat4& m = LocalToWorldMatrix();
    glm::vec3 s;
    for (int i = 0; i < 3; ++i) {
        float len = glm::length(glm::vec3(m[i]));
        // A length has no sign, so it comes from the product of the local scales. Without
        // rotation, x scales of -2 under 3 give length 6 and result -6; two mirrors on one axis
        // cancel.
        s[i] = sign[i] == 0 ? 0.0f : (sign[i] < 0 ? -len : len);
    }
    return s;
}

glm::vec3 Node::TransformPoint(const glm::vec3& p) const
{
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1));
}
glm::vec3 Node::InverseTransformPoint(const glm::vec3& p) const
{
    return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(p, 1));
}
// Uses the rotation alone, so length is kept. TransformVector also applies scale, and
// TransformPoint adds the translation through w = 1.
glm::vec3 Node::TransformDirection(const glm::vec3& d) const
{
    return Rotation() * d;
}
glm::vec3 Node::InverseTransformDirection(const glm::vec3& d) const
{
    return glm::inverse(Rotation()) * d;
}
glm::vec3 Node::TransformVector(const glm::vec3& v) const
{
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(v, 0));
}
glm::vec3 Node::InverseTransformVector(const glm::vec3& v) const
{
    return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(v, 0));
}

void Node::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp)
{
    glm::vec3 dir = worldTarget - Position();
    // A target at the node's own position gives no direction to normalise, so the rotation is left
    // alone.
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

// The index counts positions after this node has been taken out: in [A, B, C], moving A to 2 gives
// [B, C, A]. Values out of range land at the nearest end, and a root is left as it is.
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

// Follows names separated by '/' one level at a time, skipping objects being destroyed. It takes
// the first match on each level and does not go back: with two children named "Arm", "Arm/Hand"
// looks only under the first. An empty path gives null.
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

// A node counts as a child of itself, which is how SetParent also refuses to put a node under
// itself.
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

// Only undoes the link between the two nodes. The scene's root list and the dirty flags are left
// to the caller, as in SetParent.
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
    glm::mat4 world{1.0f};
    glm::vec3 ws{};
    glm::quat wr{};
    // The world pose has to be read before relinking, because afterwards it would be derived from
    // the new parent.
    if (worldPositionStays) {
        world = LocalToWorldMatrix();
        ws = LossyScale();
        wr = Rotation();
    }
    Scene* oldScene = obj.GetScene();
    Scene* newScene = parent ? parent->GetObject().GetScene() : oldScene;
    // The root list holds objects without a parent, so this test must run while parent_ still has
    // its old value.
    if (!parent_ && oldScene) oldScene->RemoveRoot(&obj);
    DetachFromParent();
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    if (!parent && newScene) newScene->AddRoot(&obj);
    if (worldPositionStays) {
        // The new local matrix is the parent's inverse times the old world matrix; it
        // is split into position, rotation and scale so every world point stays put
        // (exact without skew, mirrors included).
        glm::mat4 local = parent ? glm::inverse(parent->LocalToWorldMatrix()) * world : world;
        glm::vec3 ps = parent ? parent->LossyScale() : glm::vec3(1.0f);
        glm::mat3 m(local);
        glm::vec3 s;
        bool degenerate = false;
        for (int i = 0; i < 3; ++i) {
            float len = glm::length(m[i]);
            // The local sign is negative only when the world and parent signs differ: world -2
            // under parent -1 becomes local 2.
            bool negative = (ws[i] < 0) != (ps[i] < 0);
            s[i] = negative ? -len : len;
            degenerate = degenerate || !(len >= 1e-8f);  // NaN too (a parent scaled to 0)
        }
        localPosition_ = glm::vec3(local[3]);
        if (!degenerate) {
            glm::mat3 r(m[0] / s[0], m[1] / s[1], m[2] / s[2]);
            // Remove what skew the split cannot express, keeping a proper rotation.
            r[0] = glm::normalize(r[0]);
            r[1] = glm::normalize(r[1] - glm::dot(r[1], r[0]) * r[0]);
            r[2] = glm::cross(r[0], r[1]);
            localRotation_ = glm::normalize(glm::quat_cast(r));
            localScale_ = s;
        } else {
            // An axis with almost no length has no direction to recover, so the rotation comes
            // from the saved world rotation and the scale from a ratio per axis. World scale (6,
            // 0, 1) under (2, 1, 1) gives (3, 0, 1); where the parent's scale is 0, the world
            // value is kept.
            localRotation_ = parent ? glm::normalize(glm::inverse(parent->Rotation()) * wr) : wr;
            localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                    ps.z != 0 ? ws.z / ps.z : ws.z);
        }
    }
    // MarkDirty stops at a node that is already dirty, so without this the children might not get
    // their hasChanged_ set.
    dirty_ = false;  // force the walk below
    MarkDirty();
    if (newScene != oldScene) {
        obj.MoveToScene(newScene);
    } else {
        // Read before PropagateActive so that the states before and after the move can be
        // compared.
        const bool wasActive = obj.ActiveInHierarchy();
        obj.PropagateActive();
        // Staying active, the subtree's components run no OnEnable: they are told of the move.
        if (wasActive && obj.ActiveInHierarchy() && newScene) obj.NotifyParentChanged();
    }
}

}  // namespace engine
