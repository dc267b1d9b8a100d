// Crowd benchmark: the game's own enemies against plain bodies doing the same work.
//
// The game's scene: the shipped player and Grunt templates with the game's own AI
// and tether code, N enemies in a centred grid 2 m apart on a flat ground, the
// player moved kinematically round a circle of 10 m radius at 6 m/s, enemies
// chasing it while it is within 15 m at 4 m/s (the AI tuning of a copy of the
// shipped definitions), the 8 enemies nearest the player's start tethered to it,
// physics at 60 steps per second, a camera following the player and every frame
// submitted to the null device.
//
// The floor: the same scene with plain capsule bodies (one capsule mesh each, no
// templates, no animation) on the engine alone: the same chase, the same 8 springs
// with their lines, the same camera.
//
// Each figure: 60 warm-up frames, then three rounds of 600 whole frames (logic,
// physics, animation, render submission) on the calling thread; the figure is the
// median of the three rounds' median frames. Run it on one core (taskset -c N).
// The last lines, one per N:
//
//     crowd N=1000 game 0.93 ms floor 0.71 ms ratio 1.31 per-enemy 0.93 us allocs 0
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "AllocationCounter.h"
#include "CharacterStress.h"
#include "engine/assets/Assets.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/platform/Application.h"
#include "engine/reflect/AssetRef.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "game/characters/AI.h"
#include "game/characters/AIManager.h"
#include "game/characters/BodyCharacterController.h"
#include "game/characters/Player.h"
#include "game/core/CoreDef.h"
#include "game/core/CoreDefProvider.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/vibration/VibrationManager.h"

namespace {

constexpr int kTethered = 8;
constexpr float kSpacing = 2.0f;
constexpr float kCircleRadius = 10.0f;
constexpr float kPlayerSpeed = 6.0f;
constexpr float kChaseRadius = 15.0f;
constexpr float kChaseSpeed = 4.0f;
constexpr double kFrame = 1.0 / 60;
constexpr int kWarmupFrames = 60;
constexpr int kRoundFrames = 600;
constexpr int kRounds = 3;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

/// Grid position of enemy `i` of `count`: a square grid 2 m apart, centred on the
/// origin, shifted by half a spacing on odd sides so no enemy stands on the circle's
/// start point or at the centre.
glm::vec3 GridPosition(int i, int count)
{
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const float origin = -0.5f * kSpacing * static_cast<float>(side - 1) + (side % 2 ? 0.5f * kSpacing : 0.0f);
    return {origin + kSpacing * static_cast<float>(i % side), 0.0f, origin + kSpacing * static_cast<float>(i / side)};
}

/// Where the player stands after `seconds` on its circle (counter-clockwise from +x).
glm::vec3 CirclePosition(double seconds)
{
    const double a = seconds * kPlayerSpeed / kCircleRadius;
    return {kCircleRadius * static_cast<float>(std::cos(a)), 0.0f, kCircleRadius * static_cast<float>(std::sin(a))};
}

/// The indices of the `k` grid positions nearest the player's start.
std::vector<int> NearestToStart(int count, int k)
{
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
    const glm::vec3 start = CirclePosition(0);
    k = std::min(k, count);
    std::partial_sort(order.begin(), order.begin() + k, order.end(), [&](int a, int b) {
        const float da = glm::distance(GridPosition(a, count), start),
                    db = glm::distance(GridPosition(b, count), start);
        return da != db ? da < db : a < b;
    });
    order.resize(static_cast<size_t>(k));
    return order;
}

/// What both scenes share: the application, the ground, a light and a camera
/// following the player, rendered to the null device.
class CrowdBase {
public:
    virtual ~CrowdBase() = default;

    /// One whole frame.
    void Frame()
    {
        time_ += kFrame;
        const glm::vec3 p = CirclePosition(time_);
        MovePlayer(p);
        camera_->SetPosition(p + glm::vec3(0.0f, 14.0f, -11.0f));
        camera_->LookAt(p);
        app_.Step(kFrame);
    }

protected:
    CrowdBase()
    {
        engine::Time::Reset();
        engine::Time::SetFixedDeltaTime(static_cast<float>(kFrame));
        engine::Scene& scene = app_.GetScene();
        renderer_ = engine::Renderer::Attach(scene);
        engine::Object* sun = scene.CreateObject("Sun");
        sun->GetNode().SetEulerAngles({50, -30, 0});
        sun->AddComponent<engine::Light>();
        engine::Object* cam = scene.CreateObject("Camera");
        cam->AddComponent<engine::Camera>()->isMain = true;
        camera_ = &cam->GetNode();
        camera_->SetPosition(CirclePosition(0) + glm::vec3(0.0f, 14.0f, -11.0f));
        camera_->LookAt(CirclePosition(0));
        engine::Object* ground = scene.CreateObject("Ground");
        ground->SetActive(false);
        ground->GetNode().SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<engine::BoxCollider>()->size = glm::vec3(400.0f, 1.0f, 400.0f);
        ground->SetActive(true);
    }

