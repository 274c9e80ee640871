/*
 * Checks where UI rectangles land, in canvas units and in screen pixels, for combinations of
 * anchors, pivot, size, offset and scale, and how a canvas gets its scale factor from the screen
 * size. No frame is stepped: a rectangle is worked out when asked for, so a change to a parent or
 * scaler shows at the next read. The layout tests share a canvas at factor 1 with a centred panel,
 * which keeps the expected numbers easy to do by hand. The scaler tests check the bare factor
 * functions first and then the same figures through a real canvas.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Wide enough for float rounding at coordinates in the thousands, yet far below one pixel.
constexpr float kTolerance = 1e-3f;

EngineOptions WithScreen(int width, int height) {
    EngineOptions options;
    options.screenWidth = width;
    options.screenHeight = height;
    return options;
}

::testing::AssertionResult Near(glm::vec2 actual, glm::vec2 expected) {
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec2(kTolerance))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not ("
                                         << expected.x << ", " << expected.y << ")";
}

// The defaults describe a 100 x 100 element centred in its parent, so a case names only what it
// changes. Size and position are in the parent's units, before the parent's scale.
struct Placement {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f};
    glm::vec2 position{0.0f};
    float scale = 1.0f;
};

// A 1080x1920 screen with a canvas at scale factor 1 and a 400x200 panel in its middle, so the
// panel spans (340, 860)..(740, 1060).
class PanelOnCanvas : public ::testing::Test {
  protected:
    // Goes through the public setters and puts the scale on the transform, since scale is not part
    // of the rectangle component.
    RectTransform* Place(const char* name, Transform* parent, const Placement& p) {
        GameObject* o = scene.CreateGameObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors(p.anchorMin, p.anchorMax);
        rt->SetPivot(p.pivot);
        rt->SetSizeDelta(p.sizeDelta);
        rt->SetAnchoredPosition(p.position);
        o->transform().SetLocalScale(glm::vec3(p.scale));
        return rt;
    }

    Engine engine{EngineOptions{}};
    Scene& scene = engine.scene();
    GameObject* canvasObject = scene.CreateGameObject("Canvas");
    Canvas* canvas = canvasObject->AddComponent<Canvas>();
    // This initialiser calls Place, which uses the scene, so the panel must stay declared below
    // both the scene and the canvas object.
    RectTransform* panel =
        Place("Panel", &canvasObject->transform(), {.sizeDelta = {400.0f, 200.0f}});
};

struct LayoutCase {
    const char* name;
    // Applied to the panel before the child is placed in it; it shrinks the panel about its
    // centre.
    float panelScale;
    Placement child;
    // Always the lower-left corner, even for a child with negative scale.
    glm::vec2 min;  // canvas units
    glm::vec2 max;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class ChildLayout : public PanelOnCanvas, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ChildLayout, LandsWhereAnchorsPivotSizeAndPositionPutIt) {
    const LayoutCase& c = GetParam();
    panel->transform().SetLocalScale(glm::vec3(c.panelScale));
    RectTransform* child = Place("Child", &panel->transform(), c.child);
    UiRect rect = child->CanvasRect();
    EXPECT_TRUE(Near(rect.min, c.min));
    EXPECT_TRUE(Near(rect.max, c.max));
    // Scale factor 1: screen pixels and canvas units agree.
    EXPECT_TRUE(Near(child->ScreenRect().min, c.min));
    // The child finds its canvas through the panel in between; it is never told which one it
    // belongs to.
    EXPECT_EQ(child->canvas(), canvas);
}

// Two cases worked through. Anchors from 0 to 0.5 span x 340..540 of the panel; the pivot at 1
// puts the reference at 540, the offset of 40 moves it to 580, and the 200 wide child reaches back
// to 380. With the panel at half scale its top-right corner is (640, 1010); the offset shrinks to
// (-5, -2.5) and the size to 25 x 10, giving (610, 997.5) to (635, 1007.5). The case names contain
// spaces, which test names may not, so they are only printed as parameters.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChildLayout,
    ::testing::Values(
        LayoutCase{"centred by default", 1.0f, {}, {490, 910}, {590, 1010}},
        LayoutCase{"bottom-left corner, offset",
                   1.0f,
                   {.anchorMin = {0, 0},
                    .anchorMax = {0, 0},
                    .pivot = {0, 0},
                    .sizeDelta = {50, 20},
                    .position = {10, 5}},
                   {350, 865},
                   {400, 885}},
        LayoutCase{"top-right corner, inset",
                   1.0f,
                   {.anchorMin = {1, 1},
                    .anchorMax = {1, 1},
                    .pivot = {1, 1},
                    .sizeDelta = {50, 20},
                    .position = {-10, -5}},
                   {680, 1035},
                   {730, 1055}},
        LayoutCase{"stretched both ways with a margin",
                   1.0f,
                   {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-20, -20}},
                   {350, 870},
                   {730, 1050}},
        LayoutCase{
            "stretched along the top edge",
            1.0f,
            {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .sizeDelta = {0, 40}},
            {340, 1020},
            {740, 1060}},
        LayoutCase{"stretched anchors read the reference point at the pivot",
                   1.0f,
                   {.anchorMin = {0, 0.5f},
                    .anchorMax = {0.5f, 0.5f},
                    .pivot = {1, 0.5f},
                    .sizeDelta = {0, 30},
                    .position = {40, 0}},
                   {380, 945},
                   {580, 975}},
        LayoutCase{"top-left pivot moved off the centre",
                   1.0f,
                   {.pivot = {0, 1}, .sizeDelta = {100, 50}, .position = {20, -30}},
                   {560, 880},
                   {660, 930}},
        LayoutCase{"own scale grows it about the pivot",
                   1.0f,
                   {.pivot = {0, 0}, .sizeDelta = {100, 50}, .scale = 2.0f},
                   {540, 960},
                   {740, 1060}},
        LayoutCase{"parent scale shrinks child size and offset",
                   0.5f,
                   {.anchorMin = {1, 1},
                    .anchorMax = {1, 1},
                    .pivot = {1, 1},
                    .sizeDelta = {50, 20},
                    .position = {-10, -5}},
                   {610, 997.5f},
                   {635, 1007.5f}},
        LayoutCase{"negative scale mirrors about the pivot",
                   1.0f,
                   {.pivot = {0, 0}, .sizeDelta = {100, 50}, .scale = -1.0f},
                   {440, 910},
                   {540, 960}}));

TEST_F(PanelOnCanvas, NestedElementsAndPlainObjectsInBetween) {
    // A stretched frame with a 10 unit margin, a plain object (a full stretch), then a corner
    // badge in the frame's bottom-left.
    RectTransform* frame =
        Place("Frame", &panel->transform(),
              {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-20, -20}});
    // Has no RectTransform of its own. It must pass the frame's rectangle on unchanged, or the
    // badge below would be placed against something else.
    GameObject* plain = scene.CreateGameObject("Plain", &frame->transform());
    RectTransform* badge =
        Place("Badge", &plain->transform(),
              {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .sizeDelta = {10, 10}});
    // The frame is the panel less 10 units on each side, so its corner is (340 + 10, 860 + 10).
    EXPECT_TRUE(Near(badge->CanvasRect().min, {350, 870}));
    EXPECT_TRUE(Near(badge->CanvasRect().max, {360, 880}));
    EXPECT_TRUE(Near(ComputeUiLayout(*plain).canvasRect().min, {350, 870}));
    EXPECT_TRUE(Near(ComputeUiLayout(*plain).canvasRect().max, {730, 1050}));

    // Moving the panel through its transform moves everything below it.
    panel->transform().SetLocalPosition({-100.0f, 50.0f, 0.0f});
    // The old corner (350, 870) shifted by (-100, 50), through two levels of parents.
    EXPECT_TRUE(Near(badge->CanvasRect().min, {250, 920}));
    // The panel is anchored and pivoted at the canvas centre, so its local position reads back as
    // its anchored position: the two are views of one value.
    EXPECT_TRUE(Near(panel->anchoredPosition(), {-100, 50}));
}

TEST_F(PanelOnCanvas, CanvasPositionRoundTripsUnderScaledParents) {
    panel->transform().SetLocalScale(glm::vec3(0.5f));
    // At half scale the panel spans (440, 910)..(640, 1010). The icon is anchored to its
    // bottom-right corner, (640, 910), which is what the anchored position is measured from
    // further down.
    RectTransform* icon = Place("Icon", &panel->transform(),
                                {.anchorMin = {1, 0}, .anchorMax = {1, 0}, .pivot = {0, 1}});
    // The setter has to work backwards through the panel's scale and the anchor. Leaving out
    // either would break the round trip.
    icon->SetCanvasPosition({100.0f, 1800.0f});
    EXPECT_TRUE(Near(icon->CanvasPosition(), {100.0f, 1800.0f}));
    // The pivot is the rectangle's top-left corner; the panel halves the 100 unit size.
    EXPECT_TRUE(Near(icon->CanvasRect().min, {100.0f, 1750.0f}));
    // Anchored position in the panel's own units: (100 - 640) / 0.5 and (1800 - 910) / 0.5.
    EXPECT_TRUE(Near(icon->anchoredPosition(), {-1080.0f, 1780.0f}));
}

TEST_F(PanelOnCanvas, CanvasCoversTheScreenAndPlainChildrenStretchOverIt) {
    GameObject* backdrop = scene.CreateGameObject("Backdrop", &canvasObject->transform());
    EXPECT_TRUE(Near(ComputeUiLayout(*backdrop).canvasRect().min, {0, 0}));
    EXPECT_TRUE(Near(ComputeUiLayout(*backdrop).canvasRect().max, {1080, 1920}));
    // The canvas's own transform and rectangle settings do not move it.
    canvasObject->transform().SetLocalPosition({300.0f, 300.0f, 0.0f});
    // Even a real rectangle component on the canvas object is ignored: the backdrop still gets the
    // whole screen, not 10 x 10.
    canvasObject->AddComponent<RectTransform>()->SetSizeDelta({10.0f, 10.0f});
    EXPECT_TRUE(Near(ComputeUiLayout(*backdrop).canvasRect().max, {1080, 1920}));
    // The panel was placed before the canvas was moved, and it stays at the screen centre.
    EXPECT_TRUE(Near(panel->CanvasPosition(), {540, 960}));
}

// ---- canvas scaler ------------------------------------------------------------------------------

struct ScalerCase {
    int width;
    int height;
    // 0 follows the width, 1 the height, and values between blend the two.
    float match;
    float factor;
};

void PrintTo(const ScalerCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " match " << c.match;
}

class ScaleFactor : public ::testing::TestWithParam<ScalerCase> {};

TEST_P(ScaleFactor, FollowsWidthHeightOrTheirLogMean) {
    const ScalerCase& c = GetParam();
    // For 1080x2340 the width ratio is 1 and the height ratio 2340 / 1920 = 1.21875. A match of
    // 0.5 averages their logarithms, which is the square root of the product, 1.10397, and not the
    // plain mean of 1.109.
    EXPECT_NEAR(CanvasScaleFactor(glm::vec2(c.width, c.height), {1080.0f, 1920.0f}, c.match),
                c.factor, 1e-5f);

    // The same through a scaler on a canvas of an engine with that screen.
    Engine engine{WithScreen(c.width, c.height)};
    GameObject* o = engine.scene().CreateGameObject("Canvas");
    auto* canvas = o->AddComponent<Canvas>();
    auto* scaler = o->AddComponent<CanvasScaler>();
    scaler->SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-5f);
    // Canvas size times factor must give the screen back. The looser tolerance allows for the
    // rounding of the expected factor, multiplied by sizes in the thousands.
    EXPECT_NEAR(canvas->size().x * c.factor, static_cast<float>(c.width), 1e-2f);
    EXPECT_NEAR(canvas->size().y * c.factor, static_cast<float>(c.height), 1e-2f);
}

// Only 1080x2340 tells the match values apart. The other screens have the shape of the reference,
// so both ratios are equal and the match must make no difference.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScaleFactor,
    ::testing::Values(
        ScalerCase{1080, 1920, 0.0f, 1.0f}, ScalerCase{1080, 1920, 1.0f, 1.0f},
        ScalerCase{1080, 1920, 0.5f, 1.0f}, ScalerCase{1080, 2340, 0.0f, 1.0f},
        ScalerCase{1080, 2340, 1.0f, 1.21875f}, ScalerCase{1080, 2340, 0.5f, 1.1039701f},
        ScalerCase{720, 1280, 0.0f, 2.0f / 3.0f}, ScalerCase{720, 1280, 1.0f, 2.0f / 3.0f},
        ScalerCase{720, 1280, 0.5f, 2.0f / 3.0f}, ScalerCase{1440, 2560, 0.0f, 4.0f / 3.0f},
        ScalerCase{1440, 2560, 1.0f, 4.0f / 3.0f}, ScalerCase{1440, 2560, 0.5f, 4.0f / 3.0f}));

struct FitCase {
    int width;
    int height;
    float factor;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

class FitFactor : public ::testing::TestWithParam<FitCase> {};

// The reference rectangle fits inside every screen: the canvas is the reference widened or
// heightened, never cut.
TEST_P(FitFactor, FitsTheReferenceInsideTheScreen) {
    const FitCase& c = GetParam();
    // The factor is the smaller of the two ratios, as the larger would push the reference past the
    // screen on the other axis.
    EXPECT_NEAR(CanvasFitFactor(glm::vec2(c.width, c.height), {1080.0f, 1920.0f}), c.factor, 1e-5f);

    Engine engine{WithScreen(c.width, c.height)};
    GameObject* o = engine.scene().CreateGameObject("Canvas");
    auto* canvas = o->AddComponent<Canvas>();
    auto* scaler = o->AddComponent<CanvasScaler>();
    scaler->SetMatchWidthOrHeight(1.0f);  // ignored when expanding
    scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-5f);
    const glm::vec2 size = canvas->size();
    // The tolerance lets the exact axis fall a hair below the reference through rounding.
    EXPECT_GE(size.x, 1080.0f - kTolerance);
    EXPECT_GE(size.y, 1920.0f - kTolerance);
    // At least one axis must match the reference. Without this check a factor that is too small
    // would pass, since it only makes the canvas larger.
    EXPECT_TRUE(std::abs(size.x - 1080.0f) < 0.01f || std::abs(size.y - 1920.0f) < 0.01f)
        << size.x << "x" << size.y;
}

// Screens wider in shape than the reference are held by their height: 1536x2048 gives 2048 / 1920
// and a canvas of 1440x1920. Taller ones are held by their width, so 1080x2400 stays at 1. For
// 450x800 both ratios are equal.
INSTANTIATE_TEST_SUITE_P(Screens, FitFactor,
                         ::testing::Values(FitCase{1080, 1920, 1.0f}, FitCase{1080, 2340, 1.0f},
                                           FitCase{1080, 2400, 1.0f},
                                           FitCase{1536, 2048, 2048.0f / 1920.0f},
                                           FitCase{1920, 1080, 1080.0f / 1920.0f},
                                           FitCase{800, 600, 600.0f / 1920.0f},
                                           FitCase{450, 800, 450.0f / 1080.0f}));

TEST(CanvasScalerFactor, DegenerateSizesAndMatchOutOfRange) {
    // A zero side gives a factor of exactly 1. A factor of 0 would turn the canvas size, screen
    // divided by factor, into a division by zero.
    EXPECT_EQ(CanvasScaleFactor({0.0f, 1920.0f}, {1080.0f, 1920.0f}, 0.0f), 1.0f);
    // The reference is a divisor too, so zeros there get the same answer.
    EXPECT_EQ(CanvasScaleFactor({1080.0f, 1920.0f}, {0.0f, 0.0f}, 0.0f), 1.0f);
    // Match is held to 0..1.
    EXPECT_NEAR(CanvasScaleFactor({1080.0f, 2340.0f}, {1080.0f, 1920.0f}, 3.0f), 1.21875f, 1e-5f);
    // Below the range it acts as 0, the width ratio, just as 3 acted as 1 above.
    EXPECT_NEAR(CanvasScaleFactor({1080.0f, 2340.0f}, {1080.0f, 1920.0f}, -1.0f), 1.0f, 1e-5f);
    EXPECT_EQ(CanvasFitFactor({0.0f, 1920.0f}, {1080.0f, 1920.0f}), 1.0f);
    // One zero side is enough, although the width alone would give a usable ratio.
    EXPECT_EQ(CanvasFitFactor({1080.0f, 1920.0f}, {1080.0f, 0.0f}), 1.0f);
}

TEST(CanvasScalerOnTallScreen, MatchChangedAtRunTimeMovesCornerElements) {
    Engine engine{WithScreen(1080, 2340)};
    Scene& scene = engine.scene();
    GameObject* canvasObject = scene.CreateGameObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->SetMatchWidthOrHeight(1.0f);
    // The reference was never set here, so this pins the default that the numbers below depend on.
    EXPECT_EQ(scaler->referenceResolution(), glm::vec2(1080.0f, 1920.0f));

    GameObject* coinBar = scene.CreateGameObject("CoinBar", &canvasObject->transform());
    auto* rt = coinBar->AddComponent<RectTransform>();
    // Anchors and pivot both sit at the top right, so with no offset the bar's own corner
    // coincides with the canvas corner whatever the factor.
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetPivot({1, 1});
    rt->SetSizeDelta({200.0f, 80.0f});
    // Matching the height: the canvas is 886 units wide, and the bar keeps to the top-right corner.
    EXPECT_TRUE(Near(rt->ScreenRect().max, {1080.0f, 2340.0f}));
    // The bar keeps its 200 units but covers 243.75 pixels, because each unit is now 1.21875
    // pixels.
    EXPECT_NEAR(rt->ScreenRect().size().x, 200.0f * 1.21875f, 1e-2f);
    EXPECT_NEAR(rt->CanvasRect().max.x, 1080.0f / 1.21875f, 1e-2f);

    // At match 0 the factor falls to 1 and the canvas widens from 886 to 1080 units. The bar
    // follows without being touched, which shows that nothing from the earlier reads was kept.
    scaler->SetMatchWidthOrHeight(0.0f);
    EXPECT_TRUE(Near(rt->CanvasRect().max, {1080.0f, 2340.0f}));
    EXPECT_TRUE(Near(rt->ScreenRect().size(), {200.0f, 80.0f}));
}

}  // namespace
}  // namespace engine
