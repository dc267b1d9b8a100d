#pragma once
// Node: the transform of an Object and its place in the hierarchy.
//
// Every Object has exactly one Node, its first component. Local position, rotation
// (a unit quaternion) and scale are stored; world values and matrices are derived
// and cached until the node or one of its ancestors moves. A scale of -1 on an
// axis mirrors the node and everything below it.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

class Node final : public Component {
public:
    ENGINE_COMPONENT(Node)

    /// The local transform, through the setters: a rotation read or copied is
    /// normalised and the node's world values are recomputed when next asked for.
    /// World values are derived, never listed.
    template <class F>
    static void Reflect(F& f)
    {
        f.Property("position", Accessors<&Node::LocalPosition, &Node::SetLocalPosition>{});
        f.Property("rotation", Accessors<&Node::LocalRotation, &Node::SetLocalRotation>{});
        f.Property("scale", Accessors<&Node::LocalScale, &Node::SetLocalScale>{});
    }

    Node* Parent() const { return parent_; }
    /// Re-parents under `parent` (nullptr: a root of the scene). With
    /// `worldPositionStays` the world position, rotation and scale are kept (every
    /// world point of the node stays put; under a mirrored parent the mirror moves
    /// into the local scale and rotation), otherwise the local values are. Moving a
    /// node under one of its own descendants is refused.
    void SetParent(Node* parent, bool worldPositionStays = true);
    const std::vector<Node*>& Children() const { return children_; }
    size_t ChildCount() const { return children_.size(); }
    Node* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    /// The child with this name, or a path of names separated by '/'.
    Node* Find(std::string_view path) const;
    bool IsChildOf(const Node* ancestor) const;  // true for itself as well
    Node* Root();

    // Local space.
    const glm::vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p);
    const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& r);
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s);
    /// Euler angles in degrees (applied Z, then X, then Y).
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    /// The Euler angles in degrees of any rotation, as LocalEulerAngles gives them.
    static glm::vec3 EulerAnglesOf(const glm::quat& rotation);
    void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& r);

    // World space.
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& r);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);
    /// World scale: the length of each world axis, negative on an axis whose local
    /// scales along the chain multiply to a negative (approximate with skew).
    glm::vec3 LossyScale() const;

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

    const glm::mat4& LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    glm::mat4 LocalMatrix() const;

    /// Local point → world point (position, rotation and scale).
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    /// Direction: rotation only, length kept.
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    /// Vector: rotation and scale, no translation.
    glm::vec3 TransformVector(const glm::vec3& v) const;
    glm::vec3 InverseTransformVector(const glm::vec3& v) const;

    void Translate(const glm::vec3& worldDelta) { SetPosition(Position() + worldDelta); }
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    /// Set whenever the node or an ancestor moves; cleared by whoever consumes it
    /// (the physics layer).
    bool HasChanged() const { return hasChanged_; }
    void SetHasChanged(bool v) { hasChanged_ = v; }

private:
    friend class Object;
    friend class Scene;
    friend void Destroy(Object*);
    friend void DestroyImmediate(Object*);
    void MarkDirty();
    void DetachFromParent();

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool dirty_ = true;
    bool hasChanged_ = true;
};

}  // namespace engine
