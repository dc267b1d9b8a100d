#include "engine/audio/AudioClip.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {
std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

bool Fail(std::string* error, const char* what)
{
    if (error) *error = what;
    return false;
}
}  // namespace

bool AudioClip::LoadWav(const std::uint8_t* data, std::size_t size, AudioClip& out, std::string* error)
{
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return Fail(error, "not a RIFF/WAVE file");
    int format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* pcm = nullptr;
    std::size_t pcmSize = 0;
    std::size_t at = 12;
    while (at + 8 <= size) {
        const std::uint8_t* chunk = data + at;
        std::size_t len = U32(chunk + 4);
        std::size_t body = at + 8;
        if (len > size - body) {
            if (std::memcmp(chunk, "data", 4) == 0)
                len = size - body;  // truncated stream: keep what is there
            else
                return Fail(error, "chunk runs past the end of the file");
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (len < 16) return Fail(error, "fmt chunk too short");
            format = U16(data + body);
            channels = U16(data + body + 2);
            rate = U32(data + body + 4);
            bits = U16(data + body + 14);
            if (format == 0xFFFE && len >= 26) format = U16(data + body + 24);  // extensible: sub-format tag
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            pcm = data + body;
            pcmSize = len;
        }
        at = body + len + (len & 1);
    }
    if (format == 0) return Fail(error, "no fmt chunk");
    if (!pcm) return Fail(error, "no data chunk");
    if (channels < 1 || channels > 8 || rate == 0 || rate > 384000)
        return Fail(error, "bad channel count or sample rate");
    const bool isFloat = format == 3 && bits == 32;
    const bool isInt = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!isFloat && !isInt) return Fail(error, "unsupported sample format (PCM 8/16/24/32-bit or 32-bit float)");
    const std::size_t bytes = static_cast<std::size_t>(bits / 8);
    const std::size_t count = pcmSize / bytes / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels);
    out.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* s = pcm + i * bytes;
        float v = 0.0f;
        if (isFloat) {
            std::uint32_t u = U32(s);
            std::memcpy(&v, &u, 4);
        } else if (bits == 8) {
            v = (static_cast<int>(s[0]) - 128) / 128.0f;
        } else if (bits == 16) {
            v = static_cast<std::int16_t>(U16(s)) / 32768.0f;
        } else if (bits == 24) {
            std::int32_t x = static_cast<std::int32_t>(static_cast<std::uint32_t>(s[0] << 8 | s[1] << 16 | s[2] << 24));
            v = static_cast<float>(x / 256) / 8388608.0f;
        } else {
            v = static_cast<float>(static_cast<double>(static_cast<std::int32_t>(U32(s))) / 2147483648.0);
        }
        out.samples[i] = v;
    }
    out.channels = channels;
    out.frequency = static_cast<int>(rate);
    return true;
}

bool AudioClip::LoadFile(const std::string& path, AudioClip& out, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot open the file");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot);
    if (ext != ".wav") return Fail(error, "unsupported audio file (expected .wav)");
    return LoadWav(bytes.data(), bytes.size(), out, error);
}

}  // namespace engine
