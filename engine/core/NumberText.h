#pragma once
// NumberText: floating-point numbers to and from text, the same on every target.
//
//     char buf[NumberText::kMaxChars];
//     auto res = NumberText::ToChars(buf, buf + sizeof buf, 0.1f);   // "0.1"
//     float f = 0;
//     auto [end, ec] = NumberText::FromChars(text.data(), text.data() + text.size(), f);
//     if (!NumberText::ParseWhole("2.5", f)) ...                    // all of it, or false
//
// The results are those of std::to_chars / std::from_chars without a format: the
// shortest text that reads back to the same value, fixed or scientific whichever is
// shorter ("100", "1e+05", "1e-07", "inf", "-nan"), and a parse that takes an optional
// '-', decimal digits with an optional point and exponent, or "inf", "infinity",
// "nan", "nan(...)" in any case; no leading '+' or white space, no hex. A parse
// that finds no number answers std::errc::invalid_argument with ptr at `first`; one
// whose value does not fit (overflow, or a non-zero that underflows to zero)
// answers std::errc::result_out_of_range with ptr past the number; the value is left
// as it was on both. Neither depends on the C locale.
//
// Where the standard library has the floating-point overloads they are used; the
// browser build's library lacks them and takes the functions of `fallback`, which
// are compiled everywhere (so the desktop tests compare them with the library's).
#include <charconv>
#include <string>
#include <string_view>

namespace engine::NumberText {

/// Room for any float or double ToChars writes ("-2.2250738585072014e-308").
constexpr int kMaxChars = 32;

std::to_chars_result ToChars(char* first, char* last, float v);
std::to_chars_result ToChars(char* first, char* last, double v);
std::from_chars_result FromChars(const char* first, const char* last, float& v);
std::from_chars_result FromChars(const char* first, const char* last, double& v);

/// True when the whole of `text` is one number (then `v` is set).
bool ParseWhole(std::string_view text, float& v);
bool ParseWhole(std::string_view text, double& v);

std::string ToString(float v);
std::string ToString(double v);

/// The double nearest to `v`'s shortest decimal text (0.1f -> 0.1): how a float is
/// stored among doubles so that it is written short and reads back to the same float.
/// Non-finite values come back as they are.
double ShortestAsDouble(float v);

/// Without the library's floating-point overloads: snprintf and strtod in the C
/// notation whatever the locale, with the results described above.
namespace fallback {
std::to_chars_result ToChars(char* first, char* last, float v);
std::to_chars_result ToChars(char* first, char* last, double v);
std::from_chars_result FromChars(const char* first, const char* last, float& v);
std::from_chars_result FromChars(const char* first, const char* last, double& v);
}  // namespace fallback

}  // namespace engine::NumberText
