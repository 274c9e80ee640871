/*
 * Builds small transform hierarchies in a fresh engine and checks what they report about poses,
 * child order, lookups and destruction. The fixture supplies the engine, its scene and helpers
 * that create and list objects, while the free functions compare vectors and rotations within a
 * shared tolerance. Pose tests set local values and read world ones, then go the other way.
 * Destruction tests must step the engine before the hierarchy changes, and afterwards look at the
 * removed objects only through Ref handles.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/engine.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

constexpr float kTolerance = 1e-5f;

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected) {
    // The tolerance is absolute and applies to each component separately, so a NaN in any of them
    // fails the comparison.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(kTolerance))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// Same rotation: q and -q are the same turn.
::testing::AssertionResult SameTurn(const glm::quat& actual, const glm::quat& expected) {
    // For unit quaternions the dot product is the cosine of half the angle between the turns, and
    // -1 for q against -q, hence the inner abs. A tolerance of 1e-5 on that cosine lets through a
    // difference of about half a degree.
    if (std::abs(std::abs(glm::dot(actual, expected)) - 1.0f) <= kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.w << ", " << actual.x << ", " << actual.y << ", " << actual.z
           << ") is not the turn (" << expected.w << ", " << expected.x << ", " << expected.y
           << ", " << expected.z << ")";
}

// Takes degrees, while glm wants radians. Each call in these tests turns about a single axis, so
// the order in which the axes combine never matters.
glm::quat Euler(float x, float y, float z) {
    return glm::quat(glm::radians(glm::vec3(x, y, z)));
}

class EmptyScene : public ::testing::Test {
  protected:
    // A null parent makes the object a root of the scene. Tests hold the returned reference while
    // creating more objects, so a transform has to stay at its address.
    Transform& Make(const std::string& name, Transform* parent = nullptr) {
        return scene.CreateGameObject(name, parent)->transform();
    }
    std::vector<std::string> ChildNames(const Transform& t) {
        std::vector<std::string> names;
        for (const Transform* c : t.children())
            names.push_back(c->gameObject().name());
        return names;
    }

    // Members initialise in declaration order, so the engine must stay above the reference taken
    // from it.
    Engine engine{EngineOptions{}};
    Scene& scene = engine.scene();
};

// ---- local and world values -------------------------------------------------------------------

struct Pose {
    glm::vec3 position{0.0f};
    glm::vec3 euler{0.0f};  // degrees
    glm::vec3 scale{1.0f};
};

// The local point belongs to a child placed under the parent, and world is where that point must
// end up.
struct WorldCase {
    const char* name;
    Pose grandparent;
    Pose parent;  // local to the grandparent
    glm::vec3 local;
    glm::vec3 world;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WorldCase. Failures then show the case name instead of raw bytes.
void PrintTo(const WorldCase& c, std::ostream* os) {
    *os << c.name;
}

// Uses WithParamInterface because EmptyScene already derives from Test, and TestWithParam would
// bring in a second Test base.
class WorldPosition : public EmptyScene, public ::testing::WithParamInterface<WorldCase> {
  protected:
    void Place(Transform& t, const Pose& pose) {
        t.SetLocalPosition(pose.position);
        t.SetLocalEulerAngles(pose.euler);
        t.SetLocalScale(pose.scale);
    }
};

TEST_P(WorldPosition, FollowsEveryAncestor) {
    const WorldCase& c = GetParam();
    Transform& grandparent = Make("Grandparent");
    Transform& parent = Make("Parent", &grandparent);
    Place(grandparent, c.grandparent);
    Place(parent, c.parent);
    Transform& child = Make("Child", &parent);
    child.SetLocalPosition(c.local);

    EXPECT_TRUE(Near(child.position(), c.world));
    EXPECT_TRUE(Near(child.localPosition(), c.local));
    EXPECT_TRUE(Near(parent.TransformPoint(c.local), c.world));
    // The inverse exists only while no ancestor has a zero scale, so new cases must keep every
    // scale component nonzero.
    EXPECT_TRUE(Near(parent.InverseTransformPoint(c.world), c.local));
    // glm matrices are column-major, so column 3 holds the translation.
    EXPECT_TRUE(Near(glm::vec3(child.localToWorldMatrix()[3]), c.world));

    // Writing the world position finds the same local one.
    Transform& twin = Make("Twin", &parent);
    twin.SetPosition(c.world);
    EXPECT_TRUE(Near(twin.localPosition(), c.local));
    EXPECT_TRUE(Near(twin.position(), c.world));
}

// Scale applies first, then rotation, then translation, from the innermost parent outwards. In
// TwoLevels, (0, 0, 2) halves to (0, 0, 1) and moves to (0, 1, 1); the grandparent's 90 degrees
// about X gives (0, -1, 1), and its offset gives (0, 4, 1). Case names become part of the test
// names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Hierarchies, WorldPosition,
    ::testing::Values(
        WorldCase{"NoParentTransform", {}, {}, {1, 2, 3}, {1, 2, 3}},
        WorldCase{"Translated", {}, {{10, 0, 0}}, {1, 2, 3}, {11, 2, 3}},
        WorldCase{"RotatedAboutZ", {}, {{}, {0, 0, 90}}, {1, 0, 0}, {0, 1, 0}},
        WorldCase{
            "RotatedAndScaled", {}, {{10, 0, 0}, {0, 0, 90}, {2, 2, 2}}, {1, 0, 0}, {10, 2, 0}},
        WorldCase{
            "UnevenScaleThenRotation", {}, {{}, {0, 90, 0}, {2, 3, 4}}, {1, 1, 1}, {4, 3, -2}},
        WorldCase{"TwoLevels",
                  {{0, 5, 0}, {90, 0, 0}},
                  {{0, 1, 0}, {}, {0.5f, 0.5f, 0.5f}},
                  {0, 0, 2},
                  {0, 4, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmptyScene, WorldRotationComposesWithTheParent) {
    Transform& parent = Make("Parent");
    parent.SetLocalEulerAngles({0, 0, 90});
    parent.SetLocalScale({2, 2, 2});
    Transform& child = Make("Child", &parent);
    child.SetLocalEulerAngles({0, 0, 45});

    EXPECT_TRUE(SameTurn(child.rotation(), Euler(0, 0, 135)));
    // The rotated vector keeps length 1, which shows that the parent's scale of 2 does not leak
    // into the rotation.
    EXPECT_TRUE(Near(child.rotation() * glm::vec3(1, 0, 0),
                     {std::cos(glm::radians(135.0f)), std::sin(glm::radians(135.0f)), 0}));

    child.SetRotation(Euler(0, 30, 0));
    EXPECT_TRUE(SameTurn(child.rotation(), Euler(0, 30, 0)));
    EXPECT_TRUE(SameTurn(child.localRotation(), glm::inverse(Euler(0, 0, 90)) * Euler(0, 30, 0)));
}

TEST_F(EmptyScene, SetParentKeepsWorldPoseOnlyWhenAsked) {
    Transform& parent = Make("Parent");
    parent.SetLocalPosition({-4, 1, 2});
    parent.SetLocalEulerAngles({0, 0, 90});
    parent.SetLocalScale({2, 2, 2});
    Transform& child = Make("Child");
    child.SetLocalPosition({3, 4, 5});
    child.SetLocalEulerAngles({0, 30, 0});

    child.SetParent(&parent);
    EXPECT_EQ(child.parent(), &parent);
    EXPECT_TRUE(Near(child.position(), {3, 4, 5}));
    EXPECT_TRUE(SameTurn(child.rotation(), Euler(0, 30, 0)));
    // The offset from the parent is (7, 3, 3); turning it back by 90 degrees gives (3, -7, 3), and
    // halving gives a local position of (1.5, -3.5, 1.5).
    EXPECT_FALSE(Near(child.localPosition(), {3, 4, 5}));

    child.SetParent(nullptr);
    EXPECT_TRUE(Near(child.localPosition(), {3, 4, 5}));
    EXPECT_TRUE(SameTurn(child.localRotation(), Euler(0, 30, 0)));

    child.SetParent(&parent, false);
    EXPECT_TRUE(Near(child.localPosition(), {3, 4, 5}));
    // With false the local values stay and the object moves: (3, 4, 5) doubles to (6, 8, 10),
    // turns to (-8, 6, 10) and lands at (-12, 7, 12).
    EXPECT_TRUE(Near(child.position(), parent.TransformPoint({3, 4, 5})));
}

// ---- hierarchy ----------------------------------------------------------------------------------

TEST_F(EmptyScene, ChildrenKeepTheirOrder) {
    Transform& shelf = Make("Shelf");
    Transform& a = Make("A", &shelf);
    Transform& b = Make("B", &shelf);
    Transform& c = Make("C", &shelf);
    EXPECT_THAT(ChildNames(shelf), ElementsAre("A", "B", "C"));
    EXPECT_EQ(shelf.childCount(), 3);
    EXPECT_EQ(shelf.GetChild(2), &c);
    // An index outside the range, negative included, yields null.
    EXPECT_EQ(shelf.GetChild(3), nullptr);
    EXPECT_EQ(shelf.GetChild(-1), nullptr);
    EXPECT_EQ(b.GetSiblingIndex(), 1);

    a.SetAsLastSibling();
    EXPECT_THAT(ChildNames(shelf), ElementsAre("B", "C", "A"));
    EXPECT_EQ(a.GetSiblingIndex(), 2);
    c.SetAsFirstSibling();
    EXPECT_THAT(ChildNames(shelf), ElementsAre("C", "B", "A"));

    Transform& other = Make("Other");
    b.SetParent(&other);
    EXPECT_THAT(ChildNames(shelf), ElementsAre("C", "A"));
    EXPECT_THAT(ChildNames(other), ElementsAre("B"));
    // Coming back to a former parent appends at the end, so B does not regain its old place before
    // A.
    b.SetParent(&shelf);
    EXPECT_THAT(ChildNames(shelf), ElementsAre("C", "A", "B"));
    EXPECT_EQ(other.childCount(), 0);
}

TEST_F(EmptyScene, RefusesToParentUnderItself) {
    Transform& root = Make("Root");
    Transform& mid = Make("Mid", &root);
    Transform& leaf = Make("Leaf", &mid);

    // Both calls would close a loop in the hierarchy, so they are ignored and the existing parents
    // stay.
    root.SetParent(&leaf);
    mid.SetParent(&mid);
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_EQ(mid.parent(), &root);
    EXPECT_TRUE(leaf.IsChildOf(root));
    EXPECT_FALSE(root.IsChildOf(leaf));
    EXPECT_EQ(leaf.root(), &root);
}

TEST_F(EmptyScene, FindsByNameAndPath) {
    Transform& body = Make("Body");
    Transform& arm = Make("Arm", &body);
    Transform& hand = Make("Hand", &arm);
    Transform& finger = Make("Finger", &hand);
    // Each path segment matches direct children only, which is why a bare "Finger" or "Hand" finds
    // nothing from Body. An empty path gives the transform itself, and "." stays where it is.
    const std::vector<std::pair<std::string, Transform*>> lookups = {
        {"Arm", &arm}, {"Arm/Hand", &hand}, {"Arm/Hand/Finger", &finger}, {"./Arm", &arm},
        {"", &body},   {"Finger", nullptr}, {"Arm/Nope", nullptr},        {"Hand", nullptr},
    };
    for (const auto& [path, expected] : lookups)
        EXPECT_EQ(body.Find(path), expected) << path;

    EXPECT_EQ(scene.Find("Body"), &body.gameObject());
    EXPECT_EQ(scene.Find("Body/Arm/Hand"), &hand.gameObject());
    // Scene lookups start at the roots, so the first segment must name a root object.
    EXPECT_EQ(scene.Find("Arm"), nullptr);
    EXPECT_EQ(scene.Find("Body/Leg"), nullptr);
}

TEST_F(EmptyScene, FindTakesTheFirstOfTwinsInSiblingOrder) {
    Transform& tray = Make("Tray");
    Transform& first = Make("Slot", &tray);
    Transform& second = Make("Slot", &tray);
    EXPECT_EQ(tray.Find("Slot"), &first);
    first.SetAsLastSibling();
    EXPECT_EQ(tray.Find("Slot"), &second);
}

TEST_F(EmptyScene, DestroyedChildLeavesItsParentAtTheEndOfTheFrame) {
    Transform& shelf = Make("Shelf");
    Make("A", &shelf);
    Transform& b = Make("B", &shelf);
    Make("C", &shelf);
    Ref<Transform> bRef = RefTo(&b);

    // Destroy only marks the object; until the step ends it is still counted and can be found.
    scene.Destroy(&b.gameObject());
    EXPECT_EQ(shelf.childCount(), 3);
    EXPECT_EQ(shelf.Find("B"), &b);
    engine.StepFixed();
    // The reference b dangles from here on, so only the Ref may be asked whether the object is
    // gone.
    EXPECT_FALSE(bRef);
    EXPECT_THAT(ChildNames(shelf), ElementsAre("A", "C"));
    EXPECT_EQ(shelf.Find("B"), nullptr);
}

TEST_F(EmptyScene, DestroyedParentLeavesNoDanglingChildLinks) {
    Transform& holder = Make("Holder");
    Transform& parent = Make("Parent", &holder);
    Transform& kid = Make("Kid", &parent);
    Ref<Transform> kidRef = RefTo(&kid);

    scene.Destroy(&parent.gameObject());
    engine.StepFixed();
    EXPECT_FALSE(kidRef);
    EXPECT_EQ(holder.childCount(), 0);
    // Only Holder is left: the kid went with its parent instead of moving up to become a root.
    EXPECT_EQ(scene.roots().size(), 1u);
}

}  // namespace
}  // namespace engine
