/*
 * Plays sound records and follows the sound objects they create through their life. Play either
 * clones the record's custom template or uses a plain default object; a default object is parked
 * in the scene's pool when it ends and given out again as if new. The tests check clip, mixer
 * group, parent and end of life on both ways, then the pitch: scale steps, semitones and a random
 * variation. The variation comes from one static generator that all records share, so a test that
 * needs known draws seeds it first.
 */
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FxFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/reflect/Fields.h"
#include "toolkit/fx/SFX.h"
#include "toolkit/fx/SFXInstance.h"
#include "toolkit/fx/SFXPool.h"
#include "toolkit/random/SeededRandom.h"

namespace fx_test {
namespace {

using Varn::Toolkit::SFX;
using Varn::Toolkit::SFXInstance;
using SFXTest = FxTest;

TEST_F(SFXTest, ClipOnlyMakesA2DSoundThatEndsTheFrameAfterItsClip)
{
    engine::Node& parent = scene.CreateObject("Counter")->GetNode();
    parent.SetPosition({2, 3, 4});
    SFX record;
    record.clip = Clip("hit");
    record.group = "SFX";

    // Held as a Ref and not as a bare pointer, because the test goes on to ask whether the object
    // still exists after its sound has ended.
    engine::Ref<SFXInstance> sound = record.Play(&parent);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->GetObject().GetName(), "SFX_hit");
    EXPECT_EQ(sound->GetNode().Parent(), &parent);
    EXPECT_EQ(sound->GetNode().LocalPosition(), glm::vec3(0.0f));
    EXPECT_TRUE(sound->autoDestroyOnEnd);
    engine::AudioSource* source = sound->audioSource;
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source, sound->GetComponent<engine::AudioSource>());
    EXPECT_EQ(source->spatialBlend, 0.0f);
    EXPECT_EQ(source->outputAudioMixerGroup, "SFX");
    EXPECT_TRUE(source->IsPlaying());

    // The voice ends within the frame that passes the clip's length; the object is
    // parked for reuse on the next frame.
    const float length = source->Clip()->Length();
    const double frame = 1.0 / 60.0;
    // Rounding up gives the frame in which the clip's length is passed. A clip of 0.12 s, for
    // example, takes 7.2 frames: it still plays after seven and has stopped after the eighth.
    const int endFrame = static_cast<int>(std::ceil(length / frame));
    Steps(endFrame - 1, frame);
    ASSERT_TRUE(sound);
    EXPECT_TRUE(source->IsPlaying());
    Steps(1, frame);
    ASSERT_TRUE(sound);
    EXPECT_FALSE(source->IsPlaying());
    Steps(1, frame);
    ASSERT_TRUE(sound);
    EXPECT_FALSE(sound->GetObject().ActiveSelf());
    // Parking moves the object away from the parent, so the parent can be destroyed or reused
    // without taking the sound along.
    EXPECT_NE(sound->GetNode().Parent(), &parent);
    EXPECT_EQ(parent.ChildCount(), 0u);
    EXPECT_EQ(Varn::Toolkit::SFXPool::ParkedCount(&scene), 1u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SFXTest, AnEndedDefaultSoundObjectIsReusedAsIfFresh)
{
    engine::Node& first = scene.CreateObject("First")->GetNode();
    engine::Node& second = scene.CreateObject("Second")->GetNode();
    second.SetPosition({5, 0, 5});
    SFX hit;
    hit.clip = Clip("hit");
    hit.group = "SFX";
    SFXInstance* sound = hit.Play(&first);
    ASSERT_NE(sound, nullptr);
    // What a caller may have changed on the one it was given.
    sound->RisingPitchShiftingSemiTone(5);
    sound->audioSource->volume = 0.3f;
    sound->audioSource->loop = true;
    sound->GetNode().SetLocalPosition({1, 2, 3});
    first.GetObject().SetActive(false);  // ends with its parent
    Steps(1);
    // Counted while the sound object is parked, so the same count after the next Play proves that
    // nothing new was created.
    const size_t objects = scene.ObjectCount();

    SFX win;
    win.clip = Clip("win");
    SFXInstance* again = win.Play(&second);
    EXPECT_EQ(again, sound);
    EXPECT_EQ(scene.ObjectCount(), objects);
    EXPECT_EQ(Varn::Toolkit::SFXPool::ParkedCount(&scene), 0u);
    EXPECT_EQ(again->GetObject().GetName(), "SFX_win");
    EXPECT_TRUE(again->GetObject().ActiveInHierarchy());
    EXPECT_EQ(again->GetNode().Parent(), &second);
    EXPECT_EQ(again->GetNode().LocalPosition(), glm::vec3(0.0f));
    EXPECT_TRUE(again->autoDestroyOnEnd);
    engine::AudioSource* source = again->audioSource;
    ASSERT_EQ(source, again->GetComponent<engine::AudioSource>());
    EXPECT_EQ(source->Clip()->name, win.clip->Clip()->name);
    // The second record names no group, so the "SFX" left by the first use has to be cleared and
    // not carried over.
    EXPECT_EQ(source->outputAudioMixerGroup, "");
    EXPECT_EQ(source->spatialBlend, 0.0f);
    EXPECT_EQ(source->pitch, 1.0f);
    EXPECT_EQ(source->volume, 1.0f);
    EXPECT_FALSE(source->loop);
    EXPECT_TRUE(source->playOnAwake);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Time(), 0.0f);

