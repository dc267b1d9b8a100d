#pragma once
// Field visitors: how each kind of value is read from JSON, written to JSON and
// cloned, and the FieldList that Reflect fills.
//
// Value kinds: bool, integers, floats, enums (their integer value), std::string,
// glm vectors (arrays of numbers), glm::quat ([x, y, z] Euler degrees or
// [x, y, z, w]), std::vector of any kind, records with a Reflect (JSON objects),
// Ref<T> to objects and components ("#localId", "path.json", "path.json#localId"),
// AssetRef<T> to definition assets (a path), std::map with string keys (JSON
// objects, written in key order), std::function and std::shared_ptr (run-time
// only: an authored value is an error, written as null, shared on clone).
//
// Records may define OnBeforeSerialize() and OnAfterDeserialize(); the second may
// throw std::exception to reject what was read.
//
// TypeOf<T>().fields is the list walked at run time (content, the inspector, the
// components of a copy); CopyFields walks the same Reflect at compile time, for
// records and for the objects and nodes of a copy.
//
// This header brings the full JSON header and instantiates the visitors: include it
// in the .cpp that registers a type and in the sources that read, write or clone
// fields. A header takes engine/reflect/FieldsFwd.h instead, unless a template of
// its own reads or writes JSON inline (PersitantDataUtils).
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/NumberText.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/Context.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

class Object;

template <class T>
class FieldList;

/// A record or component with a field list.
template <class T>
concept Reflectable = requires(FieldList<T>& f) { T::Reflect(f); };

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
    using Elem = E;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsFunction : std::false_type {};
template <class S>
struct IsFunction<std::function<S>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsGlmVec : std::false_type {};
template <glm::length_t L, class V, glm::qualifier Q>
struct IsGlmVec<glm::vec<L, V, Q>> : std::true_type {
    static constexpr int N = L;
};

/// The component of type T on an Object candidate (first match), or the candidate
/// itself when it is already a T.
template <class T>
EngineObject* AcceptAs(EngineObject* candidate);

/// A number as JSON. A float is stored as the double nearest to its shortest decimal
/// form, so it is written as "0.1" rather than "0.10000000149011612" and reads back
/// to the same float. Non-finite values are null.
template <class N>
Json NumberJson(N v)
{
    if constexpr (std::is_same_v<N, float>) {
        if (!std::isfinite(v)) return Json(nullptr);
        return Json(NumberText::ShortestAsDouble(v));
    } else if constexpr (std::is_floating_point_v<N>) {
        return std::isfinite(v) ? Json(v) : Json(nullptr);
    } else {
        return Json(v);
    }
}
}  // namespace detail

/// Reads a record's fields from a JSON object (the record itself must exist).
template <class T>
void ReadFields(T& record, const Json& j, ReadContext& ctx);
template <class T>
void WriteFields(const T& record, Json& out, WriteContext& ctx);

// ---- field list -------------------------------------------------------------

template <class Owner, class M>
class MemberField final : public FieldBase {
public:
    MemberField(std::string name, M Owner::* ptr, std::uint32_t flags)
        : FieldBase(std::move(name), flags, typeid(M)), ptr_(ptr)
    {}
    void Read(void* owner, const Json& value, ReadContext& ctx) const override
    {
        ReadValue(static_cast<Owner*>(owner)->*ptr_, value, ctx);
    }
    void Write(const void* owner, Json& out, WriteContext& ctx) const override
    {
        WriteValue(static_cast<const Owner*>(owner)->*ptr_, out, ctx);
    }
    void Clone(const void* src, void* dst, CloneContext& ctx) const override
    {
        CloneValue(static_cast<const Owner*>(src)->*ptr_, static_cast<Owner*>(dst)->*ptr_, ctx);
    }

private:
    M Owner::* ptr_;
};

namespace detail {
template <class G>
struct Getter;
template <class C, class R>
struct Getter<R (C::*)() const> {
    using Class = C;
    using Value = std::remove_cvref_t<R>;
};
template <class S>
struct Setter;
template <class C, class A>
struct Setter<void (C::*)(A)> {
    using Class = C;
};
/// The value type of a property with getter G.
template <class G>
using PropertyValue = typename Getter<G>::Value;
}  // namespace detail

