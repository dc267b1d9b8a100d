// Images: the bytes of a texture file decoded as TextureLoader::Load decodes what
// it read (TextureLoader::Decode: PNG only, the declared size bounded before any
// pixel is allocated). The CPU side only; nothing is uploaded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/TextureLoader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tffuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Load refuses a larger file before reading it.
    if (size > engine::TextureLoader::kMaxDecodedBytes) return -1;
    engine::Texture texture;
    std::string error;
    if (engine::TextureLoader::Decode(data, size, texture, &error)) {
        const std::size_t expected =
            static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height) * 4;
        if (texture.width <= 0 || texture.height <= 0 || texture.width > engine::TextureLoader::kMaxSide ||
            texture.height > engine::TextureLoader::kMaxSide || texture.rgba.size() != expected)
            __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    return 0;
}
