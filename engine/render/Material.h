#pragma once
// Material: a shader and its named properties (colours, floats, textures) and
// keywords. Renderers share materials; a copy made from a reference material
// shares nothing with it.
//
// Shaders by name: "Lit" (directional light, ambient, fog, emission, colour add,
// tint), "Transparent" (see-through), "Sky" (three-colour vertical gradient),
// "Unlit", "Particles", "Lines", "UI". Property names the game uses: "_Color",
// "_TintColor", "_ColorAdd", "_EmissionColor", "_SkyColor1".."_SkyColor3",
// "_MainTex"; keyword "_EMISSION".
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Texture;

class Material {
public:
    Material() = default;
    explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}
    Material(const Material& other);  // a copy with its own properties
    Material& operator=(const Material& other);

    std::string name;
    std::string shader = "Lit";
    int renderQueue = 2000;  // ≥ 3000 draws after opaque objects, blended

    bool HasProperty(const std::string& property) const;
    void SetColor(const std::string& property, const glm::vec4& color);
    glm::vec4 GetColor(const std::string& property) const;  // white when absent
    void SetFloat(const std::string& property, float value);
    float GetFloat(const std::string& property) const;  // 0 when absent
    void SetTexture(const std::string& property, std::shared_ptr<const Texture> texture);
    std::shared_ptr<const Texture> GetTexture(const std::string& property) const;
    void EnableKeyword(const std::string& keyword);
    void DisableKeyword(const std::string& keyword);
    bool IsKeywordEnabled(const std::string& keyword) const;

    /// "_Color" shorthand.
    glm::vec4 Color() const { return GetColor("_Color"); }
    void SetColor(const glm::vec4& c) { SetColor("_Color", c); }

    const std::map<std::string, glm::vec4>& Colors() const { return colors_; }
    const std::map<std::string, float>& Floats() const { return floats_; }
    const std::map<std::string, std::shared_ptr<const Texture>>& Textures() const { return textures_; }
    const std::set<std::string>& Keywords() const { return keywords_; }
    /// Process-unique id, changes only with identity (batching key).
    std::uint64_t Id() const { return id_; }
    /// Changes on every property edit.
    std::uint64_t Version() const { return version_; }

private:
    std::map<std::string, glm::vec4> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, std::shared_ptr<const Texture>> textures_;
    std::set<std::string> keywords_;
    std::uint64_t id_ = NextId();
    std::uint64_t version_ = 1;
    static std::uint64_t NextId();
};

class Texture {
public:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4, top row first
    std::uint64_t Id() const { return id_; }
    /// Changes with MarkChanged: a device holding a copy uploads the pixels again.
    std::uint64_t Version() const { return version_; }
    void MarkChanged() { ++version_; }

private:
    std::uint64_t id_ = NextId();
    std::uint64_t version_ = 1;
    static std::uint64_t NextId();
};

}  // namespace engine
