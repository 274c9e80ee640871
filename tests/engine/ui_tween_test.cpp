/*
 * Checks how UI values move over time, through the TweenAnimation component and through the free
 * functions in the tween namespace. A test builds elements under the fixture's canvas, starts an
 * animation, advances a counted number of frames and compares the value reached with the one
 * expected at that moment. Frames last 1/60 second, so 0.5 seconds are 30 frames, and with linear
 * ease 15 of them lead exactly halfway. Presses and clicks go through the engine, so pointer
 * handlers and calls by name are exercised as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/selectable.h"
#include "engine/ui/tween_animation.h"
#include "engine/ui/ui_system.h"
#include "temp_resources.h"

namespace engine {
namespace {

// Lets the fixture build its options inside a member initializer, since the engine takes them when
// it is constructed.
EngineOptions WithData(const std::filesystem::path& root) {
    EngineOptions options;
    options.dataRoot = root;
    return options;
}

constexpr float kTolerance = 1e-3f;

// The press effect a game puts on its buttons: restart on press, rewind on release or leave.
class PressEffect : public Component, public PointerHandler {
    ENGINE_COMPONENT(PressEffect)
  public:
    void OnPointerDown(const PointerEvent&) override { Animation()->DORestart(); }
    void OnPointerUp(const PointerEvent&) override { Animation()->DORewind(); }
    void OnPointerExit(const PointerEvent&) override { Animation()->DORewind(); }

  private:
    TweenAnimation* Animation() const { return GetComponent<TweenAnimation>(); }
};

// The scale goes from 1 to 1.2 in 30 frames, evenly because of the linear ease. With autoPlay off
// it waits for a call.
constexpr const char* kPulse = R"({
  "name": "Pulse",
  "scale": 1,
  "components": [
    {"type": "RectTransform", "sizeDelta": [200, 200]},
    {"type": "Image"},
    {"type": "TweenAnimation", "animationType": "Scale", "endValue": [1.2, 1.2, 1],
     "duration": 0.5, "delay": 0, "ease": "Linear", "loops": 1, "autoPlay": false}
  ]
})";

// Leads to one message for each of three problems: an unknown animation type, an unknown ease, and
// a fade on an object with neither a Graphic nor a CanvasGroup.
constexpr const char* kOdd = R"({
  "name": "Odd",
  "components": [
    {"type": "TweenAnimation", "animationType": "Spin", "ease": "Wobble"},
    {"type": "TweenAnimation", "animationType": "Fade"}
  ]
})";

// A canvas on a 1080x1920 screen and a data folder with a pulsing picture.
class TweenStage : public ::testing::Test {
  protected:
    TweenStage() {
        files.Write("Prefabs/UI/Pulse.json", kPulse);
        files.Write("Prefabs/UI/Odd.json", kOdd);
        canvas->AddComponent<Canvas>();
    }
    GameObject* Element(const char* name) {
        GameObject* o = scene.CreateGameObject(name, &canvas->transform());
        o->AddComponent<RectTransform>();
        return o;
    }
    void Frames(int count) { engine.RunFrames(count); }

    LogCapture log;
    TempResources files;
    Engine engine{WithData(files.root())};
    Scene& scene = engine.scene();
    GameObject* canvas = scene.CreateGameObject("Canvas");
};

TEST_F(TweenStage, RestartRunsFromTheBeginningStateAndRewindReturnsToIt) {
    GameObject* pulse = engine.resources().Instantiate("Prefabs/UI/Pulse", &canvas->transform());
    auto* animation = pulse->GetComponent<TweenAnimation>();
    int completions = 0;
    animation->onComplete.AddListener([&] { ++completions; });
    auto scaleX = [&] { return pulse->transform().localScale().x; };

    Frames(10);  // no autoplay
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(scaleX(), 1.0f);

    animation->DORestart();
    EXPECT_TRUE(animation->isPlaying());
    Frames(15);
    // Half of the duration has passed: 1 + 0.2 * 15 / 30 = 1.1.
    EXPECT_NEAR(scaleX(), 1.1f, kTolerance);
    animation->DORestart();  // mid-way: back to the start at once
    EXPECT_EQ(scaleX(), 1.0f);
    // The full 30 frames count from the restart; had the first 15 been kept, the animation would
    // be over well before this point.
    Frames(29);
    EXPECT_TRUE(animation->isPlaying());
    Frames(1);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_TRUE(animation->isComplete());
    // The last frame lands exactly on the end value, and the run cut short by the restart reports
    // no completion.
    EXPECT_EQ(pulse->transform().localScale(), glm::vec3(1.2f, 1.2f, 1.0f));
    EXPECT_EQ(completions, 1);

    // Rewinding also stops the animation, so the next ten frames change nothing until DOPlay.
    animation->DORewind();
    EXPECT_EQ(scaleX(), 1.0f);
    Frames(10);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(scaleX(), 1.0f);
    animation->DOPlay();
    Frames(15);
    EXPECT_NEAR(scaleX(), 1.1f, kTolerance);
    animation->DOPause();
    Frames(5);
    EXPECT_NEAR(scaleX(), 1.1f, kTolerance);

    // The beginning state is the one recorded on waking, whatever happened since.
    pulse->transform().SetLocalScale(glm::vec3(3.0f));
    animation->DORestart();
    EXPECT_EQ(scaleX(), 1.0f);
}

TEST_F(TweenStage, DelayThenBackAndForthLoops) {
    GameObject* flag = Element("Flag");
    auto* animation = flag->AddComponent<TweenAnimation>();
    // No play call follows: the component starts by itself here, so it has to be set up before the
    // first frame runs.
    animation->Setup(TweenAnimationType::LocalMove, {100.0f, 0.0f, 0.0f}, 0.5f);
    animation->SetDelay(0.25f);
    animation->SetEase(Ease::Linear);
    animation->SetLoops(2);
    auto x = [&] { return flag->transform().localPosition().x; };

    struct Check {
        int frames;  // since the start, at 60 per second
        float x;
        bool playing;
    };
    // The delay takes 15 frames and each leg 30, so the end comes at 15 + 2 * 30 = 75. At frame 30
    // the first leg has run for 15 frames, giving 50; at 74 one frame of the return is left,
    // giving 100 / 30 = 3.33.
    const Check checks[] = {
        {10, 0.0f, true},                             // in the delay
        {30, 50.0f, true},                            // half of the way out
        {45, 100.0f, true},                           // turning
        {60, 50.0f, true},                            // half of the way back
        {74, 10.0f / 3.0f, true}, {75, 0.0f, false},  // an even number of loops ends where it began
        {90, 0.0f, false},
    };
    int done = 0;
    for (const Check& c : checks) {
        // The table counts from the start, while Frames takes how many more to run.
        Frames(c.frames - done);
        done = c.frames;
        EXPECT_NEAR(x(), c.x, kTolerance) << "frame " << c.frames;
        EXPECT_EQ(animation->isPlaying(), c.playing) << "frame " << c.frames;
    }

    // With -1 the loops never end. The 600 frames below are ten seconds, enough for many legs of
    // 30 frames, and the range must still reach both ends.
    animation->SetLoops(-1);
    animation->DORestart();
    float low = 100.0f, high = 0.0f;
    for (int frame = 0; frame < 600; ++frame) {
        Frames(1);
        low = std::min(low, x());
        high = std::max(high, x());
    }
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_NEAR(low, 0.0f, 1.0f);
    EXPECT_NEAR(high, 100.0f, 1.0f);
}

TEST_F(TweenStage, FadeDrivesTheGraphicElseTheGroup) {
    GameObject* picture = Element("Picture");
    auto* image = picture->AddComponent<Image>();
    auto* fadeImage = picture->AddComponent<TweenAnimation>();
    // The fade lasts 12 frames. After six, the image is halfway from 1 to 0, and the group below
    // halfway from 1 to 0.25, which is 0.625.
    fadeImage->Setup(TweenAnimationType::Fade, glm::vec3(0.0f), 0.2f);
    fadeImage->SetEase(Ease::Linear);

    GameObject* panel = Element("Panel");
    auto* group = panel->AddComponent<CanvasGroup>();
    // This object has no Graphic, so the fade acts on the group.
    auto* fadeGroup = panel->AddComponent<TweenAnimation>();
    fadeGroup->Setup(TweenAnimationType::Fade, glm::vec3(0.25f), 0.2f);
    fadeGroup->SetEase(Ease::Linear);

    Frames(6);
    EXPECT_NEAR(image->alpha(), 0.5f, kTolerance);
    EXPECT_NEAR(group->alpha(), 0.625f, kTolerance);
    Frames(6);
    EXPECT_EQ(image->alpha(), 0.0f);
    EXPECT_EQ(group->alpha(), 0.25f);
    fadeImage->DORewind();
    EXPECT_EQ(image->alpha(), 1.0f);

    engine.resources().Instantiate("Prefabs/UI/Odd", &canvas->transform());
    EXPECT_EQ(log.CountContaining("unknown animationType \"Spin\""), 1);
    EXPECT_EQ(log.CountContaining("unknown ease \"Wobble\""), 1);
    EXPECT_EQ(log.CountContaining("a fade needs a Graphic or a CanvasGroup"), 1);
}

TEST_F(TweenStage, PunchSwingsAndSettlesAtTheStart) {
    GameObject* coin = Element("Coin");
    // Set before the animation is added, so that 2 is the beginning state the punch returns to.
    coin->transform().SetLocalScale(glm::vec3(2.0f));
    auto* punch = coin->AddComponent<TweenAnimation>();
    punch->Setup(TweenAnimationType::PunchScale, {0.5f, 0.5f, 0.0f}, 0.5f);
    float widest = 0.0f, narrowest = 10.0f;
    for (int frame = 0; frame < 29; ++frame) {
        Frames(1);
        widest = std::max(widest, coin->transform().localScale().x);
        narrowest = std::min(narrowest, coin->transform().localScale().x);
        // The punch is 0 on this axis, so the value must not move at all, not even by rounding.
        EXPECT_EQ(coin->transform().localScale().z, 2.0f);
    }
    // The scale swings to both sides of 2, each time by more than 0.3 of the 0.5 asked for.
    EXPECT_GT(widest, 2.3f);
    EXPECT_LT(narrowest, 1.7f);
    Frames(1);
    EXPECT_FALSE(punch->isPlaying());
    EXPECT_EQ(coin->transform().localScale(), glm::vec3(2.0f));
}

TEST_F(TweenStage, PressEffectAndClickCallsDriveTheAnimation) {
    GameObject* pulse = engine.resources().Instantiate("Prefabs/UI/Pulse", &canvas->transform());
    pulse->AddComponent<PressEffect>();
    auto* animation = pulse->GetComponent<TweenAnimation>();
    Input& input = engine.input();

    // This is the middle of the 1080x1920 screen, where Pulse lies. The handler receives the press
    // during the step that follows, which is also the animation's first frame.
    input.Press({540, 960});
    engine.StepFixed();
    input.Hold();
    Frames(14);  // held for 15 frames in all
    EXPECT_NEAR(pulse->transform().localScale().x, 1.1f, kTolerance);
    input.MoveTo({10, 10});  // sliding off rewinds
    engine.StepFixed();
    EXPECT_EQ(pulse->transform().localScale().x, 1.0f);
    EXPECT_FALSE(animation->isPlaying());
    input.Release();
    engine.StepFixed();

    // A button elsewhere restarts it by name.
    GameObject* play = Element("Play");
    // Lying 600 below the centre keeps the button clear of Pulse, which reaches 120 from it at
    // full size.
    play->GetComponent<RectTransform>()->SetAnchoredPosition({0.0f, -600.0f});
    play->AddComponent<Image>();
    // Takes the same text form as an onClick entry in a template.
    play->AddComponent<Button>()->AddOnClickCall("Pulse:TweenAnimation.DORestart");
    ASSERT_TRUE(engine.ui().ClickObject(*play));
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_FALSE(log.Contains("onClick"));
}

// ---- tweens of UI values ------------------------------------------------------------------------

TEST_F(TweenStage, FadesAndCanvasMovesEndOnTheirTargets) {
    GameObject* badge = Element("Badge");
    auto* image = badge->AddComponent<Image>();
    auto* group = badge->AddComponent<CanvasGroup>();
    GameObject* holder = Element("Holder");
    // The half scale makes the coin's local units differ from canvas units, so a move that wrote
    // its target straight into the local position would end in the wrong place.
    holder->transform().SetLocalScale(glm::vec3(0.5f));
    GameObject* coin = scene.CreateGameObject("Coin", &holder->transform());
    auto* coinRect = coin->AddComponent<RectTransform>();

    int done = 0;
    tween::Fade(*image, 0.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    tween::Fade(*group, 0.5f, 0.5f).SetEase(Ease::Linear);
    tween::MoveInCanvas(*coinRect, {100.0f, 1800.0f}, 0.5f).SetEase(Ease::Linear);
    // Read before any frame runs, while the coin is still at its start; the halfway check averages
    // this with the target.
    const glm::vec2 from = coinRect->CanvasPosition();
    Frames(15);
    EXPECT_NEAR(image->alpha(), 0.5f, kTolerance);
    EXPECT_NEAR(group->alpha(), 0.75f, kTolerance);
    glm::vec2 halfway = coinRect->CanvasPosition();
    EXPECT_NEAR(halfway.x, (from.x + 100.0f) / 2.0f, kTolerance);
    EXPECT_NEAR(halfway.y, (from.y + 1800.0f) / 2.0f, kTolerance);
    Frames(15);
    EXPECT_EQ(image->alpha(), 0.0f);
    EXPECT_EQ(group->alpha(), 0.5f);
    EXPECT_NEAR(coinRect->CanvasPosition().x, 100.0f, kTolerance);
    EXPECT_NEAR(coinRect->CanvasPosition().y, 1800.0f, kTolerance);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenStage, KillStopsUiTweensWhereTheyAre) {
    GameObject* badge = Element("Badge");
    auto* image = badge->AddComponent<Image>();
    auto* rect = badge->GetComponent<RectTransform>();
    tween::Fade(*image, 0.0f, 1.0f);
    tween::MoveInCanvas(*rect, {0.0f, 0.0f}, 1.0f);
    Frames(10);
    // A call stops just the tweens of the target it is given: the fade belongs to the image and
    // the canvas move to the transform, so each count is 1.
    EXPECT_EQ(tween::Kill(*image), 1);
    EXPECT_EQ(tween::Kill(badge->transform()), 1);
    const float alpha = image->alpha();
    const glm::vec2 at = rect->CanvasPosition();
    Frames(10);
    EXPECT_EQ(image->alpha(), alpha);
    EXPECT_EQ(rect->CanvasPosition(), at);
    // Ten of 60 frames have run, so a value strictly between the ends shows that Kill neither
    // finished the fade nor reset it.
    EXPECT_GT(alpha, 0.0f);
    EXPECT_LT(alpha, 1.0f);

    // A destroyed target takes its tweens with it.
    tween::Fade(*image, 0.0f, 1.0f);
    // From here on badge, image and rect must not be used. The frames that follow give the engine
    // time to drop the object and its fade.
    scene.Destroy(badge);
    Frames(2);
    EXPECT_EQ(engine.tweens().activeCount(), 0);
}

}  // namespace
}  // namespace engine
