/*
 * Samples colour and alpha separately through one Blend helper, which relies on both key lists
 * being sorted by time. The constructor and SetKeys both sort by way of OnAfterDeserialize.
 */
#include "engine/anim/Gradient.h"

#include <algorithm>

namespace engine {

namespace {

/// Linear blend of the key values `get(k)` at `time`, clamped at both ends.
template <class K, class V, class Get>
V Blend(const std::vector<K>& keys, float time, V none, Get get)
{
    if (keys.empty()) return none;
    // The negated comparison also catches a NaN time, which gives the first key.
    if (!(time > keys.front().time)) return get(keys.front());
    if (time >= keys.back().time) return get(keys.back());
    // Time is now strictly between the first and last key, so the iterator is neither begin nor
    // end. With keys at 0, 0.5, 0.5 and 1, time 0.5 starts from the second 0.5 key.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const K& k) { return t < k.time; });
    const K& a = *(it - 1);
    const K& b = *it;
    float span = b.time - a.time;
    float s = span > 0 ? (time - a.time) / span : 1.0f;
    return get(a) + (get(b) - get(a)) * s;
}

template <class K>
void SortByTime(std::vector<K>& keys)
{
    // Stable, so keys sharing a time keep their given order.
    std::stable_sort(keys.begin(), keys.end(), [](const K& a, const K& b) { return a.time < b.time; });
}

}  // namespace

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys)
{
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys)
{
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
    OnAfterDeserialize();
}

glm::vec4 Gradient::Evaluate(float time) const
{
    glm::vec3 rgb = Blend(colorKeys_, time, glm::vec3(1.0f), [](const GradientColorKey& k) { return k.color; });
    float a = Blend(alphaKeys_, time, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return glm::vec4(rgb, a);
}

void Gradient::OnAfterDeserialize()
{
    SortByTime(colorKeys_);
    SortByTime(alphaKeys_);
}

}  // namespace engine
