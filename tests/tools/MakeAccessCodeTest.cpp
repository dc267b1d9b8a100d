// tools/make_access_code.py writes a DebugAccessConf that the game reads and that
// accepts exactly the code given (Python's own SHA-256 against ours), and --clear
// leaves no code.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/reflect/Fields.h"
#include "tests/support/TempContentTest.h"
#include "toolkit/ui/DebugAccessConf.h"

namespace {

using Varn::Toolkit::UI::DebugAccessConf;

// Runs the real Python script on a Debug.json under the test's own content folder, where
// Assets::Load then finds it.
class MakeAccessCodeTest : public tftest::TempContentTest {
protected:
    // Returns the raw std::system status, 0 when the script succeeded. `args` goes into the shell
    // command as it is, so a code with spaces must bring its own quotes.
    int Tool(const std::string& args)
    {
        std::filesystem::create_directories(dir + "/defs");
        const std::string cmd = "python3 '" + std::string(TF_SOURCE_DIR) + "/tools/make_access_code.py' " + args +
                                " --file '" + dir + "/defs/Debug.json' > /dev/null 2>&1";
        return std::system(cmd.c_str());
    }
};

TEST_F(MakeAccessCodeTest, TheWrittenDigestAcceptsExactlyTheCode)
{
    // Without python3 every run would fail for a reason unrelated to the script, so the test is
    // skipped.
    if (std::system("python3 -c '' > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    ASSERT_EQ(Tool("'Ouvre-toi, Sésame'"), 0);
    auto conf = engine::Assets::Load<DebugAccessConf>("defs/Debug.json");
    ASSERT_TRUE(conf);
    EXPECT_EQ(conf->password.find("Sésame"), std::string::npos) << "the code itself is not stored";
    DebugAccessConf::Digest d;
    ASSERT_TRUE(DebugAccessConf::Parse(conf->password, d)) << conf->password;
    EXPECT_TRUE(DebugAccessConf::Matches(d, "Ouvre-toi, Sésame"));
    // Only the case of the first letter differs, which is enough to be refused.
    EXPECT_FALSE(DebugAccessConf::Matches(d, "ouvre-toi, sésame"));

    // Drops the loaded assets so that the next Load reads the rewritten file.
    engine::Assets::Clear();
    ASSERT_EQ(Tool("--clear"), 0);
    conf = engine::Assets::Load<DebugAccessConf>("defs/Debug.json");
    ASSERT_TRUE(conf);
    EXPECT_EQ(conf->password, "");
    EXPECT_NE(Tool(""), 0) << "neither a code nor --clear";
}

}  // namespace
