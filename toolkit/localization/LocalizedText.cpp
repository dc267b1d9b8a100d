/*
 * Writes the translation of a key through the object's TextWrapper, at Start, on each language
 * change and when the key is replaced. Awake must find the wrapper before Start writes, and every
 * write ends in SetText, which does nothing when there is no wrapper.
 */
#include "toolkit/localization/LocalizedText.h"

#include "engine/reflect/Fields.h"
#include "toolkit/localization/LocalizationManager.h"
#include "toolkit/localization/LocalizationUtils.h"

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::Localization::LocalizedText)

namespace Varn::Toolkit::Localization {

void LocalizedText::Awake()
{
    text = GetComponent<TextWrapper>();
}

void LocalizedText::Start()
{
    ApplyLocalization();
    if (LocalizationManager* manager = LocalizationManager::Instance())
        // A text destroyed this frame is dead at once but torn down at the end of the
        // frame: the handler checks first.
        langChanged_ = manager->OnLangChanged.Subscribe([self = engine::Ref<LocalizedText>(this)] {
            if (self) self->ApplyLocalization();
        });
}

void LocalizedText::OnDestroy()
{
    // Ends the subscription held by the manager's event; until then the weak reference in the
    // handler keeps a dead text from writing.
    langChanged_.Reset();
}

void LocalizedText::ApplyLocalization()
{
    if (key.empty()) {
        SetText(LocalizationUtils::empty);
        return;
    }
    const LocalizationManager* manager = LocalizationManager::Instance();
    // No manager and no current locale both arrive as nullptr, so both show "#####".
    SetText(LocalizationUtils::Localize(manager ? manager->CurrentLocale() : nullptr, key));
}

void LocalizedText::ChangeKey(const std::string& newKey)
{
    key = newKey;
    ApplyLocalization();
}

void LocalizedText::SetText(const std::string& content)
{
    if (TextWrapper* target = text.Get()) target->text(content);
}

}  // namespace Varn::Toolkit::Localization
