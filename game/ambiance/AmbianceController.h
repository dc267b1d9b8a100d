#pragma once
// Ambiance::AmbianceController — the colour ambiance of the scene (one per scene,
// reached through Instance()).
//
// On creation it copies the reference sky material into SkyMat and makes it the
// scene's sky (engine::RenderSettings::skybox), and copies the reference material
// of every special material of ambiancesDef into one shared working material per id
// (named "<reference name>_<id>"; a later entry with the same id replaces an
// earlier one). Applying an ambiance rewrites these copies in place, so every
// renderer that was given one follows at once; it also sets the scene's fog colour
// and then fires OnAmbianceChange.
//
// The level index selects the ambiance: ambiances[(index / changeAmbianceSectionCount)
// mod count], the division truncating towards zero. A pinned ambiance
// (ForceAmbiance) is used whatever the index. With the fire flag an ambiance's
// fireAmbiance (when it has one) supplies the sky, fog and special colours, while
// CurrentAmbiance stays the base ambiance (decorations and particles follow it).
//
// Cases the rules leave open, decided here:
//   - changeAmbianceSectionCount below 1 is treated as 1;
//   - a negative quotient wraps with a non-negative modulo (index -1 with a section
//     count of 1 is the last ambiance);
//   - with no ambiance to select (no ambiancesDef, or an empty list) and nothing
//     pinned, the error "AmbianceController has no ambiance to apply" is logged and
//     nothing is applied; a none entry of the list is skipped the same way;
//   - a special material without a reference material is left out, with the error
//     "AmbianceController special material {0} has no reference material";
//   - without skyMatRef there is no SkyMat and the scene's sky is left as it is;
//   - an ambiance's lightColor and ambientLight (when their alpha is above 0) colour
//     dirLight and RenderSettings::ambientLight; an ambiance without them gets back
//     the colours these had when the first ambiance was applied;
//   - a debug override colour is written only to those of "_TintColor", "_ColorAdd"
//     and "_EmissionColor" that the material has (writing the others would add them
//     to it, and the next ambiance would then tint and light it).
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialAsset.h"
#include "game/ambiance/AmbianceDef.h"
#include "game/ambiance/AmbiancesDef.h"
#include "toolkit/pooling/UniqueInstance.h"

namespace Ambiance {

class AmbianceController : public Varn::Toolkit::UniqueInstance<AmbianceController> {
public:
    ENGINE_COMPONENT(AmbianceController)

    using AmbianceRef = engine::AssetRef<AmbianceDef>;
    using MaterialMap = std::map<std::string, std::shared_ptr<engine::Material>>;

    /// The ambiance list and the special materials.
    engine::AssetRef<AmbiancesDef> ambiancesDef;
    /// Override colours by special id, and for the sky under _debugSkyColorKey().
    /// Filled only by tools.
    std::map<std::string, glm::vec4> debugColors;
    /// Number of consecutive level indices that share one ambiance.
    int changeAmbianceSectionCount = 1;
    /// Fires after every application of an ambiance.
    engine::Event<> OnAmbianceChange;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("ambiancesDef", &AmbianceController::ambiancesDef);
        f.Field("skyMatRef", &AmbianceController::skyMatRef);
        f.Field("dirLight", &AmbianceController::dirLight);
        f.Field("camera", &AmbianceController::camera, engine::NotAuthored);
        f.Field("debugColors", &AmbianceController::debugColors, engine::NotAuthored);
        f.Field("changeAmbianceSectionCount", &AmbianceController::changeAmbianceSectionCount);
        f.Field("CurrentAmbiance", &AmbianceController::currentAmbiance_, engine::NotAuthored);
        f.Field("SkyMat", &AmbianceController::skyMat_, engine::NotAuthored);
        f.Field("SpecialMats", &AmbianceController::specialMats_, engine::NotAuthored);
        f.Field("forcedAmbiance", &AmbianceController::forcedAmbiance, engine::NotAuthored);
        f.Field("currentAmbianceIdx", &AmbianceController::currentAmbianceIdx, engine::NotAuthored);
        f.Field("currentlyOnFire", &AmbianceController::currentlyOnFire, engine::NotAuthored);
        f.Field("_debugSkyColorKey", &AmbianceController::debugSkyColorKey_, engine::NotAuthored);
    }

    /// The ambiance last applied: the base one, never its fire variant (none before
    /// the first application).
    const AmbianceRef& CurrentAmbiance() const { return currentAmbiance_; }
    const AmbianceRef& CurrentAmbianceToUse() const { return currentAmbiance_; }
    /// The sky material copy (none without skyMatRef or before creation).
    const std::shared_ptr<engine::Material>& SkyMat() const { return skyMat_; }
    /// The shared working copies of the special materials, by id.
    const MaterialMap& SpecialMats() const { return specialMats_; }
    /// Key of the sky override in debugColors: "debug_sky_color".
    const std::string& _debugSkyColorKey() const { return debugSkyColorKey_; }

    /// Selects and applies the ambiance of a level index. Nothing happens when
    /// forceReload is false and both index and fire flag are the last ones given
    /// (before any call those are 0 and false).
    void SetAmbianceIndex(int index, bool onFire, bool forceReload);
    /// Pins `amb` (none: unpins) and re-applies with the last index and fire flag.
    void ForceAmbiance(AmbianceRef amb);
    /// Applies `ambianceDef` at once, leaving the index and the pin alone.
    void TryAmbiance(const AmbianceRef& ambianceDef, bool onFire);
    /// Records the camera and re-applies the current ambiance with the last fire flag.
    void UpdateCameraAmbiance(engine::Camera* cam);
    /// The shared working material of a special id, or none.
    std::shared_ptr<engine::Material> GetSpecialMat(const std::string& id) const;
    /// Whether ambiancesDef names level `index` a fire level (false without one).
    bool IsFireLevel(int index) const { return ambiancesDef && ambiancesDef->IsFireLevel(index); }

protected:
    void InitInstance() override;

private:
    friend class AmbianceDef;

    void SetAmbiance(const AmbianceRef& def, bool fire);
    void ApplySpecialColor(const AmbianceRef& def);
    /// SetAmbiance of an ambiance reached by reference (AmbianceDef::Try): found by
    /// identity among the assets the controller knows, for its path.
    void TryFromAsset(const AmbianceDef& def, bool fire);

    /// Reference sky material; copied on creation.
    engine::AssetRef<engine::MaterialAsset> skyMatRef;
    /// A light of the scene; not read.
    engine::Ref<engine::Light> dirLight;
    /// Set by UpdateCameraAmbiance; not read.
    engine::Ref<engine::Camera> camera;
    AmbianceRef currentAmbiance_;
    std::shared_ptr<engine::Material> skyMat_;
    MaterialMap specialMats_;
    /// When set, used whatever the index.
    AmbianceRef forcedAmbiance;
    int currentAmbianceIdx = 0;
    bool currentlyOnFire = false;
    /// The scene's own light colours, taken at the first application.
    bool sceneLightsTaken_ = false;
    glm::vec4 sceneLightColor_{1.0f};
    glm::vec4 sceneAmbientLight_{1.0f};
    std::string debugSkyColorKey_ = "debug_sky_color";
};

}  // namespace Ambiance
