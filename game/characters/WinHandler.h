#pragma once
// WinHandler: the player's win detector.
//
// The player's collider reaching a WinZone (entering its trigger volume, or
// starting a collision with any collider of the zone's hierarchy) runs CheckEnd:
// the zone's final friend plays "Win" at every such contact, and the first zone
// reached is kept (DidReachEnd: onReachEnd, a SMALL pulse). The win itself
// (DidWin: Won, onWin, winFx at the player, a BIG pulse) happens once, as soon as a
// zone is held and CanWin is true; writing CanWin = true with a zone held completes
// it. Leaving the held zone's trigger clears the zone, but a win is never undone.
// A disabled handler ignores zones.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "game/core/CoreBehaviour.h"
#include "toolkit/fx/FX.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

class WinZone;

class WinHandler : public CoreBehaviour {
public:
    ENGINE_COMPONENT(WinHandler)

    /// Played at the player at the win; may be none; authored.
    engine::Ref<Varn::Toolkit::FX> winFx;
    /// Fired when a zone is first reached.
    engine::Event<> onReachEnd;
    /// Fired once at the win (the player's OnWin first, then the core controller).
    engine::Event<> onWin;

    template <class F>
    static void Reflect(F& f)
    {
        CoreBehaviour::Reflect(f);
        f.Field("winFx", &WinHandler::winFx);
        f.Field("PendingWin", &WinHandler::pendingWin_, engine::NotAuthored);
        f.Field("Won", &WinHandler::won_, engine::NotAuthored);
        f.Field("_canWin", &WinHandler::_canWin, engine::NotAuthored);
    }

    /// Cleared by the win; nothing else writes it.
    bool PendingWin() const { return pendingWin_; }
    void SetPendingWin(bool value) { pendingWin_ = value; }
    /// The win has happened (never cleared).
    bool Won() const { return won_; }
    /// The zone reached, or none.
    ::WinZone* WinZone() const;

    bool CanWin() const { return _canWin; }
    /// Stores the value; true with a zone held completes the win.
    void SetCanWin(bool value);

    /// Keeps the first zone reached; wins when CanWin.
    void DidReachEnd(::WinZone* winZone);
    /// The win, once: Won, onWin, winFx, a BIG pulse.
    void DidWin();
    /// A contact with `other`: a zone on it or an ancestor is reached.
    void CheckEnd(engine::Object* other);

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    bool pendingWin_ = false;
    bool won_ = false;
    engine::Ref<::WinZone> winZone_;
    bool _canWin = false;
};
