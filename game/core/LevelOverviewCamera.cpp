/*
 * Poses the camera node through Frame, which runs once from Start and again on each onWarmup
 * event. With a player, Frame restores the pose saved on its first full run; without one, it
 * measures the ground's box, then doubles and bisects a distance until the box just fits.
 * OnDestroy drops the subscription, since its lambda holds this component's pointer.
 */
#include "game/core/LevelOverviewCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "game/core/CoreController.h"
#include "game/core/GroundGenerator.h"
#include "game/core/GroundTileTemplate.h"
#include "game/core/Section.h"

ENGINE_REGISTER_COMPONENT(LevelOverviewCamera)

void LevelOverviewCamera::Start()
{
    if (CoreController* c = core.Get()) onWarmup_ = c->onWarmup.Subscribe([this] { Frame(); });
    Frame();
}

void LevelOverviewCamera::OnDestroy()
{
    onWarmup_.Reset();
}

void LevelOverviewCamera::Frame()
{
    CoreController* c = core.Get();
    engine::Camera* camera = cam.Get();
    if (!c || !camera) return;
    engine::Node& node = camera->GetNode();
    // Taken once, before any framing below moves the node; saving again later would store an
    // overview pose as the rig pose.
    if (!poseSaved_) {
        rigPosition_ = node.LocalPosition();
        rigRotation_ = node.LocalRotation();
        poseSaved_ = true;
    }
    if (c->CurrentPlayer()) {
        node.SetLocalPosition(rigPosition_);
        node.SetLocalRotation(rigRotation_);
        return;
    }
    if (!c->CurrentSection()) return;
    const GroundGenerator* ground = c->CurrentSection()->Ground();
    if (!ground) return;
    // The ground's extent: its tile copies, which sit at the tile centres.
    const ::CoreDef* def = c->CoreDef();
    const float half = def ? def->ground.tilesSize * 0.5f : 0.5f;
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const engine::Node* child : ground->GetNode().Children()) {
        const glm::vec3 p = child->Position();
        lo = glm::min(lo, p - glm::vec3(half, 0, half));
        hi = glm::max(hi, p + glm::vec3(half, 0, half));
    }
    // With no children lo and hi keep their inverted start values, so there is nothing to frame.
    if (lo.x > hi.x) return;
    hi.y = lo.y + 2.0f * half;  // the walls
    const glm::vec3 centre = (lo + hi) * 0.5f;
    // Looking along +Z (from the start towards the far end), down at the pitch; the
    // distance grows until every corner of the ground's box is in view.
    const float a = glm::radians(pitch);
    const glm::vec3 dir(0.0f, -std::sin(a), std::cos(a));
    // A margin of 1.1 keeps corners within 0.909 of the half-view; below 1 it counts as 1, so
    // corners cannot leave the view.
    const float limit = 1.0f / std::max(margin, 1.0f);
    auto fits = [&](float distance) {
        node.SetPosition(centre - dir * distance);
        node.LookAt(centre);
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
            const glm::vec3 v = camera->WorldToViewportPoint(corner);
            // A corner at or before the near plane has no usable x and y, so the distance counts
            // as too short.
            if (v.z <= camera->nearClipPlane) return false;
            if (std::abs(v.x * 2.0f - 1.0f) > limit || std::abs(v.y * 2.0f - 1.0f) > limit) return false;
        }
        return true;
    };
    float nearD = 1.0f, farD = 1.0f;
    while (!fits(farD) && farD < 1e4f) farD *= 2.0f;
    // farD stays the upper bound and 24 halvings close the gap; from 1 and 64 it shrinks below
    // 0.00001.
    for (int i = 0; i < 24; ++i) {
        const float mid = (nearD + farD) * 0.5f;
        (fits(mid) ? farD : nearD) = mid;
    }
    // fits moves the camera as it tests, and the last mid tried may have failed, so the pose is
    // set again from farD.
    fits(farD);
}
