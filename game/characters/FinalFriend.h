#pragma once
// FinalFriend: the character waiting in the win zone. Its animation controller has
// the triggers "Free" (the zone opened) and "Win" (the player reached it).
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

class FinalFriend : public engine::Component {
public:
    ENGINE_COMPONENT(FinalFriend)

    /// The friend's animation controller; authored.
    engine::Ref<engine::Animator> anim;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("anim", &FinalFriend::anim);
    }

    /// Sets the "Free" trigger.
    void OnFree();
    /// Sets the "Win" trigger.
    void OnWin();
};
