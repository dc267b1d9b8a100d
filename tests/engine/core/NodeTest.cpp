// Node: local and world space with rotation, scale and a mirrored parent, and
// re-parenting that keeps the world placement.
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "HookFixture.h"

namespace engine_test {
namespace {

class NodeTest : public EngineTest {
protected:
    // Builds a node from local values, with angles in degrees; a null parent makes it a root. The
    // reference is to the object's own node, so it must not be used after that object is
    // destroyed.
    engine::Node& Make(const char* name, engine::Node* parent, glm::vec3 pos, glm::vec3 eulerDeg, glm::vec3 scale)
    {
        engine::Node& n = scene.CreateObject(name, parent)->GetNode();
        n.SetLocalPosition(pos);
        n.SetLocalEulerAngles(eulerDeg);
        n.SetLocalScale(scale);
        return n;
    }
};

constexpr float kEps = 1e-4f;

void ExpectNear(glm::vec3 a, glm::vec3 b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, kEps) << what;
    EXPECT_NEAR(a.y, b.y, kEps) << what;
    EXPECT_NEAR(a.z, b.z, kEps) << what;
}

/// Same rotation (q and -q are the same).
void ExpectSameRotation(glm::quat a, glm::quat b, const char* what)
{
    // For unit quaternions the dot product is the cosine of half the angle between them, so the
    // tolerance applies to a cosine: 1e-4 lets through a difference of about 1.6 degrees.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, kEps) << what;
}

// The origin and the three unit points fix an affine transform completely, so two transforms that
// agree on them agree everywhere. The last point mixes the axes, with a negative and fractions.
const glm::vec3 kProbes[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1.5f, -2, 0.25f}};

TEST_F(NodeTest, WorldAndLocalConversionsRoundTripThroughRotationScaleAndAMirror)
{
    engine::Node& mirror = Make("Mirror", nullptr, {3, 0, -1}, {0, 40, 0}, {-1, 1, 1});
    engine::Node& mid = Make("Mid", &mirror, {0, 2, 0}, {10, 0, 25}, {2, 2, 2});
    engine::Node& leaf = Make("Leaf", &mid, {1, 0, 0}, {0, 0, 90}, {1, 0.5f, 1});

    // The world matrix is the product of the local ones.
    glm::mat4 expected = mirror.LocalMatrix() * mid.LocalMatrix() * leaf.LocalMatrix();
    for (glm::vec3 p : kProbes) {
        ExpectNear(leaf.TransformPoint(p), glm::vec3(expected * glm::vec4(p, 1)), "TransformPoint");
        ExpectNear(leaf.InverseTransformPoint(leaf.TransformPoint(p)), p, "point round trip");
        ExpectNear(leaf.InverseTransformVector(leaf.TransformVector(p)), p, "vector round trip");
        ExpectNear(leaf.InverseTransformDirection(leaf.TransformDirection(p)), p, "direction round trip");
        // A direction keeps its length although mid doubles each axis, so the size of the scales
        // has no part in it.
        EXPECT_NEAR(glm::length(leaf.TransformDirection(p)), glm::length(p), kEps);
    }
    ExpectNear(leaf.Position(), glm::vec3(expected[3]), "Position");

    // A mirror on X: a point at +x of the mirrored root lands at -x of its frame.
    ExpectNear(mirror.TransformPoint({1, 0, 0}) - mirror.Position(),
               glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 1, 0)) * glm::vec3(-1, 0, 0), "mirror");

    // Setting a world position through a mirrored, rotated, scaled chain.
    leaf.SetPosition({5, 6, 7});
    ExpectNear(leaf.Position(), {5, 6, 7}, "SetPosition");
    // Moving a parent moves the child.
    glm::vec3 before = leaf.Position();
    // mirror is a root, so its local position is already in world space and its own rotation and
    // flip do not act on it. The leaf moves by exactly (0, 10, 0).
    mirror.SetLocalPosition(mirror.LocalPosition() + glm::vec3(0, 10, 0));
    ExpectNear(leaf.Position(), before + glm::vec3(0, 10, 0), "parent moved");
}

TEST_F(NodeTest, LossyScaleIsExactWithoutSkew)
{
    // A child turned 90 degrees under a stretched parent: its own x runs along the
    // parent's y, so the stretch lands on the child's y.
    engine::Node& p = Make("P", nullptr, {}, {}, {2, 1, 1});
    engine::Node& c = Make("C", &p, {}, {0, 0, 90}, {1, 1, 3});
    // The child's y, turned onto the parent's x, gets the length 1 * 2 = 2, while its z keeps its
    // own 3.
    ExpectNear(c.LossyScale(), {1, 2, 3}, "rotated child");
    engine::Node& m = Make("M", nullptr, {}, {0, 30, 0}, {-1, 1, 1});
    engine::Node& mc = Make("MC", &m, {}, {0, 0, 0}, {2, 2, 2});
    ExpectNear(mc.LossyScale(), {-2, 2, 2}, "mirrored parent");
}

