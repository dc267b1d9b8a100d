#pragma once
// Image: a rectangle drawn in a colour, or with a texture (its `uvRect` part:
// x, y, width, height in 0..1 from the texture's top left) tinted by the colour.
//
// A Filled image draws only `fillAmount` (0..1) of itself:
//   Horizontal  from the left (fillOrigin 0) or the right (1);
//   Vertical    from the bottom (0) or the top (1);
//   Radial90    a quarter turn around a corner: 0 bottom left, 1 top left,
//               2 top right, 3 bottom right;
//   Radial180   a half turn around an edge's middle: 0 bottom, 1 left, 2 top, 3 right;
//   Radial360   a whole turn around the centre, starting from the side
//               0 bottom, 1 right, 2 top, 3 left;
// radial fills turn clockwise unless fillClockwise is off. With preserveAspect the
// texture keeps its proportions, centred in the rectangle.
#include <memory>

#include <glm/glm.hpp>

#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/TextureAsset.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

template <>
struct EnumNames<ImageType> {
    static constexpr std::pair<ImageType, const char*> values[] = {{ImageType::Simple, "Simple"},
                                                                   {ImageType::Filled, "Filled"}};
};
template <>
struct EnumNames<FillMethod> {
    static constexpr std::pair<FillMethod, const char*> values[] = {{FillMethod::Horizontal, "Horizontal"},
                                                                    {FillMethod::Vertical, "Vertical"},
                                                                    {FillMethod::Radial90, "Radial90"},
                                                                    {FillMethod::Radial180, "Radial180"},
                                                                    {FillMethod::Radial360, "Radial360"}};
};

class Image : public Graphic {
public:
    ENGINE_COMPONENT(Image)

    AssetRef<TextureAsset> sprite;
    /// Run-time texture (takes the place of `sprite` when set).
    std::shared_ptr<const Texture> texture;
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;

    template <class F>
    static void Reflect(F& f)
    {
        Graphic::Reflect(f);
        f.Field("sprite", &Image::sprite);
        f.Field("texture", &Image::texture);
        f.Field("uvRect", &Image::uvRect);
        f.Field("type", &Image::type);
        f.Field("fillMethod", &Image::fillMethod);
        f.Field("fillOrigin", &Image::fillOrigin);
        f.Field("fillAmount", &Image::fillAmount);
        f.Field("fillClockwise", &Image::fillClockwise);
        f.Field("preserveAspect", &Image::preserveAspect);
    }

    void OnPopulateMesh(VertexHelper& vh, const glm::vec4& color) override;
    std::shared_ptr<const Texture> MainTexture() const override;

    /// The fill polygon of a rectangle, as a fan of triangles appended to `vh`
    /// (public for tests and for graphics that fill the same way).
    static void AddFilled(VertexHelper& vh, const UIRect& rect, const glm::vec2& uvMin, const glm::vec2& uvMax,
                          const glm::u8vec4& color, FillMethod method, int origin, float amount, bool clockwise);
};

}  // namespace engine
