#pragma once
// Transparentable: an object (typically a building) that can turn see-through
// while it stands between the camera and the player. On creation it collects its
// active renderers, keeps the first one's material as the opaque one and makes its
// own copy of `transparentMatBase`, whose "_Color" alpha becomes
// BuildingDef.transparentRatio. SetTransparent swaps the shared material of every
// renderer between the two.
#include <memory>
#include <vector>

#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/CoreBehaviour.h"

class Transparentable final : public CoreBehaviour {
public:
    ENGINE_COMPONENT(Transparentable)

    engine::AssetRef<engine::MaterialAsset> transparentMatBase;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("transparentMatBase", &Transparentable::transparentMatBase);
    }

    void SetTransparent(bool transparent);
    bool IsTransparent() const { return transparent_; }
    const std::shared_ptr<engine::Material>& TransparentMat() const { return transparentMat_; }
    const std::shared_ptr<engine::Material>& DefaultMat() const { return defaultMat_; }

    void Awake() override;

private:
    std::shared_ptr<engine::Material> transparentMat_;
    std::shared_ptr<engine::Material> defaultMat_;
    std::vector<engine::Ref<engine::MeshRenderer>> renderers_;
    bool transparent_ = false;
};
