#pragma once
// Varn::Toolkit::Localization::TextWrapper — one string forwarded to every text
// widget it lists, whichever of the two kinds they are (engine::Text, the basic
// widget, and engine::RichText, the advanced one). Everything the code writes on
// screen goes through one.
//
// Widget search: with `autoFind` set (the default), the first time it is due — when
// the component is created (Awake), or at the first write if that comes earlier —
// both lists are replaced by the widgets found on this object and its descendants,
// in the engine's component search order, keeping only those whose object is active
// in the hierarchy at that moment. The search is made once: a widget added or
// activated later is never written. So a wrapper first written while its object is
// inactive finds nothing and stays empty; let the object be activated first, or turn
// `autoFind` off and list the widgets. With `autoFind` off the authored lists are
// used as they are.
//
// text(value) stores the value, then writes it into every widget of `tmTexts`, then
// of `uiTexts`, in list order (destroyed widgets are skipped). A widget already
// showing the value is left alone, and a write reuses each widget's string, so
// writing allocates nothing once the strings have grown to fit.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace Varn::Toolkit::Localization {

class TextWrapper final : public engine::Component {
public:
    ENGINE_COMPONENT(TextWrapper)

    bool autoFind = true;
    std::vector<engine::Ref<engine::Text>> uiTexts;
    std::vector<engine::Ref<engine::RichText>> tmTexts;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("autoFind", &TextWrapper::autoFind);
        f.Field("uiTexts", &TextWrapper::uiTexts);
        f.Field("tmTexts", &TextWrapper::tmTexts);
        f.Field("autoFindDone", &TextWrapper::autoFindDone, engine::NotAuthored);
        f.Field("_text", &TextWrapper::_text, engine::NotAuthored);
    }

    void text(const std::string& value);
    const std::string& text() const { return _text; }

    void Awake() override;

private:
    void AutoFind();

    bool autoFindDone = false;
    std::string _text;
};

}  // namespace Varn::Toolkit::Localization
