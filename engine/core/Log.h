#pragma once
// engine::Log — the one log of the game.
//
// Messages use "{0}"-style placeholders: "{0}" is replaced by the first argument,
// "{1}" by the second and so on; "{{" and "}}" write a literal brace. Arguments are
// written the way players read them: integers in decimal, floats in their shortest
// round-trip form, bools as True/False, strings as they are.
//
// A message may carry a context object (the object the message is about); its
// instance id is kept with the entry so tests and the debug overlay can point at it.
//
// Tests capture the log with LogCapture and assert the exact texts.
//
// Writing a message allocates nothing once warm: the text is formatted into a
// buffer that keeps its capacity (arguments of up to 15 characters are formatted
// without the heap). Only captures store copies.
#include <array>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

enum class LogLevel { Info, Warning, Error, Exception };

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string text;
    int contextId = 0;  // instance id of the context object, 0 when there is none
};

namespace detail {
std::string FormatArg(bool v);
std::string FormatArg(float v);
std::string FormatArg(double v);
std::string FormatArg(std::string_view v);
std::string FormatArg(const std::string& v);
std::string FormatArg(const char* v);
std::string FormatArg(long long v);
std::string FormatArg(unsigned long long v);
template <class T>
std::string FormatArg(const T& v)
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
{
    if constexpr (std::is_signed_v<T>)
        return FormatArg(static_cast<long long>(v));
    else
        return FormatArg(static_cast<unsigned long long>(v));
}
template <class T>
std::string FormatArg(const T& v)
    requires(std::is_enum_v<T>)
{
    return FormatArg(static_cast<long long>(v));
}
std::string FormatIndexed(std::string_view format, const std::vector<std::string>& args);
/// Appends `format` with its placeholders replaced by `args` to `out`.
void FormatIndexedTo(std::string& out, std::string_view format, const std::string* args, std::size_t count);
/// The buffer log messages are formatted into (one per thread, never shrunk).
std::string& MessageBuffer();

template <class... Args>
void FormatTo(std::string& out, std::string_view format, const Args&... args)
{
    const std::array<std::string, sizeof...(Args)> parts{detail::FormatArg(args)...};
    out.clear();
    FormatIndexedTo(out, format, parts.data(), parts.size());
}
}  // namespace detail

/// Formats "{0}"-style text without logging it.
template <class... Args>
std::string Format(std::string_view format, const Args&... args)
{
    std::string out;
    detail::FormatTo(out, format, args...);
    return out;
}

class Log {
public:
    template <class... Args>
    static void Info(std::string_view format, const Args&... args)
    {
        WriteFormatted(LogLevel::Info, nullptr, format, args...);
    }
    template <class... Args>
    static void Warning(std::string_view format, const Args&... args)
    {
        WriteFormatted(LogLevel::Warning, nullptr, format, args...);
    }
    template <class... Args>
    static void Error(std::string_view format, const Args&... args)
    {
        WriteFormatted(LogLevel::Error, nullptr, format, args...);
    }
    /// The same three levels with a context object.
    template <class... Args>
    static void InfoAt(const Object* context, std::string_view format, const Args&... args)
    {
        WriteFormatted(LogLevel::Info, context, format, args...);
    }
    template <class... Args>
    static void WarningAt(const Object* context, std::string_view format, const Args&... args)
    {
        WriteFormatted(LogLevel::Warning, context, format, args...);
    }
    template <class... Args>
    static void ErrorAt(const Object* context, std::string_view format, const Args&... args)
    {
        WriteFormatted(LogLevel::Error, context, format, args...);
    }
    /// An exception report: the type-free text of the exception.
    static void Exception(const std::exception& e, const Object* context = nullptr);
    static void Exception(std::string_view what, const Object* context = nullptr);

    static void Write(LogLevel level, const Object* context, std::string_view text);

    /// Console output (stderr) on or off; on by default, off while a capture runs with
    /// echo disabled.
    static void SetConsoleEnabled(bool on);
    static bool ConsoleEnabled();

private:
    template <class... Args>
    static void WriteFormatted(LogLevel level, const Object* context, std::string_view format, const Args&... args)
    {
        std::string& buffer = detail::MessageBuffer();
        if (buffer.capacity() == 0 || inWrite_) {  // a message formatted while another is written gets its own
            const std::string text = Format(format, args...);
            Write(level, context, text);
            return;
        }
        detail::FormatTo(buffer, format, args...);
        inWrite_ = true;
        Write(level, context, buffer);
        inWrite_ = false;
    }
    static thread_local bool inWrite_;
};

/// Collects every entry written while it lives (nested captures all receive them).
class LogCapture {
public:
    explicit LogCapture(bool echoToConsole = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    /// Texts of the entries at one level, in order.
    std::vector<std::string> Texts(LogLevel level) const;
    /// Number of entries whose text is exactly `text` (at any level).
    int Count(std::string_view text) const;
    /// True when an entry at `level` contains `fragment`.
    bool Contains(LogLevel level, std::string_view fragment) const;
    void Clear() { entries_.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> entries_;
    bool echo_;
};

}  // namespace engine
