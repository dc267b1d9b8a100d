/*
 * Drives one scene frame by frame: Run and RunFrame work out each frame's duration and pass it to
 * Step, which calls the scene's phases in a fixed order. Notifications queue up until Step drains
 * them, and leftover game time is carried between frames in the fixed-step accumulator. Quitting
 * is a flag the loops read between frames, so the frame in progress still completes; the quit
 * hooks are sent afterwards, once.
 */
#include "engine/platform/Application.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {

Application* Application::current_ = nullptr;

Application::Application() : scene_(std::make_unique<Scene>("Main"))
{
    pending_.reserve(8);
    // The first instance becomes the current one; another made while it lives leaves it in place.
    if (!current_) current_ = this;
    Scene::SetActive(scene_.get());
}

Application::~Application()
{
    // The quit hooks need the scene alive, so they go out before it is destroyed, while Current()
    // still answers.
    SendQuit();
    scene_.reset();
    if (current_ == this) current_ = nullptr;
}

bool Application::IsPlaying()
{
    return current_ != nullptr;
}

void Application::SetScene(std::unique_ptr<Scene> scene)
{
    scene_ = std::move(scene);
    // A null scene is replaced by an empty one, so GetScene and Step can dereference without a
    // check.
    if (!scene_) scene_ = std::make_unique<Scene>("Main");
    Scene::SetActive(scene_.get());
}

void Application::SetBackend(std::unique_ptr<PlatformBackend> backend)
{
    backend_ = std::move(backend);
}

void Application::NotifyPause(bool paused)
{
    pending_.push_back(Notification{true, paused});
}
void Application::NotifyFocus(bool focused)
{
    pending_.push_back(Notification{false, focused});
}

void Application::DeliverNotifications()
{
    // By index: a hook may notify again (delivered in this same loop).
    for (size_t i = 0; i < pending_.size(); ++i) {
        // A copy, because a hook that notifies again can grow the vector and move its elements.
        Notification n = pending_[i];
        if (n.pause)
            scene_->SendApplicationPause(n.value);
        else
            scene_->SendApplicationFocus(n.value);
    }
    pending_.clear();
}

void Application::SendQuit()
{
    if (quitSent_ || !scene_) return;
    // Set before the hooks run, so a hook that ends up here again sends nothing twice.
    quitSent_ = true;
    scene_->SendApplicationQuit();
}

void Application::Step(double realDelta)
{
    Scene& scene = *scene_;
    Scene::SetActive(&scene);
    Time::BeginFrame(realDelta);

    // 1. Platform events.
    Input::BeginFrame();
    // The platform closing keeps whatever exit code was set before.
    if (backend_ && !backend_->PollEvents(scene)) Quit(exitCode_);
    DeliverNotifications();

    // 2. Fixed steps, on the game clock.
    fixedAccumulator_ += Time::DeltaTime();
    const float fixed = Time::FixedDeltaTime();
    if (Time::TimeScale() > 0) {
        constexpr int kMaxSteps = 16;
        int steps = 0;
        // From an empty accumulator, a step of 0.02 and a game delta of 0.05 run two steps and
        // carry about 0.01 over. The small tolerance keeps rounding from delaying a step that is
        // due.
        while (fixedAccumulator_ + 1e-9 >= fixed) {
            if (steps == kMaxSteps) {
                fixedAccumulator_ = 0;  // too far behind: drop the rest rather than spiral
                break;
            }
            Time::SetInFixedStep(true);
            scene.RunFixedUpdate();
            scene.RunSystemsFixedStep();
            Time::SetInFixedStep(false);
            fixedAccumulator_ -= fixed;
            ++steps;
        }
    } else {
        // With game time stopped, no leftover is kept to run on resuming.
        fixedAccumulator_ = 0;
    }

    // 3-5.
    scene.RunStart();
    scene.RunUpdate();
    scene.RunRoutines();
    scene.RunLateUpdate();

    // 6. Render.
    scene.RunRender();
    if (backend_) backend_->Present();

    // 7-8.
    scene.RunEndOfFrameRoutines();
    scene.FlushDestroyed();
}

int Application::Run(std::int64_t maxFrames)
{
    std::int64_t frames = 0;
    while (!quitRequested_ && (maxFrames <= 0 || frames < maxFrames)) {
        // Without a backend the frame length is computed, not measured: 1/30 s at a target of 30,
        // 1/60 s when no positive target is set.
        double dt =
            backend_ ? backend_->FrameDelta() : 1.0 / (Time::TargetFrameRate() > 0 ? Time::TargetFrameRate() : 60);
        Step(dt);
        ++frames;
        if (backend_ && !quitRequested_) backend_->Pace(Time::TargetFrameRate());
    }
    SendQuit();
    return exitCode_;
}

bool Application::RunFrame()
{
    if (quitRequested_) return false;
    Step(backend_ ? backend_->FrameDelta() : 1.0 / (Time::TargetFrameRate() > 0 ? Time::TargetFrameRate() : 60));
    return !quitRequested_;
}

int Application::Finish()
{
    SendQuit();
    return exitCode_;
}

void Application::Quit(int exitCode)
{
    quitRequested_ = true;
    exitCode_ = exitCode;
}

}  // namespace engine
