#pragma once
// VertexHelper: the triangles a graphic fills for one frame, in the graphic's local
// space (canvas units, origin at its pivot). The UI layer then moves them to screen
// pixels. Buffers are kept and reused: a warm frame allocates nothing.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderDevice.h"

namespace engine {

class VertexHelper {
public:
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;

    void Clear()
    {
        vertices.clear();
        indices.clear();
    }
    std::uint32_t VertexCount() const { return static_cast<std::uint32_t>(vertices.size()); }
    void AddVert(const glm::vec2& position, const glm::vec2& uv, const glm::u8vec4& color)
    {
        vertices.push_back({position, uv, color});
    }
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
    /// An axis-aligned quad; uv (0, 0) is the texture's top-left.
    void AddQuad(const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin, const glm::vec2& uvMax,
                 const glm::u8vec4& color)
    {
        std::uint32_t i = VertexCount();
        AddVert({min.x, min.y}, {uvMin.x, uvMax.y}, color);
        AddVert({min.x, max.y}, {uvMin.x, uvMin.y}, color);
        AddVert({max.x, max.y}, {uvMax.x, uvMin.y}, color);
        AddVert({max.x, min.y}, {uvMax.x, uvMax.y}, color);
        AddTriangle(i, i + 1, i + 2);
        AddTriangle(i + 2, i + 3, i);
    }

    static glm::u8vec4 ToBytes(const glm::vec4& c)
    {
        glm::vec4 k = glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
        return glm::u8vec4(k);
    }
};

}  // namespace engine
