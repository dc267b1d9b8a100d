/*
 * Registers the locale type and lets a locale make itself current through the manager, logging an
 * error when it cannot.
 */
#include "toolkit/localization/LocaleDef.h"

#include "engine/core/Log.h"
#include "engine/reflect/Fields.h"
#include "toolkit/localization/LocalizationManager.h"

ENGINE_REGISTER_TYPE(Varn::Toolkit::Localization::LocaleDef)

namespace Varn::Toolkit::Localization {

void LocaleDef::Test() const
{
    LocalizationManager* manager = LocalizationManager::Instance();
    if (!manager) {
        engine::Log::Error("Test locale {0}: there is no LocalizationManager in the scene", languageCode);
        return;
    }
    // The manager keeps shared ownership, so a locale outside a shared_ptr, whose lock() gives
    // null, cannot be handed over.
    std::shared_ptr<const LocaleDef> self = weak_from_this().lock();
    if (!self) {
        engine::Log::Error("Test locale {0}: the locale is not a shared asset", languageCode);
        return;
    }
    manager->TestLocale(std::move(self));
}

}  // namespace Varn::Toolkit::Localization
