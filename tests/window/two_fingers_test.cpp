// Two pointers on the game in a real window, as SDL reports a touch screen's fingers and the
// mouse: the first one down drives, the other reaches nothing. Needs a display (xvfb-run);
// without one these tests skip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/qa/autoplay.h"
#include "app/qa/finger.h"
#include "core/holder.h"
#include "engine/log/log.h"
#include "engine/prefs/preference_store.h"
#include "puzzle/solver.h"
#include "window/game_window.h"

namespace engine {
namespace {

constexpr SDL_FingerID kFirst = 301, kSecond = 302;

// Level 1 of the shipped sheet in a 450x800 window, with the solver's first move on it.
class TwoPointers : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DisplayAvailable())
            GTEST_SKIP() << "no display (run inside xvfb-run)";
        game_ = CreateGameEngine(SPINDLE_DATA_DIR, PreferenceStore::OpenInMemory());
        std::string why;
        frontend_ = OpenMainScene(*game_, {450, 800}, why);
        ASSERT_TRUE(frontend_) << why;
        Frames(10);
        qa::WaitForAnimations(*game_);
        ASSERT_EQ(glm::ivec2(game_->screen().width, game_->screen().height),
                  frontend_->window().drawableSize())
            << "the holders' points are the window's";
        rings_ = qa::ReadBoard();
        levelkit::Solution solved = levelkit::Solve(rings_);
        ASSERT_GE(solved.moves.size(), 2u) << "a move that does not pass the level";
        move_ = solved.moves.front();
        moved_ = rings_;
        ASSERT_TRUE(levelkit::Apply(moved_, move_));
        for (int i = 0; i < qa::BoardHolderCount(); ++i)
            if (i != move_.from && i != move_.to)
                spare_ = i;
        ASSERT_GE(spare_, 0);
        ASSERT_FALSE(rings_.rings[static_cast<std::size_t>(spare_)].empty())
            << "the other finger lands on rings it could pick up";
    }
    void TearDown() override {
        frontend_.reset();
        game_.reset();
    }

    // The middle of a holder's touch box, in the window's pixels (origin bottom-left).
    glm::vec2 At(int holder) {
        const Holder* h = qa::BoardHolder(holder);
        auto point = h ? qa::HolderScreenPoint(*game_, *h) : std::nullopt;
        EXPECT_TRUE(point.has_value()) << "holder " << holder;
        return point.value_or(glm::vec2(0.0f));
    }
    glm::vec2 Between(glm::vec2 from, glm::vec2 to, float t) { return from + (to - from) * t; }

    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // A finger event as a touch screen reports it: positions normalised, y from the top.
    void Finger(Uint32 type, SDL_FingerID id, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x / 450.0f;
        e.tfinger.y = 1.0f - at.y / 800.0f;
        Push(e);
    }
    void Mouse(Uint32 type, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<int>(at.x);
            e.motion.y = 800 - static_cast<int>(at.y);
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(at.x);
            e.button.y = 800 - static_cast<int>(at.y);
        }
        Push(e);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            frontend_->PumpEvents();
            game_->StepFixed();
        }
    }
    // A finger moving from one point to another, a frame a step.
    void Slide(SDL_FingerID id, glm::vec2 from, glm::vec2 to) {
        for (int i = 1; i <= 8; ++i) {
            Finger(SDL_FINGERMOTION, id, Between(from, to, static_cast<float>(i) / 8.0f));
            Frames(1);
        }
    }
    std::vector<std::vector<int>> Rings() { return qa::ReadBoard().rings; }
    std::vector<std::vector<int>> Lifted() {
        auto rings = rings_.rings;
        rings[static_cast<std::size_t>(move_.from)].pop_back();
        return rings;
    }

    LogCapture log_;
    std::unique_ptr<Engine> game_;
    std::unique_ptr<WindowFrontend> frontend_;
    levelkit::Board rings_, moved_;
    levelkit::Move move_{};
    int spare_ = -1;
};

