#pragma once
// AnimationCurve: a float over time, given by keys with in and out tangents.
//
// Between two keys the value follows the cubic Hermite spline through both values
// with the out tangent of the first key and the in tangent of the second (tangents
// are slopes: value per second). A non-finite tangent (infinity) on either side
// holds the first key's value up to the second key (a step). Outside the keys the
// curve is clamped to the first or last value; a curve without keys reads 0.
//
// Keys are kept sorted by time and no two share a time.
//
// Content: {"keys": [[time, value, inTangent, outTangent], ...]}; a key may also be
// written [time, value] (flat tangents, an ease in and out between keys) or as an
// object {"time", "value", "inTangent", "outTangent"} (missing members are 0). It
// is written back as arrays of four numbers.
#include <cstddef>
#include <vector>

#include "engine/reflect/FieldsFwd.h"

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    Keyframe() = default;
    Keyframe(float t, float v, float in = 0, float out = 0) : time(t), value(v), inTangent(in), outTangent(out) {}
    bool operator==(const Keyframe&) const = default;
};

template <>
void ReadValue<Keyframe>(Keyframe& v, const Json& j, ReadContext& ctx);
template <>
void WriteValue<Keyframe>(const Keyframe& v, Json& out, WriteContext& ctx);

class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Sorted by time; a key whose time another key already has is dropped.
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(const std::vector<Keyframe>& keys);

    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// From (t0, v0) to (t1, v1), starting and ending with a flat slope.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    /// The value `v` from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float v);

    float Evaluate(float time) const;

    /// Inserts a key; answers its index, or -1 (and nothing changes) when a key
    /// already has that time.
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    /// Replaces key `index` with `key` (re-sorted by its time); answers its new
    /// index. When another key already has that time, or the index is out of range,
    /// nothing changes and the answer is -1.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);
    /// Sets the in and out tangents of key `index` (ignored when out of range).
    void SetKeyTangents(int index, float inTangent, float outTangent);
    void SetKeyInTangent(int index, float inTangent);
    void SetKeyOutTangent(int index, float outTangent);

    int Length() const { return static_cast<int>(keys_.size()); }
    bool Empty() const { return keys_.empty(); }
    const Keyframe& operator[](int index) const { return keys_[static_cast<size_t>(index)]; }
    const std::vector<Keyframe>& Keys() const { return keys_; }
    /// Replaces every key (sorted; keys sharing a time keep the first).
    void SetKeys(std::vector<Keyframe> keys);
    /// Time of the first and last key (0 when empty).
    float StartTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

    /// Checks what content gave: times must be finite and strictly increasing.
    void OnAfterDeserialize();

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("keys", &AnimationCurve::keys_);
    }

private:
    bool Valid(int index) const { return index >= 0 && index < Length(); }
    std::vector<Keyframe> keys_;
};

}  // namespace engine
