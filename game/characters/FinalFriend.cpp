/*
 * Passes the two win-zone moments to the friend's animator as triggers; without an animator
 * nothing happens.
 */
#include "game/characters/FinalFriend.h"

#include "engine/reflect/Fields.h"

ENGINE_REGISTER_COMPONENT(FinalFriend)

void FinalFriend::OnFree()
{
    if (engine::Animator* a = anim.Get()) a->SetTrigger("Free");
}

void FinalFriend::OnWin()
{
    if (engine::Animator* a = anim.Get()) a->SetTrigger("Win");
}
