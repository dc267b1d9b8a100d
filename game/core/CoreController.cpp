/*
 * Runs a level as a state machine: warm-up builds it, the started state plays it, and the other
 * states end a section, pass to the next, win or lose. Warmup seeds random_ before it sets the
 * warm-up state, whose entry clears the last level and then builds sections, player and enemies in
 * a fixed order. The definitions decide whether the sections are built together, end to end, or
 * one at a time; sections_ holds what was built. Update ticks the machine and then releases passed
 * sections that the camera no longer sees.
 */
#include "game/core/CoreController.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/platform/Memory.h"
#include "engine/reflect/Fields.h"
#include "game/ambiance/AmbianceController.h"
#include "game/core/GroundGenerator.h"
#include "game/core/GroundTileTemplate.h"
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
    // Warmup may keep currentSeed_ rather than draw a new one, even on its first call, so it needs
    // a value from the start.
    currentSeed_ = random_.Next();
    // Enemies are also spawned in the middle of a level (after a passage).
    aiScratch_.reserve(256);
    spawnerScratch_.reserve(64);
}

void CoreController::Update()
{
    GameStateMachine.Tick();
    if (!leaving_.empty()) ReleaseUnseenSections();
    if (releaseMemory_) {
        // The frame after a warm-up: the last level's objects, destroyed at the end of
        // that frame, are freed now, and their memory goes back to the system.
        releaseMemory_ = false;
        engine::ReleaseFreeMemory();
    }
    if (engine::Device::IsEditor() && engine::Input::GetKeyDown(engine::KeyCode::R)) {
        Warmup(currentLevelIdx_);
        Go();
    }
}

void CoreController::Warmup(std::int64_t levelIdx)
{
    int seed = currentSeed_;
    // A new seed is drawn unless replaySameLevels is on and the same level comes again. In that
    // case random_ is still restarted from the kept seed, because building the level the last time
    // has moved it on; the same draws then follow in the same order.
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
    // Keeping the given seed lets a later Warmup of this level repeat it when replaySameLevels is
    // on.
    currentSeed_ = seed;
    random_ = Varn::Toolkit::SeededRandom(seed);
    currentLevelIdx_ = levelIdx;
    GameStateMachine.SetState(&GS_WARMUP);
}

void CoreController::EnterWarmup()
{
    // Cleanup comes first because the new sections go into the same container it empties.
    // GenerateLevel must then fill the templates before either way of creating sections reads
    // them.
    Cleanup();
    SetupAmbiance();
    GenerateLevel();
    if (InSequence())
        CreateAllSections();
    else
        CreateCurrentSection();
    SetupBuildingRewards();
    CreatePlayer();
    SetupAis();
    if (InSequence()) PrewarmLaterEnemies();
    // The enemies are held here until Go sets them playing.
    SetAisPlaying(false);
    SetupCam();
    SetupGates();
    onWarmup.Invoke();
    // A forced level serves one warm-up. It is cleared this late because GenerateLevel takes its
    // sections from it and CreateSection checks it for the forced mirroring.
    debugForcedLevel.clear();
    releaseMemory_ = true;
}

void CoreController::Cleanup()
{
    if (ScoreController* score = scoreController.Get()) score->Reset();
    currenciesController.Reset();
    buildingSubscriptions_.clear();
    // leaving_ holds indices into sections_, so the two are emptied together; an index left over
    // would point into the next level's list or past its end.
    sections_.clear();
    leaving_.clear();
    engine::Object* cont = dynamicCont_.Get();
    if (!cont) return;
    Varn::Toolkit::Pooling::PoolsManager::ReleaseAllPooledChildren(&cont->GetNode());
    std::vector<engine::Object*> children;
    // The children are listed first, since releasing one may change the node's own list while it
    // is being walked.
    for (engine::Node* child : cont->GetNode().Children()) children.push_back(&child->GetObject());
    for (engine::Object* child : children) Varn::Toolkit::Pooling::PoolsManager::ReleaseObject(child);
    // What was not pooled is freed now rather than at the end of the frame, so the
    // level about to be built reuses its memory instead of adding to it.
    if (engine::Scene* scene = GetObject().GetScene()) scene->FlushDestroyed();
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
    // With no definitions the list stays empty, which both ways of creating sections log as an
    // error.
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
    sections_.clear();
    // The list holds just the section in play, so it sits at index 0 here even when
    // currentSectionIndex_ is 2.
    sections_.push_back({currentSection_, glm::vec3(0.0f), glm::vec3(0.0f), mirrorX_, mirrorZ_});
}

