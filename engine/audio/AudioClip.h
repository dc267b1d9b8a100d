#pragma once
// AudioClip: decoded PCM kept as interleaved float samples in [-1, 1].
//
// Clips come from WAV files (PCM 8/16/24/32-bit integer or 32-bit float) or Ogg Vorbis
// files (decoded whole when loaded). A clip is shared read-only by every source that
// plays it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    std::string name;
    std::vector<float> samples;  // interleaved, channels per frame
    int channels = 0;
    int frequency = 0;  // frames per second

    /// Frames (one sample per channel) in the clip.
    std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    /// Seconds the clip lasts at normal speed.
    float Length() const { return frequency > 0 ? static_cast<float>(Frames()) / static_cast<float>(frequency) : 0.0f; }

    /// Reads a RIFF/WAVE file held in memory; float samples past full scale are
    /// clipped to [-1, 1], and one that is not a finite number refuses the file.
    /// False with `error` set when it cannot; `out` is left as it was.
    static bool LoadWav(const std::uint8_t* data, std::size_t size, AudioClip& out, std::string* error);
    /// Samples (all channels) an Ogg Vorbis file may decode to: 64 MB of floats, over three
    /// minutes of 44.1 kHz stereo.
    static constexpr std::size_t kMaxOggSamples = std::size_t{16} << 20;
    /// Decodes an Ogg Vorbis file held in memory, every link of a chained stream in turn
    /// (all links must agree on channels and rate). The last complete page carrying data
    /// must be flagged end-of-stream, so a cut-off file is refused; empty pages after it
    /// are ignored. Checking and decoding take time linear in the size. False with
    /// `error` set when it cannot; `out` is left as it was.
    static bool LoadOgg(const std::uint8_t* data, std::size_t size, AudioClip& out, std::string* error);
    /// Largest audio file LoadFile reads: a 16-bit stereo WAV of over six minutes.
    static constexpr std::uint64_t kMaxFileBytes = std::uint64_t{64} << 20;
    /// Reads a file from disk (at most kMaxFileBytes), decoded by its extension (.wav or
    /// .ogg, any case). The error starts with `path`: "music.ogg: not an Ogg Vorbis stream".
    static bool LoadFile(const std::string& path, AudioClip& out, std::string* error);
};

}  // namespace engine
