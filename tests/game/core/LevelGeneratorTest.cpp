#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/core/CoreDef.h"
#include "game/core/LevelGenerator.h"
#include "game/core/Section.h"
#include "tests/toolkit/random/ScriptedRandom.h"
#include "toolkit/random/SeededRandom.h"

namespace {

using engine::LogLevel;
using tftest::ScriptedRandom;
using Calls = std::vector<ScriptedRandom::Call>;
using Names = std::vector<std::string>;
using SectionList = LevelGenerator::SectionList;

const auto R = ScriptedRandom::RangeCall;
const ScriptedRandom::Call N = ScriptedRandom::NextCall();

DifficultyPoolElem Diff(int difficulty, int weight = 1)
{
    DifficultyPoolElem e;
    e.element = difficulty;
    e.weight = weight;
    return e;
}

class LevelGeneratorTest : public ::testing::Test {
protected:
    engine::Ref<Section> MakeSection(const std::string& name, int difficulty)
    {
        auto* s = scene.CreateObject(name)->AddComponent<Section>();
        s->difficulty = difficulty;
        return s;
    }
    /// A CoreDef with one level range (its record is returned for every index).
    LevelDef& OneLevel(int sectionCount, std::vector<DifficultyPoolElem> pool)
    {
        def.levels = {LevelDef{.sectionCount = sectionCount, .randomDiffPool = std::move(pool)}};
        return def.levels[0];
    }
    void WithInitialAndFinal()
    {
        def.initialSection = MakeSection("I", 100);
        def.finalSection = MakeSection("F", 100);
    }
    template <class Random>
    Names Generate(Random& random, std::int64_t levelIdx = 0, const SectionList* forceLevel = nullptr)
    {
        SectionList sections{MakeSection("stale", 0)};  // replaced, not appended to
        LevelGenerator::GenerateLevel(def, levelIdx, random, forceLevel, sections);
        Names names;
        for (const auto& s : sections) names.push_back(s ? s->GetName() : "<none>");
        return names;
    }

