/*
 * Turns the authored description of a material into a runtime Material. Reading a record checks
 * the shader name, then builds and caches one shared instance; an asset filled in by code gets its
 * instance on the first SharedMaterial call, without that check.
 */
#include "engine/render/MaterialAsset.h"

#include <stdexcept>

#include "engine/reflect/Fields.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::MaterialAsset)

namespace {
const char* const kShaders[] = {"Lit", "Transparent", "Sky", "Unlit", "Shadow", "Particles", "Lines", "UI"};
}

bool MaterialAsset::IsKnownShader(const std::string& shader)
{
    for (const char* k : kShaders)
        if (shader == k) return true;
    return false;
}

void MaterialAsset::OnAfterDeserialize()
{
    if (!IsKnownShader(shader)) {
        std::string names;
        for (const char* k : kShaders) names += (names.empty() ? "" : ", ") + std::string(k);
        throw std::runtime_error("unknown shader \"" + shader + "\"; expected one of " + names);
    }
    material_ = CreateMaterial();
}

// Builds a separate material on each call, so editing the result leaves the cached shared one
// alone.
std::shared_ptr<Material> MaterialAsset::CreateMaterial() const
{
    auto m = std::make_shared<Material>(shader);
    m->name = name;
    m->renderQueue = renderQueue;
    for (const auto& [property, color] : colors) m->SetColor(property, color);
    for (const auto& [property, value] : floats) m->SetFloat(property, value);
    for (const std::string& k : keywords) m->EnableKeyword(k);
    // Empty references are skipped, leaving that property unset.
    for (const auto& [property, texture] : textures)
        if (texture) m->SetTexture(property, texture->GetTexture());
    return m;
}

const std::shared_ptr<Material>& MaterialAsset::SharedMaterial() const
{
    // Field edits made after this point do not reach the cached material.
    if (!material_) material_ = CreateMaterial();
    return material_;
}

}  // namespace engine
