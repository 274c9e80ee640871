/*
 * Checks that UI templates written as JSON become working components, from plain field values to
 * references between children and calls bound by name. The fixture writes the templates to a
 * temporary data folder, registers the script types and puts a canvas in the scene; a test then
 * instantiates a template and drives it through the UI system. Scripts and listeners add to one
 * shared journal, so the order of calls can be compared as a list. Complaints about bad values and
 * calls are read from the captured log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "temp_resources.h"

namespace engine {
namespace {

EngineOptions WithData(const std::filesystem::path& root) {
    EngineOptions options;
    options.dataRoot = root;
    return options;
}

using ::testing::ElementsAre;
using Journal = std::vector<std::string>;

// Scripts inside a template are created by the engine, so a test cannot hand them its journal;
// they reach it through this pointer. It is set only while a PanelTemplate fixture lives, hence
// the null checks.
Journal* g_calls = nullptr;

// Methods a button may name: each notes its call.
class PanelScript : public Component {
    ENGINE_COMPONENT(PanelScript)
  public:
    bool Invoke(std::string_view method) override {
        // False reports that the name is not one of this script's methods.
        if (method != "Close" && method != "Open")
            return false;
        // The object's name goes in front, so an entry such as "Panel.Close" also proves which
        // object the call reached.
        if (g_calls)
            g_calls->push_back(gameObject().name() + "." + std::string(method));
        return true;
    }
};

class SoundScript : public Component {
    ENGINE_COMPONENT(SoundScript)
  public:
    bool Invoke(std::string_view method) override {
        if (method != "Play")
            return false;
        if (g_calls)
            g_calls->push_back("sound");
        return true;
    }
};

// A call string holds an object path, a colon, then the component type and the method. Paths in it
// can start at the panel even when a child holds them: "." on the Close button means Panel, and
// "Sound/On" is a grandchild of Panel. The tests expect complaints about the alignment "middle"
// and the first four calls on Broken, and expect "12x" to be trimmed in its integer field.
constexpr const char* kPanel = R"({
  "name": "Panel",
  "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "PanelScript"},
    {"type": "CanvasGroup", "alpha": 0.5, "interactable": true, "blocksRaycasts": true}
  ],
  "children": [
    {"name": "Close", "position": [-60, -60, 0], "components": [
      {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
       "sizeDelta": [100, 100]},
      {"type": "Image", "sprite": "Textures/UI/Close", "color": "#FF0000", "preserveAspect": true},
      {"type": "Button", "onClick": [".:PanelScript.Close", "Managers/Sound:SoundScript.Play"]}
    ]},
    {"name": "Broken", "position": [-60, -200, 0], "components": [
      {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1]},
      {"type": "Image", "raycastTarget": true},
      {"type": "Button", "interactable": true, "onClick": [
        "Title:Text.Nope", "Nowhere:PanelScript.Close", "Title:PanelScript.Close", "garbage",
        ".:PanelScript.Open"]}
    ]},
    {"name": "Title", "components": [
      {"type": "RectTransform", "sizeDelta": [600, 100]},
      {"type": "Text", "text": "Shop", "fontSize": 60, "bold": true, "alignment": "left"}
    ]},
    {"name": "Odd", "components": [
      {"type": "Text", "text": "?", "alignment": "middle", "raycastTarget": false}]},
    {"name": "Sound", "components": [
      {"type": "RectTransform"}, {"type": "Image"},
      {"type": "Toggle", "isOn": false, "graphic": "Sound/On", "onValueChanged": [".:PanelScript.Open"]}
    ], "children": [{"name": "On", "components": [{"type": "Image"}]}]},
    {"name": "Field", "components": [
      {"type": "RectTransform"}, {"type": "Image"},
      {"type": "InputField", "text": "12x", "placeholder": "Level", "contentType": "integer",
       "textComponent": "Field/Value", "onEndEdit": [".:PanelScript.Close"]}
    ], "children": [{"name": "Value", "components": [{"type": "Text"}]}]}
  ]
})";

// Brings its own Canvas, so it is instantiated without a parent. On the 1080x1920 screen both axes
// give the same ratio: 1080 / 720 = 1920 / 1280 = 1.5.
constexpr const char* kLayer = R"({
  "name": "Layer",
  "components": [
    {"type": "Canvas", "sortingOrder": 3},
    {"type": "CanvasScaler", "referenceResolution": [720, 1280], "matchWidthOrHeight": 1}
  ]
})";

// A data folder with a panel template and a canvas template, a canvas in the scene, and the
// scene's "Managers/Sound" object the panel's close button calls.
class PanelTemplate : public ::testing::Test {
  protected:
    PanelTemplate() {
        g_calls = &calls;
        files.Write("Prefabs/UI/Panel.json", kPanel);
        files.Write("Prefabs/UI/Layer.json", kLayer);
        // The script types have to be registered before a test opens the panel, because the
        // template names PanelScript as a component type.
        engine.components().Register<PanelScript>();
        engine.components().Register<SoundScript>();
        canvas->AddComponent<Canvas>();
    }
    // Keeps the global from pointing at a journal that is about to be destroyed with the fixture.
    ~PanelTemplate() override { g_calls = nullptr; }

    GameObject* OpenPanel() {
        return engine.resources().Instantiate("Prefabs/UI/Panel", &canvas->transform());
    }
    // The path is relative to the panel, as in "Sound/On". A missing object gives null, and the
    // tests use the result directly, so renaming a child in kPanel means changing them too.
    GameObject* Part(GameObject* panel, const char* path) {
        Transform* t = panel->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }

    // Order matters, as members are built from top to bottom and destroyed in reverse. The engine
    // needs files.root(), scene needs the engine and canvas needs the scene, while the journal,
    // log capture and files outlive the engine.
    Journal calls;
    LogCapture log;
    TempResources files;
    Engine engine{WithData(files.root())};
    Scene& scene = engine.scene();
    GameObject* canvas = scene.CreateGameObject("Canvas");
};

TEST_F(PanelTemplate, FieldsReachTheUiComponents) {
    GameObject* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);

    auto* close = Part(panel, "Close")->GetComponent<RectTransform>();
    EXPECT_EQ(close->anchorMin(), glm::vec2(1, 1));
    EXPECT_EQ(close->anchoredPosition(), glm::vec2(-60, -60));
    // The anchor is the top right corner: (1080, 1920) + (-60, -60) = (1020, 1860), and the pivot
    // of 0.5 makes that point the centre.
    EXPECT_EQ(close->CanvasRect().center(), glm::vec2(1020, 1860));
    auto* closeImage = Part(panel, "Close")->GetComponent<Image>();
    EXPECT_EQ(closeImage->color(), Color(1, 0, 0, 1));
    EXPECT_TRUE(closeImage->preserveAspect());
    EXPECT_EQ(closeImage->sprite(), "Textures/UI/Close");
    // The test folder holds no such picture: the name is kept, the file stays empty and one
    // message is logged.
    EXPECT_EQ(closeImage->spriteFile(), "");
    EXPECT_EQ(log.CountContaining("missing picture \"Textures/UI/Close\""), 1);

    auto* title = Part(panel, "Title")->GetComponent<Text>();
    EXPECT_EQ(title->text(), "Shop");
    EXPECT_EQ(title->fontSize(), 60.0f);
    EXPECT_TRUE(title->bold());
    EXPECT_EQ(title->alignment(), TextAlignment::Left);
    // The title is opaque itself; the 0.5 comes from the CanvasGroup on the panel above it.
    EXPECT_FLOAT_EQ(title->EffectiveAlpha(), 0.5f);
    EXPECT_EQ(log.CountContaining("unknown alignment \"middle\""), 1);
    EXPECT_EQ(Part(panel, "Odd")->GetComponent<Text>()->alignment(), TextAlignment::Center);

    auto* toggle = Part(panel, "Sound")->GetComponent<Toggle>();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(toggle->graphic(), Part(panel, "Sound/On"));
    // A toggle that starts off must also hide its graphic.
    EXPECT_FALSE(Part(panel, "Sound/On")->activeSelf());

    auto* field = Part(panel, "Field")->GetComponent<InputField>();
    EXPECT_EQ(field->contentType(), InputContentType::Integer);
    // The integer content type drops the "x" from "12x", and the text component shows the filtered
    // value.
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(field->textComponent(), Part(panel, "Field/Value")->GetComponent<Text>());
    EXPECT_EQ(field->textComponent()->text(), "12");

    GameObject* layer = engine.resources().Instantiate("Prefabs/UI/Layer");
    EXPECT_EQ(layer->GetComponent<Canvas>()->sortingOrder(), 3);
    auto* scaler = layer->GetComponent<CanvasScaler>();
    EXPECT_EQ(scaler->referenceResolution(), glm::vec2(720, 1280));
    EXPECT_EQ(scaler->matchWidthOrHeight(), 1.0f);
    EXPECT_NEAR(layer->GetComponent<Canvas>()->scaleFactor(), 1.5f, 1e-5f);  // 1920 / 1280

    EXPECT_FALSE(log.Contains("unknown field"));
    EXPECT_FALSE(log.Contains("unknown component type"));
}

TEST_F(PanelTemplate, ALayerCanvasCanFitItsReferenceInsideTheScreen) {
    files.Write("Prefabs/UI/FitLayer.json", R"({"name": "FitLayer", "components": [
        {"type": "Canvas"},
        {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "screenMatchMode": "Expand"}
    ]})");
    files.Write("Prefabs/UI/OddLayer.json", R"({"name": "OddLayer", "components": [
        {"type": "Canvas"},
        {"type": "CanvasScaler", "matchWidthOrHeight": 1, "screenMatchMode": "Stretch"}
    ]})");
    // A landscape screen sets the two ratios apart: 1920 / 1080 = 1.78 by width and 1080 / 1920 =
    // 0.5625 by height. Expand takes the smaller, so the whole reference area fits.
    engine.screen() = {1920, 1080};
    GameObject* fit = engine.resources().Instantiate("Prefabs/UI/FitLayer");
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->GetComponent<CanvasScaler>()->screenMatchMode(),
              CanvasScaler::ScreenMatchMode::Expand);
    EXPECT_NEAR(fit->GetComponent<Canvas>()->scaleFactor(), 1080.0f / 1920.0f, 1e-5f);

    GameObject* odd = engine.resources().Instantiate("Prefabs/UI/OddLayer");
    ASSERT_NE(odd, nullptr);
    // An unknown mode falls back to matching, where 1 means height alone. The template gives no
    // reference resolution, so the 0.5625 below rests on a default height of 1920.
    EXPECT_EQ(odd->GetComponent<CanvasScaler>()->screenMatchMode(),
              CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    EXPECT_EQ(log.CountContaining("unknown screenMatchMode \"Stretch\""), 1);
    EXPECT_NEAR(odd->GetComponent<Canvas>()->scaleFactor(), 1080.0f / 1920.0f, 1e-5f);
}

TEST_F(PanelTemplate, OnClickCallsRunByNameBeforeTheListeners) {
    GameObject* panel = OpenPanel();
    // Found when clicked, so the scene object may come after the panel.
    GameObject* managers = scene.CreateGameObject("Managers");
    scene.CreateGameObject("Sound", &managers->transform())->AddComponent<SoundScript>();
    auto* button = Part(panel, "Close")->GetComponent<Button>();
    button->onClick.AddListener([&] { calls.push_back("listener"); });

    ASSERT_TRUE(engine.ui().ClickObject(*Part(panel, "Close")));
    EXPECT_THAT(calls, ElementsAre("Panel.Close", "sound", "listener"));
    EXPECT_FALSE(log.Contains("onClick"));
}

TEST_F(PanelTemplate, SwitchAndFieldCallsRunByNameBeforeTheListeners) {
    GameObject* panel = OpenPanel();
    auto* toggle = Part(panel, "Sound")->GetComponent<Toggle>();
    toggle->onValueChanged.AddListener([&](bool on) { calls.push_back(on ? "on" : "off"); });
    toggle->SetIsOn(true);
    toggle->SetIsOn(true);  // no change, no call
    // Changes the state silently: neither the named call nor the listener adds an entry.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_THAT(calls, ElementsAre("Panel.Open", "on"));

    calls.clear();
    auto* field = Part(panel, "Field")->GetComponent<InputField>();
    field->onEndEdit.AddListener([&](const std::string& text) { calls.push_back("end " + text); });
    // Typed text goes to the active field, so this has to come first; the "3" is then added after
    // the loaded "12".
    field->ActivateInputField();
    engine.ui().TypeText("3");
    EXPECT_TRUE(calls.empty()) << "typing is no end";
    engine.ui().Submit();
    EXPECT_THAT(calls, ElementsAre("Panel.Close", "end 123"));
    EXPECT_FALSE(log.Contains("onValueChanged"));
    EXPECT_FALSE(log.Contains("onEndEdit"));
}

TEST_F(PanelTemplate, CallsThatFindNothingSayWhyOnEveryClick) {
    GameObject* panel = OpenPanel();
    EXPECT_FALSE(log.Contains("onClick"));  // nothing is said before a click

    // The log is never cleared, so a count equal to the click number shows that a message is
    // repeated and not held back after the first time. Four of Broken's five calls fail, which
    // gives 4 messages after one click and 8 after two.
    for (int click = 1; click <= 2; ++click) {
        ASSERT_TRUE(engine.ui().ClickObject(*Part(panel, "Broken")));
        EXPECT_EQ(log.CountContaining("\"Title:Text.Nope\": Text has no method \"Nope\""), click);
        EXPECT_EQ(log.CountContaining("\"Nowhere:PanelScript.Close\": no object at \"Nowhere\""),
                  click);
        EXPECT_EQ(log.CountContaining("\"Title:PanelScript.Close\": \"Title\" has no PanelScript"),
                  click);
        EXPECT_EQ(log.CountContaining("\"garbage\": expected"), click);
        EXPECT_EQ(log.CountContaining("onClick"), 4 * click);
    }
    EXPECT_EQ(log.CountContaining("Button on Canvas/Panel/Broken: onClick"), 8);
    // The good call among them still runs.
    EXPECT_THAT(calls, ElementsAre("Panel.Open", "Panel.Open"));
}

}  // namespace
}  // namespace engine
