#include "core/level_manager.h"

#include <algorithm>
#include <charconv>

#include "core/camera_manager.h"
#include "core/config_manager.h"
#include "core/game_events.h"
#include "core/level_data.h"
#include "core/torus.h"
#include "engine/resources/fields.h"
#include "engine/resources/json_reader.h"
#include "engine/resources/text_file.h"
#include "progress/data_manager.h"

namespace {

// Level numbers of "Levels.json" come as a number or as a string of digits.
std::optional<int> ParseNo(const nlohmann::json& no) {
    // A number is turned back into text so that both forms pass the same strict test: 7 and "7"
    // give 7, while 7.0 becomes "7.0", stops at the point and is refused. Other JSON types become
    // empty text and are refused too.
    std::string text = no.is_string() ? no.get<std::string>() : no.is_number() ? no.dump() : "";
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a leading run of digits, so the end pointer must be checked as well;
    // otherwise "12a" would pass as 12.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

}  // namespace

void LevelManager::Fields(engine::FieldVisitor& f) {
    f.Field("levelParent", levelParent);
    // The visitor works on a vector, whose length it may change, while the array is fixed at four.
    // Copying back stops at the shorter of the two: a list of two ids replaces the first two and
    // leaves the others as they were.
    std::vector<int> ids(iconLevelIds.begin(), iconLevelIds.end());
    f.Field("iconLevelIds", ids);
    for (std::size_t i = 0; i < iconLevelIds.size() && i < ids.size(); ++i)
        iconLevelIds[i] = ids[i];
}

void LevelManager::Awake() {
    LoadDataFromExcel();
}

bool LevelManager::AddLevel(int level, std::vector<std::vector<int>> holders,
                            const std::string& where) {
    if (level < 1) {
        LoadingStops(where + ": level " + std::to_string(level) + " is below 1");
        return false;
    }
    if (levelDict.count(level)) {
        LoadingStops(where + ": level " + std::to_string(level) + " is already loaded");
        return false;
    }
    const ConfigManager* config = ConfigManager::Instance();
    for (std::size_t h = 0; h < holders.size(); ++h) {
        for (std::size_t slot = 0; slot < holders[h].size(); ++slot) {
            int& id = holders[h][slot];
            if (id < 0) {
                // An id of 0 or less places no ring; only ids past the table are wrong.
                engine::log::Warning(where + ": level " + std::to_string(level) + ": holder " +
                                     std::to_string(h + 1) + " slot " + std::to_string(slot + 1) +
                                     ": colour id " + std::to_string(id) +
                                     " places no ring; read as an empty slot");
                id = 0;
            } else if (config && !config->IsKnownColorId(id)) {
                LoadingStops(where + ": level " + std::to_string(level) + " uses colour id " +
                             std::to_string(id) + ", outside the colour table of " +
                             std::to_string(config->torusColors.size()));
                return false;
            }
        }
    }
    for (std::size_t h = 0; h < holders.size(); ++h) {
        auto& ids = holders[h];
        if (ids.size() != holders.front().size())
            engine::log::Warning(where + ": level " + std::to_string(level) + ": holder " +
                                 std::to_string(h + 1) + " has " + std::to_string(ids.size()) +
                                 " slots, the first has " + std::to_string(holders.front().size()));
        // Rings sit from the bottom: a gap below a ring would put two rings in one slot.
        auto firstGap = std::find(ids.begin(), ids.end(), 0);
        if (std::any_of(firstGap, ids.end(), [](int id) { return id != 0; })) {
            engine::log::Warning(where + ": level " + std::to_string(level) + ": holder " +
                                 std::to_string(h + 1) +
                                 " has an empty slot below a ring; the rings are moved down");
            std::stable_partition(ids.begin(), ids.end(), [](int id) { return id != 0; });
        }
    }
    int capacity = CapacityOf(holders);
    levelDict.emplace(level,
                      std::make_shared<const LevelBean>(level, std::move(holders), capacity));
    return true;
}

void LevelManager::LoadDataFromExcel() {
    ConfigManager* config = ConfigManager::Instance();
    if (!config)
        return;
    bool sheetStopped = false;
    const std::vector<LevelDesign> rows = config->GetLevelDesignList(&sheetStopped);
    // Whatever the sheet left out it has logged; a board it cannot give adds no line of its own.
    _loadingStopped = _loadingStopped || sheetStopped;
    for (const LevelDesign& row : rows) {
        std::string where = row.source + ": line " + std::to_string(row.line);
        std::string error;
        auto holders = ParseHolders(row.Data, error);
        if (!holders) {
            // The levels before a bad row stay; the rest would leave holes in the numbering.
            LoadingStops(where + ": level " + std::to_string(row.LEVEL) + ": " + error);
            return;
        }
        if (!AddLevel(row.LEVEL, std::move(*holders), where))
            return;
    }
}

void LevelManager::LoadDataFromTxt() {
    auto file = engine().streamingAssetsPath() / "Levels.json";
    const engine::JsonLimits limits;
    std::string error;
    auto text = engine::ReadTextFile(file, limits.maxBytes, error);
    if (!text) {
        LoadingStops(file.string() + ": cannot open the level file (" + error + ")");
        return;
    }
    auto parsed = engine::ParseJsonText(*text, error, limits);
    if (!parsed) {
        LoadingStops(file.string() + ": " + error);
        return;
    }
    const nlohmann::json& root = *parsed;
    if (!root.is_array())
        return;
    engine::log::Info("levelCount : " + std::to_string(root.size()));
    for (std::size_t i = 0; i < root.size(); ++i) {
        const auto& element = root[i];
        std::string where = file.string() + ": element " + std::to_string(i);
        auto no =
            element.is_object() && element.contains("no") ? ParseNo(element["no"]) : std::nullopt;
        if (!no || *no == INT32_MAX) {
            LoadingStops(where + ": \"no\" is not a level index");
            return;
        }
        HolderList holders;
        if (auto data = element.find("data"); data != element.end() && data->is_array()) {
            std::string dataError;
            auto read = HoldersFromJson(*data, dataError);
            if (!read) {
                LoadingStops(where + ": level " + std::to_string(*no + 1) + ": " + dataError);
                return;
            }
            holders = std::move(*read);
        }
        if (!AddLevel(*no + 1, std::move(holders), where))
            return;
    }
}

void LevelManager::LoadingStops(const std::string& error) {
    engine::log::Error(error);
    _loadingStopped = true;
}

std::shared_ptr<const LevelBean> LevelManager::GetLevelData(int level) const {
    const int count = static_cast<int>(levelDict.size());
    int key = level;
    if (level > count) {
        if (count <= 10) {
            MissingRecord(level, count == 0 ? "LevelManager: the level catalogue is empty"
                                            : "LevelManager: level " + std::to_string(level) +
                                                  " is past the end of a catalogue of " +
                                                  std::to_string(count) +
                                                  " levels, too few to repeat from level 11");
            return nullptr;
        }
        key = static_cast<int>((static_cast<long long>(level) - 11) % (count - 10)) + 11;
    }
    auto it = levelDict.find(key);
    if (it == levelDict.end()) {
        MissingRecord(level, "LevelManager: no level record for level " + std::to_string(level));
        return nullptr;
    }
    return it->second;
}

void LevelManager::MissingRecord(int level, const std::string& error) const {
    // A sheet that stopped loading has said why already, and a level asked for again (the game
    // reads its record, then builds its board) lacks the same record: one line for the fault.
    if (_loadingStopped || _missingToldFor == level)
        return;
    engine::log::Error(error);
    _missingToldFor = level;
}

std::shared_ptr<const LevelBean> LevelManager::GetCurrentLevelData() const {
    return GetLevelData(DataManager::Level());
}

void LevelManager::Reset() {
    // The record is dropped even when there is no parent to clear. _currentLevelModel is left to
    // the two callers, which both assign it before they return.
    _currentLevelBean.reset();
    engine::Transform* parent = levelParent.get();
    if (!parent)
        return;
    // Counting down keeps the remaining indices right even if a destroyed child leaves the list at
    // once.
    for (int i = parent->childCount() - 1; i >= 0; --i)
        engine().scene().Destroy(&parent->GetChild(i)->gameObject());
}

void LevelManager::CreateLevel(int level) {
    Reset();
    _currentLevelBean = GetLevelData(level);
    if (!_currentLevelBean) {
        // GetLevelData has told why.
        _currentLevelModel.reset();
        return;
    }
    engine::GameObject* board =
        engine().resources().Instantiate("Prefabs/Level", levelParent.get());
    Level* model = board ? board->GetComponent<Level>() : nullptr;
    if (board && !model) {
        engine::log::Error("LevelManager: \"Prefabs/Level\" has no Level component");
        engine().scene().Destroy(board);
    }
    _currentLevelModel = engine::RefTo(model);
    if (model)
        model->Init(_currentLevelBean);
    if (CameraManager* cameras = CameraManager::Instance())
        cameras->FrameBoard(model);
    if (model)
        GameEvents::BoardChanged.Send();
}

void LevelManager::CreateIconLevel() {
    Reset();
    engine::GameObject* board =
        engine().resources().Instantiate("Prefabs/IconLevel", levelParent.get());
    Level* model = board ? board->GetComponent<Level>() : nullptr;
    if (board && !model) {
        // Without its board component the copy is no board: take it away again.
        engine::log::Error("LevelManager: \"Prefabs/IconLevel\" has no Level component");
        engine().scene().Destroy(board);
        // Clearing `board` makes the test below return. Past that test `model` is not null, which
        // the loop over the rings relies on.
        board = nullptr;
    }
    _currentLevelModel = engine::RefTo(model);
    if (!board)
        return;
    std::vector<Torus*> rings;
    // The hint ring is left out so that it does not use up one of the icon ids.
    for (Torus* ring : board->GetComponentsInChildren<Torus>(true))
        if (ring != model->hintTorus())
            rings.push_back(ring);
    if (rings.size() > iconLevelIds.size())
        engine::log::Error("LevelManager: \"Prefabs/IconLevel\" holds " +
                           std::to_string(rings.size()) + " rings; only the first " +
                           std::to_string(iconLevelIds.size()) + " are coloured");
    // Stops at the shorter list: with four ids a fifth ring gets no Init, and with three rings the
    // last id goes unused.
    for (std::size_t i = 0; i < rings.size() && i < iconLevelIds.size(); ++i)
        rings[i]->Init(iconLevelIds[i]);
    if (CameraManager* cameras = CameraManager::Instance())
        cameras->FrameBoard(model);
}
