#pragma once
// Mesh: vertex data (positions, normals, uvs, colours) and index lists split into
// sub-meshes, one material slot each. Built-in low-poly primitives and merging
// live in MeshPrimitives and MeshMerge.
//
// The GPU copy is the device's business: Version() changes on every edit so a
// device re-uploads what changed.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct SubMesh {
    std::uint32_t indexStart = 0;
    std::uint32_t indexCount = 0;
};

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
    void Encapsulate(const glm::vec3& p)
    {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    /// The box around this box's eight corners after `m`.
    Bounds Transformed(const glm::mat4& m) const
    {
        glm::vec3 centre = glm::vec3(m * glm::vec4(Center(), 1.0f));
        glm::vec3 half = Size() * 0.5f;
        glm::vec3 extent = glm::abs(glm::vec3(m[0])) * half.x + glm::abs(glm::vec3(m[1])) * half.y +
                           glm::abs(glm::vec3(m[2])) * half.z;
        return Bounds{centre - extent, centre + extent};
    }
};

class Mesh {
public:
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;  // per vertex; empty = white
    std::vector<std::uint32_t> indices;
    std::vector<SubMesh> subMeshes;  // empty = one sub-mesh over all indices

    size_t VertexCount() const { return positions.size(); }
    size_t SubMeshCount() const { return subMeshes.empty() ? 1 : subMeshes.size(); }
    SubMesh GetSubMesh(size_t i) const;
    size_t TriangleCount() const { return indices.size() / 3; }
    /// Box around the positions (cached until the next MarkChanged).
    Bounds GetBounds() const;
    /// Normals from the faces (flat per triangle when vertices are not shared).
    void RecalculateNormals();
    /// Call after editing the arrays.
    void MarkChanged() { ++version_; }
    std::uint64_t Version() const { return version_; }
    /// Process-unique id, for devices that cache GPU copies.
    std::uint64_t Id() const { return id_; }

    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

private:
    std::uint64_t version_ = 1;
    std::uint64_t id_;
    mutable Bounds bounds_;
    mutable std::uint64_t boundsVersion_ = 0;
};

}  // namespace engine
