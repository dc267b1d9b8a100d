#pragma once
// Shared set-up of the effect and sound tests: a running application with a pools
// manager, the null audio device advanced by the frames, the game's content folder,
// and a log capture.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/reflect/AssetRef.h"
#include "toolkit/pooling/PoolsManager.h"

namespace fx_test {

class FxTest : public ::testing::Test {
protected:
    using PoolsManager = Varn::Toolkit::Pooling::PoolsManager;

    FxTest();
    ~FxTest() override;

    /// A clip of the game's content ("hit" for audio/hit.json).
    static engine::AssetRef<engine::AudioClipAsset> Clip(const std::string& name);
    /// A template of the game's content (its root object).
    static engine::Object* Template(const std::string& path);
    /// A controller with one trigger parameter and a single state.
    static engine::AssetRef<engine::AnimatorController> OneTriggerController(const std::string& trigger);

    /// Free copies in the pool of `tmpl`'s object (0 when it has no pool yet).
    size_t FreeCount(const engine::Object* tmpl) const;
    size_t UsedCount(const engine::Object* tmpl) const;
    void Steps(int frames, double seconds = 1.0 / 60.0);

    engine::Application app;
    engine::Scene& scene = app.GetScene();
    engine::LogCapture log;
    PoolsManager* pools = nullptr;

private:
    std::string previousRoot_;
};

}  // namespace fx_test
