#pragma once
// CoreController: one play of a level (a run), once in the scene.
//
// States: GS_WARMUP (the level is built, the player waits at the start tile),
// GS_STARTED (played; the player receives input), GS_SECTION_ENDING and
// GS_SECTION_TRANSTION (the passage from one section to the next), GS_WON and
// GS_GAME_OVER. Warmup(levelIdx) wipes the previous run, applies the level's
// ambiance, draws the level's sections with the run's seeded generator, builds
// the first one (mirrored, with its replaceable buildings swapped) and fires
// onWarmup; Go() starts the run.
//
// Seeds: warming up the same level index again reuses the previous seed when
// def.replaySameLevels is on, so a retry rebuilds the same layout, mirror flags
// and replacement buildings; a new index takes a seed drawn from the previous
// level's generator. WarmupSeeded names the seed outright (the command line's
// --seed, tests).
//
// Each warm-up copies the definitions' player template onto the first section's
// start tile (its win ends the run as won, its death as lost), spawns the section's
// enemies against it and points the camera rig and the see-through checker at it.
// While the run is played (GS_STARTED) the player is the input receiver. Every
// enemy death scores 1; the kill registration is held by the enemy itself
// (AI::killSubscription), so a pooled enemy reused by a later run scores once.
//
// Coins (def.currencies): every enemy killed wins killReward from the enemy's node,
// every building of the section that collapses buildingReward from the building's,
// and the win LevelReward(level index) from the player's, announced before
// onGameWon. Revive also revives the run's player, who is steered again and may die
// again (one more game over). The enemies of a warmed-up level stand still (their
// components disabled) until Go(), so nobody is chased while the menus show.
//
// Sections in sequence (CoreDef.sectionsInSequence): the warm-up builds every section
// of the level at once, in playing order, each placed so that its start tile lies one
// tile beyond (+Z) the previous section's finish tile; every section but the last
// carries a SectionGate (CoreDef.ground.gateTemplate) on that finish tile in place of
// the win zone. Only the current section's spawners spawn, and all sections'
// buildings pay their collapse reward. The player entering the current section's
// opened gate calls EndSection; the passage runs (onSectionCompleted, the ending and
// transition durations, onSectionChanged) and on entering the transition the next,
// already built section becomes the current one: the two walls between the finish
// tile and the new start tile are switched off, the new section's enemies are spawned
// (held still, like every enemy, until play resumes). The section left behind is
// released (pooled copies back to their pools, the rest destroyed) once its bounds
// are out of the game camera's view. The last section's win zone wins the level.
// Off, a level is its first section and nothing ends a section.
//
// The characters (Player, AI, CamController, TransparencyChecker) are named here by
// forward declaration only: game/core never includes game/characters. What needs
// their full types is compiled in game/characters/CoreControllerCharacters.cpp: the
// field list (cam, transparencyChecker and CurrentPlayer are checked as those
// types when read) and the members that create and wire them (CreatePlayer,
// SetupAis, RegisterAiToKill, OnKillAi, SetupCam, GameGetInputsListener). The
// section builder swaps buildings through IReplaceable.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldsFwd.h"
#include "game/core/CoreBehaviour.h"
#include "game/core/CoreCurrenciesController.h"
#include "game/core/CoreDef.h"
#include "game/core/GameStateType.h"
#include "toolkit/fsm/FiniteStateMachine.h"
#include "toolkit/random/SeededRandom.h"

class Section;
class ScoreController;
class CamController;
class TransparencyChecker;
class Player;
class AI;
class AiSpawner;

class CoreController final : public CoreBehaviour {
public:
    ENGINE_COMPONENT(CoreController)

