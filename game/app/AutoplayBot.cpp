/*
 * Decides on one finger action per frame. Update() asks ChooseGoal() for a point, SteerTowards()
 * turns it into a direction using the grid path, and Drag() sends that as a touch, unless a fling
 * calls for Lift() instead. BuildGrid() has to run for a section before its cells are looked up,
 * since the search buffers are sized there and cells are addressed by index. Distances and
 * directions are taken on the ground plane.
 */
#include "game/app/AutoplayBot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Screen.h"
#include "game/characters/Building.h"
#include "game/characters/InputController.h"
#include "game/characters/Player.h"
#include "game/characters/SectionGate.h"
#include "game/characters/WinZone.h"
#include "game/core/CoreController.h"
#include "game/core/GroundGenerator.h"
#include "game/core/GroundTileTemplate.h"
#include "game/core/Section.h"

ENGINE_REGISTER_COMPONENT(AutoplayBot)

namespace {
glm::vec3 Flat(glm::vec3 v)
{
    v.y = 0;
    return v;
}
glm::vec3 FlatDir(const glm::vec3& v)
{
    const glm::vec3 f = Flat(v);
    const float l = glm::length(f);
    // Below this length the result is a zero vector, not a division by almost zero. Drag() then
    // keeps the finger on the joystick's reference point.
    return l > 1e-5f ? f / l : glm::vec3(0.0f);
}
float Now()
{
    return static_cast<float>(engine::Time::GameTime());
}
}  // namespace

void AutoplayBot::OnDisable()
{
    // Update() no longer runs once disabled, so a press left down would never be released.
    if (down_) engine::Input::InjectRelease();
    down_ = false;
}

void AutoplayBot::Update()
{
    CoreController* c = core.Get();
    Player* player = c ? c->CurrentPlayer() : nullptr;
    Section* section = c ? c->CurrentSection() : nullptr;
    const bool playing = c && c->GameStateMachine.CurrentState() == &c->GS_STARTED;
    if (!playing || !player || !section || player->Dead()) {
        if (down_) Lift();
        // Lift() has just set this flag. Clearing it lets the first frame of the next run touch
        // down without a pause.
        liftedLastFrame_ = false;
        return;
    }
    if (gridSection_.Get() != section) {
        BuildGrid(*section);
        // A plan time of 0 forces a search at the first steering in the new section, and the
        // progress mark restarts so that time spent before it does not count as being stuck.
        nextPlan_ = 0;
        progressPos_ = player->GetNode().Position();
        progressTime_ = Now();
    }
    if (liftedLastFrame_) {  // the release reached the joystick; touch down again
        liftedLastFrame_ = false;
        return;
    }

    glm::vec3 goal(0.0f), wallForward(0.0f), wallPos(0.0f);
    const Target target = ChooseGoal(*player, goal, wallForward, wallPos);
    const GroundGenerator* ground = section->Ground();
    const engine::Node* start = ground ? ground->StartPos() : nullptr;
    if (start && target != Target::NONE && CellAt(player->GetNode().Position()) < 0) {
        // Just through a gate: still on the previous section's finish tile.
        Drag(FlatDir(start->Position() - player->GetNode().Position()));
        return;
    }
    if (target == Target::NONE) {
        if (down_) Lift();
        return;
    }
    const glm::vec3 pos = Flat(player->GetNode().Position());
    const glm::vec3 facing = FlatDir(player->GetNode().Forward());
    const int hooked = player->GetHookedAisCountActive();

    // Flings: tethered enemies towards the wall, or off when too many hang on.
    if (down_ && player->CanAttack() && target == Target::WALL) {
        const glm::vec3 toWall = Flat(wallPos) - pos;
        const float wallDist = glm::length(toWall);
        // The distance test comes first because it guards the division. A dot product above 0.8
        // means within about 37 degrees of the facing, and the 0.9 below about 26 degrees.
        const bool wallAhead = wallDist > 1e-3f && glm::dot(facing, toWall / wallDist) > 0.8f;
        const bool atWall = glm::distance(pos, Flat(goal)) < 0.9f && glm::dot(facing, wallForward) > 0.9f;
        if ((hooked > 0 && wallAhead && wallDist < flingDistance) || atWall) {
            Lift();
            ++flings_;
            return;
        }
    }
    // Reached only when the wall case did not fire, so one or two tethered enemies are kept for a
    // wall, while shedCount of them go at once.
    if (down_ && player->CanAttack() && hooked >= shedCount) {
        Lift();
        // Counted here and not in Lift(), so releases made because play stopped or no goal is left
        // do not count as flings.
        ++flings_;
        return;
    }

    glm::vec3 dir(0.0f);
    const float now = Now();
    if (now < sidestepUntil_) {
        const glm::vec3 ahead = FlatDir(goal - pos);
        // A quarter turn on the ground: heading (0, 0, 1) becomes (-1, 0, 0), times the sign. The
        // sign flips at each sidestep, so a second try goes to the other side.
        dir = glm::vec3(-ahead.z, 0, ahead.x) * sidestepSign_;
    } else if (target == Target::WALL && glm::distance(pos, Flat(goal)) < 0.9f) {
        dir = wallForward;  // at the wall: lean into it to face it
    } else {
        dir = SteerTowards(pos, goal);
    }
    // The mark moves only after a whole stuckDistance, so slow progress adds up over frames. With
    // the defaults, less than 0.4 m in 1.2 s starts a 0.4 s sidestep, and resetting the time
    // leaves at least 0.8 s of normal steering before another.
    if (glm::distance(pos, progressPos_) > stuckDistance) {
        progressPos_ = pos;
        progressTime_ = now;
    } else if (now - progressTime_ > stuckDelay && now >= sidestepUntil_) {
        sidestepUntil_ = now + 0.4f;
        sidestepSign_ = -sidestepSign_;
        progressTime_ = now;
    }
    Drag(dir);
}