    virtual void MovePlayer(const glm::vec3& p) = 0;

    engine::Application app_;
    std::unique_ptr<engine::Renderer> renderer_;
    engine::Node* camera_ = nullptr;
    double time_ = 0;
};

/// The game's scene, on the shipped content.
class GameCrowd final : public CrowdBase {
public:
    explicit GameCrowd(int enemies)
    {
        std::vector<engine::ContentError> errors;
        def_ = bench::CrowdCoreDef("crowd scene");
        def_->ai.moveActivationRadius = kChaseRadius;
        def_->ai.moveSpeed = kChaseSpeed;
        def_->ai.wakeRadius = 0;  // awake from the start: the chase radius alone decides

        engine::Scene& scene = app_.GetScene();
        engine::Object* game = bench::CreateCrowdGame(scene, def_);

        player_ = engine::Instantiate(def_->player.template_.Get(), &game->GetNode());
        if (!player_) Fail(errors);
        player_->GetNode().SetPosition(CirclePosition(0));
        BodyCharacterController* controller = player_->bodyCharacterController.Get();
        playerBody_ = controller ? controller->body.Get() : nullptr;
        if (!playerBody_) Fail(errors);
        playerBody_->isKinematic = true;  // read when the body enters the world

        AI* tmpl = def_->ai.template_.Get();
        if (!tmpl) Fail(errors);
        engine::Node* dynamic = &scene.CreateObject("Dynamic", &game->GetNode())->GetNode();
        enemies_.reserve(static_cast<size_t>(enemies));
        for (int i = 0; i < enemies; ++i) {
            AI* ai = bench::SpawnCrowdEnemy(tmpl, dynamic, GridPosition(i, enemies), player_);
            if (!ai) Fail(errors);
            enemies_.push_back(ai);
        }
        app_.Step(kFrame);  // bodies in the world, Start run
        for (int i : NearestToStart(enemies, kTethered)) enemies_[static_cast<size_t>(i)]->Hook(glm::vec3(0.0f));
    }

    bool Sound() const { return player_->HookedAiCount() == std::min(kTethered, static_cast<int>(enemies_.size())); }

private:
    void MovePlayer(const glm::vec3& p) override { playerBody_->MovePosition(p); }

    [[noreturn]] static void Fail(const std::vector<engine::ContentError>& errors)
    {
        bench::CrowdContentFailed("crowd scene", errors);
    }

    std::shared_ptr<CoreDef> def_;
    Player* player_ = nullptr;
    engine::Rigidbody* playerBody_ = nullptr;
    std::vector<AI*> enemies_;
};

/// Chases the player within the chase radius, stands kinematic beyond it: the
/// floor's share of the game's AI.
class FloorChaser final : public engine::Component {
public:
    ENGINE_COMPONENT(FloorChaser)
    template <class F>
    static void Reflect(F&)
    {}

    engine::Rigidbody* body = nullptr;
    engine::Node* player = nullptr;
    engine::SpringJoint* joint = nullptr;
    engine::LineRenderer* line = nullptr;

    void Update() override
    {
        if (joint) {
            line->SetPositions(GetNode().Position(), player->Position());
            return;
        }
        glm::vec3 dir = player->Position() - GetNode().Position();
        dir.y = 0;
        const float d = glm::length(dir);
        if (d >= kChaseRadius) {
            body->SetIsKinematic(true);
            return;
        }
        body->SetIsKinematic(false);
        if (d > 1e-6f) dir /= d;
        body->MovePosition(body->Position() + dir * kChaseSpeed * engine::Time::DeltaTime());
    }
};

}  // namespace

ENGINE_REGISTER_COMPONENT(FloorChaser)

namespace {

/// The floor: plain capsule bodies on the engine.
class FloorCrowd final : public CrowdBase {
public:
    explicit FloorCrowd(int enemies)
    {
        engine::Scene& scene = app_.GetScene();
        auto material = std::make_shared<engine::Material>("Lit");
        engine::Object* player = scene.CreateObject("Player");
        player->GetNode().SetPosition(CirclePosition(0) + glm::vec3(0.0f, 0.8f, 0.0f));
        auto* pc = player->AddComponent<engine::CapsuleCollider>();
        pc->radius = 0.35f;
        pc->height = 1.6f;
        playerBody_ = player->AddComponent<engine::Rigidbody>();
        playerBody_->isKinematic = true;
        playerBody_->useGravity = false;
        std::vector<int> tethered = NearestToStart(enemies, kTethered);
        for (int i = 0; i < enemies; ++i) {
            engine::Object* o = scene.CreateObject("Enemy");
            o->GetNode().SetPosition(GridPosition(i, enemies) + glm::vec3(0.0f, 0.75f, 0.0f));
            auto* c = o->AddComponent<engine::CapsuleCollider>();
            c->radius = 0.32f;
            c->height = 1.5f;
            auto* rb = o->AddComponent<engine::Rigidbody>();
            rb->mass = 1;
            rb->drag = 0.2f;
            rb->constraints = engine::RigidbodyConstraints::FreezeRotation;
            o->AddComponent<engine::MeshFilter>()->SetPrimitive(engine::PrimitiveType::Capsule);
            o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
            auto* chaser = o->AddComponent<FloorChaser>();
            chaser->body = rb;
            chaser->player = &player->GetNode();
            if (std::find(tethered.begin(), tethered.end(), i) != tethered.end()) {
                auto* j = o->AddComponent<engine::SpringJoint>();
                j->connectedBody = playerBody_;
                j->spring = 40;
                j->damper = 2;
                j->maxDistance = glm::distance(o->GetNode().Position(), player->GetNode().Position());
                chaser->joint = j;
                chaser->line = o->AddComponent<engine::LineRenderer>();
                chaser->line->width = 0.06f;
            }
        }
        app_.Step(kFrame);
    }

private:
    void MovePlayer(const glm::vec3& p) override { playerBody_->MovePosition(p + glm::vec3(0.0f, 0.8f, 0.0f)); }

