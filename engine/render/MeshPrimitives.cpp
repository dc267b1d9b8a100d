/*
 * Generates the primitive meshes and caches shared copies. The round shapes describe a profile of
 * rings from bottom to top and pass it to AddRevolution, with AddDisc closing the flat ends; box,
 * plane and quad place their vertices directly. Create maps a requested bounding size to builder
 * arguments, then stretches the result where the builder cannot express that size. Get resolves
 * defaults first, so that equivalent requests share one key, and calls Create on a miss.
 */
#include "engine/render/MeshPrimitives.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

constexpr int kDefaultSegments = 12;

void AddVertex(Mesh& m, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv)
{
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
}

std::uint32_t Base(const Mesh& m)
{
    return static_cast<std::uint32_t>(m.positions.size());
}

void AddTriangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
}

/// A quad a-b-c-d given counter-clockwise as seen from its front.
void AddQuadIndices(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    AddTriangle(m, a, b, c);
    AddTriangle(m, a, c, d);
}

/// A flat disc at height y facing +Y (up) or -Y.
void AddDisc(Mesh& m, float radius, float y, int segments, bool up)
{
    glm::vec3 n(0, up ? 1.0f : -1.0f, 0);
    std::uint32_t centre = Base(m);
    AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    // The rim runs to i == segments, repeating the first point after a full turn, so the triangle
    // loop can use a + 1 without wrapping.
    for (int i = 0; i <= segments; ++i) {
        float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        float s = std::sin(a), c = std::cos(a);
        AddVertex(m, {radius * s, y, radius * c}, n, {0.5f + 0.5f * s, 0.5f + 0.5f * c});
    }
    for (int i = 0; i < segments; ++i) {
        std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(i);
        // The angle grows from +Z towards +X: counter-clockwise seen from above.
        if (up)
            AddTriangle(m, centre, a, a + 1);
        else
            AddTriangle(m, centre, a + 1, a);
    }
}

/// Rings of a surface of revolution around Y: ring r at height ys[r] with radius
/// rs[r] and normal (nr[r]·sideways, ny[r]). Consecutive rings are stitched.
void AddRevolution(Mesh& m, const std::vector<float>& ys, const std::vector<float>& rs, const std::vector<float>& nrs,
                   const std::vector<float>& nys, int segments, float vMin, float vMax)
{
    // The four lists must have the same length, with the rings ordered bottom to top. The base
    // offset lets the surface be appended to a mesh that already has vertices.
    std::uint32_t base = Base(m);
    const size_t rings = ys.size();
    for (size_t r = 0; r < rings; ++r) {
        float v = rings > 1 ? vMin + (vMax - vMin) * static_cast<float>(r) / static_cast<float>(rings - 1) : vMin;
        // The last column repeats the first position with u = 1, so the texture does not run
        // backwards across the seam.
        for (int i = 0; i <= segments; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(segments);
            float a = glm::two_pi<float>() * u;
            float s = std::sin(a), c = std::cos(a);
            glm::vec3 n(nrs[r] * s, nys[r], nrs[r] * c);
            float len = glm::length(n);
            n = len > 1e-6f ? n / len : glm::vec3(0, nys[r] >= 0 ? 1.0f : -1.0f, 0);
            AddVertex(m, {rs[r] * s, ys[r], rs[r] * c}, n, {u, v});
        }
    }
    const std::uint32_t stride = static_cast<std::uint32_t>(segments + 1);
    for (size_t r = 0; r + 1 < rings; ++r) {
        for (int i = 0; i < segments; ++i) {
            // With 12 segments the stride is 13, so from base 0, r = 1 and i = 2 give a = 15, b =
            // 16, c = 29 and d = 28.
            std::uint32_t a = base + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(i);
            std::uint32_t b = a + 1;
            std::uint32_t c = a + stride + 1;
            std::uint32_t d = a + stride;
            // Ring r is below ring r+1 and the angle runs counter-clockwise seen
            // from above, so a, b, c, d is counter-clockwise seen from outside.
            // Degenerate triangles at the poles are skipped.
            if (rs[r] > 0.0f) AddTriangle(m, a, b, d);
            // At a top pole c and d coincide, and at a bottom pole a and b do, so one triangle of
            // each quad is left there.
            if (rs[r + 1] > 0.0f) AddTriangle(m, b, c, d);
        }
    }
}

