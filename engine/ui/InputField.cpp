/*
 * Runs a text entry from per-frame keyboard input. Clicks and selection give it focus; Update then
 * edits the text through Filter, fires the events and ends the edit on Return or Escape.
 * LateUpdate calls Refresh, which pushes the masked text, caret and placeholder state to the
 * linked graphics. Listeners may destroy the field, so a Ref to itself is checked after an event
 * before members are used again.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/EventSystem.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::InputField)

namespace {

// True for the second and later bytes of a UTF-8 character, whose top two bits are 10. In é (C3
// A9) only A9 matches, so counting the other bytes counts characters.
bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t CountChars(std::string_view s)
{
    size_t n = 0;
    for (char c : s) n += IsContinuation(c) ? 0 : 1;
    return n;
}

void PopChar(std::string& s)
{
    while (!s.empty() && IsContinuation(s.back())) s.pop_back();
    if (!s.empty()) s.pop_back();
}

}  // namespace

// Returns the characters of `typed` that may follow `haveChars` existing ones. Rejected characters
// use up none of the limit: with a limit of 5 and 4 present, "ab" yields "a".
std::string InputField::Filter(std::string_view typed, size_t haveChars) const
{
    std::string out;
    size_t i = 0;
    while (i < typed.size()) {
        size_t len = 1;
        while (i + len < typed.size() && IsContinuation(typed[i + len])) ++len;
        std::string_view ch = typed.substr(i, len);
        i += len;
        const unsigned char first = static_cast<unsigned char>(ch[0]);
        if (first < 0x20 || first == 0x7F) continue;  // control characters
        if (characterLimit > 0 && haveChars >= static_cast<size_t>(characterLimit)) break;
        if (contentType == InputContentType::IntegerNumber) {
            const bool digit = ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9';
            // Kept characters raise haveChars, so a minus passes only in first place: "-1-2"
            // becomes "-12".
            const bool sign = ch.size() == 1 && ch[0] == '-' && haveChars == 0;
            if (!digit && !sign) continue;
        }
        out.append(ch);
        ++haveChars;
    }
    return out;
}

void InputField::SetTextWithoutNotify(std::string value)
{
    text_ = Filter(value, 0);
    Refresh();
}

void InputField::SetText(std::string value)
{
    std::string before = text_;
    SetTextWithoutNotify(std::move(value));
    if (text_ != before) onValueChanged.Invoke(text_);
}

std::string InputField::DisplayText() const
{
    if (contentType != InputContentType::Password) return text_;
    std::string masked;
    for (size_t i = CountChars(text_); i > 0; --i) masked += asteriskChar;
    return masked;
}

void InputField::ActivateInputField()
{
    // A click and a selection can both arrive here; the second does nothing and leaves the caret's
    // timing alone.
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    focusTime_ = Time::RealTime();
    Refresh();
}

void InputField::DeactivateInputField()
{
    if (!focused_) return;
    // Cleared before the event and the deselection below, so a nested call through OnDeselect
    // returns at once and onEndEdit does not fire twice.
    focused_ = false;
    Refresh();
    Ref<InputField> self(this);
    onEndEdit.Invoke(text_);
    if (!self) return;
    if (EventSystem* es = EventSystem::current(GetScene()); es && es->currentSelectedGameObject() == &GetObject())
        es->SetSelectedGameObject(nullptr);
}

void InputField::Update()
{
    if (!focused_) return;
    Ref<InputField> self(this);
    const std::string_view typed = Input::inputString();
    const bool back = Input::GetKeyDown(KeyCode::Backspace);
    if (!typed.empty() || back) {
        std::string before = text_;
        if (back) PopChar(text_);
        // Backspace is applied first, so in a full field it makes room for a character typed in
        // the same frame.
        text_ += Filter(typed, CountChars(text_));
        if (text_ != before) {
            focusTime_ = Time::RealTime();  // the caret shows while typing
            onValueChanged.Invoke(text_);
            if (!self) return;
        }
    }
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
        onSubmit.Invoke(text_);
        if (!self) return;
        DeactivateInputField();
    } else if (Input::GetKeyDown(KeyCode::Escape)) {
        DeactivateInputField();
    }
}

void InputField::Refresh()
{
    if (TextGraphic* t = textComponent.Get()) {
        std::string shown = DisplayText();
        if (focused_) {
            const double since = Time::RealTime() - focusTime_;
            // The caret shows for the first half of each cycle. At 0.85 blinks per second a cycle
            // lasts about 1.18 s, so it is on for about 0.59 s from focusTime_.
            const bool on = caretBlinkRate <= 0.0f || std::fmod(since * caretBlinkRate, 1.0) < 0.5;
            if (on) shown += "|";
        }
        if (t->text != shown) t->text = std::move(shown);
    }
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty() && !focused_);
}

void InputField::LateUpdate()
{
    Selectable::LateUpdate();
    Refresh();
}

void InputField::OnDisable()
{
    Selectable::OnDisable();
    // Disabling drops the focus without firing onEndEdit; the text stays as typed.
    focused_ = false;
}

void InputField::OnPointerClick(PointerEventData&)
{
    ActivateInputField();
}

void InputField::OnSelect()
{
    ActivateInputField();
}

void InputField::OnDeselect()
{
    DeactivateInputField();
}

}  // namespace engine
