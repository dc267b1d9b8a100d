// NumberText: the library's conversions where it has them and the fallback the
// browser build uses, held to the same table and to each other.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "engine/core/NumberText.h"

namespace engine_test {
namespace {

namespace NT = engine::NumberText;

// One implementation as plain function pointers, so the same tables can run over both. Float and
// double need separate members because a pointer holds a single overload.
struct Impl {
    const char* name;
    std::to_chars_result (*formatFloat)(char*, char*, float);
    std::to_chars_result (*formatDouble)(char*, char*, double);
    std::from_chars_result (*parseFloat)(const char*, const char*, float&);
    std::from_chars_result (*parseDouble)(const char*, const char*, double&);
};

// The type of the member being initialized picks the overload of ToChars or FromChars. The order
// of the entries matters: the agreement test takes them by index, 0 as the library side and 1 as
// the fallback.
const Impl kImpls[] = {
    {"NumberText", NT::ToChars, NT::ToChars, NT::FromChars, NT::FromChars},
    {"fallback", NT::fallback::ToChars, NT::fallback::ToChars, NT::fallback::FromChars, NT::fallback::FromChars},
};

// No terminating zero is written, so the text ends at r.ptr: 0.1f leaves it at buf + 3. The check
// is an EXPECT because ASSERT needs a function returning void.
template <class T>
std::string Format(const Impl& impl, T v)
{
    char buf[NT::kMaxChars];
    std::to_chars_result r;
    if constexpr (std::is_same_v<T, float>)
        r = impl.formatFloat(buf, buf + sizeof buf, v);
    else
        r = impl.formatDouble(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc()) << impl.name;
    return std::string(buf, r.ptr);
}

// The branch must be if constexpr: a float cannot bind to a double&, so the branch not taken would
// fail to compile. The returned ptr points into s, which must live as long as ptr is used.
template <class T>
std::from_chars_result Parse(const Impl& impl, const std::string& s, T& v)
{
    if constexpr (std::is_same_v<T, float>)
        return impl.parseFloat(s.data(), s.data() + s.size(), v);
    else
        return impl.parseDouble(s.data(), s.data() + s.size(), v);
}

TEST(NumberTextTest, FormatsTheShortestText)
{
    // The shorter of fixed and scientific notation wins, and a tie goes to fixed. 0.001 and 1e-03
    // both take five characters, giving "0.001", while 0.0001 takes six against five for "1e-04".
    const struct {
        float f;
        const char* want;
    } floats[] = {
        {0.1f, "0.1"},        {100.f, "100"},
        {1e5f, "1e+05"},      {1e-5f, "1e-05"},
        {0.001f, "0.001"},    {1e-4f, "1e-04"},
        {123456.f, "123456"}, {1e16f, "1e+16"},
        {-2.5f, "-2.5"},      {-0.f, "-0"},
        {0.f, "0"},           {3.4028235e38f, "3.4028235e+38"},
        {1.4e-45f, "1e-45"},  {1.0f / 3, "0.33333334"},
    };
    // Doubles near 1.2e17 are 16 apart, so 123456789012345678 is held as 123456789012345680 and
    // printed that way. Infinity and NaN keep their sign.
    const struct {
        double d;
        const char* want;
    } doubles[] = {
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {1e22, "1e+22"},
        {123456789012345678.0, "123456789012345680"},
        {5e-324, "5e-324"},
        {1e-7, "1e-07"},
        {-1e300, "-1e+300"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "-nan"},
    };
    for (const Impl& impl : kImpls) {
        for (const auto& c : floats) EXPECT_EQ(Format(impl, c.f), c.want) << impl.name;
        for (const auto& c : doubles) EXPECT_EQ(Format(impl, c.d), c.want) << impl.name;
    }
}

TEST(NumberTextTest, ParsesAsFromCharsAndRefusesTheSameWay)
{
    // A parse takes the longest valid prefix, so "-.5e+" yields -0.5 from three characters.
    // Invalid text takes nothing, but a number out of range is taken whole: "1e400" ends after 5.
    // Zero stays in range whatever its exponent.
    const struct {
        const char* text;
        std::errc ec;
        size_t taken;  // characters the parse ends after
        double want;   // the double read (when ec is none)
    } cases[] = {
        {"2.5", std::errc(), 3, 2.5},
        {"-.5e+", std::errc(), 3, -0.5},  // an exponent without digits is not taken
        {"1e", std::errc(), 1, 1},
        {"1.", std::errc(), 2, 1},
        {"0x10", std::errc(), 1, 0},  // no hex
        {"12px", std::errc(), 2, 12},
        {"1E3", std::errc(), 3, 1000},
        {"0e-999", std::errc(), 6, 0},
        {"INFINITY", std::errc(), 8, std::numeric_limits<double>::infinity()},
        {"infinit", std::errc(), 3, std::numeric_limits<double>::infinity()},
        {"1e-320", std::errc(), 6, 1e-320},  // subnormal, in range
        {"", std::errc::invalid_argument, 0, 0},
        {"+1", std::errc::invalid_argument, 0, 0},
        {" 1", std::errc::invalid_argument, 0, 0},
        {".", std::errc::invalid_argument, 0, 0},
        {"-", std::errc::invalid_argument, 0, 0},
        {"e5", std::errc::invalid_argument, 0, 0},
        {"1e400", std::errc::result_out_of_range, 5, 0},
        {"-1e400", std::errc::result_out_of_range, 6, 0},
        {"1e-400", std::errc::result_out_of_range, 6, 0},
    };
    for (const Impl& impl : kImpls) {
        for (const auto& c : cases) {
            // No case expects -7, so it shows whether the parse wrote to d at all.
            double d = -7;
            // The result's ptr points into this copy, so the count is measured from text.data()
            // and not from c.text.
            const std::string text = c.text;
            const auto r = Parse(impl, text, d);
            EXPECT_EQ(r.ec, c.ec) << impl.name << " '" << c.text << "'";
            EXPECT_EQ(static_cast<size_t>(r.ptr - text.data()), c.taken) << impl.name << " '" << c.text << "'";
            if (c.ec == std::errc())
                EXPECT_EQ(d, c.want) << impl.name << " '" << c.text << "'";
            else
                EXPECT_EQ(d, -7) << impl.name << " '" << c.text << "': left as it was";
        }
        // A float's own range: 1e50 and 1e-50 fit a double, not a float.
        for (const char* text : {"1e50", "1e-50", "1e-46"}) {
            // 1e-46 is below half the smallest float subnormal, about 1.4e-45. It would round to
            // zero, and that is reported as out of range. The string parsed is a temporary, so
            // only r.ec can be used after the call.
            float f = -7;
            const auto r = Parse(impl, std::string(text), f);
            EXPECT_EQ(r.ec, std::errc::result_out_of_range) << impl.name << " '" << text << "'";
            EXPECT_EQ(f, -7) << impl.name;
        }
    }
}

TEST(NumberTextTest, NanAndItsParenthesis)
{
    for (const Impl& impl : kImpls) {
        // A parenthesis is taken only when it holds nothing but letters, digits and underscores.
        // The space in "nan(a b)" therefore ends the parse after "nan".
        for (const auto& [text, taken] :
             {std::pair<const char*, size_t>{"nan(abc)", 8}, {"nan(a b)", 3}, {"-nan", 4}, {"NaN", 3}}) {
            double d = 0;
            const std::string s = text;
            const auto r = Parse(impl, s, d);
            EXPECT_EQ(r.ec, std::errc()) << impl.name << " '" << text << "'";
            EXPECT_EQ(static_cast<size_t>(r.ptr - s.data()), taken) << impl.name << " '" << text << "'";
            // NaN is unequal even to itself, so an equality check would fail here.
            EXPECT_TRUE(std::isnan(d)) << impl.name << " '" << text << "'";
        }
    }
}

TEST(NumberTextTest, FallbackAgreesWithTheLibraryAndRoundTrips)
{
    // Random bit patterns (every exponent, subnormals included) and short decimals.
    std::mt19937_64 rng(19);
    const Impl& lib = kImpls[0];
    const Impl& fb = kImpls[1];
    for (int i = 0; i < 20000; ++i) {
        // The seed is fixed, so the index printed on a failure leads back to the same value in the
        // next run.
        const std::uint64_t bits = rng();
        double d = 0;
        float f = 0;
        const std::uint32_t fbits = static_cast<std::uint32_t>(bits >> 32);
        std::memcpy(&d, &bits, sizeof d);
        std::memcpy(&f, &fbits, sizeof f);
        if (i % 2) {  // a decimal a person would write
            // The cast to signed comes before the subtraction, which would wrap in unsigned
            // arithmetic. A remainder of 125 gives -99875 and so -99.875; the range is -100 to 100
            // in steps of 0.001.
            d = static_cast<double>(static_cast<std::int64_t>(bits % 200001) - 100000) / 1000.0;
            f = static_cast<float>(d);
        }
        const std::string fd = Format(fb, d), ff = Format(fb, f);
        ASSERT_EQ(fd, Format(lib, d)) << i;
        ASSERT_EQ(ff, Format(lib, f)) << i;
        // NaN would fail the equality below, so values that are not finite are compared as text
        // only.
        if (!std::isfinite(d) || !std::isfinite(f)) continue;
        double dBack = 0;
        float fBack = 0;
        ASSERT_EQ(Parse(fb, fd, dBack).ec, std::errc()) << fd;
        ASSERT_EQ(Parse(fb, ff, fBack).ec, std::errc()) << ff;
        EXPECT_EQ(dBack, d) << fd;
        EXPECT_EQ(fBack, f) << ff;
    }
}

TEST(NumberTextTest, WholeTextAndShortestDouble)
{
    float f = 1;
    EXPECT_TRUE(NT::ParseWhole("2.5", f));
    EXPECT_EQ(f, 2.5f);
    // ParseWhole must use up the whole text, so a trailing space is refused just as "x" is. 1e99
    // fits a double but not a float. A refusal leaves f as it was.
    for (const char* bad : {"", "2.5x", "2.5 ", "1e99", "+2"}) {
        f = 1;
        EXPECT_FALSE(NT::ParseWhole(bad, f)) << "'" << bad << "'";
        EXPECT_EQ(f, 1) << "'" << bad << "'";
    }
    // A plain cast of 0.1f gives 0.10000000149011612. This gives the double that the float's
    // shortest text, "0.1", stands for, and casting it back to float returns the original.
    EXPECT_EQ(NT::ShortestAsDouble(0.1f), 0.1);
    EXPECT_EQ(static_cast<float>(NT::ShortestAsDouble(1.0f / 3)), 1.0f / 3);
    EXPECT_EQ(NT::ToString(0.25), "0.25");
    // The argument must stay a float: widened to double first, it would print as
    // "9.999999747378752e-06".
    EXPECT_EQ(NT::ToString(1e-5f), "1e-05");
}

}  // namespace
}  // namespace engine_test
