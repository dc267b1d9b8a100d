#pragma once
// Varn::Toolkit::Localization::LocalizationManager — the scene's current language.
//
// One per scene (UniqueInstance: reach it with LocalizationManager::Instance()).
// On creation, with autoSetLang, it calls SetLanguage(the device's system language);
// without it no locale is current and every lookup answers "#####" until a language
// is set.
//
// SetLanguage(lang):
//   1. the current locale is cleared;
//   2. an empty (or missing) localesList logs the error "No locale defined" and stops:
//      no locale is current and OnLangChanged does not fire;
//   3. SystemLanguage::Unknown stands for the device's system language;
//   4. the first locale of the list whose language is `lang` becomes current;
//   5. when none is, the first locale of the list does, with the information line
//      "No specific locale found for language<Lang>. Using default : <Default>"
//      (the enumeration names; no space before the requested name);
//   6. OnLangChanged fires.
//
// LocalizeFormat substitutes "{0}", "{1}"... of the translated text ("{{" and "}}"
// write a brace). A text that does not fit the arguments (an index past the last
// argument, anything but digits between braces, a brace left open or a lone "}")
// logs the warning "Locale key <key> does not match the required format" and is
// answered unchanged. Arguments the text does not use are ignored.
//
// DrawDebug draws the language row of a debug panel (Dear ImGui); the game may
// register it with engine::DebugOverlay::AddPanel. It must run inside an ImGui window.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/reflect/AssetRef.h"
#include "toolkit/localization/LocaleDef.h"
#include "toolkit/localization/LocalesList.h"
#include "toolkit/pooling/UniqueInstance.h"

namespace Varn::Toolkit::Localization {

class LocalizationManager : public UniqueInstance<LocalizationManager> {
public:
    ENGINE_COMPONENT(LocalizationManager)

    engine::AssetRef<LocalesList> localesList;
    /// Set the system language on creation.
    bool autoSetLang = false;
    /// Fired after every change of the current locale (SetLanguage, TestLocale).
    engine::Event<> OnLangChanged;

    /// The current locale, or nullptr until a language is set.
    const LocaleDef* CurrentLocale() const { return currentLocale_.get(); }

    /// LocalizationUtils::Localize(CurrentLocale(), key).
    std::string Localize(const std::string& key) const;
    /// The translation of `key` with `args` in place of "{0}", "{1}"...
    std::string LocalizeFormat(const std::string& key, const std::vector<std::string>& args) const;
    /// The same with any values the log can write (integers, floats, strings...).
    template <class... Args>
    std::string LocalizeFormat(const std::string& key, const Args&... args) const
    {
        return LocalizeFormat(key, std::vector<std::string>{engine::detail::FormatArg(args)...});
    }

    void SetLanguage(engine::SystemLanguage lang);
    /// Makes `locale` current (even one outside the list) and fires OnLangChanged.
    void TestLocale(std::shared_ptr<const LocaleDef> locale);

    /// One boxed row: "Lang :" and a button per locale of the list, captioned with its
    /// languageCode, green for the current locale and white for the others; a press
    /// calls SetLanguage with that locale's language.
    void DrawDebug();

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("localesList", &LocalizationManager::localesList);
        f.Field("autoSetLang", &LocalizationManager::autoSetLang);
    }

protected:
    void InitInstance() override;

private:
    std::shared_ptr<const LocaleDef> currentLocale_;
};

}  // namespace Varn::Toolkit::Localization
