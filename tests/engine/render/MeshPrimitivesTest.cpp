// Built-in primitives: sizes, well-formed channels, unit normals, and triangles
// that face the way their normals say (outwards for the closed shapes).
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"

namespace engine_test {
namespace {

using engine::Mesh;
using engine::MeshPrimitives;
using engine::PrimitiveType;

// Checks generated primitive meshes for size, valid channels, winding and sharing. FaceNormal
// takes an offset into the index list, not a triangle number, and returns an unnormalised cross
// product whose length is twice the triangle's area. ExpectFacing walks the indices in threes and
// compares that vector with the vertex normals and, for closed shapes, with the direction from the
// origin. A table runs these checks over seven shapes, and the remaining tests cover counts,
// custom sizes, names and mesh copies.
glm::vec3 FaceNormal(const Mesh& m, size_t t)
{
    const glm::vec3& a = m.positions[m.indices[t]];
    const glm::vec3& b = m.positions[m.indices[t + 1]];
    const glm::vec3& c = m.positions[m.indices[t + 2]];
    return glm::cross(b - a, c - a);
}

/// Every triangle faces the way its vertex normals lean, and (closed shapes) away
/// from the centre.
void ExpectFacing(const Mesh& m, bool closed, const std::string& what)
{
    // Faults are counted and compared once at the end, so a bad mesh gives one failure with a
    // total instead of one for each triangle.
    int wrongNormal = 0, inward = 0, degenerate = 0;
    // Written as t + 2 < size because size() is unsigned: size() - 2 would wrap round to a huge
    // number for an empty list.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        glm::vec3 fn = FaceNormal(m, t);
        // A triangle without area has no direction. Skipping it here keeps it from being counted
        // as a wrong normal as well, since its dot product would be about 0.
        if (glm::length(fn) < 1e-9f) {
            ++degenerate;
            continue;
        }
        // Only the sign of the dot product matters, so the three normals are summed without
        // averaging.
        glm::vec3 vn = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
        if (glm::dot(fn, vn) <= 0) ++wrongNormal;
        glm::vec3 centroid =
            (m.positions[m.indices[t]] + m.positions[m.indices[t + 1]] + m.positions[m.indices[t + 2]]) / 3.0f;
        // The centroid serves as the outward direction, which holds only for shapes centred on the
        // origin. An open plane through the origin would give a dot product of 0 and be counted as
        // inward, hence the closed flag.
        if (closed && glm::dot(fn, centroid) <= 0) ++inward;
    }
    EXPECT_EQ(wrongNormal, 0) << what;
    EXPECT_EQ(inward, 0) << what;
    EXPECT_EQ(degenerate, 0) << what;
}

// size is the extent the bounds should have, not an argument passed to Create.
struct PrimitiveCase {
    PrimitiveType type;
    glm::vec3 size;
    bool closed;
};

TEST(MeshPrimitivesTest, EveryPrimitiveIsWellFormedAtItsNaturalSize)
{
    const PrimitiveCase cases[] = {
        {PrimitiveType::Box, {1, 1, 1}, true},     {PrimitiveType::Sphere, {1, 1, 1}, true},
        {PrimitiveType::Capsule, {1, 2, 1}, true}, {PrimitiveType::Cylinder, {1, 2, 1}, true},
        {PrimitiveType::Cone, {1, 1, 1}, true},    {PrimitiveType::Plane, {10, 0, 10}, false},
        {PrimitiveType::Quad, {1, 1, 0}, false},
    };
    for (const auto& c : cases) {
        std::string what = MeshPrimitives::Name(c.type);
        Mesh m = MeshPrimitives::Create(c.type);
        ASSERT_GT(m.VertexCount(), 0u) << what;
        EXPECT_EQ(m.normals.size(), m.VertexCount()) << what;
        EXPECT_EQ(m.uvs.size(), m.VertexCount()) << what;
        EXPECT_EQ(m.indices.size() % 3, 0u) << what;
        EXPECT_EQ(m.SubMeshCount(), 1u) << what;
        // Stops the test on an index out of range, because ExpectFacing later reads positions and
        // normals through these indices.
        for (std::uint32_t i : m.indices) ASSERT_LT(i, m.VertexCount()) << what;
        for (const glm::vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f) << what;
        engine::Bounds b = m.GetBounds();
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(b.Size()[k], c.size[k], 1e-4f) << what << " axis " << k;
            EXPECT_NEAR(b.Center()[k], 0.0f, 1e-4f) << what << " axis " << k;
        }
        ExpectFacing(m, c.closed, what);
    }
}

