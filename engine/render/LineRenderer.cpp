/*
 * Stores the line's points and converts them to world space on request, with no state beyond the
 * component's public fields. Registration with the scene follows OnEnable and OnDisable.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Fields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::LineRenderer)

void LineRenderer::OnEnable()
{
    GetScene()->AddEnabled(this);
}

void LineRenderer::OnDisable()
{
    GetScene()->RemoveEnabled(this);
}

void LineRenderer::SetPosition(int index, const glm::vec3& position)
{
    if (index < 0) return;
    // New slots are filled with this position, not the origin: with two points, index 4 makes
    // five, and 2, 3 and 4 all equal it.
    if (static_cast<size_t>(index) >= positions.size()) positions.resize(static_cast<size_t>(index) + 1, position);
    positions[static_cast<size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= positions.size()) return glm::vec3(0.0f);
    return positions[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(const glm::vec3& start, const glm::vec3& end)
{
    positions.resize(2);
    positions[0] = start;
    positions[1] = end;
}

glm::vec3 LineRenderer::WorldPosition(int index) const
{
    glm::vec3 p = GetPosition(index);
    return useWorldSpace ? p : GetNode().TransformPoint(p);
}

Material* LineRenderer::SharedMaterial()
{
    // Once cached, later changes to material have no effect here until sharedMaterial is cleared.
    if (!sharedMaterial && material) sharedMaterial = material->SharedMaterial();
    return sharedMaterial.get();
}

}  // namespace engine
