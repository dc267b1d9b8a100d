#pragma once
// What a header needs to describe a type's fields without the field machinery of
// engine/reflect/Fields.h: the field flags, the Json type and TypeOf (TypeInfo.h),
// the EnumNames hook and the value visitors a type may specialise.
//
// A type's `template <class F> static void Reflect(F& f)` needs none of Fields.h:
// the calls on `f` are resolved where Reflect is instantiated, that is in the .cpp
// that registers the type (ENGINE_REGISTER_TYPE / ENGINE_REGISTER_COMPONENT) and in
// the sources that read, write or clone it, which include Fields.h.
#include "engine/reflect/TypeInfo.h"

namespace engine {

class ReadContext;
class WriteContext;
class CloneContext;

/// Specialise to let content name an enumeration's members as strings:
///     template <> struct EnumNames<Color> {
///         static constexpr std::pair<Color, const char*> values[] = {{Color::RED, "RED"}};
///     };
/// Values are still written as integers.
template <class E>
struct EnumNames;

template <class M>
void ReadValue(M& v, const Json& j, ReadContext& ctx);
template <class M>
void WriteValue(const M& v, Json& out, WriteContext& ctx);
template <class M>
void CloneValue(const M& src, M& dst, CloneContext& ctx);

}  // namespace engine
