// A scroll view shows its pages through its viewport only: what lies outside is neither drawn
// nor pressed, however far the content has moved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_snap.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"
#include "ui_box.h"

namespace engine {
namespace {

const UiDrawItem* Find(const std::vector<UiDrawItem>& items, const std::string& name) {
    for (const UiDrawItem& item : items)
        if (item.object && item.object->name() == name)
            return &item;
    return nullptr;
}

void ExpectRect(const std::optional<UiRect>& got, UiRect want, const std::string& what) {
    ASSERT_TRUE(got.has_value()) << what;
    EXPECT_EQ(got->min, want.min) << what;
    EXPECT_EQ(got->max, want.max) << what;
}

// A 1080x1920 screen at canvas scale 1 with a shop-like scroll view: a 600x800 viewport at the
// centre (x 240..840, y 560..1360) holding two pages, each with a title and a 400x400 cell
// button at its centre; a HUD picture sits outside the view.
class ShopLikeView : public ::testing::Test {
  protected:
    ShopLikeView() {
        viewport = Box("Viewport", canvasObject, {540, 960}, {600, 800});
        viewport->AddComponent<Image>()->SetAlpha(0.0f);  // takes the swipe, shows nothing
        GameObject* contentObject = scene.CreateGameObject("Content", &viewport->transform());
        content = contentObject->AddComponent<RectTransform>();
        for (int i = 0; i < 2; ++i) {
            const std::string n = std::to_string(i);
            GameObject* page = scene.CreateGameObject("Page" + n, &content->transform());
            pages.push_back(page);
            Box(("Title" + n).c_str(), page, {300, 760}, {400, 60})
                ->AddComponent<Text>()
                ->SetText("PAGE " + n);
            GameObject* cell = Box(("Cell" + n).c_str(), page, {300, 400}, {400, 400});
            cell->AddComponent<Image>();
            cell->AddComponent<Button>()->onClick.AddListener(
                [this, n] { clicks.push_back("Cell" + n); });
        }
        snap = viewport->AddComponent<ScrollSnap>();
        snap->SetContent(content);
        Box("Hud", canvasObject, {100, 1800}, {120, 120})->AddComponent<Image>();
    }

    GameObject* Box(const char* name, GameObject* parent, glm::vec2 centre, glm::vec2 size) {
        return PlaceBox(scene, name, parent, centre, size);
    }
    // Where a finger holding the content mid-swipe would leave it.
    void ScrollTo(float x) { content->SetAnchoredPosition({x, 0.0f}); }
    std::string HitName(glm::vec2 p) {
        GameObject* o = engine.ui().Raycast(p);
        return o ? o->name() : "nothing";
    }
    void Tap(glm::vec2 p) {
        input.Press(p);
        engine.StepFixed();
        input.Release();
        engine.StepFixed();
    }

    static constexpr UiRect kViewport{{240, 560}, {840, 1360}};

