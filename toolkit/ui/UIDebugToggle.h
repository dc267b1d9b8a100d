#pragma once
// Varn::Toolkit::UI::UIDebugToggle — the hidden switch of the testers' debug panel and
// its lock.
//
// `debugToggle` is the switch: a canvas group whose object carries a button. It stays
// active, so it still takes taps, but is fully transparent while hidden. A tap runs
// ToggleClicked():
//   1. the panel open: SetEnabled(false);
//   2. not passwordLocked: SetEnabled(true);
//   3. otherwise the tap is counted on real time: more than maxTryOpenDt since the
//      last counted tap starts the count again at 1, else it grows by 1; reaching
//      tryOpenTapCount opens the panel (which, locked, shows the access-code entry).
//      The time of the tap is kept in every case; the count is not reset on opening.
// Holding `holdUnlockButton` opens it too (SetEnabled(true)).
//
// SetEnabled(enabled): `nonLockedPanel` active = enabled; `lockedPanel` active =
// enabled and unlocked; `passwordPanel` active = enabled and locked; the switch's alpha
// 1 when enabled, or when neither locked nor forceUnlockHideToggle, else 0.
//
// The lock: `passwordLocked` is true at creation (in the editor, --editor, it is
// `lockInEditor`). `password` is the build's access code as a salted digest, read at
// creation from `accessConf` (content/defs/Debug.json, DebugAccessConf.h); the code
// itself is kept nowhere. SubmitPassword() hashes the text of `passInput` with the
// salt and compares digests in constant time: the exact code (case-sensitive) lifts
// the lock until the application starts again and opens the panel; anything else
// changes nothing. With no code configured (an empty or malformed setting) the lock
// cannot be lifted; creation says so once in the log. Nothing typed is ever logged.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UICall.h"
#include "toolkit/ui/DebugAccessConf.h"
#include "toolkit/ui/UIHoldButton.h"

namespace Varn::Toolkit::UI {

class UIDebugToggle final : public engine::Component, public engine::UICallReceiver {
public:
    ENGINE_COMPONENT(UIDebugToggle)

    engine::Ref<engine::CanvasGroup> debugToggle;
    engine::Ref<engine::Object> nonLockedPanel;
    engine::Ref<engine::Object> lockedPanel;
    bool lockInEditor = false;
    int tryOpenTapCount = 4;
    float maxTryOpenDt = 0.25f;
    engine::Ref<engine::Object> passwordPanel;
    /// The access code is still required.
    bool passwordLocked = true;
    /// The configured salted digest ("sha256:<salt hex>:<digest hex>"; empty: none).
    std::string password;
    engine::Ref<UIHoldButton> holdUnlockButton;
    engine::Ref<engine::InputField> passInput;
    engine::Ref<engine::Button> passSumbitButton;
    /// Keep the switch invisible while closed even once unlocked.
    bool forceUnlockHideToggle = false;
    /// Where `password` comes from (content/defs/Debug.json).
    engine::AssetRef<DebugAccessConf> accessConf;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("debugToggle", &UIDebugToggle::debugToggle);
        f.Field("nonLockedPanel", &UIDebugToggle::nonLockedPanel);
        f.Field("lockedPanel", &UIDebugToggle::lockedPanel);
        f.Field("lockInEditor", &UIDebugToggle::lockInEditor);
        f.Field("tryOpenTapCount", &UIDebugToggle::tryOpenTapCount);
        f.Field("maxTryOpenDt", &UIDebugToggle::maxTryOpenDt);
        f.Field("passwordPanel", &UIDebugToggle::passwordPanel);
        f.Field("passwordLocked", &UIDebugToggle::passwordLocked, engine::NotAuthored);
        f.Field("password", &UIDebugToggle::password, engine::NotAuthored);
        f.Field("holdUnlockButton", &UIDebugToggle::holdUnlockButton);
        f.Field("passInput", &UIDebugToggle::passInput);
        f.Field("passSumbitButton", &UIDebugToggle::passSumbitButton);
        f.Field("forceUnlockHideToggle", &UIDebugToggle::forceUnlockHideToggle);
        f.Field("lastTryOpenTime", &UIDebugToggle::lastTryOpenTime, engine::NotAuthored);
        f.Field("tryOpenCount", &UIDebugToggle::tryOpenCount, engine::NotAuthored);
        f.Field("isVisible", &UIDebugToggle::isVisible, engine::NotAuthored);
        f.Field("accessConf", &UIDebugToggle::accessConf);
    }

    void SetEnabled(bool enabled);
    void ToggleClicked();
    void SubmitPassword();

    bool IsVisible() const { return isVisible; }
    int TryOpenCount() const { return tryOpenCount; }

    /// Content calls: "ToggleClicked", "SubmitPassword", "Open", "Close".
    bool OnUICall(const std::string& method, std::optional<bool> value) override;

    void Awake() override;
    void OnDestroy() override;

private:
    /// Reads `password` into digest_; logs once when there is no usable code.
    void ReadAccessCode();

    double lastTryOpenTime = -1e9;
    int tryOpenCount = 0;
    bool isVisible = false;
    DebugAccessConf::Digest digest_;
    bool hasCode_ = false;
    engine::Subscription toggleClick_, submitClick_, hold_;
};

}  // namespace Varn::Toolkit::UI
