#pragma once
// Varn::Toolkit::Localization::UILanguageRow — the language row of the debug panel in
// the retained UI (LocalizationManager::DrawDebug is the same row for the Dear ImGui
// overlay): one copy of `buttonTemplate` under `buttonsCont` per locale of the
// manager's list, in list order, captioned (its first RichText) with the locale's
// languageCode, green for the current locale and white for the others; a press calls
// SetLanguage with that locale's language. Built on its first frame, recoloured on
// every OnLangChanged. The "Lang :" label is authored beside it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

namespace engine {
class Button;
class Node;
class RichText;
}  // namespace engine

namespace Varn::Toolkit::Localization {

class UILanguageRow final : public engine::Component {
public:
    ENGINE_COMPONENT(UILanguageRow)

    engine::Ref<engine::Button> buttonTemplate;
    engine::Ref<engine::Node> buttonsCont;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("buttonTemplate", &UILanguageRow::buttonTemplate);
        f.Field("buttonsCont", &UILanguageRow::buttonsCont);
    }

    /// The captions of the row's buttons, in order (tests).
    const std::vector<engine::Ref<engine::RichText>>& Captions() const { return captions_; }
    /// Colours the captions after the current locale.
    void Refresh();

    void Start() override;
    void OnDestroy() override;

private:
    std::vector<engine::Ref<engine::RichText>> captions_;
    engine::Subscription changed_;
};

}  // namespace Varn::Toolkit::Localization
