/*
 * Checks a timer component that gets rid of its object after a delay. A pooled copy goes back to
 * its pool and starts counting afresh on reuse, while an object without a pool is destroyed.
 */
#include <string>

#include <gtest/gtest.h>

#include "PoolingFixture.h"
#include "toolkit/pooling/DelayedDestroy.h"

namespace pooling_test {
namespace {

using Varn::Toolkit::DelayedDestroy;
using DelayedDestroyTest = PoolingTest;

// Frames of 0.25 s (exact in binary) after which the copy is back in its pool, from
// its first frame and again from each reuse; 0: not within 20 frames.
TEST_F(DelayedDestroyTest, PooledCopyGoesBackAfterTheDelayOnTheChosenClock)
{
    struct Case {
        const char* label;
        bool unscaledTime;
        float timeScale;
        int framesToRelease;
    };
    const Case cases[] = {
        {"game time", false, 1.0f, 8},
        {"real time while the game is stopped", true, 0.0f, 8},
        {"game time while the game is stopped", false, 0.0f, 0},
    };
    MakeManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Stays in force until the next case sets its own; the fixture resets the clock at the
        // end.
        engine::Time::SetTimeScale(c.timeScale);
        engine::Object* fx = MakeTemplate(std::string("Fx ") + c.label);
        auto* timer = fx->AddComponent<DelayedDestroy>();
        timer->delay = 2.0f;
        timer->unscaledTime = c.unscaledTime;

        PooledObject* first = nullptr;
        for (int use = 0; use < 2; ++use) {
            PooledObject* copy = Take(fx);
            if (use == 0) first = copy;
            EXPECT_EQ(copy, first);  // the second use reuses the copy
            copy->GetObject().SetActive(true);
            const int frames = c.framesToRelease ? c.framesToRelease : 20;
            // Stops one frame short: 7 frames are 1.75 s of the 2 s delay, and the eighth
            // completes it.
            Steps(frames - 1, 0.25);
            EXPECT_TRUE(copy->Used());
            Steps(1, 0.25);
            EXPECT_EQ(copy->Used(), c.framesToRelease == 0);
            // With game time stopped the timer never fires, so the copy is returned by hand for
            // the second use to find it.
            if (copy->Used()) PoolsManager::ReleaseObject(&copy->GetObject());
        }
    }
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
}

TEST_F(DelayedDestroyTest, ObjectOutsideAnyPoolIsDestroyed)
{
    MakeManager();
    engine::Object* o = scene.CreateObject("Spark");
    // Switched off while the component is added, so the delay is set before the timer starts.
    o->SetActive(false);
    o->AddComponent<DelayedDestroy>()->delay = 0.5f;
    o->SetActive(true);
    engine::Ref<engine::Object> ref(o);
    Steps(1, 0.25);
    EXPECT_TRUE(ref);
    Steps(1, 0.25);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace pooling_test
