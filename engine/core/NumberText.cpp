#include "engine/core/NumberText.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <version>

// libstdc++ and newer libc++ announce the floating-point overloads; the browser
// build's libc++ has only the integer ones.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define TF_STD_FLOAT_CHARS 1
#else
#define TF_STD_FLOAT_CHARS 0
#endif

namespace engine::NumberText {

namespace fallback {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool StartsWithNoCase(const char* p, const char* last, const char* word)
{
    for (; *word; ++p, ++word)
        if (p == last || (*p >= 'A' && *p <= 'Z' ? *p - 'A' + 'a' : *p) != *word) return false;
    return true;
}

/// The length of the number at the start of [first, last) (0: none), and whether its
/// digits hold anything but zeros (a decimal) or it is "inf"/"nan".
struct Scan {
    size_t length = 0;
    bool special = false;
    bool nonZeroDigit = false;
};

Scan ScanNumber(const char* first, const char* last)
{
    Scan s;
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (StartsWithNoCase(p, last, "inf")) {
        p += 3;
        if (StartsWithNoCase(p, last, "inity")) p += 5;
        s.special = true;
        s.length = static_cast<size_t>(p - first);
        return s;
    }
    if (StartsWithNoCase(p, last, "nan")) {
        p += 3;
        // "nan(chars)": taken only when the parenthesis closes over letters, digits, '_'.
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (IsDigit(*q) || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z') || *q == '_')) ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        s.special = true;
        s.length = static_cast<size_t>(p - first);
        return s;
    }
    int digits = 0;
    for (; p != last && IsDigit(*p); ++p, ++digits) s.nonZeroDigit |= *p != '0';
    if (p != last && *p == '.') {
        ++p;
        for (; p != last && IsDigit(*p); ++p, ++digits) s.nonZeroDigit |= *p != '0';
    }
    if (digits == 0) return s;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && IsDigit(*q)) {
            while (q != last && IsDigit(*q)) ++q;
            p = q;  // an exponent without digits is not part of the number
        }
    }
    s.length = static_cast<size_t>(p - first);
    return s;
}

/// strtod/strtof of the `n` characters at `text` (a number ScanNumber took), with the
/// point written as the C locale's decimal point.
template <class T>
T ReadScanned(const char* text, size_t n)
{
    char small[64];
    std::string big;
    char* buf = small;
    if (n + 1 > sizeof small) {
        big.resize(n + 1);
        buf = big.data();
    }
    std::memcpy(buf, text, n);
    buf[n] = '\0';
    const char* point = std::localeconv()->decimal_point;
    if (point && point[0] != '.' && point[0] != '\0' && point[1] == '\0')
        if (char* dot = std::strchr(buf, '.')) *dot = point[0];
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(buf, nullptr);
    else
        return std::strtod(buf, nullptr);
}

template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& v)
{
    const Scan s = ScanNumber(first, last);
    if (s.length == 0) return {first, std::errc::invalid_argument};
    const T read = ReadScanned<T>(first, s.length);
    const char* end = first + s.length;
    if (!s.special && (std::isinf(read) || (read == 0 && s.nonZeroDigit))) return {end, std::errc::result_out_of_range};
    v = read;
    return {end, std::errc()};
}

