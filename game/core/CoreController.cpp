#include "game/core/CoreController.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/reflect/Fields.h"
#include "game/ambiance/AmbianceController.h"
#include "game/core/IReplaceable.h"
#include "game/core/LevelGenerator.h"
#include "game/core/ScoreController.h"
#include "game/core/Section.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/random/RandomExtensions.h"

ENGINE_REGISTER_COMPONENT(CoreController)

using Varn::Toolkit::RandomExtensions;

void CoreController::Awake()
{
    random_ = Varn::Toolkit::SeededRandom(Varn::Toolkit::SeededRandom::ClockSeed());
    GS_WARMUP = GameStateType([this] { EnterWarmup(); }, nullptr);
    GS_STARTED = GameStateType([this] { EnterGame(); }, [this] { GameUpdate(); });
    GS_STARTED.getInputsListenerFunc = [this] { return GameGetInputsListener(); };
    GS_SECTION_ENDING = GameStateType(nullptr, [this] { UpdateSectionEnding(); });
    GS_SECTION_TRANSTION = GameStateType([this] { EnterSectionTransition(); }, [this] { UpdateSectionTransition(); });
    GS_WON = GameStateType([this] { EnterWon(); }, nullptr);
    GS_GAME_OVER = GameStateType([this] { EnterGameOver(); }, nullptr);
    if (def) currenciesController.Setup(def->currencies);
    currentSeed_ = random_.Next();
}

void CoreController::Update()
{
    GameStateMachine.Tick();
    if (engine::Device::IsEditor() && engine::Input::GetKeyDown(engine::KeyCode::R)) {
        Warmup(currentLevelIdx_);
        Go();
    }
}

void CoreController::Warmup(std::int64_t levelIdx)
{
    int seed = currentSeed_;
    if (!(def && def->replaySameLevels && levelIdx == currentLevelIdx_)) {
        seed = random_.Next();
        currentSeed_ = seed;
    }
    random_ = Varn::Toolkit::SeededRandom(seed);
    currentLevelIdx_ = levelIdx;
    GameStateMachine.SetState(&GS_WARMUP);
}

void CoreController::WarmupSeeded(std::int64_t levelIdx, int seed)
{
    currentSeed_ = seed;
    random_ = Varn::Toolkit::SeededRandom(seed);
    currentLevelIdx_ = levelIdx;
    GameStateMachine.SetState(&GS_WARMUP);
}

void CoreController::EnterWarmup()
{
    Cleanup();
    SetupAmbiance();
    GenerateLevel();
    CreateCurrentSection();
    SetupBuildingRewards();
    CreatePlayer();
    SetupAis();
    SetAisPlaying(false);
    SetupCam();
    onWarmup.Invoke();
    debugForcedLevel.clear();
}

void CoreController::Cleanup()
{
    if (ScoreController* score = scoreController.Get()) score->Reset();
    currenciesController.Reset();
    buildingSubscriptions_.clear();
    engine::Object* cont = dynamicCont_.Get();
    if (!cont) return;
    Varn::Toolkit::Pooling::PoolsManager::ReleaseAllPooledChildren(&cont->GetNode());
    std::vector<engine::Object*> children;
    for (engine::Node* child : cont->GetNode().Children()) children.push_back(&child->GetObject());
    for (engine::Object* child : children) Varn::Toolkit::Pooling::PoolsManager::ReleaseObject(child);
}

void CoreController::SetupAmbiance()
{
    // The ambiance definition names the levels played with the fire variant.
    if (Ambiance::AmbianceController* ambiance = Ambiance::AmbianceController::Instance()) {
        const int index = static_cast<int>(currentLevelIdx_);
        ambiance->SetAmbianceIndex(index, ambiance->IsFireLevel(index), true);
    }
}

void CoreController::GenerateLevel()
{
    const ::CoreDef* core = CoreDef();
    currentLevelTemplates_.clear();
    if (core)
        LevelGenerator::GenerateLevel(*core, currentLevelIdx_, random_,
                                      debugForcedLevel.empty() ? nullptr : &debugForcedLevel, currentLevelTemplates_);
    currentSectionIndex_ = 0;
}

void CoreController::CreateCurrentSection()
{
    currentSection_ = nullptr;
    if (currentSectionIndex_ < 0 || currentSectionIndex_ >= static_cast<int>(currentLevelTemplates_.size())) {
        engine::Log::ErrorAt(&GetObject(), "Level {0} has no section {1} to build", currentLevelIdx_,
                             currentSectionIndex_);
        return;
    }
    currentSection_ = CreateSection(currentLevelTemplates_[static_cast<size_t>(currentSectionIndex_)].Get());
}

