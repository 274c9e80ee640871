/*
 * Builds the draw list of small canvas trees and checks what its items carry: order, pixel
 * rectangle, colour, text, font size, picture file and pressed look. A list is a snapshot, so a
 * test that changes the scene has to build a new one to see the effect. Items are looked up by
 * object name, which must therefore be unique among those a test looks up. The fixture points the
 * engine at a temporary data folder, and input reaches the buttons only once a frame has been
 * stepped.
 */
#include "engine/ui/ui_draw_list.h"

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
#include "ui_box.h"

namespace engine {
namespace {

EngineOptions WithData(const std::filesystem::path& root) {
    EngineOptions options;
    options.dataRoot = root;
    return options;
}

// Keeps the order of the list, so comparing the result checks drawing order and absence together.
// An item without an object still takes a place, as "?".
std::vector<std::string> Names(const std::vector<UiDrawItem>& items) {
    std::vector<std::string> names;
    for (const UiDrawItem& item : items)
        names.push_back(item.object ? item.object->name() : "?");
    return names;
}

// Returns the first match, or null when nothing of that name is drawn. The pointer leads into the
// vector, so it is valid only while that vector lives; a list built inside an expression lasts
// just to the end of that statement.
const UiDrawItem* Find(const std::vector<UiDrawItem>& items, const std::string& name) {
    for (const UiDrawItem& item : items)
        if (item.object && item.object->name() == name)
            return &item;
    return nullptr;
}

// A 1080x1920 screen whose data folder holds one picture, Textures/UI/Coin.png.
class DrawStage : public ::testing::Test {
  protected:
    // The text need not be a real picture: the tests compare names and paths, not pixels.
    DrawStage() { files.Write("Textures/UI/Coin.png", "not really a PNG"); }

    // The trailing underscore keeps the function from hiding the Canvas type, which its own body
    // needs.
    GameObject* Canvas_(const char* name, int order) {
        GameObject* o = scene.CreateGameObject(name);
        o->AddComponent<Canvas>()->SetSortingOrder(order);
        return o;
    }
    GameObject* Box(const char* name, GameObject* parent, glm::vec2 centre, glm::vec2 size) {
        return PlaceBox(scene, name, parent, centre, size);
    }
    Image* Picture(const char* name, GameObject* parent, glm::vec2 centre, glm::vec2 size) {
        return Box(name, parent, centre, size)->AddComponent<Image>();
    }
    // Every label gets the same 100 x 40 box, a size the text shrinking test counts on.
    Text* Label(const char* name, GameObject* parent, const char* text) {
        auto* t = Box(name, parent, {50, 50}, {100, 40})->AddComponent<Text>();
        t->SetText(text);
        return t;
    }

