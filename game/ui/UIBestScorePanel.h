#pragma once
// UIBestScorePanel: a panel that marks a score at a place in the world: Setup moves
// it there and shows the score at once. A ready widget; the screens do not use it.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

namespace Varn::Toolkit::UI {
class UIIncrementableCounter;
}

class UIBestScorePanel final : public engine::Component {
public:
    ENGINE_COMPONENT(UIBestScorePanel)

    engine::Ref<Varn::Toolkit::UI::UIIncrementableCounter> scoreCounter;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("scoreCounter", &UIBestScorePanel::scoreCounter);
    }

    void Setup(const glm::vec3& position, std::int64_t score);
};
