// CoreController's work on the characters: the part of the run's controller that
// needs their full types (game/core only names them). The controller itself is
// declared in game/core/CoreController.h and the rest of it is in
// game/core/CoreController.cpp.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/characters/AI.h"
#include "game/characters/AIManager.h"
#include "game/characters/AiSpawner.h"
#include "game/characters/BodyCharacterController.h"
#include "game/characters/Building.h"
#include "game/characters/CamController.h"
#include "game/characters/DeathHandler.h"
#include "game/characters/Player.h"
#include "game/characters/SectionGate.h"
#include "game/characters/TransparencyChecker.h"
#include "game/characters/WinHandler.h"
#include "game/core/CoreController.h"
#include "game/core/GroundGenerator.h"
#include "game/core/ScoreController.h"
#include "game/core/Section.h"
#include "toolkit/pooling/PoolsManager.h"

// The one copy of the controller's field list (cam, transparencyChecker and
// CurrentPlayer are read as the characters' types).
template const engine::TypeInfo& engine::TypeOf<CoreController>();

void CoreController::CreatePlayer()
{
    playerWinSubscription_.Reset();
    playerDieSubscription_.Reset();
    currentPlayer_ = nullptr;
    const ::CoreDef* core = CoreDef();
    engine::Object* cont = dynamicCont_.Get();
    const Player* tmpl = core ? core->player.template_.Get() : nullptr;
    if (!tmpl || !cont) {
        engine::Log::ErrorAt(&GetObject(), "Cannot create the player: {0}",
                             !core ? "no CoreDef" : (!tmpl ? "CoreDef.player.template is missing" : "no dynamicCont"));
        return;
    }
    Player* player = engine::Instantiate(tmpl, &cont->GetNode());
    if (!player) return;
    currentPlayer_ = player;
    const Section* section = currentSection_.Get();
    const GroundGenerator* ground = section ? section->Ground() : nullptr;
    if (const engine::Node* start = ground ? ground->StartPos() : nullptr)
        player->GetNode().SetPosition(start->Position());
    else
        engine::Log::WarningAt(&GetObject(),
                               "The section {0} has no start tile: the player stays where its template puts it",
                               section ? section->GetName() : std::string("(none)"));
    if (WinHandler* win = player->winHandler.Get()) playerWinSubscription_ = win->onWin.Subscribe([this] { Win(); });
    playerDieSubscription_ = player->onDie.Subscribe([this] { GameOver(); });
}

void CoreController::SetupAis()
{
    Player* player = currentPlayer_.Get();
    Section* section = currentSection_.Get();
    engine::Object* cont = dynamicCont_.Get();
    // Scratch lists kept from one call to the next: spawning the next section's enemies
    // in the middle of a level allocates nothing once they have grown.
    std::vector<AiSpawner*>& spawners = spawnerScratch_;
    spawners.clear();
    if (section && cont) {
        section->GetComponentsInChildren(spawners, false);
        for (AiSpawner* spawner : spawners) spawner->Spawn(player, &cont->GetNode());
    }
    if (AIManager* manager = AIManager::Instance()) {
        // RegisterAiToKill does not touch the list, but a callback might: walk a snapshot.
        std::vector<engine::Ref<AI>>& ais = aiScratch_;
        ais.assign(manager->allAis.begin(), manager->allAis.end());
        for (const engine::Ref<AI>& ai : ais)
            if (AI* a = ai.Get()) RegisterAiToKill(a);
        ais.clear();
    }
}

void CoreController::PrewarmLaterEnemies()
{
    std::vector<std::pair<AI*, int>> counts;
    std::vector<AiSpawner*> spawners;
    for (int i = 1; i < BuiltSectionCount(); ++i) {
        Section* section = BuiltSection(i);
        if (!section) continue;
        spawners.clear();
        section->GetComponentsInChildren(spawners, false);
        for (const AiSpawner* spawner : spawners) {
            AI* tmpl = spawner->GetTemplate();
            if (!tmpl) continue;
            auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == tmpl; });
            if (it == counts.end()) it = counts.insert(counts.end(), {tmpl, 0});
            it->second += spawner->xCount * spawner->zCount;
        }
    }
    for (const auto& [tmpl, count] : counts) Varn::Toolkit::Pooling::PoolsManager::EnsureFreeCopies(tmpl, count);
}

void CoreController::SetAisPlaying(bool playing)
{
    AIManager* manager = AIManager::Instance();
    if (!manager) return;
    for (const engine::Ref<AI>& ai : manager->allAis)
        if (AI* a = ai.Get()) a->SetEnabled(playing);
}

