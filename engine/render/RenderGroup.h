#pragma once
// RenderGroup: the mesh renderers below one object (a character's limbs), culled
// together by one sphere before any of them is looked at one by one.
//
// Content: {"$type": "RenderGroup", "center": [0, 0.9, 0], "radius": 1.3} on the
// root of a template. The sphere is in the object's own space (scaled with it) and
// must hold every renderer below it in any pose; while it lies wholly outside the
// camera's view (with a margin for blob shadows and for a pose written late), its
// renderers are skipped and read as not visible. Inside it, each renderer is
// culled by its own box as usual. A radius that is not a positive finite number
// culls nothing.
//
// Each enabled MeshRenderer belongs to the nearest enabled RenderGroup on its own
// object or above it, or to none; membership follows enabling, disabling and
// moves under another parent.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class MeshRenderer;

class RenderGroup final : public Component {
public:
    ENGINE_COMPONENT(RenderGroup)

    glm::vec3 center{0.0f, 1.0f, 0.0f};
    float radius = 1.5f;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("center", &RenderGroup::center);
        f.Field("radius", &RenderGroup::radius);
    }

    /// The enabled renderers culled with this group (in the order they joined,
    /// but for removals, which move the last one into the gap).
    const std::vector<MeshRenderer*>& Members() const { return members_; }

    void OnEnable() override;
    void OnDisable() override;

    /// The nearest enabled group on `object` or above it (nullptr: none).
    static RenderGroup* NearestFor(const Object& object);

private:
    friend class MeshRenderer;
    friend class Renderer;
    void Join(MeshRenderer* r);
    void Leave(MeshRenderer* r);

    std::vector<MeshRenderer*> members_;
    bool culled_ = false;  // the last frame drawn skipped the members (their visible flags are down)
};

}  // namespace engine
