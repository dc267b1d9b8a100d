#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

// The stdio callback sets of vorbisfile.h are static objects we never use.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace engine {

namespace {
// Assembles little-endian bytes one by one, so neither the host's byte order nor alignment
// matters: 44 AC 00 00 gives 44100.
std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Returns false in every case, so callers can report and leave in one statement; a null `error`
// just drops the text.
bool Fail(std::string* error, const std::string& what)
{
    if (error) *error = what;
    return false;
}

// An Ogg file held in memory, read by vorbisfile through the callbacks below. Seeking
// is supported, so vorbisfile learns every link of a chained stream when it opens.
struct MemoryStream {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

std::size_t MemoryRead(void* to, std::size_t size, std::size_t count, void* source)
{
    auto* m = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    // Counts whole items, as fread does: with 10 bytes left and items of 4, at most two are copied
    // and `at` moves by 8.
    const std::size_t n = std::min(count, (m->size - m->at) / size);
    if (n > 0) std::memcpy(to, m->data + m->at, n * size);
    m->at += n * size;
    return n;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence)
{
    auto* m = static_cast<MemoryStream*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(m->at);
    else if (whence == SEEK_END)
        base = static_cast<ogg_int64_t>(m->size);
    else if (whence != SEEK_SET)
        return -1;
    // Tested before offset is added to base, so a huge offset cannot overflow. At byte 40 of 100,
    // SEEK_CUR accepts -40 to 60; a refused seek leaves the position alone.
    if (offset < -base || offset > static_cast<ogg_int64_t>(m->size) - base) return -1;
    m->at = static_cast<std::size_t>(base + offset);
    return 0;
}

long MemoryTell(void* source)
{
    return static_cast<long>(static_cast<MemoryStream*>(source)->at);
}

// Closes the decoder on every way out of LoadOgg once it has opened.
struct VorbisFile {
    OggVorbis_File vf{};
    // Stays false after a failed open, so ov_clear is not run on a decoder that never opened.
    bool open = false;
    VorbisFile() = default;
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;
    ~VorbisFile()
    {
        if (open) ov_clear(&vf);
    }
};

// CRC-32 of an Ogg page (polynomial 0x04C11DB7, MSB first), its checksum field as zero.
std::uint32_t OggPageCrc(const std::uint8_t* page, std::size_t size)
{
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Bytes 22 to 25 hold the stored checksum, which has to count as zero for the result to
        // match it.
        const std::uint8_t byte = i >= 22 && i < 26 ? 0 : page[i];
        crc ^= static_cast<std::uint32_t>(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Vorbisfile stops quietly at the last whole page, so a cut-off file would decode as a
// shorter clip. Encoders flag the final page of a stream end-of-stream, so the last
// complete page that carries anything (packet data or the flag) must be flagged.
// Pages are walked once from the start, each checksummed once, resynchronising on the
// next capture pattern after a damaged one as libogg does. Damaged candidates may claim
// up to 64 KB each and overlap, so the bytes checksummed are bounded by twice the size
// (a clean file checksums each byte once): past that the data is called damaged and
// the walk stops. Answers the length of the
// data up to that final page (the whole data when no page carries anything) and whether
// it is flagged: empty pages after it are left out, because vorbisfile's search for the
// last page from the end steps back through them one rescanned block at a time.
struct StreamEnd {
    std::size_t size = 0;
    bool flagged = false;
    bool damaged = false;
};
StreamEnd EndOfLastStream(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kHeader = 27;
    std::size_t end = size;
    bool flagged = false;
    std::uint64_t budget = 2 * std::uint64_t{size} + (std::uint64_t{1} << 20);
    for (std::size_t at = 0; at + kHeader <= size;) {
        const std::uint8_t* p = data + at;
        std::size_t length = 0, body = 0;
        if (std::memcmp(p, "OggS", 4) == 0 && p[4] == 0 && at + kHeader + p[26] <= size) {
            for (std::size_t i = 0; i < p[26]; ++i) body += p[kHeader + i];
            length = kHeader + p[26] + body;
            if (at + length > size) {
                length = 0;
            } else {
                if (length > budget) return {size, false, true};
                budget -= length;
                if (OggPageCrc(p, length) != U32(p + 22)) length = 0;
            }
        }
        if (length == 0) {
            const void* next = std::memchr(data + at + 1, 'O', size - at - 1);
            if (!next) break;
            at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(next) - data);
            continue;
        }
        const bool eos = (p[5] & 0x04) != 0;
        if (body > 0 || eos) {
            end = at + length;
            flagged = eos;
        }
        at += length;
    }
    return {end, flagged, false};
}

const char* OpenError(int code)
{
    switch (code) {
        case OV_ENOTVORBIS:
            return "not an Ogg Vorbis stream";
        case OV_EBADHEADER:
            return "bad Vorbis header";
        case OV_EVERSION:
            return "unsupported Vorbis version";
        default:
            return "cannot read the Ogg Vorbis stream";
    }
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
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* s = pcm + i * bytes;
        float v = 0.0f;
        if (isFloat) {
            std::uint32_t u = U32(s);
            std::memcpy(&v, &u, 4);
            // Float samples may go past full scale: kept in range like the integer ones.
            if (!std::isfinite(v))
                return Fail(error, "32-bit float sample " + std::to_string(i) + " is not a finite number");
            v = std::clamp(v, -1.0f, 1.0f);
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
        samples[i] = v;
    }
    out.samples = std::move(samples);
    out.channels = channels;
    out.frequency = static_cast<int>(rate);
    return true;
}

bool AudioClip::LoadOgg(const std::uint8_t* data, std::size_t size, AudioClip& out, std::string* error)
{
    if (size < 4 || std::memcmp(data, "OggS", 4) != 0) return Fail(error, "not an Ogg Vorbis stream");
    const StreamEnd streamEnd = EndOfLastStream(data, size);
    if (streamEnd.damaged) return Fail(error, "damaged Ogg stream (too many broken pages)");
    MemoryStream stream{data, streamEnd.size, 0};
    const ov_callbacks callbacks{MemoryRead, MemorySeek, nullptr, MemoryTell};
    VorbisFile file;
    // On failure vorbisfile has already released what it allocated.
    if (int code = ov_open_callbacks(&stream, &file.vf, nullptr, 0, callbacks); code != 0)
        return Fail(error, OpenError(code));
    file.open = true;

    const vorbis_info* first = ov_info(&file.vf, 0);
    if (!first) return Fail(error, "cannot read the Ogg Vorbis stream");
    const int channels = first->channels;
    const long rate = first->rate;
    for (long link = 1, links = ov_streams(&file.vf); link < links; ++link) {
        const vorbis_info* info = ov_info(&file.vf, static_cast<int>(link));
        if (!info) return Fail(error, "cannot read the Ogg Vorbis stream");
        if (info->channels != channels)
            return Fail(error, "chained Ogg Vorbis streams differ in channel count (" + std::to_string(channels) +
                                   " and " + std::to_string(info->channels) + ")");
        if (info->rate != rate)
            return Fail(error, "chained Ogg Vorbis streams differ in sample rate (" + std::to_string(rate) + " and " +
                                   std::to_string(info->rate) + " Hz)");
    }
    if (channels < 1 || channels > 8 || rate <= 0 || rate > 384000)
        return Fail(error, "bad channel count or sample rate");
    if (!streamEnd.flagged) return Fail(error, "truncated Ogg stream (no end-of-stream page)");

    const std::string tooLong = "decodes to more than " + std::to_string(kMaxOggSamples) + " samples";
    std::vector<float> samples;
    const ogg_int64_t frames = ov_pcm_total(&file.vf, -1);
    if (frames > 0) {
        // The frame count comes from the file itself: trust it only as far as the
        // data could plausibly hold.
        const auto wanted = static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(channels);
        if (wanted > kMaxOggSamples) return Fail(error, tooLong);
        samples.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(wanted, std::uint64_t{size} * 256)));
    }
    for (;;) {
        float** pcm = nullptr;
        int link = 0;
        const long n = ov_read_float(&file.vf, &pcm, 4096, &link);
        if (n == 0) break;
        if (n < 0) return Fail(error, "corrupt Ogg Vorbis data");
        const vorbis_info* info = ov_info(&file.vf, link);
        if (!info || info->channels != channels) return Fail(error, "corrupt Ogg Vorbis data");
        if (samples.size() + static_cast<std::size_t>(n) * static_cast<std::size_t>(channels) > kMaxOggSamples)
            return Fail(error, tooLong);
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) samples.push_back(std::clamp(pcm[c][i], -1.0f, 1.0f));
    }
    out.samples = std::move(samples);
    out.channels = channels;
    out.frequency = static_cast<int>(rate);
    return true;
}

bool AudioClip::LoadFile(const std::string& path, AudioClip& out, std::string* error)
{
    auto fail = [&](const std::string& why) { return Fail(error, path + ": " + why); };
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool wav = ext == ".wav";
    if (!wav && ext != ".ogg") return fail("unsupported audio file (expected .wav or .ogg)");
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) return fail("not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot open the file");
    // The size is known before anything is allocated; a file that will not say is refused.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0 || !in) return fail("cannot read the file");
    if (static_cast<std::uint64_t>(size) > kMaxFileBytes)
        return fail("the file is larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MB");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return fail("cannot read the file");
    std::string why;
    if (!(wav ? LoadWav : LoadOgg)(bytes.data(), bytes.size(), out, &why)) return fail(why);
    return true;
}

}  // namespace engine
