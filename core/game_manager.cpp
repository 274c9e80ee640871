#include "core/game_manager.h"

#include "audio/audio_clips.h"
#include "audio/audio_manager.h"
#include "core/constants.h"
#include "core/level_manager.h"
#include "engine/runtime/engine.h"
#include "progress/data_manager.h"
#include "progress/diamond_manager.h"
#include "sdk/facade/brevano_sauce.h"
#include "ui/ui_manager.h"

void GameManager::Awake() {
    currentLevel = DataManager::Level();
}

void GameManager::Start() {
    ResetData();
    CreateSetup();
}

void GameManager::ResetData() {
    m_gameStatus = GameStatus::Idle;
    currentLevel = DataManager::Level();
    LevelManager* levels = LevelManager::Instance();
    m_currentLevelData = levels ? levels->GetLevelData(currentLevel) : nullptr;
    _isSkipLevel = false;
}

void GameManager::Reset() {
    StopAllCoroutines();  // cancels a pending level-passed sequence
    ResetData();
    if (UIManager* ui = UIManager::Instance())
        ui->Reset();
}

void GameManager::CreateSetup() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->CreateLevel(currentLevel);
}

void GameManager::StartGame() {
    m_gameStatus = GameStatus::Playing;
    if (UIManager* ui = UIManager::Instance())
        ui->StartGame();
    BrevanoSauce::OnGameStarted(currentLevel);
}

void GameManager::CheckLevelStatus() {
    LevelManager* levels = LevelManager::Instance();
    Level* board = levels ? levels->CurrentLevelModel() : nullptr;
    if (board && board->IsFinishLevel())
        LevelPassed(false);
}

void GameManager::LevelPassed(bool isSkip) {
    // The next level and the reward reach the file together, or a kill in between would lose
    // the diamonds of a level counted as passed.
    engine::PreferenceStore::Transaction pass(engine().prefs());
    _isSkipLevel = isSkip;
    engine::log::Info("通过关卡");
    m_gameStatus = GameStatus::LevelPassed;
    // Analytics hear the level that was passed, the one its start was reported with.
    const int passedLevel = currentLevel;
    m_passedLevel = passedLevel;
    // The last sane level is played again and again rather than counting past it.
    if (currentLevel < DataManager::kMaxLevel)
        currentLevel += 1;
    DataManager::Level(currentLevel);
    StartCoroutine(LevelPassedIEnumerator(isSkip));
    BrevanoSauce::OnGameFinished(passedLevel, true);
    if (DiamondManager* wallet = DiamondManager::Instance())
        wallet->AddDiamond(Constants::LEVEL_PASSED_DIAMOND, false, false);
}

engine::Coroutine GameManager::LevelPassedIEnumerator(bool isSkip) {
    if (!isSkip)
        co_await engine::WaitForSeconds{0.8f};
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayOneShot(AudioClips::LEVEL_COMPLETE());
    if (UIManager* ui = UIManager::Instance())
        ui->LevelPassed();
    if (AudioManager* audio = AudioManager::Instance())
        audio->Taptic(ImpactFeedback::Medium);
}

void GameManager::NextLevel() {
    Reset();
    CreateSetup();
}

void GameManager::Restart() {
    if (m_gameStatus == GameStatus::LevelPassed) {
        DataManager::Level(m_passedLevel);
    } else if (m_gameStatus == GameStatus::Playing) {
        BrevanoSauce::OnGameFinished(currentLevel, false);
    }
    Reset();
    CreateSetup();
}
