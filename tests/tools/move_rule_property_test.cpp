// The game's holders and the level tools ask one move rule; this checks they ask it about the same
// holders: random boards are built both ways from sheet rows, then moved on both ways, and every
// stack, capacity and answer must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/holder.h"
#include "core/torus.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "game/game_bootstrap.h"
#include "puzzle/solver.h"

namespace {

constexpr int kColours = 3;  // few colours, so that equal tops and sorted holders come up often

// The shipped game running headless, with one probe ring of each colour to ask holders about.
class GameHoldersBesideLevelkit : public ::testing::Test {
  protected:
    // The order matters: the scene must be loaded and stepped once before the probes are made in
    // it. A fatal failure here skips the test body, so a test may count on kColours probes, with
    // the probe of colour c at index c - 1.
    void SetUp() override {
        engine_ = CreateGameEngine(SPINDLE_DATA_DIR, engine::PreferenceStore::OpenInMemory());
        ASSERT_TRUE(LoadMainScene(*engine_));
        engine_->StepFixed();
        engine::Transform* probes = &engine_->scene().CreateGameObject("Probes")->transform();
        for (int colour = 1; colour <= kColours; ++colour) {
            engine::GameObject* object = engine_->resources().Instantiate("Prefabs/Torus", probes);
            ASSERT_NE(object, nullptr);
            probes_.push_back(object->GetComponent<Torus>());
            ASSERT_NE(probes_.back(), nullptr);
            probes_.back()->Init(colour);
        }
    }
    // The raw pointers in probes_ and boards_ point at objects of this engine's scene, so nothing
    // may follow them after the reset.
    void TearDown() override { engine_.reset(); }

    // The game's holders for the same sheet rows, under a fresh parent.
    std::vector<Holder*> Build(const std::vector<std::vector<int>>& slots) {
        engine::GameObject* parent = engine_->scene().CreateGameObject("Board");
        // The parent is recorded before any holder is made, so that Clear also removes a board
        // whose building broke off half way.
        boards_.push_back(parent);
        std::vector<Holder*> holders;
        for (const auto& row : slots) {
            engine::GameObject* object =
                engine_->resources().Instantiate("Prefabs/Holder", &parent->transform());
            Holder* holder = object ? object->GetComponent<Holder>() : nullptr;
            // ASSERT_NE cannot be used in a function that returns a value. The empty list returned
            // instead fails the size check in ExpectAgree.
            EXPECT_NE(holder, nullptr);
            if (!holder)
                return {};
            holder->Init(row);
            holders.push_back(holder);
        }
        return holders;
    }
    // Emptying boards_ keeps a later call from destroying the same board again, and the step lets
    // the scene run once before the next board is built.
    void Clear() {
        for (engine::GameObject* board : boards_)
            engine_->scene().Destroy(board);
        boards_.clear();
        engine_->StepFixed();
    }

    void ExpectAgree(const levelkit::Board& board, const std::vector<Holder*>& holders,
                     const std::string& where) {
        // The stacks and capacities are compared with ASSERT, because the answers below mean
        // nothing if the two boards differ. A fatal failure leaves only this function, so callers
        // must look at HasFailure() themselves.
        SCOPED_TRACE(where);
        ASSERT_EQ(holders.size(), board.rings.size());
        for (std::size_t h = 0; h < holders.size(); ++h) {
            std::vector<int> stack;
            for (Torus* ring : holders[h]->Rings())
                stack.push_back(ring->TorusId());
            ASSERT_EQ(stack, board.rings[h]) << "holder " << h << ": not the same board";
            ASSERT_EQ(holders[h]->Capacity(), board.capacity[h]) << "holder " << h;
            const int index = static_cast<int>(h);
            // Colours that are not on the board are asked about too. On a holder of capacity 3
            // with rings {1, 2}, both sides should take colour 2 and refuse 1 and 3.
            for (int colour = 1; colour <= kColours; ++colour)
                EXPECT_EQ(levelkit::CanAdd(board, index, colour),
                          holders[h]->IsCanAdd(probes_[static_cast<std::size_t>(colour - 1)]))
                    << "holder " << h << " of capacity " << board.capacity[h] << " with "
                    << stack.size() << " rings, colour " << colour;
            EXPECT_EQ(levelkit::IsFinished(board, index), holders[h]->IsFinishHolder())
                << "holder " << h << " of capacity " << board.capacity[h] << " with "
                << stack.size() << " rings";
        }
    }

    // Built before the engine and, as members are destroyed in reverse order, still there when the
    // engine goes.
    engine::LogCapture log_;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<Torus*> probes_;
    std::vector<engine::GameObject*> boards_;
};

TEST_F(GameHoldersBesideLevelkit, RandomBoardsAndMovesGetTheSameAnswers) {
    // The fixed seed repeats the same boards on each run with the same standard library, so a
    // failing round can be run again.
    std::mt19937 random(7031u);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    int moves = 0;
    for (int round = 0; round < 150; ++round) {
        std::vector<std::vector<int>> slots(static_cast<std::size_t>(pick(1, 7)));
        // About one board in four holds colour 1 alone, which makes full holders of one colour,
        // and so a finished answer, far more frequent.
        const bool oneColour = pick(0, 3) == 0;
        for (auto& row : slots) {
            // Rings fill the row from the bottom and zeros pad it to its capacity: capacity 4 with
            // 2 rings may give {2, 1, 0, 0}. Capacity 0 gives an empty row, which is a valid
            // holder.
            int capacity = pick(0, 6);
            int rings = pick(0, capacity);
            for (int i = 0; i < capacity; ++i)
                row.push_back(i < rings ? (oneColour ? 1 : pick(1, kColours)) : 0);
            // Both sides have to close such a gap alike: {1, 0, 2} becomes the stack {1, 2} with
            // capacity 3.
            if (pick(0, 4) == 0)  // now and then a gap below a ring, as a sloppy sheet has
                std::shuffle(row.begin(), row.end(), random);
        }
        levelkit::Board board = levelkit::BoardFromSlots(slots);
        std::vector<Holder*> holders = Build(slots);
        const std::string where = "board " + std::to_string(round);
        ExpectAgree(board, holders, where);
        if (HasFailure())
            return;

        // Random moves, the legal ones made on both: the rules must still agree afterwards.
        const int count = static_cast<int>(slots.size());
        for (int step = 0; step < 12; ++step) {
            // The two indices may be equal and the source may be empty, so refusals are compared
            // as well as legal moves.
            levelkit::Move move{pick(0, count - 1), pick(0, count - 1)};
            Holder& from = *holders[static_cast<std::size_t>(move.from)];
            Holder& to = *holders[static_cast<std::size_t>(move.to)];
            Torus* top = from.GetTopTorus();
            // The order of the tests keeps IsCanAdd from being asked about a null ring or about
            // the ring's own holder.
            const bool gameTakes = move.from != move.to && top && to.IsCanAdd(top);
            ASSERT_EQ(levelkit::Apply(board, move), gameTakes)
                << where << ", move " << move.from << " -> " << move.to;
            if (!gameTakes)
                continue;
            ++moves;
            // Apply has already changed the levelkit board, so the game's ring must follow before
            // the two are compared again.
            from.GetTopTorus(true)->AttachTo(&to, true);
            ExpectAgree(board, holders, where + ", after move " + std::to_string(step));
            if (HasFailure())
                return;
        }
        Clear();
    }
    // Up to 1800 moves are tried. Without this floor the test could pass with hardly any board
    // compared after a move.
    EXPECT_GT(moves, 200) << "too few legal moves to say much";
}

}  // namespace
