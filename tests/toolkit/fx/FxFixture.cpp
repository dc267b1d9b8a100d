/*
 * Builds and takes down the world that the effect and sound tests share. The clock, the mixer, the
 * audio device and the content root are global, so they are set up before each test, and the
 * mixer, clock and content root are put back after it. Tests then load clips and templates, run
 * frames with Steps and read the pools through the two counters.
 */
#include "FxFixture.h"

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"
#include "tests/support/TestAnimatorController.h"

namespace fx_test {

FxTest::FxTest()
{
    engine::Time::Reset();
    engine::AudioMixer::Reset();
    engine::Audio::Init(true);
    engine::Audio::AttachTo(scene);
    previousRoot_ = engine::Assets::ContentRoot();
    engine::Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");

    engine::Object* o = scene.CreateObject("Pools");
    // The object stays inactive until its container is assigned, so the manager first becomes
    // active with that field already filled.
    o->SetActive(false);
    pools = o->AddComponent<PoolsManager>();
    pools->poolsContainer = &scene.CreateObject("FreeCopies", &o->GetNode())->GetNode();
    o->SetActive(true);
    log.Clear();  // the audio device's start-up line
}

FxTest::~FxTest()
{
    // The scene is a member and still exists in this body, so audio can be detached from it here.
    engine::Audio::DetachFrom(scene);
    engine::AudioMixer::Reset();
    engine::Time::Reset();
    engine::Assets::SetContentRoot(previousRoot_);
}

engine::AssetRef<engine::AudioClipAsset> FxTest::Clip(const std::string& name)
{
    const std::string path = "audio/" + name + ".json";
    std::vector<engine::ContentError> errors;
    auto asset = engine::Assets::Load<engine::AudioClipAsset>(path, &errors);
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front().ToString();
    return {asset, path};
}

engine::Object* FxTest::Template(const std::string& path)
{
    std::vector<engine::ContentError> errors;
    engine::Object* t = engine::Assets::LoadTemplate(path, &errors);
    EXPECT_TRUE(errors.empty()) << errors.front().ToString();
    return t;
}

engine::AssetRef<engine::AnimatorController> FxTest::OneTriggerController(const std::string& trigger)
{
    return tftest::MakeAnimatorController({{trigger.c_str(), engine::AnimatorControllerParameterType::TRIGGER}},
                                          "test/" + trigger + ".json");
}

size_t FxTest::FreeCount(const engine::Object* tmpl) const
{
    // Looks the pool up without creating one, so counting does not change what is counted.
    auto it = pools->Pools().find(tmpl->GetInstanceID());
    return it == pools->Pools().end() ? 0 : it->second.freeObjects.size();
}

size_t FxTest::UsedCount(const engine::Object* tmpl) const
{
    auto it = pools->Pools().find(tmpl->GetInstanceID());
    return it == pools->Pools().end() ? 0 : it->second.usedObjets.size();
}

void FxTest::Steps(int frames, double seconds)
{
    for (int i = 0; i < frames; ++i) app.Step(seconds);
}

}  // namespace fx_test
