/*
 * Resolves the mesh lazily: a sharedMesh already set wins, and the primitive is fetched from the
 * MeshPrimitives cache only while sharedMesh is null.
 */
#include "engine/render/MeshFilter.h"

#include "engine/reflect/Fields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::MeshFilter)

const std::shared_ptr<const Mesh>& MeshFilter::SharedMesh()
{
    if (!sharedMesh && primitive != PrimitiveType::None) sharedMesh = MeshPrimitives::Get(primitive, size, segments);
    return sharedMesh;
}

const Mesh* MeshFilter::GetMesh()
{
    return SharedMesh().get();
}

void MeshFilter::SetPrimitive(PrimitiveType type, const glm::vec3& boxSize, int segmentCount)
{
    primitive = type;
    size = boxSize;
    segments = segmentCount;
    // Cleared first, because SharedMesh keeps a mesh that is already set and would ignore the new
    // primitive.
    sharedMesh = nullptr;
    SharedMesh();
}

}  // namespace engine
