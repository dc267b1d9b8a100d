#pragma once
// MaterialAsset: a material authored as content.
//
//     {"$type": "MaterialAsset", "shader": "Lit", "colors": {"_Color": [1, 0, 0, 1]},
//      "floats": {"_Glossiness": 0.2}, "keywords": ["_EMISSION"], "renderQueue": 2000,
//      "textures": {"_MainTex": "textures/particle.json"}}
//
// Textures are TextureAsset files by path (a missing or broken one is a content
// error of that file).
//
// Every renderer naming the same file shares one Material (they batch together);
// a renderer that needs its own copies it (MeshRenderer::GetMaterial).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/Material.h"
#include "engine/render/TextureAsset.h"

namespace engine {

class MaterialAsset {
public:
    std::string name;
    std::string shader = "Lit";
    std::map<std::string, glm::vec4> colors;
    std::map<std::string, float> floats;
    std::vector<std::string> keywords;
    int renderQueue = 2000;
    std::map<std::string, AssetRef<TextureAsset>> textures;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("name", &MaterialAsset::name);
        f.Field("shader", &MaterialAsset::shader);
        f.Field("colors", &MaterialAsset::colors);
        f.Field("floats", &MaterialAsset::floats);
        f.Field("keywords", &MaterialAsset::keywords);
        f.Field("renderQueue", &MaterialAsset::renderQueue);
        f.Field("textures", &MaterialAsset::textures);
    }

    /// Checks the shader name and builds the shared material.
    void OnAfterDeserialize();

    /// The material every user of this asset shares (built on first use).
    const std::shared_ptr<Material>& SharedMaterial() const;
    /// A new material with these properties (owned by the caller).
    std::shared_ptr<Material> CreateMaterial() const;

    /// The shaders a material may name.
    static bool IsKnownShader(const std::string& shader);

private:
    mutable std::shared_ptr<Material> material_;
};

}  // namespace engine
