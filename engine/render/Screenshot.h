#pragma once
// Screenshots: a frame's pixels written as a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Writes `rgba` (width × height × 4 bytes, top row first) to `path` as PNG.
/// False with `error` set when the pixels do not fit the size or the file cannot be written.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string* error = nullptr);

}  // namespace engine
