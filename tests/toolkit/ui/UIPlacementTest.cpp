// The placement components over a real canvas and camera, the toggle's off graphic,
// the Android auto-rotation reading, and the camera helpers.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "engine/platform/RecordingAndroidBridge.h"
#include "engine/render/Camera.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"
#include "toolkit/ui/CameraUtils.h"
#include "toolkit/ui/DisableOnStart.h"
#include "toolkit/ui/FacingCamera.h"
#include "toolkit/ui/PlaceBetween.h"
#include "toolkit/ui/ScreenAutorotation.h"
#include "toolkit/ui/UIAlignToWorldPosition.h"
#include "toolkit/ui/UIAlignToWorldTarget.h"
#include "toolkit/ui/UIToggleOffGraphic.h"

namespace ui_test {
namespace {

using namespace Varn::Toolkit::UI;

// Compares each component with an absolute tolerance of 0.001. A failure is reported at this line,
// so the component number tells which axis is off.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected)
{
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-3f) << "component " << i;
}

// Adds a camera to the canvas fixture, so that world points can be projected onto real UI
// elements. Most tests create a component, step one frame and compare the result with what the
// camera itself reports for the point.
class UIPlacementTest : public engine_test::UiFixture {
protected:
    UIPlacementTest()
    {
        cam = app.GetScene().CreateObject("Camera")->AddComponent<engine::Camera>();
        // From here the world origin lies in the middle of the view, and a point at z = -20 lies
        // behind the camera.
        cam->GetNode().SetPosition({0, 0, -10});
    }
    // The anchors are centred, so local position (0, 0) is the canvas centre. The element starts
    // at (200, 300), which makes it visible whether an alignment has moved it.
    engine::RectTransform* Element(const std::string& name)
    {
        return Add(name, nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 300}, {50, 50});
    }
    engine::Camera* cam = nullptr;
};

TEST_F(UIPlacementTest, AlignToWorldPositionAlignsOnItsFirstFrameAndAgainWhenKeptAligned)
{
    engine::RectTransform* once = Element("Once");
    auto* alignOnce = once->GetObject().AddComponent<UIAlignToWorldPosition>();
    engine::RectTransform* kept = Element("Kept");
    auto* alignKept = kept->GetObject().AddComponent<UIAlignToWorldPosition>();
    alignKept->keepAligned = true;
    app.Step(1.0 / 60);
    // The middle of the view: the canvas centre.
    EXPECT_EQ(alignOnce->rectTransform.Get(), once);
    ExpectNear(once->GetNode().LocalPosition(), glm::vec3(0.0f));
    ExpectNear(kept->GetNode().LocalPosition(), glm::vec3(0.0f));

    const glm::vec3 right(2, 0, 0);
    // Subtracting 270 measures from the middle of the screen, and each pixel is two canvas units:
    // a point at pixel 300 would give (300 - 270) * 2 = 60.
    const float expectedX = (cam->WorldToScreenPoint(right).x - 270.0f) * 2.0f;  // in canvas units
    // Both targets move after the first frame, so the only difference left between the two
    // elements is keepAligned.
    for (auto* a : {alignOnce, alignKept}) a->targetPosition = right;
    app.Step(1.0 / 60);
    ExpectNear(once->GetNode().LocalPosition(), glm::vec3(0.0f));  // not kept aligned
    ExpectNear(kept->GetNode().LocalPosition(), glm::vec3(expectedX, 0, 0));
    // An explicit call aligns at once, with no frame and without keepAligned.
    alignOnce->AlignNow();
    ExpectNear(once->GetNode().LocalPosition(), glm::vec3(expectedX, 0, 0));

    alignKept->targetPosition = {0, 0, -20};  // behind the camera: it stays
    app.Step(1.0 / 60);
    ExpectNear(kept->GetNode().LocalPosition(), glm::vec3(expectedX, 0, 0));
}

