/*
 * Asks the engine's EventSystem two things: whether a finger is over the UI, and which object is
 * selected. Touches go in through Input, and the pointer query looks up the finger there and hands
 * its position to a callback set by the test. The fixture gives each test an Engine of its own, so
 * touches, callback and selection do not carry over.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"

namespace engine {
namespace {

class EventSystemEngine : public ::testing::Test {
  protected:
    EventSystem& events() { return engine_.eventSystem(); }
    Input& input() { return engine_.input(); }

    Engine engine_{EngineOptions{}};
};

TEST_F(EventSystemEngine, WithoutAUiNoFingerIsOverIt) {
    // A finger is on the screen here, so the answer comes from having no pointer-over test set.
    input().SetTouches({{0, {10.0f, 10.0f}, {}, TouchPhase::Began}});
    EXPECT_FALSE(events().IsPointerOverGameObject(0));
    EXPECT_EQ(events().currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemEngine, PointerTestSeesTheFingersOwnPosition) {
    // Records the positions passed to the callback, which shows both what was asked and whether it
    // was asked at all.
    std::vector<glm::vec2> asked;
    // A UI panel over the left half of the screen.
    events().SetPointerOverTest([&](glm::vec2 p) {
        asked.push_back(p);
        return p.x < 540.0f;
    });
    input().SetTouches({{0, {100.0f, 300.0f}, {}, TouchPhase::Began},
                        {1, {900.0f, 300.0f}, {}, TouchPhase::Moved}});
    // 100 is left of the 540 edge and 900 is right of it, so the two fingers get different answers
    // in the same frame.
    EXPECT_TRUE(events().IsPointerOverGameObject(0));
    EXPECT_FALSE(events().IsPointerOverGameObject(1));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], glm::vec2(100.0f, 300.0f));
    EXPECT_EQ(asked[1], glm::vec2(900.0f, 300.0f));

    // A finger that is not on the screen is over nothing, and the test is not asked.
    EXPECT_FALSE(events().IsPointerOverGameObject(2));
    EXPECT_EQ(asked.size(), 2u);

    engine_.StepFixed();  // the touches are gone with the frame
    EXPECT_FALSE(events().IsPointerOverGameObject(0));

    // Puts finger 0 back at a point that counted as over the panel, so the false below is due to
    // the empty function having removed the test.
    input().SetTouches({{0, {100.0f, 300.0f}, {}, TouchPhase::Began}});
    events().SetPointerOverTest({});
    EXPECT_FALSE(events().IsPointerOverGameObject(0));
}

TEST_F(EventSystemEngine, ScriptedFingerCountsAsFingerZero) {
    events().SetPointerOverTest([](glm::vec2 p) { return p.y > 1800.0f; });
    // No frame is run here: a scripted press or move can be queried as soon as it is supplied.
    input().Press({540.0f, 1900.0f});
    EXPECT_TRUE(events().IsPointerOverGameObject(0));
    input().MoveTo({540.0f, 1000.0f});
    EXPECT_FALSE(events().IsPointerOverGameObject(0));
}

TEST_F(EventSystemEngine, SelectionReadsAsNoneOnceDestroyed) {
    Scene& scene = engine_.scene();
    GameObject* button = scene.CreateGameObject("Button");
    GameObject* other = scene.CreateGameObject("Other");
    events().SetSelectedGameObject(button);
    EXPECT_EQ(events().currentSelectedGameObject(), button);
    events().SetSelectedGameObject(other);
    EXPECT_EQ(events().currentSelectedGameObject(), other);

    // The selection must read as null straight after Destroy, before a frame has run, and still do
    // so after one.
    scene.Destroy(other);
    EXPECT_EQ(events().currentSelectedGameObject(), nullptr);
    engine_.StepFixed();
    EXPECT_EQ(events().currentSelectedGameObject(), nullptr);

    // The button is still alive, so the null below comes from clearing the selection and not from
    // a destroyed object.
    events().SetSelectedGameObject(button);
    events().SetSelectedGameObject(nullptr);
    EXPECT_EQ(events().currentSelectedGameObject(), nullptr);
}

}  // namespace
}  // namespace engine
