/*
 * Drives pointer input through a real engine and checks what the UI makes of it: which element a
 * point hits, which handlers are called, what gets selected, and how buttons, toggles and input
 * fields react. A fixture builds the engine, scene and root canvas, and the tests add elements
 * with its helpers. Hit tests ask the UI directly about a point, while gestures set the finger's
 * state through Input and then run a frame with StepFixed, which is when the UI reacts. Listeners
 * append strings to journals, so a test can compare both what happened and in what order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "ui_box.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using Journal = std::vector<std::string>;

// Notes every pointer call it gets, prefixed with its object's name.
class PointerJournal : public Component, public PointerHandler {
    ENGINE_COMPONENT(PointerJournal)
  public:
    // Borrowed from the test that sets it; while it is null, calls are dropped.
    Journal* journal = nullptr;

    void OnPointerEnter(const PointerEvent&) override { Note("enter"); }
    void OnPointerDown(const PointerEvent&) override { Note("down"); }
    void OnPointerExit(const PointerEvent&) override { Note("exit"); }
    void OnPointerUp(const PointerEvent&) override { Note("up"); }
    void OnPointerClick(const PointerEvent&) override { Note("click"); }

  private:
    // Writes entries such as "Button enter", so one comparison checks the object, the call and the
    // order.
    void Note(const char* what) {
        if (journal)
            journal->push_back(gameObject().name() + " " + what);
    }
};

// Reads, from inside Update, what the UI told the event system during the same frame.
class SelectionProbe : public Component {
    ENGINE_COMPONENT(SelectionProbe)
  public:
    GameObject* seen = nullptr;
    bool over = false;

  protected:
    void Update() override {
        EventSystem& events = engine().eventSystem();
        seen = events.currentSelectedGameObject();
        // front() needs at least one touch, so the count is tested first and cuts the expression
        // short when no finger is down.
        over = engine().input().touchCount() > 0 &&
               events.IsPointerOverGameObject(engine().input().touches().front().fingerId);
    }
};

// A 1080x1920 screen with one canvas at scale factor 1; elements are placed by their centre in
// their parent's rectangle (measured from its bottom-left corner).
class UiStage : public ::testing::Test {
  protected:
    GameObject* Box(const char* name, GameObject* parent, glm::vec2 centre, glm::vec2 size) {
        return PlaceBox(scene, name, parent, centre, size);
    }
    Image* Picture(const char* name, GameObject* parent, glm::vec2 centre, glm::vec2 size) {
        return Box(name, parent, centre, size)->AddComponent<Image>();
    }
    // The button shares the image's object and is 200x100, so one centred at {540, 960} covers
    // 440..640 x 910..1010.
    Button* MakeButton(const char* name, GameObject* parent, glm::vec2 centre) {
        Image* image = Picture(name, parent, centre, {200, 100});
        auto* button = image->gameObject().AddComponent<Button>();
        // The listener keeps the bare pointer, so the name must outlive the button; the string
        // literals passed by the tests do.
        button->onClick.AddListener([this, name] { clicks.push_back(name); });
        return button;
    }
    GameObject* Hit(glm::vec2 p) { return engine.ui().Raycast(p); }
    std::string HitName(glm::vec2 p) {
        GameObject* o = Hit(p);
        return o ? o->name() : "nothing";
    }

    // Members are built in the order they are declared, and the scene, input and canvas below draw
    // on earlier ones. Moving the engine down would have them use an object that is not
    // constructed yet.
    Engine engine{EngineOptions{}};
    Scene& scene = engine.scene();
    Input& input = engine.input();
    GameObject* canvasObject = scene.CreateGameObject("Canvas");
    Canvas* canvas = canvasObject->AddComponent<Canvas>();
    Journal clicks;
};

// ---- hit testing --------------------------------------------------------------------------------

TEST_F(UiStage, LaterSiblingsAndChildrenAreOnTop) {
    Image* back = Picture("Back", canvasObject, {540, 960}, {600, 600});    // 240..840 x 660..1260
    Picture("Badge", &back->gameObject(), {100, 100}, {100, 100});          // 290..390 x 710..810
    Image* front = Picture("Front", canvasObject, {700, 960}, {300, 300});  // 550..850 x 810..1110

    EXPECT_EQ(HitName({540, 960}), "Back");
    EXPECT_EQ(HitName({600, 960}), "Front");
    // Badge is placed from Back's lower-left corner: {240, 660} plus {100, 100} is {340, 760}.
    // Both contain the point, and the child wins over its parent.
    EXPECT_EQ(HitName({340, 760}), "Badge");
    EXPECT_EQ(HitName({100, 100}), "nothing");

    // Later siblings lie on top, so moving Front to the start of the list puts it under Back, and
    // the same point gets another answer.
    front->transform().SetAsFirstSibling();
    EXPECT_EQ(HitName({600, 960}), "Back");
}

TEST_F(UiStage, HigherSortingOrderWinsThenTheLaterCanvas) {
    Picture("Base", canvasObject, {540, 960}, {1080, 1920});
    GameObject* hud = scene.CreateGameObject("Hud");
    auto* hudCanvas = hud->AddComponent<Canvas>();
    hudCanvas->SetSortingOrder(10);
    Picture("HudBar", hud, {540, 960}, {100, 100});
    GameObject* popup = scene.CreateGameObject("Popup");
    auto* popupCanvas = popup->AddComponent<Canvas>();
    Picture("Sheet", popup, {540, 960}, {400, 400});

    // HudBar covers 490..590 x 910..1010, Sheet 340..740 x 760..1160 and Base the whole screen.
    // Going up from y 960 to 1100 leaves HudBar, and 1500 leaves Sheet as well, so each probe
    // uncovers the next layer.
    EXPECT_EQ(HitName({540, 960}), "HudBar");
    EXPECT_EQ(HitName({540, 1100}), "Sheet");  // same order as the base canvas, but later
    EXPECT_EQ(HitName({540, 1500}), "Base");

    // At -1 the HUD falls below the canvases left at their default order. Sheet answers first, and
    // once the popup is disabled Base does, although HudBar is still there beneath it.
    hudCanvas->SetSortingOrder(-1);
    EXPECT_EQ(HitName({540, 960}), "Sheet");
    popupCanvas->SetEnabled(false);
    EXPECT_EQ(HitName({540, 960}), "Base");

    // A canvas nested in the base one is a layer of its own, above the others by its order.
    GameObject* overlay = scene.CreateGameObject("Overlay", &canvasObject->transform());
    overlay->AddComponent<Canvas>()->SetSortingOrder(20);
    Picture("Toast", overlay, {540, 960}, {50, 50});
    EXPECT_EQ(HitName({540, 960}), "Toast");
}

// Base fills the screen, and the small pictures added after it would win by sibling order. Getting
// Base back at a picture's centre therefore shows that the picture was skipped.
TEST_F(UiStage, WhatTheFingerPassesThrough) {
    Picture("Base", canvasObject, {540, 960}, {1080, 1920});
    Picture("Ghost", canvasObject, {100, 100}, {100, 100})->SetRaycastTarget(false);
    // The group's corner is at {200, 200}, so InGroup's centre is {300, 300} on screen. Blocking
    // is switched off on the group and not on the picture, so the setting has to reach the child
    // from its parent.
    GameObject* group = Box("Group", canvasObject, {300, 300}, {200, 200});
    group->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    Picture("InGroup", group, {100, 100}, {50, 50});
    Picture("Off", canvasObject, {500, 500}, {100, 100})->gameObject().SetActive(false);
    Picture("Disabled", canvasObject, {700, 700}, {100, 100})->SetEnabled(false);
    // No frame runs between this call and the raycasts, so a destroyed object has to stop taking
    // hits at once.
    scene.Destroy(&Picture("Doomed", canvasObject, {900, 900}, {100, 100})->gameObject());
    Picture("Invisible", canvasObject, {540, 1500}, {100, 100})->SetAlpha(0.0f);

    EXPECT_EQ(HitName({100, 100}), "Base");
    EXPECT_EQ(HitName({300, 300}), "Base");
    EXPECT_EQ(HitName({500, 500}), "Base");
    EXPECT_EQ(HitName({700, 700}), "Base");
    EXPECT_EQ(HitName({900, 900}), "Base");
    // Alpha hides, it does not let the finger through.
    EXPECT_EQ(HitName({540, 1500}), "Invisible");

    canvasObject->SetActive(false);
    EXPECT_EQ(HitName({540, 960}), "nothing");
}

TEST_F(UiStage, PointerOverAnswersFromRealHits) {
    Picture("Banner", canvasObject, {540, 1800}, {1080, 200});
    EventSystem& events = engine.eventSystem();
    // The query below comes before any frame has run, so it has to test the finger's present
    // position against the banner, which spans y 1700..1900.
    input.Press({540.0f, 1850.0f});
    EXPECT_TRUE(events.IsPointerOverGameObject(0));
    engine.StepFixed();
    input.MoveTo({540.0f, 900.0f});
    EXPECT_FALSE(events.IsPointerOverGameObject(0));
    EXPECT_FALSE(events.IsPointerOverGameObject(1));  // no such finger
    engine.StepFixed();
    input.Release();
    engine.StepFixed();
    EXPECT_FALSE(events.IsPointerOverGameObject(0));  // the finger is gone with the frame
}

// ---- clicks through real touches ----------------------------------------------------------------

enum class Act { Press, MoveTo, Hold, Release, Cancel };

// One frame's worth of input. Press and MoveTo read the position; the other acts ignore it.
struct Step {
    Act act;
    glm::vec2 at{0.0f};
};

// With the button centred on the first point, the second is still inside it (620 < 640 and 990 <
// 1010) and the third is well outside.
constexpr glm::vec2 kOnButton{540, 960};
constexpr glm::vec2 kOnButtonEdge{620, 990};
constexpr glm::vec2 kOffButton{100, 100};

// A finger script and its expected outcome. The cases fill the fields by position, so their order
// matters; the two flags come last so that a case may leave them out.
struct GestureCase {
    const char* name;
    std::vector<Step> steps;
    int clicks;
    Journal calls;  // pointer calls the button's object gets
    bool interactable = true;
    bool groupInteractable = true;
};

// gtest finds this by argument-dependent lookup, so it has to stay in GestureCase's namespace. It
// makes a failure name the case instead of dumping the struct's bytes.
void PrintTo(const GestureCase& c, std::ostream* os) {
    *os << c.name;
}

class Gesture : public UiStage, public ::testing::WithParamInterface<GestureCase> {};

// Runs one frame after each step, so a press and its release fall in different frames. The journal
// sits on the button's own object and records the calls whether or not the button accepts the
// click.
TEST_P(Gesture, ClicksOnlyWhenReleasedOverTheInteractableButtonItPressed) {
    const GestureCase& c = GetParam();
    Journal calls;
    Button* button = MakeButton("Button", canvasObject, kOnButton);
    button->SetInteractable(c.interactable);
    button->gameObject().AddComponent<PointerJournal>()->journal = &calls;
    // The group sits on the button's parent, so its flag has to reach the button from above.
    canvasObject->AddComponent<CanvasGroup>()->SetInteractable(c.groupInteractable);

    for (const Step& step : c.steps) {
        switch (step.act) {
            case Act::Press:
                input.Press(step.at);
                break;
            case Act::MoveTo:
                input.MoveTo(step.at);
                break;
            case Act::Hold:
                input.Hold();
                break;
            case Act::Release:
                input.Release();
                break;
            case Act::Cancel:
                input.Cancel();
                break;
        }
        engine.StepFixed();
    }
    EXPECT_EQ(static_cast<int>(clicks.size()), c.clicks);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(engine.ui().pressedObject(), nullptr);
}

// Enter comes first because a finger that lands was over nothing before. Exit comes last because
// the release takes the finger away.
const Journal kTap = {"Button enter", "Button down", "Button up", "Button click", "Button exit"};

// Leaving the button gives exit in that frame, yet up still goes to the object that took the
// press, with a click only if the finger is back on it. A cancel ends with up and exit but no
// click. A finger pressed elsewhere sends the button nothing, not even enter, when it slides onto
// it. The last case spells out true for interactable to reach the group flag behind it.
INSTANTIATE_TEST_SUITE_P(
    Touches, Gesture,
    ::testing::Values(
        GestureCase{"tap", {{Act::Press, kOnButton}, {Act::Release}}, 1, kTap},
        GestureCase{"held a while, moved within it",
                    {{Act::Press, kOnButton},
                     {Act::Hold},
                     {Act::MoveTo, kOnButtonEdge},
                     {Act::Hold},
                     {Act::Release}},
                    1,
                    kTap},
        GestureCase{"released elsewhere",
                    {{Act::Press, kOnButton}, {Act::MoveTo, kOffButton}, {Act::Release}},
                    0,
                    {"Button enter", "Button down", "Button exit", "Button up"}},
        GestureCase{"moved out and back",
                    {{Act::Press, kOnButton},
                     {Act::MoveTo, kOffButton},
                     {Act::MoveTo, kOnButton},
                     {Act::Release}},
                    1,
                    {"Button enter", "Button down", "Button exit", "Button enter", "Button up",
                     "Button click", "Button exit"}},
        GestureCase{"cancelled",
                    {{Act::Press, kOnButton}, {Act::Cancel}},
                    0,
                    {"Button enter", "Button down", "Button up", "Button exit"}},
        GestureCase{"pressed elsewhere, released on it",
                    {{Act::Press, kOffButton}, {Act::MoveTo, kOnButton}, {Act::Release}},
                    0,
                    {}},
        // The finger's calls still arrive: only the button's own click is refused.
        GestureCase{"not interactable", {{Act::Press, kOnButton}, {Act::Release}}, 0, kTap, false},
        GestureCase{"inside a group that is not interactable",
                    {{Act::Press, kOnButton}, {Act::Release}},
                    0,
                    kTap,
                    true,
                    false}));

// The label is the topmost hit, but the press is passed up to the button that holds it. Raycast
// and pressedObject therefore name different objects for the same point.
TEST_F(UiStage, PressOnALabelClicksTheButtonAroundIt) {
    Button* button = MakeButton("Play", canvasObject, kOnButton);
    Box("Label", &button->gameObject(), {100, 50}, {150, 60})
        ->AddComponent<Text>()
        ->SetText("Play");
    ASSERT_EQ(HitName(kOnButton), "Label");
    input.Press(kOnButton);
    engine.StepFixed();
    EXPECT_EQ(engine.ui().pressedObject(), &button->gameObject());
    EXPECT_TRUE(button->isPressed());
    input.Release();
    engine.StepFixed();
    EXPECT_THAT(clicks, ElementsAre("Play"));
    EXPECT_FALSE(button->isPressed());
}

TEST_F(UiStage, ButtonDestroyedWhilePressedIsForgotten) {
    Button* button = MakeButton("Close", canvasObject, kOnButton);
    input.Press(kOnButton);
    engine.StepFixed();
    // The UI took this button as its pressed object one frame ago. The Hold gives it a frame with
    // the finger still down and the target gone, and the release then has to find nothing to
    // click.
    scene.Destroy(&button->gameObject());
    input.Hold();
    engine.StepFixed();
    input.Release();
    engine.StepFixed();
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(engine.ui().pressedObject(), nullptr);
}

// ClickObject carries out the press and the release itself, so the click has been delivered when
// it returns and no StepFixed is needed. It takes an object or its path, and returns false when
// the touch cannot reach the target.
TEST_F(UiStage, ClickObjectPressesAndReleasesAtTheCentre) {
    Button* button = MakeButton("Skins", canvasObject, {200, 1700});
    EXPECT_TRUE(engine.ui().ClickObject(button->gameObject()));
    EXPECT_THAT(clicks, ElementsAre("Skins"));
    EXPECT_TRUE(engine.ui().ClickObject("Canvas/Skins"));
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_FALSE(input.scriptedFingerDown());

    // Started only now, so the counts below cover just the two refused clicks.
    LogCapture log;
    // Added later and 300x300 on the same centre, Cover hides the whole button. It is a sibling
    // and not a child, so a press on it would not reach the button.
    Picture("Cover", canvasObject, {200, 1700}, {300, 300});
    EXPECT_FALSE(engine.ui().ClickObject(button->gameObject()));
    EXPECT_FALSE(engine.ui().ClickObject("Canvas/Missing"));
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_EQ(log.CountContaining("covered by Canvas/Cover"), 1);
    EXPECT_EQ(log.CountContaining("\"Canvas/Missing\": no such object"), 1);
    EXPECT_FALSE(input.scriptedFingerDown());
}

// ---- selection ----------------------------------------------------------------------------------

TEST_F(UiStage, PressSelectsTheNearestInteractableSelectableForThatFrame) {
    Button* play = MakeButton("Play", canvasObject, {540, 960});
    Box("Label", &play->gameObject(), {100, 50}, {150, 60})->AddComponent<Text>()->SetText("Play");
    Button* locked = MakeButton("Locked", canvasObject, {540, 400});
    locked->SetInteractable(false);
    Picture("Logo", canvasObject, {540, 1600}, {300, 300});
    // The probe reads the selection in Update, so the right value after a single StepFixed shows
    // that the UI handles the press before components update.
    auto* probe = scene.CreateGameObject("Probe")->AddComponent<SelectionProbe>();
    EventSystem& events = engine.eventSystem();

    struct Press {
        glm::vec2 at;
        GameObject* selected;
        bool over;
    };
    // Presses that select alternate with presses that do not, so an expected null always follows a
    // real selection and a stale one would show. The label covers 465..615 x 930..990, so {560,
    // 980} lands on it too.
    const Press presses[] = {
        {{540, 960}, &play->gameObject(), true},  // on the label inside the button
        {{100, 100}, nullptr, false},             // on nothing
        {{560, 980}, &play->gameObject(), true},
        {{540, 400}, nullptr, true},  // a button that cannot be used
        {{540, 960}, &play->gameObject(), true},
        {{540, 1600}, nullptr, true},  // a picture that selects nothing
    };
    for (const Press& p : presses) {
        input.Press(p.at);
        engine.StepFixed();
        EXPECT_EQ(probe->seen, p.selected) << p.at.x << ", " << p.at.y;
        EXPECT_EQ(probe->over, p.over) << p.at.x << ", " << p.at.y;
        input.Release();
        engine.StepFixed();
        // Releasing keeps the selection.
        EXPECT_EQ(events.currentSelectedGameObject(), p.selected);
    }
}

// ---- toggle -------------------------------------------------------------------------------------

TEST_F(UiStage, ToggleFlipsOnClickAndShowsItsGraphicWhileOn) {
    Image* background = Picture("Sound", canvasObject, {540, 960}, {120, 60});
    // {60, 30} is the middle of the 120x60 background, so the check mark sits on the very point
    // that ClickObject presses.
    Image* check = Picture("Check", &background->gameObject(), {60, 30}, {40, 40});
    auto* toggle = background->gameObject().AddComponent<Toggle>();
    Journal values;
    toggle->onValueChanged.AddListener([&](bool on) { values.push_back(on ? "on" : "off"); });
    // Attaching the graphic applies the current state right away: the toggle starts off, so the
    // check mark is hidden before any click.
    toggle->SetGraphic(&check->gameObject());
    EXPECT_FALSE(check->gameObject().activeSelf());

    ASSERT_TRUE(engine.ui().ClickObject(background->gameObject()));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->gameObject().activeSelf());
    // The check mark now covers the centre; pressing it still flips the toggle under it.
    ASSERT_TRUE(engine.ui().ClickObject(background->gameObject()));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->gameObject().activeSelf());
    EXPECT_THAT(values, ElementsAre("on", "off"));

    // Updates the state and the graphic but skips the listeners, which is why values still has two
    // entries at the end.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check->gameObject().activeSelf());
    toggle->SetInteractable(false);
    // The touch still reaches the toggle, so ClickObject succeeds; only the flip is refused.
    ASSERT_TRUE(engine.ui().ClickObject(background->gameObject()));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(values.size(), 2u);
}

// ---- input field --------------------------------------------------------------------------------

class FieldOnStage : public UiStage {
  protected:
    // The text lies inside the frame and ignores raycasts, so a press lands on the frame, which
    // carries the InputField.
    InputField* MakeField(const char* name, glm::vec2 centre) {
        Image* frame = Picture(name, canvasObject, centre, {400, 80});
        label = Box("Label", &frame->gameObject(), {200, 40}, {380, 70})->AddComponent<Text>();
        label->SetRaycastTarget(false);
        auto* field = frame->gameObject().AddComponent<InputField>();
        field->onEndEdit.AddListener([this](const std::string& text) { ended.push_back(text); });
        return field;
    }

    // Points to the text of the field made last, whereas ended below collects from every field
    // made here, in the order the edits end.
    Text* label = nullptr;
    Journal ended;
};

TEST_F(FieldOnStage, IntegerFieldTakesDigitsWhileFocusedAndEndsOnSubmit) {
    InputField* field = MakeField("Level", {540, 960});
    field->SetContentType(InputContentType::Integer);
    field->SetPlaceholder("Level number");
    // The field was not handed its label; it found the text below its own object.
    EXPECT_EQ(field->textComponent(), label);
    EXPECT_EQ(label->text(), "Level number");

    UiSystem& ui = engine.ui();
    ui.TypeText("7");  // nothing is focused yet
    EXPECT_EQ(field->text(), "");
    ASSERT_TRUE(ui.ClickObject(field->gameObject()));
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(ui.focusedField(), field);

    // Characters are filtered one by one: the leading minus and the digits pass, the letter is
    // dropped, and so is the second minus because it is not at the start.
    ui.TypeText("-12a-3");
    EXPECT_EQ(field->text(), "-123");
    ui.Backspace();
    EXPECT_EQ(field->text(), "-12");
    EXPECT_EQ(label->text(), "-12");
    // Submit reports the final text and gives up the focus, so the 9 typed next goes nowhere.
    ui.Submit();
    EXPECT_THAT(ended, ElementsAre("-12"));
    EXPECT_FALSE(field->isFocused());
    ui.TypeText("9");
    EXPECT_EQ(field->text(), "-12");

    // Text set from code passes through the filter too, and an empty text brings the placeholder
    // back into the label.
    field->SetText("4x2");
    EXPECT_EQ(field->text(), "42");
    field->SetText("");
    EXPECT_EQ(label->text(), "Level number");
}

TEST_F(FieldOnStage, PressingElsewhereEndsTheEditAndBackspaceTakesWholeCharacters) {
    InputField* field = MakeField("Name", {540, 960});
    Journal changes;
    field->onValueChanged.AddListener([&](const std::string& text) { changes.push_back(text); });
    UiSystem& ui = engine.ui();
    ASSERT_TRUE(ui.ClickObject(field->gameObject()));
    // The accented letter takes two bytes in UTF-8. Removing just one would leave a broken
    // character, so Backspace has to take both.
    ui.TypeText("h\xC3\xA9");  // "hé"
    ui.Backspace();
    EXPECT_EQ(field->text(), "h");
    // The line break is not inserted, and since ended is still empty further down, it does not
    // submit either.
    ui.TypeText("i\n");
    EXPECT_EQ(field->text(), "hi");
    // One entry for each call that altered the text, not for each character: the first TypeText
    // adds two characters and reports once.
    EXPECT_THAT(changes, ElementsAre("h\xC3\xA9", "h", "hi"));

    // Pressing the field again keeps the focus; pressing outside ends the edit.
    ASSERT_TRUE(ui.ClickObject(field->gameObject()));
    EXPECT_TRUE(ended.empty());
    // The edit ends on the press, before the finger is lifted, and the release must not report it
    // again.
    input.Press({100, 100});
    engine.StepFixed();
    EXPECT_THAT(ended, ElementsAre("hi"));
    EXPECT_FALSE(field->isFocused());
    input.Release();
    engine.StepFixed();
    EXPECT_EQ(ended.size(), 1u);
}

// Focus moves with a single click: the first field reports "a" as it loses the focus, and what is
// typed next goes to the second alone.
TEST_F(FieldOnStage, FocusingAnotherFieldEndsTheFirst) {
    InputField* first = MakeField("First", {540, 960});
    InputField* second = MakeField("Second", {540, 600});
    UiSystem& ui = engine.ui();
    ASSERT_TRUE(ui.ClickObject(first->gameObject()));
    ui.TypeText("a");
    ASSERT_TRUE(ui.ClickObject(second->gameObject()));
    EXPECT_THAT(ended, ElementsAre("a"));
    EXPECT_TRUE(second->isFocused());
    ui.TypeText("b");
    EXPECT_EQ(first->text(), "a");
    EXPECT_EQ(second->text(), "b");
}

}  // namespace
}  // namespace engine
