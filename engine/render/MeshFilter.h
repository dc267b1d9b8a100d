#pragma once
// MeshFilter: the mesh an object shows (drawn by its MeshRenderer).
//
// Authored as a built-in primitive: {"$type": "MeshFilter", "primitive": "box",
// "size": [1, 2, 1]} (size: the bounding box, zero for the primitive's natural
// size; "segments" around for round shapes), or left empty for code to set
// sharedMesh. Filters with the same primitive, size and segments share one mesh.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"

template <>
struct engine::EnumNames<engine::PrimitiveType> {
    static constexpr std::pair<engine::PrimitiveType, const char*> values[] = {
        {engine::PrimitiveType::Box, "box"},         {engine::PrimitiveType::Sphere, "sphere"},
        {engine::PrimitiveType::Capsule, "capsule"}, {engine::PrimitiveType::Cylinder, "cylinder"},
        {engine::PrimitiveType::Cone, "cone"},       {engine::PrimitiveType::Plane, "plane"},
        {engine::PrimitiveType::Quad, "quad"},       {engine::PrimitiveType::None, "none"}};
};

namespace engine {

class MeshFilter final : public Component {
public:
    ENGINE_COMPONENT(MeshFilter)

    PrimitiveType primitive = PrimitiveType::None;
    glm::vec3 size{0.0f};
    int segments = 0;
    /// The mesh drawn; set by code, or built from the primitive on first use.
    std::shared_ptr<const Mesh> sharedMesh;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("primitive", &MeshFilter::primitive);
        f.Field("size", &MeshFilter::size);
        f.Field("segments", &MeshFilter::segments);
        f.Field("sharedMesh", &MeshFilter::sharedMesh, NotSaved);
    }

    /// The mesh, building it from the primitive when none is set (nullptr: none).
    const Mesh* GetMesh();
    const std::shared_ptr<const Mesh>& SharedMesh();
    void SetSharedMesh(std::shared_ptr<const Mesh> mesh) { sharedMesh = std::move(mesh); }
    /// Shows a built-in primitive (shared, cached).
    void SetPrimitive(PrimitiveType type, const glm::vec3& boxSize = glm::vec3(0.0f), int segmentCount = 0);

    void Awake() override { SharedMesh(); }
};

}  // namespace engine