void AutoplayBot::Awake()
{
    // Room for the largest sections, so that a new section met in the middle of a level
    // (after a passage) grows no list.
    constexpr size_t kCells = 4096, kGoals = 16, kBuildings = 256;
    // 4096 cells are a 64 by 64 rectangle, holes included. This is capacity and not a limit: a
    // larger section still works but allocates.
    cells_.reserve(kCells);
    previous_.reserve(kCells);
    queue_.reserve(kCells);
    path_.reserve(kCells);
    tileScratch_.reserve(kCells);
    zones_.reserve(kGoals);
    zoneScratch_.reserve(kGoals);
    gateScratch_.reserve(kGoals);
    buildingScratch_.reserve(kBuildings);
}

void AutoplayBot::BuildGrid(Section& section)
{
    gridSection_ = &section;
    const ::CoreDef* def = core ? core->CoreDef() : nullptr;
    // keyOf divides by this size, so a missing definition or a size of 0 or less falls back to 2.
    tileSize_ = def && def->ground.tilesSize > 0 ? def->ground.tilesSize : 2.0f;
    // Scratch lists kept between sections: once grown, a new section allocates nothing.
    std::vector<GroundTileTemplate*>& tiles = tileScratch_;
    tiles.clear();
    if (GroundGenerator* ground = section.Ground()) ground->GetComponentsInChildren(tiles, false);
    glm::ivec2 lo(1 << 30), hi(-(1 << 30));
    auto keyOf = [this](const glm::vec3& p) {
        // Floor, not a plain cast, keeps cells apart around zero: with 2 m tiles, x = -1 gives
        // -0.5 and cell -1, where a cast would give 0 and merge it with its neighbour.
        return glm::ivec2(static_cast<int>(std::floor(p.x / tileSize_)), static_cast<int>(std::floor(p.z / tileSize_)));
    };
    for (const GroundTileTemplate* t : tiles) {
        const glm::ivec2 k = keyOf(t->GetNode().Position());
        lo = glm::min(lo, k);
        hi = glm::max(hi, k);
    }
    cells_.clear();
    columns_ = rows_ = 0;
    // With no columns or rows, CellAt() answers -1 for every point.
    if (tiles.empty()) return;
    // The lowest key becomes cell 0. Keys from -2 to 3 make 6 columns, and key 3 lands in column
    // 5.
    origin_ = lo;
    columns_ = hi.x - lo.x + 1;
    rows_ = hi.y - lo.y + 1;
    cells_.assign(static_cast<size_t>(columns_ * rows_), Cell{});
    for (const GroundTileTemplate* t : tiles) {
        const glm::ivec2 k = keyOf(t->GetNode().Position()) - origin_;
        Cell& cell = cells_[static_cast<size_t>(k.y * columns_ + k.x)];
        cell.exists = true;
        cell.centre = Flat(t->GetNode().Position());
    }
    // One queue slot per cell is enough, because Search() marks a cell when it enters the queue
    // and never adds it twice.
    previous_.assign(cells_.size(), -1);
    queue_.assign(cells_.size(), 0);
    path_.clear();
    path_.reserve(cells_.size());
    std::vector<WinZone*>& zones = zoneScratch_;
    zones.clear();
    section.GetComponentsInChildren(zones, false);
    std::vector<SectionGate*>& gates = gateScratch_;
    gates.clear();
    section.GetComponentsInChildren(gates, false);
    zones_.clear();
    // Zones and gates are stored in the same form, so ChooseGoal() treats them alike.
    for (WinZone* z : zones) zones_.push_back({&z->GetObject(), z->trigger, z->buildingToBreak});
    for (SectionGate* g : gates) zones_.push_back({&g->GetObject(), g->trigger, g->buildingToBreak});
}

