#pragma once
// Ambiance::SpecialColorDef — the colours and texture an ambiance gives one special
// material (found by `id`, exact comparison).
#include <string>

#include <glm/glm.hpp>

#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/TextureAsset.h"

namespace Ambiance {

struct SpecialColorDef {
    std::string id;
    /// The material's main colour ("_Color"), and its "_TintColor" where it has one.
    glm::vec4 color{1.0f};
    /// "_ColorAdd", where the material has it.
    glm::vec4 colorAdd{0.0f};
    /// "_EmissionColor", where the material has it (the "_EMISSION" keyword is then enabled).
    glm::vec4 colorEmission{0.0f, 0.0f, 0.0f, 1.0f};
    /// The main texture ("_MainTex"); none: the reference material's main texture.
    engine::AssetRef<engine::TextureAsset> texture;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("id", &SpecialColorDef::id);
        f.Field("color", &SpecialColorDef::color);
        f.Field("colorAdd", &SpecialColorDef::colorAdd);
        f.Field("colorEmission", &SpecialColorDef::colorEmission);
        f.Field("texture", &SpecialColorDef::texture);
    }
};

}  // namespace Ambiance
