// SHA-256 against the standard test vectors (FIPS 180-4 examples and the million
// 'a's), fed in one piece and in uneven pieces across block borders; hex reading; and
// the salted access-code digest of the debug panel.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/crypto/Sha256.h"
#include "toolkit/ui/DebugAccessConf.h"

namespace {

using Varn::Toolkit::Sha256;
using Varn::Toolkit::UI::DebugAccessConf;

struct Vector {
    std::string message;
    const char* digest;
};

// The list is built on the first call and kept, so the million-byte message is made once. Its
// first entry has to stay the empty message, because FinalStartsAgainEmpty looks it up by index.
const std::vector<Vector>& Vectors()
{
    // Padding adds at least one marker byte and eight length bytes. 55 bytes therefore fill one
    // block exactly (55 + 1 + 8 = 64), while 56 already need a second.
    static const std::vector<Vector> v = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
         "nopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // 55, 56 and 64 bytes: the padding's edges (one block, two blocks).
        {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        {std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
        {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
    };
    return v;
}

TEST(Sha256Test, StandardVectorsInOnePieceAndInPieces)
{
    for (const Vector& v : Vectors()) {
        const std::string whole = Sha256::Hex(Sha256::Of(v.message));
        EXPECT_EQ(whole, v.digest) << v.message.size() << " bytes";
        // Sizes around the 64-byte block: 63 leaves each block one byte short, 64 fits exactly,
        // and 65 carries over a remainder that grows by one byte with every piece.
        for (std::size_t piece : {1u, 3u, 63u, 64u, 65u}) {
            Sha256 h;
            // substr cuts the last piece to what is left: 55 bytes in threes end with a piece of
            // one byte. The empty message makes no Update call at all.
            for (std::size_t at = 0; at < v.message.size(); at += piece)
                h.Update(std::string_view(v.message).substr(at, piece));
            EXPECT_EQ(Sha256::Hex(h.Final()), whole) << v.message.size() << " bytes in pieces of " << piece;
        }
    }
}

TEST(Sha256Test, FinalStartsAgainEmpty)
{
    Sha256 h;
    h.Update("abc");
    (void)h.Final();
    // A second Final with no Update in between must give the digest of the empty message, so one
    // object can hash several messages in turn.
    EXPECT_EQ(Sha256::Hex(h.Final()), Vectors()[0].digest);
}

TEST(Sha256Test, HexReadingAndConstantTimeComparison)
{
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(Sha256::ParseHex("00aBfF", bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x00, 0xab, 0xff}));
    // An odd number of digits, a letter that is no hex digit, a leading space and a "0x" prefix
    // are each refused.
    for (const char* bad : {"abc", "0g", " 00", "0x00"}) {
        EXPECT_FALSE(Sha256::ParseHex(bad, bytes)) << bad;
        // A refused text also clears the output: on the first round the vector still holds the
        // three bytes read above.
        EXPECT_TRUE(bytes.empty()) << bad;
    }
    const std::uint8_t a[] = {1, 2, 3}, b[] = {1, 2, 4};
    EXPECT_TRUE(Sha256::EqualConstantTime(a, 3, a, 3));
    EXPECT_FALSE(Sha256::EqualConstantTime(a, 3, b, 3));
    // Different lengths are unequal even though the shorter range matches the start of the longer
    // one.
    EXPECT_FALSE(Sha256::EqualConstantTime(a, 3, a, 2));
}

// What tools/make_access_code.py writes for "Open-Sesame" with the salt 00..0f
// (Python's hashlib made the digest).
const char* kSesame = "sha256:000102030405060708090a0b0c0d0e0f:";
const char* kSesameDigest = "52d2661fe68695751a35d11710729ca13480d9acfc13c3b05348bc4616656fc8";

TEST(DebugAccessConfTest, ParsesTheSaltedDigestAndMatchesTheExactCodeOnly)
{
    const std::string value = std::string(kSesame) + kSesameDigest;

    DebugAccessConf::Digest d;
    ASSERT_TRUE(DebugAccessConf::Parse(value, d));
    // The 32 hex digits of the salt become 16 bytes.
    EXPECT_EQ(d.salt.size(), 16u);
    EXPECT_TRUE(DebugAccessConf::Matches(d, "Open-Sesame"));
    // Neither case folding nor trimming is applied, so a changed case or one space at either end
    // is a different code.
    for (const char* wrong : {"open-sesame", "OPEN-SESAME", "Open-Sesame ", " Open-Sesame", "Open-Sesam", ""})
        EXPECT_FALSE(DebugAccessConf::Matches(d, wrong)) << '"' << wrong << '"';

    const std::string digest = value.substr(std::string(kSesame).size());
    // Among these are a wrong scheme name, an empty salt, a salt of one digit, a missing
    // separator, a digest one byte short or long, and digits that aren't hex.
    for (const std::string& bad :
         {std::string(""), std::string("Open-Sesame"), "sha1:00:" + digest, "sha256::" + digest, "sha256:0:" + digest,
          "sha256:00" + digest, std::string(kSesame) + digest.substr(2), std::string(kSesame) + digest + "00",
          std::string(kSesame) + "zz" + digest.substr(2)}) {
        EXPECT_FALSE(DebugAccessConf::Parse(bad, d)) << bad;
        // On the first round d still holds the valid digest parsed above. A failed Parse must not
        // leave it usable, so even the right code has to be refused.
        EXPECT_FALSE(DebugAccessConf::Matches(d, "Open-Sesame")) << bad;
    }
}

}  // namespace
