/*
 * Finds special entries by id with a linear scan, and hands the definition to the scene's
 * controller for tools. Try and TryFire differ only in the fire flag they pass to TryFromAsset.
 */
#include "game/ambiance/AmbianceDef.h"

#include <filesystem>

#include "engine/reflect/Fields.h"
#include "game/ambiance/AmbianceController.h"

ENGINE_REGISTER_TYPE(Ambiance::AmbianceDef)

namespace Ambiance {

// The pointer leads into the specialColors vector, so adding or removing entries can invalidate
// it.
const SpecialColorDef* AmbianceDef::GetSpecialColor(const std::string& id) const
{
    for (const SpecialColorDef& sc : specialColors)
        if (sc.id == id) return &sc;
    return nullptr;
}

const SpecialTemplateDef* AmbianceDef::GetSpecialTemplate(const std::string& id) const
{
    for (const SpecialTemplateDef& st : specialTemplates)
        if (st.id == id) return &st;
    return nullptr;
}

void AmbianceDef::Try() const
{
    if (AmbianceController* controller = AmbianceController::Instance()) controller->TryFromAsset(*this, false);
}

void AmbianceDef::TryFire() const
{
    if (AmbianceController* controller = AmbianceController::Instance()) controller->TryFromAsset(*this, true);
}

std::string AmbianceDef::AssetName(const engine::AssetRef<AmbianceDef>& ambiance)
{
    // An empty path gives an empty name.
    return std::filesystem::path(ambiance.Path()).stem().string();
}

}  // namespace Ambiance
