#include "engine/render/TextureLoader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
// The content ships PNG only: the other decoders stay out of the build.
#define STBI_ONLY_PNG
// stb_image refuses larger sides itself; Decode checks the declared size first.
#define STBI_MAX_DIMENSIONS 8192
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

std::uint32_t BigEndian32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
}

/// Walks the chunks after the signature up to IEND. stb_image trusts a chunk's
/// declared length when it grows its buffer (an image data chunk claiming 2 GB in a
/// file of a few bytes is allocated before it is read) and copies an empty first
/// image data chunk out of a buffer it has not made yet: both are refused here, as
/// is a file that ends before IEND (stb_image refuses it too, later).
bool CheckPngChunks(const std::uint8_t* data, size_t size, std::string& error)
{
    for (size_t at = 8; at + 12 <= size;) {  // length, type, data, CRC
        const std::uint32_t length = BigEndian32(data + at);
        std::string type(reinterpret_cast<const char*>(data + at + 4), 4);
        for (char& c : type)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) c = '?';
        if (length > size - at - 12) {
            error = "PNG chunk \"" + type + "\" of " + std::to_string(length) + " bytes runs past the end of the file";
            return false;
        }
        if (type == "IEND") return true;
        if (type == "IDAT" && length == 0) {
            error = "empty PNG image data chunk (IDAT)";
            return false;
        }
        at += 12 + size_t{length};
    }
    error = "PNG file ends before its IEND chunk";
    return false;
}
}  // namespace

bool TextureLoader::Decode(const std::uint8_t* data, size_t size, Texture& out, std::string* error)
{
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        if (error) *error = "empty image";
        return false;
    }
    static constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0) {
        if (error) *error = "not a PNG image";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable image";
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
        static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * 4 > kMaxDecodedBytes) {
        if (error)
            *error = "image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is larger than " +
                     std::to_string(kMaxSide) + " pixels a side or " + std::to_string(kMaxDecodedBytes >> 20) +
                     " MB decoded";
        return false;
    }
    if (std::string why; !CheckPngChunks(data, size, why)) {
        if (error) *error = why;
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable image";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    out.MarkChanged();
    return true;
}

std::shared_ptr<const Texture> TextureLoader::Load(const std::string& contentPath, std::string* error)
{
    auto& cache = Cache();
    if (auto it = cache.find(contentPath); it != cache.end()) return it->second;
    auto fail = [&](const std::string& why) -> std::shared_ptr<const Texture> {
        if (error) *error = contentPath + ": " + why;
        return nullptr;
    };
    if (!Assets::IsInsideContentRoot(contentPath)) return fail("the path leaves the content folder");
    std::ifstream in(Assets::ContentRoot() + "/" + contentPath, std::ios::binary | std::ios::ate);
    if (!in) return fail("cannot open the file");
    const std::streamoff length = in.tellg();
    if (length < 0 || static_cast<std::uint64_t>(length) > kMaxDecodedBytes)
        return fail("the file is larger than " + std::to_string(kMaxDecodedBytes >> 20) + " MB");
    in.seekg(0);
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