    engine::Rigidbody* playerBody_ = nullptr;
};

struct Figure {
    double ms = 0;              // median frame
    double allocsPerFrame = 0;  // heap allocations per warm frame
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

Figure Measure(CrowdBase& s)
{
    for (int i = 0; i < kWarmupFrames; ++i) s.Frame();
    Figure f;
    std::vector<double> frames(kRoundFrames), rounds;
    for (int r = 0; r < kRounds; ++r) {
        long long allocations = 0;
        for (int i = 0; i < kRoundFrames; ++i) {
            const auto t0 = Clock::now();
            if (r == 0) {
                allocations += bench::CountAllocations([&s] { s.Frame(); });
            } else {
                s.Frame();
            }
            frames[static_cast<size_t>(i)] = Ms(Clock::now() - t0);
        }
        if (r == 0) f.allocsPerFrame = static_cast<double>(allocations) / kRoundFrames;
        rounds.push_back(Median(frames));
    }
    f.ms = Median(rounds);
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    // --n N (repeatable): these crowd sizes only; --game-only: no floor; --floor-only:
    // no game scene; --setup: the set-up and tear-down figure only (profiling).
    std::vector<int> sizes = {60, 250, 500, 1000, 2000, 4000};
    // As the shipped scene has it: the haptics decisions are not logged (each line
    // would be formatted, and allocate, in the measured frames).
    Varn::Toolkit::Vibration::VibrationManager::LogEnabled = false;
    bool floor = true, game = true, setup = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--n" && i + 1 < argc) {
            if (setup) sizes.clear();  // the first --n replaces the list, the next ones add to it
            sizes.push_back(std::atoi(argv[++i]));
            setup = false;
        }
        if (a == "--game-only") floor = false;
        if (a == "--floor-only") game = false;
        if (a == "--setup") sizes.clear();
    }
    std::vector<std::string> lines;
    double game1000 = 0, game4000 = 0;
    for (int n : sizes) {
        Figure g, fl;
        if (game) {
            GameCrowd s(n);
            g = Measure(s);
            if (!s.Sound()) std::printf("crowd N=%d: the scene lost tethers\n", n);
        }
        if (floor) {
            FloorCrowd s(n);
            fl = Measure(s);
        }
        if (n == 1000) game1000 = g.ms;
        if (n == 4000) game4000 = g.ms;
        char line[200];
        std::snprintf(line, sizeof line, "crowd N=%d game %.2f ms floor %.2f ms ratio %.2f per-enemy %.2f us allocs %g",
                      n, g.ms, fl.ms, fl.ms > 0 ? g.ms / fl.ms : 0.0, 1000.0 * g.ms / n, g.allocsPerFrame);
        std::printf("%s\n", line);
        std::fflush(stdout);
        lines.emplace_back(line);
    }

    // A crowd of 4,000: set up (instantiated, in the world, one frame run) and torn down.
    if (setup && game) {
        const auto t0 = Clock::now();
        auto s = std::make_unique<GameCrowd>(4000);
        const auto t1 = Clock::now();
        s.reset();
        const auto t2 = Clock::now();
        const double total = Ms(t2 - t0);
        std::printf("crowd of 4000: set up %.1f ms, torn down %.1f ms, together %.1f ms (target: under 20 ms) %s\n",
                    Ms(t1 - t0), Ms(t2 - t1), total, total < 20 ? "ok" : "MISSED");
    }
    if (game1000 > 0 && game4000 > 0) {
        const double slope = 1000.0 * (game4000 - game1000) / 3000.0;
        std::printf("far enemies, 1000 to 4000: %.2f us per enemy (target: at most 0.3 us) %s\n", slope,
                    slope <= 0.3 ? "ok" : "MISSED");
    }
    for (const std::string& l : lines) std::printf("%s\n", l.c_str());
    return 0;
}
