/*
 * Checks ray casts against box colliders, from the geometry of a single box up to the choice among
 * many in a scene. The fixture builds boxes from a small description and turns a cast into the
 * name of the object hit, so most tests read as a question of who is nearest. The cases cover
 * range, layer mask, hidden or destroyed boxes and ties. Tests that loop over cases clear the
 * scene after each one, so that no box is left to affect the next.
 */
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/runtime/engine.h"
#include "temp_resources.h"

namespace engine {
namespace {

// The defaults give a unit cube at the origin, reaching 0.5 to each side, so a case names only
// what differs from that.
struct BoxSetup {
    glm::vec3 position{0.0f};
    glm::vec3 euler{0.0f};  // degrees
    glm::vec3 scale{1.0f};
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    glm::vec3 parentScale{1.0f};  // the box hangs under a parent at the origin with this scale
};

// A scene that the test fills with boxes.
class BoxScene : public ::testing::Test {
  public:
    BoxCollider* AddBox(const std::string& name, const BoxSetup& s = {}, int layer = 0) {
        Scene& scene = engine_.scene();
        Transform* parent = nullptr;
        // A parent is made only for a scale other than 1. The position is local, so it is scaled
        // too: x = 1 under a parent scale of 3 puts the box at x = 3.
        if (s.parentScale != glm::vec3(1.0f)) {
            GameObject* p = scene.CreateGameObject(name + " parent");
            p->transform().SetLocalScale(s.parentScale);
            parent = &p->transform();
        }
        GameObject* o = scene.CreateGameObject(name, parent);
        o->SetLayer(layer);
        o->transform().SetLocalPosition(s.position);
        o->transform().SetLocalEulerAngles(s.euler);
        o->transform().SetLocalScale(s.scale);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetCenter(s.center);
        box->SetSize(s.size);
        return box;
    }
    // The box at z = `z` in front of a ray from the origin along +Z.
    BoxCollider* AddBoxAhead(const std::string& name, float z, int layer = 0) {
        BoxSetup s;
        s.position = {0.0f, 0.0f, z};
        return AddBox(name, s, layer);
    }
    static Ray Forward() { return {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}; }
    std::string NearestName(const Ray& ray, float maxDistance = INFINITY, int mask = ~0) {
        auto hit = Raycast(engine_.scene(), ray, maxDistance, mask);
        return hit ? hit->gameObject->name() : "<none>";
    }

