// The hint and the stuck notice. After every settled change of the board the solver searches the
// position beside the frames; HINT then shows the first move of a shortest solution with a hand,
// and a position the search proves lost (or one without a legal move) shows "No way out from
// here" with UNDO and RESTART drawn out. One hint a level is free, the others cost a rewarded
// video.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/off_frame_search.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ui/graphic.h"
#include "puzzle/solver.h"

class GuideHand;
class InputManager;
class Level;
class LevelManager;

// Template fields: "hand" (the hint's GuideHand), "stuckNotice", "undoButton" (what the hand
// points at when no move is left), "videoMark" (shown on the button while the next hint costs a
// video), "freeHints" (a level), "stateBudget" (positions a search may store before it gives
// up undecided), "positionsPerFrame" (what a frame expands where the search runs in the frames)
// and "searchOnWorker" (false spreads the search over the frames even where threads exist).
class HintManager : public engine::Component {
    ENGINE_COMPONENT(HintManager)
  public:
    engine::Ref<GuideHand> hand;
    engine::Ref<engine::GameObject> stuckNotice;
    engine::Ref<engine::RectTransform> undoButton;
    engine::Ref<engine::GameObject> videoMark;
    int freeHints = 1;
    int stateBudget = 300'000;
    int positionsPerFrame = 500;
    bool searchOnWorker = true;

    void OnBtnHint();
    // The hint the player asked for, by the free one or a watched video.
    void RequestHint();
    void OnBoardChanged();

    // What the search last told of the position on the board; none while it has not answered.
    const std::optional<levelkit::Solution>& answer() const { return answer_; }
    bool hintPending() const { return hintPending_; }
    bool stuckShown() const;
    int freeHintsLeft() const;
    // Whether the search of the position on the board is still under way.
    bool searching() const { return search_ && search_->searching(); }
    OffFrameSearch::Mode searchMode() const;

    void Fields(engine::FieldVisitor& f) override;
    bool Invoke(std::string_view method) override;

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Answered(levelkit::Solution answer);
    void ShowStuck(bool shown);
    void DeliverHint();
    void RefreshButton();
    OffFrameSearch& search();

    engine::Ref<LevelManager> levels_;
    engine::Ref<InputManager> input_;
    engine::Ref<Level> board_;  // the board the position was read from
    std::optional<OffFrameSearch> search_;
    // The position searched last, as the solver sees it, and the level it belongs to.
    std::optional<levelkit::Board> position_;
    std::optional<levelkit::Solution> answer_;
    int level_ = 0;
    int hintsUsed_ = 0;
    bool hintPending_ = false;
};
