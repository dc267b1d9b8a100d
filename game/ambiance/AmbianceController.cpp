/*
 * Applies one ambiance record at a time to the global fog and ambient light, a directional light,
 * the sky material and a set of materials looked up by id. InitInstance makes the material copies
 * that later get recoloured, so it has to run before an ambiance is applied for the sky and
 * special colours to show. Picking by index, forcing, trying and changing the camera all end in
 * SetAmbiance, which remembers the ambiance and then notifies listeners.
 */
#include "game/ambiance/AmbianceController.h"

#include "engine/core/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/render/RenderSettings.h"

ENGINE_REGISTER_COMPONENT(Ambiance::AmbianceController)

namespace Ambiance {

namespace {
const std::string kColor = "_Color";
const std::string kTintColor = "_TintColor";
const std::string kColorAdd = "_ColorAdd";
const std::string kEmissionColor = "_EmissionColor";
const std::string kEmissionKeyword = "_EMISSION";
const std::string kMainTex = "_MainTex";
const std::string kSkyColor1 = "_SkyColor1";
const std::string kSkyColor2 = "_SkyColor2";
const std::string kSkyColor3 = "_SkyColor3";
}  // namespace

// Builds new copies on each call, so a pointer obtained earlier from GetSpecialMat no longer
// follows ambiance changes. No colours are applied here.
void AmbianceController::InitInstance()
{
    specialMats_.clear();
    if (ambiancesDef) {
        for (const SpecialMatDef& sm : ambiancesDef->specialsMatRef) {
            if (!sm.materialRef) {
                engine::Log::ErrorAt(&GetObject(), "AmbianceController special material {0} has no reference material",
                                     sm.id);
                continue;
            }
            // Colours are set on this copy, which leaves the shared material's own values alone.
            // If an id is repeated, the last entry wins.
            auto mat = std::make_shared<engine::Material>(*sm.materialRef->SharedMaterial());
            mat->name = sm.materialRef->SharedMaterial()->name + "_" + sm.id;
            specialMats_[sm.id] = std::move(mat);
        }
    }
    skyMat_ = nullptr;
    if (skyMatRef) {
        skyMat_ = std::make_shared<engine::Material>(*skyMatRef->SharedMaterial());
        engine::RenderSettings::skybox = skyMat_;
    }
}

void AmbianceController::SetAmbianceIndex(int index, bool onFire, bool forceReload)
{
    // Repeating the current index and fire state does nothing, listeners included, unless a reload
    // is forced.
    if (!forceReload && index == currentAmbianceIdx && onFire == currentlyOnFire) return;
    currentlyOnFire = onFire;
    currentAmbianceIdx = index;

    AmbianceRef ambiance = forcedAmbiance;
    if (!ambiance) {
        const int count = ambiancesDef ? static_cast<int>(ambiancesDef->GetAmbiancesList().size()) : 0;
        if (count > 0) {
            const int sectionCount = changeAmbianceSectionCount < 1 ? 1 : changeAmbianceSectionCount;
            // Each entry lasts sectionCount indices and the list repeats. With 3 sections and 4
            // entries, index 7 gives 7/3 = 2, entry 2; index -4 gives -1, then (-1 + 4) % 4 =
            // entry 3. The added count keeps a negative remainder inside the list.
            const int wrapped = ((index / sectionCount) % count + count) % count;
            ambiance = ambiancesDef->GetAmbiancesList()[static_cast<size_t>(wrapped)];
        }
    }
    if (!ambiance) {
        engine::Log::ErrorAt(&GetObject(), "AmbianceController has no ambiance to apply");
        return;
    }
    SetAmbiance(ambiance, onFire);
}

// An empty reference lifts the override and returns to the list's choice. The reload must be
// forced because index and fire state are unchanged.
void AmbianceController::ForceAmbiance(AmbianceRef amb)
{
    forcedAmbiance = std::move(amb);
    SetAmbianceIndex(currentAmbianceIdx, currentlyOnFire, true);
}

// Leaves the recorded index, fire state and forced ambiance as they were, though the tried one
// becomes what UpdateCameraAmbiance reapplies.
void AmbianceController::TryAmbiance(const AmbianceRef& ambianceDef, bool onFire)
{
    SetAmbiance(ambianceDef, onFire);
}

void AmbianceController::UpdateCameraAmbiance(engine::Camera* cam)
{
    camera = cam;
    SetAmbiance(currentAmbiance_, currentlyOnFire);
}

std::shared_ptr<engine::Material> AmbianceController::GetSpecialMat(const std::string& id) const
{
    auto it = specialMats_.find(id);
    return it == specialMats_.end() ? nullptr : it->second;
}

void AmbianceController::SetAmbiance(const AmbianceRef& base, bool fire)
{
    if (!base) return;
    // A copy: `base` may be currentAmbiance_ itself.
    const AmbianceRef def = fire && base->fireAmbiance ? base->fireAmbiance : base;
    // Keeps the base rather than its fire variant, so a later call can still choose either.
    currentAmbiance_ = base;

    engine::RenderSettings::fogColor = def->fogColor;
    engine::Light* light = dirLight.Get();
    // Taken once, before the first overwrite; any later and an ambiance's colours would be
    // mistaken for the scene's.
    if (!sceneLightsTaken_) {
        sceneLightsTaken_ = true;
        if (light) sceneLightColor_ = light->color;
        sceneAmbientLight_ = engine::RenderSettings::ambientLight;
    }
    // Zero alpha means the ambiance sets no colour, and the scene's own returns.
    if (light) light->color = def->lightColor.a > 0.0f ? def->lightColor : sceneLightColor_;
    engine::RenderSettings::ambientLight = def->ambientLight.a > 0.0f ? def->ambientLight : sceneAmbientLight_;
    ApplySpecialColor(def);
    if (skyMat_) {
        if (auto it = debugColors.find(debugSkyColorKey_); it != debugColors.end()) {
            skyMat_->SetColor(kSkyColor1, it->second);
            skyMat_->SetColor(kSkyColor2, it->second);
            skyMat_->SetColor(kSkyColor3, it->second);
        } else {
            skyMat_->SetColor(kSkyColor1, def->skyColor1);
            skyMat_->SetColor(kSkyColor2, def->skyColor2);
            skyMat_->SetColor(kSkyColor3, def->skyColor3);
        }
    }
    // Raised last, so listeners see the new values in place.
    OnAmbianceChange.Invoke();
}

void AmbianceController::ApplySpecialColor(const AmbianceRef& def)
{
    for (const SpecialColorDef& sc : def->specialColors) {
        engine::Material* mat = GetSpecialMat(sc.id).get();
        if (!mat) {
            engine::Log::ErrorAt(&GetObject(),
                                 "Ambiance {0} is trying to set undefined special material {1}. Please check ambiance "
                                 "or define it in AmbianceController ",
                                 AmbianceDef::AssetName(def), sc.id);
            continue;
        }
        // A debug colour replaces the ambiance's values and drops the texture, which would
        // otherwise tint it.
        if (auto it = debugColors.find(sc.id); it != debugColors.end()) {
            for (const std::string* property : {&kTintColor, &kColorAdd, &kEmissionColor})
                if (mat->HasProperty(*property)) mat->SetColor(*property, it->second);
            mat->SetTexture(kMainTex, nullptr);
            continue;
        }
        mat->SetColor(kColor, sc.color);
        if (mat->HasProperty(kTintColor)) mat->SetColor(kTintColor, sc.color);
        if (mat->HasProperty(kColorAdd)) mat->SetColor(kColorAdd, sc.colorAdd);
        if (mat->HasProperty(kEmissionColor)) {
            mat->EnableKeyword(kEmissionKeyword);
            mat->SetColor(kEmissionColor, sc.colorEmission);
        }
        if (sc.texture) {
            mat->SetTexture(kMainTex, sc.texture->GetTexture());
        } else if (ambiancesDef) {
            // The copy outlives each ambiance, so without a texture here the reference's is put
            // back; otherwise the previous ambiance's would stay.
            for (const SpecialMatDef& sm : ambiancesDef->specialsMatRef) {
                if (sm.id != sc.id) continue;
                if (sm.materialRef) mat->SetTexture(kMainTex, sm.materialRef->SharedMaterial()->GetTexture(kMainTex));
                break;
            }
        }
    }
}

// Matches by address to recover a reference the controller already holds, trying the current, the
// forced, then the list with its fire variants.
void AmbianceController::TryFromAsset(const AmbianceDef& def, bool fire)
{
    auto same = [&](const AmbianceRef& r) { return r.Get() == &def; };
    AmbianceRef found;
    if (same(currentAmbiance_)) found = currentAmbiance_;
    if (!found && same(forcedAmbiance)) found = forcedAmbiance;
    if (!found && ambiancesDef) {
        for (const AmbianceRef& a : ambiancesDef->GetAmbiancesList()) {
            if (same(a))
                found = a;
            else if (a && same(a->fireAmbiance))
                found = a->fireAmbiance;
            if (found) break;
        }
    }
    // An ambiance the controller does not know is applied without a name for the messages.
    if (!found) found = AmbianceRef(def.weak_from_this().lock(), std::string());
    SetAmbiance(found, fire);
}

}  // namespace Ambiance