void AutoplayBot::MarkBlocked(const Section& section)
{
    // Rebuilt from nothing at every plan, so a tile opens again once its building has fallen.
    for (Cell& cell : cells_) cell.blocked = false;
    // Buildings stand on their tile; the walls of the zones are goals, not obstacles.
    std::vector<Building*>& buildings = buildingScratch_;
    buildings.clear();  // the lookup appends
    section.GetComponentsInChildren(buildings, false);
    for (const Building* b : buildings) {
        if (b->CurrentHp() <= 0 || b->GetObject().IsDestroying()) continue;
        bool wall = false;
        for (const Goal& z : zones_)
            if (z.owner && z.wall.Get() == b) wall = true;
        if (wall) continue;
        const int i = CellAt(b->GetNode().Position());
        if (i >= 0) cells_[static_cast<size_t>(i)].blocked = true;
    }
}

int AutoplayBot::CellAt(const glm::vec3& p) const
{
    const int x = static_cast<int>(std::floor(p.x / tileSize_)) - origin_.x;
    const int z = static_cast<int>(std::floor(p.z / tileSize_)) - origin_.y;
    // Each axis is checked on its own, as an index alone can look valid: with 6 columns, x = 6 in
    // row 0 would give 6, the first cell of row 1.
    if (x < 0 || z < 0 || x >= columns_ || z >= rows_) return -1;
    const int i = z * columns_ + x;
    return cells_[static_cast<size_t>(i)].exists ? i : -1;
}

bool AutoplayBot::Free(const glm::vec3& p) const
{
    const int i = CellAt(p);
    return i >= 0 && !cells_[static_cast<size_t>(i)].blocked;
}

bool AutoplayBot::StraightLineClear(const glm::vec3& from, const glm::vec3& to) const
{
    const glm::vec3 d = to - from;
    const float len = glm::length(d);
    if (len < 1e-4f) return true;
    // Perpendicular to the line and clearance long, so three parallel lines are tested and the
    // player's sides must pass as well as the centre.
    const glm::vec3 side = glm::vec3(-d.z, 0, d.x) / len * clearance;
    // Adding one keeps samples less than 0.25 m apart: 1 m gives 5 steps of 0.2 m. Both ends are
    // tested, so a start or end on a blocked tile fails.
    const int steps = static_cast<int>(len / 0.25f) + 1;
    for (int s = 0; s <= steps; ++s) {
        const glm::vec3 p = from + d * (static_cast<float>(s) / static_cast<float>(steps));
        if (!Free(p) || !Free(p + side) || !Free(p - side)) return false;
    }
    return true;
}

bool AutoplayBot::Search(int from, int to)
{
    // Cleared before the checks, so a failed search leaves an empty path and SteerTowards() heads
    // straight for the goal.
    path_.clear();
    if (from < 0 || to < 0) return false;
    std::fill(previous_.begin(), previous_.end(), -1);
    int head = 0, tail = 0;
    queue_[static_cast<size_t>(tail++)] = from;
    // previous_ also serves as the visited mark. The start is its own predecessor, which keeps it
    // from being entered again.
    previous_[static_cast<size_t>(from)] = from;
    static constexpr int kDx[4] = {0, 0, 1, -1};
    static constexpr int kDz[4] = {1, -1, 0, 0};
    while (head < tail) {
        const int i = queue_[static_cast<size_t>(head++)];
        if (i == to) break;
        const int x = i % columns_, z = i / columns_;
        for (int k = 0; k < 4; ++k) {
            const int nx = x + kDx[k], nz = z + kDz[k];
            if (nx < 0 || nz < 0 || nx >= columns_ || nz >= rows_) continue;
            const int n = nz * columns_ + nx;
            const Cell& cell = cells_[static_cast<size_t>(n)];
            if (!cell.exists || previous_[static_cast<size_t>(n)] >= 0) continue;
            // A blocked goal cell may be entered but not crossed, since the search ends when that
            // cell is taken from the queue.
            if (cell.blocked && n != to) continue;
            previous_[static_cast<size_t>(n)] = i;
            queue_[static_cast<size_t>(tail++)] = n;
        }
    }
    if (previous_[static_cast<size_t>(to)] < 0) return false;
    // Predecessors lead backwards: a path 3, 4, 9 is collected as 9, 4, then 3, and reversed.
    for (int i = to; i != from; i = previous_[static_cast<size_t>(i)]) path_.push_back(i);
    path_.push_back(from);
    std::reverse(path_.begin(), path_.end());
    return true;
}

