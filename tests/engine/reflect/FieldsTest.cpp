// Field lists: JSON read with errors that name the path and the expectation, JSON
// write (compact, declaration order), and record cloning.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/reflect/Fields.h"

namespace engine_test {

// Exercises the field lists that types declare in a static Reflect: reading from JSON, writing,
// cloning and looking up type data. The types below combine plain values, vectors, nested records,
// enums with and without names, field flags, a check after reading, and accessor properties. The
// reading tests go through Read, which fills a record and returns the errors as text, so that a
// case can compare the complete list. The types sit directly in engine_test, and the test of type
// names expects that in the full name.
enum class TestFieldMode : int { OFF = 0, ON = 1 };
// Has an EnumNames specialisation, so JSON may give it by name, while TestFieldMode has none and
// takes only an integer. GREEN is 5, so its value cannot be confused with its position 1 in the
// table.
enum class TestFieldColor : int { RED = 0, GREEN = 5 };

}  // namespace engine_test

// A specialisation cannot be declared inside an unrelated namespace, which is why engine_test is
// closed and reopened around it. It must also come before any code that instantiates the template
// for TestFieldColor.
template <>
struct engine::EnumNames<engine_test::TestFieldColor> {
    // The order here is the order in the error for an unknown name: "expected one of RED, GREEN".
    static constexpr std::pair<engine_test::TestFieldColor, const char*> values[] = {
        {engine_test::TestFieldColor::RED, "RED"}, {engine_test::TestFieldColor::GREEN, "GREEN"}};
};

