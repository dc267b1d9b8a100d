#pragma once
// A crowd of enemies for the character benchmarks, on the shipped content: the
// shipped player and enemy templates and tuning (copied, with a tether cap no
// crowd reaches, no automatic hooking or ejection, and a short chase radius so
// only the enemies beside the player run), `enemies` enemies standing in a square
// grid 2 m apart on a flat ground collider, a player running a 10 m circle through
// them, and 8 of them tethered to the player from the start.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Application.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/Fields.h"
#include "game/characters/AI.h"
#include "game/characters/AIManager.h"
#include "game/characters/Player.h"
#include "game/core/CoreDef.h"
#include "game/core/CoreDefProvider.h"
#include "toolkit/pooling/PoolsManager.h"

namespace bench {

/// Aborts a benchmark whose content did not load, printing why.
[[noreturn]] inline void CrowdContentFailed(const char* what, const std::vector<engine::ContentError>& errors)
{
    std::fprintf(stderr, "%s: the shipped content failed to load\n", what);
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
    std::abort();
}

/// The shipped tuning, copied for a crowd: a tether cap no crowd reaches, and only
/// the enemies tethered by the benchmark hang on, for good.
inline std::shared_ptr<CoreDef> CrowdCoreDef(const char* what)
{
    engine::Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");
    std::vector<engine::ContentError> errors;
    std::shared_ptr<const CoreDef> shipped = engine::Assets::Load<CoreDef>("defs/Core.json", &errors);
    if (!shipped) CrowdContentFailed(what, errors);
    auto def = std::make_shared<CoreDef>(*shipped);
    def->player.maxHookedAi = 100000;  // the player never dies of its tethers
    def->ai.hookMaxRadius = 0;         // only the enemies tethered by the benchmark hang on
    def->ai.autoEjectMinSpeed = 1e9f;  // and they stay tethered
    return def;
}

/// An enemy of the crowd at `position`, active and chasing `player`; null when the
/// template cannot be copied.
inline AI* SpawnCrowdEnemy(AI* tmpl, engine::Node* parent, const glm::vec3& position, Player* player)
{
    AI* ai =
        Varn::Toolkit::Pooling::PoolsManager::InstantiateTemplate(tmpl, parent, position, glm::quat(1, 0, 0, 0), false);
    if (!ai) return nullptr;
    ai->GetObject().SetActive(true);
    ai->Setup(player);
    return ai;
}

/// The root of a crowd scene: the tuning's provider, the pools and the AI manager.
inline engine::Object* CreateCrowdGame(engine::Scene& scene, const std::shared_ptr<CoreDef>& def)
{
    engine::Object* game = scene.CreateObject("Game");
    game->AddComponent<CoreDefProvider>()->coreDef = engine::AssetRef<CoreDef>(def, "bench/Core.json");
    engine::Object* poolsObj = scene.CreateObject("Pools", &game->GetNode());
    poolsObj->SetActive(false);
    auto* pools = poolsObj->AddComponent<Varn::Toolkit::Pooling::PoolsManager>();
    pools->poolsContainer = &scene.CreateObject("PoolsContainer", &poolsObj->GetNode())->GetNode();
    poolsObj->SetActive(true);
    scene.CreateObject("AIManager", &game->GetNode())->AddComponent<AIManager>();
    return game;
}

class CharacterStress {
public:
    static constexpr int kTethered = 8;
    static constexpr float kSpacing = 2.0f;
    static constexpr float kCircleRadius = 10.0f;
    static constexpr double kFrame = 1.0 / 60;

