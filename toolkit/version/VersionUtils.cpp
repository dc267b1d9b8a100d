/*
 * Reads the packed version record through the engine's resource loader, with default values as a
 * fallback; saving only logs an error.
 */
#include "toolkit/version/VersionUtils.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/reflect/Fields.h"

namespace Varn::Toolkit {

const VersionData& VersionUtils::GetVersionData()
{
    // Static, so the returned reference stays valid after the call.
    static const VersionData fallback;
    auto record = engine::Assets::LoadResource<VersionData>(VersionDataPath);
    return record ? *record : fallback;
}

void VersionUtils::SaveVersionData(const VersionData&)
{
    engine::Log::Error("SaveVersionData should be called only in editor (nothing done outside editor)");
}

}  // namespace Varn::Toolkit
