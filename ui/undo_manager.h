// The UNDO button of the playing screen: each press takes the board's latest move back, a few
// per level, with the number left on the button; once they are used up the button offers a
// rewarded video that gives more. A press while a ring flies waits for it to land; a press with
// nothing to take back only shakes the button.
#pragma once

#include <string>
#include <string_view>

#include "core/mono_singleton.h"
#include "engine/object/handle.h"
#include "engine/ui/graphic.h"

class Level;
class MoveHistory;
class Torus;

class UndoManager : public MonoSingleton<UndoManager> {
    ENGINE_COMPONENT(UndoManager)
  public:
    engine::Ref<engine::Image> undoImage;
    engine::Ref<engine::Text> undoLabel;

    void OnBtnUndo();
    void UndoVideoCallBack(bool isSuccess);

    int UndosLeft() const { return m_undosLeft; }
    // Presses taken that wait for a flying ring to land.
    int WaitingUndos() const { return m_waiting; }
    // A press waits, or the ring it took back is still on its way.
    bool IsTakingBack() const { return m_waiting > 0 || m_returning; }
    // The refusal shake is running.
    bool IsRefusing() const { return m_shakeLeft > 0.0f; }

    void Fields(engine::FieldVisitor& f) override;
    bool Invoke(std::string_view method) override;

  protected:
    void Start() override;
    void Update() override;

  private:
    static Level* Board();
    static MoveHistory* History();
    static bool RingsAreMoving(Level& board);
    void RefillForNewLevel();
    void RunWaitingUndo();
    void SendHeldRingHome();
    void WatchReturningRing();
    void Refuse();
    void Shake();
    void RefreshButton();

    // Set in the scene.
    int undosPerLevel = 5;
    int undosPerVideo = 5;
    std::string countLabel = "UNDO {0}";
    std::string videoLabel = "+{0} UNDO";
    std::string countSprite = "Textures/UI/Undo";
    std::string videoSprite = "Textures/UI/UndoVideo";
    float shakeTime = 0.3f;
    float shakeDistance = 14.0f;
    float shakeTurns = 3.0f;

    int m_undosLeft = 0;
    int m_level = 0;  // the level the undos left belong to
    int m_waiting = 0;
    engine::Ref<Level> m_board;  // the board the waiting presses were made on
    engine::Ref<Torus> m_returning;
    float m_shakeLeft = 0.0f;
    float m_labelRestX = 0.0f;
};
