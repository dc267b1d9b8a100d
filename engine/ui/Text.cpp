/*
 * Translates the widget's overflow, markup and style options into the settings that the shared
 * text base lays out with.
 */
#include "engine/ui/Text.h"

#include "engine/reflect/Fields.h"
#include "engine/ui/text/Font.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::Text)

void Text::FillSettings(TextSettings& s) const
{
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.truncate = verticalOverflow == VerticalWrapMode::Truncate;
    s.richText = supportRichText;
    if (fontStyle == FontStyle::Bold) {
        // Bold prefers boldFont, then font, then the default bold.
        s.font = s.boldFont ? s.boldFont : (s.font ? s.font : Font::DefaultBold());
        s.boldFont = s.font;
    }
}

}  // namespace engine
