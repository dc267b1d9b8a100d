#pragma once
// GroundTileTemplate: the main component of the ground tile template. The ground
// generator places one copy per full tile and calls Setup with the sides that
// have a full neighbour: a linked side has no wall, every other side keeps its
// border collider, so the outer edge of the ground is walled and the seams
// between tiles are open.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/FieldsFwd.h"

class GroundTileTemplate final : public engine::Component {
public:
    ENGINE_COMPONENT(GroundTileTemplate)

    engine::Ref<engine::Collider> northCollider;
    engine::Ref<engine::Collider> southCollider;
    engine::Ref<engine::Collider> eastCollider;
    engine::Ref<engine::Collider> westCollider;
    /// The object holding the tile's visible mesh.
    engine::Ref<engine::Object> graphic;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("northCollider", &GroundTileTemplate::northCollider);
        f.Field("southCollider", &GroundTileTemplate::southCollider);
        f.Field("eastCollider", &GroundTileTemplate::eastCollider);
        f.Field("westCollider", &GroundTileTemplate::westCollider);
        f.Field("graphic", &GroundTileTemplate::graphic);
    }

    /// Each wall's object is active exactly when its side is not linked. A missing
    /// collider is passed over.
    void Setup(bool linkNorth, bool linkSouth, bool linkEast, bool linkWest);
    /// Shows or hides `graphic`.
    void SetVisible(bool value);
};