    explicit CharacterStress(int enemies)
    {
        engine::Time::Reset();
        std::vector<engine::ContentError> errors;
        def_ = CrowdCoreDef("character stress scene");
        def_->ai.moveActivationRadius = 2.5f;

        engine::Scene& scene = app_.GetScene();
        engine::Object* game = CreateCrowdGame(scene, def_);

        engine::Object* ground = scene.CreateObject("Ground", &game->GetNode());
        ground->SetActive(false);
        ground->GetNode().SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<engine::BoxCollider>()->size = glm::vec3(400.0f, 1.0f, 400.0f);
        ground->SetActive(true);

        player_ = engine::Instantiate(def_->player.template_.Get(), &game->GetNode());
        if (!player_) Fail(errors);
        player_->GetNode().SetPosition({kCircleRadius, 0.0f, 0.0f});

        AI* tmpl = def_->ai.template_.Get();
        if (!tmpl) Fail(errors);
        engine::Node* dynamic = &scene.CreateObject("Dynamic", &game->GetNode())->GetNode();
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(enemies))));
        // Grid points sit on odd multiples of the half spacing when the side is even,
        // so the grid is shifted by a half spacing on odd sides: the player never
        // starts inside an enemy.
        const float origin = -0.5f * kSpacing * static_cast<float>(side - 1) + (side % 2 ? 0.5f * kSpacing : 0.0f);
        enemies_.reserve(static_cast<size_t>(enemies));
        for (int i = 0; i < enemies; ++i) {
            const glm::vec3 pos(origin + kSpacing * static_cast<float>(i % side), 0.0f,
                                origin + kSpacing * static_cast<float>(i / side));
            AI* ai = SpawnCrowdEnemy(tmpl, dynamic, pos, player_);
            if (!ai) Fail(errors);
            enemies_.push_back(ai);
        }
        app_.Step(kFrame);  // bodies in the world, Start run

        // The enemies nearest the player's start hang on to it.
        std::vector<AI*> byDistance = enemies_;
        const glm::vec3 start = player_->GetNode().Position();
        std::partial_sort(
            byDistance.begin(), byDistance.begin() + kTethered, byDistance.end(), [&start](const AI* a, const AI* b) {
                return glm::distance(a->GetNode().Position(), start) < glm::distance(b->GetNode().Position(), start);
            });
        for (int i = 0; i < kTethered; ++i) byDistance[static_cast<size_t>(i)]->Hook(glm::vec3(0.0f));
        dynamic_ = dynamic;
    }

    /// `count` more enemies standing in a square grid 2 m apart around `centre`,
    /// set up like the others (far from the player, they stand idle).
    void AddCrowd(int count, const glm::vec3& centre)
    {
        AI* tmpl = def_->ai.template_.Get();
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        const float origin = -0.5f * kSpacing * static_cast<float>(side - 1);
        for (int i = 0; i < count; ++i) {
            const glm::vec3 pos = centre + glm::vec3(origin + kSpacing * static_cast<float>(i % side), 0.0f,
                                                     origin + kSpacing * static_cast<float>(i / side));
            AI* ai = Varn::Toolkit::Pooling::PoolsManager::InstantiateTemplate(tmpl, dynamic_, pos,
                                                                               glm::quat(1, 0, 0, 0), false);
            if (!ai) Fail({});
            ai->GetObject().SetActive(true);
            ai->Setup(player_);
            enemies_.push_back(ai);
        }
        app_.Step(kFrame);
    }

    /// Steers the player along its circle (counter-clockwise, pulled back onto the
    /// radius), then runs one frame.
    void Frame()
    {
        const glm::vec3 p = player_->GetNode().Position();
        glm::vec2 radial(p.x, p.z);
        const float r = glm::length(radial);
        radial = r > 1e-4f ? radial / r : glm::vec2(1.0f, 0.0f);
        const glm::vec2 tangent(-radial.y, radial.x);
        const glm::vec2 dir = tangent - 0.5f * (r - kCircleRadius) * radial;
        // Screen x is world x, screen y is world z.
        player_->InputMove(glm::vec3(dir.x, dir.y, 0.0f), 1.0f);
        app_.Step(kFrame);
        const glm::vec3 q = player_->GetNode().Position();
        const float turned = std::atan2(q.z, q.x) - std::atan2(p.z, p.x);
        laps_ += std::remainder(turned, 6.2831853f) / 6.2831853f;
    }

    /// Turns of the circle run so far (counter-clockwise).
    double Laps() const { return laps_; }

    int TetheredCount() const { return player_->HookedAiCount(); }
    int EnemyCount() const { return static_cast<int>(enemies_.size()); }
    bool PlayerDead() const { return player_->Dead(); }
    /// Enemies that have died (none should in this scene).
    int DeadCount() const
    {
        int dead = 0;
        for (const AI* ai : enemies_)
            if (ai->deathHandler && ai->deathHandler->Dead()) ++dead;
        return dead;
    }
    /// Enemies running at the player (dynamic and not tethered).
    int RunningCount() const
    {
        int running = 0;
        for (const AI* ai : enemies_)
            if (!ai->Hooked() && ai->body && !ai->body->isKinematic) ++running;
        return running;
    }
    glm::vec3 PlayerPosition() const { return player_->GetNode().Position(); }
    engine::Scene& GetScene() { return app_.GetScene(); }

private:
    [[noreturn]] static void Fail(const std::vector<engine::ContentError>& errors)
    {
        bench::CrowdContentFailed("character stress scene", errors);
    }

    engine::Application app_;
    std::shared_ptr<CoreDef> def_;
    Player* player_ = nullptr;
    engine::Node* dynamic_ = nullptr;
    std::vector<AI*> enemies_;
    double laps_ = 0;
};

}  // namespace bench
