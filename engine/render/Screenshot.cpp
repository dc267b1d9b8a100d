/*
 * Checks a pixel buffer against its stated size and writes it as an RGBA PNG, using a copy of
 * stb_image_write private to this source.
 */
#include "engine/render/Screenshot.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height, std::string* error)
{
    // Signs are tested before the casts, and size_t avoids int overflow; 540 by 960 needs exactly
    // 2,073,600 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        if (error) *error = "the pixels do not match the picture's size";
        return false;
    }
    // The last argument is the row stride: rows are tightly packed.
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace engine
