// The level catalogue, read once at start-up, and the one board in the scene.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/level.h"
#include "core/level_bean.h"
#include "core/mono_singleton.h"

class LevelManager : public MonoSingleton<LevelManager> {
    ENGINE_COMPONENT(LevelManager)
  public:
    engine::Ref<engine::Transform> levelParent;
    std::array<int, 4> iconLevelIds{1, 2, 3, 1};

    void LoadDataFromExcel();
    void LoadDataFromTxt();
    // The record to play for a level number; past the end the levels from 11 on repeat.
    // nullptr when the catalogue has no such record, logged once for a level asked for again and
    // not at all when loading the catalogue logged why it stopped.
    std::shared_ptr<const LevelBean> GetLevelData(int level) const;
    std::shared_ptr<const LevelBean> GetCurrentLevelData() const;
    void CreateLevel(int level);
    void CreateIconLevel();

    const std::shared_ptr<const LevelBean>& CurrentLevelBean() const { return _currentLevelBean; }
    Level* CurrentLevelModel() const { return _currentLevelModel.get(); }
    const std::map<int, std::shared_ptr<const LevelBean>>& levels() const { return levelDict; }

    void Fields(engine::FieldVisitor& f) override;

  protected:
    void Awake() override;

  private:
    void Reset();
    // Adds a record; false (with a log line naming `where`) when the level is already there.
    bool AddLevel(int level, std::vector<std::vector<int>> holders, const std::string& where);
    // Logs why loading stops here; lookups that find no record after it add nothing.
    void LoadingStops(const std::string& error);
    void MissingRecord(int level, const std::string& error) const;

    engine::Ref<Level> _currentLevelModel;
    std::map<int, std::shared_ptr<const LevelBean>> levelDict;
    std::shared_ptr<const LevelBean> _currentLevelBean;
    bool _loadingStopped = false;
    mutable std::optional<int> _missingToldFor;
};
