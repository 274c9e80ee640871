// The answers to the player's moves and the panels' comings and goings on the real game: each
// effect starts when it should and is over afterwards, with nothing left moving or drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "app/qa/finger.h"
#include "app/qa/scenario_parser.h"
#include "app/qa/scenario_player.h"
#include "core/board_feedback.h"
#include "core/holder.h"
#include "core/level.h"
#include "core/level_manager.h"
#include "core/torus.h"
#include "engine/render/camera.h"
#include "engine/render/ground_shadow.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_burst.h"
#include "engine/ui/graphic.h"
#include "skins/skin_panel.h"
#include "support/game_fixture.h"
#include "ui/panel_manager.h"

namespace {

// Every test of this fixture starts on a booted game and drives it with scenario text, then looks
// at the scene between the steps.
class Feedback : public GameFixture {
  protected:
    void SetUp() override { BootAndStart(); }

    // Plays a few scenario lines on the running game.
    void Play(const std::string& lines) {
        // Parsing and running fail separately: a bad line gives no scenario and an error text,
        // while a run answers with an empty string on success and a message otherwise.
        auto parsed = qa::ParseScenario(lines, "effects");
        ASSERT_TRUE(parsed.scenario) << parsed.error;
        ASSERT_EQ(qa::RunScenario(engine(), *parsed.scenario), "");
    }
    BoardFeedback* Board() {
        LevelManager* levels = LevelManager::Instance();
        return BoardFeedback::Of(levels ? levels->CurrentLevelModel() : nullptr);
    }
    // Counts only bursts still playing. One that has finished but is still in the scene is not
    // counted, which is why the removal of a burst is checked separately.
    int Bursts() {
        int playing = 0;
        for (auto* burst : engine().scene().FindObjectsOfType<engine::ParticleBurst>())
            playing += burst->isPlaying() ? 1 : 0;
        return playing;
    }
    // Nothing of the holder turned, and its rings' models where their rings are.
    static bool AtRest(const Holder& holder) {
        // The constructor takes w first, so this is the rotation that turns nothing. The
        // comparisons are exact: an effect has to put the pose back fully, and a small leftover
        // angle counts as not at rest.
        const glm::quat straight(1.0f, 0.0f, 0.0f, 0.0f);
        if (holder.transform().localRotation() != straight)
            return false;
        for (const engine::Transform* part : holder.transform().children())
            if (part->localRotation() != straight)
                return false;
        // Effects move a ring's model relative to its ring, so at rest the model has no offset and
        // no turn of its own.
        for (Torus* ring : holder.Rings())
            if (ring->model->transform().localPosition() != glm::vec3(0.0f) ||
                ring->model->transform().localRotation() != straight)
                return false;
        return true;
    }
};

// The steps share one game and build on each other: each drag finds the board as the earlier ones
// left it, so taking out or reordering a move changes which later drops are accepted.
TEST_F(Feedback, EveryEffectOfALevelStartsAndIsOverAfterwards) {
    // The shop opens growing and fading in, and closes fading out untouchable.
    Play("click UI/MainUI/SkinsButton\nframes 3\n");
    PanelManager& panels = *PanelManager::Instance();
    auto* panel = engine().scene().FindObjectOfType<SkinPanel>();
    ASSERT_NE(panel, nullptr);
    auto* shop = panel->gameObject().GetComponent<engine::CanvasGroup>();
    ASSERT_NE(shop, nullptr);
    // Three frames after the click the fade is neither at its start nor at its end.
    EXPECT_GT(shop->alpha(), 0.0f);
    EXPECT_LT(shop->alpha(), 1.0f) << "still fading in";
    Play("wait 0.5\nclick PanelLayer1/Skin/SkinPanel/Panel/CloseButton\n");
    EXPECT_FALSE(panels.IsOpenAnyPanel()) << "closed at once for the game";
    EXPECT_EQ(panels.closingCount(), 1u);
    Play("wait 0.5\n");
    EXPECT_EQ(panels.closingCount(), 0u);
    EXPECT_EQ(engine().scene().FindObjectOfType<SkinPanel>(true), nullptr)
        << "the closed shop is gone";

    // A refused drop: holder 1 is full. It shakes, and is back at rest a moment later.
    Play("drag 0 1\nframes 2\n");
    BoardFeedback* board = Board();
    ASSERT_NE(board, nullptr);
    Holder* full = qa::BoardHolder(1);
    EXPECT_TRUE(board->IsShaking(full));
    EXPECT_FALSE(AtRest(*full));
    // The anchor is where the game places the rings. Comparing x during the shake shows that the
    // ring objects hold still while AtRest already reports a changed look.
    const glm::vec3 anchor = full->AnchorPosition();
    for (Torus* ring : full->Rings())
        EXPECT_FLOAT_EQ(ring->transform().position().x, anchor.x)
            << "the rings stay where the game put them, only their looks rock";
    Play("wait 0.5\n");
    EXPECT_FALSE(board->IsShaking(full));
    EXPECT_TRUE(AtRest(*full));

    // Solve: 0>2, 1 lifted onto 0, 1>2, 0>1, 0>1 fills holder 1 with one colour. A picked ring
    // casts its shadow only while it is held.
    Play("drag 0 2\nwait 1\ntap 1\nframes 10\n");
    EXPECT_TRUE(board->liftShadow()->enabled());
    Play("tap 0\nwait 1\n");
    EXPECT_FALSE(board->liftShadow()->enabled());
    Play("drag 1 2\nwait 1\ndrag 0 1\nwait 1\ndrag 0 1\n");
    // The burst waits for the ring to land, so the test steps frame by frame, up to 60, and stops
    // at the first frame in which one plays. A single look after a fixed wait could come too early
    // or too late.
    int seen = 0;
    for (int frame = 0; frame < 60 && !seen; ++frame) {
        engine().StepFixed();
        seen = Bursts();
    }
    EXPECT_GE(seen, 1) << "the filled holder lights up once its ring has landed";
    Play("wait 1\n");
    EXPECT_EQ(Bursts(), 0);
    EXPECT_EQ(engine().scene().FindObjectOfType<engine::ParticleBurst>(true), nullptr)
        << "a burst removes itself";

    // The last move passes the level: confetti before the result screen, gone after it.
    Play("drag 0 2\nwait 0.5\n");
    EXPECT_GE(Bursts(), 1);
    Play("wait 2\n");
    EXPECT_EQ(Bursts(), 0);
    // Checked on every holder, since the moves and the celebration may have left any of them
    // turned.
    for (int i = 0; i < qa::BoardHolderCount(); ++i)
        EXPECT_TRUE(AtRest(*qa::BoardHolder(i)));
    EXPECT_EQ(board->mutedHolder(), nullptr);
}

TEST_F(Feedback, AHolderThatWouldRefuseTheDraggedRingLooksMutedOnlyWhileUnderIt) {
    // Both points are taken while the board is still, before the touch begins.
    std::optional<glm::vec2> from = qa::HolderScreenPoint(engine(), *qa::BoardHolder(0));
    std::optional<glm::vec2> over = qa::HolderScreenPoint(engine(), *qa::BoardHolder(1));
    ASSERT_TRUE(from && over);
    Holder* full = qa::BoardHolder(1);
    auto* stick = full->gameObject().GetComponentInChildren<engine::MeshRenderer>();
    ASSERT_NE(stick, nullptr);
    // The colour is copied as a value and the material kept as a pointer. Muting has to give this
    // holder a different material: if it recoloured the shared one, the colour read through that
    // pointer would change and the other holders would be muted too.
    const engine::Color before = stick->sharedMaterial()->color;
    const auto shared = stick->sharedMaterial();

    auto at = [](glm::vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    std::string drag = "touch began " + at(*from) + "\n";
    // The finger travels in twentieths of the way, as a real drag does: step 10 is halfway and
    // step 20 is on the full holder. The line added after the loop repeats the last point, so the
    // finger rests there when the holder is checked.
    for (int i = 1; i <= 20; ++i)
        drag +=
            "touch moved " + at(*from + (*over - *from) * (static_cast<float>(i) / 20.0f)) + "\n";
    Play(drag + "touch moved " + at(*over) + "\n");
    BoardFeedback* board = Board();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->mutedHolder(), full);
    EXPECT_NE(stick->sharedMaterial()->color, before);
    EXPECT_EQ(shared->color, before) << "the shared material of the other holders is untouched";
    auto* other = qa::BoardHolder(2)->gameObject().GetComponentInChildren<engine::MeshRenderer>();
    EXPECT_EQ(other->sharedMaterial()->color, before);

    Play("touch ended " + at(*over) + "\nwait 1\n");
    EXPECT_EQ(board->mutedHolder(), nullptr);
    // The very same material must be back. A copy of equal colour would pass the colour check but
    // leave the holder apart from the shared one.
    EXPECT_EQ(stick->sharedMaterial(), shared);
    EXPECT_EQ(stick->sharedMaterial()->color, before);
}

// A refused move answers with one shake of the holder that refused it, the same whether the ring
// was dragged there and let go, or lifted with a tap and put there with a second tap.
TEST_F(Feedback, ARefusalByTapsShakesAsARefusalByADrag) {
    // Level 1: holder 0 holds [2,1,2], holder 1 [1,2,1] (full), holder 2 nothing.
    const struct {
        const char* name;
        int refuser;
    } cases[] = {
        {"the full holder", 1},
        {"its own holder, with another colour under the ring", 0},
    };
    enum class Gesture { Drag, Taps };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> shakes[2];
        for (Gesture gesture : {Gesture::Drag, Gesture::Taps}) {
            SCOPED_TRACE(gesture == Gesture::Drag ? "dragged" : "tapped");
            engine_.reset();
            log_.Clear();
            BootAndStart();
            Holder* refuser = qa::BoardHolder(c.refuser);
            Torus* ring = qa::BoardHolder(0)->GetTopTorus();
            const glm::vec2 from = *qa::HolderScreenPoint(engine(), *qa::BoardHolder(0));
            const glm::vec2 onto = *qa::HolderScreenPoint(engine(), *refuser);
            const glm::vec2 aside = *qa::HolderScreenPoint(engine(), *qa::BoardHolder(2));
            BoardFeedback* board = Board();
            ASSERT_NE(board, nullptr);
            // The frames of the gesture, each a finger's step; the last is the refused drop.
            std::vector<std::function<void()>> frames;
            auto& input = engine().input();
            if (gesture == Gesture::Drag) {
                frames.push_back([&] { input.Press(from); });
                // Out to the empty holder first, so that a drop back home is a drag too.
                for (int i = 1; i <= 20; ++i)
                    frames.push_back([&, i] { input.MoveTo(from + (aside - from) * (i / 20.0f)); });
                for (int i = 1; i <= 20; ++i)
                    frames.push_back(
                        [&, i] { input.MoveTo(aside + (onto - aside) * (i / 20.0f)); });
                frames.push_back([&] { input.Release(); });
            } else {
                frames.push_back([&] { input.Press(from); });
                frames.push_back([&] { input.Release(); });
                for (int i = 0; i < 60; ++i)
                    frames.push_back([&] {});  // the ring rises over its holder
                frames.push_back([&] { input.Press(onto); });
            }
            for (std::size_t i = 0; i < frames.size(); ++i) {
                frames[i]();
                engine().StepFixed();
                const bool last = i + 1 == frames.size();
                ASSERT_EQ(board->IsShaking(refuser), last) << "frame " << i;
            }
            EXPECT_EQ(log_.Count("当前的台子不可以添加"), 1);
            EXPECT_EQ(ring->CurrentHolder(), qa::BoardHolder(0)) << "the ring goes home";
            // The rock of the holder's base about its foot, frame by frame, until it is over.
            const engine::Transform* base = refuser->transform().Find("Base");
            ASSERT_NE(base, nullptr);
            auto& angles = shakes[gesture == Gesture::Drag ? 0 : 1];
            for (int frame = 0; frame < 40 && board->IsShaking(refuser); ++frame) {
                const glm::quat q = base->localRotation();
                angles.push_back(glm::degrees(2.0f * std::atan2(q.z, q.w)));
                if (gesture == Gesture::Taps && frame == 0)
                    input.Release();
                engine().StepFixed();
            }
            EXPECT_FALSE(board->IsShaking(refuser)) << "over within 40 frames";
            EXPECT_TRUE(AtRest(*refuser));
            ASSERT_FALSE(angles.empty());
            EXPECT_GT(*std::max_element(angles.begin(), angles.end()), 3.0f) << "it shows";
        }
        ASSERT_EQ(shakes[0].size(), shakes[1].size()) << "as long";
        for (std::size_t i = 0; i < shakes[0].size(); ++i)
            EXPECT_NEAR(shakes[0][i], shakes[1][i], 1e-4f) << "frame " << i << " of the shake";
    }
}

