/*
 * Appends the placed triangles of each entry to one set of arrays. A first pass finds which
 * channels are in use and how much to reserve; the second transforms vertices and rewrites indices
 * through a per-entry remap table. Each vertex added gets a value in every active channel, so
 * those arrays stay the same length as positions. Entries with no mesh or a sub-mesh index out of
 * range add nothing.
 */
#include "engine/render/MeshMerge.h"

#include <algorithm>
#include <limits>

namespace engine {

Mesh MeshMerge::Combine(const std::vector<Entry>& entries)
{
    Mesh m;
    m.name = "Combined";
    Combine(entries, m);
    return m;
}

void MeshMerge::Combine(const std::vector<Entry>& entries, Mesh& out)
{
    // The output is emptied before any source is read, so out must not be one of the entries'
    // meshes. Its name is left as it was.
    out.positions.clear();
    out.normals.clear();
    out.uvs.clear();
    out.colors.clear();
    out.indices.clear();
    out.subMeshes.clear();

    bool anyNormals = false, anyUvs = false, anyColors = false;
    size_t vertexTotal = 0, indexTotal = 0;
    for (const Entry& e : entries) {
        if (!e.mesh) continue;
        anyNormals = anyNormals || !e.mesh->normals.empty();
        anyUvs = anyUvs || !e.mesh->uvs.empty();
        anyColors = anyColors || !e.mesh->colors.empty();
        vertexTotal += e.mesh->VertexCount();
        indexTotal += e.mesh->indices.size();
    }
    out.positions.reserve(vertexTotal);
    if (anyNormals) out.normals.reserve(vertexTotal);
    if (anyUvs) out.uvs.reserve(vertexTotal);
    if (anyColors) out.colors.reserve(vertexTotal);
    out.indices.reserve(indexTotal);

    constexpr std::uint32_t kUnused = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> remap;
    for (const Entry& e : entries) {
        if (!e.mesh) continue;
        const Mesh& src = *e.mesh;
        const size_t n = src.VertexCount();
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(e.matrix)));
        const bool mirrored = glm::determinant(glm::mat3(e.matrix)) < 0.0f;

        // The index range to take: one sub-mesh, or every sub-mesh.
        std::uint32_t first = 0, count = static_cast<std::uint32_t>(src.indices.size());
        // Sub-mesh 0 of a mesh without a sub-mesh list covers all its indices, so it takes the
        // whole-mesh path.
        bool whole = e.subMesh < 0 || (src.subMeshes.empty() && e.subMesh == 0);
        if (!whole) {
            if (static_cast<size_t>(e.subMesh) >= src.SubMeshCount()) continue;
            SubMesh sm = src.GetSubMesh(static_cast<size_t>(e.subMesh));
            first = sm.indexStart;
            count = sm.indexCount;
        }

        // Vertices: all of them for a whole mesh, only the referenced ones otherwise.
        remap.assign(n, kUnused);
        // Adds source vertex v on first use and returns its output index. Into an empty output, a
        // sub-mesh with indices 5, 7, 9, 9, 7, 8 becomes 0, 1, 2, 2, 1, 3.
        auto emit = [&](std::uint32_t v) -> std::uint32_t {
            if (remap[v] != kUnused) return remap[v];
            std::uint32_t id = static_cast<std::uint32_t>(out.positions.size());
            remap[v] = id;
            out.positions.push_back(glm::vec3(e.matrix * glm::vec4(src.positions[v], 1.0f)));
            if (anyNormals) {
                glm::vec3 nrm = v < src.normals.size() ? normalMatrix * src.normals[v] : glm::vec3(0, 1, 0);
                float len = glm::length(nrm);
                out.normals.push_back(len > 1e-12f ? nrm / len : glm::vec3(0, 1, 0));
            }
            if (anyUvs) out.uvs.push_back(v < src.uvs.size() ? src.uvs[v] : glm::vec2(0.0f));
            if (anyColors) out.colors.push_back(v < src.colors.size() ? src.colors[v] : glm::vec4(1.0f));
            return id;
        };
        // Emitting in order up front keeps the source order, and also keeps vertices no triangle
        // uses.
        if (whole)
            for (std::uint32_t v = 0; v < n; ++v) emit(v);

        auto takeRange = [&](std::uint32_t start, std::uint32_t len) {
            // Adding as size_t avoids 32-bit wrap-around, and the range is cut at the end of the
            // index list.
            const size_t end = std::min<size_t>(static_cast<size_t>(start) + len, src.indices.size());
            for (size_t t = start; t + 3 <= end; t += 3) {
                std::uint32_t a = src.indices[t], b = src.indices[t + 1], c = src.indices[t + 2];
                // Checked before emit, which indexes remap and positions without a test; the whole
                // triangle is dropped.
                if (a >= n || b >= n || c >= n) continue;
                a = emit(a);
                b = emit(b);
                c = emit(c);
                out.indices.push_back(a);
                if (mirrored) {
                    out.indices.push_back(c);
                    out.indices.push_back(b);
                } else {
                    out.indices.push_back(b);
                    out.indices.push_back(c);
                }
            }
        };
        if (whole && !src.subMeshes.empty())
            for (const SubMesh& sm : src.subMeshes) takeRange(sm.indexStart, sm.indexCount);
        else
            takeRange(first, count);
    }
    out.MarkChanged();
}

}  // namespace engine
