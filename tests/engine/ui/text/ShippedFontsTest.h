#pragma once
// A fixture whose content root is the repository's content folder, where the
// shipped fonts live; the previous root comes back afterwards.
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"

namespace tftest {

class ShippedFontsTest : public ::testing::Test {
protected:
    ShippedFontsTest() : previousRoot_(engine::Assets::ContentRoot())
    {
        engine::Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");
    }
    ~ShippedFontsTest() override { engine::Assets::SetContentRoot(previousRoot_); }

private:
    std::string previousRoot_;
};

}  // namespace tftest
