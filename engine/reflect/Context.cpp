/*
 * Supports the field visitors at run time: it walks a JSON object against a type's field list,
 * gathers errors with their location, and maps originals to copies while cloning. Reading does not
 * stop at a bad field; each problem is appended to the context with the path held by the live
 * Scope objects. Cloning expects pairs to be added first, then sealed, then looked up.
 */
#include "engine/reflect/Context.h"

#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

namespace engine {

std::string ContentError::ToString() const
{
    std::string s = file;
    if (!path.empty()) s += ": " + path;
    s += ": " + message;
    return s;
}

void ReadContext::Error(std::string message)
{
    errors.push_back(ContentError{file, Path(), std::move(message)});
}

// Keys "a/b" and "0" give "/a~1b/0"; with no segments the result is "", meaning the whole file.
std::string ReadContext::Path() const
{
    // A JSON pointer: '~' and '/' inside a key are written "~0" and "~1".
    std::string s;
    for (const auto& seg : path_) {
        s += '/';
        for (char c : seg) {
            if (c == '~')
                s += "~0";
            else if (c == '/')
                s += "~1";
            else
                s += c;
        }
    }
    return s;
}

// A value that is not an object returns before any field is touched, so afterRead does not run for
// it. Keys starting with '$' and those in `skip` are passed over without an error, even in strict
// mode.
void ReadFieldsOf(const TypeInfo& ti, void* owner, const Json& j, ReadContext& ctx,
                  std::initializer_list<std::string_view> skip)
{
    if (!j.is_object()) return ctx.Error("expected an object, found " + DescribeJson(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (!key.empty() && key[0] == '$') continue;
        bool skipped = false;
        for (auto s : skip)
            if (s == key) skipped = true;
        if (skipped) continue;
        ReadContext::Scope s(ctx, key);
        const FieldBase* f = ti.FindField(key);
        if (!f) {
            if (ctx.strict) ctx.Error("unknown field \"" + key + "\" for " + ti.name);
            continue;
        }
        if (!f->Authored()) {
            ctx.Error("field \"" + key + "\" of " + ti.name + " is run-time state and cannot be authored");
            continue;
        }
        f->Read(owner, it.value(), ctx);
    }
    // Runs after the loop, even when fields reported errors, so the hook may see fields that kept
    // their earlier values.
    if (ti.afterRead) {
        try {
            ti.afterRead(owner);
        } catch (const std::exception& e) {
            ctx.Error(e.what());
        }
    }
}

std::string DescribeJson(const Json& j)
{
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unexpected value";
    }
}

namespace {
struct SharedPairs {
    std::vector<std::pair<const EngineObject*, EngineObject*>> list;
    bool inUse = false;
};
SharedPairs& Shared()
{
    static SharedPairs s;
    return s;
}
}  // namespace

// Both initialisers read inUse before the body sets it, so pairs_ and shared_ agree on which list
// is held.
CloneContext::CloneContext() : pairs_(Shared().inUse ? own_ : Shared().list), shared_(!Shared().inUse)
{
    if (shared_) Shared().inUse = true;
    pairs_.clear();
}

CloneContext::~CloneContext()
{
    // Clearing keeps the vector's capacity for the next copy but drops its pointers.
    pairs_.clear();
    if (shared_) Shared().inUse = false;
}

void CloneContext::Seal()
{
    // std::less orders unrelated pointers consistently, which a bare < does not promise; Find's
    // binary search must use the same order.
    std::sort(pairs_.begin(), pairs_.end(),
              [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); });
    sealed_ = true;
}

EngineObject* CloneContext::Find(const EngineObject* source) const
{
    // Until sealed the list is unsorted, so it is scanned linearly.
    if (!sealed_) {
        for (const auto& [src, copy] : pairs_)
            if (src == source) return copy;
        return nullptr;
    }
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), source, [](const auto& pair, const EngineObject* key) {
        return std::less<>()(pair.first, key);
    });
    return it != pairs_.end() && it->first == source ? it->second : nullptr;
}

EngineObject* CloneContext::Remap(const EngineObject* source) const
{
    EngineObject* copy = Find(source);
    return copy ? copy : const_cast<EngineObject*>(source);
}

}  // namespace engine