int Segs(int segments)
{
    // Zero or negative asks for the default; 1 and 2 are raised to 3, the fewest sides that
    // enclose a volume.
    return segments > 0 ? std::max(segments, 3) : kDefaultSegments;
}

}  // namespace

Mesh MeshPrimitives::Box(const glm::vec3& size)
{
    Mesh m;
    m.name = "Box";
    glm::vec3 h = size * 0.5f;
    // Each face: normal, then the face's right and up axes (right × up = normal).
    const glm::vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : faces) {
        const glm::vec3 &n = f[0], &r = f[1], &u = f[2];
        std::uint32_t b = Base(m);
        // The sum has components of ±1, so scaling by the half size gives a corner: for size (2,
        // 4, 6) the +X face starts at (1, -2, 3). Faces do not share vertices, which keeps each
        // one's normal flat.
        AddVertex(m, (n - r - u) * h, n, {0, 0});
        AddVertex(m, (n + r - u) * h, n, {1, 0});
        AddVertex(m, (n + r + u) * h, n, {1, 1});
        AddVertex(m, (n - r + u) * h, n, {0, 1});
        AddQuadIndices(m, b, b + 1, b + 2, b + 3);
    }
    return m;
}

Mesh MeshPrimitives::Sphere(float radius, int segments)
{
    Mesh m;
    m.name = "Sphere";
    segments = Segs(segments);
    // Half as many bands as segments keeps the angular steps alike: 12 segments give 6 bands of 30
    // degrees and 12 columns of 30 degrees.
    int rings = std::max(2, segments / 2);
    std::vector<float> ys, rs, nrs, nys;
    for (int r = 0; r <= rings; ++r) {
        float phi = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the bottom
        float y = -std::cos(phi), s = std::sin(phi);
        // sin(pi) in float is not exactly 0, and AddRevolution compares the radius with 0 to find
        // the poles.
        if (r == 0 || r == rings) s = 0.0f;
        ys.push_back(radius * y);
        rs.push_back(radius * s);
        nrs.push_back(s);
        nys.push_back(y);
    }
    AddRevolution(m, ys, rs, nrs, nys, segments, 0.0f, 1.0f);
    return m;
}

Mesh MeshPrimitives::Capsule(float radius, float height, int segments)
{
    Mesh m;
    m.name = "Capsule";
    segments = Segs(segments);
    // A height below the diameter is raised to it, which leaves half at 0 and the shape a sphere.
    height = std::max(height, 2.0f * radius);
    float half = height * 0.5f - radius;  // centre of each hemisphere
    int capRings = std::max(2, segments / 4);
    std::vector<float> ys, rs, nrs, nys;
    auto ring = [&](float phi, float centreY) {
        float y = -std::cos(phi), s = std::sin(phi);
        if (phi <= 0.0f || phi >= glm::pi<float>()) s = 0.0f;
        ys.push_back(centreY + radius * y);
        rs.push_back(radius * s);
        nrs.push_back(s);
        nys.push_back(y);
    };
    // Both loops include the equator, so there are two rings of full radius, at -half and half,
    // and stitching them makes the straight wall. With 12 segments capRings is 3, giving 8 rings.
    for (int r = 0; r <= capRings; ++r)
        ring(glm::half_pi<float>() * static_cast<float>(r) / static_cast<float>(capRings), -half);
    for (int r = 0; r <= capRings; ++r)
        ring(glm::half_pi<float>() + glm::half_pi<float>() * static_cast<float>(r) / static_cast<float>(capRings),
             half);
    AddRevolution(m, ys, rs, nrs, nys, segments, 0.0f, 1.0f);
    return m;
}

