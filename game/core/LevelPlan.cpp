/*
 * Replays a level's random draws on one seeded stream and records what they decide. GenerateLevel
 * takes the first draws, then the loop in Plan takes those of each section in turn, so one draw
 * more, less or out of order shifts the flags of the sections after it. ToJson only formats the
 * finished entries.
 */
#include "game/core/LevelPlan.h"

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "game/core/CoreDef.h"
#include "game/core/IReplaceable.h"
#include "game/core/LevelGenerator.h"
#include "game/core/Section.h"
#include "toolkit/random/SeededRandom.h"

std::vector<LevelPlan::Entry> LevelPlan::Plan(const CoreDef& def, std::int64_t levelIdx, int seed)
{
    Varn::Toolkit::SeededRandom random(seed);
    std::vector<engine::Ref<Section>> sections;
    LevelGenerator::GenerateLevel(def, levelIdx, random, nullptr, sections);
    const bool forced = !def.GetLevel(levelIdx).forcedSections.empty();
    std::vector<Entry> plan;
    std::vector<IReplaceable*> pieces;
    for (const engine::Ref<Section>& ref : sections) {
        Entry e;
        e.section = ref.Get();
        if (e.section) {
            e.name = e.section->GetObject().GetName();
            e.difficulty = e.section->difficulty;
        }
        // Forced sections skip both draws rather than drawing and ignoring them; X is drawn before
        // Z.
        if (!forced) {
            e.mirrorX = random.NextDouble() >= 0.5;
            e.mirrorZ = random.NextDouble() >= 0.5;
        }
        // The replacement draws of this section (a list of one takes no draw).
        if (e.section && def.buildings.randomBuildings.size() >= 2) {
            pieces.clear();
            e.section->GetComponentsInChildren(pieces, false);
            // The drawn value is dropped: only the stream's advance matters, so that the next
            // section's flags come out right.
            for (const IReplaceable* piece : pieces)
                if (piece->CanReplace()) random.Next();
        }
        plan.push_back(e);
    }
    return plan;
}

nlohmann::ordered_json LevelPlan::ToJson(std::int64_t levelIdx, int seed, const std::vector<Entry>& plan)
{
    nlohmann::ordered_json j;
    j["level"] = levelIdx;
    j["seed"] = seed;
    j["sections"] = nlohmann::ordered_json::array();
    for (const Entry& e : plan)
        j["sections"].push_back(
            {{"name", e.name}, {"difficulty", e.difficulty}, {"mirrorX", e.mirrorX}, {"mirrorZ", e.mirrorZ}});
    return j;
}
