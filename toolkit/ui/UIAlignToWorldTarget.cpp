/*
 * Both hooks resolve the target reference at the moment of use and align only when it yields a
 * node, so an unset target simply leaves the rectangle where it was.
 */
#include "toolkit/ui/UIAlignToWorldTarget.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "toolkit/ui/UIUtils.h"

namespace Varn::Toolkit::UI {

void UIAlignToWorldTarget::Start()
{
    rectTransform = engine::RectTransform::Of(GetObject());
    if (engine::Node* t = target.Get()) UIUtils::AlignToWorldObject(*t, rectTransform.Get());
}

void UIAlignToWorldTarget::Update()
{
    if (!keepAligned) return;
    if (engine::Node* t = target.Get()) UIUtils::AlignToWorldObject(*t, rectTransform.Get());
}

}  // namespace Varn::Toolkit::UI

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::UI::UIAlignToWorldTarget)