/// A field reached through its owner's getter and setter. Reading and cloning hand
/// the value to the setter, so whatever the setter does besides storing it runs as
/// for any other caller; a value read with errors, or refused by the check, is not
/// handed over (the field keeps its value). Writing goes through the getter. The
/// accessors are template arguments, so they are called directly (and inlined by
/// CopyFields), never through a stored member pointer.
template <class Owner, auto Get, auto Set>
class PropertyField final : public FieldBase {
public:
    using Value = detail::PropertyValue<decltype(Get)>;
    /// nullptr when the value is acceptable, else what was expected.
    using Check = const char* (*)(const Value&);

    PropertyField(std::string name, std::uint32_t flags, Check check)
        : FieldBase(std::move(name), flags, typeid(Value)), check_(check)
    {}
    void Read(void* owner, const Json& value, ReadContext& ctx) const override
    {
        Owner* o = static_cast<Owner*>(owner);
        Value v = (o->*Get)();  // a record keeps the fields the JSON leaves out
        const std::size_t errors = ctx.errors.size();
        ReadValue(v, value, ctx);
        if (ctx.errors.size() != errors) return;
        if (check_)
            if (const char* problem = check_(v)) return ctx.Error(problem);
        (o->*Set)(std::move(v));
    }
    void Write(const void* owner, Json& out, WriteContext& ctx) const override
    {
        WriteValue((static_cast<const Owner*>(owner)->*Get)(), out, ctx);
    }
    void Clone(const void* src, void* dst, CloneContext& ctx) const override
    {
        Value v{};
        CloneValue((static_cast<const Owner*>(src)->*Get)(), v, ctx);
        (static_cast<Owner*>(dst)->*Set)(std::move(v));
    }

private:
    Check check_;
};

template <class T>
class FieldList {
public:
    explicit FieldList(TypeInfo& info) : info_(info) {}
    template <class M, class C>
    FieldList& Field(const char* name, M C::* ptr, std::uint32_t flags = NoFlags)
    {
        static_assert(std::is_base_of_v<C, T>, "field of another type");
        info_.fields.push_back(std::make_unique<MemberField<T, M>>(name, static_cast<M T::*>(ptr), flags));
        return *this;
    }
    /// A field set through `Set` and read through `Get` (see PropertyField): `check`
    /// vets values read from JSON (content, the inspector), not copies.
    template <auto Get, auto Set>
    FieldList& Property(const char* name, Accessors<Get, Set>, std::uint32_t flags = NoFlags,
                        const char* (*check)(const detail::PropertyValue<decltype(Get)>&) = nullptr)
    {
        static_assert(std::is_base_of_v<typename detail::Getter<decltype(Get)>::Class, T>, "getter of another type");
        static_assert(std::is_base_of_v<typename detail::Setter<decltype(Set)>::Class, T>, "setter of another type");
        info_.fields.push_back(std::make_unique<PropertyField<T, Get, Set>>(name, flags, check));
        return *this;
    }

private:
    TypeInfo& info_;
};

namespace detail {
/// A visitor for Reflect that copies each authored field as it is named: the same
/// list as TypeOf<T>().fields, walked at compile time (no call through the list).
template <class T>
class FieldCopier {
public:
    FieldCopier(const T& src, T& dst, CloneContext& ctx) : src_(src), dst_(dst), ctx_(ctx) {}
    template <class M, class C>
    FieldCopier& Field(const char*, M C::* ptr, std::uint32_t flags = NoFlags)
    {
        if (!(flags & NotAuthored)) CloneValue(src_.*ptr, dst_.*ptr, ctx_);
        return *this;
    }
    template <auto Get, auto Set>
    FieldCopier& Property(const char*, Accessors<Get, Set>, std::uint32_t flags = NoFlags,
                          const char* (*)(const PropertyValue<decltype(Get)>&) = nullptr)
    {
        if (!(flags & NotAuthored)) {
            PropertyValue<decltype(Get)> v{};
            CloneValue((src_.*Get)(), v, ctx_);
            (dst_.*Set)(std::move(v));
        }
        return *this;
    }

private:
    const T& src_;
    T& dst_;
    CloneContext& ctx_;
};
}  // namespace detail

/// Copies every authored field of `src` into `dst` (as each field's Clone would,
/// references remapped through `ctx`), for a type known at compile time.
template <class T>
void CopyFields(const T& src, T& dst, CloneContext& ctx)
{
    detail::FieldCopier<T> copier(src, dst, ctx);
    T::Reflect(copier);
}

