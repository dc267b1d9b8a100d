#pragma once
// InputField: a one-line text entry. A press on it selects it and gives it the
// keyboard focus (a press elsewhere takes it away); while focused, the characters
// typed (Input::inputString) are added at the end, Backspace removes the last
// character, Return submits (onSubmit, then onEndEdit, and the focus goes) and
// Escape ends the edit (onEndEdit). Every change of the text fires onValueChanged.
//
// The text shows in `textComponent`, as typed or, for Password, one asteriskChar
// per character; a caret blinks at the end while focused. `placeholder` shows while
// the text is empty and the field is not focused. characterLimit > 0 caps the
// number of characters; IntegerNumber takes digits only (and a leading minus).
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextGraphic.h"

namespace engine {

enum class InputContentType { Standard, Password, IntegerNumber };

template <>
struct EnumNames<InputContentType> {
    static constexpr std::pair<InputContentType, const char*> values[] = {
        {InputContentType::Standard, "Standard"},
        {InputContentType::Password, "Password"},
        {InputContentType::IntegerNumber, "IntegerNumber"}};
};

class InputField final : public Selectable,
                         public IPointerClickHandler,
                         public ISelectHandler,
                         public IDeselectHandler {
public:
    ENGINE_COMPONENT(InputField)

    Ref<TextGraphic> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;
    InputContentType contentType = InputContentType::Standard;
    std::string asteriskChar = "*";
    float caretBlinkRate = 0.85f;  // blinks per second; 0: always shown

    template <class F>
    static void Reflect(F& f)
    {
        Selectable::Reflect(f);
        f.Field("text", &InputField::text_);
        f.Field("textComponent", &InputField::textComponent);
        f.Field("placeholder", &InputField::placeholder);
        f.Field("characterLimit", &InputField::characterLimit);
        f.Field("contentType", &InputField::contentType);
        f.Field("asteriskChar", &InputField::asteriskChar);
        f.Field("caretBlinkRate", &InputField::caretBlinkRate);
    }

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Event<const std::string&> onSubmit;

    const std::string& text() const { return text_; }
    /// Replaces the text (cut to the limit and the content type), firing
    /// onValueChanged when it changed.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    /// What the text component shows now (masked for passwords, without the caret).
    std::string DisplayText() const;

    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;

private:
    std::string Filter(std::string_view typed, size_t haveChars) const;
    void Refresh();
    std::string text_;
    bool focused_ = false;
    double focusTime_ = 0.0;
};

}  // namespace engine
