#pragma once
// Ambiance::SpecialTemplateDef — a decoration an ambiance shows through the
// AmbianceTemplateSpawner whose templateId is `id`, placed between the two offsets.
//
// `template_` is read and written as "template" (a template path in content).
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

namespace Ambiance {

struct SpecialTemplateDef {
    std::string id;
    /// The decoration to show (a template's root object).
    engine::Ref<engine::Object> template_;
    /// Bounds of the decoration's local position under the spawner.
    glm::vec3 offsetMin{0.0f};
    glm::vec3 offsetMax{0.0f};

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("id", &SpecialTemplateDef::id);
        f.Field("template", &SpecialTemplateDef::template_);
        f.Field("offsetMin", &SpecialTemplateDef::offsetMin);
        f.Field("offsetMax", &SpecialTemplateDef::offsetMax);
    }
};

}  // namespace Ambiance
