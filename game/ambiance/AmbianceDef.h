#pragma once
// Ambiance::AmbianceDef — one colour ambiance (definition asset): the three sky
// colours, the fog colour, the colours of the special materials, the decorations,
// the variant used in its place while on fire, and optionally the colours of the
// sun and of the ambient light (which tint everything, the buildings among them).
//
//     {"$type": "AmbianceDef", "skyColor1": [0.3, 0.5, 0.9, 1], ..., "fogColor": [...],
//      "specialColors": [{"id": "ground", "color": [...]}],
//      "specialTemplates": [{"id": "props", "template": "templates/Tree.json",
//                            "offsetMin": [-1, 0, 0], "offsetMax": [1, 0, 0]}],
//      "fireAmbiance": "defs/ambiances/DesertFire.json"}
//
// The controller handles an ambiance as an engine::AssetRef (the asset and its
// path); the ambiance's name in messages is the file name of that path without its
// extension ("defs/ambiances/Desert.json" is "Desert").
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldsFwd.h"
#include "game/ambiance/SpecialColorDef.h"
#include "game/ambiance/SpecialTemplateDef.h"

namespace Ambiance {

class AmbianceDef : public std::enable_shared_from_this<AmbianceDef> {
public:
    glm::vec4 skyColor1{1.0f};
    glm::vec4 skyColor2{1.0f};
    glm::vec4 skyColor3{1.0f};
    glm::vec4 fogColor{1.0f};
    std::vector<SpecialColorDef> specialColors;
    std::vector<SpecialTemplateDef> specialTemplates;
    /// The variant used in place of this one while on fire; none: this one.
    engine::AssetRef<AmbianceDef> fireAmbiance;
    /// Colour of the controller's dirLight and the scene's ambient light; an alpha of
    /// 0 (the default) keeps the scene's own (as it was before the first ambiance).
    glm::vec4 lightColor{0.0f};
    glm::vec4 ambientLight{0.0f};

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("skyColor1", &AmbianceDef::skyColor1);
        f.Field("skyColor2", &AmbianceDef::skyColor2);
        f.Field("skyColor3", &AmbianceDef::skyColor3);
        f.Field("fogColor", &AmbianceDef::fogColor);
        f.Field("specialColors", &AmbianceDef::specialColors);
        f.Field("specialTemplates", &AmbianceDef::specialTemplates);
        f.Field("fireAmbiance", &AmbianceDef::fireAmbiance);
        f.Field("lightColor", &AmbianceDef::lightColor);
        f.Field("ambientLight", &AmbianceDef::ambientLight);
    }

    /// The first special colour with this id, or nullptr.
    const SpecialColorDef* GetSpecialColor(const std::string& id) const;
    /// The first special template with this id, or nullptr.
    const SpecialTemplateDef* GetSpecialTemplate(const std::string& id) const;

    // Authoring actions (buttons of the tools): apply this ambiance on the scene's
    // AmbianceController, as it is or with its fire variant, without touching the
    // controller's index or pin. Nothing without a controller. They are public
    // because a tool has no other way in.
    void Try() const;
    void TryFire() const;

    /// The name of an ambiance asset: its file name without the extension.
    static std::string AssetName(const engine::AssetRef<AmbianceDef>& ambiance);
};

}  // namespace Ambiance
