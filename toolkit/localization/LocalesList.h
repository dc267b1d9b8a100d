#pragma once
// Varn::Toolkit::Localization::LocalesList — the languages the game ships
// (definition asset, content/locales/Locales.json). The first locale is the default:
// the one a device whose language has no locale of its own gets.
#include <stdexcept>
#include <vector>

#include "engine/reflect/AssetRef.h"
#include "toolkit/localization/LocaleDef.h"

namespace Varn::Toolkit::Localization {

class LocalesList {
public:
    std::vector<engine::AssetRef<LocaleDef>> locales;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("locales", &LocalesList::locales);
    }

    /// Without a locale no text can be shown: the list is refused when read.
    void OnAfterDeserialize() const
    {
        if (locales.empty())
            throw std::runtime_error("/locales must list at least one locale (the first is the default)");
    }
};

}  // namespace Varn::Toolkit::Localization
