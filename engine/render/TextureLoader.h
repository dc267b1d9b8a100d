#pragma once
// TextureLoader: PNG files under the content root as textures, loaded once per
// path and shared. Paths are relative to the content root and may not leave it.
// Images are refused before any pixel is allocated when they are not PNG or
// declare more than kMaxSide pixels a side or kMaxDecodedBytes of RGBA8, and when a
// chunk runs past the end of the file, an image data chunk is empty or IEND is
// missing.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Material.h"

namespace engine {

class TextureLoader {
public:
    static constexpr int kMaxSide = 8192;
    static constexpr std::uint64_t kMaxDecodedBytes = std::uint64_t{64} << 20;

    /// The texture at `contentPath`, or none with `error` set.
    static std::shared_ptr<const Texture> Load(const std::string& contentPath, std::string* error = nullptr);
    /// Decodes an image file held in memory (RGBA8, top row first).
    static bool Decode(const std::uint8_t* data, size_t size, Texture& out, std::string* error);
    /// Forgets the cached textures (the content root changed; tests).
    static void Clear();
};

}  // namespace engine
