/*
 * Gives each mesh a unique id and a version, and derives bounds and normals from its public
 * arrays. The cached box is tied to the version, so code that edits the arrays must call
 * MarkChanged before GetBounds can see the edit. Copy construction makes a new identity.
 */
#include "engine/render/Mesh.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> g_nextMeshId{1};
}

Mesh::Mesh() : id_(g_nextMeshId++) {}

Mesh::Mesh(const Mesh& other)
    : name(other.name),
      positions(other.positions),
      normals(other.normals),
      uvs(other.uvs),
      colors(other.colors),
      indices(other.indices),
      subMeshes(other.subMeshes),
      id_(g_nextMeshId++)
{}

Mesh& Mesh::operator=(const Mesh& other)
{
    if (this == &other) return *this;
    name = other.name;
    positions = other.positions;
    normals = other.normals;
    uvs = other.uvs;
    colors = other.colors;
    indices = other.indices;
    subMeshes = other.subMeshes;
    // Same identity, new contents: a device re-uploads it.
    MarkChanged();
    return *this;
}

SubMesh Mesh::GetSubMesh(size_t i) const
{
    // Without a sub-mesh list any i gives the full range; with one, an i past its end gives an
    // empty range.
    if (subMeshes.empty()) return SubMesh{0, static_cast<std::uint32_t>(indices.size())};
    if (i >= subMeshes.size()) return SubMesh{};
    return subMeshes[i];
}

Bounds Mesh::GetBounds() const
{
    // boundsVersion_ starts at 0 and version_ at 1, so the first call computes.
    if (boundsVersion_ == version_) return bounds_;
    Bounds b;
    if (!positions.empty()) {
        b.min = b.max = positions[0];
        for (const glm::vec3& p : positions) b.Encapsulate(p);
    }
    bounds_ = b;
    boundsVersion_ = version_;
    return b;
}

void Mesh::RecalculateNormals()
{
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Area-weighted face normal, counter-clockwise front faces.
        glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The cross product's length is twice the triangle's area, so larger faces pull harder on
        // a shared vertex.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (glm::vec3& n : normals) {
        float len = glm::length(n);
        // Vertices with no usable face, or whose faces cancel out, point straight up instead of
        // dividing by zero.
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    }
    MarkChanged();
}

}  // namespace engine
