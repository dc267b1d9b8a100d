#pragma once
// LevelPlan: a level's sections in playing order with the mirror flags each gets,
// worked out from the definitions and a seed alone, without building anything.
// It makes the run's draws in the run's order: the level list (LevelGenerator),
// then for each section its two mirror flags (none for forced sections) and one
// draw per replaceable building that has a choice to make — so the first section
// matches what CoreController::WarmupSeeded(levelIdx, seed) builds, and the later
// ones what the section passage would build. `tetherfling --print-level N [--seed S]`
// prints it.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Ref.h"

class CoreDef;
class Section;

class LevelPlan {
public:
    struct Entry {
        const Section* section = nullptr;
        std::string name;  // the section template's name
        int difficulty = 0;
        bool mirrorX = false;
        bool mirrorZ = false;
    };

    static std::vector<Entry> Plan(const CoreDef& def, std::int64_t levelIdx, int seed);
    /// {"level": N, "seed": S, "sections": [{"name", "difficulty", "mirrorX", "mirrorZ"}, ...]}
    static nlohmann::ordered_json ToJson(std::int64_t levelIdx, int seed, const std::vector<Entry>& plan);
};