TEST_F(NodeTest, ReparentingWithWorldPositionStaysKeepsEveryWorldPoint)
{
    struct Case {
        const char* name;
        glm::vec3 parentEuler;
        glm::vec3 parentScale;
    };
    const Case cases[] = {
        {"plain", {0, 0, 0}, {1, 1, 1}},
        {"rotated and scaled", {20, 45, 0}, {2, 2, 2}},
        {"mirrored on x", {0, 0, 0}, {-1, 1, 1}},
        {"mirrored and rotated", {0, 30, 10}, {-2, 2, 2}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        engine::Node& parent = Make("Parent", nullptr, {4, -1, 2}, tc.parentEuler, tc.parentScale);
        // The child may be stretched, but each parent scale in the table has equal magnitudes on
        // its three axes. A stretched parent could skew a turned child, and no local position,
        // rotation and scale would then keep its world points.
        engine::Node& child = Make("Child", nullptr, {1, 2, 3}, {15, 70, -20}, {1, 1.5f, 0.5f});
        glm::vec3 worldPoints[std::size(kProbes)];
        for (size_t i = 0; i < std::size(kProbes); ++i) worldPoints[i] = child.TransformPoint(kProbes[i]);
        glm::quat worldRotation = child.Rotation();
        glm::vec3 lossy = child.LossyScale();

        child.SetParent(&parent, true);
        ASSERT_EQ(child.Parent(), &parent);
        for (size_t i = 0; i < std::size(kProbes); ++i)
            ExpectNear(child.TransformPoint(kProbes[i]), worldPoints[i], "world point kept");
        // A flip can be written as a negative scale on one axis, or on another with a half turn
        // added, so under a mirrored parent rotation and scale have no single right answer. The
        // world points do, and are compared in all cases.
        if (tc.parentScale.x > 0) {
            ExpectSameRotation(child.Rotation(), worldRotation, "world rotation kept");
            ExpectNear(child.LossyScale(), lossy, "world scale kept");
        }

        // And back out to the root, world still kept.
        child.SetParent(nullptr, true);
        EXPECT_EQ(child.Parent(), nullptr);
        for (size_t i = 0; i < std::size(kProbes); ++i)
            ExpectNear(child.TransformPoint(kProbes[i]), worldPoints[i], "world point kept at the root");
        // The child is a root again by now, so it is outside the parent's subtree when the parent
        // goes and can still be reached on the next line.
        engine::DestroyImmediate(&parent.GetObject());
        engine::DestroyImmediate(&child.GetObject());
    }
}

TEST_F(NodeTest, ReparentingWithoutWorldPositionStaysKeepsTheLocalValues)
{
    engine::Node& parent = Make("Parent", nullptr, {4, 0, 0}, {0, 90, 0}, {-1, 1, 1});
    engine::Node& child = Make("Child", nullptr, {1, 2, 3}, {0, 10, 0}, {1, 2, 1});
    glm::vec3 pos = child.LocalPosition();
    glm::quat rot = child.LocalRotation();
    child.SetParent(&parent, false);
    // Compared exactly: the local values must be left alone, and a detour through world space
    // would bring in rounding.
    EXPECT_EQ(child.LocalPosition(), pos);
    EXPECT_EQ(child.LocalRotation(), rot);
    EXPECT_EQ(child.LocalScale(), glm::vec3(1, 2, 1));
    ExpectNear(child.Position(), parent.TransformPoint(pos), "placed in the parent's space");
    EXPECT_EQ(scene.Roots().size(), 1u);
}

TEST_F(NodeTest, MovingUnderItsOwnDescendantIsRefused)
{
    engine::Node& a = Make("A", nullptr, {}, {}, {1, 1, 1});
    engine::Node& b = Make("B", &a, {}, {}, {1, 1, 1});
    // A node counts as its own descendant here, so b under b is refused just like a under b, which
    // would close a loop. Both refusals leave the links as they were.
    b.SetParent(&b);
    a.SetParent(&b);
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), (std::vector<std::string>{"Cannot move B under its own descendant",
                                                                            "Cannot move A under its own descendant"}));
}

TEST_F(NodeTest, EulerAnglesRoundTripAndFindFollowsPaths)
{
    engine::Node& a = Make("A", nullptr, {}, {30, 200, 10}, {1, 1, 1});
    // 200 comes back as 200, not as the equal turn of -160.
    ExpectNear(a.LocalEulerAngles(), {30, 200, 10}, "euler");
    engine::Node& b = Make("B", &a, {}, {}, {1, 1, 1});
    engine::Node& c = Make("C", &b, {}, {}, {1, 1, 1});
    EXPECT_EQ(a.Find("B/C"), &c);
    // Node::Find follows a path from the direct children and does not search deeper, while
    // scene.Find also finds a bare name further down.
    EXPECT_EQ(a.Find("C"), nullptr);
    EXPECT_EQ(scene.Find("A/B/C"), &c.GetObject());
    EXPECT_EQ(scene.Find("C"), &c.GetObject());
    c.SetSiblingIndex(0);
    EXPECT_EQ(c.GetSiblingIndex(), 0);
    // Holds for a grandparent too, not just for the direct parent.
    EXPECT_TRUE(c.IsChildOf(&a));
    EXPECT_FALSE(a.IsChildOf(&c));
    EXPECT_EQ(c.Root(), &a);
}

}  // namespace
}  // namespace engine_test