    engine::Scene scene;
    CoreDef def;
    engine::LogCapture log;
};

// One draw of Next(0, W + 1) for the difficulty, then one Next() for the section only
// when two or more sections of that difficulty are left.
TEST_F(LevelGeneratorTest, DrawsTheDifficultyThenTheSection)
{
    struct Case {
        const char* name;
        int r;
        int next;
        Names expected;
        Calls calls;
    };
    const Case cases[] = {
        {"r 0 gives the first difficulty, one section of it", 0, 0, {"d1"}, {R(0, 5)}},
        {"r 3 still gives the first difficulty", 3, 0, {"d1"}, {R(0, 5)}},
        {"r 4 gives the second, two sections of it", 4, 1, {"d2b"}, {R(0, 5), N}},
        {"Next() modulo the candidate count", 4, 6, {"d2a"}, {R(0, 5), N}},
    };
    OneLevel(1, {Diff(1, 3), Diff(2, 1)});
    def.sections = {MakeSection("d2a", 2), MakeSection("d1", 1), MakeSection("d2b", 2)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRandom random;
        random.rangeValues = {c.r};
        random.nextValues = {c.next};
        EXPECT_EQ(Generate(random), c.expected);
        EXPECT_EQ(random.calls, c.calls);
    }
    EXPECT_TRUE(log.Entries().empty());
}

// Positions count from the initial section (0); odd positions use the alternative pool
// when it has elements. Main pool: difficulty 1 (bound 2); alternative: difficulty 2
// with weight 3 (bound 4).
TEST_F(LevelGeneratorTest, PositionsAndTheAlternativePool)
{
    struct Case {
        const char* name;
        bool initialAndFinal;
        int sectionCount;
        bool alt;
        Names expected;
        Calls calls;
    };
    const Case cases[] = {
        {"initial + final, count 2: nothing drawn", true, 2, true, {"I", "F"}, {}},
        {"count 1 with initial + final: nothing drawn", true, 1, true, {"I", "F"}, {}},
        {"initial + final, count 4: positions 1 (alt) and 2",
         true,
         4,
         true,
         {"I", "a", "m", "F"},
         {R(0, 4), R(0, 2), N}},
        {"empty alternative pool: main pool everywhere", true, 4, false, {"I", "m", "m2", "F"}, {R(0, 2), N, R(0, 2)}},
        {"no initial: positions 0 and 1 (alt)", false, 2, true, {"m", "a"}, {R(0, 2), N, R(0, 4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        def = CoreDef{};
        if (c.initialAndFinal) WithInitialAndFinal();
        LevelDef& level = OneLevel(c.sectionCount, {Diff(1)});
        if (c.alt) level.randomDiffPoolAlt = {Diff(2, 3)};
        def.sections = {MakeSection("m", 1), MakeSection("a", 2), MakeSection("m2", 1)};
        ScriptedRandom random;
        random.rangeValues = {0, 0};
        random.nextValues = {0, 0};
        EXPECT_EQ(Generate(random), c.expected);
        EXPECT_EQ(random.calls, c.calls);
    }
}

// Two sections of the drawn difficulty and four positions: both are used before one
// repeats; the refill puts them back in the pool, so the fourth position takes the one
// left there without a new report.
TEST_F(LevelGeneratorTest, RefillsADifficultyOnceItsSectionsAreUsed)
{
    OneLevel(4, {Diff(1)});
    def.sections = {MakeSection("A", 1), MakeSection("C", 2), MakeSection("B", 1)};
    ScriptedRandom random;
    random.rangeValues = {0, 0, 0, 0};
    random.nextValues = {1, 0};
    EXPECT_EQ(Generate(random), (Names{"B", "A", "A", "B"}));
    EXPECT_EQ(random.calls, (Calls{R(0, 2), N, R(0, 2), R(0, 2), N, R(0, 2)}));
    EXPECT_EQ(log.Texts(LogLevel::Info), Names{"No more section with diff 1"});
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
}

TEST_F(LevelGeneratorTest, UnknownDifficultyWarnsAndDrawsAmongAllSections)
{
    def.levels = {LevelDef{.levelCount = 10, .sectionCount = 1, .randomDiffPool = {Diff(1)}},
                  LevelDef{.levelCount = 10, .sectionCount = 1, .randomDiffPool = {Diff(7)}}};
    def.sections = {MakeSection("A", 1), MakeSection("B", 2), MakeSection("C", 1)};
    ScriptedRandom random;
    random.rangeValues = {0};
    random.nextValues = {5};  // 5 mod 3: the third section
    EXPECT_EQ(Generate(random, 12), Names{"C"});
    EXPECT_EQ(random.calls, (Calls{R(0, 2), N}));
    EXPECT_EQ(log.Texts(LogLevel::Info), Names{"No more section with diff 7"});
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              Names{"No section with difficulty 7 found, referenced in level 12. Will use random other difficulty"});
}

// A forced list (the level's, or the debug forceLevel) replaces the drawn part whatever
// sectionCount says, and nothing is drawn. An empty forceLevel does not count as one.
TEST_F(LevelGeneratorTest, ForcedSectionsReplaceTheDrawing)
{
    WithInitialAndFinal();
    OneLevel(9, {Diff(1)});
    def.sections = {MakeSection("drawn", 1)};
    const SectionList forceLevel = {MakeSection("Z", 3)};
    const SectionList noForce;
    {
        ScriptedRandom random;
        EXPECT_EQ(Generate(random, 0, &forceLevel), (Names{"I", "Z", "F"}));
        EXPECT_TRUE(random.calls.empty());
    }
    def.levels[0].forcedSections = {MakeSection("X", 5), MakeSection("Y", 5), MakeSection("X2", 5)};
    {
        ScriptedRandom random;
        EXPECT_EQ(Generate(random, 0, &noForce), (Names{"I", "X", "Y", "X2", "F"}));
        EXPECT_TRUE(random.calls.empty());
    }
    {
        ScriptedRandom random;
        EXPECT_EQ(Generate(random, 0, &forceLevel), (Names{"I", "Z", "F"}));
        EXPECT_TRUE(random.calls.empty());
    }
}

// No section to draw from: every position to draw reports and is left out; no draw.
TEST_F(LevelGeneratorTest, NoSectionsAtAllLeavesThePositionsOut)
{
    WithInitialAndFinal();
    OneLevel(4, {Diff(1)});
    def.sections = {nullptr};
    ScriptedRandom random;
    EXPECT_EQ(Generate(random, 5), (Names{"I", "F"}));
    EXPECT_TRUE(random.calls.empty());
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (Names{"Level 5 has no section to draw at position 1: CoreDef.sections is empty",
                     "Level 5 has no section to draw at position 2: CoreDef.sections is empty"}));
    EXPECT_TRUE(log.Texts(LogLevel::Info).empty());
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
}

// The game's SeededRandom: the same seed yields the same level; while each difficulty
// has enough sections, no section repeats within a level.
TEST_F(LevelGeneratorTest, SeededLevelsAreReproducibleAndWithoutRepeats)
{
    WithInitialAndFinal();
    def.levels = {LevelDef{.levelCount = 5, .sectionCount = 6, .randomDiffPool = {Diff(1, 2), Diff(2, 1)}},
                  LevelDef{.levelCount = 5,
                           .sectionCount = 7,
                           .randomDiffPool = {Diff(2, 1), Diff(3, 2)},
                           .randomDiffPoolAlt = {Diff(1, 1)}}};
    for (int d = 1; d <= 3; ++d)
        for (int i = 0; i < 6; ++i) def.sections.push_back(MakeSection(std::to_string(d) + "." + std::to_string(i), d));

    for (std::int64_t levelIdx : {0, 7}) {
        for (int seed = 0; seed < 50; ++seed) {
            SCOPED_TRACE(testing::Message() << "level " << levelIdx << ", seed " << seed);
            Varn::Toolkit::SeededRandom first(seed), second(seed);
            const Names a = Generate(first, levelIdx);
            EXPECT_EQ(Generate(second, levelIdx), a);
            EXPECT_EQ(first, second);
            EXPECT_EQ(a.size(), static_cast<std::size_t>(def.GetLevel(levelIdx).sectionCount));
            Names drawn(a.begin() + 1, a.end() - 1);
            std::sort(drawn.begin(), drawn.end());
            EXPECT_EQ(std::adjacent_find(drawn.begin(), drawn.end()), drawn.end());
        }
    }
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
