/*
 * Trigger and collision contacts both go through CheckEnd to DidReachEnd, which holds the zone. A
 * win needs a held zone and _canWin, and these may come in either order: whichever arrives second
 * calls DidWin. Callbacks here may destroy objects, so refs are tested again after them.
 */
#include "game/characters/WinHandler.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/reflect/Fields.h"
#include "game/characters/WinZone.h"
#include "toolkit/vibration/VibrationManager.h"

ENGINE_REGISTER_COMPONENT(WinHandler)

using Varn::Toolkit::Vibration::VibrationManager;

namespace {

::WinZone* FindZone(engine::Object* other)
{
    return other ? other->GetComponentInParent<::WinZone>() : nullptr;
}

}  // namespace

::WinZone* WinHandler::WinZone() const
{
    return winZone_.Get();
}

void WinHandler::SetCanWin(bool value)
{
    _canWin = value;
    if (value && winZone_) DidWin();
}

void WinHandler::DidReachEnd(::WinZone* winZone)
{
    // A second contact while a zone is held stops here, so onReachEnd does not fire again until
    // the zone is cleared.
    if (!Enabled() || winZone_ || !winZone) return;
    winZone_ = winZone;
    // A listener may destroy this component; the ref tells whether members can still be used
    // afterwards.
    engine::Ref<WinHandler> self(this);
    onReachEnd.Invoke();
    if (!self) return;
    VibrationManager::Vibrate(VibrationManager::SMALL);
    if (_canWin) DidWin();
}

void WinHandler::DidWin()
{
    if (won_) return;
    pendingWin_ = false;
    // Set before onWin fires, so a listener that calls SetCanWin(true) returns at the check above
    // instead of winning twice.
    won_ = true;
    engine::Ref<WinHandler> self(this);
    onWin.Invoke();
    if (!self) return;
    Varn::Toolkit::FX::TryPlayInstance(winFx.Get(), &GetNode(), nullptr);
    VibrationManager::Vibrate(VibrationManager::BIG);
}

void WinHandler::CheckEnd(engine::Object* other)
{
    ::WinZone* zone = FindZone(other);
    if (!zone) return;
    engine::Ref<::WinZone> zoneRef(zone);
    if (FinalFriend* friendChar = zone->finalFriend.Get()) friendChar->OnWin();
    if (zoneRef) DidReachEnd(zoneRef.Get());
}

void WinHandler::OnTriggerEnter(engine::Collider& other)
{
    CheckEnd(&other.GetObject());
}

void WinHandler::OnTriggerExit(engine::Collider& other)
{
    ::WinZone* zone = FindZone(&other.GetObject());
    // Leaving some other zone does not drop the held one.
    if (zone && zone == winZone_.Get()) winZone_ = nullptr;
}

void WinHandler::OnCollisionEnter(const engine::Collision& collision)
{
    CheckEnd(collision.collider ? &collision.collider->GetObject() : collision.gameObject);
}
