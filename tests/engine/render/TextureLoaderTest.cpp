/*
 * Feeds hand-built and damaged image bytes to TextureLoader::Decode and checks that each is
 * refused with a message and leaves the texture without pixels. The shipped coin.png is the base
 * of the damaged PNGs, while the foreign formats and the bare PNG headers are built in memory. The
 * intact coin is decoded last as a control, so the refusals cannot come from a decoder that
 * rejects everything. A second test goes through TextureLoader::Load to check that the message
 * starts with the path.
 */
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/TextureLoader.h"
#include "tests/support/TempContentTest.h"

using namespace engine;

namespace {

std::vector<std::uint8_t> ReadShipped(const std::string& path)
{
    // A file that cannot be opened yields an empty vector, not an error; the size assertion in the
    // test catches that.
    std::ifstream in(std::string(TF_SOURCE_DIR) + "/content/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

/// A PNG signature and an IHDR declaring `width` x `height` RGBA8, nothing after.
std::vector<std::uint8_t> PngHeader(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The IHDR data length: 4 bytes of width, 4 of height and the 5 bytes that follow them.
    PutBigEndian(png, 13);
    for (char c : std::string("IHDR")) png.push_back(static_cast<std::uint8_t>(c));
    PutBigEndian(png, width);
    PutBigEndian(png, height);
    png.insert(png.end(), {8, 6, 0, 0, 0});
    PutBigEndian(png, 0);  // CRC (stb_image does not check it)
    return png;
}

/// `png` with an IDAT chunk declaring `length` bytes (none of them there) put before
/// its first IDAT chunk.
std::vector<std::uint8_t> WithChunkBeforeFirstIdat(std::vector<std::uint8_t> png, std::uint32_t length)
{
    const std::string idat = "IDAT";
    auto at = std::search(png.begin(), png.end(), idat.begin(), idat.end());
    // `at` points at the chunk type, and the 4-byte length field sits just before it. Inserting at
    // `at - 4` therefore leaves the original IDAT chunk whole behind the new one.
    if (at == png.end() || at - png.begin() < 4) return {};
    std::vector<std::uint8_t> chunk;
    PutBigEndian(chunk, length);
    chunk.insert(chunk.end(), idat.begin(), idat.end());
    PutBigEndian(chunk, 0);  // CRC
    png.insert(at - 4, chunk.begin(), chunk.end());
    return png;
}

std::vector<std::uint8_t> Bytes(const std::string& s)
{
    return {s.begin(), s.end()};
}

TEST(TextureLoader, HostileImagesAreRefusedBeforeDecoding)
{
    const std::vector<std::uint8_t> coin = ReadShipped("textures/coin.png");
    // Must hold before the cases are built: they slice the coin at 8 bytes, at half and at 12
    // bytes from its end.
    ASSERT_GT(coin.size(), 100u);
    // A GIF of 65535 x 65535 in 21 bytes: stb_image would decode it to 16 GB.
    std::string gif("GIF89a\xFF\xFF\xFF\xFF\x80\x00\x00", 13);
    // Explicit lengths, because the literals hold zero bytes at which a plain C string would end.
    gif += std::string("\x00\x00\x00\xFF\xFF\xFF\x00\x00", 8);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string error;  // empty: any message
    };
    // 5000 x 5000 passes the side limit but needs 5000 * 5000 * 4 = 100,000,000 bytes, over 64 MB.
    // The last 12 bytes cut off for "no IEND" are that chunk's length, type and CRC, 4 bytes each.
    const Case cases[] = {
        {"gif", Bytes(gif), "not a PNG image"},
        {"bmp", Bytes(std::string("BM\x36\x00\x0C\x00\x00\x00\x00\x00\x36\x00\x00\x00", 14)), "not a PNG image"},
        {"jpeg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0}, "not a PNG image"},
        {"huge side", PngHeader(100000, 1), ""},
        {"too many pixels", PngHeader(5000, 5000),
         "image of 5000 x 5000 pixels is larger than 8192 pixels a side or 64 MB decoded"},
        {"truncated", std::vector<std::uint8_t>(coin.begin(), coin.begin() + coin.size() / 2), ""},
        {"signature only", std::vector<std::uint8_t>(coin.begin(), coin.begin() + 8), ""},
        // Found by fuzz_image: stb_image copied an empty first IDAT out of a null buffer,
        // and sized its buffer by a chunk's declared length before reading it.
        {"empty first IDAT", WithChunkBeforeFirstIdat(coin, 0), "empty PNG image data chunk (IDAT)"},
        {"IDAT past the end", WithChunkBeforeFirstIdat(coin, 0x7FFFFFF0),
         "PNG chunk \"IDAT\" of 2147483632 bytes runs past the end of the file"},
        {"no IEND", std::vector<std::uint8_t>(coin.begin(), coin.end() - 12), "PNG file ends before its IEND chunk"},
    };
    for (const Case& c : cases) {
        Texture texture;
        std::string error;
        EXPECT_FALSE(TextureLoader::Decode(c.bytes.data(), c.bytes.size(), texture, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        if (!c.error.empty()) {
            EXPECT_EQ(error, c.error) << c.name;
        }
        EXPECT_TRUE(texture.rgba.empty()) << c.name;
    }

    Texture texture;
    std::string error;
    ASSERT_TRUE(TextureLoader::Decode(coin.data(), coin.size(), texture, &error)) << error;
    EXPECT_EQ(texture.rgba.size(), static_cast<size_t>(texture.width) * texture.height * 4);
}

using TextureLoaderContent = tftest::TempContentTest;

TEST_F(TextureLoaderContent, ARefusedImageNamesItsFile)
{
    // The name says PNG and the content says GIF, so the refusal has to come from the bytes, not
    // from the extension.
    Write("textures/fake.png", std::string("GIF89a\xFF\xFF\xFF\xFF\x80\x00\x00", 13));
    std::string error;
    EXPECT_EQ(TextureLoader::Load("textures/fake.png", &error), nullptr);
    EXPECT_EQ(error, "textures/fake.png: not a PNG image");
    TextureLoader::Clear();
}

}  // namespace