Mesh MeshPrimitives::Cylinder(float radius, float height, int segments)
{
    Mesh m;
    m.name = "Cylinder";
    segments = Segs(segments);
    float h = height * 0.5f;
    // Two rings with sideways normals form the wall. The discs add their own rim vertices, because
    // the caps need vertical normals at the same positions.
    AddRevolution(m, {-h, h}, {radius, radius}, {1, 1}, {0, 0}, segments, 0.0f, 1.0f);
    AddDisc(m, radius, h, segments, true);
    AddDisc(m, radius, -h, segments, false);
    return m;
}

Mesh MeshPrimitives::Cone(float radius, float height, int segments)
{
    Mesh m;
    m.name = "Cone";
    segments = Segs(segments);
    float h = height * 0.5f;
    // The side normal leans up by the slope: (height, radius) normalised.
    float len = std::sqrt(height * height + radius * radius);
    // Radius 3 and height 4 give len 5 and the normal (0.8, 0.6), at right angles to the side's
    // direction (-3, 4). A cone of zero size falls back to a sideways normal.
    float nr = len > 0 ? height / len : 1.0f, ny = len > 0 ? radius / len : 0.0f;
    // The tip is a ring of radius 0 rather than one vertex, so each column keeps its own normal
    // there.
    AddRevolution(m, {-h, h}, {radius, 0.0f}, {nr, nr}, {ny, ny}, segments, 0.0f, 1.0f);
    AddDisc(m, radius, -h, segments, false);
    return m;
}

Mesh MeshPrimitives::Plane(float width, float depth, int subdivisions)
{
    Mesh m;
    m.name = "Plane";
    // At least one cell per side, which also keeps n from being a zero divisor; n = 10 makes 121
    // vertices and 200 triangles.
    int n = std::max(1, subdivisions);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            float u = static_cast<float>(x) / static_cast<float>(n), v = static_cast<float>(z) / static_cast<float>(n);
            AddVertex(m, {(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, {0, 1, 0}, {u, v});
        }
    const std::uint32_t stride = static_cast<std::uint32_t>(n + 1);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            std::uint32_t a = static_cast<std::uint32_t>(z) * stride + static_cast<std::uint32_t>(x);
            // +X then +Z is clockwise seen from above; wind a, a+stride, a+stride+1, a+1.
            AddQuadIndices(m, a, a + stride, a + stride + 1, a + 1);
        }
    return m;
}

Mesh MeshPrimitives::Quad(const glm::vec2& size)
{
    Mesh m;
    m.name = "Quad";
    glm::vec2 h = size * 0.5f;
    glm::vec3 n(0, 0, -1);
    // Seen from its front (from -Z, looking along +Z) x grows to the left, so u
    // runs towards -X for the texture to read the right way round.
    AddVertex(m, {-h.x, -h.y, 0}, n, {1, 0});
    AddVertex(m, {h.x, -h.y, 0}, n, {0, 0});
    AddVertex(m, {h.x, h.y, 0}, n, {0, 1});
    AddVertex(m, {-h.x, h.y, 0}, n, {1, 1});
    AddQuadIndices(m, 0, 3, 2, 1);
    return m;
}

glm::vec3 MeshPrimitives::NaturalSize(PrimitiveType type)
{
    switch (type) {
        case PrimitiveType::Box:
            return {1, 1, 1};
        case PrimitiveType::Sphere:
            return {1, 1, 1};
        case PrimitiveType::Capsule:
            return {1, 2, 1};
        case PrimitiveType::Cylinder:
            return {1, 2, 1};
        case PrimitiveType::Cone:
            return {1, 1, 1};
        case PrimitiveType::Plane:
            return {10, 0, 10};
        case PrimitiveType::Quad:
            return {1, 1, 0};
        case PrimitiveType::None:
            return {0, 0, 0};
    }
    return {1, 1, 1};
}