TEST_F(UIPlacementTest, AlignToWorldTargetFollowsOnlyWhenKeptAligned)
{
    engine::Node& target = app.GetScene().CreateObject("Target")->GetNode();
    engine::RectTransform* once = Element("Once");
    auto* alignOnce = once->GetObject().AddComponent<UIAlignToWorldTarget>();
    alignOnce->target = &target;
    engine::RectTransform* later = Element("Later");  // its target comes after its first frame
    auto* alignLater = later->GetObject().AddComponent<UIAlignToWorldTarget>();
    alignLater->keepAligned = true;
    app.Step(1.0 / 60);
    ExpectNear(once->GetNode().LocalPosition(), glm::vec3(0.0f));
    // With no target the element keeps its starting place and is not sent to the centre.
    ExpectNear(later->GetNode().LocalPosition(), glm::vec3(200, 300, 0));

    target.SetPosition({0, 2, 0});
    // The target arrives after the first frame. Because the element is kept aligned, it is picked
    // up on the next one.
    alignLater->target = &target;
    app.Step(1.0 / 60);
    // Same conversion as for x: 480 is the middle of the screen's height, and a pixel is two
    // canvas units.
    const float expectedY = (cam->WorldToScreenPoint(target.Position()).y - 480.0f) * 2.0f;
    ExpectNear(once->GetNode().LocalPosition(), glm::vec3(0.0f));  // aligned once, never follows
    ExpectNear(later->GetNode().LocalPosition(), glm::vec3(0, expectedY, 0));
}

TEST_F(UIPlacementTest, TheOffGraphicShowsExactlyWhileTheToggleIsOff)
{
    for (bool startOn : {true, false}) {
        SCOPED_TRACE(startOn);
        engine::Image* off = AddImage("Off", nullptr, {0, 0}, {10, 10});
        engine::Object* o = Element("Toggle")->GetObject().GetScene()->CreateObject("Holder");
        // The holder stays inactive until the toggle's state and the graphic are set, since the
        // right graphic state is expected as soon as it is activated.
        o->SetActive(false);
        auto* toggle = o->AddComponent<engine::Toggle>();
        toggle->SetIsOnWithoutNotify(startOn);
        auto* offGraphic = o->AddComponent<UIToggleOffGraphic>();  // finds the toggle on its object
        offGraphic->offGraphic = off;
        o->SetActive(true);
        EXPECT_EQ(off->GetObject().ActiveSelf(), !startOn);
        // Switches away from the start state and back again, so both directions are checked from
        // either start. No frame is stepped: the graphic has to follow the change itself.
        toggle->SetIsOn(!startOn);
        EXPECT_EQ(off->GetObject().ActiveSelf(), startOn);
        toggle->SetIsOn(startOn);
        EXPECT_EQ(off->GetObject().ActiveSelf(), !startOn);
    }
}

TEST_F(UIPlacementTest, TheOneLineHelpers)
{
    engine::Node& a = app.GetScene().CreateObject("A")->GetNode();
    engine::Node& b = app.GetScene().CreateObject("B")->GetNode();
    a.SetPosition({1, 2, 3});
    b.SetPosition({3, -2, 5});
    auto* between = app.GetScene().CreateObject("Between")->AddComponent<PlaceBetween>();
    between->obj1 = &a;
    between->Place();  // one end missing: stays
    ExpectNear(between->GetNode().Position(), glm::vec3(0.0f));
    between->obj2 = &b;
    between->Place();
    // The midpoint on each axis: (1 + 3) / 2 = 2, (2 - 2) / 2 = 0 and (3 + 5) / 2 = 4.
    ExpectNear(between->GetNode().Position(), glm::vec3(2, 0, 4));

    // The facing component is given no camera, so this one is marked as the main camera before the
    // frame runs.
    cam->isMain = true;
    cam->GetNode().SetEulerAngles({10, 20, 0});
    auto* facing = app.GetScene().CreateObject("Facing")->AddComponent<FacingCamera>();
    engine::Object* hidden = app.GetScene().CreateObject("Hidden");
    hidden->AddComponent<DisableOnStart>();
    // Adding the component does not hide the object yet. That happens in the first frame.
    EXPECT_TRUE(hidden->ActiveSelf());
    app.Step(1.0 / 60);
    EXPECT_FALSE(hidden->ActiveSelf());
    const glm::quat r = facing->GetNode().Rotation(), c = cam->GetNode().Rotation();
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is used. It is 1 when the two rotations agree.
    EXPECT_NEAR(std::fabs(glm::dot(r, c)), 1.0f, 1e-5f);
}

