/*
 * Checks that an id made of a category and a string behaves as a value: equality, hash code and
 * set lookup depend on content, not on the instance.
 */
#include <cstdint>
#include <string>
#include <unordered_set>

#include <gtest/gtest.h>

#include "toolkit/inventory/TUTypeStrId.h"

namespace {

enum class Kind : std::int32_t { A = 0, B = 1 };
enum class OtherKind : std::int32_t { A = 0 };
using Id = Varn::Toolkit::Inventory::TUTypeStrId<Kind>;

struct EqualityCase {
    Id a;
    Id b;
    bool equal;
};

TEST(TUTypeStrIdTest, EqualWhenCategoryAndIdAreEqual)
{
    const EqualityCase cases[] = {
        {{Kind::A, ""}, {Kind::A, ""}, true},
        {{Kind::B, "red"}, {Kind::B, "red"}, true},
        {{Kind::A, ""}, {Kind::B, ""}, false},
        {{Kind::A, "red"}, {Kind::A, "Red"}, false},  // ordinal, case matters
        {{Kind::A, "red"}, {Kind::A, "red "}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.ToString() + " vs " + c.b.ToString());
        EXPECT_EQ(c.a.Equals(c.b), c.equal);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
        if (c.equal) {
            // Required by hashed containers: equal ids with different hashes would be missed on
            // lookup. Unequal ids may share a hash, so nothing is checked for them.
            EXPECT_EQ(c.a.GetHashCode(), c.b.GetHashCode());
            EXPECT_EQ(std::hash<Id>{}(c.a), std::hash<Id>{}(c.b));
        }
    }
}

TEST(TUTypeStrIdTest, EqualsIsFalseForValuesOfOtherTypes)
{
    const Id id(Kind::A, "");
    // Same number and same string, but a different enum type, which alone must make them unequal.
    EXPECT_FALSE(id.Equals(Varn::Toolkit::Inventory::TUTypeStrId<OtherKind>(OtherKind::A, "")));
    EXPECT_FALSE(id.Equals(std::string()));
    EXPECT_FALSE(id.Equals(0));
}

TEST(TUTypeStrIdTest, SeparatelyBuiltInstanceFindsTheSameSetEntry)
{
    std::unordered_set<Id> set{Id(Kind::B, "x")};
    EXPECT_TRUE(set.contains(Id(Kind::B, std::string("x"))));
    EXPECT_FALSE(set.contains(Id(Kind::A, "x")));
}

}  // namespace
