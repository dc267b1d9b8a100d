#pragma once
// AutoplayBot: plays the run with one simulated finger, through the input injection
// API only (engine::Input::InjectPress / InjectDrag / InjectRelease), as a person
// would with the joystick. It reads the scene to decide and never calls the player.
//
// While the core is in GS_STARTED:
//   - Way finding: the current section's ground tiles form a grid (one cell per tile
//     copy, in world space, so mirrored sections need nothing special). Standing
//     buildings block their cell; a breadth-first search from the player's cell to
//     the goal's cell gives the path, and the finger steers towards the farthest
//     cell of the path that can be reached in a straight line (plus a margin for the
//     player's width). The path is searched again every `replanInterval` seconds.
//   - Goal: the current section's win zones, or its section gate when the level goes
//     on after it. While every one is closed, the cell in front of the nearest one's
//     wall; once there it walks into the wall. Once one is open, its trigger itself.
//     Standing off the section's grid (just after a passage, on the previous
//     section's finish tile), it walks to the section's start tile.
//   - Flings: the finger is lifted (which launches the special attack) when enemies
//     are tethered and the wall is ahead within `flingDistance`, when `shedCount`
//     enemies hang on whatever the direction, and when the player stands at the wall
//     facing it (the attack's building strike). It touches down again next frame.
//   - Stuck: when the player has moved less than `stuckDistance` in `stuckDelay`
//     seconds while steering, it steers sideways for a moment.
// In every other state the finger is up.
//
// The grid and the search buffers are built once per section; playing allocates
// nothing.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/FieldsFwd.h"

class CoreController;
class InputController;
class Section;
class WinZone;
class Player;
class Building;
class GroundTileTemplate;
class SectionGate;

class AutoplayBot final : public engine::Component {
public:
    ENGINE_COMPONENT(AutoplayBot)

    engine::Ref<CoreController> core;
    engine::Ref<InputController> input;
    /// Seconds between two path searches.
    float replanInterval = 0.2f;
    /// A tethered enemy is flung when the wall is ahead and nearer than this (m).
    float flingDistance = 8.0f;
    /// Flung whatever the direction once this many enemies hang on.
    int shedCount = 3;
    /// Half the player's width kept clear of blocked cells on straight lines (m).
    float clearance = 0.45f;
    float stuckDistance = 0.4f;
    float stuckDelay = 1.2f;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("core", &AutoplayBot::core);
        f.Field("input", &AutoplayBot::input);
        f.Field("replanInterval", &AutoplayBot::replanInterval);
        f.Field("flingDistance", &AutoplayBot::flingDistance);
        f.Field("shedCount", &AutoplayBot::shedCount);
        f.Field("clearance", &AutoplayBot::clearance);
        f.Field("stuckDistance", &AutoplayBot::stuckDistance);
        f.Field("stuckDelay", &AutoplayBot::stuckDelay);
    }

    /// Fingers lifted for flings so far (all runs).
    int Flings() const { return flings_; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Cell {
        glm::vec3 centre{0.0f};
        bool exists = false;
        bool blocked = false;
    };
    enum class Target { NONE, WALL, ZONE };
    /// A win zone or a section gate: a trigger opened by breaking a wall.
    struct Goal {
        engine::Ref<engine::Object> owner;
        engine::Ref<engine::Collider> trigger;
        engine::Ref<Building> wall;
    };

    void BuildGrid(Section& section);
    void MarkBlocked(const Section& section);
    int CellAt(const glm::vec3& p) const;
    bool Free(const glm::vec3& p) const;
    bool StraightLineClear(const glm::vec3& from, const glm::vec3& to) const;
    bool Search(int from, int to);
    /// The goal (point to reach) and the zone it belongs to.
    Target ChooseGoal(const Player& player, glm::vec3& goal, glm::vec3& wallForward, glm::vec3& wallPos) const;
    glm::vec3 SteerTowards(const glm::vec3& from, const glm::vec3& goal);
    void Drag(const glm::vec3& dir);
    void Lift();

    engine::Ref<Section> gridSection_;
    float tileSize_ = 2.0f;
    glm::ivec2 origin_{0};
    int columns_ = 0, rows_ = 0;
    std::vector<Cell> cells_;
    std::vector<int> previous_;
    std::vector<int> queue_;
    std::vector<int> path_;
    std::vector<Goal> zones_;
    std::vector<Building*> buildingScratch_;  // refilled at every search
    std::vector<GroundTileTemplate*> tileScratch_;
    std::vector<WinZone*> zoneScratch_;
    std::vector<SectionGate*> gateScratch_;
    float nextPlan_ = 0;
    bool down_ = false;
    bool liftedLastFrame_ = false;
    int flings_ = 0;
    glm::vec3 progressPos_{0.0f};
    float progressTime_ = 0;
    float sidestepUntil_ = 0;
    float sidestepSign_ = 1;
};
