/*
 * Checks how a dictionary is written to JSON as two parallel lists, keys and values, and rebuilt
 * from them. Entries keep the order in which their keys were first set. Reading replaces the old
 * content, and lists of unequal length or with a repeated key yield an error text in place of a
 * silent repair. The Read helper runs the engine's field reader and flattens its errors so that
 * tests can compare them as strings.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/reflect/Fields.h"
#include "toolkit/inventory/SerializableDictionary.h"
#include "toolkit/inventory/TUTypeStrId.h"

namespace {

using Varn::Toolkit::SerializableDictionary;

enum class Kind : std::int32_t { A = 0, B = 1, C = 2 };
using Id = Varn::Toolkit::Inventory::TUTypeStrId<Kind>;
using Dict = SerializableDictionary<Id, std::int64_t>;

// Reads `text` into `d`; answers the error texts.
std::vector<std::string> Read(Dict& d, const std::string& text)
{
    engine::ReadContext ctx;
    ctx.strict = false;
    engine::ReadFields(d, engine::Json::parse(text), ctx);
    std::vector<std::string> out;
    for (const auto& e : ctx.errors) out.push_back(e.path + ": " + e.message);
    return out;
}

TEST(SerializableDictionaryTest, WritesEntriesInInsertionOrderAsParallelLists)
{
    Dict d;
    d.Set(Id(Kind::C, "z"), 3);
    d.Set(Id(Kind::A, ""), 1);
    d.Set(Id(Kind::B, "b"), 2);
    d.Set(Id(Kind::C, "z"), 30);  // overwriting keeps the place
    EXPECT_EQ(engine::ToJsonText(d),
              R"({"keys":[{"type":2,"id":"z"},{"type":0,"id":""},{"type":1,"id":"b"}],"values":[30,1,2]})");
}

TEST(SerializableDictionaryTest, RoundTripRebuildsTheMapAndReplacesOldEntries)
{
    Dict src;
    src.Set(Id(Kind::B, "b"), -7);
    // Larger than 32 bits can hold, so a narrowing on the way through the text would be noticed.
    src.Set(Id(Kind::A, ""), 9'000'000'000);
    Dict dst;
    // Absent from the source, so it survives only if reading merges where it should replace.
    dst.Set(Id(Kind::C, "stale"), 1);
    EXPECT_TRUE(Read(dst, engine::ToJsonText(src)).empty());
    EXPECT_EQ(dst.Count(), 2u);
    EXPECT_FALSE(dst.ContainsKey(Id(Kind::C, "stale")));
    ASSERT_NE(dst.Find(Id(Kind::A, "")), nullptr);
    EXPECT_EQ(*dst.Find(Id(Kind::A, "")), 9'000'000'000);
    EXPECT_EQ(*dst.Find(Id(Kind::B, "b")), -7);
}

struct BadCase {
    const char* name;
    const char* text;
    // Starts with ": " because Read puts the path before it, and the path is empty for an error on
    // the dictionary itself.
    std::string error;
};

TEST(SerializableDictionaryTest, InconsistentListsAreRejected)
{
    const BadCase cases[] = {
        {"two keys, one value", R"({"keys":[{"type":0,"id":""},{"type":1,"id":""}],"values":[1]})",
         ": there are 2 keys and 1 values after deserialization. Make sure that both key and value types are "
         "serializable."},
        {"values missing", R"({"keys":[{"type":0,"id":""}]})",
         ": there are 1 keys and 0 values after deserialization. Make sure that both key and value types are "
         "serializable."},
        {"duplicate key", R"({"keys":[{"type":1,"id":"x"},{"type":1,"id":"x"}],"values":[1,2]})",
         ": An item with the same key has already been added. Key: (1, \"x\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dict d;
        // Compares the whole list, so a second error would fail the case as well.
        EXPECT_EQ(Read(d, c.text), std::vector<std::string>{c.error});
    }
}

TEST(SerializableDictionaryTest, AddRefusesAnExistingKey)
{
    Dict d;
    d.Add(Id(Kind::A, ""), 1);
    EXPECT_THROW(d.Add(Id(Kind::A, ""), 2), std::invalid_argument);
    // The refused call must leave the first value in place; overwriting is what Set is for.
    EXPECT_EQ(*d.Find(Id(Kind::A, "")), 1);
}

}  // namespace
