#pragma once
// TextureLoader: PNG (and the other stb_image formats) files under the content
// root as textures, loaded once per path and shared. Paths are relative to the
// content root and may not leave it.
#include <memory>
#include <string>

#include "engine/render/Material.h"

namespace engine {

class TextureLoader {
public:
    /// The texture at `contentPath`, or none with `error` set.
    static std::shared_ptr<const Texture> Load(const std::string& contentPath, std::string* error = nullptr);
    /// Decodes an image file held in memory (RGBA8, top row first).
    static bool Decode(const std::uint8_t* data, size_t size, Texture& out, std::string* error);
    /// Forgets the cached textures (the content root changed; tests).
    static void Clear();
};

}  // namespace engine
