#pragma once
// Varn::Toolkit::Localization::LocaleDef — the texts of one language (definition
// asset, one file a language under content/locales/).
//
//     {
//       "$type": "LocaleDef",
//       "language": "French",
//       "languageCode": "FR",
//       "keys": { "keys": ["ui.retry", ...], "values": ["RÉESSAYER", ...] }
//     }
//
// `language` is read as the enumeration's name (or its integer value) and written as
// the integer. `keys` is a SerializableDictionary: two parallel lists, keys[i]
// translated by values[i]; lists of different lengths or a key given twice make the
// file fail to load.
//
// Locales are loaded through engine::Assets and shared; Test() needs the locale to be
// owned by a shared_ptr (every loaded asset is).
#include <memory>
#include <string>

#include "engine/platform/Device.h"
#include "toolkit/inventory/SerializableDictionary.h"

namespace Varn::Toolkit::Localization {

class LocaleDef : public std::enable_shared_from_this<LocaleDef> {
public:
    /// Text key → translated text.
    class KeysDic : public SerializableDictionary<std::string, std::string> {};

    /// The device language it serves (Afrikaans, value 0, when not authored).
    engine::SystemLanguage language{};
    /// A short code shown on the debug row ("EN", "FR").
    std::string languageCode;
    KeysDic keys;

    /// Makes this locale current on the registered LocalizationManager and fires its
    /// OnLangChanged (LocalizationManager::TestLocale). An error is logged when there is
    /// no manager or the locale is not shared.
    void Test() const;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("language", &LocaleDef::language);
        f.Field("languageCode", &LocaleDef::languageCode);
        f.Field("keys", &LocaleDef::keys);
    }
};

}  // namespace Varn::Toolkit::Localization