bool CoreController::InSequence() const
{
    const ::CoreDef* core = CoreDef();
    return core && core->sectionsInSequence;
}

void CoreController::CreateAllSections()
{
    currentSection_ = nullptr;
    sections_.clear();
    const ::CoreDef* core = CoreDef();
    const size_t count = currentLevelTemplates_.size();
    if (count == 0 || !core) {
        engine::Log::ErrorAt(&GetObject(), "Level {0} has no section {1} to build", currentLevelIdx_, 0);
        return;
    }
    const engine::Object* gate = core->ground.gateTemplate.Get();
    if (!gate && count > 1)
        engine::Log::ErrorAt(&GetObject(),
                             "CoreDef.ground.gateTemplate is missing: level {0} is won at its first section's finish",
                             currentLevelIdx_);
    sections_.reserve(count);
    leaving_.reserve(count);
    // Widens tile centres to tile edges: with a tile size of 4, centres from -4 to 4 give a box
    // from -6 to 6.
    const float half = core->ground.tilesSize * 0.5f;
    Section* previous = nullptr;
    for (size_t i = 0; i < count; ++i) {
        // Every section but the last is given the gate. Of three sections, 0 and 1 get it, and 2
        // gets null.
        Section* s = CreateSection(currentLevelTemplates_[i].Get(), i + 1 < count ? gate : nullptr);
        // The box below is measured once from the tiles' positions, so the section has to be moved
        // into place before that.
        if (s && previous) PlaceAfter(*s, *previous);
        // An entry is stored even when the section could not be built, which keeps the indices of
        // sections_ equal to those of currentLevelTemplates_.
        BuiltSectionInfo info{s, glm::vec3(0.0f), glm::vec3(0.0f), mirrorX_, mirrorZ_};
        std::vector<GroundTileTemplate*> tiles;
        if (GroundGenerator* ground = s ? s->Ground() : nullptr) ground->GetComponentsInChildren(tiles, true);
        // The first tile sets both corners outright. Comparing it with the initial zeros would
        // stretch the box to the origin, so tiles from z 40 to 80 would seem to begin at 0.
        bool any = false;
        for (const GroundTileTemplate* t : tiles) {
            const glm::vec3 p = t->GetNode().Position();
            info.lo = any ? glm::min(info.lo, p) : p;
            info.hi = any ? glm::max(info.hi, p) : p;
            any = true;
        }
        // The tiles' centres widened to their edges, from below the ground to above
        // the tallest building.
        info.lo -= glm::vec3(half, 2.0f, half);
        info.hi += glm::vec3(half, 12.0f, half);
        sections_.push_back(info);
        // After a failed section this still names the last one that stands, and the next is placed
        // behind that.
        if (s) previous = s;
        if (i == 0) currentSection_ = s;
    }
    // Each CreateSection call overwrote the mirror flags, leaving those of the last section, while
    // play begins in the first.
    mirrorX_ = sections_.front().mirrorX;
    mirrorZ_ = sections_.front().mirrorZ;
}

void CoreController::PlaceAfter(Section& next, const Section& previous)
{
    const ::CoreDef* core = CoreDef();
    const GroundGenerator* from = previous.Ground();
    const GroundGenerator* to = next.Ground();
    const engine::Node* finish = from ? from->FinishPos() : nullptr;
    const engine::Node* start = to ? to->StartPos() : nullptr;
    if (!core || !finish || !start) {
        engine::Log::ErrorAt(&GetObject(), "Section {0} cannot follow section {1}: {2}", next.GetName(),
                             previous.GetName(), !finish ? "no finish tile" : "no start tile");
        return;
    }
    // The start tile goes one tile beyond the finish tile along z, and the whole section moves by
    // the difference. With a tile size of 4, a finish at z 20 and a start at z -8, the target is
    // 24 and the section moves by 32. The start position is read after mirroring, so mirrored
    // sections line up too.
    const glm::vec3 target = finish->Position() + glm::vec3(0.0f, 0.0f, core->ground.tilesSize);
    engine::Node& node = next.GetNode();
    node.SetPosition(node.Position() + (target - start->Position()));
}

