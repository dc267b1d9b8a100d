/*
 * Holds a material's properties in maps by name and pairs them with two numbers: an id fixed at
 * construction and a version raised by the setters, so a cache can compare both instead of the
 * contents. Assignment keeps the id, while copy construction takes a new one. Getters return a
 * default for an absent name and do not insert it.
 */
#include "engine/render/Material.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> g_nextMaterialId{1};
std::atomic<std::uint64_t> g_nextTextureId{1};
}  // namespace

// The atomic counter gives distinct ids across threads without a lock.
std::uint64_t Material::NextId()
{
    return g_nextMaterialId++;
}
std::uint64_t Texture::NextId()
{
    return g_nextTextureId++;
}

// The maps are copied, but their texture pointers still refer to the same Texture objects.
Material::Material(const Material& other)
    : name(other.name),
      shader(other.shader),
      renderQueue(other.renderQueue),
      colors_(other.colors_),
      floats_(other.floats_),
      textures_(other.textures_),
      keywords_(other.keywords_),
      id_(NextId()),
      version_(1)
{}

Material& Material::operator=(const Material& other)
{
    if (this == &other) return *this;
    name = other.name;
    shader = other.shader;
    renderQueue = other.renderQueue;
    colors_ = other.colors_;
    floats_ = other.floats_;
    textures_ = other.textures_;
    keywords_ = other.keywords_;
    ++version_;  // identity kept, contents changed
    return *this;
}

bool Material::HasProperty(const std::string& property) const
{
    return colors_.count(property) || floats_.count(property) || textures_.count(property);
}

void Material::SetColor(const std::string& property, const glm::vec4& color)
{
    colors_[property] = color;
    ++version_;
}

glm::vec4 Material::GetColor(const std::string& property) const
{
    auto it = colors_.find(property);
    return it == colors_.end() ? glm::vec4(1.0f) : it->second;
}

void Material::SetFloat(const std::string& property, float value)
{
    floats_[property] = value;
    ++version_;
}

float Material::GetFloat(const std::string& property) const
{
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetTexture(const std::string& property, std::shared_ptr<const Texture> texture)
{
    // A null pointer is stored as an entry too, so HasProperty then reports the name as present.
    textures_[property] = std::move(texture);
    ++version_;
}

std::shared_ptr<const Texture> Material::GetTexture(const std::string& property) const
{
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::EnableKeyword(const std::string& keyword)
{
    // insert reports whether the keyword was new, so enabling it twice raises the version once.
    if (keywords_.insert(keyword).second) ++version_;
}

void Material::DisableKeyword(const std::string& keyword)
{
    if (keywords_.erase(keyword)) ++version_;
}

bool Material::IsKeywordEnabled(const std::string& keyword) const
{
    return keywords_.count(keyword) != 0;
}

}  // namespace engine