template <class T>
const TypeInfo& TypeOf()
{
    static const TypeInfo* info = [] {
        auto* ti = new TypeInfo();
        ti->fullName = detail::DottedName(typeid(T).name());
        ti->name = detail::ShortName(ti->fullName);
        static const char key = 0;
        ti->typeKey = &key;
        if constexpr (Reflectable<T>) {
            FieldList<T> fl(*ti);
            T::Reflect(fl);
        }
        if constexpr (std::is_base_of_v<Component, T>) {
            ti->isComponent = true;
            ti->hooks = detail::HookMaskOf<T>();
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                ti->createComponent = []() -> Component* { return new T(); };
            ti->fieldOwner = [](Component* c) -> void* { return static_cast<T*>(c); };
        } else {
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                ti->createRecord = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
            if constexpr (requires(T& t) { t.OnAfterDeserialize(); })
                ti->afterRead = [](void* r) { static_cast<T*>(r)->OnAfterDeserialize(); };
        }
        return ti;
    }();
    return *info;
}

// ---- values -------------------------------------------------------------------

namespace detail {
/// A JSON number into a floating-point field; false (with an error in `ctx`) for a
/// value that is no number or lies outside the field's finite range.
template <class F>
bool ReadFloat(F& v, const Json& j, ReadContext& ctx)
{
    if (!j.is_number()) {
        ctx.Error("expected a number, found " + DescribeJson(j));
        return false;
    }
    const double d = j.get<double>();
    if (!std::isfinite(d) || d > static_cast<double>(std::numeric_limits<F>::max()) ||
        d < -static_cast<double>(std::numeric_limits<F>::max())) {
        ctx.Error(std::string("expected a number within ") + (sizeof(F) == sizeof(float) ? "+-3.4e38" : "+-1.8e308") +
                  ", found " + j.dump());
        return false;
    }
    v = static_cast<F>(d);
    return true;
}
}  // namespace detail