    LogCapture log_;
    Engine engine_{EngineOptions{}};
};

// Each case sets one box and one ray against an expected distance, measured in world units along
// the ray whatever the length of its direction. A start inside the box counts as a hit at 0.
TEST_F(BoxScene, RaysAgainstTurnedAndScaledBoxes) {
    struct Case {
        const char* name;
        BoxSetup box;
        Ray ray;
        bool hits;
        float distance;
    };
    // Half the diagonal of a unit square, about 0.707. A unit box turned by 45 degrees reaches
    // that far along x, so a ray from x = -5 meets its corner after about 4.293.
    const float corner = std::sqrt(0.5f);
    // Most distances are 5 minus the half extent along the ray: 5 - 0.5 = 4.5 for the unit box, 5
    // - 2 = 3 for a length of 4, and 5 - 1.5 = 3.5 for a length of 3. The diagonal ray covers 4.5
    // on both axes, hence the factor of root 2. A turn of 90 degrees about z carries the centre
    // from (2, 0, 0) to (0, 2, 0).
    const Case cases[] = {
        {"unit box head on", {}, {{0, 0, -5}, {0, 0, 1}}, true, 4.5f},
        {"long direction is unit", {}, {{0, 0, -5}, {0, 0, 10}}, true, 4.5f},
        {"pointing away", {}, {{0, 0, -5}, {0, 0, -1}}, false, 0},
        {"passing beside", {}, {{0.51f, 0, -5}, {0, 0, 1}}, false, 0},
        {"diagonal onto an edge", {}, {{-5, -5, 0}, {1, 1, 0}}, true, 4.5f * std::sqrt(2.0f)},
        {"starts inside", {}, {{0.2f, -0.1f, 0.3f}, {1, 0, 0}}, true, 0.0f},
        {"scaled up", {.scale = {2, 2, 2}}, {{0, 0, -5}, {0, 0, 1}}, true, 4.0f},
        {"stretched along the ray", {.scale = {1, 1, 4}}, {{0, 0, -5}, {0, 0, 1}}, true, 3.0f},
        {"turned 45 about y: corner first",
         {.euler = {0, 45, 0}},
         {{-5, 0, 0}, {1, 0, 0}},
         true,
         5.0f - corner},
        {"turned 45 about y: above it",
         {.euler = {0, 45, 0}},
         {{-5, 0.6f, 0}, {1, 0, 0}},
         false,
         0},
        {"long x turned onto z: along",
         {.euler = {0, 90, 0}, .scale = {4, 1, 1}},
         {{0, 0, -5}, {0, 0, 1}},
         true,
         3.0f},
        {"long x turned onto z: beside",
         {.euler = {0, 90, 0}, .scale = {4, 1, 1}},
         {{1, 0, -5}, {0, 0, 1}},
         false,
         0},
        {"turned centre",
         {.euler = {0, 0, 90}, .center = {2, 0, 0}},
         {{0, 2, -5}, {0, 0, 1}},
         true,
         4.5f},
        {"turned centre: not where unturned",
         {.euler = {0, 0, 90}, .center = {2, 0, 0}},
         {{2, 0, -5}, {0, 0, 1}},
         false,
         0},
        {"size sets the extent", {.size = {1, 1, 3}}, {{0, 0, -5}, {0, 0, 1}}, true, 3.5f},
        {"negative size counts as positive",
         {.size = {-1, -1, -3}},
         {{0, 0, -5}, {0, 0, 1}},
         true,
         3.5f},
        {"moved", {.position = {10, 0, 0}}, {{10, 0, 5}, {0, 0, -1}}, true, 4.5f},
        {"scaled parent",
         {.position = {1, 0, 0}, .parentScale = {3, 3, 3}},
         {{3, 0, -5}, {0, 0, 1}},
         true,
         3.5f},
        {"scaled parent: edge",
         {.position = {1, 0, 0}, .parentScale = {3, 3, 3}},
         {{3, 1.6f, -5}, {0, 0, 1}},
         false,
         0},
        {"flattened to nothing", {.scale = {1, 0, 1}}, {{0, 0, -5}, {0, 0, 1}}, false, 0},
        {"no direction", {}, {{0, 0, -5}, {0, 0, 0}}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxCollider* box = AddBox(c.name, c.box);
        auto hit = Raycast(engine_.scene(), c.ray);
        // Fatal on a mismatch, so the checks below run only when a hit was both expected and
        // found.
        ASSERT_EQ(hit.has_value(), c.hits);
        if (hit) {
            EXPECT_EQ(hit->collider, box);
            EXPECT_EQ(hit->gameObject, &box->gameObject());
            EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
            // The direction is normalized first because the distance is in world units. With the
            // direction (0, 0, 10) the point would otherwise lie ten times too far along.
            glm::vec3 expected = c.ray.origin + glm::normalize(c.ray.direction) * c.distance;
            EXPECT_NEAR(glm::length(hit->point - expected), 0.0f, 1e-4f);
        }
        // Without this, the box of one case would stay at or near the origin and could be hit in
        // the next.
        engine_.scene().Clear();
    }
}

TEST_F(BoxScene, MaxDistanceCutsTheRayShort) {
    AddBoxAhead("Box", 5.0f);  // near face at 4.5
    // The near face is at 5 - 0.5 = 4.5, so 4.4 falls short of it. The next check shows that the
    // limit itself still counts as within range.
    EXPECT_EQ(NearestName(Forward(), 4.4f), "<none>");
    EXPECT_EQ(NearestName(Forward(), 4.5f), "Box");
    EXPECT_EQ(NearestName(Forward(), 100.0f), "Box");
    // A negative range hits nothing, not even a box that contains the start of the ray.
    EXPECT_EQ(NearestName(Forward(), -1.0f), "<none>");
    // From inside, distance 0 is within any range that is not negative.
    EXPECT_EQ(NearestName({{0, 0, 5}, {0, 0, 1}}, 0.0f), "Box");
}

TEST_F(BoxScene, NearestOfSeveralWins) {
    // The boxes are made out of order of distance, so taking the first or the last one made would
    // give the wrong answer.
    AddBoxAhead("Far", 10.0f);
    AddBoxAhead("Near", 3.0f);
    AddBoxAhead("Middle", 6.0f);
    // Closer to the origin than the middle and far boxes, but on the other side of it, so a ray
    // along +Z must not report it.
    AddBoxAhead("Behind", -4.0f);
    auto hit = Raycast(engine_.scene(), Forward());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "Near");
    EXPECT_NEAR(hit->distance, 2.5f, 1e-5f);
    // Starting inside the middle box beats the one just ahead of it.
    EXPECT_EQ(NearestName({{0, 0, 6.4f}, {0, 0, -1}}), "Middle");
}

// The three boxes stand in one line, so each mask shows which is the nearest of those it lets
// through.
TEST_F(BoxScene, LayerMaskPicksTheLayersThatCount) {
    const int kRings = 8;
    // Layer 31 is the top bit of a 32-bit mask, which makes the signed value negative. The tests
    // with it fail if a mask is judged by its sign and not by its bits.
    const int kWalls = 31;
    AddBoxAhead("Wall", 2.0f, kWalls);
    AddBoxAhead("Ring", 5.0f, kRings);
    AddBoxAhead("Floor", 8.0f, 0);
    EXPECT_EQ(NearestName(Forward()), "Wall");
    EXPECT_EQ(NearestName(Forward(), INFINITY, Layers::Mask(kRings)), "Ring");
    EXPECT_EQ(NearestName(Forward(), INFINITY, ~Layers::Mask(kWalls)), "Ring");
    EXPECT_EQ(NearestName(Forward(), INFINITY, Layers::Mask(0)), "Floor");
    EXPECT_EQ(NearestName(Forward(), INFINITY, Layers::Mask(kWalls)), "Wall");
    // An empty mask lets no layer through, layer 0 included.
    EXPECT_EQ(NearestName(Forward(), INFINITY, 0), "<none>");
}

TEST_F(BoxScene, SkipsWhatIsNotThere) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the box and the
        // scene are handed in.
        void (*hide)(BoxCollider& near, Scene& scene);
    };
    // A destroyed object or collider must be skipped at once, before the sweep takes it out. The
    // last case runs the sweep as well.
    const Case cases[] = {
        {"inactive object", [](BoxCollider& b, Scene&) { b.gameObject().SetActive(false); }},
        {"inactive parent",
         [](BoxCollider& b, Scene& s) {
             GameObject* parent = s.CreateGameObject("Parent");
             b.transform().SetParent(&parent->transform());
             parent->SetActive(false);
         }},
        {"disabled collider", [](BoxCollider& b, Scene&) { b.SetEnabled(false); }},
        {"object being destroyed", [](BoxCollider& b, Scene& s) { s.Destroy(&b.gameObject()); }},
        {"collider being destroyed", [](BoxCollider& b, Scene& s) { s.Destroy(&b); }},
        {"destroyed and swept",
         [](BoxCollider& b, Scene& s) {
             s.Destroy(&b.gameObject());
             s.FlushDestroyed();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxCollider* nearBox = AddBoxAhead("Near", 2.0f);
        AddBoxAhead("Far", 6.0f);
        // Makes sure the near box is hit before it is hidden; otherwise a hit on "Far" would prove
        // nothing.
        ASSERT_EQ(NearestName(Forward()), "Near");
        // nearBox is not touched after this call, since the last case has already swept the box
        // away.
        c.hide(*nearBox, engine_.scene());
        EXPECT_EQ(NearestName(Forward()), "Far");
        engine_.scene().Clear();
    }
}

// At equal distance the collider made first wins, however late it was woken or switched on, so the
// result does not depend on the order of activation.
TEST_F(BoxScene, EqualDistancesGoToTheOlderCollider) {
    struct Case {
        const char* name;
        // Makes two boxes at the same place, the older first; returns the older one's name.
        void (*make)(BoxScene& scene);
    };
    // The functions get the fixture as an argument, since a lambda turned into a function pointer
    // cannot capture this. They can use its helpers because those are public.
    const Case cases[] = {
        {"both woken as made",
         [](BoxScene& t) {
             t.AddBoxAhead("Older", 4.0f);
             t.AddBoxAhead("Newer", 4.0f);
         }},
        {"the older woken last",
         [](BoxScene& t) {
             // Made inactive, so it wakes only after the newer box has.
             GameObject* sleeper = t.engine_.scene().CreateGameObject("Older");
             sleeper->SetActive(false);
             sleeper->transform().SetLocalPosition({0, 0, 4});
             sleeper->AddComponent<BoxCollider>();
             t.AddBoxAhead("Newer", 4.0f);
             // Waking the older box now puts it behind the newer one in order of waking, yet it
             // still has to win the tie.
             sleeper->SetActive(true);
         }},
        {"the older switched off and on again",
         [](BoxScene& t) {
             BoxCollider* older = t.AddBoxAhead("Older", 4.0f);
             t.AddBoxAhead("Newer", 4.0f);
             // With the older box off, the newer one is hit, which shows that it really stands
             // there as the second candidate.
             older->SetEnabled(false);
             EXPECT_EQ(t.NearestName(Forward()), "Newer");
             older->SetEnabled(true);
         }},
        {"after a farther box made first",
         [](BoxScene& t) {
             // The oldest of the three but farther away: age decides only between equal distances.
             t.AddBoxAhead("Far", 9.0f);
             t.AddBoxAhead("Older", 4.0f);
             t.AddBoxAhead("Newer", 4.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(*this);
        EXPECT_EQ(NearestName(Forward()), "Older");
        engine_.scene().Clear();
    }
}

// Follows the scene's list of colliders through waking, destruction, the sweep and clearing. Box i
// stands at z = 2 + i, so the nearest one left shows which boxes still count.
TEST_F(BoxScene, TheCastListHoldsExactlyTheWokenCollidersThatRemain) {
    Scene& scene = engine_.scene();
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 6; ++i)
        boxes.push_back(AddBoxAhead("Box" + std::to_string(i), 2.0f + static_cast<float>(i)));
    GameObject* asleep = scene.CreateGameObject("Asleep");
    // Switched off before the collider is added, so the collider never wakes and never enters the
    // list.
    asleep->SetActive(false);
    asleep->AddComponent<BoxCollider>();
    EXPECT_EQ(scene.colliders().colliders(), boxes) << "oldest first; one never woken is not in";

    // Gone in every way a frame can lose one: its object, itself, its parent.
    scene.Destroy(&boxes[0]->gameObject());
    // Destroys only the collider and leaves its object in the scene. Box 0 went with its object,
    // and box 4 goes with its parent below.
    scene.Destroy(boxes[2]);
    GameObject* parent = scene.CreateGameObject("Parent");
    boxes[4]->transform().SetParent(&parent->transform());
    scene.Destroy(parent);
    // Until the sweep at the end of the frame they are listed and skipped.
    EXPECT_EQ(NearestName(Forward()), "Box1");
    // The sweep takes out 0, 2 and 4 and must keep the rest in their order, as the order of age
    // settles ties.
    scene.FlushDestroyed();
    EXPECT_EQ(scene.colliders().colliders(),
              (std::vector<BoxCollider*>{boxes[1], boxes[3], boxes[5]}));
    EXPECT_EQ(NearestName(Forward()), "Box1");

    // Clearing the scene empties it.
    scene.Clear();
    EXPECT_TRUE(scene.colliders().colliders().empty());
    EXPECT_EQ(NearestName(Forward()), "<none>");
    // The list refills as new ones wake.
    AddBoxAhead("Again", 3.0f);
    EXPECT_EQ(NearestName(Forward()), "Again");
}

// Casting on the collider itself tests only shape and range. Layer and enabled state are filters
// of the cast through the scene, so callers who use this directly must check them on their own.
TEST_F(BoxScene, ColliderAloneIgnoresLayerAndEnabledState) {
    BoxCollider* box = AddBoxAhead("Box", 5.0f, 3);
    box->SetEnabled(false);
    auto hit = box->Raycast(Forward(), 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-5f);
    EXPECT_FALSE(box->Raycast(Forward(), 4.0f));
}

TEST(BoxColliderTemplate, FieldsComeFromTheTemplate) {
    TempResources data;
    data.Write("Prefabs/Crate.json", R"({"name": "Crate", "position": [0, 0, 10],
        "components": [{"type": "BoxCollider", "center": [0, 1, 0], "size": [2, 4, 2]}]})");
    EngineOptions options;
    options.dataRoot = data.root();
    Engine engine{std::move(options)};
    // Made after the engine, so lines logged while it starts are not captured, and the check for
    // an empty log covers just the loading and the casts.
    LogCapture log;
    GameObject* crate = engine.resources().Instantiate("Prefabs/Crate");
    ASSERT_NE(crate, nullptr);
    auto* box = crate->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    // Exact comparison works because these whole numbers are represented exactly as floats.
    EXPECT_EQ(box->center(), glm::vec3(0, 1, 0));
    EXPECT_EQ(box->size(), glm::vec3(2, 4, 2));
    // The box spans y in [-1, 3] around the object.
    EXPECT_TRUE(Raycast(engine.scene(), {{0, 2.9f, 0}, {0, 0, 1}}));
    // The centre at y = 1 and half the height of 4 put the lower face at 1 - 2 = -1. The ray at
    // -1.1 passes just below it, while the one at 2.9 stays under the upper face at 3.
    EXPECT_FALSE(Raycast(engine.scene(), {{0, -1.1f, 0}, {0, 0, 1}}));
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace engine
