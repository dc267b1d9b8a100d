/*
 * Turns unusable tuning into a load error, and finds a level's record and its completion reward.
 * Both OnAfterDeserialize hooks throw std::runtime_error on bad content: CoreDef gathers its
 * problems through Validate, while AiDef walks its own table of numbers. GetLevel and LevelReward
 * are const lookups that change nothing in the record, and they still give a result for a negative
 * index.
 */
#include "game/core/CoreDef.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/reflect/Fields.h"

ENGINE_REGISTER_TYPE(CoreDef)
ENGINE_REGISTER_TYPE(MetaDef)

namespace {

// Speeds and distances beyond this leave the physics and the camera nowhere to go.
constexpr float kMaxPlayableMagnitude = 1.0e6f;

/// "0", "2.5", "inf": a value as a message shows it.
std::string Show(float value)
{
    // "%g" keeps six significant digits, so the text stays well under 32 characters; the limit
    // 1.0e6 reads "1e+06".
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

void CoreDef::OnAfterDeserialize()
{
    // All problems are collected before the throw, so one failed read lists them together,
    // separated by "; ".
    std::vector<std::string> errors;
    Validate(errors);
    if (errors.empty()) return;
    std::string text;
    for (const std::string& e : errors) text += (text.empty() ? "" : "; ") + e;
    throw std::runtime_error(text);
}

void CoreDef::Validate(std::vector<std::string>& errors) const
{
    auto add = [&](const std::string& field, const std::string& what) {
        // "player.template" becomes "/player/template", and "sections/2" becomes "/sections/2".
        std::string pointer = "/" + field;  // as a JSON pointer, the way load errors name fields
        std::replace(pointer.begin(), pointer.end(), '.', '/');
        errors.push_back(pointer + " " + what);
    };
    // Adds at most one problem per number. The finite test comes first because NaN compares false
    // with everything and would slip past the range tests. With `positive` set, 0 and below fail;
    // without it, 0 passes and only negatives fail.
    auto number = [&](const std::string& field, float value, bool positive) {
        if (!std::isfinite(value) || value > kMaxPlayableMagnitude)
            add(field, "must be a number up to " + Show(kMaxPlayableMagnitude) + " (it is " + Show(value) + ")");
        else if (positive && value <= 0)
            add(field, "must be above 0 (it is " + Show(value) + ")");
        else if (value < 0)
            add(field, "must not be negative (it is " + Show(value) + ")");
    };

    if (!player.template_) add("player.template", "must name the player's template");
    if (!ai.template_) add("ai.template", "must name the enemies' template");
    if (!ground.tileTemplate) add("ground.tileTemplate", "must name the ground tile template");
    if (!ground.finishTemplate) add("ground.finishTemplate", "must name the finish template");

    number("player.maxMoveSpeed", player.maxMoveSpeed, true);
    number("player.healthDef.maxHP", player.healthDef.maxHP, true);
    number("ground.tilesSize", ground.tilesSize, true);
    number("startClearRadius", startClearRadius, false);

    if (buildings.randomBuildings.empty()) add("buildings.randomBuildings", "must name at least one building template");
    for (std::size_t i = 0; i < buildings.randomBuildings.size(); ++i)
        if (!buildings.randomBuildings[i])
            add("buildings.randomBuildings/" + std::to_string(i), "must name a building template");

    if (sections.empty()) add("sections", "must name at least one section template");
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (!sections[i]) add("sections/" + std::to_string(i), "must name a section template");

    if (levels.empty()) add("levels", "must hold at least one level record");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelDef& level = levels[i];
        const std::string at = "levels/" + std::to_string(i) + "/";
        if (level.levelCount < 1) add(at + "levelCount", "must be at least 1");
        if (level.sectionCount < 1) add(at + "sectionCount", "must be at least 1");
        // Negative weights are reported and then counted as 0, so they cannot cancel valid ones: 5
        // and -5 give one problem and a total of 5. The sum is 64-bit so that large weights do not
        // overflow it.
        auto pool = [&](const char* name, const std::vector<DifficultyPoolElem>& elems, bool required) {
            long long total = 0;
            for (const DifficultyPoolElem& e : elems) {
                if (e.weight < 0) add(at + name, "must not hold a negative weight");
                total += std::max(e.weight, 0);
            }
            if (required && elems.empty())
                add(at + name, "must hold at least one difficulty (the level draws its sections from it)");
            else if (!elems.empty() && total <= 0)
                add(at + name, "must hold a difficulty of weight above 0");
        };
        // A level made only of forced sections draws no difficulty.
        pool("randomDiffPool", level.randomDiffPool, level.forcedSections.empty());
        // This pool may be empty, but once it holds entries one of them needs a weight above 0.
        pool("randomDiffPoolAlt", level.randomDiffPoolAlt, false);
        for (std::size_t k = 0; k < level.forcedSections.size(); ++k)
            if (!level.forcedSections[k])
                add(at + "forcedSections/" + std::to_string(k), "must name a section template");
    }
}

// Stops at the first bad value in table order, unlike CoreDef's check: with moveSpeed -1 and
// wakeRadius -2, only moveSpeed is named. Zero is accepted for all of them.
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
        {"autoEjectMinSpeed", autoEjectMinSpeed},
    };
    for (const auto& [name, value] : checked) {
        if (!std::isfinite(value) || value > kMaxPlayableMagnitude)
            throw std::runtime_error("\"" + std::string(name) + "\" must be a number up to " +
                                     Show(kMaxPlayableMagnitude) + " (it is " + Show(value) + ")");
        if (value < 0)
            throw std::runtime_error("\"" + std::string(name) + "\" must not be negative (it is " + Show(value) + ")");
    }
}

const LevelDef& CoreDef::GetLevel(std::int64_t levelIdx) const
{
    // With levelCounts 3 and 5, indices 0 to 2 give the first record and 3 to 7 the second; index
    // 20 also gives the second, since the last record found is kept when the list runs out.
    const LevelDef* found = nullptr;
    std::int32_t start = 0;
    for (const LevelDef& level : levels) {
        if (levelIdx < start) break;
        found = &level;
        start += level.levelCount;
    }
    if (found) return *found;
    // Reached with a negative index, which breaks out of the loop before a record is found.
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
    // Validate does not look at the currencies, so negative rewards are counted as 0 here.
    const std::int64_t perLevel = std::max(levelRewardPerLevel, 0);
    const std::int64_t limit = levelRewardMax > 0 ? levelRewardMax : std::numeric_limits<int>::max();
    // Dividing the limit avoids forming a product that is too large. With 2 per level and a limit
    // of 100, index 5 grows by 10; at index 60, 100 / 60 is 1, less than 2, so growth is 100.
    const std::int64_t growth = index > 0 && perLevel > limit / index ? limit : perLevel * index;
    // The cap covers the base reward too: 10 + 10 gives 20 at index 5, while 10 + 100 is cut to
    // 100 at index 60.
    return static_cast<int>(std::clamp<std::int64_t>(std::max(levelReward, 0) + growth, 0, limit));
}