namespace {

/// The tile's wall whose centre lies farthest along `dir` from the tile's centre.
engine::Collider* WallTowards(const GroundTileTemplate& tile, float dir)
{
    const glm::vec3 centre = tile.GetNode().Position();
    engine::Collider* best = nullptr;
    float bestAlong = 0;
    for (const engine::Ref<engine::Collider>* wall :
         {&tile.northCollider, &tile.southCollider, &tile.eastCollider, &tile.westCollider}) {
        engine::Collider* c = wall->Get();
        if (!c) continue;
        // The wall is chosen by position, not by name, because a section scaled by -1 along z has
        // its north and south walls swapped. For walls at z offsets 2 and -2, a dir of 1 picks the
        // first and -1 the second. The first wall found is taken even with a negative distance, so
        // a tile with one wall returns that one.
        const float along = (c->GetNode().Position().z - centre.z) * dir;
        if (!best || along > bestAlong) {
            best = c;
            bestAlong = along;
        }
    }
    return best;
}

}  // namespace

void CoreController::OpenJoin(Section& previous, Section& next)
{
    const GroundGenerator* from = previous.Ground();
    const GroundGenerator* to = next.Ground();
    engine::Node* finish = from ? from->FinishPos() : nullptr;
    engine::Node* start = to ? to->StartPos() : nullptr;
    const GroundTileTemplate* finishTile = finish ? finish->GetObject().GetComponent<GroundTileTemplate>() : nullptr;
    const GroundTileTemplate* startTile = start ? start->GetObject().GetComponent<GroundTileTemplate>() : nullptr;
    // The next section lies towards positive z, so the walls between the two are the finish tile's
    // far one and the start tile's near one. Both have to go for the way to be clear. A missing
    // tile component or wall only leaves its own side as it was.
    if (finishTile)
        if (engine::Collider* wall = WallTowards(*finishTile, 1.0f)) wall->GetObject().SetActive(false);
    if (startTile)
        if (engine::Collider* wall = WallTowards(*startTile, -1.0f)) wall->GetObject().SetActive(false);
}

Section* CoreController::BuiltSection(int index) const
{
    if (index < 0 || index >= static_cast<int>(sections_.size())) return nullptr;
    return sections_[static_cast<size_t>(index)].section.Get();
}

