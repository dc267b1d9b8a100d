#pragma once
// AppController: joins the runs of the core game to the player's saved progress.
//
// On creation it sets 60 frames per second, turns off the physics world's automatic
// sync of moved nodes and subscribes to the core's game over, win and coin gains. On
// its first frame it calls Quit(): the menus return to the main menu and the level
// the saved progress points to is warmed up behind it.
//
// The record (savedDataController) holds the next level's index (LEVEL_IDX), the best
// score (BEST_SCORE_DEFAULT) and the coins (CURRENCY). A win adds 1 to the level
// index, records the best score, saves, then fires onLevelCleared; a game over only
// records the best score (a strictly greater score replaces it, saved, then
// onBestScoreChanged). Every coin gain of the run is banked at once: added, saved,
// then onCurrenciesChanged, so coins stay even if the run is lost later. Every change
// is saved before its event fires, so listeners read the new values.
//
// needRestart asks for Restart() at the next frame (once). Without a core or a
// saved-data controller the operations log an error and do nothing; the getters then
// answer 0.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

class CoreController;
class SavedDataController;
namespace engine {
class Node;
}

class AppController final : public engine::Component {
public:
    ENGINE_COMPONENT(AppController)

    engine::Ref<CoreController> coreGame;
    engine::Ref<SavedDataController> savedDataController;
    engine::Event<> onGameExited;
    engine::Event<> onCurrenciesChanged;
    engine::Event<> onLevelChanged;
    engine::Event<> onLevelCleared;
    engine::Event<> onBestScoreChanged;
    /// Restart the current level at the next frame (the section test tool sets it).
    bool needRestart = false;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("coreGame", &AppController::coreGame);
        f.Field("savedDataController", &AppController::savedDataController);
        f.Field("needRestart", &AppController::needRestart, engine::NotAuthored);
    }

    /// Back to the main menu, with the saved level warmed up behind it.
    void Quit();
    /// The level being played, warmed up again and started at once.
    void Restart();
    void Go();
    /// The index, from 0, of the level the next run plays.
    std::int64_t GetPlayerLevel() const;
    std::int64_t GetBestScore() const;
    std::int64_t GetCurrencies() const;
    /// Empties the preference store, replaces the record by a fresh one (saved), then
    /// onCurrenciesChanged, onLevelChanged and Quit().
    void ResetData();
    void DebugNextLevel();
    void DebugRich();
    void DebugPoor();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnGameEnded();
    void OnGameOver();
    void OnWinCurrency(int count, engine::Node* fromObj);
    void WinCurrencies(int count);
    void RegisterBestScore();
    /// The saved-data controller, or none with an error logged (once).
    SavedDataController* Saved() const;
    /// Saves the record; the first of a run of failed saves logs that progress is not
    /// being saved and why.
    void Save() const;

    engine::Subscription gameOver_, gameWon_, winCurrency_;
    mutable bool reportedMissingSaved_ = false;
    mutable bool reportedNotSaving_ = false;
};
