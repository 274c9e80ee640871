/*
 * Checks a view of side-by-side pages by playing swipes and page requests against a real engine,
 * then reading the content's position, the page index and the change notifications. The viewport
 * is as wide as the screen, so page n rests at x = -n * 1080 and expected positions can be worked
 * out by hand. Swipes go through Input one frame at a time, because both distance and speed decide
 * where a release leads. The page index changes at the release or request while the content may
 * still be travelling, so tests let it settle before checking where it rests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_snap.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "temp_resources.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float kPage = 1080.0f;  // the viewport spans the screen's width

// A 1080x1920 screen, one canvas at scale factor 1 and a full-width viewport (y 480..1440) with
// three pages; page 0 holds a button at the screen's centre.
class ThreePageView : public ::testing::Test {
  protected:
    // Runs after the member initializers below, so log is already listening during the set-up.
    ThreePageView() {
        GameObject* viewport = scene.CreateGameObject("Viewport", &canvasObject->transform());
        auto* rt = viewport->AddComponent<RectTransform>();
        // A quarter and three quarters of 1920 give y 480..1440. With a zero size delta the
        // rectangle is exactly the span between the anchors.
        rt->SetAnchors({0.0f, 0.25f}, {1.0f, 0.75f});
        rt->SetSizeDelta({0.0f, 0.0f});
        viewport->AddComponent<Image>();
        GameObject* contentObject = scene.CreateGameObject("Content", &viewport->transform());
        content = contentObject->AddComponent<RectTransform>();
        for (int i = 0; i < 3; ++i)
            AddPage();
        GameObject* buttonObject = scene.CreateGameObject("Play", &pages[0]->transform());
        auto* brt = buttonObject->AddComponent<RectTransform>();
        brt->SetSizeDelta({300.0f, 150.0f});
        buttonObject->AddComponent<Image>();
        button = buttonObject->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });

        // Added once the pages exist, so they are counted without a Relayout. The listener comes
        // last, so changes holds only what a test causes.
        snap = viewport->AddComponent<ScrollSnap>();
        snap->SetContent(content);
        snap->onPageChanged.AddListener([this](int page) { changes.push_back(page); });
    }

    // Creates the object only; a view already laid out does not count it until Relayout. The name
    // uses the size before the push, so the first is Page0. Destroying a page does not take it out
    // of pages.
    GameObject* AddPage() {
        const std::string name = "Page" + std::to_string(pages.size());
        GameObject* page = scene.CreateGameObject(name, &content->transform());
        page->AddComponent<Image>();
        pages.push_back(page);
        return page;
    }

    // Presses at `from`, moves by `dx` in `frames` even steps (a frame each) and lets go.
    void Swipe(glm::vec2 from, float dx, int frames) {
        input.Press(from);
        engine.StepFixed();
        // The last step has i equal to frames and lands on from + dx. With zero frames the loop is
        // skipped, so the division is never reached and the gesture is a plain tap.
        for (int i = 1; i <= frames; ++i) {
            input.MoveTo(from + glm::vec2(dx * static_cast<float>(i) / frames, 0.0f));
            engine.StepFixed();
        }
        input.Release();
        engine.StepFixed();
    }
    // Twice the 0.25 s that a snap takes, so the content is at rest afterwards.
    void Settle() { engine.RunSeconds(0.5f); }
    float ContentX() const { return content->anchoredPosition().x; }

    Engine engine{EngineOptions{}};
    Scene& scene = engine.scene();
    Input& input = engine.input();
    GameObject* canvasObject = scene.CreateGameObject("Canvas");
    Canvas* canvas = canvasObject->AddComponent<Canvas>();
    RectTransform* content = nullptr;
    std::vector<GameObject*> pages;
    Button* button = nullptr;
    ScrollSnap* snap = nullptr;
    std::vector<int> changes;
    int clicks = 0;
    LogCapture log;
};

// Off the button, in the middle of the viewport's height.
constexpr glm::vec2 kOpenSpot{800.0f, 700.0f};

// ---- layout -------------------------------------------------------------------------------------

TEST_F(ThreePageView, LaysPagesSideBySideEachAsWideAsTheViewport) {
    ASSERT_EQ(snap->PageCount(), 3);
    EXPECT_EQ(snap->CurrentPage(), 0);
    for (int i = 0; i < 3; ++i) {
        const UiRect r = pages[i]->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_FLOAT_EQ(r.min.x, i * kPage) << "page " << i;
        EXPECT_FLOAT_EQ(r.max.x, (i + 1) * kPage) << "page " << i;
        EXPECT_FLOAT_EQ(r.min.y, 480.0f) << "page " << i;
        EXPECT_FLOAT_EQ(r.max.y, 1440.0f) << "page " << i;
    }
    // y 1300 is above the button, so the hit is the page's own image.
    EXPECT_EQ(engine.ui().Raycast({540.0f, 1300.0f}), pages[0]);

    snap->ChangePage(2);
    const UiRect shown = pages[2]->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_FLOAT_EQ(shown.min.x, 0.0f);
    EXPECT_FLOAT_EQ(shown.max.x, kPage);
    EXPECT_EQ(engine.ui().Raycast({540.0f, 1300.0f}), pages[2]);
}

// ---- the finger ---------------------------------------------------------------------------------

struct SwipeCase {
    const char* name;
    int startPage;
    float dx;    // pixels, negative to the left
    int frames;  // 60 frames a second
    int endPage;
    bool notifies;
};

// By distance, a slow drag goes on once it passes a fifth of a page, 216 pixels: 300 does, 150
// does not. By speed, 150 pixels in 3 frames are 3000 a second and go on although short; in 60
// frames they are 150 a second and spring back. The 1900 pixel drag is about 1.76 pages and rests
// on page 2; starting at x 800 it ends at -1100, off the screen, and still counts.
TEST_F(ThreePageView, ReleaseSnapsByDistanceAndSpeed) {
    const SwipeCase cases[] = {
        {"slow drag past a fifth goes on", 0, -300.0f, 60, 1, true},
        {"slow short drag springs back", 0, -150.0f, 60, 0, false},
        {"slow short drag right springs back", 1, 150.0f, 60, 1, false},
        {"quick short flick goes on", 0, -150.0f, 3, 1, true},
        {"quick short flick goes back", 1, 150.0f, 3, 0, true},
        {"flick right on the first page stays", 0, 150.0f, 3, 0, false},
        {"flick left on the last page stays", 2, -150.0f, 3, 2, false},
        {"long flick is still one page at the end", 1, -1500.0f, 3, 2, true},
        {"drag across two pages rests on the nearest", 0, -1900.0f, 120, 2, true},
    };
    for (const SwipeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Going to the start page can itself notify, so the record is emptied before the swipe.
        snap->SetPageInstantly(c.startPage);
        changes.clear();
        Swipe(kOpenSpot, c.dx, c.frames);
        // Checked before and after settling: the release fixes the page, and the snap must not
        // alter it.
        EXPECT_EQ(snap->CurrentPage(), c.endPage);
        Settle();
        EXPECT_EQ(snap->CurrentPage(), c.endPage);
        EXPECT_FLOAT_EQ(ContentX(), -c.endPage * kPage);
        if (c.notifies)
            EXPECT_THAT(changes, ElementsAre(c.endPage));
        else
            EXPECT_THAT(changes, IsEmpty());
    }
}

TEST_F(ThreePageView, ContentFollowsTheFingerAndTheSelectionChangesOnRelease) {
    input.Press(kOpenSpot);
    engine.StepFixed();
    for (int i = 1; i <= 10; ++i) {
        input.MoveTo(kOpenSpot - glm::vec2(40.0f * i, 0.0f));
        engine.StepFixed();
    }
    EXPECT_FLOAT_EQ(ContentX(), -400.0f);
    EXPECT_TRUE(snap->isDragging());
    EXPECT_EQ(snap->CurrentPage(), 0);
    EXPECT_THAT(changes, IsEmpty());
    // 380 of 1080 pixels is still more than a fifth, so the release goes on to page 1 although the
    // last move was to the right.
    input.MoveTo(kOpenSpot - glm::vec2(380.0f, 0.0f));  // drifting back a little
    engine.StepFixed();
    EXPECT_FLOAT_EQ(ContentX(), -380.0f);

    input.Release();
    engine.StepFixed();
    EXPECT_EQ(snap->CurrentPage(), 1);
    EXPECT_TRUE(snap->isSnapping());
    EXPECT_THAT(changes, ElementsAre(1));
    Settle();
    EXPECT_FALSE(snap->isSnapping());
    EXPECT_FLOAT_EQ(ContentX(), -kPage);
    EXPECT_THAT(changes, ElementsAre(1));
}

TEST_F(ThreePageView, PastTheEndsTheContentLagsBehindTheFinger) {
    input.Press(kOpenSpot);
    engine.StepFixed();
    input.MoveTo(kOpenSpot + glm::vec2(200.0f, 0.0f));
    engine.StepFixed();
    // Beyond the first page the content moves half as far as the finger: 200 pixels give 100.
    EXPECT_FLOAT_EQ(ContentX(), 100.0f);
    input.Release();
    engine.StepFixed();
    Settle();
    EXPECT_FLOAT_EQ(ContentX(), 0.0f);
    EXPECT_THAT(changes, IsEmpty());
}

TEST_F(ThreePageView, ADragGrabsTheContentMidSnap) {
    snap->GoToScreen(1);
    // Nine frames are 0.15 s of the 0.25 s snap. The snap keeps running through the press frame,
    // so the position is read only after that.
    engine.RunFrames(9);
    input.Press(kOpenSpot);
    engine.StepFixed();
    const float caught = ContentX();
    ASSERT_LT(caught, -0.5f * kPage);
    ASSERT_GT(caught, -kPage);
    // The snap stops once the press becomes a drag; the content then stays with the finger.
    input.MoveTo(kOpenSpot + glm::vec2(UiSystem::kDragThresholdPixels, 0.0f));
    engine.StepFixed();
    // A move of exactly the threshold already counts as a drag, and the content takes the whole
    // distance from the press, threshold included.
    EXPECT_FLOAT_EQ(ContentX(), caught + UiSystem::kDragThresholdPixels);
    // One pixel a frame is 60 a second, slow enough that the release is not taken for a flick back
    // to page 0.
    for (int i = 1; i <= 20; ++i) {
        input.MoveTo(kOpenSpot + glm::vec2(UiSystem::kDragThresholdPixels + i, 0.0f));
        engine.StepFixed();
    }
    EXPECT_FALSE(snap->isSnapping());
    EXPECT_FLOAT_EQ(ContentX(), caught + UiSystem::kDragThresholdPixels + 20.0f);
    input.Release();
    engine.StepFixed();
    Settle();
    EXPECT_EQ(snap->CurrentPage(), 1);
    EXPECT_FLOAT_EQ(ContentX(), -kPage);
    // The one entry comes from GoToScreen; coming to rest on the same page adds none.
    EXPECT_THAT(changes, ElementsAre(1));
}

TEST_F(ThreePageView, ATapOnAButtonInAPageClicksItASwipeFromItDoesNot) {
    const glm::vec2 onButton{540.0f, 960.0f};
    ASSERT_EQ(engine.ui().Raycast(onButton), &button->gameObject());

    Swipe(onButton, 0.0f, 0);
    EXPECT_EQ(clicks, 1);
    Swipe(onButton, 6.0f, 2);  // a finger that wobbles is still a tap
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(snap->CurrentPage(), 0);
    EXPECT_THAT(changes, IsEmpty());

    input.Press(onButton);
    engine.StepFixed();
    EXPECT_TRUE(button->isPressed());
    input.MoveTo(onButton - glm::vec2(200.0f, 0.0f));
    engine.StepFixed();
    // Once the move becomes a drag the button loses its press, and returning over it does not give
    // the press back.
    EXPECT_FALSE(button->isPressed());
    input.MoveTo(onButton - glm::vec2(400.0f, 0.0f));
    engine.StepFixed();
    input.MoveTo(onButton);  // back over the button before letting go
    engine.StepFixed();
    input.Release();
    engine.StepFixed();
    EXPECT_EQ(clicks, 2);
    // The finger ends where it began, so no distance is left to turn the page.
    EXPECT_EQ(snap->CurrentPage(), 0);

    Swipe(onButton, -400.0f, 10);
    EXPECT_EQ(clicks, 2);
    Settle();
    EXPECT_EQ(snap->CurrentPage(), 1);
    EXPECT_THAT(changes, ElementsAre(1));
}

// ---- from code ----------------------------------------------------------------------------------

TEST_F(ThreePageView, GoToScreenEasesOutAndEndsExactlyOnThePage) {
    snap->GoToScreen(2);
    EXPECT_EQ(snap->CurrentPage(), 2);
    EXPECT_THAT(changes, ElementsAre(2));
    // The page and its notification are already updated while the content has yet to move.
    EXPECT_FLOAT_EQ(ContentX(), 0.0f);
    // Two pages are 2160 pixels, so a linear move would be at -864 after this; the bound below
    // asks for a position beyond -1296.
    engine.RunFrames(6);  // 0.1 s of 0.25 s
    // An ease-out has covered much more than the linear 40% by now.
    EXPECT_LT(ContentX(), -0.6f * 2.0f * kPage);
    EXPECT_GT(ContentX(), -2.0f * kPage);
    engine.RunSeconds(0.2f);
    EXPECT_FALSE(snap->isSnapping());
    // An exact comparison on purpose: the snap has to finish on the page's own position, with no
    // rounding left from the easing.
    EXPECT_EQ(ContentX(), -2.0f * kPage);
    EXPECT_THAT(changes, ElementsAre(2));

    snap->GoToScreen(2);
    Settle();
    EXPECT_THAT(changes, ElementsAre(2));
}

TEST_F(ThreePageView, SetPageInstantlyJumpsAndNotifiesOncePerChange) {
    snap->SetPageInstantly(2);
    EXPECT_EQ(snap->CurrentPage(), 2);
    EXPECT_EQ(ContentX(), -2.0f * kPage);
    EXPECT_FALSE(snap->isSnapping());
    // The repeat adds no entry. ChangePage jumps as well, since its position is read without a
    // frame in between.
    snap->SetPageInstantly(2);
    snap->ChangePage(1);
    EXPECT_EQ(ContentX(), -kPage);
    EXPECT_THAT(changes, ElementsAre(2, 1));
    // This covers the set-up too, as log was listening before the view was built.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ThreePageView, OutOfRangePagesClampWithALogLine) {
    struct Case {
        int asked;
        int page;
    };
    // With three pages, 7 is clamped to 2 and -3 to 0. Both the jump and the eased move are tried.
    for (const Case c : {Case{7, 2}, Case{-3, 0}}) {
        log.Clear();
        snap->ChangePage(c.asked);
        EXPECT_EQ(snap->CurrentPage(), c.page) << c.asked;
        EXPECT_EQ(ContentX(), -c.page * kPage) << c.asked;
        EXPECT_EQ(log.CountContaining("out of range"), 1) << c.asked;

        // The clamped page is already showing, so going to page 1 first gives GoToScreen a
        // distance to cover. Clearing the log again limits the count to one request, which the
        // frames in Settle must not repeat.
        snap->ChangePage(1);
        log.Clear();
        snap->GoToScreen(c.asked);
        Settle();
        EXPECT_EQ(snap->CurrentPage(), c.page) << c.asked;
        EXPECT_EQ(ContentX(), -c.page * kPage) << c.asked;
        EXPECT_EQ(log.CountContaining("out of range"), 1) << c.asked;
    }
}

TEST_F(ThreePageView, PagesAddedOrRemovedCountAfterRelayout) {
    snap->ChangePage(2);
    GameObject* added = AddPage();
    EXPECT_EQ(snap->PageCount(), 3);
    snap->Relayout();
    ASSERT_EQ(snap->PageCount(), 4);
    EXPECT_EQ(snap->CurrentPage(), 2);
    EXPECT_EQ(ContentX(), -2.0f * kPage);
    const UiRect r = added->GetComponent<RectTransform>()->ScreenRect();
    // The new page starts at 3 * 1080 in the content, which is shifted by -2160, and that leaves
    // 1080.
    EXPECT_FLOAT_EQ(r.min.x, kPage);  // just right of the page shown
    EXPECT_FLOAT_EQ(r.max.x, 2.0f * kPage);

    Swipe(kOpenSpot, -150.0f, 3);
    Settle();
    EXPECT_EQ(snap->CurrentPage(), 3);
    EXPECT_EQ(engine.ui().Raycast(kOpenSpot), added);

    // Fewer pages than the one shown: the view moves to the last one left.
    scene.Destroy(added);
    scene.Destroy(pages[2]);
    // No frame runs after the two Destroy calls, so Relayout has to leave the destroyed pages out
    // itself. It moves the view and notifies at once, without a snap.
    snap->Relayout();
    EXPECT_EQ(snap->PageCount(), 2);
    EXPECT_EQ(snap->CurrentPage(), 1);
    EXPECT_EQ(ContentX(), -kPage);
    EXPECT_THAT(changes, ElementsAre(2, 3, 1));
}

// ---- from a template ----------------------------------------------------------------------------

TEST(ScrollSnapTemplate, StartsOnItsStartingPage) {
    // Declared before the engine and so destroyed after it, which keeps the resources in place for
    // as long as the engine lives.
    TempResources data;
    // Zero anchors and pivot put the pager in the lower-left corner, at 0..500 x 0..400. "content"
    // names the child that holds the pages, and startingPage counts from 0, so 1 means B.
    data.Write("Prefabs/Pager.json", R"({
      "name": "Pager",
      "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "sizeDelta": [500, 400]},
        {"type": "Image"},
        {"type": "ScrollSnap", "content": "Content", "startingPage": 1}
      ],
      "children": [
        {"name": "Content", "components": [{"type": "RectTransform"}], "children": [
          {"name": "A", "components": [{"type": "Image"}]},
          {"name": "B", "components": [{"type": "Image"}]}
        ]}
      ]
    })");
    EngineOptions options;
    options.dataRoot = data.root();
    Engine engine{std::move(options)};
    GameObject* canvas = engine.scene().CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* pager = engine.resources().Instantiate("Prefabs/Pager", &canvas->transform());
    ASSERT_NE(pager, nullptr);
    auto* snap = pager->GetComponent<ScrollSnap>();
    ASSERT_NE(snap, nullptr);
    // No frame has run since Instantiate, so the layout and the starting page have to be in place
    // when it returns.
    EXPECT_EQ(snap->PageCount(), 2);
    EXPECT_EQ(snap->CurrentPage(), 1);
    const UiRect shown =
        engine.scene().Find("Canvas/Pager/Content/B")->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_FLOAT_EQ(shown.min.x, 0.0f);
    EXPECT_FLOAT_EQ(shown.max.x, 500.0f);
    EXPECT_FLOAT_EQ(shown.max.y, 400.0f);
}

}  // namespace
}  // namespace engine