namespace engine_test {

struct TestFieldInner {
    int n = 0;
    std::string s;
    template <class F>
    static void Reflect(F& f)
    {
        f.Field("n", &TestFieldInner::n);
        f.Field("s", &TestFieldInner::s);
    }
};

struct TestFieldRecord {
    bool flag = false;
    int count = 0;
    // This field and big have limits other than int's, so the range errors must take their bounds
    // from the field type: 0 to 255 here, 0 to 4294967295 for big.
    std::uint8_t small = 0;
    unsigned big = 0;
    float ratio = 0;
    double precise = 0;
    std::string name;
    glm::vec3 pos{0.0f};
    // The constructor takes w first, so this is the identity rotation. JSON puts w last and shows
    // it as [0.0,0.0,0.0,1.0].
    glm::quat rot{1, 0, 0, 0};
    std::vector<int> list;
    std::vector<TestFieldInner> items;
    TestFieldInner inner;
    TestFieldMode mode = TestFieldMode::OFF;
    TestFieldColor color = TestFieldColor::RED;
    int notSaved = 1;
    // A default other than zero lets the clone test tell a skipped field, still 2, from one that
    // was copied or cleared.
    int runtime = 2;
    template <class F>
    static void Reflect(F& f)
    {
        // The order of these calls is the order of the written keys and of TypeInfo::fields.
        // Adding or moving a field changes the expected text and the count of 16 in the tests
        // below.
        f.Field("flag", &TestFieldRecord::flag);
        f.Field("count", &TestFieldRecord::count);
        f.Field("small", &TestFieldRecord::small);
        f.Field("big", &TestFieldRecord::big);
        f.Field("ratio", &TestFieldRecord::ratio);
        f.Field("precise", &TestFieldRecord::precise);
        f.Field("name", &TestFieldRecord::name);
        f.Field("pos", &TestFieldRecord::pos);
        f.Field("rot", &TestFieldRecord::rot);
        f.Field("list", &TestFieldRecord::list);
        f.Field("items", &TestFieldRecord::items);
        f.Field("inner", &TestFieldRecord::inner);
        f.Field("mode", &TestFieldRecord::mode);
        f.Field("color", &TestFieldRecord::color);
        // NotSaved only keeps the field out of written JSON; it is still read and cloned.
        // NotAuthored goes further: JSON that names the field is an error, and the field is
        // neither written nor cloned.
        f.Field("notSaved", &TestFieldRecord::notSaved, engine::NotSaved);
        f.Field("runtime", &TestFieldRecord::runtime, engine::NotAuthored);
    }
};

/// Rejects a negative count after reading.
struct TestFieldChecked {
    int count = 0;
    // Runs once the fields have been read. The reader turns the exception into an entry in the
    // error list, which carries the file name but no field path.
    void OnAfterDeserialize()
    {
        if (count < 0) throw std::invalid_argument("count must not be negative");
    }
    template <class F>
    static void Reflect(F& f)
    {
        f.Field("count", &TestFieldChecked::count);
    }
};

/// Values kept behind accessors: the setters count their calls, and a level above 100
/// is refused when read.
class TestFieldAccessors {
public:
    int Level() const { return level_; }
    void SetLevel(int level)
    {
        level_ = level;
        ++levelSets;
    }
    const glm::vec3& Pos() const { return pos_; }
    void SetPos(const glm::vec3& pos)
    {
        pos_ = pos;
        ++posSets;
    }
    // The counters are not in Reflect, so reading and copying change them only by calling the
    // setters.
    int levelSets = 0;
    int posSets = 0;
    template <class F>
    static void Reflect(F& f)
    {
        // The check returns null to accept a value, or the text that follows the path in the
        // error. It runs before the setter: 100 would be set, 101 is reported and never reaches
        // SetLevel.
        f.Property(
            "level", engine::Accessors<&TestFieldAccessors::Level, &TestFieldAccessors::SetLevel>{}, engine::NoFlags,
            [](const int& level) -> const char* { return level > 100 ? "expected a level up to 100" : nullptr; });
        f.Property("pos", engine::Accessors<&TestFieldAccessors::Pos, &TestFieldAccessors::SetPos>{});
    }

private:
    // Defaults other than zero show that missing or refused input leaves the old value in place
    // and does not clear it.
    int level_ = 1;
    glm::vec3 pos_{1.0f, 2.0f, 3.0f};
};

namespace {

// The context is new for each call, so errors do not pile up between reads. The record belongs to
// the caller and keeps its values from one call to the next.
template <class T>
std::vector<std::string> Read(T& record, const std::string& text, bool strict = true)
{
    engine::ReadContext ctx;
    // No file is opened; the name only heads each error.
    ctx.file = "content/test.json";
    ctx.strict = strict;
    engine::ReadFields(record, engine::Json::parse(text), ctx);
    std::vector<std::string> out;
    for (const auto& e : ctx.errors) out.push_back(e.ToString());
    return out;
}

TEST(FieldsTest, ReadingSetsTheFieldsGivenAndKeepsDefaultsForTheRest)
{
    TestFieldRecord r;
    r.count = 9;
    // 255 and 4294967295 are the largest values their fields can hold, the whole number 2 is
    // accepted for a float, and the three numbers of rot are Euler degrees.
    EXPECT_EQ(Read(r, R"({"flag": true, "small": 255, "big": 4294967295, "ratio": 2, "name": "n",
                           "pos": [1, 2.5, -3], "rot": [0, 90, 0], "list": [4, 5],
                           "items": [{"n": 1}, {"s": "b"}], "inner": {"s": "x"}, "mode": 1,
                           "color": "GREEN", "notSaved": 8, "$comment": "loader keys are skipped"})"),
              std::vector<std::string>{});
    EXPECT_TRUE(r.flag);
    EXPECT_EQ(r.count, 9);  // missing: default kept
    EXPECT_EQ(r.small, 255);
    EXPECT_EQ(r.big, 4294967295u);
    EXPECT_EQ(r.ratio, 2.0f);
    EXPECT_EQ(r.pos, glm::vec3(1, 2.5f, -3));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1 instead of comparing components.
    EXPECT_NEAR(std::abs(glm::dot(r.rot, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)))), 1.0f, 1e-6f);
    EXPECT_EQ(r.list, (std::vector<int>{4, 5}));
    ASSERT_EQ(r.items.size(), 2u);
    EXPECT_EQ(r.items[0].n, 1);
    EXPECT_EQ(r.items[1].s, "b");
    EXPECT_EQ(r.inner.s, "x");
    EXPECT_EQ(r.mode, TestFieldMode::ON);
    EXPECT_EQ(r.color, TestFieldColor::GREEN);
    EXPECT_EQ(r.notSaved, 8);  // not saved, but read
}

