/*
 * Turns a key and an optional locale into display text, testing the empty key first so that a
 * blank label never shows "#####".
 */
#include "toolkit/localization/LocalizationUtils.h"

#include "toolkit/localization/LocaleDef.h"

namespace Varn::Toolkit::Localization {

std::string LocalizationUtils::Localize(const LocaleDef* locale, const std::string& key)
{
    if (key.empty()) return empty;
    if (!locale) return noLocale;
    if (const std::string* text = locale->keys.Find(key)) return *text;
    return "#" + key + "#";
}

}  // namespace Varn::Toolkit::Localization
