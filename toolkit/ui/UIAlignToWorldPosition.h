#pragma once
// Varn::Toolkit::UI::UIAlignToWorldPosition — keeps a UI element over a world
// position as the main camera sees it (UIUtils::AlignToWorldPosition). On its first
// frame it takes its own rectangle and aligns; with `keepAligned` it aligns again
// every frame; AlignNow() aligns on demand (after moving `targetPosition`).
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/ui/RectTransform.h"

namespace Varn::Toolkit::UI {

class UIAlignToWorldPosition final : public engine::Component {
public:
    ENGINE_COMPONENT(UIAlignToWorldPosition)

    glm::vec3 targetPosition{0.0f};
    bool keepAligned = false;
    engine::Ref<engine::RectTransform> rectTransform;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("targetPosition", &UIAlignToWorldPosition::targetPosition);
        f.Field("keepAligned", &UIAlignToWorldPosition::keepAligned);
        f.Field("rectTransform", &UIAlignToWorldPosition::rectTransform);
    }

    void AlignNow();

    void Start() override;
    void Update() override;
};

}  // namespace Varn::Toolkit::UI
