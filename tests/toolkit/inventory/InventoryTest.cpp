/*
 * Checks an inventory that maps typed ids to 64-bit counts. Reading a missing id gives zero and
 * leaves the map alone, whereas setting or rewarding creates the entry. Equal ids share one entry
 * even when built separately. HasCost answers whether a cost can be met, and PayCost gives the
 * same answer and subtracts the cost only when it is yes.
 */
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "toolkit/inventory/Inventory.h"
#include "toolkit/inventory/TUTypeStrId.h"

namespace {

using namespace Varn::Toolkit::Inventory;

enum class Kind : std::int32_t { COIN = 0, GEM = 1 };
using Id = TUTypeStrId<Kind>;
using Unit = TransactionUnit<Id>;

const Id coin(Kind::COIN, "");
const Id gem(Kind::GEM, "");

TEST(InventoryTest, GetCountOfUnwrittenTypeIsZeroAndAddsNoEntry)
{
    Inventory<Id> inv;
    EXPECT_EQ(inv.GetCount(coin), 0);
    EXPECT_EQ(inv.Count(), 0u);
    EXPECT_FALSE(inv.ContainsKey(coin));
}

TEST(InventoryTest, SetCountAddsThenOverwritesAndKeepsZero)
{
    Inventory<Id> inv;
    inv.SetCount(coin, 7);
    // Zero is stored like any other count; the entry is not dropped.
    inv.SetCount(coin, 0);
    EXPECT_TRUE(inv.ContainsKey(coin));
    EXPECT_EQ(inv.GetCount(coin), 0);
    EXPECT_EQ(inv.Count(), 1u);
}

TEST(InventoryTest, AddRewardCreatesThenAccumulates)
{
    Inventory<Id> inv;
    inv.AddReward(coin, 1);
    EXPECT_EQ(inv.GetCount(coin), 1);
    inv.AddReward(Unit(coin, 1));
    EXPECT_EQ(inv.GetCount(coin), 2);
    // A negative reward is applied without a floor at zero: 2 - 5 leaves -3, and the later 10
    // brings it to 7.
    inv.AddReward(coin, -5);
    EXPECT_EQ(inv.GetCount(coin), -3);
    // A key built separately is the same key.
    inv.AddReward(Id(Kind::COIN, ""), 10);
    EXPECT_EQ(inv.GetCount(coin), 7);
    EXPECT_EQ(inv.Count(), 1u);
}

TEST(InventoryTest, AddRewardsAppliesEveryUnitInOrder)
{
    Inventory<Id> inv;
    TransactionUnitList<Unit> list;
    list.content = {Unit(gem, 2), Unit(coin, 5), Unit(gem, 3)};
    inv.AddRewards(list);
    EXPECT_EQ(inv.GetCount(gem), 5);
    EXPECT_EQ(inv.GetCount(coin), 5);
    ASSERT_EQ(inv.Count(), 2u);
    EXPECT_EQ(inv.begin()->first, gem);  // first added, first enumerated
}

TEST(InventoryTest, AddRewardWrapsOnOverflow)
{
    Inventory<Id> inv;
    inv.SetCount(coin, std::numeric_limits<std::int64_t>::max());
    // Wrapping is a rule of AddReward that a change must keep, since plain signed overflow has no
    // defined result in C++.
    inv.AddReward(coin, 1);
    EXPECT_EQ(inv.GetCount(coin), std::numeric_limits<std::int64_t>::min());
}

// One payment attempt; `stored` is used only when `hasEntry` is set, and `expected` is the answer
// of both HasCost and PayCost.
struct CostCase {
    const char* name;
    bool hasEntry;
    std::int64_t stored;
    std::int64_t cost;
    bool expected;
    std::int64_t storedAfterPay;
};

TEST(InventoryTest, HasCostAndPayCost)
{
    const CostCase cases[] = {
        {"zero without entry", false, 0, 0, true, 0},
        {"zero with entry", true, 4, 0, true, 4},
        {"positive without entry", false, 0, 1, false, 0},
        {"more than stored", true, 3, 5, false, 3},
        {"exactly stored", true, 5, 5, true, 0},
        {"less than stored", true, 9, 5, true, 4},
        {"negative cost against zero entry", true, 0, -2, true, 2},
        {"large counts beyond 32 bits", true, 5'000'000'000, 4'999'999'999, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Inventory<Id> inv;
        if (c.hasEntry) inv.SetCount(coin, c.stored);
        // Asked before paying, so a HasCost that altered the count would show up in the checks
        // below. A negative cost pays out: 0 - (-2) leaves 2.
        EXPECT_EQ(inv.HasCost(Unit(coin, c.cost)), c.expected);
        EXPECT_EQ(inv.PayCost(Unit(coin, c.cost)), c.expected);
        EXPECT_EQ(inv.ContainsKey(coin), c.hasEntry) << "PayCost must never add an entry";
        EXPECT_EQ(inv.GetCount(coin), c.storedAfterPay);
    }
}

}  // namespace