TEST(FieldsTest, ReadErrorsNameTheFileThePathAndTheExpectation)
{
    struct Case {
        const char* json;
        std::vector<std::string> errors;
    };
    const std::string f = "content/test.json: ";
    // Paths are JSON Pointers, where ~ is written ~0 and / is written ~1, so the key a/b~c shows
    // as /a~1b~0c. Reading goes on after an error: the list case reports both bad elements, and
    // the last but one reports count after zzz. 1.5 is the wrong kind for an int, while 3000000000
    // is the right kind but out of range. An error in the top-level value has no path.
    const Case cases[] = {
        {R"({"zzz": 1})", {f + "/zzz: unknown field \"zzz\" for TestFieldRecord"}},
        {R"({"inner": {"q": 1}})", {f + "/inner/q: unknown field \"q\" for TestFieldInner"}},
        {R"({"a/b~c": 1})", {f + "/a~1b~0c: unknown field \"a/b~c\" for TestFieldRecord"}},
        {R"({"count": "3"})", {f + "/count: expected an integer, found a string"}},
        {R"({"count": 1.5})", {f + "/count: expected an integer, found a number"}},
        {R"({"flag": 1})", {f + "/flag: expected a bool, found an integer"}},
        {R"({"name": null})", {f + "/name: expected a string, found null"}},
        {R"({"ratio": "x"})", {f + "/ratio: expected a number, found a string"}},
        {R"({"count": 3000000000})",
         {f + "/count: expected an integer from -2147483648 to 2147483647, found 3000000000"}},
        {R"({"count": -3000000000})",
         {f + "/count: expected an integer from -2147483648 to 2147483647, found -3000000000"}},
        {R"({"small": 256})", {f + "/small: expected an integer from 0 to 255, found 256"}},
        {R"({"big": -1})", {f + "/big: expected an integer from 0 to 4294967295, found -1"}},
        {R"({"list": [1, "2", 3.5]})",
         {f + "/list/1: expected an integer, found a string", f + "/list/2: expected an integer, found a number"}},
        {R"({"list": 1})", {f + "/list: expected an array, found an integer"}},
        {R"({"items": [{"n": 1}, {"n": "x"}]})", {f + "/items/1/n: expected an integer, found a string"}},
        {R"({"items": [3]})", {f + "/items/0: expected an object, found an integer"}},
        {R"({"pos": [1, 2]})", {f + "/pos: expected an array of 3 numbers, found an array"}},
        {R"({"pos": [1, "a", 3]})", {f + "/pos/1: expected a number, found a string"}},
        {R"({"rot": [1, 2]})", {f + "/rot: expected [x, y, z] Euler degrees or [x, y, z, w], found an array"}},
        {R"({"mode": "ON"})", {f + "/mode: expected an integer (enumeration value), found a string"}},
        {R"({"color": "BLUE"})", {f + "/color: unknown value \"BLUE\"; expected one of RED, GREEN"}},
        {R"({"runtime": 5})",
         {f + "/runtime: field \"runtime\" of TestFieldRecord is run-time state and cannot be authored"}},
        {R"({"zzz": 1, "count": false})",
         {f + "/zzz: unknown field \"zzz\" for TestFieldRecord", f + "/count: expected an integer, found a bool"}},
        {R"([1])", {f + "expected an object, found an array"}},
    };
    for (const Case& c : cases) {
        // A new record for each case, so nothing read by one case can affect the next.
        TestFieldRecord r;
        EXPECT_EQ(Read(r, c.json), c.errors) << c.json;
    }
}

TEST(FieldsTest, NonStrictReadingSkipsUnknownFieldsOnly)
{
    TestFieldRecord r;
    EXPECT_EQ(Read(r, R"({"zzz": 1, "count": 4})", false), std::vector<std::string>{});
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(Read(r, R"({"zzz": 1, "count": "4"})", false),
              std::vector<std::string>{"content/test.json: /count: expected an integer, found a string"});
}

