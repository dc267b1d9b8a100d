/*
 * Builds one button per locale at Start and recolours their captions whenever the language
 * changes. Start fills captions_ in list order and Refresh walks the same list with its own
 * counter, so both must skip the same entries. A press goes through the manager, whose event then
 * brings control back to Refresh.
 */
#include "toolkit/localization/UILanguageRow.h"

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichText.h"
#include "toolkit/localization/LocalizationManager.h"

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::Localization::UILanguageRow)

namespace Varn::Toolkit::Localization {

namespace {

constexpr glm::vec4 kCurrent(0.3f, 0.9f, 0.4f, 1.0f);
constexpr glm::vec4 kOther(1.0f, 1.0f, 1.0f, 1.0f);

}  // namespace

void UILanguageRow::Start()
{
    LocalizationManager* manager = LocalizationManager::Instance();
    const engine::Button* source = buttonTemplate.Get();
    engine::Node* cont = buttonsCont.Get();
    if (!manager || !source || !cont || !manager->localesList) return;
    for (const engine::AssetRef<LocaleDef>& locale : manager->localesList->locales) {
        if (!locale) continue;
        engine::Button* button = engine::Instantiate(source, cont);
        if (!button) continue;
        button->GetObject().SetActive(true);
        // Copied so that the handler keeps no pointer to the locale; the manager is looked up
        // again at each press.
        const engine::SystemLanguage lang = locale->language;
        button->onClick.Add([lang] {
            if (LocalizationManager* m = LocalizationManager::Instance()) m->SetLanguage(lang);
        });
        engine::RichText* caption = button->GetComponentInChildren<engine::RichText>(true);
        if (caption) caption->SetText(locale->languageCode);
        // Added even when null, to keep later captions at their index.
        captions_.emplace_back(caption);
    }
    changed_ = manager->OnLangChanged.Subscribe([this] { Refresh(); });
    Refresh();
}

void UILanguageRow::OnDestroy()
{
    // The handler captures a plain `this`, so it must not outlive the component.
    changed_.Reset();
}

void UILanguageRow::Refresh()
{
    const LocalizationManager* manager = LocalizationManager::Instance();
    if (!manager || !manager->localesList) return;
    const LocaleDef* current = manager->CurrentLocale();
    std::size_t i = 0;
    for (const engine::AssetRef<LocaleDef>& locale : manager->localesList->locales) {
        // Null locales got no button: in the list A, null, B, the caption of B is number 1.
        if (!locale) continue;
        if (i >= captions_.size()) break;
        if (engine::RichText* caption = captions_[i].Get())
            caption->color = current && current->language == locale->language ? kCurrent : kOther;
        ++i;
    }
}

}  // namespace Varn::Toolkit::Localization
