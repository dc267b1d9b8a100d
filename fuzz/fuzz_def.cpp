// A definition asset: the input is the JSON file "fuzz/input.json" of a content
// folder that sees the shipped content, loaded through Assets::LoadRecord as the
// type its "$type" names, the way the content check dispatches a file (a CoreDef
// for a file naming no record type, so the refusal of a wrong "$type" is tried
// too). Reading runs the records' own checks (CoreDef::Validate through
// OnAfterDeserialize).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/reflect/Fields.h"
#include "engine/reflect/JsonDepth.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/CoreDef.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tffuzz::Quiet();
    tffuzz::UseContentMirror();
    return 0;
}

namespace {
/// The record type the file names, or CoreDef's.
const engine::TypeInfo& TypeNamedBy(const std::string& text)
{
    const engine::TypeInfo& core = engine::TypeOf<CoreDef>();
    if (engine::JsonNestsDeeperThan(text, engine::kMaxJsonDepth)) return core;
    const engine::Json j = engine::Json::parse(text, nullptr, false);
    if (!j.is_object()) return core;
    auto it = j.find("$type");
    if (it == j.end() || !it->is_string()) return core;
    const engine::TypeInfo* type = engine::TypeRegistry::Find(it->get<std::string>());
    return type && !type->isComponent ? *type : core;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tffuzz::PutInputAsset(data, size);
    const engine::TypeInfo& type = TypeNamedBy(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<engine::ContentError> errors;
    auto record = engine::Assets::LoadRecord(tffuzz::kInputAsset, type, &errors);
    if (record && &type == &engine::TypeOf<CoreDef>()) {
        // What a run asks of a valid CoreDef: the level record of any index.
        const auto& core = *static_cast<const CoreDef*>(record.get());
        for (std::int64_t level : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{7}, INT64_MAX}) core.GetLevel(level);
    }
    for (const auto& e : errors) (void)e.ToString();
    record.reset();
    engine::Assets::Clear();
    return 0;
}
