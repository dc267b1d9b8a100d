// Mesh merging: every entry placed by its matrix into one sub-mesh, normals by
// the inverse transpose, winding flipped for mirroring matrices.
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/MeshMerge.h"
#include "engine/render/MeshPrimitives.h"

namespace engine_test {
namespace {

using engine::Mesh;
using engine::MeshMerge;
using engine::MeshPrimitives;

/// Triangles of `m` in [firstTri, endTri) whose face points away from `centre`.
int OutwardTriangles(const Mesh& m, size_t firstTri, size_t endTri, const glm::vec3& centre)
{
    int n = 0;
    for (size_t t = firstTri; t < endTri; ++t) {
        const glm::vec3& a = m.positions[m.indices[3 * t]];
        const glm::vec3& b = m.positions[m.indices[3 * t + 1]];
        const glm::vec3& c = m.positions[m.indices[3 * t + 2]];
        glm::vec3 fn = glm::cross(b - a, c - a);
        if (glm::dot(fn, (a + b + c) / 3.0f - centre) > 0) ++n;
    }
    return n;
}

TEST(MeshMergeTest, EntriesArePlacedByTheirMatricesIntoOneSubMesh)
{
    Mesh box = MeshPrimitives::Box();
    glm::mat4 moved = glm::translate(glm::mat4(1.0f), {5, 0, 0});
    glm::mat4 big = glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, -4}), {2, 2, 2});
    Mesh merged = MeshMerge::Combine({{&box, 0, moved}, {&box, -1, big}});

    EXPECT_EQ(merged.VertexCount(), 48u);
    EXPECT_EQ(merged.TriangleCount(), 24u);
    EXPECT_EQ(merged.SubMeshCount(), 1u);
    EXPECT_EQ(merged.GetSubMesh(0).indexCount, 72u);
    for (size_t i = 0; i < 24; ++i) {
        EXPECT_EQ(merged.positions[i], box.positions[i] + glm::vec3(5, 0, 0));
        EXPECT_EQ(merged.positions[24 + i], box.positions[i] * 2.0f + glm::vec3(0, 0, -4));
        EXPECT_EQ(merged.uvs[24 + i], box.uvs[i]);
    }
    for (std::uint32_t i : merged.indices) EXPECT_LT(i, 48u);
    engine::Bounds b = merged.GetBounds();
    EXPECT_EQ(b.min, glm::vec3(-1, -1, -5));
    EXPECT_EQ(b.max, glm::vec3(5.5f, 1, 0.5f));
}

TEST(MeshMergeTest, AMirroringMatrixFlipsTheWindingSoFacesStayOutward)
{
    Mesh box = MeshPrimitives::Box();
    glm::mat4 mirrored = glm::scale(glm::translate(glm::mat4(1.0f), {3, 0, 0}), {-1, 1, 1});
    glm::mat4 plain = glm::translate(glm::mat4(1.0f), {-3, 0, 0});
    Mesh merged = MeshMerge::Combine({{&box, 0, mirrored}, {&box, 0, plain}});

    EXPECT_EQ(OutwardTriangles(merged, 0, 12, {3, 0, 0}), 12);
    EXPECT_EQ(OutwardTriangles(merged, 12, 24, {-3, 0, 0}), 12);
    // The mirrored normals point outwards too (the +X face became the -X face).
    for (size_t i = 0; i < 24; ++i) {
        EXPECT_GT(glm::dot(merged.normals[i], merged.positions[i] - glm::vec3(3, 0, 0)), 0.0f);
    }
}

TEST(MeshMergeTest, NormalsFollowTheInverseTransposeAndStayUnit)
{
    // A rotation followed by a non-uniform scale shears the box: transforming the
    // normals by the matrix itself would tilt them off the faces.
    Mesh box = MeshPrimitives::Box();
    glm::mat4 sheared = glm::scale(glm::mat4(1.0f), {3, 1, 1}) * glm::rotate(glm::mat4(1.0f), 0.5f, {0, 0, 1});
    Mesh merged = MeshMerge::Combine({{&box, 0, sheared}});
    for (size_t t = 0; t < merged.TriangleCount(); ++t) {
        const glm::vec3& a = merged.positions[merged.indices[3 * t]];
        const glm::vec3& b = merged.positions[merged.indices[3 * t + 1]];
        const glm::vec3& c = merged.positions[merged.indices[3 * t + 2]];
        glm::vec3 face = glm::normalize(glm::cross(b - a, c - a));
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& n = merged.normals[merged.indices[3 * t + k]];
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
            EXPECT_NEAR(glm::dot(n, face), 1.0f, 1e-4f);
        }
    }
}

TEST(MeshMergeTest, OneSubMeshTakesOnlyItsTrianglesAndTheirVertices)
{
    // Two sub-meshes: the first six faces' halves of a box.
    Mesh two = MeshPrimitives::Box();
    two.subMeshes = {{0, 18}, {18, 18}};  // faces 0-2, faces 3-5
    Mesh second = MeshMerge::Combine({{&two, 1, glm::mat4(1.0f)}});
    EXPECT_EQ(second.VertexCount(), 12u);
    EXPECT_EQ(second.indices.size(), 18u);
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(second.positions[i], two.positions[12 + i]);

    Mesh all = MeshMerge::Combine({{&two, -1, glm::mat4(1.0f)}});
    EXPECT_EQ(all.VertexCount(), 24u);
    EXPECT_EQ(all.indices, two.indices);
    EXPECT_EQ(all.SubMeshCount(), 1u);

    Mesh none = MeshMerge::Combine({{&two, 5, glm::mat4(1.0f)}, {nullptr, 0, glm::mat4(1.0f)}});
    EXPECT_EQ(none.VertexCount(), 0u);
}

TEST(MeshMergeTest, ColoursAreKeptAndFilledWhiteWhereAnEntryHasNone)
{
    Mesh plain = MeshPrimitives::Quad();
    Mesh tinted = MeshPrimitives::Quad();
    tinted.colors.assign(tinted.VertexCount(), glm::vec4(1, 0, 0, 1));
    Mesh merged = MeshMerge::Combine({{&plain, 0, glm::mat4(1.0f)}, {&tinted, 0, glm::mat4(1.0f)}});
    ASSERT_EQ(merged.colors.size(), 8u);
    EXPECT_EQ(merged.colors[0], glm::vec4(1.0f));
    EXPECT_EQ(merged.colors[7], glm::vec4(1, 0, 0, 1));

    // Combining into an existing mesh keeps its identity and bumps its version.
    Mesh target;
    std::uint64_t id = target.Id(), version = target.Version();
    MeshMerge::Combine({{&plain, 0, glm::mat4(1.0f)}}, target);
    EXPECT_EQ(target.Id(), id);
    EXPECT_GT(target.Version(), version);
    EXPECT_TRUE(target.colors.empty());
}

}  // namespace
}  // namespace engine_test
