#pragma once
// MeshMerge: many meshes, each placed by its own matrix, combined into one mesh
// with a single sub-mesh (one draw call for a whole ground, say).
//
// Positions go through the entry's matrix, normals through its inverse transpose
// (renormalised); uvs and colours are kept. An entry whose matrix mirrors
// (negative determinant) has its triangles' winding flipped, so its faces still
// face outwards. Missing channels are filled (normals up, uvs zero, colours white)
// when another entry has them.
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace engine {

class MeshMerge {
public:
    struct Entry {
        const Mesh* mesh = nullptr;
        /// The sub-mesh to take; negative: all of them.
        int subMesh = -1;
        glm::mat4 matrix{1.0f};
    };

    static Mesh Combine(const std::vector<Entry>& entries);
    /// The same into `out` (its arrays are replaced; its identity kept).
    static void Combine(const std::vector<Entry>& entries, Mesh& out);
};

}  // namespace engine
