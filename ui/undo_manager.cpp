#include "ui/undo_manager.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "audio/audio_clips.h"
#include "audio/audio_manager.h"
#include "core/board_feedback.h"
#include "core/game_events.h"
#include "core/game_manager.h"
#include "core/holder.h"
#include "core/input_manager.h"
#include "core/level.h"
#include "core/level_manager.h"
#include "core/move_history.h"
#include "core/torus.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"
#include "engine/tween/tween_manager.h"
#include "sdk/facade/ads_manager.h"
#include "sdk/facade/brevano_sauce.h"

namespace {

// The scene's label text with its "{0}" filled in.
std::string WithNumber(std::string text, int number) {
    const std::string n = std::to_string(number);
    for (std::size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at)) {
        text.replace(at, 3, n);
        at += n.size();
    }
    return text;
}

bool IsFlying(const Torus& ring) {
    return ring.engine().tweens().activeCount(&ring.transform()) > 0;
}

}  // namespace

void UndoManager::Fields(engine::FieldVisitor& f) {
    f.Field("undoImage", undoImage);
    f.Field("undoLabel", undoLabel);
    f.Field("undosPerLevel", undosPerLevel);
    f.Field("undosPerVideo", undosPerVideo);
    f.Field("countLabel", countLabel);
    f.Field("videoLabel", videoLabel);
    f.Field("countSprite", countSprite);
    f.Field("videoSprite", videoSprite);
    f.Field("shakeTime", shakeTime);
    f.Field("shakeDistance", shakeDistance);
    f.Field("shakeTurns", shakeTurns);
}

bool UndoManager::Invoke(std::string_view method) {
    if (method != "OnBtnUndo")
        return false;
    OnBtnUndo();
    return true;
}

void UndoManager::Start() {
    if (engine::Text* label = undoLabel.get())
        m_labelRestX = label->transform().localPosition().x;
    RefillForNewLevel();
}

Level* UndoManager::Board() {
    LevelManager* levels = LevelManager::Instance();
    return levels ? levels->CurrentLevelModel() : nullptr;
}

MoveHistory* UndoManager::History() {
    Level* board = Board();
    return board ? board->gameObject().GetComponent<MoveHistory>() : nullptr;
}

// A ring on its way to a holder (gliding, dropping, flying back) or held by the finger.
bool UndoManager::RingsAreMoving(Level& board) {
    if (auto* input = board.engine().scene().FindObjectOfType<InputManager>();
        input && input->HeldTorus())
        return true;
    for (Holder* holder : board.holders())
        for (Torus* ring : holder->Rings())
            if (ring && IsFlying(*ring))
                return true;
    return false;
}

void UndoManager::RefillForNewLevel() {
    // The undos belong to the level's number: a restart keeps what is left, another level (a
    // pass, a skip, a replay of the level passed) starts with a full set.
    if (GameManager::currentLevel == m_level)
        return;
    m_level = GameManager::currentLevel;
    m_undosLeft = undosPerLevel;
    RefreshButton();
}

void UndoManager::OnBtnUndo() {
    GameManager* game = GameManager::Instance();
    MoveHistory* history = History();
    // Nothing to take back, or the level is being passed: only the shake says no.
    const bool playing = game && game->IsPlaying();
    const int undoable = history && playing ? static_cast<int>(history->size()) - m_waiting : 0;
    if (undoable <= 0) {
        Refuse();
        return;
    }
    if (m_undosLeft <= 0) {
        // The undo itself is heard by its own cue; an offer of the video is a plain press.
        if (AudioManager* audio = AudioManager::Instance())
            audio->PlayOneShot(AudioClips::BUTTON_CLICK());
        if (AdsManager* ads = AdsManager::instance()) {
            auto self = engine::RefTo(this);
            ads->ShowVideo(RewardVideoPlacement::Undo, [self](bool isSuccess) {
                if (UndoManager* undo = self.get())
                    undo->UndoVideoCallBack(isSuccess);
            });
        }
        return;
    }
    if (m_board.get() != Board())
        m_waiting = 0;
    m_board = engine::RefTo(Board());
    --m_undosLeft;
    ++m_waiting;
    SendHeldRingHome();
    RunWaitingUndo();
    RefreshButton();
}

// A ring in the player's hand goes home first (one picked up while an undo waits too), so that
// the board shows every recorded move.
void UndoManager::SendHeldRingHome() {
    auto* input = engine().scene().FindObjectOfType<InputManager>();
    if (!input || !input->HeldTorus())
        return;
    input->AttachToHolder(nullptr);
    if (Level* board = Board()) {
        board->HideHintTorus();
        if (BoardFeedback* feedback = BoardFeedback::Of(board))
            feedback->ShowRefusing(nullptr);
    }
}

void UndoManager::UndoVideoCallBack(bool isSuccess) {
    if (!isSuccess)
        return;
    m_undosLeft += undosPerVideo;
    RefreshButton();
}

void UndoManager::Update() {
    RefillForNewLevel();
    RunWaitingUndo();
    WatchReturningRing();
    Shake();
}

void UndoManager::RunWaitingUndo() {
    if (m_waiting <= 0)
        return;
    Level* board = Board();
    GameManager* game = GameManager::Instance();
    // A restart, a new level or a pass drops presses not yet carried out; they are not given back,
    // as the level they were meant for is gone.
    if (!board || board != m_board.get() || !game || !game->IsPlaying()) {
        m_waiting = 0;
        return;
    }
    if (RingsAreMoving(*board)) {
        SendHeldRingHome();
        return;
    }
    --m_waiting;
    MoveHistory* history = board->gameObject().GetComponent<MoveHistory>();
    Torus* ring = history ? history->TakeBackLast() : nullptr;
    if (!ring) {
        m_waiting = 0;
        return;
    }
    m_returning = engine::RefTo(ring);
    if (AudioManager* audio = AudioManager::Instance())
        audio->Cue(MoveCue::Undo);
    BrevanoSauce::TrackLevelEvent("Undo", GameManager::currentLevel);
}

void UndoManager::WatchReturningRing() {
    Torus* ring = m_returning.get();
    if (!ring) {
        m_returning.reset();
        return;
    }
    if (IsFlying(*ring))
        return;
    m_returning.reset();
    // Picked up on its way back: the board settles with that ring's own landing instead.
    if (ring->IsAnchoredToHolder())
        GameEvents::BoardChanged.Send();
}

void UndoManager::Refuse() {
    m_shakeLeft = shakeTime;
    if (AudioManager* audio = AudioManager::Instance())
        audio->Cue(MoveCue::Refused);
}

void UndoManager::Shake() {
    engine::Text* label = undoLabel.get();
    if (m_shakeLeft <= 0.0f || !label)
        return;
    m_shakeLeft = std::max(0.0f, m_shakeLeft - engine().time().deltaTime);
    const float k = shakeTime > 0.0f ? 1.0f - m_shakeLeft / shakeTime : 1.0f;
    const float x = shakeDistance * std::sin(glm::two_pi<float>() * shakeTurns * k) * (1.0f - k);
    glm::vec3 at = label->transform().localPosition();
    at.x = m_labelRestX + x;
    label->transform().SetLocalPosition(at);
}

void UndoManager::RefreshButton() {
    const bool video = m_undosLeft <= 0;
    if (engine::Text* label = undoLabel.get())
        label->SetText(video ? WithNumber(videoLabel, undosPerVideo)
                             : WithNumber(countLabel, m_undosLeft));
    if (engine::Image* image = undoImage.get())
        image->SetSprite(video ? videoSprite : countSprite);
}
