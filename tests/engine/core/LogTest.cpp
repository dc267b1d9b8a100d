// Log: "{0}" formatting and the capture used by every test.
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine_test {
namespace {

// Format prints an enumerator as its number, not its name, so RED has to come out as "2".
enum class TestLogColor { RED = 2 };

TEST(LogTest, FormatsIndexedArguments)
{
    struct Case {
        std::string got;
        std::string want;
    };
    // Doubled braces turn into single literal ones. In "{{0}} is {0}" the first group therefore
    // becomes the text {0}, and just the last one takes the 7. A placeholder that is no plain
    // index, or that is left unclosed, stays as written.
    const Case cases[] = {
        {engine::Format("{0} and {1}", 1, "two"), "1 and two"},
        {engine::Format("{1}{0}{1}", "a", "b"), "bab"},
        {engine::Format("{{0}} is {0}", 7), "{0} is 7"},
        {engine::Format("}} {{ {", 1), "} { {"},
        {engine::Format("{0} {1} {2}", "only"), "only {1} {2}"},  // missing arguments stay as written
        {engine::Format("{x} {-1} {} {0", 1), "{x} {-1} {} {0"},
        {engine::Format("{0}", 0.5f), "0.5"},
        {engine::Format("{0}", 0.1f), "0.1"},
        {engine::Format("{0}", 1.0f), "1"},
        {engine::Format("{0}", -2.25), "-2.25"},
        {engine::Format("{0}", 1e21), "1e+21"},
        {engine::Format("{0} {1}", true, false), "True False"},
        {engine::Format("{0}", std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {engine::Format("{0}", std::uint8_t{200}), "200"},
        {engine::Format("{0}", TestLogColor::RED), "2"},
        {engine::Format("{0}", std::string("s")), "s"},
        {engine::Format("{0}", static_cast<const char*>(nullptr)), ""},
        {engine::Format("no args"), "no args"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(LogTest, CapturesEntriesWithLevelAndContext)
{
    engine::Scene scene("LogScene");
    engine::Object* o = scene.CreateObject("Ctx");
    // outer opens before inner, and both receive what is logged while both live. inner therefore
    // holds 2 entries, and outer holds those 2 plus the Error and the Exception logged after inner
    // ended, 4 in all.
    engine::LogCapture outer;
    {
        engine::LogCapture inner;
        engine::Log::Info("i {0}", 1);
        engine::Log::WarningAt(o, "w {0}", "x");
        EXPECT_EQ(inner.Entries().size(), 2u);
    }
    engine::Log::Error("e");
    engine::Log::Exception(std::runtime_error("boom"), o);
    ASSERT_EQ(outer.Entries().size(), 4u);
    EXPECT_EQ(outer.Entries()[1].contextId, o->GetInstanceID());
    EXPECT_EQ(outer.Entries()[0].contextId, 0);
    EXPECT_EQ(outer.Texts(engine::LogLevel::Info), std::vector<std::string>{"i 1"});
    EXPECT_EQ(outer.Texts(engine::LogLevel::Warning), std::vector<std::string>{"w x"});
    EXPECT_EQ(outer.Texts(engine::LogLevel::Exception), std::vector<std::string>{"boom"});
    EXPECT_EQ(outer.Count("e"), 1);
    // Contains matches part of a text: "w " is found in "w x".
    EXPECT_TRUE(outer.Contains(engine::LogLevel::Warning, "w "));
    EXPECT_FALSE(outer.Contains(engine::LogLevel::Info, "w "));
    EXPECT_FALSE(engine::Log::ConsoleEnabled());  // a quiet capture silences the console
}

TEST(LogTest, ConsoleComesBackWhenCapturesEnd)
{
    // The console state is read first instead of assumed, since what counts is that it returns to
    // what it was.
    const bool before = engine::Log::ConsoleEnabled();
    {
        engine::LogCapture a;
        engine::LogCapture b(true);
    }
    EXPECT_EQ(engine::Log::ConsoleEnabled(), before);
    {
        auto* a = new engine::LogCapture;
        auto* b = new engine::LogCapture;
        // a goes while the newer b still lives, so restoring the console cannot depend on captures
        // ending in reverse order of creation.
        delete a;  // ended out of order
        delete b;
    }
    EXPECT_EQ(engine::Log::ConsoleEnabled(), before);
}

}  // namespace
}  // namespace engine_test
