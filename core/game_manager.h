// The life of one level: which level is on the board, whether play has started, the pass, and
// the step to the next level or back to the start of the same one. The only place where the
// stored level number advances.
#pragma once

#include <memory>

#include "core/game_status.h"
#include "core/level_bean.h"
#include "core/mono_singleton.h"

class GameManager : public MonoSingleton<GameManager> {
    ENGINE_COMPONENT(GameManager)
  public:
    // Number of the level on the board (after a pass, already the next one); shared process-wide.
    static inline int currentLevel = 1;

    void ResetData();
    void Reset();
    void CreateSetup();
    void StartGame();
    void LevelPassed(bool isSkip = false);
    void NextLevel();
    void Restart();
    void CheckLevelStatus();
    GameStatus GetStatus() const { return m_gameStatus; }
    bool IsPlaying() const { return m_gameStatus == GameStatus::Playing; }
    bool IsSkipLevel() const { return _isSkipLevel; }
    const std::shared_ptr<const LevelBean>& currentLevelData() const { return m_currentLevelData; }

  protected:
    void Awake() override;
    void Start() override;

  private:
    engine::Coroutine LevelPassedIEnumerator(bool isSkip);

    GameStatus m_gameStatus = GameStatus::Idle;
    std::shared_ptr<const LevelBean> m_currentLevelData;
    bool _isSkipLevel = false;
    // The level the last pass was of, which a restart on the result screen plays again (the
    // last level of all does not advance, so it is not always the one before currentLevel).
    int m_passedLevel = 1;
};