    Engine engine{EngineOptions{}};
    Scene& scene = engine.scene();
    Input& input = engine.input();
    GameObject* canvasObject = scene.CreateGameObject("Canvas");
    Canvas* canvas = canvasObject->AddComponent<Canvas>();
    GameObject* viewport = nullptr;
    RectTransform* content = nullptr;
    ScrollSnap* snap = nullptr;
    std::vector<GameObject*> pages;
    std::vector<std::string> clicks;
    LogCapture log;
};

TEST_F(ShopLikeView, TheFingerReachesCellsOnlyThroughTheViewport) {
    struct Case {
        const char* what;
        float contentX;
        glm::vec2 point;
        const char* hit;
    } cases[] = {
        {"at rest, the shown cell", 0, {540, 960}, "Cell0"},
        {"at rest, the next page's cell beside the view", 0, {1000, 960}, "nothing"},
        {"at rest, inside the view between the cells", 0, {800, 960}, "Viewport"},
        {"mid-swipe, the first cell's part left of the view", -300, {150, 960}, "nothing"},
        {"mid-swipe, the first cell's part inside", -300, {300, 960}, "Cell0"},
        {"mid-swipe, the second cell's part inside", -300, {800, 960}, "Cell1"},
        {"mid-swipe, the second cell's part right of the view", -300, {900, 960}, "nothing"},
        {"outside any scroll view", -300, {100, 1800}, "Hud"},
    };
    for (const Case& c : cases) {
        ScrollTo(c.contentX);
        EXPECT_EQ(HitName(c.point), c.hit) << c.what;
    }
}

TEST_F(ShopLikeView, ACellScrolledOutOfTheViewportCannotBePressed) {
    ScrollTo(-400);  // the first cell spans x -60..340, its centre outside the view
    Tap({150, 960});
    EXPECT_TRUE(clicks.empty());
    GameObject* first = scene.Find("Canvas/Viewport/Content/Page0/Cell0");
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(engine.ui().ClickObject(*first));
    EXPECT_EQ(log.CountContaining("cannot click"), 1);
    EXPECT_TRUE(clicks.empty());

    Tap({300, 960});  // the part still inside the view
    EXPECT_EQ(clicks, (std::vector<std::string>{"Cell0"}));
}

TEST_F(ShopLikeView, EverythingInTheViewIsDrawnClippedToTheViewport) {
    ScrollTo(-300);
    std::vector<UiDrawItem> items = BuildUiDrawList(scene);
    for (const char* name : {"Title0", "Cell0", "Title1", "Cell1"}) {
        const UiDrawItem* item = Find(items, name);
        ASSERT_NE(item, nullptr) << name;
        ExpectRect(item->clip, kViewport, name);
    }
    // The cells themselves still reach past it: the clip, not the layout, hides the rest.
    EXPECT_EQ(Find(items, "Cell0")->position, glm::vec2(40, 760));
    const UiDrawItem* hud = Find(items, "Hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->clip.has_value());
}

TEST_F(ShopLikeView, NestedViewsClipToWhereTheyOverlap) {
    // An inner view in the first page reaching past the outer view's right edge: x 540..940,
    // y 810..1110 on screen.
    GameObject* inner = Box("Inner", pages[0], {500, 400}, {400, 300});
    inner->AddComponent<Image>();
    GameObject* innerContent = scene.CreateGameObject("InnerContent", &inner->transform());
    auto* innerRect = innerContent->AddComponent<RectTransform>();
    GameObject* innerPage = scene.CreateGameObject("InnerPage", &innerContent->transform());
    GameObject* deep = scene.CreateGameObject("Deep", &innerPage->transform());
    deep->AddComponent<Image>();
    deep->AddComponent<Button>();
    inner->AddComponent<ScrollSnap>()->SetContent(innerRect);
    // A nested canvas lays out on the whole screen, yet the views above it still clip it.
    GameObject* layer = scene.CreateGameObject("Layer", &deep->transform());
    layer->AddComponent<Canvas>()->SetSortingOrder(1);
    Box("Badge", layer, {880, 1000}, {40, 40})->AddComponent<Image>();

    const UiRect overlap{{540, 810}, {840, 1110}};
    std::vector<UiDrawItem> items = BuildUiDrawList(scene);
    const UiDrawItem* deepItem = Find(items, "Deep");
    ASSERT_NE(deepItem, nullptr);
    ExpectRect(deepItem->clip, overlap, "Deep");
    const UiDrawItem* badge = Find(items, "Badge");
    ASSERT_NE(badge, nullptr);
    ExpectRect(badge->clip, overlap, "Badge");

    EXPECT_EQ(HitName({800, 960}), "Deep");      // inside both views
    EXPECT_EQ(HitName({900, 960}), "nothing");   // inside the inner view only
    EXPECT_EQ(HitName({880, 1000}), "nothing");  // the badge, outside the outer view
    EXPECT_EQ(HitName({400, 960}), "Cell0");     // beside the inner view: the cell under it
}

}  // namespace
}  // namespace engine
