#pragma once
// Varn::Toolkit::Localization::LocalizationUtils — one key looked up in one locale,
// with visible markers for what is missing:
//
//     key empty                  → ""       (empty: nothing to show)
//     no locale                  → "#####"  (noLocale: no language set yet)
//     the locale has the key     → its text
//     otherwise                  → "#key#"  (a key the locale lacks)
#include <string>

namespace Varn::Toolkit::Localization {

class LocaleDef;

class LocalizationUtils {
public:
    static inline const std::string noLocale = "#####";
    static inline const std::string empty;

    static std::string Localize(const LocaleDef* locale, const std::string& key);
};

}  // namespace Varn::Toolkit::Localization