Section* CoreController::CreateSection(const Section* tmpl)
{
    const ::CoreDef* core = CoreDef();
    engine::Object* cont = dynamicCont_.Get();
    if (!core || !tmpl || !cont) {
        engine::Log::ErrorAt(&GetObject(), "Cannot build a section: {0}",
                             !core ? "no CoreDef" : (!tmpl ? "the section template is missing" : "no dynamicCont"));
        return nullptr;
    }
    const LevelDef& level = core->GetLevel(currentLevelIdx_);
    if (!debugForcedLevel.empty()) {
        mirrorX_ = debugForceMirrorX;
        mirrorZ_ = debugForceMirrorZ;
    } else if (level.forcedSections.empty()) {
        mirrorX_ = random_.NextDouble() >= 0.5;
        mirrorZ_ = random_.NextDouble() >= 0.5;
    } else {
        mirrorX_ = mirrorZ_ = false;
    }

    Section* copy = engine::Instantiate(tmpl, &cont->GetNode());
    if (!copy) return nullptr;
    copy->Setup(core, mirrorZ_);
    engine::Node& node = copy->GetNode();
    node.SetPosition(glm::vec3(0.0f));
    node.SetLocalScale(glm::vec3(mirrorX_ ? -1.0f : 1.0f, 1.0f, mirrorZ_ ? -1.0f : 1.0f));

    std::vector<IReplaceable*> pieces;
    copy->GetComponentsInChildren(pieces, false);
    for (IReplaceable* piece : pieces) {
        if (!piece->CanReplace()) continue;
        const engine::Ref<Building> pick = RandomExtensions::ListElem(random_, core->buildings.randomBuildings);
        const Building* replacement = pick.Get();
        if (!replacement) continue;  // an empty list was logged by ListElem; the building stays
        piece->ReplaceWith(*replacement);
    }
    return copy;
}

void CoreController::Go()
{
    onGameStarted.Invoke();
    GameStateMachine.SetState(&GS_STARTED);
    SetAisPlaying(true);
}

void CoreController::Restart()
{
    Warmup(currentLevelIdx_);
    Go();
}

void CoreController::Revive()
{
    ReviveDone = true;
    GameStateMachine.SetState(&GS_STARTED);
    onRevive.Invoke();
    RevivePlayer();
}

IInputsListener* CoreController::GetCurrentInputsListener() const
{
    const GameStateType* state = GameStateMachine.CurrentState();
    if (state && state->getInputsListenerFunc) return state->getInputsListenerFunc();
    return nullptr;
}

void CoreController::EnterGame()
{
    engine::Log::Info("Enter Game");
}

void CoreController::EndSection()
{
    GameStateMachine.SetState(&GS_SECTION_ENDING);
    onSectionCompleted.Invoke();
}

void CoreController::UpdateSectionEnding()
{
    const ::CoreDef* core = CoreDef();
    if (core && GameStateMachine.GetCurrentStateDuration() > core->sectionEndingDuration) NextSection();
}

void CoreController::NextSection()
{
    GameStateMachine.SetState(&GS_SECTION_TRANSTION);
}

void CoreController::EnterSectionTransition()
{
    currentSectionIndex_ += 1;
    onSectionChanged.Invoke();
    if (currentSectionIndex_ >= static_cast<int>(currentLevelTemplates_.size())) {
        Win();
        return;
    }
    if (Section* s = currentSection_.Get()) engine::Destroy(&s->GetObject());
    CreateCurrentSection();
    SetupBuildingRewards();
}

void CoreController::UpdateSectionTransition()
{
    const ::CoreDef* core = CoreDef();
    if (core && GameStateMachine.GetCurrentStateDuration() > core->sectionTransitionDuration)
        GameStateMachine.SetState(&GS_STARTED);
}

void CoreController::Win()
{
    GameStateMachine.SetState(&GS_WON);
}

void CoreController::EnterWon()
{
    engine::Log::Info("VICTORY");
    const int reward = currenciesController.Def().LevelReward(currentLevelIdx_);
    if (reward > 0) currenciesController.WinCurrency(reward, PlayerNode());
    onGameWon.Invoke();
}

void CoreController::GameOver()
{
    GameStateMachine.SetState(&GS_GAME_OVER);
}

void CoreController::EnterGameOver()
{
    engine::Log::Info("GAME OVER");
    onGameOver.Invoke();
}
