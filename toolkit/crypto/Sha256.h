#pragma once
// Varn::Toolkit::Sha256 — the SHA-256 digest (FIPS 180-4), small and self-contained,
// for checking typed codes against a stored salted digest without keeping the code.
//
//     Sha256 h;
//     h.Update(salt);
//     h.Update(text);
//     const Sha256::Digest d = h.Final();   // 32 bytes
//
// Hex(digest) writes lower-case hex; ParseHex reads hex (either case) into bytes and
// refuses odd lengths and non-hex characters. EqualConstantTime compares two byte
// strings in time that depends only on their lengths.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Varn::Toolkit {

class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();
    void Update(const void* data, std::size_t size);
    void Update(std::string_view text) { Update(text.data(), text.size()); }
    /// The digest of everything given; the object then starts again, empty.
    Digest Final();

    static Digest Of(std::string_view text);
    static std::string Hex(const std::uint8_t* bytes, std::size_t size);
    static std::string Hex(const Digest& d) { return Hex(d.data(), d.size()); }
    /// False (and `out` empty) unless `hex` is an even number of hex digits.
    static bool ParseHex(std::string_view hex, std::vector<std::uint8_t>& out);
    static bool EqualConstantTime(const std::uint8_t* a, std::size_t aSize, const std::uint8_t* b, std::size_t bSize);

private:
    void Block(const std::uint8_t* p);
    void Reset();

    std::array<std::uint32_t, 8> h_{};
    std::array<std::uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;  // bytes given so far
};

}  // namespace Varn::Toolkit
