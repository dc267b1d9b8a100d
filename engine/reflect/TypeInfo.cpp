/*
 * Keeps the process-wide tables that turn a type name into its TypeInfo, and derives dotted and
 * short names from mangled ones. Registering enters a type under both its full and short name, and
 * Find looks up either. The tables hold bare pointers, so a registered TypeInfo must outlive every
 * lookup.
 */
#include "engine/reflect/TypeInfo.h"

#include <cstdlib>
#include <map>

#include <cxxabi.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::map<std::string, const TypeInfo*, std::less<>>& ByName()
{
    // Built on first call, so static initialisers in other sources can register types in whatever
    // order they run.
    static std::map<std::string, const TypeInfo*, std::less<>> m;
    return m;
}
std::vector<const TypeInfo*>& AllTypes()
{
    static std::vector<const TypeInfo*> v;
    return v;
}
}  // namespace

void TypeRegistry::Register(const TypeInfo& info)
{
    auto& m = ByName();
    for (const auto& a : AllTypes())
        if (a == &info) return;
    AllTypes().push_back(&info);
    m[info.fullName] = &info;
    // After A.Widget and B.Widget, "Widget" maps to nullptr and a third such type leaves it so. A
    // type whose full name is just "Widget" keeps the key.
    auto it = m.find(info.name);
    if (it == m.end())
        m[info.name] = &info;
    else if (it->second && it->second != &info && it->first != it->second->fullName)
        it->second = nullptr;  // types share the short name: content must use the full name
}

const TypeInfo* TypeRegistry::Find(std::string_view name)
{
    // An ambiguous short name gives nullptr too, just like an unknown one.
    auto& m = ByName();
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All()
{
    return AllTypes();
}

namespace detail {
std::string DottedName(const char* mangled)
{
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string s = (status == 0 && d) ? d : mangled;
    // The demangler allocates with malloc, and free accepts the null left by a failure.
    std::free(d);
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ':' && i + 1 < s.size() && s[i + 1] == ':') {
            out += '.';
            ++i;
        } else if (s[i] != ' ') {
            out += s[i];
        }
    }
    return out;
}
std::string ShortName(const std::string& dotted)
{
    // Dots inside template arguments must not count: "Outer.Box<Inner.Widget>" gives
    // "Box<Inner.Widget>".
    size_t lt = dotted.find('<');
    std::string head = dotted.substr(0, lt);
    size_t dot = head.rfind('.');
    std::string shortName = dot == std::string::npos ? head : head.substr(dot + 1);
    if (lt != std::string::npos) shortName += dotted.substr(lt);
    return shortName;
}
}  // namespace detail

}  // namespace engine
