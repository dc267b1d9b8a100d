/*
 * Turns what happens in a run into changes of the saved record, and the record back into the level
 * that is warmed up. A gain or a win goes through Saved() to the inventory, then Save(), then an
 * event whose listeners can read the getters. A listener may destroy this component, so functions
 * that still need their members after an event hold a Ref to themselves and test it first. The
 * subscriptions made in Awake() are what lead the core's events to the private handlers.
 */
#include "game/app/AppController.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Preferences.h"
#include "engine/reflect/Fields.h"
#include "game/app/SavedDataController.h"
#include "game/app/SavedDataTUType.h"
#include "game/core/CoreController.h"
#include "game/core/ScoreController.h"

ENGINE_REGISTER_COMPONENT(AppController)

void AppController::Awake()
{
    engine::Time::SetTargetFrameRate(60);
    engine::PhysicsWorld::Of(*GetScene()).autoSyncTransforms = false;
    CoreController* core = coreGame.Get();
    // Returning here leaves the three subscriptions empty. Start() still runs, and Quit() then
    // fires onGameExited but skips the warm-up.
    if (!core) {
        engine::Log::ErrorAt(&GetObject(), "AppController {0} has no coreGame: nothing to play", GetName());
        return;
    }
    // The lambdas capture a bare this, so the subscriptions must not outlive the component;
    // OnDestroy() resets them for that reason.
    gameOver_ = core->onGameOver.Subscribe([this] { OnGameOver(); });
    gameWon_ = core->onGameWon.Subscribe([this] { OnGameEnded(); });
    winCurrency_ = core->currenciesController.onWinCurrencies.Subscribe(
        [this](int count, engine::Node* from) { OnWinCurrency(count, from); });
}

void AppController::OnDestroy()
{
    gameOver_.Reset();
    gameWon_.Reset();
    winCurrency_.Reset();
}

void AppController::Start()
{
    Quit();
}

void AppController::Update()
{
    if (!needRestart) return;
    // Cleared before the call, so a request raised while Restart() runs is kept for the next frame
    // instead of being wiped.
    needRestart = false;
    Restart();
}

void AppController::Quit()
{
    // Once a listener has destroyed this component, reading coreGame would touch freed memory. The
    // Ref lives on the stack and tells whether going on is possible.
    engine::Ref<AppController> self(this);
    onGameExited.Invoke();
    if (!self) return;
    if (CoreController* core = coreGame.Get()) core->Warmup(GetPlayerLevel());
}

void AppController::Restart()
{
    CoreController* core = coreGame.Get();
    if (!core) return;
    // Takes the level from the core, not from the record, because a win has already moved the
    // record on: after winning level 4 the record says 5, and this still replays 4.
    core->Warmup(core->CurrentLevelIdx());
    core->Go();
}

void AppController::Go()
{
    if (CoreController* core = coreGame.Get()) core->Go();
}

SavedDataController* AppController::Saved() const
{
    SavedDataController* saved = savedDataController.Get();
    // The flag is mutable so that const getters can set it. It is not cleared again, so a
    // component logs this once in its life.
    if (!saved && !reportedMissingSaved_) {
        reportedMissingSaved_ = true;
        engine::Log::ErrorAt(&GetObject(), "AppController {0} has no savedDataController: progress is not kept",
                             GetName());
    }
    return saved;
}

void AppController::Save() const
{
    SavedDataController* saved = Saved();
    if (!saved) return;
    // Logs only changes of state: fail, fail, success, fail gives an error, silence, the info
    // line, then a new error.
    if (saved->SaveData()) {
        if (reportedNotSaving_) engine::Log::Info("Progress is being saved again");
        reportedNotSaving_ = false;
        return;
    }
    if (reportedNotSaving_) return;  // said once; the failures themselves are logged by the controller
    reportedNotSaving_ = true;
    engine::Log::ErrorAt(
        &GetObject(), "Progress is not being saved: {0}",
        saved->LastSaveError().empty() ? std::string("the saved file cannot be written") : saved->LastSaveError());
}

std::int64_t AppController::GetPlayerLevel() const
{
    SavedDataController* saved = Saved();
    return saved ? saved->SavedData().inventory.GetCount(SavedDataTUType::LEVEL_IDX) : 0;
}

std::int64_t AppController::GetBestScore() const
{
    SavedDataController* saved = Saved();
    return saved ? saved->SavedData().inventory.GetCount(SavedDataTUType::BEST_SCORE_DEFAULT) : 0;
}

std::int64_t AppController::GetCurrencies() const
{
    SavedDataController* saved = Saved();
    return saved ? saved->SavedData().inventory.GetCount(SavedDataTUType::CURRENCY) : 0;
}

void AppController::ResetData()
{
    // Emptied before the record is reset, so nothing that ResetData() writes can be wiped by it.
    engine::Preferences::DeleteAll();
    if (SavedDataController* saved = Saved()) saved->ResetData();
    engine::Ref<AppController> self(this);
    onCurrenciesChanged.Invoke();
    if (!self) return;
    onLevelChanged.Invoke();
    if (!self) return;
    Quit();
}

void AppController::DebugNextLevel()
{
    if (SavedDataController* saved = Saved()) {
        // Moves the level on without a win: no score is registered and onLevelCleared does not
        // fire.
        saved->SavedData().inventory.AddReward(SavedDataTUType::LEVEL_IDX, 1);
        Save();
    }
    engine::Ref<AppController> self(this);
    onLevelChanged.Invoke();
    if (!self) return;
    Quit();
}

void AppController::DebugRich()
{
    if (SavedDataController* saved = Saved()) {
        saved->SavedData().inventory.AddReward(SavedDataTUType::CURRENCY, 100000);
        Save();
    }
    onCurrenciesChanged.Invoke();
}

void AppController::DebugPoor()
{
    if (SavedDataController* saved = Saved()) {
        saved->SavedData().inventory.SetCount(SavedDataTUType::CURRENCY, 0);
        Save();
    }
    onCurrenciesChanged.Invoke();
}

void AppController::OnGameEnded()
{
    // The level moves on before the score is registered, because a new best score saves the whole
    // record at once. The later Save() covers the wins that bring no new best.
    if (SavedDataController* saved = Saved()) saved->SavedData().inventory.AddReward(SavedDataTUType::LEVEL_IDX, 1);
    engine::Ref<AppController> self(this);
    RegisterBestScore();
    if (!self) return;
    Save();
    onLevelCleared.Invoke();
}

void AppController::OnGameOver()
{
    RegisterBestScore();
}

void AppController::OnWinCurrency(int count, engine::Node* /*fromObj*/)
{
    WinCurrencies(count);
}

void AppController::WinCurrencies(int count)
{
    if (SavedDataController* saved = Saved()) {
        saved->SavedData().inventory.AddReward(SavedDataTUType::CURRENCY, count);
        Save();
    }
    onCurrenciesChanged.Invoke();
}

void AppController::RegisterBestScore()
{
    const CoreController* core = coreGame.Get();
    const ScoreController* score = core ? core->scoreController.Get() : nullptr;
    SavedDataController* saved = Saved();
    if (!score || !saved) return;
    const std::int64_t value = score->Score();
    // An equal score stops here too: with a best of 500, a run of 500 writes nothing and 501 is
    // stored.
    if (value <= GetBestScore()) return;
    saved->SavedData().inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, value);
    Save();
    onBestScoreChanged.Invoke();
}
