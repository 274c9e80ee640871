#include "ui/hint_manager.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "core/game_events.h"
#include "core/game_manager.h"
#include "core/holder.h"
#include "core/input_manager.h"
#include "core/level.h"
#include "core/level_manager.h"
#include "core/torus.h"
#include "engine/object/scene.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"
#include "sdk/facade/ads_manager.h"
#include "sdk/facade/brevano_sauce.h"
#include "ui/guide_hand.h"

void HintManager::Fields(engine::FieldVisitor& f) {
    f.Field("hand", hand);
    f.Field("stuckNotice", stuckNotice);
    f.Field("undoButton", undoButton);
    f.Field("videoMark", videoMark);
    f.Field("freeHints", freeHints);
    f.Field("stateBudget", stateBudget);
    f.Field("positionsPerFrame", positionsPerFrame);
    f.Field("searchOnWorker", searchOnWorker);
}

bool HintManager::Invoke(std::string_view method) {
    if (method == "OnBtnHint") {
        OnBtnHint();
        return true;
    }
    return false;
}

void HintManager::Awake() {
    GameEvents::BoardChanged.Subscribe(this, &HintManager::OnBoardChanged);
}

void HintManager::OnDestroy() {
    GameEvents::BoardChanged.Unsubscribe(this, &HintManager::OnBoardChanged);
}

OffFrameSearch& HintManager::search() {
    // Made at first use and again when the fields ask for another way of running.
    const auto mode =
        searchOnWorker ? OffFrameSearch::kDefaultMode : OffFrameSearch::Mode::FrameSteps;
    const auto step = static_cast<std::size_t>(std::max(positionsPerFrame, 1));
    const bool wanted = search_ &&
                        (search_->mode() == mode || mode == OffFrameSearch::Mode::WorkerThread) &&
                        search_->positionsPerStep() == step;
    if (!wanted) {
        search_.reset();
        search_.emplace(mode, step);
    }
    return *search_;
}

OffFrameSearch::Mode HintManager::searchMode() const {
    if (search_)
        return search_->mode();
    return searchOnWorker ? OffFrameSearch::kDefaultMode : OffFrameSearch::Mode::FrameSteps;
}

int HintManager::freeHintsLeft() const {
    return std::max(0, freeHints - hintsUsed_);
}

bool HintManager::stuckShown() const {
    const engine::GameObject* notice = stuckNotice.get();
    return notice && notice->activeSelf();
}

void HintManager::OnBoardChanged() {
    // Without the singleton accessor: a settled board must not log a first lookup of its own.
    if (!levels_)
        levels_ = engine::RefTo(engine().scene().FindObjectOfType<LevelManager>());
    if (!input_)
        input_ = engine::RefTo(engine().scene().FindObjectOfType<InputManager>());
    LevelManager* levels = levels_.get();
    Level* board = levels ? levels->CurrentLevelModel() : nullptr;
    InputManager* input = input_.get();
    if (GameManager::currentLevel != level_) {
        level_ = GameManager::currentLevel;
        hintsUsed_ = 0;
        hintPending_ = false;
    }
    if (!board || (input && input->HeldTorus())) {
        // No board, or a ring in the finger and on no holder: the position is judged once it
        // lands, which tells again.
        search().Cancel();
        position_.reset();
        answer_.reset();
        ShowStuck(false);
        if (GuideHand* shown = hand.get())
            shown->Stop();
        RefreshButton();
        return;
    }
    levelkit::Board now = board->Position();
    const bool sameBoard = board == board_.get();
    board_ = engine::RefTo(board);
    if (position_ && *position_ == now) {
        // A ring that went back home: what was shown still holds. A level built again the same
        // keeps the answer, but the hand's move was on the board that went.
        if (GuideHand* shown = hand.get(); shown && !sameBoard)
            shown->Stop();
        RefreshButton();
        return;
    }
    position_ = now;
    answer_.reset();
    ShowStuck(false);
    if (GuideHand* shown = hand.get())
        shown->Stop();
    RefreshButton();
    if (!levelkit::IsSolved(now) && levelkit::LegalMoves(now).empty()) {
        search().Cancel();
        Answered({levelkit::Solution::Status::Unsolvable, {}, 1});
        return;
    }
    search().Start(std::move(now), static_cast<std::size_t>(std::max(stateBudget, 1)));
}

void HintManager::Update() {
    if (!search_)
        return;
    if (auto answer = search_->Poll())
        Answered(std::move(*answer));
}

void HintManager::Answered(levelkit::Solution answer) {
    answer_ = std::move(answer);
    // An undecided search says nothing: the notice is for positions proved lost.
    if (answer_->status == levelkit::Solution::Status::Unsolvable)
        ShowStuck(true);
    if (hintPending_)
        DeliverHint();
}

void HintManager::ShowStuck(bool shown) {
    engine::GameObject* notice = stuckNotice.get();
    if (!notice || notice->activeSelf() == shown)
        return;
    notice->SetActive(shown);
    if (shown)
        BrevanoSauce::TrackLevelEvent("Stuck", GameManager::currentLevel);
}

void HintManager::OnBtnHint() {
    GameManager* game = GameManager::Instance();
    GuideHand* shown = hand.get();
    InputManager* input = input_.get();
    // A ring in the finger is on no holder: the position the hint knows is not the one shown.
    if (!game || !game->IsPlaying() || hintPending_ ||
        (shown && shown->gameObject().activeSelf()) || (input && input->HeldTorus()))
        return;
    if (freeHintsLeft() > 0) {
        ++hintsUsed_;
        RequestHint();
        return;
    }
    if (AdsManager* ads = AdsManager::instance()) {
        auto self = engine::RefTo(this);
        ads->ShowVideo(RewardVideoPlacement::Hint, [self](bool isSuccess) {
            if (HintManager* hints = self.get(); hints && isSuccess)
                hints->RequestHint();
        });
    }
}

void HintManager::RequestHint() {
    hintPending_ = true;
    RefreshButton();
    if (answer_)
        DeliverHint();
}

void HintManager::DeliverHint() {
    hintPending_ = false;
    GameManager* game = GameManager::Instance();
    if (!game || !game->IsPlaying() || !answer_)
        return;
    GuideHand* shown = hand.get();
    switch (answer_->status) {
        case levelkit::Solution::Status::Solved:
            if (answer_->moves.empty())
                return;  // nothing left to do: the level is passing
            if (shown)
                shown->Demonstrate({answer_->moves.front().from, answer_->moves.front().to});
            break;
        case levelkit::Solution::Status::Unsolvable:
            ShowStuck(true);
            if (engine::RectTransform* undo = undoButton.get(); shown && undo)
                shown->PointAt(*undo);
            break;
        case levelkit::Solution::Status::BudgetExhausted:
        case levelkit::Solution::Status::TooLarge:
            // Too far from any answer to give one: the hint is not spent.
            if (hintsUsed_ > 0)
                --hintsUsed_;
            RefreshButton();
            return;
    }
    if (AudioManager* audio = AudioManager::Instance())
        audio->Cue(MoveCue::Hint);
    BrevanoSauce::TrackLevelEvent("Hint", GameManager::currentLevel);
}

void HintManager::RefreshButton() {
    if (engine::GameObject* mark = videoMark.get())
        mark->SetActive(freeHintsLeft() == 0);
}
