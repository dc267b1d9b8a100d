/*
 * Decides who gets to see a debug panel: taps, a long hold and content calls all end in
 * SetEnabled, which picks the visible panels from passwordLocked. Awake settles the lock and
 * parses the code before wiring the buttons, and SubmitPassword is the step that clears the lock.
 * Opening while locked therefore leads to the code entry.
 */
#include "toolkit/ui/UIDebugToggle.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/reflect/Fields.h"

namespace Varn::Toolkit::UI {

void UIDebugToggle::Awake()
{
    passwordLocked = engine::Device::IsEditor() ? lockInEditor : true;
    if (accessConf) password = accessConf->password;
    if (passwordLocked) ReadAccessCode();
    // Runs after the lock is settled, since the switch's alpha depends on passwordLocked.
    SetEnabled(false);
    if (engine::CanvasGroup* group = debugToggle.Get())
        if (auto* button = group->GetObject().GetComponent<engine::Button>())
            toggleClick_ = button->onClick.Subscribe([this] { ToggleClicked(); });
    if (engine::Button* submit = passSumbitButton.Get())
        submitClick_ = submit->onClick.Subscribe([this] { SubmitPassword(); });
    if (UIHoldButton* hold = holdUnlockButton.Get()) hold_ = hold->onHold.Subscribe([this] { SetEnabled(true); });
}

void UIDebugToggle::OnDestroy()
{
    // The handlers capture this, so the subscriptions must not outlive the component.
    toggleClick_.Reset();
    submitClick_.Reset();
    hold_.Reset();
}

void UIDebugToggle::ReadAccessCode()
{
    hasCode_ = DebugAccessConf::Parse(password, digest_);
    if (hasCode_) return;
    const std::string file = accessConf ? accessConf.Path() : std::string("accessConf not set");
    if (password.empty())
        engine::Log::InfoAt(&GetObject(),
                            "No debug access code is configured ({0}, field password): the debug panel stays locked",
                            file);
    else
        engine::Log::ErrorAt(&GetObject(),
                             "{0}: field password: expected \"sha256:<salt hex>:<digest hex>\" "
                             "(tools/make_access_code.py); the debug panel stays locked",
                             file);
}

void UIDebugToggle::SetEnabled(bool enabled)
{
    if (engine::Object* o = lockedPanel.Get()) o->SetActive(enabled && !passwordLocked);
    if (engine::Object* o = passwordPanel.Get()) o->SetActive(enabled && passwordLocked);
    if (engine::Object* o = nonLockedPanel.Get()) o->SetActive(enabled);
    if (engine::CanvasGroup* group = debugToggle.Get())
        group->alpha = enabled || (!passwordLocked && !forceUnlockHideToggle) ? 1.0f : 0.0f;
    isVisible = enabled;
}

void UIDebugToggle::ToggleClicked()
{
    if (isVisible) {
        SetEnabled(false);
        return;
    }
    if (!passwordLocked) {
        SetEnabled(true);
        return;
    }
    const double now = engine::Time::RealTime();
    // The initial lastTryOpenTime lies far in the past, so a first tap counts as 1. With the
    // defaults, taps at 10.0, 10.2, 10.4 and 10.6 seconds count 1, 2, 3, 4 and open the panel.
    if (now - lastTryOpenTime > maxTryOpenDt)
        tryOpenCount = 1;
    else
        ++tryOpenCount;
    lastTryOpenTime = now;
    // Equality means a count already past the threshold opens nothing; a pause longer than
    // maxTryOpenDt brings it back to 1.
    if (tryOpenCount == tryOpenTapCount) SetEnabled(true);
}

void UIDebugToggle::SubmitPassword()
{
    const engine::InputField* input = passInput.Get();
    // hasCode_ is tested before Matches, so digest_ is compared only after a successful parse.
    if (!input || !hasCode_ || !DebugAccessConf::Matches(digest_, input->text())) return;
    // Must precede SetEnabled(true), which would otherwise show the code entry again.
    passwordLocked = false;
    if (engine::InputField* field = passInput.Get()) field->SetTextWithoutNotify("");
    SetEnabled(true);
}

bool UIDebugToggle::OnUICall(const std::string& method, std::optional<bool>)
{
    if (method == "ToggleClicked")
        ToggleClicked();
    else if (method == "SubmitPassword")
        SubmitPassword();
    else if (method == "Open")
        SetEnabled(true);
    else if (method == "Close")
        SetEnabled(false);
    else
        return false;
    return true;
}

}  // namespace Varn::Toolkit::UI

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::UI::UIDebugToggle)
