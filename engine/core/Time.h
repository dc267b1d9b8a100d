#pragma once
// engine::Time — the game's clocks, read anywhere through static accessors.
//
// GameTime() is the scaled game clock: seconds since start, advanced once at the
// start of each frame by the frame's delta times the time scale, so it reads the
// same all through one frame and stands still at time scale 0. RealTime() is the
// real clock (unscaled, also fixed during a frame). During the fixed steps,
// DeltaTime() reads the fixed delta, as game code expects inside FixedUpdate.
//
// Only the Application (and tests through it) advances the clocks.
#include <cstdint>

namespace engine {

class Time {
public:
    static double GameTime() { return s_.gameTime; }
    static double RealTime() { return s_.realTime; }
    /// Scaled delta of this frame (the fixed delta inside a fixed step).
    static float DeltaTime() { return s_.inFixedStep ? s_.fixedDelta : s_.deltaTime; }
    static float UnscaledDeltaTime() { return s_.unscaledDeltaTime; }
    static float FixedDeltaTime() { return s_.fixedDelta; }
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale() { return s_.timeScale; }
    static void SetTimeScale(float scale);
    /// Longest game-time step a single frame may take (avoids a spiral of fixed steps).
    static float MaximumDeltaTime() { return s_.maxDelta; }
    static std::int64_t FrameCount() { return s_.frameCount; }
    static int TargetFrameRate() { return s_.targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s_.targetFrameRate = fps; }
    static bool InFixedStep() { return s_.inFixedStep; }

    /// Back to the state at start-up (tests).
    static void Reset();

    /// Starts a new frame whose real duration was `realDelta` seconds. Called by the
    /// Application only.
    static void BeginFrame(double realDelta);
    static void SetInFixedStep(bool on) { s_.inFixedStep = on; }

private:
    struct State {
        double gameTime = 0;
        double realTime = 0;
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
        float fixedDelta = 0.02f;
        float timeScale = 1;
        float maxDelta = 1.0f / 3.0f;
        std::int64_t frameCount = 0;
        int targetFrameRate = 60;
        bool inFixedStep = false;
    };
    static State s_;
};

}  // namespace engine
