/*
 * Puts colliders into their scene's PhysicsWorld and takes them out; these calls only change ids
 * and lists, and the Bullet shapes follow at the world's next flush.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Mesh.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(BoxCollider)
ENGINE_REGISTER_COMPONENT(SphereCollider)
ENGINE_REGISTER_COMPONENT(CapsuleCollider)
ENGINE_REGISTER_COMPONENT(MeshCollider)

Rigidbody* Collider::AttachedRigidbody() const
{
    for (Node* n = &GetNode(); n; n = n->Parent()) {
        if (n->GetObject().IsDestroying()) continue;
        // A body without a valid id is passed over and the search goes on upward, as in
        // NearestBody, which places the shapes.
        if (Rigidbody* rb = n->GetObject().GetComponent<Rigidbody>())
            if (rb->BodyId() >= 0) return rb;
    }
    return nullptr;
}

void Collider::OnEnable()
{
    if (Scene* s = GetScene()) PhysicsWorld::Of(*s).GetImpl().RegisterCollider(*this);
}

void Collider::OnDisable()
{
    // Find, unlike Of, never creates a world just to leave it.
    if (Scene* s = GetScene())
        if (PhysicsWorld* w = PhysicsWorld::Find(*s)) {
            w->GetImpl().UnregisterCollider(*this);  // listed until the next flush
            return;
        }
    // With no world to flush, the id is reset here; RegisterCollider ignores ids of 0 or more.
    shapeId_ = -1;
}

void Collider::OnDestroy()
{
    OnDisable();
}

void Collider::Refresh()
{
    if (shapeId_ < 0) return;
    if (Scene* s = GetScene())
        if (PhysicsWorld* w = PhysicsWorld::Find(*s)) {
            // A new id: whatever holds the old one is rebuilt at the next flush.
            PhysicsWorld::Impl& im = w->GetImpl();
            // Must come first: RegisterCollider returns early while the old id stands.
            im.UnregisterCollider(*this);
            im.RegisterCollider(*this);
        }
}

}  // namespace engine
