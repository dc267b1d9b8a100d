// Camera: world points to the screen and back, the viewport rect, and the choice
// of the main camera.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace engine_test {
namespace {

using engine::Camera;

// Checks how one camera maps points between world space, eye space, its viewport and screen
// pixels, and how the main camera is picked. The screen size is static, so the fixture sets 540 by
// 960 before each test and restores it afterwards for whatever runs next. Pixels count from the
// bottom-left corner, and the third component of a screen point is its depth along the view
// direction in world units, not a value from 0 to 1.
class CameraTest : public ::testing::Test {
protected:
    CameraTest()
    {
        engine::Time::Reset();
        engine::Screen::SetSize(540, 960);
        camera = app.GetScene().CreateObject("Camera")->AddComponent<Camera>();
    }
    ~CameraTest() override { engine::Screen::SetSize(540, 960); }
    static void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol, const char* what)
    {
        EXPECT_NEAR(a.x, b.x, tol) << what;
        EXPECT_NEAR(a.y, b.y, tol) << what;
        EXPECT_NEAR(a.z, b.z, tol) << what;
    }
    engine::Application app;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, WorldPointsLandWhereTheViewPutsThem)
{
    // Identity camera at the origin looking along +Z, 60° vertical field of view.
    const float top = std::tan(glm::radians(30.0f)) * 10.0f;  // the view's top edge at 10 m
    const float right = top * 540.0f / 960.0f;
    // In the last row the point is at 5 m, where the top edge is at half of top. A quarter of top
    // is therefore half-way up: 480 + 240 = 720.
    struct Case {
        const char* what;
        glm::vec3 world;
        glm::vec3 screen;
    } cases[] = {
        {"centre of the view", {0, 0, 10}, {270, 480, 10}},
        {"top edge", {0, top, 10}, {270, 960, 10}},
        {"right edge is the node's right (+X)", {right, 0, 10}, {540, 480, 10}},
        {"bottom-left corner", {-right, -top, 10}, {0, 0, 10}},
        {"half-way up, nearer", {0, top * 0.25f, 5}, {270, 720, 5}},
    };
    for (const auto& c : cases) ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, 1e-2f, c.what);
    ExpectNear(camera->WorldToViewportPoint({0, top, 10}), {0.5f, 1.0f, 10}, 1e-4f, "viewport");
}

TEST_F(CameraTest, APointBehindTheCameraHasANegativeDepth)
{
    camera->GetNode().SetPosition({0, 5, -10});
    camera->GetNode().LookAt({0, 0, 0});
    EXPECT_LT(camera->WorldToScreenPoint({0, 5, -20}).z, 0.0f);
    // Depth is not distance. The view tilts down by atan(5/10) and the point lies 10 units back
    // along Z, so its depth is -10 times the cosine of that angle, about -8.94.
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 5, -20}).z, -10.0f * std::cos(std::atan(0.5f)), 1e-3f);
    glm::vec3 target = camera->WorldToScreenPoint({0, 0, 0});
    // The target lies on the view axis, so here depth does equal distance: the root of 5² + 10².
    ExpectNear(target, {270, 480, std::sqrt(125.0f)}, 1e-2f, "the point looked at");
}

TEST_F(CameraTest, ScreenPointsCastRaysThroughThemselves)
{
    camera->GetNode().SetPosition({2, 3, -4});
    camera->GetNode().SetEulerAngles({20, -30, 0});
    for (glm::vec3 pixel : {glm::vec3(270, 480, 0), glm::vec3(10, 900, 0), glm::vec3(500, 40, 0)}) {
        engine::Ray ray = camera->ScreenPointToRay(pixel);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // Any point along the ray must land on the same pixel, so 25 is an arbitrary length and
        // only x and y are compared.
        glm::vec3 back = camera->WorldToScreenPoint(ray.GetPoint(25.0f));
        EXPECT_NEAR(back.x, pixel.x, 1e-2f);
        EXPECT_NEAR(back.y, pixel.y, 1e-2f);
        // The ray starts on the near plane.
        EXPECT_NEAR(camera->WorldToScreenPoint(ray.origin).z, camera->nearClipPlane, 1e-4f);
    }
    // The z of the input selects the depth, so 7 must come back along with the pixel.
    glm::vec3 world = camera->ScreenToWorldPoint({100, 200, 7});
    ExpectNear(camera->WorldToScreenPoint(world), {100, 200, 7}, 1e-2f, "screen to world and back");
}

