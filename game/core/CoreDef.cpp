#include "game/core/CoreDef.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/reflect/Fields.h"

ENGINE_REGISTER_TYPE(CoreDef)
ENGINE_REGISTER_TYPE(MetaDef)

void CoreDef::OnAfterDeserialize()
{
    if (levels.empty()) throw std::runtime_error("\"levels\" must hold at least one level record");
    if (startClearRadius < 0) throw std::runtime_error("\"startClearRadius\" must not be negative");
}

void AiDef::OnAfterDeserialize()
{
    const std::pair<const char*, float> checked[] = {
        {"moveActivationRadius", moveActivationRadius},
        {"moveSpeed", moveSpeed},
        {"hookMaxRadius", hookMaxRadius},
        {"hookGetCloserSpeed", hookGetCloserSpeed},
        {"hookClosedDist", hookClosedDist},
        {"joinSpring", joinSpring},
        {"joinDamper", joinDamper},
        {"joinMaxDist", joinMaxDist},
        {"wakeRadius", wakeRadius},
    };
    for (const auto& [name, value] : checked)
        if (value < 0)
            throw std::runtime_error("\"" + std::string(name) + "\" must not be negative (it is " +
                                     std::to_string(value) + ")");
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

int CoreCurrenciesDef::LevelReward(std::int64_t levelIdx) const
{
    // In 64 bits and clamped, so a huge level index or tuning cannot overflow.
    const std::int64_t index = std::max<std::int64_t>(levelIdx, 0);
    const std::int64_t perLevel = std::max(levelRewardPerLevel, 0);
    const std::int64_t limit = levelRewardMax > 0 ? levelRewardMax : std::numeric_limits<int>::max();
    const std::int64_t growth = index > 0 && perLevel > limit / index ? limit : perLevel * index;
    return static_cast<int>(std::clamp<std::int64_t>(std::max(levelReward, 0) + growth, 0, limit));
}
