#include "game/core/CoreDef.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/reflect/Fields.h"

ENGINE_REGISTER_TYPE(CoreDef)
ENGINE_REGISTER_TYPE(MetaDef)

void CoreDef::OnAfterDeserialize()
{
    if (levels.empty()) throw std::runtime_error("\"levels\" must hold at least one level record");
}

const LevelDef& CoreDef::GetLevel(std::int64_t levelIdx) const
{
    const LevelDef* found = nullptr;
    std::int32_t start = 0;
    for (const LevelDef& level : levels) {
        if (levelIdx < start) break;
        found = &level;
        start += level.levelCount;
    }
    if (found) return *found;
    if (!levels.empty()) return levels.front();
    // Content is checked for this when read; a record made in code may still be empty.
    static const LevelDef none;
    engine::Log::Error("CoreDef has no level record");
    return none;
}