TEST_F(CameraTest, TheViewportRectAndScreenSizeShapeThePixels)
{
    camera->rect = {0.5f, 0.0f, 0.5f, 1.0f};  // right half of the screen
    // The half starts at pixel 270 and is 270 wide, so its centre is 270 + 135 = 405. The aspect
    // likewise uses the rect's 270 pixels, not the screen's 540.
    ExpectNear(camera->WorldToScreenPoint({0, 0, 10}), {405, 480, 10}, 1e-2f, "right half");
    EXPECT_NEAR(camera->Aspect(), 270.0f / 960.0f, 1e-6f);
    engine::Screen::SetSize(1080, 1920);
    // The rect is in fractions of the screen, so the centre moves to 540 + 270 = 810 without
    // touching the camera.
    ExpectNear(camera->WorldToScreenPoint({0, 0, 10}), {810, 960, 10}, 1e-2f, "larger screen");
    // Sizes below 1 become 1; a height of zero would leave the aspect ratio undefined.
    engine::Screen::SetSize(0, -5);
    EXPECT_EQ(engine::Screen::Width(), 1);
    EXPECT_EQ(engine::Screen::Height(), 1);
}

TEST_F(CameraTest, TheViewMirrorsSoRightStaysRightAndProjectionIsGlStyle)
{
    glm::mat4 view = camera->ViewMatrix();
    // The camera looks along +Z, but GL eye space looks along -Z. Flipping z while keeping +X on
    // the right is a mirror, hence the negative determinant; a pure rotation would put +X on the
    // left.
    EXPECT_LT(glm::determinant(glm::mat3(view)), 0.0f);
    glm::vec4 eye = view * glm::vec4(1, 0, 10, 1);
    EXPECT_GT(eye.x, 0.0f);
    EXPECT_NEAR(eye.z, -10.0f, 1e-5f);
    // Near and far planes map to the ends of GL's clip depth.
    glm::mat4 proj = camera->ProjectionMatrix(1.0f);
    // Points in front of the camera have negative z in eye space, hence the minus signs on both
    // planes.
    glm::vec4 nearClip = proj * glm::vec4(0, 0, -camera->nearClipPlane, 1);
    glm::vec4 farClip = proj * glm::vec4(0, 0, -camera->farClipPlane, 1);
    EXPECT_NEAR(nearClip.z / nearClip.w, -1.0f, 1e-4f);
    EXPECT_NEAR(farClip.z / farClip.w, 1.0f, 1e-3f);
    // A scaled camera node sees the same (scale is ignored).
    camera->GetNode().SetLocalScale({3, 3, 3});
    ExpectNear(camera->WorldToScreenPoint({0, 0, 10}), {270, 480, 10}, 1e-2f, "scaled node");
}

TEST_F(CameraTest, MainIsTheFirstMarkedEnabledCameraElseTheFirstEnabled)
{
    EXPECT_EQ(Camera::Main(), camera);
    Camera* second = app.GetScene().CreateObject("Second")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera);
    second->isMain = true;
    EXPECT_EQ(Camera::Main(), second);
    EXPECT_EQ(Camera::Main(&app.GetScene()), second);
    // Second is still marked, but an inactive object takes its camera out of the choice.
    second->GetObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), camera);
    camera->SetEnabled(false);
    // With no enabled camera left the result is null, so callers must allow for that.
    EXPECT_EQ(Camera::Main(), nullptr);
    second->GetObject().SetActive(true);
    EXPECT_EQ(Camera::Main(), second);
    engine::Scene other("Other");
    EXPECT_EQ(Camera::Main(&other), nullptr);
}

}  // namespace
}  // namespace engine_test
