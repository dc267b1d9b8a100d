/*
 * Checks Ogg Vorbis decoding from raw bytes, from files chosen by extension and from content
 * assets. Two good recordings are the starting point: helpers find the page borders in their
 * bytes, then cut, join, restamp or extend them to make the unusual and broken streams. Pages that
 * are changed or added on purpose as valid ones get a fresh checksum, so a refusal comes from the
 * property under test and not from a bad checksum. Refusals are checked for their exact message
 * and for leaving the output clip without samples.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/reflect/Fields.h"
#include "tests/support/TempContentTest.h"

using namespace engine;

namespace {

const std::string kMusic = std::string(TF_SOURCE_DIR) + "/content/audio/music.ogg";
// 0.25 s of a 440 Hz sine, mono, 16000 Hz:
//   sox -R -n -r 16000 -c 1 -C 0 mono.ogg synth 0.25 sine 440 gain -6
const std::string kMono = std::string(TF_SOURCE_DIR) + "/tests/engine/audio/data/mono.ogg";

// A file that cannot be opened records a failure and yields an empty vector, so the caller carries
// on with no bytes.
std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that closes at the end of the statement, so the file can be read as
// soon as this returns.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Byte offsets at which the Ogg pages of a well-formed file start.
std::vector<std::size_t> PageStarts(const std::vector<std::uint8_t>& ogg)
{
    std::vector<std::size_t> starts;
    // Needs a full 27-byte page header ahead, which also keeps the read of byte 26 in range.
    for (std::size_t at = 0; at + 27 <= ogg.size();) {
        starts.push_back(at);
        // Byte 26 is the number of segments, followed by one length byte for each. With two
        // segments of 255 and 10 bytes, the page takes 27 + 2 + 265 = 294 bytes.
        std::size_t length = 27 + ogg[at + 26];
        // Uses at(), so a file cut inside the length table throws instead of reading past the end.
        for (std::size_t i = 0; i < ogg[at + 26]; ++i) length += ogg.at(at + 27 + i);
        at += length;
    }
    return starts;
}

// Gives every page a new stream serial number (and checksum), so that two copies made
// by the same repeatable encoder can be chained: links must differ in serial.
std::vector<std::uint8_t> Restamp(std::vector<std::uint8_t> ogg, std::uint32_t serial)
{
    std::vector<std::size_t> starts = PageStarts(ogg);
    // The end of the data acts as one more start, so the last page has a length like the others.
    starts.push_back(ogg.size());
    for (std::size_t p = 0; p + 1 < starts.size(); ++p) {
        std::uint8_t* page = ogg.data() + starts[p];
        // The serial number sits in bytes 14 to 17, lowest byte first.
        for (int i = 0; i < 4; ++i) page[14 + i] = static_cast<std::uint8_t>(serial >> (8 * i));
        // Ogg defines the checksum over the page with its own field set to zero, so the old value
        // has to go before the sum is taken.
        for (int i = 0; i < 4; ++i) page[22 + i] = 0;
        std::uint32_t crc = 0;
        for (std::size_t i = 0; i < starts[p + 1] - starts[p]; ++i) {
            crc ^= static_cast<std::uint32_t>(page[i]) << 24;
            // Ogg's CRC-32 shifts the highest bit out first, starts from zero and has no final
            // inversion. The common zlib CRC-32 would give different values.
            for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
        for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
    return ogg;
}

// The first argument is taken by value and extended, so the caller's data stays as it was.
std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Samples are interleaved: with two channels, frame 3 of channel 1 is samples[7]. A clip without
// frames gives 0 / 0, a NaN that fails the comparisons below.
double Rms(const AudioClip& clip, int channel)
{
    double sum = 0;
    for (std::size_t f = 0; f < clip.Frames(); ++f) {
        const double v = clip.samples[f * static_cast<std::size_t>(clip.channels) + static_cast<std::size_t>(channel)];
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>(clip.Frames()));
}

}  // namespace

TEST(AudioClipOggTest, DecodesTheShippedMusicLoop)
{
    const auto bytes = ReadBytes(kMusic);
    EXPECT_LT(bytes.size(), 60u * 1024u);
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(AudioClip::LoadOgg(bytes.data(), bytes.size(), clip, &error)) << error;
    EXPECT_EQ(clip.channels, 2);
    EXPECT_EQ(clip.frequency, 22050);
    EXPECT_NEAR(clip.Length(), 4.0f, 0.01f);
    // Two samples for each frame, which the indexing with 2 * f + 1 below relies on.
    ASSERT_EQ(clip.samples.size(), clip.Frames() * 2);
    const auto [lo, hi] = std::minmax_element(clip.samples.begin(), clip.samples.end());
    EXPECT_GE(*lo, -1.0f);
    EXPECT_LE(*hi, 1.0f);
    EXPECT_GT(*hi, 0.3f);  // normalised to about -6 dB
    // Both channels carry the music; they are mixed a little apart, not copies.
    EXPECT_GT(Rms(clip, 0), 0.05);
    EXPECT_GT(Rms(clip, 1), 0.05);
    // Collects the correlation of the two channels, which is 1 for identical shapes and near 0 for
    // unrelated ones. Misplaced samples would lower it, while the separate largest difference
    // rules out one channel copied twice.
    double dot = 0, left = 0, right = 0, apart = 0;
    for (std::size_t f = 0; f < clip.Frames(); ++f) {
        const double l = clip.samples[2 * f], r = clip.samples[2 * f + 1];
        dot += l * r;
        left += l * l;
        right += r * r;
        apart = std::max(apart, std::abs(l - r));
    }
    EXPECT_GT(dot / std::sqrt(left * right), 0.8);  // frames interleaved in order
    EXPECT_GT(apart, 0.01);
    // The loop joins without a click: the last 10 ms are close to silence.
    for (std::size_t i = clip.samples.size() - 2 * 220; i < clip.samples.size(); ++i)
        ASSERT_LT(std::abs(clip.samples[i]), 0.01f) << "sample " << i;
}

TEST(AudioClipOggTest, DecodesMono)
{
    const auto bytes = ReadBytes(kMono);
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(AudioClip::LoadOgg(bytes.data(), bytes.size(), clip, &error)) << error;
    EXPECT_EQ(clip.channels, 1);
    EXPECT_EQ(clip.frequency, 16000);
    // 0.25 s at 16000 Hz is exactly 4000 frames, so padding added by the encoder must have been
    // trimmed.
    EXPECT_EQ(clip.Frames(), 4000u);
    // A 440 Hz sine crosses zero about 880 times a second.
    int crossings = 0;
    // Counts sign changes between neighbours, starting at 1 so that i - 1 is valid.
    for (std::size_t i = 1; i < clip.samples.size(); ++i)
        crossings += (clip.samples[i - 1] < 0) != (clip.samples[i] < 0);
    // 880 crossings a second over 0.25 s make 220. A wrong pitch or sample rate would miss this by
    // far more than 3.
    EXPECT_NEAR(crossings, 220, 3);
    // A sine with a peak of 0.5 has an RMS of 0.5 / 1.414, about 0.354.
    EXPECT_NEAR(Rms(clip, 0), 0.5 / std::sqrt(2.0), 0.02);  // -6 dB sine
}

TEST(AudioClipOggTest, ChainedStreamsPlayInTurnWhenTheyAgree)
{
    const auto music = ReadBytes(kMusic);
    const auto mono = ReadBytes(kMono);
    AudioClip single;
    ASSERT_TRUE(AudioClip::LoadOgg(music.data(), music.size(), single, nullptr));

    // The same music twice, the second under another serial number, since the links of a chain
    // must differ in it.
    const auto twice = Concat(music, Restamp(music, 0x1234));
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(AudioClip::LoadOgg(twice.data(), twice.size(), clip, &error)) << error;
    EXPECT_EQ(clip.channels, 2);
    // Has to hold before the comparison below, which reads a full clip's worth of samples from the
    // second half.
    ASSERT_EQ(clip.Frames(), 2 * single.Frames());
    EXPECT_TRUE(std::equal(single.samples.begin(), single.samples.end(), clip.samples.begin() + single.samples.size()));

    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    // Mismatches in both directions, and a chain whose first two links agree so that the
    // difference appears only at the third.
    const Case mixed[] = {
        {Concat(music, Restamp(mono, 0x1234)), "chained Ogg Vorbis streams differ in channel count (2 and 1)"},
        {Concat(mono, Restamp(music, 0x1234)), "chained Ogg Vorbis streams differ in channel count (1 and 2)"},
        {Concat(Concat(mono, Restamp(mono, 7)), Restamp(music, 8)),
         "chained Ogg Vorbis streams differ in channel count (1 and 2)"},
    };
    for (const Case& c : mixed) {
        AudioClip refused;
        EXPECT_FALSE(AudioClip::LoadOgg(c.bytes.data(), c.bytes.size(), refused, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(refused.samples.empty());
    }
}

TEST(AudioClipOggTest, RefusesBrokenData)
{
    const auto music = ReadBytes(kMusic);
    const std::vector<std::size_t> pages = PageStarts(music);
    ASSERT_GT(pages.size(), 4u);  // identification, comments and setup, then audio from pages[2]
    // Returns the first size bytes. Cutting at pages[n] therefore keeps whole pages and drops page
    // n and those after it.
    auto cut = [&](std::size_t size) { return std::vector<std::uint8_t>(music.begin(), music.begin() + size); };
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 rng(5);
    std::vector<std::uint8_t> noise(4096);
    for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
    std::vector<std::uint8_t> oggNoise = noise;
    std::copy_n("OggS", 4, oggNoise.begin());
    auto corrupt = music;
    // XOR with a non-zero value changes each of the 64 bytes while the file keeps its length, so
    // the page layout around them stays in place.
    for (std::size_t i = 0; i < 64; ++i) corrupt[music.size() / 2 + i] ^= 0x5A;
    // Page headers that each claim 64 KB of packets (and checksum wrong) one after the
    // other: checking each claim in full would take time quadratic in the size.
    auto claims = music;
    for (int n = 0; n < 2000; ++n) {
        // A header with a full table of 255 segments, each claiming 255 bytes, promises 255 * 255
        // = 65025 bytes of body. Bytes 4 to 25 are then zeroed, which clears the checksum too.
        std::vector<std::uint8_t> header(27 + 255, 255);
        std::copy_n("OggS", 4, header.begin());
        std::fill_n(header.begin() + 4, 22, 0);
        header[26] = 255;
        claims.insert(claims.end(), header.begin(), header.end());
    }
    // With this padding even the last header has its claimed 65025 bytes ahead of it, so none of
    // the claims runs past the end of the data.
    claims.resize(claims.size() + 65536, 0);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    // Keeping pages 0 to 2 leaves the headers and the first audio page, so that case is truncated
    // rather than unrecognised. Cuts inside the headers count as not being Vorbis at all.
    const Case cases[] = {
        {"empty", {}, "not an Ogg Vorbis stream"},
        {"random bytes", noise, "not an Ogg Vorbis stream"},
        {"random bytes after a capture pattern", oggNoise, "not an Ogg Vorbis stream"},
        {"cut in the first page", cut(40), "not an Ogg Vorbis stream"},
        {"cut in the headers", cut(pages[1] + 100), "not an Ogg Vorbis stream"},
        {"cut after the headers", cut(pages[3]), "truncated Ogg stream (no end-of-stream page)"},
        {"cut in the middle", cut(music.size() / 2), "truncated Ogg stream (no end-of-stream page)"},
        {"cut before the last page", cut(pages.back()), "truncated Ogg stream (no end-of-stream page)"},
        {"last byte missing", cut(music.size() - 1), "truncated Ogg stream (no end-of-stream page)"},
        {"garbled page in the middle", corrupt, "corrupt Ogg Vorbis data"},
        {"broken pages claiming 64 KB each", claims, "damaged Ogg stream (too many broken pages)"},
    };
    for (const Case& c : cases) {
        AudioClip clip;
        clip.channels = 7;  // must be left as it was
        std::string error;
        EXPECT_FALSE(AudioClip::LoadOgg(c.bytes.data(), c.bytes.size(), clip, &error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(clip.channels, 7) << c.what;
        // Data that breaks off in the middle decodes for a while first, and those samples must not
        // reach the caller.
        EXPECT_TRUE(clip.samples.empty()) << c.what;
    }
}

// `count` pages without packets after the clip, in its stream (same serial, sequence
// numbers going on, no granule position), checksummed.
std::vector<std::uint8_t> WithEmptyPages(std::vector<std::uint8_t> ogg, std::size_t count)
{
    // The numbering goes on from the last page, whose sequence number is in bytes 18 to 21, lowest
    // byte first.
    const std::size_t last = PageStarts(ogg).back();
    std::uint32_t sequence = 0;
    for (int i = 0; i < 4; ++i) sequence |= static_cast<std::uint32_t>(ogg[last + 18 + i]) << (8 * i);
    // All zeros means no flags, so no end-of-stream mark, and a segment count of 0, which makes
    // the page exactly 27 bytes long.
    std::vector<std::uint8_t> page(27, 0);
    std::copy_n("OggS", 4, page.begin());
    // A granule position of all ones is -1, Ogg's mark for a page on which no packet ends.
    std::fill_n(page.begin() + 6, 8, 0xFF);
    std::copy_n(ogg.begin() + 14, 4, page.begin() + 14);
    ogg.reserve(ogg.size() + count * page.size());
    for (std::size_t n = 0; n < count; ++n) {
        ++sequence;
        for (int i = 0; i < 4; ++i) page[18 + i] = static_cast<std::uint8_t>(sequence >> (8 * i));
        // The buffer is reused, so the checksum of the previous page has to be cleared before the
        // next one is computed.
        for (int i = 0; i < 4; ++i) page[22 + i] = 0;
        std::uint32_t crc = 0;
        for (std::uint8_t b : page) {
            crc ^= static_cast<std::uint32_t>(b) << 24;
            for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
        for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
        ogg.insert(ogg.end(), page.begin(), page.end());
    }
    return ogg;
}

TEST(AudioClipOggTest, ALongTailOfEmptyPagesIsIgnored)
{
    // 4 MB of empty pages: vorbisfile alone steps back through them one rescanned
    // block per page, minutes of work.
    const auto music = ReadBytes(kMusic);
    AudioClip plain;
    ASSERT_TRUE(AudioClip::LoadOgg(music.data(), music.size(), plain, nullptr));
    // 150000 pages of 27 bytes are about 4 MB.
    const auto tailed = WithEmptyPages(music, 150000);
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(AudioClip::LoadOgg(tailed.data(), tailed.size(), clip, &error)) << error;
    EXPECT_EQ(clip.channels, plain.channels);
    // Comparing all samples shows that the tail neither adds silence nor cuts the end.
    EXPECT_EQ(clip.samples, plain.samples);

    // Empty pages after a cut-off clip do not hide the cut.
    const std::vector<std::uint8_t> cut(music.begin(), music.begin() + PageStarts(music).back());
    // The dropped page held the end-of-stream mark, and the empty pages added afterwards do not
    // carry one.
    const auto cutTailed = WithEmptyPages(cut, 150000);
    AudioClip refused;
    EXPECT_FALSE(AudioClip::LoadOgg(cutTailed.data(), cutTailed.size(), refused, &error));
    EXPECT_EQ(error, "truncated Ogg stream (no end-of-stream page)");
    EXPECT_TRUE(refused.samples.empty());
}

TEST(AudioClipOggTest, LoadFilePicksTheDecoderByExtension)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "tf_audio_ogg_files";
    fs::remove_all(dir);
    // A directory with an audio file's name. It serves as the "x.ogg" case, which is not a file,
    // and as the parent of "x.ogg/h", where the dot belongs to the folder and the file itself has
    // no extension.
    fs::create_directories(dir / "x.ogg");
    const auto ogg = ReadBytes(kMono);
    const std::vector<std::uint8_t> wav = ReadBytes(std::string(TF_SOURCE_DIR) + "/content/audio/hit.wav");
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>* bytes;  // nullptr: no such file
        int channels;                            // 0: refused
        const char* error;
    };
    // The extension decides, whatever its case, and the contents are not consulted: WAV bytes
    // named .ogg are refused by the Ogg decoder and not handed to the other one.
    const Case cases[] = {
        {"a.ogg", &ogg, 1, ""},
        {"b.OGG", &ogg, 1, ""},
        {"c.Wav", &wav, 1, ""},
        {"d.ogg", &wav, 0, "not an Ogg Vorbis stream"},
        {"e.wav", &ogg, 0, "not a RIFF/WAVE file"},
        {"f.mp3", &ogg, 0, "unsupported audio file (expected .wav or .ogg)"},
        {"g", &ogg, 0, "unsupported audio file (expected .wav or .ogg)"},
        {"x.ogg/h", &ogg, 0, "unsupported audio file (expected .wav or .ogg)"},
        {"missing.ogg", nullptr, 0, "cannot open the file"},
        {"x.ogg", nullptr, 0, "not a file"},
        {"huge.wav", &wav, 0, "the file is larger than 64 MB"},  // refused before it is read
    };
    for (const Case& c : cases) {
        const std::string path = (dir / c.name).string();
        if (c.bytes) WriteBytes(path, *c.bytes);
        // One byte over the limit, the smallest size that must be refused. The file starts with
        // valid WAV data, so the size is the reason.
        if (std::string(c.name) == "huge.wav") fs::resize_file(path, AudioClip::kMaxFileBytes + 1);  // sparse
        AudioClip clip;
        std::string error;
        EXPECT_EQ(AudioClip::LoadFile(path, clip, &error), c.channels > 0) << c.name;
        EXPECT_EQ(clip.channels, c.channels) << c.name;
        // On failure the message starts with the path, and on success the error string stays
        // empty.
        EXPECT_EQ(error, *c.error ? path + ": " + c.error : "") << c.name;
    }
    fs::remove_all(dir);
}

TEST(AudioClipOggTest, ShippedMusicAssetLoads)
{
    // The content root is shared by the whole process, so the old value is kept and put back at
    // the end for later tests.
    const std::string saved = Assets::ContentRoot();
    Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");
    std::vector<ContentError> errors;
    auto asset = Assets::Load<AudioClipAsset>("audio/music.json", &errors);
    ASSERT_TRUE(asset) << (errors.empty() ? "" : errors[0].ToString());
    ASSERT_TRUE(asset->Clip());
    // The clip is named by its path inside the content folder, not by the full path on disk.
    EXPECT_EQ(asset->Clip()->name, "audio/music.ogg");
    EXPECT_NEAR(asset->Clip()->Length(), 4.0f, 0.01f);
    Assets::Clear();
    Assets::SetContentRoot(saved);
}

// The test below needs a content folder it can write to, which the plain tests above do without.
class AudioClipOggAssetTest : public tftest::TempContentTest {};

TEST_F(AudioClipOggAssetTest, BrokenFileIsAContentErrorNamingIt)
{
    // Starts with the Ogg capture pattern but has no valid page after it, so the failure comes
    // from the decoder and not from a missing file.
    Write("audio/bad.ogg", "OggS but nothing after it");
    Write("audio/bad.json", R"({"$type": "AudioClipAsset", "file": "audio/bad.ogg"})");
    std::vector<ContentError> errors;
    EXPECT_FALSE(Assets::Load<AudioClipAsset>("audio/bad.json", &errors));
    ASSERT_EQ(errors.size(), 1u);
    // The JSON file is well formed, so the message has to name the audio file it points to, with
    // its full path and the decoder's own reason.
    EXPECT_EQ(errors[0].message, "cannot load " + dir + "/audio/bad.ogg: not an Ogg Vorbis stream");
}
