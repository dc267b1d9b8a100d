/*
 * Builds the mesh of a textured or plain rectangle, whole or partly filled. OnPopulateMesh picks
 * the texture coordinates, shrinks the rectangle when proportions are kept, then adds either one
 * quad or a fill. AddFilled cuts a straight fill as a smaller quad and a radial one as a triangle
 * fan whose outer points come from RayExit. Mapping derives each fill vertex's texture coordinates
 * from its position, so a partial fill uncovers the picture instead of squeezing it.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/reflect/Fields.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::Image)

namespace {

constexpr float kPi = glm::pi<float>();

// Maps a local point linearly to texture coordinates. Local y runs up while v runs down from the
// top, so the bottom edge (fy = 0) gets uvMax.y and the top edge uvMin.y. A zero width or height
// counts as fraction 0 rather than dividing by zero.
struct Mapping {
    UIRect rect;
    glm::vec2 uvMin, uvMax;
    glm::vec2 Uv(const glm::vec2& p) const
    {
        float fx = rect.width != 0.0f ? (p.x - rect.x) / rect.width : 0.0f;
        float fy = rect.height != 0.0f ? (p.y - rect.y) / rect.height : 0.0f;
        return {uvMin.x + fx * (uvMax.x - uvMin.x), uvMax.y - fy * (uvMax.y - uvMin.y)};
    }
};

/// Where a ray from `c` at angle `a` leaves the rectangle.
glm::vec2 RayExit(const UIRect& r, const glm::vec2& c, float a)
{
    glm::vec2 d(std::cos(a), std::sin(a));
    float t = 1e30f;
    auto consider = [&](float num, float den) {
        // A ray nearly parallel to a pair of sides never meets them, and dividing would give a
        // huge or undefined distance.
        if (std::abs(den) < 1e-7f) return;
        float k = num / den;
        // Only sides ahead of the ray count. The tolerance also drops a side that `c` itself lies
        // on, as happens when the centre is a corner or an edge's middle.
        if (k > 1e-6f) t = std::min(t, k);
    };
    consider((d.x > 0 ? r.x + r.width : r.x) - c.x, d.x);
    consider((d.y > 0 ? r.y + r.height : r.y) - c.y, d.y);
    if (t > 1e29f) return c;
    return c + d * t;
}

/// Angle in radians.
float Deg(float degrees)
{
    return degrees * kPi / 180.0f;
}

}  // namespace

void Image::AddFilled(VertexHelper& vh, const UIRect& r, const glm::vec2& uvMin, const glm::vec2& uvMax,
                      const glm::u8vec4& color, FillMethod method, int origin, float amount, bool clockwise)
{
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return;
    const Mapping m{r, uvMin, uvMax};
    auto quad = [&](glm::vec2 a, glm::vec2 b) {
        std::uint32_t i = vh.VertexCount();
        const glm::vec2 p[4] = {{a.x, a.y}, {a.x, b.y}, {b.x, b.y}, {b.x, a.y}};
        for (const glm::vec2& q : p) vh.AddVert(q, m.Uv(q), color);
        vh.AddTriangle(i, i + 1, i + 2);
        vh.AddTriangle(i + 2, i + 3, i);
    };
    switch (method) {
        case FillMethod::Horizontal: {
            float w = r.width * amount;
            // Any origin other than 1 fills from the left; the vertical case likewise falls back
            // to the bottom.
            if (origin == 1)
                quad({r.x + r.width - w, r.y}, {r.x + r.width, r.y + r.height});
            else
                quad({r.x, r.y}, {r.x + w, r.y + r.height});
            return;
        }
        case FillMethod::Vertical: {
            float h = r.height * amount;
            if (origin == 1)
                quad({r.x, r.y + r.height - h}, {r.x + r.width, r.y + r.height});
            else
                quad({r.x, r.y}, {r.x + r.width, r.y + h});
            return;
        }
        default:
            break;
    }

    // Radial: a centre, the clockwise start angle and the span.
    const glm::vec2 mn = r.Min(), mx = r.Max(), mid = r.Center();
    glm::vec2 c = mid;
    float start = 0.0f, span = 2.0f * kPi;
    // Wraps any origin into 0..3 so it can index the tables below; -1 becomes 3 and 5 becomes 1.
    const int o = ((origin % 4) + 4) % 4;
    if (method == FillMethod::Radial90) {
        // Angles run counter-clockwise from the +x axis. At the bottom left corner a clockwise
        // quarter starts pointing up (90) and ends pointing right (0).
        static constexpr std::array<float, 4> kStart = {90.0f, 0.0f, -90.0f, 180.0f};
        const glm::vec2 corners[4] = {{mn.x, mn.y}, {mn.x, mx.y}, {mx.x, mx.y}, {mx.x, mn.y}};
        c = corners[o];
        start = Deg(kStart[static_cast<size_t>(o)]);
        span = kPi * 0.5f;
    } else if (method == FillMethod::Radial180) {
        static constexpr std::array<float, 4> kStart = {180.0f, 90.0f, 0.0f, -90.0f};
        const glm::vec2 edges[4] = {{mid.x, mn.y}, {mn.x, mid.y}, {mid.x, mx.y}, {mx.x, mid.y}};
        c = edges[o];
        start = Deg(kStart[static_cast<size_t>(o)]);
        span = kPi;
    } else {
        static constexpr std::array<float, 4> kStart = {-90.0f, 0.0f, 90.0f, 180.0f};
        start = Deg(kStart[static_cast<size_t>(o)]);
    }
    // Clockwise turns towards smaller angles from `start`; the other way starts
    // where a whole clockwise fill would end.
    const float dir = clockwise ? -1.0f : 1.0f;
    // For Radial90 at origin 0 with amount 0.5, clockwise covers 90 down to 45 degrees and the
    // other way 0 up to 45.
    const float from = clockwise ? start : start - span;
    const float sweep = span * amount;

    // Points along the boundary: the start, every corner passed, the end.
    std::array<std::pair<float, glm::vec2>, 6> points{};
    size_t n = 0;
    points[n++] = {0.0f, RayExit(r, c, from)};
    const glm::vec2 corners[4] = {{mn.x, mn.y}, {mn.x, mx.y}, {mx.x, mx.y}, {mx.x, mn.y}};
    for (const glm::vec2& k : corners) {
        glm::vec2 v = k - c;
        // With Radial90 one corner is the centre itself and has no direction from it.
        if (glm::dot(v, v) < 1e-8f) continue;
        // The angle from the fill's start to this corner, measured in the fill's direction and
        // wrapped into 0..2π. Corners practically at the start or end are left out, since those
        // points are added anyway.
        float d = (std::atan2(v.y, v.x) - from) * dir;
        d = std::fmod(d, 2.0f * kPi);
        if (d < 0.0f) d += 2.0f * kPi;
        if (d > 1e-5f && d < sweep - 1e-5f) points[n++] = {d, k};
    }
    for (size_t i = 2; i < n; ++i)  // at most four corners: insertion sort by angle
        for (size_t j = i; j > 1 && points[j - 1].first > points[j].first; --j) std::swap(points[j - 1], points[j]);
    // Added after the sort because its angle is the largest. A clockwise Radial360 from the bottom
    // of a square at 0.25 gives bottom middle, bottom left corner and left middle, hence two
    // triangles.
    points[n++] = {sweep, RayExit(r, c, from + dir * sweep)};

    // Indices are relative to what the helper already holds, so this must be read before the
    // centre is added.
    const std::uint32_t centre = vh.VertexCount();
    vh.AddVert(c, m.Uv(c), color);
    for (size_t i = 0; i < n; ++i) vh.AddVert(points[i].second, m.Uv(points[i].second), color);
    for (std::uint32_t i = 0; i + 1 < n; ++i) vh.AddTriangle(centre, centre + 1 + i, centre + 2 + i);
}

std::shared_ptr<const Texture> Image::MainTexture() const
{
    if (texture) return texture;
    if (sprite) return sprite->GetTexture();
    return nullptr;
}

void Image::OnPopulateMesh(VertexHelper& vh, const glm::vec4& drawColor)
{
    const RectTransform* rt = GetRectTransform();
    if (!rt) return;
    UIRect r = rt->Rect();
    std::shared_ptr<const Texture> tex = MainTexture();
    glm::vec2 uvMin(uvRect.x, uvRect.y), uvMax(uvRect.x + uvRect.z, uvRect.y + uvRect.w);
    if (!tex) uvMin = uvMax = WhiteUv();
    if (preserveAspect && tex && tex->width > 0 && tex->height > 0 && r.width > 0 && r.height > 0) {
        // Proportions of the part shown, not of the whole texture. A full 200×100 texture has
        // aspect 2; in a 100×100 rectangle its height becomes 50 and y moves up by 25.
        float aspect = (static_cast<float>(tex->width) * uvRect.z) / (static_cast<float>(tex->height) * uvRect.w);
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    const glm::u8vec4 c = VertexHelper::ToBytes(drawColor);
    if (type == ImageType::Filled)
        AddFilled(vh, r, uvMin, uvMax, c, fillMethod, fillOrigin, fillAmount, fillClockwise);
    else
        vh.AddQuad(r.Min(), r.Max(), uvMin, uvMax, c);
}

}  // namespace engine
