#pragma once
// What the fuzz targets share: a quiet log, a temporary folder of the process's own
// and a content folder beside it that sees the shipped content.
//
// Every target calls Quiet() once: the loaders log each problem they meet, and a
// fuzzer meets one on nearly every input. The temporary folder is made on first use
// under $TMPDIR (or /tmp), named after the process, and removed when it exits, so
// targets running side by side never share a file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace tffuzz {

inline void Quiet()
{
    engine::Log::SetConsoleEnabled(false);
}

/// The process's own temporary folder (created on first use, removed at exit).
inline const std::string& TempDir()
{
    // Kept on the heap for the life of the process: the exit handler that removes the
    // folder runs after the destructors of statics made before it was registered.
    static const std::string* dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base && *base ? base : "/tmp") + "/tf_fuzz_" + std::to_string(getpid()) + "_XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        auto* made = new std::string(pattern);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(TempDir(), ec);
        });
        return made;
    }();
    return *dir;
}

/// Writes `size` bytes to `path` (whole file replaced); aborts when it cannot, since
/// a target that cannot write its input tests nothing.
inline void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) std::abort();
}

/// A content folder in TempDir() whose entries are links to the shipped content's
/// (so an input may name shipped templates, materials and meshes), plus an empty
/// folder "fuzz/" for the input itself; set as the content root.
inline void UseContentMirror()
{
    namespace fs = std::filesystem;
    const fs::path mirror = fs::path(TempDir()) / "content";
    fs::create_directories(mirror / "fuzz");
    for (const auto& entry : fs::directory_iterator(fs::path(TF_SOURCE_DIR) / "content"))
        fs::create_directory_symlink(entry.path(), mirror / entry.path().filename());
    engine::Assets::SetContentRoot(mirror.string());
}

/// The input's path under the content root of UseContentMirror.
inline constexpr const char* kInputAsset = "fuzz/input.json";

/// Writes the input where kInputAsset names it and forgets every loaded asset, so
/// the next load reads this input (and the shipped assets it names) afresh.
inline void PutInputAsset(const std::uint8_t* data, std::size_t size)
{
    engine::Assets::Clear();
    WriteFile(engine::Assets::ContentRoot() + "/" + kInputAsset, data, size);
}

/// Runs a clip decoder on the input: a clip that loads must have a channel count, a
/// rate and whole frames of samples in [-1, 1]; one refused must say why.
template <class Decode>
int CheckClipDecoder(Decode decode, const std::uint8_t* data, std::size_t size)
{
    engine::AudioClip clip;
    std::string error;
    if (decode(data, size, clip, &error)) {
        if (clip.channels <= 0 || clip.frequency <= 0 ||
            clip.samples.size() % static_cast<std::size_t>(clip.channels) != 0)
            __builtin_trap();
        for (float s : clip.samples)
            if (!(std::fabs(s) <= 1.0f)) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}

}  // namespace tffuzz
