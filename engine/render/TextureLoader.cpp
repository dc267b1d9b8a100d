/*
 * Decodes image files under the content root into RGBA8 textures and shares them through a cache
 * keyed by content path. Load adds to the cache only after Decode succeeds, so a failed path is
 * tried again on the next call.
 */
#include "engine/render/TextureLoader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

#include "engine/assets/Assets.h"

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<const Texture>>& Cache()
{
    static std::map<std::string, std::shared_ptr<const Texture>> cache;
    return cache;
}
}  // namespace

bool TextureLoader::Decode(const std::uint8_t* data, size_t size, Texture& out, std::string* error)
{
    // stb_image takes the length as an int, hence the upper limit.
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        if (error) *error = "empty image";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb_image deliver four channels whatever the file holds, so the copy below
    // can count on 4 bytes a pixel.
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable image";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // The pixels have been copied into the texture, so stb_image's own buffer can go.
    stbi_image_free(pixels);
    out.MarkChanged();
    return true;
}

std::shared_ptr<const Texture> TextureLoader::Load(const std::string& contentPath, std::string* error)
{
    auto& cache = Cache();
    // A hit returns the same shared texture without touching the disk or error.
    if (auto it = cache.find(contentPath); it != cache.end()) return it->second;
    auto fail = [&](const std::string& why) -> std::shared_ptr<const Texture> {
        if (error) *error = contentPath + ": " + why;
        return nullptr;
    };
    if (!Assets::IsInsideContentRoot(contentPath)) return fail("the path leaves the content folder");
    std::ifstream in(Assets::ContentRoot() + "/" + contentPath, std::ios::binary);
    if (!in) return fail("cannot open the file");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto texture = std::make_shared<Texture>();
    std::string why;
    if (!Decode(bytes.data(), bytes.size(), *texture, &why)) return fail(why);
    cache.emplace(contentPath, texture);
    return texture;
}

void TextureLoader::Clear()
{
    // Drops only the cache's references; textures still held elsewhere live on, and the next Load
    // reads the file again.
    Cache().clear();
}

}  // namespace engine
