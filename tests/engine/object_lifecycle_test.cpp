/*
 * Drives the engine through its public calls and checks the exact order of lifecycle calls that
 * components receive. Recorders on spawned objects append lines to one shared journal; a test
 * changes the scene, steps the engine by whole frames, then takes the journal and compares it with
 * an expected list. Hooks let a test act from inside a call, which is how creation and destruction
 * in the middle of a frame are reached. Taking the journal also empties it, so each expectation
 * covers just the calls since the previous take. Handles and type lookups are checked against the
 * same scene, before and after deferred destruction.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using Journal = std::vector<std::string>;

// What a test wants to happen inside a lifecycle call, after the call has been noted.
struct Hooks {
    // The empty defaults let a test name just the hook it needs, as in `{.awake = ...}`. An empty
    // function is skipped when the call is noted.
    std::function<void(Component&)> awake = {};
    std::function<void(Component&)> start = {};
    std::function<void(Component&)> update = {};
    std::function<void(Component&)> destroy = {};
    std::function<void(Component&)> screen = {};
};

// Notes every lifecycle call as "Call:label".
class Recorder : public Component {
    ENGINE_COMPONENT(Recorder)

  public:
    // The journal is held by reference and must outlive the component, because OnDisable and
    // OnDestroy may still write to it while the engine shuts down.
    Recorder(Journal& journal, std::string label, Hooks hooks = {})
        : journal_(journal), label_(std::move(label)), hooks_(std::move(hooks)) {}

  protected:
    void Awake() override { Note("Awake", hooks_.awake); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start", hooks_.start); }
    void Update() override { Note("Update", hooks_.update); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy", hooks_.destroy); }
    void OnScreenSizeChanged() override { Note("OnScreenSizeChanged", hooks_.screen); }

  private:
    // The line is written before the hook runs. A hook that throws therefore still leaves its
    // entry, and calls caused by the hook appear after the call that caused them.
    void Note(const char* call, const std::function<void(Component&)>& hook = {}) {
        journal_.push_back(std::string(call) + ":" + label_);
        if (hook)
            hook(*this);
    }

    // Shared by the recorders of a test, so the order between different components is visible, not
    // just the order within one.
    Journal& journal_;
    std::string label_;
    Hooks hooks_;
};

// A second type, for lookups by type.
class Marker : public Component {
    ENGINE_COMPONENT(Marker)
};

class FreshScene : public ::testing::Test {
  protected:
    // Spawns a root (or a child of `parent`) named `label` carrying a recorder.
    Recorder* Spawn(const std::string& label, Hooks hooks = {}, Transform* parent = nullptr) {
        GameObject* o = scene.CreateGameObject(label, parent);
        // On an active object Awake runs inside AddComponent, so the hooks must arrive through the
        // constructor; setting them on the returned pointer would be too late for `awake`.
        return o->AddComponent<Recorder>(journal, label, std::move(hooks));
    }
    // The calls noted since the last Take.
    Journal Take() { return std::exchange(journal, {}); }

    Journal journal;  // declared first: the engine's shutdown still reports to it
    Engine engine{EngineOptions{}};
    // A reference into the engine, so it has to be declared after it.
    Scene& scene = engine.scene();
};

// ---- Awake, OnEnable, Start, Update ----------------------------------------------------------

TEST_F(FreshScene, WakesAtCreationAndStartsEveryoneBeforeTheFirstUpdate) {
    Spawn("A");
    Spawn("B");
    EXPECT_THAT(Take(), ElementsAre("Awake:A", "OnEnable:A", "Awake:B", "OnEnable:B"));

    // Starting is a separate pass ahead of updating: B has started before A gets its first Update,
    // so an Update can rely on the Start of components that were there before the frame.
    engine.StepFixed();
    EXPECT_THAT(Take(), ElementsAre("Start:A", "Start:B", "Update:A", "Update:B"));
    engine.StepFixed();
    EXPECT_THAT(Take(), ElementsAre("Update:A", "Update:B"));
}

TEST_F(FreshScene, AnExceptionInAwakeIsReportedAndTheSceneGoesOn) {
    // The capture must exist before the spawn, since Awake throws and is logged during that call.
    LogCapture log;
    Spawn("Thrower", {.awake = [](Component&) { throw std::runtime_error("misconfigured"); }});
    Spawn("Next");
    // The report names the component type, the call, the object and the exception text, and
    // appears exactly once. The component is not disabled by the failure: OnEnable, Start and
    // Update follow as usual.
    EXPECT_EQ(log.Count("Exception in Recorder.Awake on 'Thrower': misconfigured"), 1);
    EXPECT_THAT(Take(),
                ElementsAre("Awake:Thrower", "OnEnable:Thrower", "Awake:Next", "OnEnable:Next"));
    engine.StepFixed();
    EXPECT_THAT(Take(),
                ElementsAre("Start:Thrower", "Start:Next", "Update:Thrower", "Update:Next"));
}

// ---- screen size -------------------------------------------------------------------------------

TEST_F(FreshScene, AChangedScreenIsHeardOnceAtTheStartOfTheNextFrameByEveryAwokenComponent) {
    Spawn("A");
    Recorder* hidden = Spawn("Hidden");
    hidden->gameObject().SetActive(false);  // awoken once, inactive now: still hears it
    GameObject* sleeper = scene.CreateGameObject("Sleeper");
    sleeper->SetActive(false);
    sleeper->AddComponent<Recorder>(journal, "Sleeper");  // never awoken: wakes at the new size
    engine.StepFixed();
    // Drops the wake and first-frame calls, so the next expectations hold screen calls and updates
    // alone.
    Take();

    // Assigning just stores the size; the next frame notices the difference. Hidden hears it
    // although it gets no Update, because having been awoken is what counts, not being active.
    engine.screen() = {800, 600};
    EXPECT_THAT(Take(), ElementsAre()) << "nothing hears it inside the assignment";
    engine.StepFixed();
    EXPECT_THAT(Take(),
                ElementsAre("OnScreenSizeChanged:A", "OnScreenSizeChanged:Hidden", "Update:A"));
    engine.StepFixed();
    EXPECT_THAT(Take(), ElementsAre("Update:A")) << "heard once";

    // The comparison is by value, so assigning 800 by 600 over 800 by 600 triggers nothing.
    engine.screen() = {800, 600};
    engine.StepFixed();
    EXPECT_THAT(Take(), ElementsAre("Update:A")) << "the same size again is no change";
}

TEST_F(FreshScene, AComponentAddedWhileTheScreenChangeIsHeardWaitsForTheNextChange) {
    // B wakes in the middle of the screen pass and is not added to that pass. The Start pass comes
    // later in the same frame, so B still starts and updates in it.
    Spawn("A", {.screen = [&](Component&) { Spawn("B"); }});
    engine.StepFixed();
    Take();
    engine.screen() = {1080, 2340};
    engine.StepFixed();
    EXPECT_THAT(Take(), ElementsAre("OnScreenSizeChanged:A", "Awake:B", "OnEnable:B", "Start:B",
                                    "Update:A", "Update:B"));
}

TEST_F(FreshScene, ComponentCreatedDuringUpdateStartsNextFrame) {
    int frame = 0;
    Spawn("A", {.update = [&](Component& self) {
              // Spawning is limited to the first frame; without the guard A would add two more
              // recorders on each update.
              if (++frame != 1)
                  return;
              Spawn("B");
              self.gameObject().AddComponent<Recorder>(journal, "A2");
          }});
    Take();

    engine.StepFixed();
    EXPECT_THAT(Take(), ElementsAre("Start:A", "Update:A", "Awake:B", "OnEnable:B", "Awake:A2",
                                    "OnEnable:A2"));
    engine.StepFixed();
    // Updates follow the order in which components were added, not the object they sit on: A2
    // shares A's object but was added after B, so it runs after B.
    EXPECT_THAT(Take(), ElementsAre("Start:B", "Start:A2", "Update:A", "Update:B", "Update:A2"));
}

TEST_F(FreshScene, ComponentWokenDuringStartStartsInTheSamePass) {
    // The Start pass keeps going while Starts wake further components. A's Start brings B, B's
    // Start brings C, and the three have started before the first Update of that frame.
    Spawn("A",
          {.start = [&](Component&) { Spawn("B", {.start = [&](Component&) { Spawn("C"); }}); }});

    Take();

    engine.StepFixed();
    EXPECT_THAT(Take(), ElementsAre("Start:A", "Awake:B", "OnEnable:B", "Start:B", "Awake:C",
                                    "OnEnable:C", "Start:C", "Update:A", "Update:B", "Update:C"));
}

TEST_F(FreshScene, StartWaitsUntilTheComponentFirstRunsAndHappensOnce) {
    Recorder* a = Spawn("A");
    // Disabled before any frame has run, so Start stays owed through the three frames below.
    a->SetEnabled(false);
    engine.RunFrames(3);
    EXPECT_THAT(Take(), ElementsAre("Awake:A", "OnEnable:A", "OnDisable:A"));

    // Enabling calls OnEnable at once, but the owed Start waits for the next frame's Start pass.
    a->SetEnabled(true);
    engine.StepFixed();
    EXPECT_THAT(Take(), ElementsAre("OnEnable:A", "Start:A", "Update:A"));

    // Once Start has happened, a further off and on cycle brings back OnEnable and Update without
    // a second Start.
    a->SetEnabled(false);
    engine.StepFixed();
    a->SetEnabled(true);
    engine.StepFixed();
    EXPECT_THAT(Take(), ElementsAre("OnDisable:A", "OnEnable:A", "Update:A"));
}

TEST_F(FreshScene, InactiveObjectWakesOnFirstActivation) {
    GameObject* sleeper = scene.CreateGameObject("Sleeper");
    sleeper->SetActive(false);
    sleeper->AddComponent<Recorder>(journal, "S");
    // Kid is active in its own right but sits under an inactive parent, so it does not wake
    // either.
    Spawn("Kid", {}, &sleeper->transform());
    engine.RunFrames(2);
    EXPECT_THAT(Take(), ElementsAre());

    // Activation wakes the parent before its child, and finishes Awake and OnEnable on one before
    // moving to the next.
    sleeper->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("Awake:S", "OnEnable:S", "Awake:Kid", "OnEnable:Kid"));
    engine.StepFixed();
    EXPECT_THAT(Take(), ElementsAre("Start:S", "Start:Kid", "Update:S", "Update:Kid"));

    // The second activation brings OnEnable but neither Awake nor Start, since both happen once
    // per component.
    sleeper->SetActive(false);
    engine.StepFixed();
    sleeper->SetActive(true);
    engine.StepFixed();
    EXPECT_THAT(Take(), ElementsAre("OnDisable:S", "OnDisable:Kid", "OnEnable:S", "OnEnable:Kid",
                                    "Update:S", "Update:Kid"));
}

// ---- SetActive and SetEnabled transitions ----------------------------------------------------

enum class Toggle { ParentOff, ParentOn, ChildOff, ChildOn, ComponentOff, ComponentOn };

// One row of the table: toggles applied in order from a fully active state, and the exact calls
// they must cause.
struct ToggleCase {
    // Also becomes the test's name, so it must be unique and made of characters GoogleTest accepts
    // there.
    const char* name;
    std::vector<Toggle> toggles;
    Journal expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ToggleCase. Without it a failing case would print as raw bytes.
void PrintTo(const ToggleCase& c, std::ostream* os) {
    *os << c.name;
}

// FreshScene already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class Activation : public FreshScene, public ::testing::WithParamInterface<ToggleCase> {};

// A parent "P" and a child "C", each with a recorder; the toggles run before any frame.
TEST_P(Activation, CallsOnEnableAndOnDisableWithTheEffectiveState) {
    Recorder* p = Spawn("P");
    Recorder* c = Spawn("C", {}, &p->transform());
    // Removes the Awake and OnEnable lines of both spawns, leaving just what the toggles cause.
    Take();
    for (Toggle t : GetParam().toggles) {
        switch (t) {
            case Toggle::ParentOff:
                p->gameObject().SetActive(false);
                break;
            case Toggle::ParentOn:
                p->gameObject().SetActive(true);
                break;
            case Toggle::ChildOff:
                c->gameObject().SetActive(false);
                break;
            case Toggle::ChildOn:
                c->gameObject().SetActive(true);
                break;
            case Toggle::ComponentOff:
                c->SetEnabled(false);
                break;
            case Toggle::ComponentOn:
                c->SetEnabled(true);
                break;
        }
    }
    EXPECT_EQ(Take(), GetParam().expected);
}

// A recorder is effectively on when its own flag, its object and the object's ancestors are on,
// and a call comes only when that result changes. In ChildBackOnUnderInactiveParentWaits, ChildOff
// gives OnDisable:C, ParentOff gives just OnDisable:P because C is already off, ChildOn gives
// nothing under the inactive parent, and ParentOn then enables P followed by C.
INSTANTIATE_TEST_SUITE_P(
    Toggles, Activation,
    ::testing::Values(
        ToggleCase{"ParentOffDisablesBoth", {Toggle::ParentOff}, {"OnDisable:P", "OnDisable:C"}},
        ToggleCase{"ParentCycle",
                   {Toggle::ParentOff, Toggle::ParentOn},
                   {"OnDisable:P", "OnDisable:C", "OnEnable:P", "OnEnable:C"}},
        ToggleCase{"InactiveChildStaysOffThroughParentCycle",
                   {Toggle::ChildOff, Toggle::ParentOff, Toggle::ParentOn},
                   {"OnDisable:C", "OnDisable:P", "OnEnable:P"}},
        ToggleCase{"DisabledComponentStaysQuietThroughParentCycle",
                   {Toggle::ComponentOff, Toggle::ParentOff, Toggle::ParentOn},
                   {"OnDisable:C", "OnDisable:P", "OnEnable:P"}},
        ToggleCase{"ComponentToggledUnderInactiveParentWaits",
                   {Toggle::ParentOff, Toggle::ComponentOff, Toggle::ComponentOn, Toggle::ParentOn},
                   {"OnDisable:P", "OnDisable:C", "OnEnable:P", "OnEnable:C"}},
        ToggleCase{"ChildBackOnUnderInactiveParentWaits",
                   {Toggle::ChildOff, Toggle::ParentOff, Toggle::ChildOn, Toggle::ParentOn},
                   {"OnDisable:C", "OnDisable:P", "OnEnable:P", "OnEnable:C"}},
        ToggleCase{"RepeatedStatesAreNoOps",
                   {Toggle::ParentOn, Toggle::ChildOn, Toggle::ComponentOn},
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FreshScene, MovingUnderAnInactiveParentDisables) {
    Recorder* a = Spawn("A");
    GameObject* shelf = scene.CreateGameObject("Shelf");
    shelf->SetActive(false);
    Take();

    // Reparenting re-evaluates the effective state at once. The object's own active flag is
    // untouched, so moving it back to the root enables it again without a SetActive.
    a->transform().SetParent(&shelf->transform());
    EXPECT_FALSE(a->gameObject().activeInHierarchy());
    EXPECT_TRUE(a->gameObject().activeSelf());
    a->transform().SetParent(nullptr);
    EXPECT_THAT(Take(), ElementsAre("OnDisable:A", "OnEnable:A"));
}

// ---- deferred destruction --------------------------------------------------------------------

TEST_F(FreshScene, DestroyTakesEffectAtTheEndOfTheFrame) {
    Recorder* a = Spawn("A");
    GameObject* object = &a->gameObject();
    Ref<GameObject> objectRef = RefTo(object);
    Ref<Recorder> componentRef = RefTo(a);
    Ref<Transform> transformRef = RefTo(&object->transform());
    engine.StepFixed();
    Take();

    scene.Destroy(object);
    // A repeated request is harmless: OnDisable and OnDestroy still come once each.
    scene.Destroy(object);
    EXPECT_TRUE(object->isDestroying());
    // Until the frame ends the object stays alive and handles keep resolving, so code holding one
    // can finish its work. Lookups by type and by name skip it immediately.
    EXPECT_EQ(objectRef.get(), object);
    EXPECT_EQ(componentRef.get(), a);
    EXPECT_EQ(transformRef.get(), &object->transform());
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(scene.Find("A"), nullptr);
    EXPECT_THAT(Take(), ElementsAre());

    // The object was doomed between frames, so this frame tears it down without giving it another
    // Update.
    engine.StepFixed();
    EXPECT_THAT(Take(), ElementsAre("OnDisable:A", "OnDestroy:A"));
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(transformRef);
    EXPECT_EQ(scene.objectCount(), 0u);

    engine.RunFrames(2);
    EXPECT_THAT(Take(), ElementsAre());
}

TEST_F(FreshScene, ChildrenGoWithTheirParent) {
    GameObject* holder = scene.CreateGameObject("Holder");
    Recorder* p = Spawn("P", {}, &holder->transform());
    Recorder* c1 = Spawn("C1", {}, &p->transform());
    Recorder* g = Spawn("G", {}, &c1->transform());
    Recorder* c2 = Spawn("C2", {}, &p->transform());
    std::vector<Ref<GameObject>> doomed = {RefTo(&p->gameObject()), RefTo(&c1->gameObject()),
                                           RefTo(&g->gameObject()), RefTo(&c2->gameObject())};
    engine.StepFixed();
    Take();

    scene.Destroy(&p->gameObject());
    // The mark reaches grandchildren inside the Destroy call and does not spread up to the holder.
    EXPECT_TRUE(g->gameObject().isDestroying());
    EXPECT_TRUE(c2->gameObject().isDestroying());
    EXPECT_FALSE(holder->isDestroying());
    engine.StepFixed();

    // The order among the doomed objects is deliberately left open here.
    EXPECT_THAT(Take(),
                UnorderedElementsAre("OnDisable:P", "OnDestroy:P", "OnDisable:C1", "OnDestroy:C1",
                                     "OnDisable:G", "OnDestroy:G", "OnDisable:C2", "OnDestroy:C2"));
    for (const auto& ref : doomed)
        EXPECT_FALSE(ref);
    // The surviving parent must drop the destroyed child from its list, or it would keep a link to
    // a dead object.
    EXPECT_EQ(holder->transform().childCount(), 0);
    EXPECT_EQ(scene.objectCount(), 1u);
}

TEST_F(FreshScene, ObjectDestroyedDuringAnUpdateIsNotUpdatedAgain) {
    // Declared ahead of the spawns because the hooks capture the handles by reference; they are
    // filled in before the hooks first read them in frame 2.
    Ref<GameObject> a;
    Ref<GameObject> c;
    int frame = 0;
    a = RefTo(&Spawn("A", {.update =
                               [&](Component&) {
                                   // A runs before C, so C is doomed before its turn and misses
                                   // its Update in this frame. A itself is doomed by B after it
                                   // has already updated.
                                   if (++frame == 2)
                                       scene.Destroy(c.get());
                               }})
                   ->gameObject());
    Spawn("B", {.update = [&](Component&) {
              if (frame == 2)
                  scene.Destroy(a.get());
          }});
    c = RefTo(&Spawn("C")->gameObject());
    engine.StepFixed();
    Take();

    engine.StepFixed();
    Journal frame2 = Take();
    // Guards the iterator arithmetic below, which would step past the end of a shorter journal.
    ASSERT_GE(frame2.size(), 2u);
    EXPECT_THAT(Journal(frame2.begin(), frame2.begin() + 2), ElementsAre("Update:A", "Update:B"));
    EXPECT_THAT(Journal(frame2.begin() + 2, frame2.end()),
                UnorderedElementsAre("OnDisable:C", "OnDestroy:C", "OnDisable:A", "OnDestroy:A"));
    engine.StepFixed();
    EXPECT_THAT(Take(), ElementsAre("Update:B"));
}

TEST_F(FreshScene, UpdateMayCreateAndDestroyManyObjects) {
    std::vector<GameObject*> previous;
    Spawn("Spawner", {.update = [&](Component&) {
              for (GameObject* o : previous)
                  scene.Destroy(o);
              // The pointers are dead once this frame ends, so they must be dropped now; the next
              // frame would otherwise destroy freed objects.
              previous.clear();
              for (int i = 0; i < 40; ++i)
                  previous.push_back(&Spawn("Wave")->gameObject());
          }});
    // The journal is not taken in between, so the counts span five frames: 5 waves of 40 wake
    // (200), and 4 of those waves start and are destroyed (160).
    engine.RunFrames(5);

    auto count = [&](const std::string& line) {
        return static_cast<int>(std::count(journal.begin(), journal.end(), line));
    };
    EXPECT_EQ(count("Update:Spawner"), 5);
    EXPECT_EQ(count("Awake:Wave"), 200);
    // Each wave starts the frame after it was made, and the spawner (earlier in order) dooms it
    // in that frame before its first Update.
    EXPECT_EQ(count("Start:Wave"), 160);
    EXPECT_EQ(count("Update:Wave"), 0);
    EXPECT_EQ(count("OnDestroy:Wave"), 160);
    // The spawner plus the last wave of 40, which no later frame has doomed yet.
    EXPECT_EQ(scene.objectCount(), 41u);
}

TEST_F(FreshScene, OnDestroyMayCreateAndDestroyObjects) {
    Recorder* bystander = Spawn("Bystander");
    Ref<GameObject> bystanderRef = RefTo(&bystander->gameObject());
    Ref<GameObject> lateRef;
    Ref<GameObject> phoenixRef;
    // The hook captures locals of the test body, so it has to run before the body returns.
    // Leftover components are destroyed with the engine, after those locals are gone; A is
    // destroyed explicitly below, which keeps this in order.
    Recorder* a = Spawn("A", {.destroy = [&](Component& self) {
                            phoenixRef = RefTo(&Spawn("Phoenix")->gameObject());
                            lateRef = RefTo(&Spawn("Late", {}, &self.transform())->gameObject());
                            // Destroying from inside OnDestroy is handled within the same frame's
                            // destruction: the bystander, which has already updated, is gone when
                            // the step returns.
                            scene.Destroy(&bystander->gameObject());
                        }});
    engine.StepFixed();
    Take();

    scene.Destroy(&a->gameObject());
    engine.StepFixed();
    // "Late" is pending from birth, like anything added to a doomed object: it never wakes.
    EXPECT_THAT(Take(), UnorderedElementsAre("Update:Bystander", "OnDisable:A", "OnDestroy:A",
                                             "Awake:Phoenix", "OnEnable:Phoenix",
                                             "OnDisable:Bystander", "OnDestroy:Bystander"));
    EXPECT_FALSE(lateRef);
    EXPECT_FALSE(bystanderRef);
    // Phoenix woke during destruction under no doomed parent, so it lives on, and its Start waits
    // for the next frame.
    ASSERT_TRUE(phoenixRef);

    engine.StepFixed();
    EXPECT_THAT(Take(), ElementsAre("Start:Phoenix", "Update:Phoenix"));
    EXPECT_EQ(scene.objectCount(), 1u);
}

TEST_F(FreshScene, ObjectMadeUnderADoomedParentGoesWithIt) {
    Recorder* p = Spawn("P");
    Ref<GameObject> kid;
    int frame = 0;
    Spawn("Maker", {.update = [&](Component&) {
              if (++frame != 2)
                  return;
              scene.Destroy(&p->gameObject());
              kid = RefTo(&Spawn("Kid", {}, &p->transform())->gameObject());
              // Pending with its parent from the moment it is there.
              EXPECT_TRUE(kid->isDestroying());
              // The one recorder found is Maker's; P and Kid are both pending and therefore
              // skipped.
              EXPECT_EQ(scene.FindObjectsOfType<Recorder>().size(), 1u);
          }});
    engine.StepFixed();
    Take();

    engine.StepFixed();
    EXPECT_FALSE(kid);
    // P updates before Maker dooms it. Kid leaves no line at all: it never woke, so it gets no
    // OnDisable or OnDestroy.
    EXPECT_THAT(Take(), ElementsAre("Update:P", "Update:Maker", "OnDisable:P", "OnDestroy:P"));
}

TEST_F(FreshScene, ChildMovedOutOfADoomedParentSurvives) {
    Recorder* p = Spawn("P");
    Recorder* kid = Spawn("Kid", {}, &p->transform());
    Recorder* doomedKid = Spawn("DoomedKid", {}, &p->transform());
    engine.StepFixed();
    Take();

    scene.Destroy(&doomedKid->gameObject());
    scene.Destroy(&p->gameObject());
    EXPECT_TRUE(kid->gameObject().isDestroying());
    // Kid was pending only through its parent, so leaving the parent before the frame ends clears
    // the mark. DoomedKid had its own Destroy request and stays doomed wherever it is moved.
    kid->transform().SetParent(nullptr);
    doomedKid->transform().SetParent(nullptr);
    EXPECT_FALSE(kid->gameObject().isDestroying());
    EXPECT_TRUE(doomedKid->gameObject().isDestroying());
    EXPECT_THAT(scene.FindObjectsOfType<Recorder>(), ElementsAre(kid));
    engine.StepFixed();
    EXPECT_THAT(Take(), UnorderedElementsAre("Update:Kid", "OnDisable:P", "OnDestroy:P",
                                             "OnDisable:DoomedKid", "OnDestroy:DoomedKid"));

    EXPECT_EQ(scene.objectCount(), 1u);
    engine.StepFixed();
    EXPECT_THAT(Take(), ElementsAre("Update:Kid"));
    // A rescued object is an ordinary one again and can be destroyed later in the usual way.
    scene.Destroy(&kid->gameObject());
    engine.StepFixed();
    EXPECT_THAT(Take(), ElementsAre("OnDisable:Kid", "OnDestroy:Kid"));
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(FreshScene, DestroyingAComponentLeavesItsObject) {
    Recorder* a = Spawn("A");
    auto* b = a->gameObject().AddComponent<Recorder>(journal, "B");
    Ref<Recorder> aRef = RefTo(a);
    Ref<GameObject> objectRef = RefTo(&a->gameObject());
    engine.StepFixed();
    Take();

    // Passing a component dooms that component alone; GetComponent skips it at once and returns
    // the next match on the object.
    scene.Destroy(a);
    EXPECT_TRUE(a->isDestroying());
    EXPECT_EQ(objectRef->GetComponent<Recorder>(), b);
    engine.StepFixed();
    EXPECT_THAT(Take(), ElementsAre("Update:B", "OnDisable:A", "OnDestroy:A"));
    EXPECT_FALSE(aRef);
    ASSERT_TRUE(objectRef);
    // Just B remains, which also shows that the transform is not counted among the components.
    EXPECT_EQ(objectRef->components().size(), 1u);
}

TEST_F(FreshScene, ComponentThatNeverWokeGetsNoOnDestroy) {
    GameObject* sleeper = scene.CreateGameObject("Sleeper");
    sleeper->SetActive(false);
    // The handle proves that the component is really freed, since the journal stays empty whether
    // or not that happens.
    Ref<Recorder> ref = RefTo(sleeper->AddComponent<Recorder>(journal, "S"));
    scene.Destroy(sleeper);
    engine.StepFixed();
    EXPECT_FALSE(ref);
    EXPECT_THAT(Take(), ElementsAre());
}

// Uses no fixture because the engine must die inside the test: the inner block ends its life while
// the journal outside is still there to be read.
TEST(EngineShutdown, DestroysWhatIsLeft) {
    Journal journal;
    {
        Engine engine{EngineOptions{}};
        engine.scene().CreateGameObject("A")->AddComponent<Recorder>(journal, "A");
        engine.StepFixed();
        journal.clear();
    }
    EXPECT_THAT(journal, ElementsAre("OnDisable:A", "OnDestroy:A"));
}

// ---- the frame ------------------------------------------------------------------------------

Coroutine NoteNextFrame(Journal& journal) {
    // Suspends until the coroutine phase of the following frame. The journal is kept as a
    // reference across the suspension, so it must outlive the coroutine.
    co_await NextFrame{};
    journal.push_back("coroutine");
}

TEST_F(FreshScene, FrameRunsUpdatesCoroutinesTweensThenDestruction) {
    int frame = 0;
    Spawn("A", {.update = [&](Component& self) {
              if (++frame != 2)
                  return;
              // A component may doom itself in its own Update: the rest of the hook still runs,
              // and teardown waits until after the tweens.
              scene.Destroy(&self.gameObject());
              // Even with zero delay the callback does not run inside this call; it runs in this
              // frame's tween phase, after the coroutines.
              tween::DelayedCall(engine.tweens(), 0.0f, [&] { journal.push_back("tween"); });
              Spawn("Late");
          }});
    // Begun in frame 1, so its line lands in frame 2, between the updates and the tween.
    Spawn("B", {.start = [&](Component& self) { self.StartCoroutine(NoteNextFrame(journal)); }});
    engine.StepFixed();
    Take();

    engine.StepFixed();
    EXPECT_THAT(Take(), ElementsAre("Update:A", "Awake:Late", "OnEnable:Late", "Update:B",
                                    "coroutine", "tween", "OnDisable:A", "OnDestroy:A"));
    engine.StepFixed();
    EXPECT_THAT(Take(), ElementsAre("Start:Late", "Update:B", "Update:Late"));
}

TEST_F(FreshScene, ClockKeepsScaledAndUnscaledTime) {
    Time& time = engine.time();
    EXPECT_EQ(engine.fixedDeltaTime(), 1.0f / 60.0f);
    // Halves scaled time alone: each 1/60 s frame advances `time` by 1/120 s. After three frames
    // the totals are 0.05 s unscaled and 0.025 s scaled, compared with a tolerance because they
    // are accumulated.
    time.timeScale = 0.5f;
    engine.RunFrames(3);
    EXPECT_EQ(time.frameCount, 3);
    EXPECT_FLOAT_EQ(time.unscaledDeltaTime, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(time.deltaTime, 1.0f / 120.0f);
    EXPECT_NEAR(time.unscaledTime, 3.0 / 60.0, 1e-6);
    EXPECT_NEAR(time.time, 3.0 / 120.0, 1e-6);

    time.timeScale = 1.0f;
    // Step takes its own length in place of the fixed one and still counts as a single frame.
    engine.Step(0.1f);
    EXPECT_FLOAT_EQ(time.deltaTime, 0.1f);
    EXPECT_EQ(time.frameCount, 4);

    const long long before = time.frameCount;
    // One second at 1/60 s per frame must give exactly 60 frames, so rounding may not lose or add
    // one.
    engine.RunSeconds(1.0f);
    EXPECT_EQ(time.frameCount - before, 60);
}

// ---- handles and lookups ---------------------------------------------------------------------

TEST_F(FreshScene, HandlesCompareByTargetAndConvertToTheBase) {
    Recorder* a = Spawn("A");
    Ref<Recorder> ref = RefTo(a);
    Ref<Component> base = ref;
    EXPECT_EQ(base.get(), static_cast<Component*>(a));
    EXPECT_TRUE(base == ref);
    EXPECT_TRUE(ref == a);
    EXPECT_FALSE(Ref<Recorder>() == a);
    EXPECT_TRUE(Ref<Recorder>() == nullptr);
    EXPECT_FALSE(RefTo<Recorder>(nullptr));

    // Resetting empties this handle only; the base handle keeps following the same component until
    // it is destroyed.
    ref.reset();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(base);
    scene.Destroy(&a->gameObject());
    engine.StepFixed();
    EXPECT_FALSE(base);
    // Called explicitly to show that a handle with a dead target yields null, not a stale pointer.
    EXPECT_EQ(base.operator->(), nullptr);
}

TEST_F(FreshScene, FindObjectOfTypeSkipsInactiveAndDoomedObjects) {
    GameObject* hidden = scene.CreateGameObject("Hidden");
    hidden->SetActive(false);
    auto* m1 = hidden->AddComponent<Marker>();
    auto* m2 = scene.CreateGameObject("Two")->AddComponent<Marker>();
    auto* m3 = scene.CreateGameObject("Three")->AddComponent<Marker>();
    Spawn("R");

    // The result is the first match in creation order, so skipping the inactive m1 gives m2.
    // Passing true lets inactive objects in and makes m1 the first.
    EXPECT_EQ(scene.FindObjectOfType<Marker>(), m2);
    EXPECT_EQ(scene.FindObjectOfType<Marker>(true), m1);
    EXPECT_THAT(scene.FindObjectsOfType<Marker>(), ElementsAre(m2, m3));
    EXPECT_THAT(scene.FindObjectsOfType<Marker>(true), ElementsAre(m1, m2, m3));

    // One marker is doomed through its object and the other directly. Both vanish from lookups at
    // once, and passing true does not bring them back.
    scene.Destroy(&m2->gameObject());
    scene.Destroy(m3);
    EXPECT_EQ(scene.FindObjectOfType<Marker>(), nullptr);
    EXPECT_THAT(scene.FindObjectsOfType<Marker>(true), ElementsAre(m1));
    // Asking for the base type matches derived components. The recorder on R is the one left, as
    // m1 is inactive and m2 and m3 are pending.
    EXPECT_EQ(scene.FindObjectsOfType<Component>().size(), 1u);
    engine.StepFixed();
    EXPECT_THAT(scene.FindObjectsOfType<Marker>(true), ElementsAre(m1));
}

TEST_F(FreshScene, GetComponentLooksThroughTheHierarchy) {
    Recorder* p = Spawn("P");
    GameObject* kid = scene.CreateGameObject("Kid", &p->transform());
    auto* hiddenMarker =
        scene.CreateGameObject("Hidden", &kid->transform())->AddComponent<Marker>();
    hiddenMarker->gameObject().SetActive(false);
    auto* marker = scene.CreateGameObject("Shown", &kid->transform())->AddComponent<Marker>();

    // Kid has no recorder of its own, so the search climbs to P.
    EXPECT_EQ(kid->GetComponentInParent<Recorder>(), p);
    // The search goes below direct children: both markers are grandchildren of P. Hidden was
    // created first, so it wins as soon as inactive objects are included.
    EXPECT_EQ(p->gameObject().GetComponentInChildren<Marker>(), marker);
    EXPECT_EQ(p->gameObject().GetComponentInChildren<Marker>(true), hiddenMarker);
    EXPECT_THAT(p->gameObject().GetComponentsInChildren<Marker>(true),
                ElementsAre(hiddenMarker, marker));
    // Plain GetComponent looks at the component's own object and ignores the markers further down.
    EXPECT_EQ(p->GetComponent<Marker>(), nullptr);
}

}  // namespace
}  // namespace engine
