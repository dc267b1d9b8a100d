#pragma once
// UISection: one marker of the level progress row: its animator's "Current" and
// "Complete" bools, and the level number it may carry (levelCont shows when set).
// The bools are kept and given again whenever the marker shows (an animator resets
// its parameters when it is enabled, and the row is rebuilt while the HUD is hidden).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

namespace engine {
class Animator;
class Object;
}  // namespace engine
namespace Varn::Toolkit::Localization {
class TextWrapper;
}

class UISection final : public engine::Component {
public:
    ENGINE_COMPONENT(UISection)

    engine::Ref<engine::Animator> anim;
    engine::Ref<Varn::Toolkit::Localization::TextWrapper> levelTxt;
    engine::Ref<engine::Object> levelCont;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("anim", &UISection::anim);
        f.Field("levelTxt", &UISection::levelTxt);
        f.Field("levelCont", &UISection::levelCont);
    }

    void SetLevel(std::int64_t level);
    void Refresh(bool current, bool complete);

    /// The animator starts afresh each time the marker shows: the state is given again.
    void OnEnable() override;

private:
    bool current_ = false;
    bool complete_ = false;
};