TEST_F(TwoPointers, ASecondFingerOnAnotherHolderNeitherTakesNorDropsTheFirstOnesRing) {
    const glm::vec2 from = At(move_.from), to = At(move_.to), spare = At(spare_);
    Finger(SDL_FINGERDOWN, kFirst, from);
    Frames(1);
    ASSERT_EQ(Rings(), Lifted()) << "the first finger took the ring";
    // The second lands on rings, wiggles, lifts and taps again while the first one drags.
    Finger(SDL_FINGERDOWN, kSecond, spare);
    Frames(1);
    for (int i = 1; i <= 8; ++i) {
        Finger(SDL_FINGERMOTION, kFirst, Between(from, to, static_cast<float>(i) / 8.0f));
        Finger(SDL_FINGERMOTION, kSecond, spare + glm::vec2(static_cast<float>(i % 2) * 12, 0));
        if (i == 4)
            Finger(SDL_FINGERUP, kSecond, spare);
        if (i == 6)
            Finger(SDL_FINGERDOWN, kSecond, spare);
        Frames(1);
        EXPECT_EQ(Rings(), Lifted()) << "step " << i;
    }
    Finger(SDL_FINGERUP, kSecond, spare);
    Frames(1);
    EXPECT_EQ(Rings(), Lifted()) << "the second finger's lift dropped the ring";
    Finger(SDL_FINGERUP, kFirst, to);
    Frames(1);
    qa::WaitForAnimations(*game_);
    EXPECT_EQ(Rings(), moved_.rings);
}

TEST_F(TwoPointers, AFingerDownWhenTheFirstLiftsLeavesTheLiftedRingUntilAFreshPress) {
    const glm::vec2 from = At(move_.from), to = At(move_.to), spare = At(spare_);
    // The first finger taps the holder, lifting its ring; the second was down before it lifted.
    Finger(SDL_FINGERDOWN, kFirst, from);
    Frames(1);
    Finger(SDL_FINGERDOWN, kSecond, spare);
    Frames(1);
    Finger(SDL_FINGERUP, kFirst, from);
    Frames(1);
    // The second, down all along, slides over the target and lifts there: the ring stays lifted.
    Slide(kSecond, spare, to);
    Finger(SDL_FINGERUP, kSecond, to);
    Frames(30);
    EXPECT_EQ(Rings(), Lifted()) << "the second finger carried the ring";
    // Put down afresh, a finger drives: its tap on the target drops the ring there.
    Finger(SDL_FINGERDOWN, kSecond, to);
    Frames(1);
    Finger(SDL_FINGERUP, kSecond, to);
    Frames(1);
    qa::WaitForAnimations(*game_);
    EXPECT_EQ(Rings(), moved_.rings);
}

TEST_F(TwoPointers, WithTheMouseDrivingAFingerReachesNothingAndTheOtherWayRound) {
    const glm::vec2 from = At(move_.from), to = At(move_.to), spare = At(spare_);
    Mouse(SDL_MOUSEBUTTONDOWN, from);
    Frames(1);
    Finger(SDL_FINGERDOWN, kFirst, spare);
    Frames(1);
    Slide(kFirst, spare, to);
    Finger(SDL_FINGERUP, kFirst, to);
    Frames(1);
    EXPECT_EQ(Rings(), Lifted()) << "the finger moved the mouse's ring";
    for (int i = 1; i <= 8; ++i) {
        Mouse(SDL_MOUSEMOTION, Between(from, to, static_cast<float>(i) / 8.0f));
        Frames(1);
    }
    Mouse(SDL_MOUSEBUTTONUP, to);
    Frames(1);
    qa::WaitForAnimations(*game_);
    ASSERT_EQ(Rings(), moved_.rings);

    // A finger first: a click of the mouse on rings meanwhile takes none.
    levelkit::Board board = qa::ReadBoard();
    levelkit::Solution solved = levelkit::Solve(board);
    ASSERT_FALSE(solved.moves.empty());
    const levelkit::Move next = solved.moves.front();
    ASSERT_TRUE(levelkit::Apply(board, next));
    const glm::vec2 a = At(next.from), b = At(next.to);
    Finger(SDL_FINGERDOWN, kFirst, a);
    Frames(1);
    for (int i = 1; i <= 8; ++i) {
        Finger(SDL_FINGERMOTION, kFirst, Between(a, b, static_cast<float>(i) / 8.0f));
        if (i == 3)
            Mouse(SDL_MOUSEBUTTONDOWN, spare);
        if (i == 5)
            Mouse(SDL_MOUSEBUTTONUP, spare);
        Frames(1);
    }
    Finger(SDL_FINGERUP, kFirst, b);
    Frames(1);
    qa::WaitForAnimations(*game_);
    EXPECT_EQ(Rings(), board.rings);
}

}  // namespace
}  // namespace engine
