/*
 * Reads and writes keys, builds and edits curves, and evaluates them. Everything rests on keys_
 * being sorted with no two equal times, because Evaluate finds its segment by binary search and
 * divides by the gap between neighbours. Constructors and factories go through SetKeys, which
 * sorts and drops duplicates, while AddKey and MoveKey refuse a time already taken. Content fills
 * keys_ directly, so OnAfterDeserialize checks the order instead of repairing it.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/reflect/Fields.h"

namespace engine {

template <>
void ReadValue<Keyframe>(Keyframe& v, const Json& j, ReadContext& ctx)
{
    // parts and names run in step: a position in one is the same member in the other.
    float* parts[4] = {&v.time, &v.value, &v.inTangent, &v.outTangent};
    static const char* const names[4] = {"time", "value", "inTangent", "outTangent"};
    // Starts from zeros, so members the content leaves out don't keep an earlier value.
    v = Keyframe();
    if (j.is_array()) {
        if (j.size() != 2 && j.size() != 4)
            return ctx.Error("expected a key [time, value] or [time, value, inTangent, outTangent], found " +
                             DescribeJson(j));
        for (size_t i = 0; i < j.size(); ++i) {
            ReadContext::Scope s(ctx, std::to_string(i));
            ReadValue(*parts[i], j[i], ctx);
        }
        return;
    }
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            int which = -1;
            for (int i = 0; i < 4; ++i)
                if (it.key() == names[i]) which = i;
            ReadContext::Scope s(ctx, it.key());
            if (which < 0) {
                // Reported and skipped; the remaining members are still read.
                ctx.Error("unknown field");
                continue;
            }
            ReadValue(*parts[which], it.value(), ctx);
        }
        return;
    }
    ctx.Error("expected a key [time, value, inTangent, outTangent], found " + DescribeJson(j));
}

template <>
void WriteValue<Keyframe>(const Keyframe& v, Json& out, WriteContext&)
{
    out = Json::array({detail::NumberJson(v.time), detail::NumberJson(v.value), detail::NumberJson(v.inTangent),
                       detail::NumberJson(v.outTangent)});
}

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(const std::vector<Keyframe>& keys)
{
    SetKeys(keys);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1)
{
    // Equal times would divide by zero below, so the curve becomes a single key holding the end
    // value.
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v1)});
    // Giving both ends the chord's slope turns the cubic into a line: from (0, 0) to (2, 10) the
    // slope is 5, and halfway the terms are 1.25 + 5 - 1.25 = 5.
    float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe(t0, v0, slope, slope), Keyframe(t1, v1, slope, slope)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1)
{
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v1)});
    // With zero tangents, a quarter of the way along the time covers only about 0.156 of the
    // change in value.
    return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v)
{
    return AnimationCurve({Keyframe(t0, v), Keyframe(t1, v)});
}

float AnimationCurve::Evaluate(float time) const
{
    if (keys_.empty()) return 0.0f;
    if (!(time > keys_.front().time)) return keys_.front().value;  // also NaN
    if (time >= keys_.back().time) return keys_.back().value;
    // First key later than `time`; keys_[i - 1] is at or before it.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    // Both neighbours exist, since the clamps above leave only times strictly between the first
    // and last key.
    const Keyframe& a = *(it - 1);
    const Keyframe& b = *it;
    // Also keeps infinity out of the sum below, where an infinite slope times a zero weight would
    // give NaN.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    // Tangents are slopes per second while s runs from 0 to 1, so they are scaled by dt.
    float dt = b.time - a.time;
    float s = (time - a.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

int AnimationCurve::AddKey(float time, float value)
{
    return AddKey(Keyframe(time, value));
}

int AnimationCurve::AddKey(const Keyframe& key)
{
    auto it =
        std::lower_bound(keys_.begin(), keys_.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) return -1;
    // Taken before the insert, which may invalidate the iterator.
    const auto index = it - keys_.begin();
    keys_.insert(it, key);
    return static_cast<int>(index);
}

int AnimationCurve::MoveKey(int index, const Keyframe& key)
{
    if (!Valid(index)) return -1;
    // Checked before anything is erased, so a refused move leaves the curve intact. The key's own
    // slot is skipped, which lets it keep its time.
    for (int i = 0; i < Length(); ++i)
        if (i != index && keys_[static_cast<size_t>(i)].time == key.time) return -1;
    keys_.erase(keys_.begin() + index);
    // The index can change: with times 0, 1, 2, moving key 0 to 1.5 answers 1.
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index)
{
    if (Valid(index)) keys_.erase(keys_.begin() + index);
}

void AnimationCurve::SetKeyTangents(int index, float inTangent, float outTangent)
{
    if (!Valid(index)) return;
    keys_[static_cast<size_t>(index)].inTangent = inTangent;
    keys_[static_cast<size_t>(index)].outTangent = outTangent;
}

void AnimationCurve::SetKeyInTangent(int index, float inTangent)
{
    if (Valid(index)) keys_[static_cast<size_t>(index)].inTangent = inTangent;
}

void AnimationCurve::SetKeyOutTangent(int index, float outTangent)
{
    if (Valid(index)) keys_[static_cast<size_t>(index)].outTangent = outTangent;
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys)
{
    // Stability decides which duplicate survives: equal times stay in the order given, and unique
    // keeps the first of them.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys.erase(
        std::unique(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
        keys.end());
    keys_ = std::move(keys);
}

void AnimationCurve::OnAfterDeserialize()
{
    for (size_t i = 0; i < keys_.size(); ++i) {
        // Tangents are not checked, because an infinite one is a valid step.
        if (!std::isfinite(keys_[i].time) || !std::isfinite(keys_[i].value))
            throw std::runtime_error("key " + std::to_string(i) + ": time and value must be finite numbers");
        if (i > 0 && !(keys_[i].time > keys_[i - 1].time))
            throw std::runtime_error("key " + std::to_string(i) + ": key times must increase");
    }
}

}  // namespace engine
