#pragma once
// MeshPrimitives: the built-in low-poly meshes, centred on the origin, with unit
// normals and uvs, counter-clockwise front faces (seen from outside).
//
// Natural sizes: box 1×1×1, sphere of radius 0.5, capsule and cylinder of radius
// 0.5 and height 2 (along Y), cone of radius 0.5 and height 1 (apex up), plane
// 10×10 in XZ facing +Y, quad 1×1 in XY facing -Z.
//
// Get() answers a shared, cached mesh: every caller asking for the same primitive,
// size and segment count gets the same mesh (so their draws batch together).
#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace engine {

/// None: no primitive (a mesh set by code).
enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad, None };

class MeshPrimitives {
public:
    static Mesh Box(const glm::vec3& size = glm::vec3(1.0f));
    /// `segments` around; half as many rings from pole to pole (at least 2).
    static Mesh Sphere(float radius = 0.5f, int segments = 12);
    /// `height` is the whole length, caps included (at least 2 × radius).
    static Mesh Capsule(float radius = 0.5f, float height = 2.0f, int segments = 12);
    static Mesh Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 12);
    static Mesh Cone(float radius = 0.5f, float height = 1.0f, int segments = 12);
    /// `subdivisions` cells along each side.
    static Mesh Plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 10);
    static Mesh Quad(const glm::vec2& size = glm::vec2(1.0f));

    /// The primitive fitted to a bounding box of `size` (zero: its natural size),
    /// with `segments` around for round shapes (0: the default).
    static Mesh Create(PrimitiveType type, const glm::vec3& size = glm::vec3(0.0f), int segments = 0);
    /// The same, shared and cached.
    static std::shared_ptr<const Mesh> Get(PrimitiveType type, const glm::vec3& size = glm::vec3(0.0f),
                                           int segments = 0);

    /// "box", "sphere", "capsule", "cylinder", "cone", "plane", "quad", "none".
    static const char* Name(PrimitiveType type);
    static bool FromName(std::string_view name, PrimitiveType& type);
    /// Bounding-box size of the primitive at its natural size.
    static glm::vec3 NaturalSize(PrimitiveType type);
};

}  // namespace engine
