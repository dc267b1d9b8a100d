// The see-through checker in a real (hidden) window, on the shipped scene: a shipped
// house set down between the camera and the waiting runner lets the runner's
// pixels show through, and hides them once it is opaque again. The three frames are
// written as seethrough_<name>.png in the test temp folder. Needs a display: `make
// test` runs the tests under Xvfb when there is none.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/AppConfigScope.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Screenshot.h"
#include "engine/render/gl/GLDevice.h"
#include "game/app/GameAppConfig.h"
#include "game/characters/Player.h"
#include "game/characters/TransparencyChecker.h"
#include "game/characters/Transparentable.h"
#include "game/core/CoreController.h"
#include "tests/engine/platform/sdl/TestWindow.h"
#include "tests/support/WindowedMainScene.h"
#include "tests/toolkit/saveddata/TempDataFolder.h"

namespace {

class TransparencyWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene_.Start(false);  // no UI layer: the 3D view only
        if (IsSkipped() || HasFatalFailure()) return;
        app_ = scene_.app.get();
        renderer_ = scene_.renderer.get();
        w_ = scene_.width;
        h_ = scene_.height;
        core_ = app_->GetScene().FindComponent<CoreController>();
        ASSERT_NE(core_, nullptr);
        for (int i = 0; i < 60; ++i) app_->Step(1.0 / 60);  // the level warmed up behind the menu
    }
    void TearDown() override { scene_.Stop(); }

    /// One frame; the colour at `screen` (pixels from the bottom left), written as
    /// seethrough_<name>.png.
    glm::ivec3 Frame(const std::string& name, const glm::vec3& screen)
    {
        app_->Step(1.0 / 60);
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer_->Device().ReadPixels(px, w, h));
        engine::WritePng((std::filesystem::path(::testing::TempDir()) / ("seethrough_" + name + ".png")).string(), px,
                         w, h);
        const int x = static_cast<int>(screen.x), y = h - 1 - static_cast<int>(screen.y);
        if (px.empty() || x < 0 || x >= w || y < 0 || y >= h) return glm::ivec3(-1000);
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }

    engine::AppConfigScope names_{GameAppConfig()};
    testing_support::TempDataFolder folder_;
    testing_support::WindowedMainScene scene_;
    engine::Application* app_ = nullptr;
    engine::Renderer* renderer_ = nullptr;
    CoreController* core_ = nullptr;
    int w_ = 0, h_ = 0;
};

int Distance(const glm::ivec3& a, const glm::ivec3& b)
{
    const glm::ivec3 d = glm::abs(a - b);
    return d.x + d.y + d.z;
}

TEST_F(TransparencyWindowTest, AHouseBetweenCameraAndRunnerLetsTheRunnerShowThrough)
{
    Player* player = core_->CurrentPlayer();
    ASSERT_NE(player, nullptr);
    engine::Camera* camera = engine::Camera::Main(&app_->GetScene());
    ASSERT_NE(camera, nullptr);
    auto* checker = app_->GetScene().FindComponent<TransparencyChecker>();
    ASSERT_NE(checker, nullptr);

    const glm::vec3 feet = player->GetNode().Position();
    // The runner's torso (bright blue); seen from the camera it lies behind the
    // house's roof and the top of its body: two see-through layers.
    const glm::vec3 torso = feet + glm::vec3(0, 1.05f, 0);
    const glm::vec3 eye = camera->GetNode().Position();
    const glm::vec3 screen = camera->WorldToScreenPoint(torso);
    const glm::ivec3 runner = Frame("runner", screen);

    // The house stands where the checker's ray (camera to feet) is 1 unit above the
    // ground, so it covers the runner on screen.
    const float t = (eye.y - (feet.y + 1.0f)) / (eye.y - feet.y);
    glm::vec3 at = eye + (feet - eye) * t;
    at.y = feet.y;
    engine::Object* houseTemplate = engine::Assets::LoadTemplate("templates/buildings/House.json");
    ASSERT_NE(houseTemplate, nullptr);
    engine::Object* house = engine::Instantiate(houseTemplate, player->GetNode().Parent());
    ASSERT_NE(house, nullptr);
    house->GetNode().SetPosition(at);
    auto* seeThrough = house->GetComponent<Transparentable>();
    ASSERT_NE(seeThrough, nullptr) << "every building template can turn see-through";

    const glm::ivec3 through = Frame("through", screen);
    EXPECT_TRUE(seeThrough->IsTransparent());

    checker->SetEnabled(false);
    seeThrough->SetTransparent(false);
    const glm::ivec3 opaque = Frame("opaque", screen);

    SCOPED_TRACE(testing::Message() << "runner " << runner.x << "," << runner.y << "," << runner.z << " through "
                                    << through.x << "," << through.y << "," << through.z << " opaque " << opaque.x
                                    << "," << opaque.y << "," << opaque.z);
    EXPECT_GT(Distance(opaque, runner), 100) << "the opaque house hides the runner";
    EXPECT_GT(Distance(through, opaque), 30) << "the see-through house looks different";
    EXPECT_LT(Distance(through, runner), Distance(opaque, runner) * 0.85f) << "towards the runner";
    EXPECT_GT(through.z - opaque.z, 15) << "the runner's blue shows through";
}

}  // namespace