    // It ends again when its clip does, and a sound played meanwhile gets a new one.
    SFXInstance* other = hit.Play(&second);
    EXPECT_NE(other, again);
    Steps(4 * 60);
    EXPECT_EQ(second.ChildCount(), 0u);
    EXPECT_EQ(Varn::Toolkit::SFXPool::ParkedCount(&scene), 2u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SFXTest, NeitherTemplateNorClipPlaysNothing)
{
    engine::Node& parent = scene.CreateObject("Counter")->GetNode();
    const size_t before = scene.ObjectCount();
    SFX record;
    record.group = "SFX";
    // Callers must expect null from Play when a record has nothing to play. No object is made in
    // that case.
    EXPECT_EQ(record.Play(&parent), nullptr);
    EXPECT_EQ(scene.ObjectCount(), before);
}

TEST_F(SFXTest, CustomTemplateIsClonedWithTheRecordsClipAndGroup)
{
    engine::Object* tmpl = engine::Object::Create("Chime", nullptr);
    auto* tmplSource = tmpl->AddComponent<engine::AudioSource>();
    tmplSource->clip = Clip("whoosh");
    // Since the template doesn't start by itself, a clone found playing was started by Play.
    tmplSource->playOnAwake = false;
    tmplSource->volume = 0.5f;
    auto* tmplSound = tmpl->AddComponent<SFXInstance>();
    tmplSound->autoDestroyOnEnd = false;
    // An offset on the template must not survive: each clone is expected at its parent's origin.
    tmpl->GetNode().SetLocalPosition({1, 1, 1});

    struct Case {
        const char* label;
        const char* clip;  // record's clip, "" for none
        bool templateHasClip;
        const char* name;
    };
    const Case cases[] = {
        {"record's clip wins", "win", true, "SFX_win"},
        {"template's clip", "", true, "SFX_whoosh"},
        {"no clip anywhere", "", false, "SFX_noclip"},
    };
    engine::Node& parent = scene.CreateObject("Owner")->GetNode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // This changes the template for good, so the case without any clip has to stay the last
        // one.
        if (!c.templateHasClip) tmplSource->clip = {};
        SFX record;
        record.customTemplate = tmplSound;
        if (*c.clip) record.clip = Clip(c.clip);
        record.group = "Music";

        SFXInstance* sound = record.Play(&parent);
        ASSERT_NE(sound, nullptr);
        EXPECT_NE(sound, tmplSound);
        EXPECT_EQ(sound->GetObject().GetName(), c.name);
        EXPECT_EQ(sound->GetNode().Parent(), &parent);
        EXPECT_EQ(sound->GetNode().LocalPosition(), glm::vec3(0.0f));
        ASSERT_NE(sound->audioSource.Get(), nullptr);
        EXPECT_EQ(sound->audioSource->GetNode().Parent(), &parent);  // the clone's own source
        // The template's own settings, here the volume, stay in force; only the clip and the group
        // come from the record.
        EXPECT_EQ(sound->audioSource->volume, 0.5f);
        EXPECT_EQ(sound->audioSource->outputAudioMixerGroup, "Music");
        // A clone plays when there is a clip from either side. In these three cases that is so
        // exactly when the template has one, which is why the flag serves as the expected value.
        EXPECT_EQ(sound->audioSource->IsPlaying(), c.templateHasClip);
    }
    // Kept after their sounds end, as the template asks.
    Steps(120);
    EXPECT_EQ(parent.ChildCount(), 3u);
    engine::DestroyImmediate(tmpl);
}