void CoreController::RegisterAiToKill(AI* ai)
{
    DeathHandler* death = ai ? ai->deathHandler.Get() : nullptr;
    if (!death) return;
    // The enemy holds the token: registering again replaces it, and going back to the
    // pool drops it, so one death is one score. The callback therefore never outlives
    // the enemy, and two pointers fit in the callback without a heap block.
    ai->killSubscription = death->onDie.Subscribe([this, ai] { OnKillAi(ai); });
}

void CoreController::OnKillAi(AI* ai)
{
    engine::Ref<AI> alive(ai);
    if (ScoreController* score = scoreController.Get())
        score->IncScore(1, &ai->GetNode(), ScoreController::ScoreType::DEFAULT_SCORE);
    const int reward = currenciesController.Def().killReward;
    if (reward > 0 && alive) currenciesController.WinCurrency(reward, &ai->GetNode());
}

void CoreController::SetupBuildingRewards()
{
    buildingSubscriptions_.clear();
    // In sequence every section is built at the warm-up: all are subscribed then.
    std::vector<Building*> buildings;
    if (InSequence()) {
        for (const BuiltSectionInfo& info : sections_)
            if (Section* s = info.section.Get()) s->GetComponentsInChildren(buildings, false);
    } else if (Section* section = currentSection_.Get()) {
        section->GetComponentsInChildren(buildings, false);
    }
    for (Building* building : buildings) {
        if (building->GetObject().IsDestroying()) continue;  // swapped for a replacement
        buildingSubscriptions_.push_back(building->onBreak.Subscribe([this, ref = engine::Ref<Building>(building)] {
            const int reward = currenciesController.Def().buildingReward;
            if (Building* b = ref.Get(); b && reward > 0) currenciesController.WinCurrency(reward, &b->GetNode());
        }));
    }
}

void CoreController::RevivePlayer()
{
    if (Player* player = currentPlayer_.Get()) player->Revive();
}

void CoreController::StopPlayer()
{
    Player* player = currentPlayer_.Get();
    if (!player) return;
    player->InputCancel();
    BodyCharacterController* controller = player->bodyCharacterController.Get();
    engine::Rigidbody* body = controller ? controller->GetComponent<engine::Rigidbody>() : nullptr;
    if (!body) body = player->GetComponent<engine::Rigidbody>();
    if (body) body->SetVelocity(glm::vec3(0.0f, body->Velocity().y, 0.0f));
}

engine::Node* CoreController::PlayerNode() const
{
    Player* player = currentPlayer_.Get();
    return player ? &player->GetNode() : nullptr;
}

IInputsListener* CoreController::GameGetInputsListener() const
{
    return currentPlayer_.Get();
}

void CoreController::SetupCam()
{
    Player* player = currentPlayer_.Get();
    CamController* rig = cam.Get();
    if (TransparencyChecker* checker = transparencyChecker.Get())
        checker->Setup(player, rig ? rig->cam.Get() : nullptr);
    if (rig) rig->Setup(player ? &player->GetNode() : nullptr);
}

void CoreController::SetupGates()
{
    std::vector<SectionGate*> gates;
    for (size_t i = 0; i < sections_.size(); ++i) {
        Section* s = sections_[i].section.Get();
        if (!s) continue;
        gates.clear();
        s->GetComponentsInChildren(gates, true);
        for (SectionGate* gate : gates) gate->Setup(this, static_cast<int>(i));
    }
}

bool CoreController::SeenByCamera(const glm::vec3& lo, const glm::vec3& hi) const
{
    const CamController* rig = cam.Get();
    const engine::Camera* camera = rig ? rig->cam.Get() : nullptr;
    if (!camera) return false;
    const glm::mat4 viewProj = camera->ProjectionMatrix() * camera->ViewMatrix();
    // Outside when all eight corners lie beyond one plane of the view volume.
    int outside[6] = {};
    for (int k = 0; k < 8; ++k) {
        const glm::vec4 c = viewProj * glm::vec4(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z, 1.0f);
        outside[0] += c.x < -c.w;
        outside[1] += c.x > c.w;
        outside[2] += c.y < -c.w;
        outside[3] += c.y > c.w;
        outside[4] += c.z < -c.w;
        outside[5] += c.z > c.w;
    }
    for (int n : outside)
        if (n == 8) return false;
    return true;
}
