/*
 * Start has to store the element's own rectangle before AlignNow runs, because every alignment
 * here goes through that cached reference; later moves of targetPosition show only on another
 * AlignNow.
 */
#include "toolkit/ui/UIAlignToWorldPosition.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "toolkit/ui/UIUtils.h"

namespace Varn::Toolkit::UI {

void UIAlignToWorldPosition::Start()
{
    rectTransform = engine::RectTransform::Of(GetObject());
    AlignNow();
}

void UIAlignToWorldPosition::Update()
{
    if (keepAligned) AlignNow();
}

void UIAlignToWorldPosition::AlignNow()
{
    UIUtils::AlignToWorldPosition(targetPosition, rectTransform.Get());
}

}  // namespace Varn::Toolkit::UI

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::UI::UIAlignToWorldPosition)
