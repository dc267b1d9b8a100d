/*
 * Loads the named image once the asset's fields are read; either the texture is set or an
 * exception carries the loader's reason.
 */
#include "engine/render/TextureAsset.h"

#include <stdexcept>

#include "engine/reflect/Fields.h"
#include "engine/render/TextureLoader.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::TextureAsset)

void TextureAsset::OnAfterDeserialize()
{
    std::string error;
    texture_ = TextureLoader::Load(file, &error);
    if (!texture_) throw std::runtime_error("cannot load the image " + error);
}

}  // namespace engine