// Confetti is thrown from inside the view, whether the board leaves room above it (portrait) or
// fills the screen's height (landscape).
class Confetti : public GameFixture, public ::testing::WithParamInterface<glm::ivec2> {};

// Six moves pass the level, and the half second after the last lets the confetti start while it is
// still in the scene to be found.
TEST_P(Confetti, StartsInsideTheView) {
    BootOnScreen(GetParam().x, GetParam().y);
    engine().StepFixed();
    auto parsed = qa::ParseScenario(
        "drag 0 2\nwait 1\ndrag 1 0\nwait 1\ndrag 1 2\nwait 1\n"
        "drag 0 1\nwait 1\ndrag 0 1\nwait 1\ndrag 0 2\nwait 0.5\n",
        "confetti");
    ASSERT_TRUE(parsed.scenario) << parsed.error;
    ASSERT_EQ(qa::RunScenario(engine(), *parsed.scenario), "");
    const engine::ParticleBurst* confetti = nullptr;
    // Filled holders set off bursts as well, so the shape picks out the confetti.
    for (auto* burst : engine().scene().FindObjectsOfType<engine::ParticleBurst>())
        if (burst->shape() == engine::ParticleShape::Confetti)
            confetti = burst;
    ASSERT_NE(confetti, nullptr) << "the level is passed and celebrated";
    const engine::Camera* camera = engine::Camera::main(engine().scene());
    ASSERT_NE(camera, nullptr);
    // Depth is checked as well as height, because a point behind the camera can still project to
    // coordinates inside the view. Screen y grows upwards: in a view from 0 to 800 the start has
    // to lie between 400 and 800.
    const glm::vec3 at = camera->WorldToScreenPoint(confetti->transform().position());
    const engine::ScreenRect view = camera->pixelRect();
    EXPECT_GT(at.z, 0.0f);
    EXPECT_GT(at.y, view.y + view.height * 0.5f) << "above the board";
    EXPECT_LT(at.y, view.y + view.height) << "below the top of the view";
}

INSTANTIATE_TEST_SUITE_P(Screens, Confetti,
                         ::testing::Values(glm::ivec2(450, 800), glm::ivec2(1080, 2340),
                                           glm::ivec2(800, 600), glm::ivec2(1920, 1080)),
                         [](const auto& info) {
                             // Names each run after its size, such as 450x800, so a failure tells
                             // which screen it was.
                             return std::to_string(info.param.x) + "x" +
                                    std::to_string(info.param.y);
                         });

}  // namespace