AutoplayBot::Target AutoplayBot::ChooseGoal(const Player& player, glm::vec3& goal, glm::vec3& wallForward,
                                            glm::vec3& wallPos) const
{
    // The outputs are written only for a chosen target, and wallForward and wallPos only for
    // walls. They mean something only when the result is WALL.
    const glm::vec3 pos = Flat(player.GetNode().Position());
    float best = 1e30f;
    Target target = Target::NONE;
    for (const Goal& z : zones_) {
        const engine::Object* owner = z.owner.Get();
        if (!owner) continue;
        const engine::Collider* trigger = z.trigger.Get();
        const glm::vec3 zonePoint =
            Flat(trigger ? trigger->GetNode().TransformPoint(trigger->center) : owner->GetNode().Position());
        if (trigger && trigger->Enabled()) {
            const float d = glm::distance(pos, zonePoint);
            // The first open zone replaces any wall, however near: a wall at 3 m loses to an open
            // zone at 12 m. After that only a nearer open zone wins, so the list's order does not
            // let a wall in.
            if (target != Target::ZONE || d < best) {
                best = d;
                target = Target::ZONE;
                goal = zonePoint;
            }
            continue;
        }
        const Building* wall = z.wall.Get();
        // A closed zone whose wall is gone offers nothing to walk to. If all are like that the
        // result is NONE and the finger is lifted.
        if (target == Target::ZONE || !wall || wall->CurrentHp() <= 0) continue;
        const glm::vec3 w = Flat(wall->GetNode().Position());
        // Points from the wall to the zone, so subtracting it gives the player's side. With 2 m
        // tiles the goal lies 1 + 0.6 = 1.6 m before the wall's centre.
        const glm::vec3 forward = FlatDir(zonePoint - w);
        // The cell in front of the wall: one tile back from the wall's own tile.
        const glm::vec3 front = w - forward * (tileSize_ * 0.5f + 0.6f);
        const float d = glm::distance(pos, front);
        if (d < best) {
            best = d;
            target = Target::WALL;
            goal = front;
            wallForward = forward;
            wallPos = w;
        }
    }
    return target;
}

glm::vec3 AutoplayBot::SteerTowards(const glm::vec3& from, const glm::vec3& goal)
{
    Section* section = gridSection_.Get();
    const float now = Now();
    if (section && now >= nextPlan_) {
        nextPlan_ = now + replanInterval;
        MarkBlocked(*section);
        int start = CellAt(from);
        // Off the grid there is no start cell, so the point half a metre towards the goal is tried
        // instead.
        if (start < 0) start = CellAt(from + FlatDir(goal - from) * 0.5f);
        Search(start, CellAt(goal));
    }
    // The farthest path cell in a straight line; the goal itself once it is in sight.
    glm::vec3 aim = goal;
    if (!StraightLineClear(from, goal) && !path_.empty()) {
        aim = cells_[static_cast<size_t>(path_.back())].centre;
        // Goes from the goal's end back to the start. If no cell is in sight, aim ends on the
        // path's first cell.
        for (size_t k = path_.size(); k-- > 0;) {
            const glm::vec3 c = cells_[static_cast<size_t>(path_[k])].centre;
            aim = c;
            if (StraightLineClear(from, c)) break;
        }
    }
    return FlatDir(aim - from);
}

void AutoplayBot::Drag(const glm::vec3& dir)
{
    const float h = static_cast<float>(engine::Screen::Height());
    const float w = static_cast<float>(engine::Screen::Width());
    if (!down_) {
        // A touch needs a press before it can be dragged, so this call ignores dir; steering
        // begins with the next one.
        engine::Input::InjectPress(glm::vec2(w * 0.5f, h * 0.5f));
        down_ = true;
        return;
    }
    InputController* joystick = input.Get();
    // A full push in pixels: a ratio of 0.1 on a 1920 pixel high screen is 192.
    const float reach = (joystick ? joystick->maxScreenRatio : 0.1f) * h;
    const glm::vec2 ref = joystick ? joystick->refMouse() : glm::vec2(w * 0.5f, h * 0.5f);
    // The player reads the drag's screen x as world x and screen y as world z.
    engine::Input::InjectDrag(ref + glm::vec2(dir.x, dir.z) * reach);
}

void AutoplayBot::Lift()
{
    engine::Input::InjectRelease();
    down_ = false;
    liftedLastFrame_ = true;
}
