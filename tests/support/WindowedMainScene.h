#pragma once
// The shipped main scene in the test program's hidden window, drawn by the GL
// device: the part the window tests share. Start() from a fixture's SetUp, then
// return when the test was skipped (no window) or failed:
//
//     scene.Start(true);
//     if (IsSkipped() || HasFatalFailure()) return;
//
// Stop() (or the destructor) puts back the content root and the screen size.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GLDevice.h"
#include "engine/ui/UILayer.h"
#include "tests/engine/platform/sdl/TestWindow.h"

namespace testing_support {

class WindowedMainScene {
public:
    ~WindowedMainScene() { Stop(); }

    /// The window, the shipped content and scene, the GL renderer and, with `withUi`,
    /// the UI layer over it. Skips the test when there is no window.
    void Start(bool withUi)
    {
        std::string why;
        window = engine_test::TestWindow(false, &why);  // the test program's window, kept for every test
        if (!window) GTEST_SKIP() << why;
        window->DrawableSize(width, height);
        previousSize_ = {engine::Screen::Width(), engine::Screen::Height()};
        engine::Screen::SetSize(width, height);
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Preferences::Reload();
        previousRoot_ = engine::Assets::ContentRoot();
        started_ = true;
        engine::Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");
        app = std::make_unique<engine::Application>();
        app->SetBackend(std::make_unique<engine_test::BorrowedWindow>(window));
        std::vector<engine::ContentError> errors;
        ASSERT_TRUE(engine::Assets::LoadScene("scenes/Main.json", app->GetScene(), &errors))
            << (errors.empty() ? "" : errors.front().ToString());
        auto device = std::make_unique<engine::GLDevice>();
        ASSERT_TRUE(device->Ok()) << device->Error();
        renderer = engine::Renderer::Attach(app->GetScene(), std::move(device));
        if (withUi) ui = std::make_unique<engine::UILayer>(*renderer);
    }

    void Stop()
    {
        ui.reset();
        renderer.reset();
        app.reset();
        if (!started_) return;
        started_ = false;
        engine::Assets::Clear();
        engine::Assets::SetContentRoot(previousRoot_);
        engine::Input::Reset();
        engine::Screen::SetSize(previousSize_.x, previousSize_.y);
    }

    engine::SdlBackend* window = nullptr;
    int width = 0, height = 0;
    std::unique_ptr<engine::Application> app;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::UILayer> ui;

private:
    bool started_ = false;
    std::string previousRoot_;
    glm::ivec2 previousSize_{540, 960};
};

}  // namespace testing_support
