/*
 * Pins down the look-up and creation of a per-type manager component, and the delivery order of
 * typed events. The manager tests share one engine and one log capture through their fixture, and
 * use exact log lines to tell a manager found in the scene from one that had to be created. The
 * event tests hand each listener a pointer to one vector of strings, so comparing that vector
 * checks receivers, values and order together. The last test works on a static event that outlives
 * it, so it has to take its listener off again.
 */
#include <gtest/gtest.h>

#include "core/game_events.h"
#include "core/mono_singleton.h"
#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "game/register_components.h"

namespace {

class Probe : public MonoSingleton<Probe> {
    ENGINE_COMPONENT(Probe)
};

class SingletonTest : public ::testing::Test {
  protected:
    // Declared before the engine, so it is built first and destroyed last.
    engine::LogCapture log_;
    engine::Engine engine_{engine::EngineOptions{}};
};

TEST_F(SingletonTest, FirstAccessOfAnAbsentManagerFindsThenCreatesAndLaterAccessesAreSilent) {
    Probe* first = Probe::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(log_.Count("Find MonoSingleton : Probe"), 1);
    EXPECT_EQ(log_.Count("Create MonoSingleton : Probe"), 1);
    EXPECT_EQ(first->gameObject().name(), "Probe");
    EXPECT_TRUE(Probe::isInitialized());

    // Emptied here so that the check below covers just the two repeated accesses.
    log_.Clear();
    EXPECT_EQ(Probe::Instance(), first);
    EXPECT_EQ(Probe::Instance(), first);
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(SingletonTest, AManagerPlacedInTheSceneIsFoundNotCreated) {
    auto* placed = engine_.scene().CreateGameObject("Managers")->AddComponent<Probe>();
    EXPECT_EQ(Probe::Instance(), placed);
    EXPECT_EQ(log_.Count("Find MonoSingleton : Probe"), 1);
    EXPECT_EQ(log_.CountContaining("Create MonoSingleton"), 0);
}

TEST_F(SingletonTest, ADestroyedInstanceCountsAsNone) {
    Probe* first = Probe::Instance();
    engine_.scene().Destroy(&first->gameObject());
    // One step runs between the destroy and the next access, so an access within the same frame is
    // not covered here.
    engine_.StepFixed();
    log_.Clear();
    Probe* second = Probe::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(engine::RefTo(second), engine::Ref<Probe>());
    EXPECT_EQ(log_.Count("Create MonoSingleton : Probe"), 1);
}

// Holds a plain pointer to the test's vector, which must outlive every send that can reach the
// listener.
struct Listener {
    std::vector<std::string>* calls;
    std::string name;
    void OnValue(int v) { calls->push_back(name + ":" + std::to_string(v)); }
    void OnOther(int v) { calls->push_back(name + "-other:" + std::to_string(v)); }
};

TEST(GameEventTest, SendReachesEveryRegistrationInOrder) {
    GameEvent<int> event;
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    event.Send(1);  // no subscriber: nothing happens
    event.Subscribe(&a, &Listener::OnValue);
    event.Subscribe(&b, &Listener::OnValue);
    event.Subscribe(&a, &Listener::OnValue);  // twice: called twice
    event.Send(70);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:70", "b:70", "a:70"}));
}

TEST(GameEventTest, UnsubscribeRemovesTheLatestMatchingRegistrationOnly) {
    GameEvent<int> event;
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    event.Subscribe(&a, &Listener::OnValue);
    event.Subscribe(&b, &Listener::OnValue);
    event.Subscribe(&a, &Listener::OnOther);
    event.Subscribe(&a, &Listener::OnValue);
    // The registrations are a, b, a-other, a. Dropping the last one leaves a, b, a-other; dropping
    // the first would have given b, a-other, a.
    event.Unsubscribe(&a, &Listener::OnValue);
    event.Unsubscribe(&b, &Listener::OnOther);  // not registered: no change
    EXPECT_EQ(event.count(), 3u);
    event.Send(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:5", "b:5", "a-other:5"}));
}

TEST(GameEventTest, ChangesDuringASendApplyFromTheNextSend) {
    GameEvent<int> event;
    std::vector<std::string> calls;
    Listener late{&calls, "late"};
    struct Changer {
        GameEvent<int>* event;
        Listener* late;
        std::vector<std::string>* calls;
        void OnValue(int v) {
            calls->push_back("changer:" + std::to_string(v));
            event->Unsubscribe(this, &Changer::OnValue);
            event->Subscribe(late, &Listener::OnValue);
        }
    } changer{&event, &late, &calls};
    Listener tail{&calls, "tail"};
    event.Subscribe(&changer, &Changer::OnValue);
    event.Subscribe(&tail, &Listener::OnValue);
    // The changer removes itself and adds `late` in the middle of this send, yet `tail` still gets
    // 1 and `late` does not.
    event.Send(1);
    event.Send(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"changer:1", "tail:1", "tail:2", "late:2"}));
}

TEST(GameEventsTest, DiamondValueChangedCarriesTheBalanceToTheSharedHub) {
    std::vector<std::string> calls;
    Listener hud{&calls, "hud"};
    GameEvents::DiamondValueChanged.Subscribe(&hud, &Listener::OnValue);
    GameEvents::SendDiamondValueChangedEvent(70);
    // `hud` is a local and the event is static, so a registration left behind would point at a
    // dead object.
    GameEvents::DiamondValueChanged.Unsubscribe(&hud, &Listener::OnValue);
    GameEvents::SendDiamondValueChangedEvent(80);
    EXPECT_EQ(calls, (std::vector<std::string>{"hud:70"}));
}

}  // namespace