TEST(MeshPrimitivesTest, BoxHasFourVerticesAndTwoTrianglesPerFace)
{
    // Three different sizes make swapped axes visible. Six faces with four vertices each give 24,
    // and two triangles each give 12; corners are not shared between faces, so each face can have
    // its own normal.
    Mesh box = MeshPrimitives::Box({2, 4, 6});
    EXPECT_EQ(box.VertexCount(), 24u);
    EXPECT_EQ(box.TriangleCount(), 12u);
    EXPECT_EQ(box.GetBounds().Size(), glm::vec3(2, 4, 6));
}

TEST(MeshPrimitivesTest, OpenShapesFaceTheirDocumentedSide)
{
    for (const glm::vec3& n : MeshPrimitives::Plane().normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
    for (const glm::vec3& n : MeshPrimitives::Quad().normals) EXPECT_EQ(n, glm::vec3(0, 0, -1));
    // Ten cells each way need 11 × 11 = 121 vertices and 10 × 10 × 2 = 200 triangles.
    Mesh plane = MeshPrimitives::Plane(10, 10, 10);
    EXPECT_EQ(plane.VertexCount(), 121u);
    EXPECT_EQ(plane.TriangleCount(), 200u);
}

TEST(MeshPrimitivesTest, ASizedPrimitiveFitsItsBoxAndKeepsUnitNormals)
{
    // Unequal scaling changes the length of normals, so they have to be unit length again after
    // the sphere is stretched.
    Mesh egg = MeshPrimitives::Create(PrimitiveType::Sphere, {2, 1, 3});
    EXPECT_NEAR(egg.GetBounds().Size().x, 2.0f, 1e-4f);
    EXPECT_NEAR(egg.GetBounds().Size().y, 1.0f, 1e-4f);
    EXPECT_NEAR(egg.GetBounds().Size().z, 3.0f, 1e-4f);
    for (const glm::vec3& n : egg.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
    ExpectFacing(egg, true, "stretched sphere");

    Mesh pole = MeshPrimitives::Create(PrimitiveType::Cylinder, {0.5f, 4, 0.5f}, 6);
    EXPECT_NEAR(pole.GetBounds().Size().y, 4.0f, 1e-4f);
    ExpectFacing(pole, true, "thin cylinder");
}

TEST(MeshPrimitivesTest, GetSharesOneMeshPerPrimitiveSizeAndSegments)
{
    // Leaving the size out and naming the natural size must lead to the same cached mesh, while
    // another size or segment count leads to a different one.
    auto a = MeshPrimitives::Get(PrimitiveType::Box);
    auto b = MeshPrimitives::Get(PrimitiveType::Box, {1, 1, 1});  // the natural size named outright
    auto c = MeshPrimitives::Get(PrimitiveType::Box, {2, 1, 1});
    auto d = MeshPrimitives::Get(PrimitiveType::Sphere, {}, 8);
    auto e = MeshPrimitives::Get(PrimitiveType::Sphere, {}, 16);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(d, e);
    EXPECT_LT(d->VertexCount(), e->VertexCount());
}

TEST(MeshPrimitivesTest, NamesReadBackAndUnknownNamesAreRefused)
{
    // The loop ends at None inclusive, so it covers the whole enum only while None is its last
    // value.
    for (int i = 0; i <= static_cast<int>(PrimitiveType::None); ++i) {
        auto t = static_cast<PrimitiveType>(i);
        PrimitiveType back = PrimitiveType::None;
        ASSERT_TRUE(MeshPrimitives::FromName(MeshPrimitives::Name(t), back));
        EXPECT_EQ(back, t);
    }
    PrimitiveType t = PrimitiveType::Box;
    // Names are matched by case: "box" is known, "Box" is not.
    EXPECT_FALSE(MeshPrimitives::FromName("Box", t));
    EXPECT_FALSE(MeshPrimitives::FromName("", t));
}

TEST(MeshTest, CopiesHaveTheirOwnIdentityAndRecalculatedNormalsAreUnit)
{
    Mesh box = MeshPrimitives::Box();
    Mesh copy = box;
    EXPECT_NE(copy.Id(), box.Id());
    EXPECT_EQ(copy.positions, box.positions);

    std::uint64_t before = copy.Version();
    copy.RecalculateNormals();
    EXPECT_GT(copy.Version(), before);
    // Vertices are not shared between the faces: flat normals equal the originals.
    for (size_t i = 0; i < copy.VertexCount(); ++i) {
        EXPECT_NEAR(glm::length(copy.normals[i] - box.normals[i]), 0.0f, 1e-5f);
    }
    // A mesh without data still reports one sub-mesh, and asking for one out of range gives an
    // empty range.
    Mesh empty;
    EXPECT_EQ(empty.SubMeshCount(), 1u);
    EXPECT_EQ(empty.GetSubMesh(0).indexCount, 0u);
    EXPECT_EQ(empty.GetSubMesh(3).indexCount, 0u);
}

}  // namespace
}  // namespace engine_test
