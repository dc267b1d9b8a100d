/*
 * Opens or closes a ground tile's four sides by toggling the objects that hold the wall colliders,
 * and shows or hides its graphic.
 */
#include "game/core/GroundTileTemplate.h"

#include "engine/reflect/Fields.h"

ENGINE_REGISTER_COMPONENT(GroundTileTemplate)

namespace {
void SetWall(engine::Collider* wall, bool linked)
{
    // Deactivates the collider's whole object, along with anything else on it.
    if (wall) wall->GetObject().SetActive(!linked);
}
}  // namespace

void GroundTileTemplate::Setup(bool linkNorth, bool linkSouth, bool linkEast, bool linkWest)
{
    SetWall(northCollider, linkNorth);
    SetWall(southCollider, linkSouth);
    SetWall(eastCollider, linkEast);
    SetWall(westCollider, linkWest);
}

void GroundTileTemplate::SetVisible(bool value)
{
    if (engine::Object* g = graphic) g->SetActive(value);
}
