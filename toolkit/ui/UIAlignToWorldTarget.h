#pragma once
// Varn::Toolkit::UI::UIAlignToWorldTarget — keeps a UI element over a scene node as
// the main camera sees it (UIUtils::AlignToWorldObject). On its first frame it takes
// its own rectangle and, when `target` is set, aligns; with `keepAligned` it aligns
// again every frame while `target` is set, so a target given later (the HUD gives
// the player's) is followed from the next frame. Without `keepAligned` it aligns
// once and never follows.
//
// `target` is the node itself (every object's first component): content names the
// object, "#player", and its node is taken.
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/ui/RectTransform.h"

namespace Varn::Toolkit::UI {

class UIAlignToWorldTarget final : public engine::Component {
public:
    ENGINE_COMPONENT(UIAlignToWorldTarget)

    engine::Ref<engine::Node> target;
    bool keepAligned = false;
    engine::Ref<engine::RectTransform> rectTransform;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("target", &UIAlignToWorldTarget::target);
        f.Field("keepAligned", &UIAlignToWorldTarget::keepAligned);
        f.Field("rectTransform", &UIAlignToWorldTarget::rectTransform);
    }

    void Start() override;
    void Update() override;
};

}  // namespace Varn::Toolkit::UI
