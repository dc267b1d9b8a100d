/*
 * Turns log arguments into text, puts them into "{n}" formats and delivers each finished message
 * to stderr and to the live captures. Write is the single point of delivery: the formatting front
 * ends and both Exception overloads end there. A LogCapture enters itself in the capture list when
 * constructed and leaves it when destroyed, and Write appends an entry to each one listed. The
 * capture lists and the console setting are shared by the whole process, while the message buffer
 * and inWrite_ exist once per thread.
 */
#include "engine/core/Log.h"

#include <charconv>
#include <cstdio>

#include "engine/core/NumberText.h"
#include "engine/core/Object.h"

namespace engine {

namespace {
bool g_console = true;  // the setting; quiet captures silence it while they live
// A function-local static is built on first use, so a capture or message during another file's
// static initialisation finds a constructed list.
std::vector<LogCapture*>& Captures()
{
    static std::vector<LogCapture*> captures;
    return captures;
}
std::vector<LogCapture*>& QuietCaptures()
{
    static std::vector<LogCapture*> quiet;
    return quiet;
}
const char* LevelName(LogLevel level)
{
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "?";
}
}  // namespace

namespace detail {
std::string FormatArg(bool v)
{
    return v ? "True" : "False";
}
std::string FormatArg(double v)
{
    return NumberText::ToString(v);
}
std::string FormatArg(float v)
{
    return NumberText::ToString(v);
}
std::string FormatArg(std::string_view v)
{
    return std::string(v);
}
std::string FormatArg(const std::string& v)
{
    return v;
}
std::string FormatArg(const char* v)
{
    // Building a std::string from a null pointer is undefined, so null becomes empty text.
    return v ? std::string(v) : std::string();
}
std::string FormatArg(long long v)
{
    return std::to_string(v);
}
std::string FormatArg(unsigned long long v)
{
    return std::to_string(v);
}

std::string& MessageBuffer()
{
    thread_local std::string buffer = [] {
        std::string b;
        b.reserve(256);
        return b;
    }();
    return buffer;
}

std::string FormatIndexed(std::string_view format, const std::vector<std::string>& args)
{
    std::string out;
    FormatIndexedTo(out, format, args.data(), args.size());
    return out;
}

// Appends to `out` in one pass over the format. Argument text is never scanned again, so braces
// inside an argument stay as they are. With arguments "3" and "5", "{0} of {1}" gives "3 of 5".
void FormatIndexedTo(std::string& out, std::string_view format, const std::string* args, std::size_t count)
{
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c == '{') {
            size_t close = format.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view idx = format.substr(i + 1, close - i - 1);
                unsigned n = 0;
                auto res = std::from_chars(idx.data(), idx.data() + idx.size(), n);
                // The whole text between the braces must be a decimal index below `count`.
                // Otherwise, as with "{}", "{x}" or "{2}" given two arguments, the brace falls
                // through and the placeholder is written unchanged.
                if (!idx.empty() && res.ec == std::errc() && res.ptr == idx.data() + idx.size() && n < count) {
                    out += args[n];
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
}
}  // namespace detail

thread_local bool Log::inWrite_ = false;

void Log::Exception(const std::exception& e, const Object* context)
{
    Write(LogLevel::Exception, context, e.what());
}
void Log::Exception(std::string_view what, const Object* context)
{
    Write(LogLevel::Exception, context, what);
}

void Log::Write(LogLevel level, const Object* context, std::string_view text)
{
    int id = context ? context->GetInstanceID() : 0;
    if (ConsoleEnabled()) {
        // A string_view need not end in a null character, so the length is passed as the precision
        // of "%.*s", which must be an int.
        const int n = static_cast<int>(text.size());
        if (context)
            std::fprintf(stderr, "[%s] %.*s (%s)\n", LevelName(level), n, text.data(), context->GetName().c_str());
        else
            std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), n, text.data());
    }
    // Each capture stores its own copy, since `text` may view the thread's buffer that the next
    // message overwrites.
    for (LogCapture* c : Captures()) c->entries_.push_back(LogEntry{level, std::string(text), id});
}

void Log::SetConsoleEnabled(bool on)
{
    g_console = on;
}
bool Log::ConsoleEnabled()
{
    return g_console && QuietCaptures().empty();
}

// The console state is derived from the live captures, so captures may end in any order.
LogCapture::LogCapture(bool echoToConsole) : echo_(echoToConsole)
{
    if (!echo_) QuietCaptures().push_back(this);
    Captures().push_back(this);
}

LogCapture::~LogCapture()
{
    // Write dereferences the listed pointers, so a capture must leave before it dies. Erasing an
    // absent pointer does nothing, which covers echoing captures.
    std::erase(Captures(), this);
    std::erase(QuietCaptures(), this);
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const
{
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if (e.level == level) out.push_back(e.text);
    return out;
}

int LogCapture::Count(std::string_view text) const
{
    int n = 0;
    for (const auto& e : entries_)
        if (e.text == text) ++n;
    return n;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const
{
    for (const auto& e : entries_)
        if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
