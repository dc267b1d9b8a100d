/*
 * Keeps a marker's two flags and passes them to its animator: at once if that is active and
 * enabled, otherwise when OnEnable repeats the refresh.
 */
#include "game/ui/UISection.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "toolkit/localization/TextWrapper.h"

ENGINE_REGISTER_COMPONENT(UISection)

void UISection::SetLevel(std::int64_t level)
{
    if (engine::Object* cont = levelCont.Get()) cont->SetActive(true);
    if (auto* t = levelTxt.Get()) t->text(std::to_string(level));
}

void UISection::Refresh(bool current, bool complete)
{
    // Kept before the early return, so a refresh of a hidden marker is not lost.
    current_ = current;
    complete_ = complete;
    engine::Animator* a = anim.Get();
    if (!a || !a->IsActiveAndEnabled()) return;
    a->SetBool("Current", current);
    a->SetBool("Complete", complete);
}

void UISection::OnEnable()
{
    Refresh(current_, complete_);
}