TEST(FieldsTest, AfterReadCheckRejectsWhatWasRead)
{
    TestFieldChecked c;
    EXPECT_EQ(Read(c, R"({"count": -1})"), std::vector<std::string>{"content/test.json: count must not be negative"});
    // The same record is read again, so a failed check must not stop a later valid read.
    EXPECT_EQ(Read(c, R"({"count": 1})"), std::vector<std::string>{});
}

TEST(FieldsTest, WritingIsCompactInDeclarationOrderWithoutUnsavedFields)
{
    TestFieldRecord r;
    r.flag = true;
    r.count = -3;
    r.small = 7;
    // Above the largest int, 2147483647, so writing it through an int would not give 4000000000.
    r.big = 4000000000u;
    r.ratio = 0.1f;
    r.precise = 0.1;
    r.name = "a\"b";
    r.pos = {0.5f, 1.0f, 0.3f};
    r.list = {1, 2};
    r.items = {TestFieldInner{1, ""}};
    r.inner.s = "x";
    r.mode = TestFieldMode::ON;
    r.color = TestFieldColor::GREEN;
    r.notSaved = 10;
    r.runtime = 11;
    // Rot still has its default and is written all the same: defaults are not left out. Color is
    // written as the number 5 even though it has names. NotSaved and runtime hold new values and
    // still do not appear.
    EXPECT_EQ(engine::ToJsonText(r),
              R"({"flag":true,"count":-3,"small":7,"big":4000000000,"ratio":0.1,"precise":0.1,"name":"a\"b",)"
              R"("pos":[0.5,1.0,0.3],"rot":[0.0,0.0,0.0,1.0],"list":[1,2],"items":[{"n":1,"s":""}],)"
              R"("inner":{"n":0,"s":"x"},"mode":1,"color":5})");

    // What was written reads back to the same text.
    TestFieldRecord back;
    std::string text = engine::ToJsonText(r);
    // Reading is strict here, so the text may hold no unknown or unauthored field, and color must
    // be accepted as 5 as well as by name.
    EXPECT_EQ(Read(back, text), std::vector<std::string>{});
    EXPECT_EQ(engine::ToJsonText(back), text);
    EXPECT_EQ(back.ratio, 0.1f);
}

TEST(FieldsTest, FloatsAreWrittenInTheirShortestFormAndNonFiniteAsNull)
{
    struct Case {
        float value;
        const char* text;
    };
    // Whole numbers keep their .0, and minus zero keeps its sign. A third needs eight digits to be
    // told from its neighbours, and 3.4028235e38 is the largest finite float. JSON has no infinity
    // or NaN, hence null.
    const Case cases[] = {{0.1f, "0.1"},
                          {1.0f, "1.0"},
                          {-0.0f, "-0.0"},
                          {16777216.0f, "16777216.0"},
                          {1e-7f, "1e-07"},
                          {3.4028235e38f, "3.4028235e+38"},
                          {1.0f / 3.0f, "0.33333334"},
                          {INFINITY, "null"},
                          {NAN, "null"}};
    for (const Case& c : cases) {
        engine::Json j;
        engine::WriteContext wc;
        engine::WriteValue(c.value, j, wc);
        EXPECT_EQ(j.dump(), c.text) << c.value;
        // Null does not read back as a number, and NaN is not equal even to itself. Since -0.0
        // equals 0.0, only the text comparison above covers the sign.
        if (std::isfinite(c.value)) {
            EXPECT_EQ(j.get<float>(), c.value);
        }
    }
}

TEST(FieldsTest, TypesKnowTheirNamesAndFields)
{
    const engine::TypeInfo& ti = engine::TypeOf<TestFieldRecord>();
    EXPECT_EQ(ti.name, "TestFieldRecord");
    EXPECT_EQ(ti.fullName, "engine_test.TestFieldRecord");
    // Fields with flags are counted too: the list holds every Field call in Reflect, and the flags
    // are asked of each entry.
    ASSERT_EQ(ti.fields.size(), 16u);
    EXPECT_EQ(ti.fields[0]->Name(), "flag");
    EXPECT_FALSE(ti.FindField("notSaved")->Saved());
    EXPECT_TRUE(ti.FindField("notSaved")->Authored());
    EXPECT_FALSE(ti.FindField("runtime")->Authored());
    // An unknown name gives null, so a lookup that may miss has to be checked before use, unlike
    // the three above.
    EXPECT_EQ(ti.FindField("nope"), nullptr);
    EXPECT_FALSE(ti.isComponent);
    EXPECT_NE(ti.createRecord, nullptr);
}