template <class M>
void ReadValue(M& v, const Json& j, ReadContext& ctx)
{
    using detail::IsAssetRef;
    using detail::IsFunction;
    using detail::IsGlmVec;
    using detail::IsRef;
    using detail::IsVector;
    if constexpr (std::is_same_v<M, bool>) {
        if (!j.is_boolean()) return ctx.Error("expected a bool, found " + DescribeJson(j));
        v = j.get<bool>();
    } else if constexpr (std::is_integral_v<M>) {
        if (!j.is_number_integer()) return ctx.Error("expected an integer, found " + DescribeJson(j));
        auto outOfRange = [&] {
            std::string lo = std::is_signed_v<M> ? std::to_string(static_cast<long long>(std::numeric_limits<M>::min()))
                                                 : std::string("0");
            ctx.Error("expected an integer from " + lo + " to " +
                      std::to_string(static_cast<unsigned long long>(std::numeric_limits<M>::max())) + ", found " +
                      j.dump());
        };
        if (j.is_number_unsigned()) {
            auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<M>::max())) return outOfRange();
            v = static_cast<M>(u);
        } else {
            auto s = j.get<std::int64_t>();
            if constexpr (std::is_signed_v<M>) {
                if (s < static_cast<std::int64_t>(std::numeric_limits<M>::min()) ||
                    s > static_cast<std::int64_t>(std::numeric_limits<M>::max()))
                    return outOfRange();
            } else {
                if (s < 0) return outOfRange();
            }
            v = static_cast<M>(s);
        }
    } else if constexpr (std::is_floating_point_v<M>) {
        if (!detail::ReadFloat(v, j, ctx)) return;
    } else if constexpr (std::is_enum_v<M>) {
        if constexpr (requires { EnumNames<M>::values; }) {
            if (j.is_string()) {
                for (const auto& [value, name] : EnumNames<M>::values)
                    if (j.get<std::string>() == name) {
                        v = value;
                        return;
                    }
                std::string names;
                for (const auto& [value, name] : EnumNames<M>::values)
                    names += (names.empty() ? "" : ", ") + std::string(name);
                return ctx.Error("unknown value \"" + j.get<std::string>() + "\"; expected one of " + names);
            }
        }
        std::underlying_type_t<M> raw{};
        if (!j.is_number_integer())
            return ctx.Error("expected an integer (enumeration value), found " + DescribeJson(j));
        ReadValue(raw, j, ctx);
        v = static_cast<M>(raw);
    } else if constexpr (std::is_same_v<M, std::string>) {
        if (!j.is_string()) return ctx.Error("expected a string, found " + DescribeJson(j));
        v = j.get<std::string>();
    } else if constexpr (IsGlmVec<M>::value) {
        constexpr int n = IsGlmVec<M>::N;
        if (!j.is_array() || static_cast<int>(j.size()) != n)
            return ctx.Error("expected an array of " + std::to_string(n) + " numbers, found " + DescribeJson(j));
        for (int i = 0; i < n; ++i) {
            ReadContext::Scope s(ctx, std::to_string(i));
            const size_t before = ctx.errors.size();
            ReadValue(v[i], j[i], ctx);
            if (ctx.errors.size() != before) return;
        }
    } else if constexpr (std::is_same_v<M, glm::quat>) {
        if (!j.is_array() || (j.size() != 3 && j.size() != 4))
            return ctx.Error("expected [x, y, z] Euler degrees or [x, y, z, w], found " + DescribeJson(j));
        float f[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            ReadContext::Scope s(ctx, std::to_string(i));
            if (!detail::ReadFloat(f[i], j[i], ctx)) return;
        }
        if (j.size() == 3) {
            // Z, then X, then Y, as the Node's Euler angles.
            glm::quat qx = glm::angleAxis(glm::radians(f[0]), glm::vec3(1, 0, 0));
            glm::quat qy = glm::angleAxis(glm::radians(f[1]), glm::vec3(0, 1, 0));
            glm::quat qz = glm::angleAxis(glm::radians(f[2]), glm::vec3(0, 0, 1));
            v = qy * qx * qz;
        } else {
            v = glm::normalize(glm::quat(f[3], f[0], f[1], f[2]));
        }
    } else if constexpr (IsVector<M>::value) {
        if (!j.is_array()) return ctx.Error("expected an array, found " + DescribeJson(j));
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ReadContext::Scope s(ctx, std::to_string(i));
            ReadValue(v[i], j[i], ctx);
        }
    } else if constexpr (IsRef<M>::value) {
        using T = typename IsRef<M>::Target;
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) return ctx.Error("expected a reference (\"#id\" or a path), found " + DescribeJson(j));
        if (!ctx.resolveRef) return ctx.Error("references are not allowed here");
        std::string err;
        std::string text = j.get<std::string>();
        EngineObject* r = ctx.resolveRef(ReadContext::RefRequest{text, typeid(T), &detail::AcceptAs<T>}, err);
        if (!r) return ctx.Error(err.empty() ? "cannot resolve reference \"" + text + "\"" : err);
        v = static_cast<T*>(dynamic_cast<T*>(r));
    } else if constexpr (IsAssetRef<M>::value) {
        using T = typename IsAssetRef<M>::Target;
        if (j.is_null()) {
            v = M();
            return;
        }
        if (!j.is_string()) return ctx.Error("expected an asset path, found " + DescribeJson(j));
        if (!ctx.resolveAsset) return ctx.Error("asset references are not allowed here");
        std::string err;
        std::string path = j.get<std::string>();
        auto asset = ctx.resolveAsset(path, TypeOf<T>(), err);
        if (!asset) return ctx.Error(err.empty() ? "cannot load asset \"" + path + "\"" : err);
        v = M(std::static_pointer_cast<const T>(asset), path);
    } else if constexpr (detail::IsStringMap<M>::value) {
        if (!j.is_object()) return ctx.Error("expected an object, found " + DescribeJson(j));
        v.clear();
        for (const auto& [key, item] : j.items()) {
            ReadContext::Scope s(ctx, key);
            ReadValue(v[key], item, ctx);
        }
    } else if constexpr (IsFunction<M>::value || detail::IsSharedPtr<M>::value) {
        ctx.Error("this field cannot be authored");
    } else if constexpr (Reflectable<M>) {
        ReadFields(v, j, ctx);
    } else {
        static_assert(sizeof(M) == 0, "no JSON reader for this field type");
    }
}