Mesh MeshPrimitives::Create(PrimitiveType type, const glm::vec3& requested, int segments)
{
    glm::vec3 natural = NaturalSize(type);
    // Only a request of zero on all three axes means the natural size; (2, 0, 2) is taken
    // literally.
    glm::vec3 size = requested == glm::vec3(0.0f) ? natural : requested;
    Mesh m;
    glm::vec3 stretch(1.0f);  // non-uniform remainder applied afterwards
    switch (type) {
        case PrimitiveType::Box:
            m = Box(size);
            break;
        case PrimitiveType::Sphere:
            m = Sphere(0.5f, segments);
            stretch = size;
            break;
        case PrimitiveType::Capsule:
            m = Capsule(0.5f * size.x, size.y, segments);
            // The builder makes a circular section of diameter size.x, so only z is left to
            // correct: size (2, 4, 3) gives radius 1 and a z stretch of 1.5.
            if (size.x > 0) stretch = {1, 1, size.z / size.x};
            break;
        case PrimitiveType::Cylinder:
            m = Cylinder(0.5f * size.x, size.y, segments);
            if (size.x > 0) stretch = {1, 1, size.z / size.x};
            break;
        case PrimitiveType::Cone:
            m = Cone(0.5f * size.x, size.y, segments);
            if (size.x > 0) stretch = {1, 1, size.z / size.x};
            break;
        case PrimitiveType::Plane:
            m = Plane(size.x, size.z, segments > 0 ? segments : 10);
            break;
        case PrimitiveType::Quad:
            m = Quad({size.x, size.y});
            break;
        case PrimitiveType::None:
            break;
    }
    if (stretch != glm::vec3(1.0f)) {
        for (glm::vec3& p : m.positions) p *= stretch;
        // Normals scale by the inverse so they stay perpendicular to the stretched surface; a
        // flattened axis uses 0 instead of dividing by zero.
        glm::vec3 inv(stretch.x != 0 ? 1 / stretch.x : 0, stretch.y != 0 ? 1 / stretch.y : 0,
                      stretch.z != 0 ? 1 / stretch.z : 0);
        for (glm::vec3& n : m.normals) {
            glm::vec3 t = n * inv;
            float len = glm::length(t);
            n = len > 1e-12f ? t / len : n;
        }
    }
    m.MarkChanged();
    return m;
}

std::shared_ptr<const Mesh> MeshPrimitives::Get(PrimitiveType type, const glm::vec3& size, int segments)
{
    using Key = std::tuple<int, float, float, float, int>;
    static std::mutex mutex;
    static std::map<Key, std::shared_ptr<const Mesh>> cache;
    // Defaults are filled in before the key is made, so a cylinder asked for with zero size and 0
    // segments shares the entry for (1, 2, 1) and 12.
    glm::vec3 s = size == glm::vec3(0.0f) ? NaturalSize(type) : size;
    int segs = segments;
    // Segments do not affect these shapes, so they are zeroed in the key; otherwise identical
    // boxes would be cached apart.
    if (type == PrimitiveType::Box || type == PrimitiveType::Quad || type == PrimitiveType::None)
        segs = 0;
    else if (type == PrimitiveType::Plane)
        segs = segments > 0 ? segments : 10;
    else
        segs = Segs(segments);
    Key key{static_cast<int>(type), s.x, s.y, s.z, segs};
    // Held through Create, so two threads asking for the same new mesh cannot both build it.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto mesh = std::make_shared<const Mesh>(Create(type, s, segs));
    cache.emplace(key, mesh);
    return mesh;
}

const char* MeshPrimitives::Name(PrimitiveType type)
{
    switch (type) {
        case PrimitiveType::Box:
            return "box";
        case PrimitiveType::Sphere:
            return "sphere";
        case PrimitiveType::Capsule:
            return "capsule";
        case PrimitiveType::Cylinder:
            return "cylinder";
        case PrimitiveType::Cone:
            return "cone";
        case PrimitiveType::Plane:
            return "plane";
        case PrimitiveType::Quad:
            return "quad";
        case PrimitiveType::None:
            return "none";
    }
    return "box";
}

bool MeshPrimitives::FromName(std::string_view name, PrimitiveType& type)
{
    // Relies on the enum values running from 0 to None without gaps. The match is case-sensitive,
    // and type is left untouched when no name matches.
    for (int i = 0; i <= static_cast<int>(PrimitiveType::None); ++i) {
        auto t = static_cast<PrimitiveType>(i);
        if (name == Name(t)) {
            type = t;
            return true;
        }
    }
    return false;
}

}  // namespace engine
