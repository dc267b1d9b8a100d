/*
 * Checks the saved record by itself, without a controller or files: how item types compare, the
 * exact JSON text, and how counts add up. Records are written with ToJsonText and come back
 * through Read(), which uses the same field reflection, so a change to field names or order shows
 * up as a text mismatch here.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "engine/reflect/Fields.h"
#include "game/app/SavedData.h"
#include "game/app/SavedDataTU.h"
#include "game/app/SavedDataTUList.h"
#include "game/app/SavedDataTUType.h"

namespace {

// The exact text of a default record: both switches on and the two inventory lists present though
// empty.
constexpr const char* kBrandNew =
    R"({"inventory":{"keys":[],"values":[]},"vibrationEnabled":true,"audioEnabled":true})";

// Field errors fail the calling test but do not stop it: the record is returned as far as it was
// filled.
SavedData Read(const std::string& text)
{
    SavedData d;
    engine::ReadContext ctx;
    ctx.strict = false;
    engine::ReadFields(d, engine::Json::parse(text), ctx);
    EXPECT_TRUE(ctx.Ok()) << (ctx.errors.empty() ? "" : ctx.errors[0].ToString());
    return d;
}

TEST(SavedDataTest, StaticItemTypes)
{
    EXPECT_EQ(SavedDataTUType::CURRENCY, SavedDataTUType(SavedDataTUCategory::CURRENCY, ""));
    EXPECT_EQ(SavedDataTUType::BEST_SCORE_DEFAULT, SavedDataTUType(SavedDataTUCategory::BEST_SCORE_DEFAULT, ""));
    EXPECT_EQ(SavedDataTUType::LEVEL_IDX, SavedDataTUType(SavedDataTUCategory::PLAYER_LEVEL, ""));
    EXPECT_NE(SavedDataTUType::LEVEL_IDX, SavedDataTUType::BEST_SCORE_DEFAULT);
    // Category and id both take part in the comparison, so the same category with another id is a
    // different item.
    EXPECT_NE(SavedDataTUType::LEVEL_IDX, SavedDataTUType(SavedDataTUCategory::PLAYER_LEVEL, "x"));
}

TEST(SavedDataTest, BrandNewRecordText)
{
    const SavedData d;
    EXPECT_EQ(d.inventory.Count(), 0u);
    EXPECT_EQ(engine::ToJsonText(d), kBrandNew);
}

TEST(SavedDataTest, ProgressTextAndReadBack)
{
    SavedData d;
    d.inventory.AddReward(SavedDataTUType::CURRENCY, 245);
    for (int i = 0; i < 3; ++i) d.inventory.AddReward(SavedDataTUType::LEVEL_IDX, 1);
    d.inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, 1520);
    d.audioEnabled = false;
    const std::string text = engine::ToJsonText(d);
    // The keys keep the order of their first use, and the three rewards of 1 share a single entry.
    EXPECT_EQ(text, R"({"inventory":{"keys":[{"type":0,"id":""},{"type":11,"id":""},{"type":10,"id":""}],)"
                    R"("values":[245,3,1520]},"vibrationEnabled":true,"audioEnabled":false})");
    // Writing twice gives the same text (the scratch lists are refilled, not appended to).
    EXPECT_EQ(engine::ToJsonText(d), text);

    const SavedData back = Read(text);
    EXPECT_EQ(back.inventory.GetCount(SavedDataTUType::LEVEL_IDX), 3);
    EXPECT_EQ(back.inventory.GetCount(SavedDataTUType::BEST_SCORE_DEFAULT), 1520);
    EXPECT_EQ(back.inventory.GetCount(SavedDataTUType::CURRENCY), 245);
    EXPECT_TRUE(back.vibrationEnabled);
    EXPECT_FALSE(back.audioEnabled);
}

TEST(SavedDataTest, KeyReadBackWithCategory11AndEmptyIdIsLevelIdx)
{
    SavedData d = Read(R"({"inventory":{"keys":[{"type":11,"id":""}],"values":[4]}})");
    ASSERT_EQ(d.inventory.Count(), 1u);
    EXPECT_EQ(d.inventory.begin()->first, SavedDataTUType::LEVEL_IDX);
    // The key read from text must equal the constant: the reward then raises 4 to 5 in place,
    // where a mismatch would add a second entry.
    d.inventory.AddReward(SavedDataTUType::LEVEL_IDX, 1);
    EXPECT_EQ(d.inventory.GetCount(SavedDataTUType::LEVEL_IDX), 5);
    EXPECT_EQ(d.inventory.Count(), 1u);
}

TEST(SavedDataTest, TransactionUnitsWidenCountsWithTheirSign)
{
    const SavedDataTU byParts(SavedDataTUCategory::SKIN, "red", -3);
    EXPECT_EQ(byParts.type, SavedDataTUType(SavedDataTUCategory::SKIN, "red"));
    EXPECT_EQ(byParts.count, std::int64_t{-3});
    // Fits in a signed 32-bit integer, whose maximum is 2,147,483,647, but the sum of two does
    // not.
    const SavedDataTU byType(SavedDataTUType::CURRENCY, 2'000'000'000);

    SavedDataTUList list;
    // The same unit is listed twice on purpose: repeated types add up to 4,000,000,000 and do not
    // replace each other.
    list.content = {byType, byType, byParts};
    SavedData d;
    d.inventory.AddRewards(list);
    EXPECT_EQ(d.inventory.GetCount(SavedDataTUType::CURRENCY), 4'000'000'000);  // beyond 32 bits
    // The type had no count before, so the result starts from 0 and goes negative without being
    // held at zero.
    EXPECT_EQ(d.inventory.GetCount(byParts.type), -3);
}

}  // namespace
