#pragma once
// Text: the basic text widget. Lines wrap at the rectangle's width unless
// horizontalOverflow is Overflow, and lines below the rectangle are dropped unless
// verticalOverflow is Overflow. Markup is drawn as written unless supportRichText
// is on; fontStyle Bold draws everything with the bold face.
#include "engine/ui/TextGraphic.h"

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold };

template <>
struct EnumNames<HorizontalWrapMode> {
    static constexpr std::pair<HorizontalWrapMode, const char*> values[] = {{HorizontalWrapMode::Wrap, "Wrap"},
                                                                            {HorizontalWrapMode::Overflow, "Overflow"}};
};
template <>
struct EnumNames<VerticalWrapMode> {
    static constexpr std::pair<VerticalWrapMode, const char*> values[] = {{VerticalWrapMode::Truncate, "Truncate"},
                                                                          {VerticalWrapMode::Overflow, "Overflow"}};
};
template <>
struct EnumNames<FontStyle> {
    static constexpr std::pair<FontStyle, const char*> values[] = {{FontStyle::Normal, "Normal"},
                                                                   {FontStyle::Bold, "Bold"}};
};

class Text final : public TextGraphic {
public:
    ENGINE_COMPONENT(Text)

    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool supportRichText = false;
    FontStyle fontStyle = FontStyle::Normal;

    template <class F>
    static void Reflect(F& f)
    {
        TextGraphic::Reflect(f);
        f.Field("horizontalOverflow", &Text::horizontalOverflow);
        f.Field("verticalOverflow", &Text::verticalOverflow);
        f.Field("supportRichText", &Text::supportRichText);
        f.Field("fontStyle", &Text::fontStyle);
    }

protected:
    void FillSettings(TextSettings& s) const override;
};

}  // namespace engine