TEST_F(UIPlacementTest, ScreenAutorotationFollowsTheAndroidSetting)
{
    // Shared ownership lets the test keep its own pointer and read the recorded calls while the
    // device uses the bridge.
    auto bridge = std::make_shared<engine::RecordingAndroidBridge>();
    engine::Device::SetAndroidBridge(bridge);
    auto* rotation = app.GetScene().CreateObject("Rotation")->AddComponent<ScreenAutorotation>();
    const engine::AndroidHandle activity = bridge->NewHandle(), resolver = bridge->NewHandle();
    // Results are set by member name. The two handles are looked for again below, to show that the
    // calls go to this activity and use this resolver.
    bridge->SetResult("mSingleton", activity);
    bridge->SetResult("getContentResolver", resolver);
    struct Case {
        engine::RuntimePlatform platform;
        bool focused;
        // An empty value stands for a setting that could not be read. It is treated like 0, so
        // auto-rotation is not allowed.
        engine::AndroidValue setting;
        const char* orientation;  // the setRequestedOrientation argument, "" when not called
        // Compared only in the rows that expect a call.
        bool allowed;
    } cases[] = {
        {engine::RuntimePlatform::Android, true, std::int32_t{1}, "10", true},
        {engine::RuntimePlatform::Android, true, std::int32_t{0}, "14", false},
        {engine::RuntimePlatform::Android, true, {}, "14", false},  // unreadable
        {engine::RuntimePlatform::Android, false, std::int32_t{1}, "", false},
        {engine::RuntimePlatform::LinuxPlayer, true, std::int32_t{1}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << engine::ToString(c.platform) << " " << c.focused << " "
                                        << engine::AndroidValueText(c.setting));
        engine::Device::SetPlatform(c.platform);
        bridge->SetResult("getInt", c.setting);
        // Drops the calls recorded for the previous case. The results set above have to survive
        // it, because the focus call below reads them.
        bridge->Clear();
        rotation->OnApplicationFocus(c.focused);
        std::vector<std::string> orientation;
        bool readSetting = false;
        for (const std::string& line : bridge->Calls()) {
            // Matching lines are collected, not just noticed, so the comparison below also fails
            // when the orientation is requested twice.
            if (line.find("setRequestedOrientation") != std::string::npos) orientation.push_back(line);
            if (line.find("getInt (Landroid/content/ContentResolver;Ljava/lang/String;)I [" +
                          engine::AndroidValueText(resolver) + ", \"accelerometer_rotation\"]") != std::string::npos)
                readSetting = true;
        }
        // The first character is the terminating zero when the string is empty, so this branch is
        // for the rows that expect a call.
        if (*c.orientation) {
            EXPECT_TRUE(readSetting);
            EXPECT_EQ(orientation,
                      std::vector<std::string>{"Call " + engine::AndroidValueText(activity) +
                                               " setRequestedOrientation (I)V [" + c.orientation + "] -> void"});
            EXPECT_EQ(ScreenAutorotation::AutorotationAllowed(), c.allowed);
        } else {
            // Losing focus, or running on another platform, must not touch Android at all, not
            // even to read the setting.
            EXPECT_TRUE(bridge->Calls().empty());
        }
    }
    // The platform and the bridge are static and would affect later tests. The checks above are
    // EXPECTs, so a failed one does not skip this.
    engine::Device::ResetPlatform();
    engine::Device::SetAndroidBridge(nullptr);
}

// Needs a camera but no canvas, so it creates its own application without the fixture.
TEST(CameraUtilsTest, FrustumSizesAtADepth)
{
    engine::Application app;
    auto* cam = app.GetScene().CreateObject("Camera")->AddComponent<engine::Camera>();
    cam->fieldOfView = 90.0f;
    // The height of 3 matters only for the bounds. The distance to the plane z = 0 is 10.
    cam->GetNode().SetPosition({0, 3, -10});
    const float aspect = cam->Aspect();
    EXPECT_NEAR(CameraUtils::GetFrustumHeightAtZ(*cam, 0), 20.0f, 1e-4f);    // 10 away, tan 45° = 1
    // The plane is 5 away, so the height is 2 * 5 * tan 45° = 10. It stays positive because the
    // distance is used without its sign.
    EXPECT_NEAR(CameraUtils::GetFrustumHeightAtZ(*cam, -15), 10.0f, 1e-4f);  // behind counts the same
    // The field of view is vertical, so the width is the height times the aspect ratio.
    EXPECT_NEAR(CameraUtils::GetFrustumWidthAtZ(*cam, 0), 20.0f * aspect, 1e-4f);
    const CameraUtils::CamBounds bounds = CameraUtils::GetCamBounds(*cam, 0);
    // Half the height of 20 on either side of the camera's y: 3 + 10 = 13 and 3 - 10 = -7.
    EXPECT_NEAR(bounds.top, 13.0f, 1e-4f);
    EXPECT_NEAR(bounds.bottom, -7.0f, 1e-4f);
    EXPECT_NEAR(CameraUtils::GetCamZForFrustumWidthAtZ(*cam, 5, 4), 5.0f + 4.0f / (std::tan(45.0f) * -2.0f * aspect),
                1e-4f);
}

}  // namespace
}  // namespace ui_test
