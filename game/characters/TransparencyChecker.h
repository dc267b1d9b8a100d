#pragma once
// TransparencyChecker: every frame, makes see-through the Transparentable objects
// whose colliders stand between the camera and the player (a ray cast from the
// camera to the player into a fixed buffer of 32 hits), after switching back the
// ones of the last frame. Does nothing until it has a player and a camera.
//
// `player` is the player character's component (whatever the core controller
// hands over); its node's position is what is kept in view.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/Camera.h"
#include "game/characters/Transparentable.h"

class TransparencyChecker final : public engine::Component {
public:
    ENGINE_COMPONENT(TransparencyChecker)

    engine::Ref<engine::Component> player;
    engine::Ref<engine::Camera> cam;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("player", &TransparencyChecker::player, engine::NotAuthored);
        f.Field("cam", &TransparencyChecker::cam, engine::NotAuthored);
    }

    void Setup(engine::Component* p, engine::Camera* camera);
    const std::vector<engine::Ref<Transparentable>>& CurrentTransparent() const { return currentTransparent_; }

    void Awake() override;
    void LateUpdate() override;

private:
    std::vector<engine::Ref<Transparentable>> currentTransparent_;
    std::array<engine::RaycastHit, 32> hits_{};
};
