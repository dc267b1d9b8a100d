#pragma once
// AnimationClip: what one animator state plays — tracks of nodes and UI elements
// under the animator's object, and named events.
//
// A track animates one property of the object found by `path`, a chain of child
// names relative to the animator's object ("Body/ArmL"; "" is the animator's own
// object):
//   POSITION, ROTATION (Euler degrees), SCALE - the node's local transform;
//   ALPHA             - the alpha of the object's CanvasGroup, or of its Graphic's
//                       colour when it has no group (one value: `x` or `all`);
//   COLOR             - the rgb of the object's Graphic colour (x, y, z: r, g, b);
//   ANCHORED_POSITION - the RectTransform's anchoredPosition (x, y), as an offset
//                       from the rest value, so one clip slides panels wherever they sit.
// Each axis may have a key-framed curve (absolute values, but for ANCHORED_POSITION);
// `all` is used for the axes without a curve of their own (a uniform scale pop). Axes
// with no curve keep the rest value (the property's value when the animator bound
// it). A procedural wave is added on top:
//   BOB  - `axis * amplitude * sin(360° * frequency * t + phase)` (a bob, a sway);
//   SPIN - `axis * amplitude * t` (amplitude per second; a spin in degrees/s on ROTATION).
//
// An event calls `functionName` on the animator's object when playback passes its
// time (see Animator and AnimationEventReceiver).
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/reflect/FieldsFwd.h"

namespace engine {

enum class AnimationProperty { POSITION, ROTATION, SCALE, ALPHA, COLOR, ANCHORED_POSITION };
enum class AnimationWave { NONE, BOB, SPIN };

template <>
struct EnumNames<AnimationProperty> {
    static constexpr std::pair<AnimationProperty, const char*> values[] = {
        {AnimationProperty::POSITION, "POSITION"}, {AnimationProperty::ROTATION, "ROTATION"},
        {AnimationProperty::SCALE, "SCALE"},       {AnimationProperty::ALPHA, "ALPHA"},
        {AnimationProperty::COLOR, "COLOR"},       {AnimationProperty::ANCHORED_POSITION, "ANCHORED_POSITION"}};
};
template <>
struct EnumNames<AnimationWave> {
    static constexpr std::pair<AnimationWave, const char*> values[] = {
        {AnimationWave::NONE, "NONE"}, {AnimationWave::BOB, "BOB"}, {AnimationWave::SPIN, "SPIN"}};
};

struct AnimationTrack {
    std::string path;
    AnimationProperty property = AnimationProperty::POSITION;
    AnimationCurve x;
    AnimationCurve y;
    AnimationCurve z;
    AnimationCurve all;
    AnimationWave wave = AnimationWave::NONE;
    glm::vec3 axis{0.0f, 1.0f, 0.0f};
    float amplitude = 0;
    float frequency = 1;  // BOB: cycles per second
    float phase = 0;      // BOB: degrees

    /// The property's value at clip time `t`, starting from its rest value (ALPHA
    /// answers its value in x; ANCHORED_POSITION in x and y).
    glm::vec3 Sample(float t, const glm::vec3& rest) const;
    /// Time of the last key of its curves (0 without keys).
    float EndTime() const;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("path", &AnimationTrack::path);
        f.Field("property", &AnimationTrack::property);
        f.Field("x", &AnimationTrack::x);
        f.Field("y", &AnimationTrack::y);
        f.Field("z", &AnimationTrack::z);
        f.Field("all", &AnimationTrack::all);
        f.Field("wave", &AnimationTrack::wave);
        f.Field("axis", &AnimationTrack::axis);
        f.Field("amplitude", &AnimationTrack::amplitude);
        f.Field("frequency", &AnimationTrack::frequency);
        f.Field("phase", &AnimationTrack::phase);
    }
};

struct AnimationEvent {
    float time = 0;  // seconds into the clip
    std::string functionName;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("time", &AnimationEvent::time);
        f.Field("functionName", &AnimationEvent::functionName);
    }
};

class AnimationClip {
public:
    std::string name;
    /// Seconds; 0 takes the last key or event time (1 s for a clip with neither).
    float length = 0;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    /// The playing length in seconds (always > 0).
    float Duration() const;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("name", &AnimationClip::name);
        f.Field("length", &AnimationClip::length);
        f.Field("tracks", &AnimationClip::tracks);
        f.Field("events", &AnimationClip::events);
    }
};

}  // namespace engine
