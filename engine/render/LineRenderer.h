#pragma once
// LineRenderer: a line through its points (two by default), `width` world units
// wide, in one colour. Points are in world space, or in the node's local space
// when useWorldSpace is off.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialAsset.h"

namespace engine {

class LineRenderer final : public Component {
public:
    ENGINE_COMPONENT(LineRenderer)

    std::vector<glm::vec3> positions{glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f)};
    bool useWorldSpace = true;
    float width = 0.1f;
    glm::vec4 color{1.0f};
    /// The line's material ("Lines" shader); none: the renderer's default.
    AssetRef<MaterialAsset> material;
    std::shared_ptr<Material> sharedMaterial;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("positions", &LineRenderer::positions);
        f.Field("useWorldSpace", &LineRenderer::useWorldSpace);
        f.Field("width", &LineRenderer::width);
        f.Field("color", &LineRenderer::color);
        f.Field("material", &LineRenderer::material);
        f.Field("sharedMaterial", &LineRenderer::sharedMaterial, NotSaved);
    }

    int PositionCount() const { return static_cast<int>(positions.size()); }
    /// Grows the list when needed (out-of-range negative indices are ignored).
    void SetPosition(int index, const glm::vec3& position);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(const glm::vec3& start, const glm::vec3& end);
    /// A point in world space.
    glm::vec3 WorldPosition(int index) const;
    /// nullptr: none chosen.
    Material* SharedMaterial();

    /// Enter and leave the scene's registry (scene.Enabled<LineRenderer>()).
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
