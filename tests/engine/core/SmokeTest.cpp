/*
 * Creates one object, destroys it and flushes, expecting the scene to be empty again.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"

TEST(SceneSmoke, CreatesAndDestroys)
{
    engine::Scene scene;
    engine::Object* o = scene.CreateObject("A");
    EXPECT_TRUE(o->ActiveInHierarchy());
    engine::Destroy(o);
    scene.FlushDestroyed();
    EXPECT_EQ(scene.ObjectCount(), 0u);
}