template <class M>
void WriteValue(const M& v, Json& out, WriteContext& ctx)
{
    using detail::IsAssetRef;
    using detail::IsFunction;
    using detail::IsGlmVec;
    using detail::IsRef;
    using detail::IsVector;
    if constexpr (std::is_same_v<M, bool> || std::is_integral_v<M> || std::is_same_v<M, std::string>) {
        out = v;
    } else if constexpr (std::is_floating_point_v<M>) {
        out = detail::NumberJson(v);
    } else if constexpr (std::is_enum_v<M>) {
        out = static_cast<std::underlying_type_t<M>>(v);
    } else if constexpr (IsGlmVec<M>::value) {
        out = Json::array();
        for (int i = 0; i < IsGlmVec<M>::N; ++i) out.push_back(detail::NumberJson(v[i]));
    } else if constexpr (std::is_same_v<M, glm::quat>) {
        out = Json::array(
            {detail::NumberJson(v.x), detail::NumberJson(v.y), detail::NumberJson(v.z), detail::NumberJson(v.w)});
    } else if constexpr (IsVector<M>::value) {
        out = Json::array();
        for (const auto& e : v) {
            Json item;
            WriteValue(e, item, ctx);
            out.push_back(std::move(item));
        }
    } else if constexpr (IsRef<M>::value) {
        auto* t = v.Get();
        out = (t && ctx.writeRef) ? ctx.writeRef(t) : Json(nullptr);
    } else if constexpr (IsAssetRef<M>::value) {
        out = (v && ctx.writeAsset) ? ctx.writeAsset(v.Path()) : (v ? Json(v.Path()) : Json(nullptr));
    } else if constexpr (detail::IsStringMap<M>::value) {
        out = Json::object();
        for (const auto& [key, item] : v) {
            Json value;
            WriteValue(item, value, ctx);
            out[key] = std::move(value);
        }
    } else if constexpr (IsFunction<M>::value || detail::IsSharedPtr<M>::value) {
        out = nullptr;
    } else if constexpr (Reflectable<M>) {
        WriteFields(v, out, ctx);
    } else {
        static_assert(sizeof(M) == 0, "no JSON writer for this field type");
    }
}

template <class M>
void CloneValue(const M& src, M& dst, CloneContext& ctx)
{
    using detail::IsRef;
    using detail::IsVector;
    if constexpr (IsRef<M>::value) {
        using T = typename IsRef<M>::Target;
        T* t = src.Get();
        dst = t ? dynamic_cast<T*>(ctx.Remap(t)) : nullptr;
    } else if constexpr (IsVector<M>::value) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) CloneValue(src[i], dst[i], ctx);
    } else if constexpr (detail::IsStringMap<M>::value) {
        dst.clear();
        for (const auto& [key, item] : src) CloneValue(item, dst[key], ctx);
    } else if constexpr (Reflectable<M> && !std::is_base_of_v<Component, M>) {
        CopyFields(src, dst, ctx);
    } else {
        dst = src;
    }
}

template <class T>
void ReadFields(T& record, const Json& j, ReadContext& ctx)
{
    // The field list of T has T as its owner type, so the record's own address is
    // what the visitors expect; OnAfterDeserialize runs through TypeInfo::afterRead.
    ReadFieldsOf(TypeOf<T>(), &record, j, ctx);
}

template <class T>
void WriteFields(const T& record, Json& out, WriteContext& ctx)
{
    if constexpr (requires(T& t) { t.OnBeforeSerialize(); }) {
        // The serializer callback fills scratch lists owned by the record.
        const_cast<T&>(record).OnBeforeSerialize();
    }
    out = Json::object();
    const TypeInfo& ti = TypeOf<T>();
    for (const auto& f : ti.fields) {
        if (!f->Saved()) continue;
        Json item;
        f->Write(&record, item, ctx);
        out[f->Name()] = std::move(item);
    }
}

/// The record as compact JSON text, fields in declaration order.
template <class T>
std::string ToJsonText(const T& record)
{
    WriteContext wc;
    Json j;
    WriteFields(record, j, wc);
    return j.dump();
}

namespace detail {
template <class T>
EngineObject* AcceptAs(EngineObject* candidate)
{
    if (!candidate) return nullptr;
    if (auto* t = dynamic_cast<T*>(candidate)) return t;
    if constexpr (std::is_base_of_v<Component, T>) {
        if (auto* o = dynamic_cast<Object*>(candidate)) return o->GetComponent<T>();
    }
    if constexpr (std::is_same_v<T, Object>) {
        if (auto* c = dynamic_cast<Component*>(candidate)) return &c->GetObject();
    }
    return nullptr;
}
}  // namespace detail

}  // namespace engine

#define ENGINE_DETAIL_CAT2(a, b) a##b
#define ENGINE_DETAIL_CAT(a, b) ENGINE_DETAIL_CAT2(a, b)

/// Registers T by name (content "$type" / component "type").
#define ENGINE_REGISTER_TYPE(T)                                                                               \
    namespace {                                                                                               \
    const bool ENGINE_DETAIL_CAT(engine_registered_,                                                          \
                                 __LINE__) = (::engine::TypeRegistry::Register(::engine::TypeOf<T>()), true); \
    }

/// Defines a component's GetType() and registers it by name.
#define ENGINE_REGISTER_COMPONENT(T)             \
    const ::engine::TypeInfo& T::GetType() const \
    {                                            \
        return ::engine::TypeOf<T>();            \
    }                                            \
    ENGINE_REGISTER_TYPE(T)
