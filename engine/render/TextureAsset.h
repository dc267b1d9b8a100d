#pragma once
// TextureAsset: an image authored as content.
//
//     {"$type": "TextureAsset", "file": "textures/coin.png"}
//
// The file (PNG, or another format stb_image reads) is named under the content
// root and may not leave it; it is decoded when the asset is read, so a missing or
// broken image is a content error.
#include <memory>
#include <string>

#include "engine/reflect/FieldsFwd.h"
#include "engine/render/Material.h"

namespace engine {

class TextureAsset {
public:
    std::string file;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("file", &TextureAsset::file);
    }

    /// Loads the file; throws with the reason when it cannot.
    void OnAfterDeserialize();

    const std::shared_ptr<const Texture>& GetTexture() const { return texture_; }

private:
    std::shared_ptr<const Texture> texture_;
};

}  // namespace engine
