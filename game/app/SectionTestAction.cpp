// Section's test action: playing one section on its own in the running game. It is
// defined here, beside the application controller it reaches, since game/core
// includes nothing of game/app.
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "game/core/Section.h"

void Section::Test()
{
    TestSection(this, false, false);
}

void Section::TestSection(Section* b, bool mirrorx, bool mirrorz)
{
    engine::Application* running = engine::Application::Current();
    AppController* app = running ? running->GetScene().FindComponent<AppController>() : nullptr;
    CoreController* core = app ? app->coreGame.Get() : nullptr;
    if (!core) return;  // the game is not running: nothing to play it in
    if (!b) {
        engine::Log::WarningAt(&app->GetObject(), "Section.TestSection: no section to play");
        return;
    }
    const char* mirrored = mirrorx ? (mirrorz ? ", mirrored across X and Z" : ", mirrored across X")
                                   : (mirrorz ? ", mirrored across Z" : "");
    engine::Log::Info("Testing section {0} alone{1}", b->GetName(), mirrored);
    core->debugForcedLevel.assign(1, engine::Ref<Section>(b));
    core->debugForceMirrorX = mirrorx;
    core->debugForceMirrorZ = mirrorz;
    app->needRestart = true;
}
