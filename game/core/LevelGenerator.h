#pragma once
// LevelGenerator: turns a level index into the ordered list of section templates
// the level is made of.
//
//   the initial section (when CoreDef.initialSection is set)
//   + forceLevel when it is given and not empty (the debug "play these sections"),
//     else a copy of LevelDef.forcedSections when not empty (nothing is drawn),
//     else one drawn section per position, from the position after the initial
//     section up to LevelDef.sectionCount, the final section counting in it
//   + the final section (when CoreDef.finalSection is set)
//
// Positions count over the whole level: the initial section is position 0. Drawing
// the section of a position:
//   1. its difficulty, with RandomPoolUtils::DrawElementFromPool over randomDiffPool,
//      or over randomDiffPoolAlt at odd positions when that pool is not empty: one
//      Next(0, W + 1);
//   2. the candidates: the sections of that difficulty not used yet in this level, in
//      CoreDef.sections order. With none left it logs "No more section with diff {0}"
//      and puts all the sections of that difficulty back (they may repeat from then
//      on); when no section has that difficulty it warns "No section with difficulty
//      {0} found, referenced in level {1}. Will use random other difficulty" and the
//      candidates are all of CoreDef.sections;
//   3. the choice, with RandomExtensions::ListElem over the candidates: one Next() with
//      two or more candidates, none with one. Its first occurrence leaves the pool of
//      unused sections.
// The kind and order of these draws decide every later value of a seeded run; the
// same seed always yields the same list.
//
// Decided here:
//   - When a section must be drawn and CoreDef.sections holds no section, the error
//     "Level {0} has no section to draw at position {1}: CoreDef.sections is empty" is
//     logged and that position is left out of the level (no draw is made for it), so
//     the level is only the initial and final sections and any forced ones.
//   - Entries of CoreDef.sections that read as none (a destroyed template) are never
//     candidates.
//
// The game calls the SeededRandom overload; the drawing itself is written against any
// RandomSource so that tests can script the generator.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "game/core/CoreDef.h"
#include "game/core/Section.h"
#include "toolkit/random/RandomExtensions.h"
#include "toolkit/random/RandomPoolUtils.h"
#include "toolkit/random/SeededRandom.h"

class LevelGenerator {
public:
    using SectionList = std::vector<engine::Ref<Section>>;

    LevelGenerator() = delete;

    /// `sections` = the section templates of level `levelIdx`, in play order.
    /// `forceLevel` (may be null) replaces the drawn part when it holds sections.
    static void GenerateLevel(const CoreDef& def, std::int64_t levelIdx, Varn::Toolkit::SeededRandom& random,
                              const SectionList* forceLevel, SectionList& sections);

    template <Varn::Toolkit::RandomSource Random>
    static void GenerateLevel(const CoreDef& def, std::int64_t levelIdx, Random& random, const SectionList* forceLevel,
                              SectionList& sections)
    {
        SectionList list;
        if (def.initialSection) list.push_back(def.initialSection);
        if (forceLevel && !forceLevel->empty()) {
            list.insert(list.end(), forceLevel->begin(), forceLevel->end());
        } else {
            SectionList drawn = GetLevelSectionList(def, levelIdx, random);
            list.insert(list.end(), drawn.begin(), drawn.end());
        }
        if (def.finalSection) list.push_back(def.finalSection);
        sections = std::move(list);
    }

private:
    template <Varn::Toolkit::RandomSource Random>
    static SectionList GetLevelSectionList(const CoreDef& def, std::int64_t levelIdx, Random& random)
    {
        const LevelDef& level = def.GetLevel(levelIdx);
        if (!level.forcedSections.empty()) return level.forcedSections;

        SectionList currentSectionsPool = def.sections;
        const int first = def.initialSection ? 1 : 0;
        const int end = level.sectionCount - (def.finalSection ? 1 : 0);
        SectionList drawn;
        if (end > first) drawn.reserve(static_cast<std::size_t>(end - first));
        for (int index = first; index < end; ++index) {
            engine::Ref<Section> section = DrawSection(level, def, index, levelIdx, currentSectionsPool, random);
            if (section) drawn.push_back(section);
        }
        return drawn;
    }

    template <Varn::Toolkit::RandomSource Random>
    static engine::Ref<Section> DrawSection(const LevelDef& level, const CoreDef& coreDef, int index,
                                            std::int64_t levelIdx, SectionList& currentSectionsPool, Random& random)
    {
        using Varn::Toolkit::RandomExtensions;
        using Varn::Toolkit::RandomPoolUtils;

        if (std::none_of(coreDef.sections.begin(), coreDef.sections.end(),
                         [](const engine::Ref<Section>& s) { return static_cast<bool>(s); })) {
            engine::Log::Error("Level {0} has no section to draw at position {1}: CoreDef.sections is empty", levelIdx,
                               index);
            return nullptr;
        }

        const bool useAlt = index % 2 == 1 && !level.randomDiffPoolAlt.empty();
        const int diff =
            RandomPoolUtils::DrawElementFromPool(random, useAlt ? level.randomDiffPoolAlt : level.randomDiffPool);

        SectionList candidates = WithDifficulty(currentSectionsPool, diff);
        if (candidates.empty()) {
            engine::Log::Info("No more section with diff {0}", diff);
            candidates = WithDifficulty(coreDef.sections, diff);
            if (!candidates.empty()) {
                currentSectionsPool.insert(currentSectionsPool.end(), candidates.begin(), candidates.end());
            } else {
                engine::Log::Warning(
                    "No section with difficulty {0} found, referenced in level {1}. Will use random other difficulty",
                    diff, levelIdx);
                for (const engine::Ref<Section>& s : coreDef.sections)
                    if (s) candidates.push_back(s);
            }
        }

        engine::Ref<Section> chosen = RandomExtensions::ListElem(random, candidates);
        auto it = std::find(currentSectionsPool.begin(), currentSectionsPool.end(), chosen);
        if (it != currentSectionsPool.end()) currentSectionsPool.erase(it);
        return chosen;
    }

    static SectionList WithDifficulty(const SectionList& from, int diff)
    {
        SectionList out;
        for (const engine::Ref<Section>& s : from)
            if (s && s->difficulty == diff) out.push_back(s);
        return out;
    }
};
