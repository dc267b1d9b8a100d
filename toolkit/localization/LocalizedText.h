#pragma once
// Varn::Toolkit::Localization::LocalizedText — keeps the text of its object
// translated: the translation of `key` in the current locale, written through the
// TextWrapper on the same object (found on creation).
//
// On its first frame (Start) it writes the translation and subscribes to
// LocalizationManager::Instance()->OnLangChanged, so each language change writes the
// new one. Once the component is destroyed it writes nothing more (also later in the
// same frame), and the subscription is dropped when it is torn down. Without a
// manager in the scene at Start it writes "#####" and follows no language.
//
// An empty key writes "". A key the locale lacks shows as "#key#".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "toolkit/localization/TextWrapper.h"

namespace Varn::Toolkit::Localization {

class LocalizedText : public engine::Component {
public:
    ENGINE_COMPONENT(LocalizedText)

    std::string key;
    /// The TextWrapper on this object, found on creation.
    engine::Ref<TextWrapper> text;

    /// Writes the translation of `key` in the current locale ("" for an empty key).
    void ApplyLocalization();
    /// Stores `newKey` and writes its translation.
    void ChangeKey(const std::string& newKey);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("key", &LocalizedText::key);
        f.Field("text", &LocalizedText::text, engine::NotAuthored);
    }

private:
    void SetText(const std::string& content);

    engine::Subscription langChanged_;
};

}  // namespace Varn::Toolkit::Localization
