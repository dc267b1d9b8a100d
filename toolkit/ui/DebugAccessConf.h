#pragma once
// Varn::Toolkit::UI::DebugAccessConf — the build's access code of the debug panel
// (definition asset, content/defs/Debug.json), kept as a salted digest, never as the
// code itself:
//
//     { "$type": "DebugAccessConf", "password": "sha256:<salt hex>:<digest hex>" }
//
// where the digest is SHA-256 of the salt's bytes followed by the code's UTF-8 bytes
// (tools/make_access_code.py CODE writes it). An empty `password` means no code is
// configured: the panel cannot be unlocked.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Varn::Toolkit::UI {

class DebugAccessConf {
public:
    std::string password;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("password", &DebugAccessConf::password);
    }

    /// A parsed "sha256:<salt hex>:<digest hex>" (a salt of at least one byte, a
    /// digest of 32).
    struct Digest {
        std::vector<std::uint8_t> salt;
        std::vector<std::uint8_t> digest;
    };
    /// False when `value` is not of that form.
    static bool Parse(std::string_view value, Digest& out);
    /// Whether `typed` is the code `digest` was made from (exact, case-sensitive;
    /// compared in constant time).
    static bool Matches(const Digest& digest, std::string_view typed);
};

}  // namespace Varn::Toolkit::UI