TEST(FieldsTest, CloningARecordSkipsRunTimeState)
{
    TestFieldRecord src;
    src.count = 5;
    src.notSaved = 6;
    src.runtime = 7;
    src.items = {TestFieldInner{2, "z"}};
    TestFieldRecord dst;
    engine::CloneContext ctx;
    // Runtime is 7 in the source, but the copy keeps its own default of 2.
    engine::CloneValue(src, dst, ctx);
    EXPECT_EQ(dst.count, 5);
    EXPECT_EQ(dst.notSaved, 6);
    EXPECT_EQ(dst.runtime, 2);
    ASSERT_EQ(dst.items.size(), 1u);
    EXPECT_EQ(dst.items[0].s, "z");
}

TEST(FieldsTest, AccessorFieldsGoThroughTheSetterOnlyWithAnAcceptedValue)
{
    struct Case {
        const char* json;
        int level, levelSets;
        glm::vec3 pos;
        int posSets;
        std::vector<std::string> errors;
    };
    const std::string f = "content/test.json: ";
    const glm::vec3 pos0(1, 2, 3);
    // After the JSON come the expected level, its setter calls, the position, its setter calls and
    // the errors. A level of 1 with 0 calls means the setter did not run. A whole pos is one call,
    // not one for each number.
    const Case cases[] = {
        {R"({"level": 7, "pos": [4, 5, 6]})", 7, 1, {4, 5, 6}, 1, {}},
        {R"({"pos": [4, 5, 6]})", 1, 0, {4, 5, 6}, 1, {}},  // missing: kept, no setter call
        {R"({"level": "7"})", 1, 0, pos0, 0, {f + "/level: expected an integer, found a string"}},
        {R"({"level": 101})", 1, 0, pos0, 0, {f + "/level: expected a level up to 100"}},
        // A member field would keep the first element; the setter sees nothing half-read.
        {R"({"pos": [9, "x", 9]})", 1, 0, pos0, 0, {f + "/pos/1: expected a number, found a string"}},
        {R"({"lvl": 2})", 1, 0, pos0, 0, {f + "/lvl: unknown field \"lvl\" for TestFieldAccessors"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        TestFieldAccessors r;
        EXPECT_EQ(Read(r, c.json), c.errors);
        EXPECT_EQ(r.Level(), c.level);
        EXPECT_EQ(r.levelSets, c.levelSets);
        EXPECT_EQ(r.Pos(), c.pos);
        EXPECT_EQ(r.posSets, c.posSets);
    }

    TestFieldAccessors src;
    src.SetLevel(150);  // the check vets what is read, not what code or a copy sets
    src.SetPos({-1, 0, 0.5f});
    EXPECT_EQ(engine::ToJsonText(src), R"({"level":150,"pos":[-1.0,0.0,0.5]})");
    // A copy goes through the setters, walking the list at compile time or through it.
    TestFieldAccessors copied, listed;
    engine::CloneContext ctx;
    engine::CopyFields(src, copied, ctx);
    // Each entry is given the addresses of the two whole records, not of the values inside them.
    for (const auto& field : engine::TypeOf<TestFieldAccessors>().fields) field->Clone(&src, &listed, ctx);
    for (const TestFieldAccessors* dst : {&copied, &listed}) {
        EXPECT_EQ(dst->Level(), 150);
        EXPECT_EQ(dst->Pos(), glm::vec3(-1, 0, 0.5f));
        // The source also has a count of 1, but counters are not copied; this 1 comes from the
        // copy's own call to the setter.
        EXPECT_EQ(dst->levelSets, 1);
        EXPECT_EQ(dst->posSets, 1);
    }
    // The getter returns a const reference, yet the field reports the plain value type.
    EXPECT_EQ(engine::TypeOf<TestFieldAccessors>().FindField("pos")->ValueType(), typeid(glm::vec3));
}

}  // namespace
}  // namespace engine_test
