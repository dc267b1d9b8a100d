#pragma once
// Gradient: a colour over a 0..1 range, from colour keys (rgb) and alpha keys.
//
// Colour and alpha are blended linearly between their own keys and clamped outside
// them. Without colour keys the colour is white; without alpha keys the alpha is 1.
//
// Content: {"colorKeys": [{"color": [r, g, b], "time": t}, ...],
//           "alphaKeys": [{"alpha": a, "time": t}, ...]}.
#include <vector>

#include <glm/glm.hpp>

#include "engine/reflect/FieldsFwd.h"

namespace engine {

struct GradientColorKey {
    glm::vec3 color{1.0f};
    float time = 0;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("color", &GradientColorKey::color);
        f.Field("time", &GradientColorKey::time);
    }
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("alpha", &GradientAlphaKey::alpha);
        f.Field("time", &GradientAlphaKey::time);
    }
};

class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);

    /// Replaces the keys (each list sorted by time).
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& ColorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphaKeys_; }

    /// rgb from the colour keys, a from the alpha keys.
    glm::vec4 Evaluate(float time) const;

    /// Sorts what content gave.
    void OnAfterDeserialize();

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("colorKeys", &Gradient::colorKeys_);
        f.Field("alphaKeys", &Gradient::alphaKeys_);
    }

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace engine