TEST_F(SFXTest, APlayingDefaultSoundIsKeptWhenItsParentIsDestroyedAndReusedNextTime)
{
    // Run after run, a sound still playing when its parent goes (an effect, the
    // runner) is parked, not destroyed: the next play takes it back.
    engine::Object* run = scene.CreateObject("Run");
    engine::Node& effect = scene.CreateObject("Effect", &run->GetNode())->GetNode();
    SFX hit;
    hit.clip = Clip("hit");
    engine::Ref<SFXInstance> sound = hit.Play(&effect);
    ASSERT_TRUE(sound);
    ASSERT_TRUE(sound->audioSource->IsPlaying());
    engine::Destroy(run);
    // Checked before any frame has run: the sound is stopped, switched off and parked during the
    // Destroy call itself.
    EXPECT_TRUE(sound) << "spared from its ancestor's destruction";
    EXPECT_FALSE(sound->GetObject().ActiveSelf());
    EXPECT_FALSE(sound->audioSource->IsPlaying());
    EXPECT_EQ(Varn::Toolkit::SFXPool::ParkedCount(&scene), 1u);
    // The frame completes the destruction of the old parent, which the parked sound must outlive.
    // Only then is the object count taken as a base.
    Steps(1);
    ASSERT_TRUE(sound);
    EXPECT_FALSE(sound->GetObject().IsDestroying());
    const size_t objects = scene.ObjectCount();

    engine::Node& next = scene.CreateObject("Next")->GetNode();
    EXPECT_EQ(hit.Play(&next), sound.Get());
    EXPECT_EQ(sound->GetNode().Parent(), &next);
    EXPECT_TRUE(sound->audioSource->IsPlaying());
    EXPECT_EQ(scene.ObjectCount(), objects + 1) << "only the new parent";

    // Destroyed by itself it goes, spared or not.
    engine::Destroy(&sound->GetObject());
    Steps(1);
    EXPECT_FALSE(sound);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SFXTest, DisabledSoundObjectDestroysItselfOnlyWhenAskedTo)
{
    // The order matters. The first round parks its sound object and the second takes it out again;
    // as that one isn't parked at its end, the pool then holds 0.
    for (bool autoDestroy : {true, false}) {
        SCOPED_TRACE(autoDestroy);
        SFX record;
        record.clip = Clip("music");
        engine::Ref<SFXInstance> sound = record.Play(nullptr);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->GetNode().Parent(), nullptr);
        sound->autoDestroyOnEnd = autoDestroy;
        sound->GetObject().SetActive(false);
        Steps(1);
        // Ended: parked (under the pool's container) for the next default sound.
        ASSERT_TRUE(sound);
        // A sound played with no parent is a root, so having a parent afterwards means that it was
        // moved under the pool's container.
        EXPECT_EQ(sound->GetNode().Parent() != nullptr, autoDestroy);
        EXPECT_EQ(Varn::Toolkit::SFXPool::ParkedCount(&scene), autoDestroy ? 1u : 0u);
    }
}

