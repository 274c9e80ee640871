// Holds the loaded spreadsheet sheets, the ring colour table and the hint ring's material.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/level_design.h"
#include "core/mono_singleton.h"
#include "engine/render/material.h"
#include "engine/sheet/csv_sheet.h"

class ConfigManager : public MonoSingleton<ConfigManager> {
    ENGINE_COMPONENT(ConfigManager)
  public:
    std::vector<engine::Color> torusColors;
    std::shared_ptr<engine::Material> hintTorusMaterial;

    void LoadExcel();
    // The rows of the LevelDesign sheet up to the first fault; `stopped` tells whether a line was
    // logged for rows left out (a missing or damaged sheet, missing columns, a bad row).
    std::vector<LevelDesign> GetLevelDesignList(bool* stopped = nullptr) const;
    // Colour id k is entry k - 1; 0 or less is opaque black.
    engine::Color GetTorusColorById(int torusId) const;
    bool IsKnownColorId(int torusId) const {
        return torusId >= 0 && torusId <= static_cast<int>(torusColors.size());
    }
    // A loaded sheet by name ("LevelDesign", "Skin"), or nullptr.
    const engine::Sheet* GetSheet(std::string_view name) const;

    void Fields(engine::FieldVisitor& f) override;

  protected:
    void Awake() override;

  private:
    std::vector<engine::Sheet> m_sheets;
    bool m_loaded = false;
};