    engine::AssetRef<::CoreDef> def;
    engine::Ref<CamController> cam;
    engine::Ref<ScoreController> scoreController;
    engine::Ref<TransparencyChecker> transparencyChecker;
    std::vector<engine::Ref<Section>> debugForcedLevel;
    bool debugForceMirrorX = false;
    bool debugForceMirrorZ = false;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("def", &CoreController::def);
        f.Field("cam", &CoreController::cam);
        f.Field("scoreController", &CoreController::scoreController);
        f.Field("transparencyChecker", &CoreController::transparencyChecker);
        f.Field("dynamicCont", &CoreController::dynamicCont_);
        f.Field("debugForcedLevel", &CoreController::debugForcedLevel, engine::NotAuthored);
        f.Field("debugForceMirrorX", &CoreController::debugForceMirrorX, engine::NotAuthored);
        f.Field("debugForceMirrorZ", &CoreController::debugForceMirrorZ, engine::NotAuthored);
        f.Field("CurrentSectionIndex", &CoreController::currentSectionIndex_, engine::NotAuthored);
        f.Field("CurrentLevelIdx", &CoreController::currentLevelIdx_, engine::NotAuthored);
        f.Field("currentSeed", &CoreController::currentSeed_, engine::NotAuthored);
        f.Field("CurrentPlayer", &CoreController::currentPlayer_, engine::NotAuthored);
        f.Field("ReviveDone", &CoreController::ReviveDone, engine::NotAuthored);
    }

    engine::Event<> onWarmup;
    engine::Event<> onGameStarted;
    engine::Event<> onGameWon;
    engine::Event<> onGameOver;
    engine::Event<> onRevive;
    engine::Event<> onSectionCompleted;
    engine::Event<> onSectionChanged;

    CoreCurrenciesController currenciesController;
    Varn::Toolkit::FSM::FiniteStateMachine<GameStateType> GameStateMachine;
    GameStateType GS_WARMUP, GS_STARTED, GS_SECTION_ENDING, GS_SECTION_TRANSTION, GS_WON, GS_GAME_OVER;
    bool ReviveDone = false;

    Section* CurrentSection() const { return currentSection_.Get(); }
    int CurrentSectionIndex() const { return currentSectionIndex_; }
    std::int64_t CurrentLevelIdx() const { return currentLevelIdx_; }
    const std::vector<engine::Ref<Section>>& CurrentLevelTemplates() const { return currentLevelTemplates_; }
    /// The seed of the last warm-up.
    int CurrentSeed() const { return currentSeed_; }
    /// The mirror flags the current section was built with.
    bool CurrentMirrorX() const { return mirrorX_; }
    bool CurrentMirrorZ() const { return mirrorZ_; }
    engine::Object* DynamicCont() const { return dynamicCont_.Get(); }
    /// The run's player (none before the first warm-up or when the template is missing).
    Player* CurrentPlayer() const { return currentPlayer_.Get(); }
    /// Content names the container; a scene set up in code (tools, tests) sets it here.
    void SetDynamicCont(engine::Object* container) { dynamicCont_ = container; }

    void Warmup(std::int64_t levelIdx);
    /// Warmup with `seed` as the level's seed (it becomes the current seed).
    void WarmupSeeded(std::int64_t levelIdx, int seed);
    void Go();
    void Restart();
    void Revive();
    bool CanRevive() const { return !ReviveDone; }
    IInputsListener* GetCurrentInputsListener() const;
    void GenerateLevel();
    /// Scores the enemy's death (once per death, whatever the enemy's pool history).
    void RegisterAiToKill(AI* ai);
    void OnKillAi(AI* ai);
    /// Ends the current section: the passage to the next one (or the win after the last).
    void EndSection();
    /// A section gate was entered by the player: EndSection when sections are played in
    /// sequence, the run is being played and `sectionIndex` is the current section.
    void OnSectionGateReached(int sectionIndex);
    /// The level's sections built at the last warm-up, in playing order (sections in
    /// sequence; only the first otherwise). A released section reads as none.
    Section* BuiltSection(int index) const;
    int BuiltSectionCount() const { return static_cast<int>(sections_.size()); }

    void Awake() override;
    void Update() override;

private:
    void EnterWarmup();
    void Cleanup();
    void SetupAmbiance();
    void CreateCurrentSection();
    Section* CreateSection(const Section* tmpl, const engine::Object* gateTemplate = nullptr);
    /// Sections in sequence: builds and places every section of the level.
    void CreateAllSections();
    /// Moves `next` so its start tile is one tile beyond `previous`'s finish tile.
    void PlaceAfter(Section& next, const Section& previous);
    /// Switches off the walls between `previous`'s finish tile and `next`'s start tile.
    void OpenJoin(Section& previous, Section& next);
    /// Gives every built section's gate this controller and its section index.
    void SetupGates();
    /// Releases the sections left behind that the game camera no longer sees.
    void ReleaseUnseenSections();
    /// Whether the world box [lo, hi] may be in the game camera's view (true without one).
    bool SeenByCamera(const glm::vec3& lo, const glm::vec3& hi) const;
    bool InSequence() const;
    void CreatePlayer();
    void SetupAis();
    /// In sequence: readies in the pools the enemies of the sections after the first, so
    /// the passages clone nothing.
    void PrewarmLaterEnemies();
    /// Points the camera rig and the see-through checker at the player.
    void SetupCam();
    /// Lets the run's enemies chase and hook (a run being played) or holds them still
    /// (the warmed-up level waiting behind the menus).
    void SetAisPlaying(bool playing);
    /// Subscribes the current section's buildings to their collapse reward.
    void SetupBuildingRewards();
    void RevivePlayer();
    /// The player stops where it stands (its steering and its body's motion): nobody
    /// steers it through a passage.
    void StopPlayer();
    /// The player's node (none without a player).
    engine::Node* PlayerNode() const;
    void EnterGame();
    void GameUpdate() {}
    IInputsListener* GameGetInputsListener() const;
    void UpdateSectionEnding();
    void NextSection();
    void EnterSectionTransition();
    void UpdateSectionTransition();
    void Win();
    void EnterWon();
    void GameOver();
    void EnterGameOver();

    engine::Ref<engine::Object> dynamicCont_;
    engine::Ref<Section> currentSection_;
    engine::Ref<Player> currentPlayer_;
    engine::Subscription playerWinSubscription_;
    engine::Subscription playerDieSubscription_;
    std::vector<engine::Subscription> buildingSubscriptions_;
    int currentSectionIndex_ = 0;
    std::int64_t currentLevelIdx_ = 0;
    std::vector<engine::Ref<Section>> currentLevelTemplates_;
    Varn::Toolkit::SeededRandom random_;
    int currentSeed_ = 0;
    bool mirrorX_ = false, mirrorZ_ = false;
    bool releaseMemory_ = false;  // hand freed memory back at the next frame
    struct BuiltSectionInfo {
        engine::Ref<Section> section;
        glm::vec3 lo{0.0f}, hi{0.0f};  // world bounds of its ground, buildings' height included
        bool mirrorX = false, mirrorZ = false;
    };
    std::vector<BuiltSectionInfo> sections_;
    std::vector<int> leaving_;  // indices of the sections left behind, not yet released
    std::vector<AiSpawner*> spawnerScratch_;
    std::vector<engine::Ref<AI>> aiScratch_;
};

extern template const engine::TypeInfo& engine::TypeOf<CoreController>();
