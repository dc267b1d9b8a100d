#pragma once
// TypeInfo: the field list of a type and what the engine needs to make one.
//
// Every record and component describes its fields once, in declaration order, with
// a static member template:
//
//     template <class F> static void Reflect(F& f)
//     {
//         f.Field("delay", &DelayedDestroy::delay);
//         f.Field("remainingDelay", &DelayedDestroy::remainingDelay, engine::NotAuthored);
//     }
//
// A value whose setter does more than store it (runs hooks, normalises, marks a
// cache dirty) is listed through its accessors, so reading and cloning go through
// the setter like any other caller:
//
//         f.Property("active", engine::Accessors<&Object::ActiveSelf, &Object::SetActive>{});
//
// A derived type inherits its base's Reflect; one that adds fields calls
// Base::Reflect(f) first. The list drives JSON read and write (content and the
// saved file), cloning with reference remapping, and the debug inspector.
//
// Types made by name from content (components, definition assets) are registered
// once in their .cpp with ENGINE_REGISTER_TYPE(T).
//
// Headers: this one and engine/reflect/FieldsFwd.h carry only the JSON forward
// declarations. The field machinery and the full JSON header are in
// engine/reflect/Fields.h, which only the sources that register, read, write or
// clone a type include (see FieldsFwd.h).
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

class Component;
class ReadContext;
class WriteContext;
class CloneContext;
struct TypeInfo;

/// Names a getter and a setter for FieldList::Property:
/// Accessors<&Object::ActiveSelf, &Object::SetActive>{}.
template <auto Get, auto Set>
struct Accessors {};

/// Field flags.
enum FieldFlags : std::uint32_t {
    NoFlags = 0,
    /// Read from content and cloned, but never written out.
    NotSaved = 1u << 0,
    /// Run-time state: not read, not written, not cloned (a copy starts at the
    /// field's initial value); still shown by the inspector.
    NotAuthored = 1u << 1,
};

class FieldBase {
public:
    FieldBase(std::string name, std::uint32_t flags, const std::type_info& valueType = typeid(void))
        : name_(std::move(name)), flags_(flags), valueType_(&valueType)
    {}
    virtual ~FieldBase() = default;
    const std::string& Name() const { return name_; }
    std::uint32_t Flags() const { return flags_; }
    /// The C++ type of the value (glm::quat, std::string...): how a tool presents it.
    const std::type_info& ValueType() const { return *valueType_; }
    bool Authored() const { return !(flags_ & NotAuthored); }
    bool Saved() const { return !(flags_ & (NotSaved | NotAuthored)); }

    // `owner` points at an object of exactly the type that owns the field list.
    virtual void Read(void* owner, const Json& value, ReadContext& ctx) const = 0;
    virtual void Write(const void* owner, Json& out, WriteContext& ctx) const = 0;
    virtual void Clone(const void* src, void* dst, CloneContext& ctx) const = 0;

private:
    std::string name_;
    std::uint32_t flags_;
    const std::type_info* valueType_;
};

/// Hook bits: which of the component hooks a type overrides.
enum HookBits : std::uint32_t {
    HookAwake = 1u << 0,
    HookOnEnable = 1u << 1,
    HookOnDisable = 1u << 2,
    HookStart = 1u << 3,
    HookUpdate = 1u << 4,
    HookFixedUpdate = 1u << 5,
    HookLateUpdate = 1u << 6,
    HookOnDestroy = 1u << 7,
    HookOnApplicationPause = 1u << 8,
    HookOnApplicationFocus = 1u << 9,
    HookOnApplicationQuit = 1u << 10,
    HookOnCollisionEnter = 1u << 11,
    HookOnTriggerEnter = 1u << 12,
    HookOnTriggerExit = 1u << 13,
    HookOnParentChanged = 1u << 14,
};

struct TypeInfo {
    std::string name;      // short name, as content names the type ("Widget")
    std::string fullName;  // namespace-qualified, dotted ("Outer.Inner.Widget")
    std::vector<std::unique_ptr<FieldBase>> fields;
    bool isComponent = false;
    std::uint32_t hooks = 0;

    /// Components: a new default instance (nullptr for abstract types).
    Component* (*createComponent)() = nullptr;
    /// Components: the pointer the field list expects for `c` (its exact type).
    void* (*fieldOwner)(Component* c) = nullptr;
    /// Records: a new default instance (nullptr when not default-constructible).
    std::shared_ptr<void> (*createRecord)() = nullptr;
    /// A unique key per type.
    const void* typeKey = nullptr;
    /// Records with an OnAfterDeserialize callback: runs it (may throw).
    void (*afterRead)(void* record) = nullptr;

    const FieldBase* FindField(std::string_view n) const
    {
        for (auto& f : fields)
            if (f->Name() == n) return f.get();
        return nullptr;
    }
};

/// Reads the fields of an object of type `type` at `owner` (its exact type) from a
/// JSON object, skipping keys that start with '$' and those in `skip`.
void ReadFieldsOf(const TypeInfo& type, void* owner, const Json& j, ReadContext& ctx,
                  std::initializer_list<std::string_view> skip = {});

/// The field list and facts of T, built on first use (defined in engine/reflect/Fields.h).
template <class T>
const TypeInfo& TypeOf();

/// Types known by name (content "$type" and component "type" values).
class TypeRegistry {
public:
    static void Register(const TypeInfo& info);
    /// By short name or full name; nullptr when unknown.
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
};

namespace detail {
/// "Outer::Inner::Widget" -> "Outer.Inner.Widget".
std::string DottedName(const char* mangled);
std::string ShortName(const std::string& dotted);
}  // namespace detail

}  // namespace engine