void CoreController::ReleaseUnseenSections()
{
    // Walking backwards lets an entry be erased without shifting those still to be checked.
    for (size_t k = leaving_.size(); k-- > 0;) {
        const BuiltSectionInfo& info = sections_[static_cast<size_t>(leaving_[k])];
        Section* s = info.section.Get();
        if (s && SeenByCamera(info.lo, info.hi)) continue;
        if (s) {
            // Pooled objects go back to their pool first; left in place they would be destroyed
            // along with the section.
            Varn::Toolkit::Pooling::PoolsManager::ReleaseAllPooledChildren(&s->GetNode());
            engine::Destroy(&s->GetObject());
        }
        // Only the index is dropped. The entry in sections_ stays, so the later sections keep
        // their numbers.
        leaving_.erase(leaving_.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

void CoreController::OnSectionGateReached(int sectionIndex)
{
    // Ending the section leaves the started state, so touching the same gate again does not end it
    // twice.
    if (!InSequence() || GameStateMachine.CurrentState() != &GS_STARTED || sectionIndex != currentSectionIndex_) return;
    StopPlayer();
    EndSection();
}

Section* CoreController::CreateSection(const Section* tmpl, const engine::Object* gateTemplate)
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
        // X is drawn before Z, and a draw of 0.7 mirrors while 0.3 does not. The order and number
        // of draws belong to what a seed reproduces: one draw more or less here changes what every
        // later draw decides.
        mirrorX_ = random_.NextDouble() >= 0.5;
        mirrorZ_ = random_.NextDouble() >= 0.5;
    } else {
        mirrorX_ = mirrorZ_ = false;
    }

    Section* copy = engine::Instantiate(tmpl, &cont->GetNode());
    if (!copy) return nullptr;
    copy->Setup(core, mirrorZ_, gateTemplate);
    engine::Node& node = copy->GetNode();
    // Each section starts at the origin; in a sequence, PlaceAfter then moves the later ones.
    node.SetPosition(glm::vec3(0.0f));
    node.SetLocalScale(glm::vec3(mirrorX_ ? -1.0f : 1.0f, 1.0f, mirrorZ_ ? -1.0f : 1.0f));

    std::vector<IReplaceable*> pieces;
    // The pieces are gathered before any is replaced, so a building put in by ReplaceWith is not
    // visited in its turn. One that cannot be replaced is passed over before ListElem is called
    // and takes nothing from random_.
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
    // Listeners run before the state is set, so they still find the state that was current before
    // Go.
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
    // Set ahead of the event, so onRevive listeners already see the revive as used.
    ReviveDone = true;
    GameStateMachine.SetState(&GS_STARTED);
    onRevive.Invoke();
    RevivePlayer();
}

IInputsListener* CoreController::GetCurrentInputsListener() const
{
    const GameStateType* state = GameStateMachine.CurrentState();
    // Awake gives this function to GS_STARTED alone; in the other states it sets up, there is no
    // listener for input.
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
    // Without definitions there is no duration to compare with, and the state stays as it is.
    if (core && GameStateMachine.GetCurrentStateDuration() > core->sectionEndingDuration) NextSection();
}

void CoreController::NextSection()
{
    GameStateMachine.SetState(&GS_SECTION_TRANSTION);
}

void CoreController::EnterSectionTransition()
{
    // The index moves on before the event, so listeners read the new one. They are also called
    // after the last section: with three sections the index goes from 2 to 3, which equals the
    // size, and the level is won.
    currentSectionIndex_ += 1;
    onSectionChanged.Invoke();
    if (currentSectionIndex_ >= static_cast<int>(currentLevelTemplates_.size())) {
        Win();
        return;
    }
    if (InSequence() && currentSectionIndex_ < static_cast<int>(sections_.size())) {
        // The next section stands already: join it, spawn its enemies, hold everyone
        // still until play resumes.
        const int previousIndex = currentSectionIndex_ - 1;
        Section* previous = BuiltSection(previousIndex);
        const BuiltSectionInfo& next = sections_[static_cast<size_t>(currentSectionIndex_)];
        currentSection_ = next.section;
        mirrorX_ = next.mirrorX;
        mirrorZ_ = next.mirrorZ;
        if (previous) {
            if (Section* s = currentSection_.Get()) OpenJoin(*previous, *s);
            // The section left behind may still be in view, so it is only noted here; Update
            // releases it once the camera has lost it.
            leaving_.push_back(previousIndex);
        }
        SetupAis();
        SetAisPlaying(false);
        return;
    }
    // Without a sequence the sections take turns at the same place: the old one is destroyed and
    // the next is built at the origin. Its buildings are new, so their rewards are set up again.
    if (Section* s = currentSection_.Get()) engine::Destroy(&s->GetObject());
    CreateCurrentSection();
    SetupBuildingRewards();
}

void CoreController::UpdateSectionTransition()
{
    const ::CoreDef* core = CoreDef();
    if (core && GameStateMachine.GetCurrentStateDuration() > core->sectionTransitionDuration) {
        GameStateMachine.SetState(&GS_STARTED);
        // Entering the transition stopped the enemies only for sections in sequence, so only those
        // are started again here.
        if (InSequence()) SetAisPlaying(true);
    }
}

void CoreController::Win()
{
    GameStateMachine.SetState(&GS_WON);
}

void CoreController::EnterWon()
{
    engine::Log::Info("VICTORY");
    const int reward = currenciesController.Def().LevelReward(currentLevelIdx_);
    // The reward is given before onGameWon is fired, and one of zero or less is skipped.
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
