#pragma once
// A test fixture with a content folder of its own: a fresh temporary directory set
// as the content root for the test, files written into it by path, and the
// problems of a load turned into their texts.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Time.h"

namespace tftest {

class TempContentTest : public ::testing::Test {
protected:
    TempContentTest()
    {
        engine::Time::Reset();
        previousRoot = engine::Assets::ContentRoot();
        char pattern[] = "/tmp/tf_content_XXXXXX";
        dir = mkdtemp(pattern);
        engine::Assets::SetContentRoot(dir);
    }
    ~TempContentTest() override
    {
        engine::Assets::Clear();
        engine::Assets::SetContentRoot(previousRoot);
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(dir + "/" + path).parent_path());
        std::ofstream(dir + "/" + path) << text;
    }
    static std::vector<std::string> Texts(const std::vector<engine::ContentError>& errors)
    {
        std::vector<std::string> out;
        for (const auto& e : errors) out.push_back(e.ToString());
        return out;
    }

    std::string previousRoot;
    std::string dir;
};

}  // namespace tftest