    // Must stay above the engine, whose options take this folder's root during construction.
    TempResources files;
    Engine engine{WithData(files.root())};
    Scene& scene = engine.scene();
};

TEST_F(DrawStage, CanvasesBySortingOrderThenHierarchyOrder) {
    // Made first but given the highest order, so its popup must come last: sorting order wins over
    // creation order.
    GameObject* top = Canvas_("Top", 5);
    GameObject* main = Canvas_("Main", 0);
    Picture("Popup", top, {540, 960}, {600, 600});
    Image* panel = Picture("Panel", main, {540, 960}, {800, 800});
    Label("Title", &panel->gameObject(), "Level 3");
    Picture("Coin", &panel->gameObject(), {700, 700}, {64, 64});
    Picture("Hud", main, {540, 1800}, {1080, 200});
    Label("Blank", main, "");  // empty text
    Picture("Hidden", main, {0, 0}, {10, 10})->gameObject().SetActive(false);
    Picture("Switched", main, {0, 0}, {10, 10})->SetEnabled(false);
    GameObject* overlay = Canvas_("Overlay", 2);
    // Overlay has order 2, which puts Toast between Main at 0 and Top at 5, and so ahead of the
    // popup of the canvas it is nested in.
    overlay->transform().SetParent(&top->transform());  // nested: sorted by its own order
    Picture("Toast", overlay, {540, 960}, {50, 50});

    std::vector<UiDrawItem> items = BuildUiDrawList(scene);
    // Within Main a parent comes before its children and a whole branch before the next sibling,
    // hence Title and Coin before Hud. The blank, inactive and disabled elements leave no item at
    // all.
    EXPECT_EQ(Names(items),
              (std::vector<std::string>{"Panel", "Title", "Coin", "Hud", "Toast", "Popup"}));

    const UiDrawItem* title = Find(items, "Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->kind, UiDrawItem::Kind::Text);
    EXPECT_EQ(title->text, "Level 3");
    const UiDrawItem* panelItem = Find(items, "Panel");
    EXPECT_EQ(panelItem->kind, UiDrawItem::Kind::Image);
    // The lower-left corner, not the centre: 540 - 400 = 140 and 960 - 400 = 560.
    EXPECT_EQ(panelItem->position, glm::vec2(140, 560));
    EXPECT_EQ(panelItem->size, glm::vec2(800, 800));
    EXPECT_EQ(panelItem->sprite, "");  // a plain rectangle

    // Nesting does count for activity: switching Top off takes Toast away too, although Overlay
    // itself was not touched.
    top->SetActive(false);
    EXPECT_EQ(Names(BuildUiDrawList(scene)),
              (std::vector<std::string>{"Panel", "Title", "Coin", "Hud"}));
}

TEST_F(DrawStage, ColoursCarryEveryEnclosingGroupsAlpha) {
    GameObject* main = Canvas_("Main", 0);
    GameObject* outer = Box("Outer", main, {540, 960}, {800, 800});
    auto* outerGroup = outer->AddComponent<CanvasGroup>();
    outerGroup->SetAlpha(0.5f);
    GameObject* inner = Box("Inner", outer, {400, 400}, {400, 400});
    inner->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Image* badge = Picture("Badge", inner, {200, 200}, {100, 100});
    badge->SetColor({1.0f, 0.2f, 0.1f, 0.8f});
    Text* note = Label("Note", outer, "x2");
    note->SetColor({0.0f, 0.0f, 1.0f, 1.0f});
    Picture("Plain", main, {100, 100}, {50, 50});

    std::vector<UiDrawItem> items = BuildUiDrawList(scene);
    ASSERT_NE(Find(items, "Badge"), nullptr);
    // Both groups apply to the badge's own alpha: 0.8 * 0.5 * 0.5 = 0.2. Red, green and blue stay
    // as set.
    EXPECT_EQ(Find(items, "Badge")->color, Color(1.0f, 0.2f, 0.1f, 0.2f));
    EXPECT_EQ(Find(items, "Note")->color, Color(0.0f, 0.0f, 1.0f, 0.5f));
    EXPECT_EQ(Find(items, "Plain")->color, Color(1.0f));
    EXPECT_FLOAT_EQ(badge->EffectiveAlpha(), 0.2f);

    // A faded-out group leaves its branch out; a disabled group fades nothing.
    outerGroup->SetAlpha(0.0f);
    // Badge is gone as well, though its own group is still at 0.5, because one zero in the chain
    // makes the product zero.
    EXPECT_EQ(Names(BuildUiDrawList(scene)), (std::vector<std::string>{"Plain"}));
    // The group's alpha is still 0 here. Only its being disabled brings Note back, at full
    // strength.
    outerGroup->SetEnabled(false);
    EXPECT_EQ(Find(BuildUiDrawList(scene), "Note")->color.a, 1.0f);
}

TEST_F(DrawStage, ScreenPixelsAndFontSizeFollowTheScaler) {
    // Set before the scaler is added: 720 / 1080 and 1280 / 1920 both give 2/3, so the way the two
    // axes are matched cannot affect the result.
    engine.screen() = {720, 1280};
    GameObject* main = Canvas_("Main", 0);
    main->AddComponent<CanvasScaler>();  // 1080x1920 reference: factor 2/3
    GameObject* card = Box("Card", main, {540, 960}, {300, 150});
    card->transform().SetLocalScale(glm::vec3(2.0f));
    Text* price = card->AddComponent<Text>();
    price->SetText("250");
    price->SetFontSize(48.0f);
    price->SetBold(true);
    price->SetAlignment(TextAlignment::Right);

    std::vector<UiDrawItem> items = BuildUiDrawList(scene);
    ASSERT_EQ(items.size(), 1u);
    const UiDrawItem& item = items[0];
    EXPECT_NEAR(item.size.x, 400.0f, 1e-3f);  // 300 units, doubled, at 2/3 pixel per unit
    EXPECT_NEAR(item.size.y, 200.0f, 1e-3f);
    // The centre lands on (360, 640) in pixels; taking off half of 400 x 200 leaves (160, 540).
    EXPECT_NEAR(item.position.x, 160.0f, 1e-3f);
    EXPECT_NEAR(item.position.y, 540.0f, 1e-3f);
    // The font follows both the object's scale and the canvas: 48 * 2 * 2/3 = 64.
    EXPECT_NEAR(item.fontSize, 64.0f, 1e-3f);
    EXPECT_TRUE(item.bold);
    EXPECT_EQ(item.alignment, TextAlignment::Right);
}

TEST_F(DrawStage, TooLongTextsShrinkToTheirBoxByTheBackendsMeasure) {
    GameObject* main = Canvas_("Main", 0);
    Text* title = Label("Title", main, "LEVEL COMPLETE!");  // 100 x 40 units
    title->SetFontSize(30.0f);
    Text* fixed = Label("Fixed", main, "LEVEL COMPLETE!");
    fixed->SetFontSize(30.0f);
    fixed->SetBestFit(false);
    Text* shortLabel = Label("Short", main, "OK");
    shortLabel->SetFontSize(30.0f);
    // Characters 10 pixels wide at any size: 15 of them need 150 of the 100 pixels.
    engine.ui().SetTextMeasure(
        [](std::string_view text, float, bool) { return 10.0f * static_cast<float>(text.size()); });

    std::vector<UiDrawItem> items = BuildUiDrawList(scene);
    // No size makes this text fit, as the measure ignores the size, so shrinking stops at the
    // minimum. Fixed has best fit switched off, and Short needs only 20 pixels; both keep 30.
    EXPECT_FLOAT_EQ(Find(items, "Title")->fontSize, title->minFontSize());
    EXPECT_FLOAT_EQ(Find(items, "Fixed")->fontSize, 30.0f);
    EXPECT_FLOAT_EQ(Find(items, "Short")->fontSize, 30.0f);

    // Without a backend the estimate stands in: 15 characters at 0.6 em fit 100 px at 11 px,
    // held at the minimum.
    engine.ui().SetTextMeasure({});
    EXPECT_FLOAT_EQ(Find(BuildUiDrawList(scene), "Title")->fontSize, 14.0f);
    // Lowering the minimum uncovers the estimate: 100 / (15 * 0.6) is 11.1, used as the whole size
    // 11.
    title->SetMinFontSize(8.0f);
    EXPECT_FLOAT_EQ(Find(BuildUiDrawList(scene), "Title")->fontSize, 11.0f);
}

TEST_F(DrawStage, PressedLookOnlyWhileTheFingerHoldsTheButton) {
    GameObject* main = Canvas_("Main", 0);
    Picture("Restart", main, {540, 960}, {200, 100})->gameObject().AddComponent<Button>();
    Picture("Other", main, {540, 300}, {200, 100});
    // Builds a fresh list on each call, so it reports the state after the latest step. The name
    // must belong to something drawn, since the result of Find is used without a null check.
    auto pressed = [&](const char* name) { return Find(BuildUiDrawList(scene), name)->pressed; };

    Input& input = engine.input();
    input.Press({540, 960});
    engine.StepFixed();
    EXPECT_TRUE(pressed("Restart"));
    EXPECT_FALSE(pressed("Other"));
    // The finger is still down. The look must go while it is elsewhere and return when the same
    // press slides back.
    input.MoveTo({540, 300});  // slid off onto another picture
    engine.StepFixed();
    EXPECT_FALSE(pressed("Restart"));
    input.MoveTo({540, 960});
    engine.StepFixed();
    EXPECT_TRUE(pressed("Restart"));
    input.Release();
    engine.StepFixed();
    EXPECT_FALSE(pressed("Restart"));
}

TEST_F(DrawStage, MissingPictureIsNamedOnceAndDrawsPlain) {
    // Created before any sprite is set, so that it hears the message about the missing picture.
    LogCapture log;
    GameObject* main = Canvas_("Main", 0);
    Image* coin = Picture("Coin", main, {100, 100}, {64, 64});
    coin->SetSprite("Textures/UI/Coin");
    Image* first = Picture("First", main, {200, 100}, {64, 64});
    first->SetSprite("Textures/UI/Gone");
    Image* second = Picture("Second", main, {300, 100}, {64, 64});
    second->SetSprite("Textures/UI/Gone");
    // Three requests from two images for the same missing name must still add up to one message.
    second->SetSprite("Textures/UI/Gone");

    std::vector<UiDrawItem> items = BuildUiDrawList(scene);
    EXPECT_EQ(log.CountContaining("Textures/UI/Gone"), 1);
    EXPECT_EQ(log.CountContaining("Textures/UI/Coin"), 0);
    EXPECT_EQ(Find(items, "Coin")->sprite, "Textures/UI/Coin");
    EXPECT_EQ(Find(items, "Coin")->spriteFile,
              (files.root() / "Resources" / "Textures/UI/Coin.png").string());
    // The item drops the missing name, which makes it a plain rectangle like one that never had a
    // sprite. The component keeps it.
    EXPECT_EQ(Find(items, "First")->sprite, "");
    EXPECT_EQ(Find(items, "First")->spriteFile, "");
    EXPECT_EQ(second->sprite(), "Textures/UI/Gone");  // kept, for whoever asks

    // A picture that arrives as SVG is preferred to a PNG of the same name.
    files.Write("Textures/UI/Star.svg", "<svg/>");
    files.Write("Textures/UI/Star.png", "png");
    coin->SetSprite("Textures/UI/Star");
    EXPECT_EQ(coin->spriteFile(), (files.root() / "Resources" / "Textures/UI/Star.svg").string());
    // A name for which no file is given: the path is empty and the log quotes the name once.
    coin->SetSprite("../Outside");
    EXPECT_EQ(coin->spriteFile(), "");
    EXPECT_EQ(log.CountContaining("\"../Outside\""), 1);
}

}  // namespace
TEST_F(DrawStage, TheFocusedFieldShowsItsTextWithACaretAndAnIdleEmptyOneItsPlaceholderFaded) {
    GameObject* main = Canvas_("Main", 0);
    Image* frame = Picture("Field", main, {540, 960}, {400, 80});
    Text* shown = Label("Shown", &frame->gameObject(), "");
    // Nothing links the field to the label by hand; the field drives the text found beneath its
    // own object.
    auto* field = frame->gameObject().AddComponent<InputField>();
    field->SetPlaceholder("amount");
    const struct {
        const char* typed;
        bool focused;
        const char* drawn;
        bool faded;
    } cases[] = {
        {"", false, "amount", true},
        {"", true, "|", false},
        {"25", true, "25|", false},
        {"25", false, "25", false},
    };
    for (const auto& c : cases) {
        field->SetText(c.typed);
        // Passing null takes the focus away. Without it the last case would keep the focus of the
        // one before and show a caret.
        engine.ui().Focus(c.focused ? field : nullptr);
        const auto items = BuildUiDrawList(scene);
        const UiDrawItem* item = Find(items, "Shown");
        ASSERT_NE(item, nullptr) << c.drawn;
        EXPECT_EQ(item->text, c.drawn);
        EXPECT_EQ(item->color.a < 1.0f, c.faded) << c.drawn;
        // In the focused empty case the two differ most: "|" is drawn while the component still
        // reads "amount". The caret exists in the draw item alone.
        EXPECT_EQ(shown->text(), std::string(c.typed).empty() ? "amount" : c.typed)
            << "the text component itself holds no caret";
    }
}

}  // namespace engine
