#pragma once
// SceneRenderSettings: RenderSettings authored in a scene file. When enabled it
// writes its values into RenderSettings (fog, ambient light, sky material); code
// may change RenderSettings afterwards (an ambiance switching the sky).
//
//     {"$type": "SceneRenderSettings", "fogEnabled": true, "fogColor": [0.6, 0.7, 0.8, 1],
//      "fogStart": 20, "fogEnd": 80, "skybox": "materials/Sky.json"}
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/MaterialAsset.h"

namespace engine {

class SceneRenderSettings final : public Component {
public:
    ENGINE_COMPONENT(SceneRenderSettings)

    bool fogEnabled = false;
    glm::vec4 fogColor{0.6f, 0.7f, 0.8f, 1.0f};
    float fogStart = 20.0f;
    float fogEnd = 80.0f;
    glm::vec4 ambientLight{0.35f, 0.35f, 0.35f, 1.0f};
    AssetRef<MaterialAsset> skybox;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("fogEnabled", &SceneRenderSettings::fogEnabled);
        f.Field("fogColor", &SceneRenderSettings::fogColor);
        f.Field("fogStart", &SceneRenderSettings::fogStart);
        f.Field("fogEnd", &SceneRenderSettings::fogEnd);
        f.Field("ambientLight", &SceneRenderSettings::ambientLight);
        f.Field("skybox", &SceneRenderSettings::skybox);
    }

    /// Writes the values into RenderSettings.
    void Apply() const;
    void OnEnable() override { Apply(); }
};

}  // namespace engine