TEST_F(SFXTest, ScaleStepsSumCyclically)
{
    struct Case {
        const char* label;
        const std::vector<int>& scale;
        std::vector<int> semitonesByCount;  // counts 0, 1, 2, ...
    };
    // The value for a count is the sum of that many steps, starting over when the list ends. The
    // major scale climbs by 2, 2, 1, 2, 2, 2, 1 to 12 at count 7, and its first step again gives
    // 14 at count 8. The loop version drops from 11 to -2 at count 7 and is back at 0 at count 8.
    const Case cases[] = {
        {"major", SFXInstance::majorScale, {0, 2, 4, 5, 7, 9, 11, 12, 14}},
        {"major loop", SFXInstance::majorScaleLoop, {0, 2, 4, 5, 7, 9, 11, -2, 0}},
        {"mirrored", SFXInstance::majorScaleMirrored, {0, 2, 4, 5, 7, 9, 11, 12, 11, 9, 7, 5, 4, 2, 0, 2}},
        {"test", SFXInstance::test, {0, 2, 4, 5, 0, 0, 2, 4, 5, 7, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (int count = 0; count < static_cast<int>(c.semitonesByCount.size()); ++count)
            EXPECT_EQ(SFXInstance::SemitonesFor(c.scale, count), c.semitonesByCount[count]) << "count " << count;
        // A negative count means no steps and gives 0. An empty scale does too, as there is
        // nothing to cycle through.
        EXPECT_EQ(SFXInstance::SemitonesFor(c.scale, -3), 0);
    }
    EXPECT_EQ(SFXInstance::SemitonesFor(std::span<const int>(), 5), 0);
}

TEST_F(SFXTest, PitchRisesBy106PerSemitone)
{
    engine::Object* o = scene.CreateObject("Sound");
    // The source is put on the object before SFXInstance, which picks it up from there.
    o->AddComponent<engine::AudioSource>()->playOnAwake = false;
    auto* sound = o->AddComponent<SFXInstance>();
    sound->autoDestroyOnEnd = false;
    ASSERT_NE(sound->audioSource.Get(), nullptr);  // taken from its own object

    sound->RisingPitchShiftingScale(SFXInstance::majorScale, 7);
    // Seven steps of the major scale are 12 semitones, and 1.06 to the power of 12 is about 2.012,
    // slightly more than a doubling.
    EXPECT_NEAR(sound->audioSource->pitch, std::pow(1.06, 12), 1e-5);
    EXPECT_NEAR(sound->audioSource->pitch, 2.012f, 1e-3);
    sound->RisingPitchShiftingSemiTone(-2);
    // The pitch is set anew and not built on the previous one: two semitones down give 1 / 1.1236,
    // about 0.89, although the pitch was 2.012 before.
    EXPECT_NEAR(sound->audioSource->pitch, 1.0 / (1.06 * 1.06), 1e-6);
    sound->RisingPitchShiftingScale(SFXInstance::majorScaleLoop, 0);
    EXPECT_FLOAT_EQ(sound->audioSource->pitch, 1.0f);
}

TEST_F(SFXTest, PitchVariationDrawsWithinTheRangeAndReplaysFromASeed)
{
    engine::Node& parent = scene.CreateObject("Owner")->GetNode();
    SFX record;
    record.clip = Clip("hit");
    record.pitchVariation = 0.08f;
    // Seeds the shared generator, then notes the pitch of 40 plays in a row. Each sound is
    // destroyed at once, so it isn't parked and no play depends on the one before.
    auto pitches = [&](int seed) {
        SFX::PitchRandom() = Varn::Toolkit::SeededRandom(seed);
        std::vector<float> out;
        for (int i = 0; i < 40; ++i) {
            SFXInstance* sound = record.Play(&parent);
            out.push_back(sound->audioSource->pitch);
            engine::DestroyImmediate(&sound->GetObject());
        }
        return out;
    };
    const std::vector<float> first = pitches(7);
    // Both start outside the possible range, so the first pitch replaces them.
    float low = 2, high = 0;
    for (float p : first) {
        low = std::min(low, p);
        high = std::max(high, p);
    }
    EXPECT_GE(low, 0.92f);
    EXPECT_LE(high, 1.08f);
    EXPECT_GT(high - low, 0.1f);  // spread over the range, not one pitch
    // The same seed has to repeat the same pitches exactly, which is why the lists are compared
    // without a tolerance.
    EXPECT_EQ(pitches(7), first);
    EXPECT_NE(pitches(8), first);

    // A reused default sound object starts again from pitch 1, a template's source
    // from its own pitch; no variation draws nothing and keeps the pitch as it is.
    struct Case {
        const char* label;
        float variation;
        float templatePitch;  // 0: the default sound object
        float low, high;
    };
    // The variation scales the starting pitch: 0.08 around a pitch of 2 allows 2 * 0.92 = 1.84 to
    // 2 * 1.08 = 2.16.
    const Case cases[] = {
        {"reused default object", 0.08f, 0, 0.92f, 1.08f},
        {"template at pitch 2", 0.08f, 2, 1.84f, 2.16f},
        {"no variation", 0, 0, 1, 1},
        {"no variation, template at pitch 2", 0, 2, 2, 2},
    };
    engine::Object* t = scene.CreateObject("Template");
    // Switched off before its components are added, so that neither becomes active on the template
    // itself.
    t->SetActive(false);
    auto* tmplSource = t->AddComponent<engine::AudioSource>();
    auto* tmplSound = t->AddComponent<SFXInstance>();
    tmplSound->audioSource = tmplSource;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        tmplSource->pitch = c.templatePitch;
        SFX r;
        r.clip = Clip("hit");
        r.pitchVariation = c.variation;
        if (c.templatePitch > 0) r.customTemplate = tmplSound;
        SFX::PitchRandom() = Varn::Toolkit::SeededRandom(3);
        for (int i = 0; i < 10; ++i) {
            SFXInstance* sound = r.Play(&parent);
            sound->audioSource->pitch *= 1.5f;  // left behind for the next user
            // Dividing by 1.5 recovers the pitch that Play set. If a reused object kept the raised
            // pitch, the second round would start near 1.5 and leave the range.
            EXPECT_GE(sound->audioSource->pitch / 1.5f, c.low);
            EXPECT_LE(sound->audioSource->pitch / 1.5f, c.high);
            sound->audioSource->Stop();
            Steps(2);  // ends and is parked (default) or destroyed (clone)
        }
        if (c.variation == 0) {
            // Ten plays without variation must leave the generator as it was seeded, so such
            // sounds don't shift the pitches of others that draw from it.
            EXPECT_EQ(SFX::PitchRandom(), Varn::Toolkit::SeededRandom(3));
        }
    }
}

TEST_F(SFXTest, PitchVariationOutOfRangeIsRefusedOnReading)
{
    for (const char* text : {R"({"pitchVariation": -0.1})", R"({"pitchVariation": 0.7})"}) {
        engine::ReadContext ctx;
        // The name only labels the error messages. The fields are read from the text above, and no
        // file is opened.
        ctx.file = "templates/fx/EnemyHit.json";
        SFX record;
        engine::ReadFields(record, engine::Json::parse(text), ctx);
        ASSERT_EQ(ctx.errors.size(), 1u) << text;
        EXPECT_EQ(ctx.errors[0].ToString(),
                  "templates/fx/EnemyHit.json: pitchVariation: expected a fraction from 0 to 0.5");
    }
    engine::ReadContext ok;
    SFX record;
    // The upper limit itself is accepted: 0.5 passes, while 0.7 and -0.1 are refused above.
    engine::ReadFields(record, engine::Json::parse(R"({"pitchVariation": 0.5})"), ok);
    EXPECT_TRUE(ok.Ok());
}

}  // namespace
}  // namespace fx_test
