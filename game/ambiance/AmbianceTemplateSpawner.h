#pragma once
// Ambiance::AmbianceTemplateSpawner — keeps one instance of the decoration that the
// current ambiance names `templateId` (a SpecialTemplateDef), placed at a random
// point of the segment between the template's offsetMin and offsetMax.
//
// On creation it does not spawn by itself: with an AmbianceController it follows
// the controller's OnAmbianceChange and runs the change once; without one it shows
// nothing. On a change it keeps its instance when the new ambiance names the same
// template, keeps whatever it shows when the new ambiance names no template for its
// id, and otherwise replaces it. The subscription ends when the spawner is destroyed.
//
// Pooled spawners: while its object is in a pool (between OnRelease and OnReset) it
// holds nothing and ignores changes; when taken again it shows the current
// ambiance's decoration afresh, with a new offset (the base spawner's respawn would
// put it at the origin).
//
// The offset's random value comes from OffsetRandom(), a generator shared by every
// ambiance spawner of the process (the engine has no global random source); it is
// not part of the seeded level generation.
#include <string>

#include "engine/core/Event.h"
#include "engine/reflect/FieldsFwd.h"
#include "toolkit/pooling/TemplateSpawner.h"
#include "toolkit/random/SeededRandom.h"

namespace Ambiance {

class AmbianceTemplateSpawner : public Varn::Toolkit::TemplateSpawner {
public:
    ENGINE_COMPONENT(AmbianceTemplateSpawner)

    template <class F>
    static void Reflect(F& f)
    {
        Varn::Toolkit::TemplateSpawner::Reflect(f);
        f.Field("templateId", &AmbianceTemplateSpawner::templateId);
    }

    void Awake() override;
    void OnDestroy() override;
    void OnRelease() override;
    void OnReset() override;

    /// Shows the current ambiance's decoration for templateId (see above).
    void OnAmbianceChange();
    /// The id of the special template shown.
    const std::string& TemplateId() const { return templateId; }

    /// The generator of the offsets, shared by every ambiance spawner.
    static Varn::Toolkit::SeededRandom& OffsetRandom();

private:
    /// `respawn`: replace the instance even when the template is the same one.
    void ShowCurrent(bool respawn);

    /// Id of the special template to show.
    std::string templateId;
    engine::Subscription ambianceChange_;
    bool released_ = false;
};

}  // namespace Ambiance
