/*
 * Blends a track's curves and wave into a value for one time, and derives a clip's length from its
 * keys and events, keeping no state between calls.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

glm::vec3 AnimationTrack::Sample(float t, const glm::vec3& rest) const
{
    glm::vec3 v = rest;
    const AnimationCurve* curves[3] = {&x, &y, &z};
    const bool offset = property == AnimationProperty::ANCHORED_POSITION;
    for (int i = 0; i < 3; ++i) {
        const AnimationCurve* c = curves[i]->Empty() ? &all : curves[i];
        // With a rest of 100 and a curve value of 20, ANCHORED_POSITION gives 120 and other
        // properties give 20.
        if (!c->Empty()) v[i] = offset ? rest[i] + c->Evaluate(t) : c->Evaluate(t);
    }
    switch (wave) {
        case AnimationWave::NONE:
            break;
        case AnimationWave::BOB:
            v += axis * (amplitude * std::sin(glm::radians(360.0f * frequency * t + phase)));
            break;
        case AnimationWave::SPIN:
            v += axis * (amplitude * t);
            break;
    }
    return v;
}

float AnimationTrack::EndTime() const
{
    return std::max({x.EndTime(), y.EndTime(), z.EndTime(), all.EndTime()});
}

float AnimationClip::Duration() const
{
    // A set length wins even when keys or events lie beyond it.
    if (length > 0) return length;
    float end = 0;
    for (const auto& t : tracks) end = std::max(end, t.EndTime());
    for (const auto& e : events) end = std::max(end, e.time);
    // Waves have no end time, so a clip of waves alone lasts 1 s.
    return end > 0 ? end : 1.0f;
}

}  // namespace engine
