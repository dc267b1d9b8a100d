/*
 * Parses a salted digest from its text form and checks typed text against it. A failed Parse
 * leaves an empty Digest, which Matches refuses.
 */
#include "toolkit/ui/DebugAccessConf.h"

#include "engine/reflect/Fields.h"
#include "toolkit/crypto/Sha256.h"

ENGINE_REGISTER_TYPE(Varn::Toolkit::UI::DebugAccessConf)

namespace Varn::Toolkit::UI {

bool DebugAccessConf::Parse(std::string_view value, Digest& out)
{
    // Cleared first and filled only after both parts have passed, so a failure midway never leaves
    // a half-parsed digest.
    out = Digest{};
    constexpr std::string_view prefix = "sha256:";
    if (value.substr(0, prefix.size()) != prefix) return false;
    value.remove_prefix(prefix.size());
    const std::size_t colon = value.find(':');
    if (colon == std::string_view::npos) return false;
    Digest d;
    if (!Sha256::ParseHex(value.substr(0, colon), d.salt) || d.salt.empty()) return false;
    if (!Sha256::ParseHex(value.substr(colon + 1), d.digest) || d.digest.size() != 32) return false;
    out = std::move(d);
    return true;
}

bool DebugAccessConf::Matches(const Digest& digest, std::string_view typed)
{
    if (digest.salt.empty() || digest.digest.size() != 32) return false;
    Sha256 h;
    // Salt before typed text, the order the digest was made in; swapped, the right code would not
    // match.
    h.Update(digest.salt.data(), digest.salt.size());
    h.Update(typed);
    const Sha256::Digest got = h.Final();
    return Sha256::EqualConstantTime(got.data(), got.size(), digest.digest.data(), digest.digest.size());
}

}  // namespace Varn::Toolkit::UI