template <class T>
std::to_chars_result Format(char* first, char* last, T v)
{
    char out[kMaxChars + 8];
    size_t n = 0;
    const bool negative = std::signbit(v);
    if (negative) out[n++] = '-';
    if (std::isnan(v) || std::isinf(v)) {
        std::memcpy(out + n, std::isnan(v) ? "nan" : "inf", 3);
        n += 3;
    } else if (v == 0) {
        out[n++] = '0';
    } else {
        // The fewest significant digits that read back to v: "%.{p}e" is the nearest
        // p-digit decimal, so the first p that round-trips gives the shortest text.
        constexpr int kMaxDigits = std::is_same_v<T, float> ? 9 : 17;
        const double magnitude = std::fabs(static_cast<double>(v));
        char sci[48];
        char digits[24];
        int count = 0;
        int exponent = 0;
        for (int p = 1; p <= kMaxDigits; ++p) {
            std::snprintf(sci, sizeof sci, "%.*e", p - 1, magnitude);
            // Digits and exponent, whatever the locale's decimal point.
            count = 0;
            const char* c = sci;
            for (; *c && *c != 'e'; ++c)
                if (IsDigit(*c)) digits[count++] = *c;
            exponent = std::atoi(*c == 'e' ? c + 1 : c);
            char back[48];
            int b = 0;
            back[b++] = digits[0];
            if (count > 1) {
                back[b++] = '.';
                for (int i = 1; i < count; ++i) back[b++] = digits[i];
            }
            b += std::snprintf(back + b, sizeof back - static_cast<size_t>(b), "e%d", exponent);
            T read = 0;
            Parse(back, back + b, read);
            if (read == static_cast<T>(magnitude)) break;
        }
        while (count > 1 && digits[count - 1] == '0') --count;

        // Scientific: d[.ddd]e±XX.
        char s[kMaxChars];
        int sn = 0;
        s[sn++] = digits[0];
        if (count > 1) {
            s[sn++] = '.';
            for (int i = 1; i < count; ++i) s[sn++] = digits[i];
        }
        sn += std::snprintf(s + sn, sizeof s - static_cast<size_t>(sn), "e%c%02d", exponent < 0 ? '-' : '+',
                            exponent < 0 ? -exponent : exponent);
        // Fixed: the digits with the point moved, padded with zeros.
        char f[400];
        int fn = 0;
        if (exponent >= count - 1) {
            // An integer: written with all its digits, as the library does (the exact
            // value, not the shortest digits padded with zeros).
            fn = std::snprintf(f, sizeof f, "%.0f", magnitude);
        } else if (exponent >= 0) {
            for (int i = 0; i < count || i <= exponent; ++i) {
                if (i == exponent + 1) f[fn++] = '.';
                f[fn++] = i < count ? digits[i] : '0';
            }
        } else {
            f[fn++] = '0';
            f[fn++] = '.';
            for (int i = 1; i < -exponent; ++i) f[fn++] = '0';
            for (int i = 0; i < count; ++i) f[fn++] = digits[i];
        }
        const char* pick = fn <= sn ? f : s;  // the shorter; fixed when equal
        const int pn = fn <= sn ? fn : sn;
        std::memcpy(out + n, pick, static_cast<size_t>(pn));
        n += static_cast<size_t>(pn);
    }
    if (static_cast<size_t>(last - first) < n) return {last, std::errc::value_too_large};
    std::memcpy(first, out, n);
    return {first + n, std::errc()};
}

}  // namespace

std::to_chars_result ToChars(char* first, char* last, float v)
{
    return Format(first, last, v);
}
std::to_chars_result ToChars(char* first, char* last, double v)
{
    return Format(first, last, v);
}
std::from_chars_result FromChars(const char* first, const char* last, float& v)
{
    return Parse(first, last, v);
}
std::from_chars_result FromChars(const char* first, const char* last, double& v)
{
    return Parse(first, last, v);
}

}  // namespace fallback

namespace {
// The library's floating-point overloads where it has them, the fallback's otherwise.
template <class T>
std::to_chars_result ToCharsOf(char* first, char* last, T v)
{
#if TF_STD_FLOAT_CHARS
    return std::to_chars(first, last, v);
#else
    return fallback::ToChars(first, last, v);
#endif
}
template <class T>
std::from_chars_result FromCharsOf(const char* first, const char* last, T& v)
{
#if TF_STD_FLOAT_CHARS
    return std::from_chars(first, last, v);
#else
    return fallback::FromChars(first, last, v);
#endif
}
}  // namespace

std::to_chars_result ToChars(char* first, char* last, float v)
{
    return ToCharsOf(first, last, v);
}
std::to_chars_result ToChars(char* first, char* last, double v)
{
    return ToCharsOf(first, last, v);
}
std::from_chars_result FromChars(const char* first, const char* last, float& v)
{
    return FromCharsOf(first, last, v);
}
std::from_chars_result FromChars(const char* first, const char* last, double& v)
{
    return FromCharsOf(first, last, v);
}

namespace {

template <class T>
bool Whole(std::string_view text, T& v)
{
    const char* end = text.data() + text.size();
    T read = v;
    const auto [ptr, ec] = FromChars(text.data(), end, read);
    if (ec != std::errc() || ptr != end) return false;
    v = read;
    return true;
}

template <class T>
std::string Text(T v)
{
    char buf[kMaxChars];
    const auto res = ToChars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

}  // namespace

bool ParseWhole(std::string_view text, float& v)
{
    return Whole(text, v);
}
bool ParseWhole(std::string_view text, double& v)
{
    return Whole(text, v);
}
std::string ToString(float v)
{
    return Text(v);
}
std::string ToString(double v)
{
    return Text(v);
}

double ShortestAsDouble(float v)
{
    double d = v;
    if (!std::isfinite(v)) return d;
    char buf[kMaxChars];
    const auto res = ToChars(buf, buf + sizeof buf, v);
    FromChars(buf, res.ptr, d);
    return d;
}

}  // namespace engine::NumberText
