#pragma once
// GroundDecorationPlacer: puts the anchors of the ambiance decorations (each an
// object with an Ambiance::AmbianceTemplateSpawner) around the ground of the level's
// sections (every section the core controller built: all of them when they are played
// in sequence), outside its walkable tiles, in the LateUpdate of the frame a warm-up
// built a new first section. The anchors stay put through the passages. Sections
// differ in size, so the anchors cannot be authored at fixed places; the section
// templates need nothing for it.
//
// The ground's extent is the box of all their tile copies (world X across, world Z along).
// Each slot names an anchor and where it goes:
//   - `across`: world distance out from a side edge, negative beyond the low-X side,
//     positive beyond the high-X side; 0: the middle of the ground across;
//   - `along`: 0 at the low-Z end, 1 at the high-Z end; beyond either for a place
//     before or after the ground's ends;
//   - `yaw`: degrees about the vertical axis.
// The anchors stand at the ground generator's height. A slot with `across` 0 and
// `along` inside 0..1 stands on the ground: only for what lies below it (a backdrop). Placing moves
// nodes only (no allocation); nothing happens without a core or a ground.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

class CoreController;

struct GroundDecorationSlot {
    engine::Ref<engine::Node> anchor;
    float across = 0.0f;
    float along = 0.0f;
    float yaw = 0.0f;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("anchor", &GroundDecorationSlot::anchor);
        f.Field("across", &GroundDecorationSlot::across);
        f.Field("along", &GroundDecorationSlot::along);
        f.Field("yaw", &GroundDecorationSlot::yaw);
    }
};

class GroundDecorationPlacer final : public engine::Component {
public:
    ENGINE_COMPONENT(GroundDecorationPlacer)

    engine::Ref<CoreController> core;
    std::vector<GroundDecorationSlot> slots;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("core", &GroundDecorationPlacer::core);
        f.Field("slots", &GroundDecorationPlacer::slots);
    }

    /// Places every anchor around the ground of the built sections now.
    void Place();

    void LateUpdate() override;

private:
    /// The section the anchors were last placed around.
    engine::Ref<engine::Object> placedFor_;
};
