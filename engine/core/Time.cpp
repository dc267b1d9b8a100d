/*
 * Keeps one static set of clock values, which the setters clamp and BeginFrame moves on.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

Time::State Time::s_{};

void Time::SetFixedDeltaTime(float seconds)
{
    s_.fixedDelta = std::max(seconds, 0.0001f);
}

void Time::SetTimeScale(float scale)
{
    s_.timeScale = std::max(scale, 0.0f);
}

void Time::Reset()
{
    s_ = State{};
}

void Time::BeginFrame(double realDelta)
{
    realDelta = std::max(realDelta, 0.0);
    // With the default maxDelta, a 2 s stall at scale 1 moves gameTime by 1/3 s but realTime by 2
    // s.
    float unscaled = static_cast<float>(std::min(realDelta, static_cast<double>(s_.maxDelta)));
    s_.realTime += realDelta;
    s_.unscaledDeltaTime = static_cast<float>(realDelta);
    s_.deltaTime = unscaled * s_.timeScale;
    s_.gameTime += s_.deltaTime;
    ++s_.frameCount;
}

}  // namespace engine
