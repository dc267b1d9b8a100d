// The ASCII ground map of a section, as tools/section_painter reads it
// (GroundMapText::Parse). A picture that parses is painted into a GroundGenerator
// (Apply, as the painter does before writing the section) and printed back: the
// printed picture must parse to the same map.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/GroundGenerator.h"
#include "game/core/GroundMapText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tffuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    GroundMapText::Map map;
    GroundMapText::Error error;
    if (!GroundMapText::Parse(std::string_view(reinterpret_cast<const char*>(data), size), map, error)) {
        (void)error.ToString("map.txt");
        return 0;
    }
    engine::Object* object = engine::Object::Create("Ground", nullptr);
    auto* generator = object->AddComponent<GroundGenerator>();
    GroundMapText::Apply(map, *generator);
    const std::string printed = GroundMapText::Print(*generator);
    engine::DestroyImmediate(object);

    GroundMapText::Map again;
    if (!GroundMapText::Parse(printed, again, error)) __builtin_trap();
    if (again.width != map.width || again.lenght != map.lenght || again.tiles.size() != map.tiles.size())
        __builtin_trap();
    for (std::size_t i = 0; i < map.tiles.size(); ++i) {
        const GroundTile& a = map.tiles[i];
        const GroundTile& b = again.tiles[i];
        if (a.x != b.x || a.y != b.y || a.full != b.full || a.type != b.type) __builtin_trap();
    }
    return 0;
}
