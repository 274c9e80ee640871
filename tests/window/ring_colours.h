// The ring colours a level of the shipped sheet uses, and whether a drawn pixel shows one of them
// as a lit ring does.
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/resources/resources.h"
#include "engine/sheet/csv_sheet.h"

struct Hsv {
    float h, s, v;  // degrees, 0..1, 0..1
};

inline Hsv ToHsv(float r, float g, float b) {
    float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    float h = 0.0f;
    if (d > 1e-6f) {
        if (mx == r)
            h = 60.0f * std::fmod((g - b) / d + 6.0f, 6.0f);
        else if (mx == g)
            h = 60.0f * ((b - r) / d + 2.0f);
        else
            h = 60.0f * ((r - g) / d + 4.0f);
    }
    return {h, mx > 0.0f ? d / mx : 0.0f, mx};
}

inline float HueDistance(float a, float b) {
    float d = std::fabs(a - b);
    return std::min(d, 360.0f - d);
}

// A pixel (0..255 channels) of the colour's hue, clearly saturated and lit.
inline bool ShowsColour(const engine::Color& colour, int r, int g, int b) {
    const Hsv want = ToHsv(colour.r, colour.g, colour.b);
    const Hsv got = ToHsv(r / 255.0f, g / 255.0f, b / 255.0f);
    return HueDistance(got.h, want.h) < 12.0f && got.s > want.s * 0.5f && got.v > 0.2f;
}

// Ring colours of the shipped colour table that `level` of the shipped sheet uses.
inline std::vector<engine::Color> LevelColours(int level) {
    std::ifstream in(std::filesystem::path(SPINDLE_DATA_DIR) / "Resources/Scenes/Main.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    std::vector<engine::Color> table;
    // Walk the scene for the ConfigManager component's colour table.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
        if (node.is_object()) {
            if (node.value("type", "") == "ConfigManager")
                for (const auto& c : node.at("torusColors"))
                    table.push_back(*engine::ColorFromJson(c));
            for (const auto& [key, value] : node.items())
                walk(value);
        } else if (node.is_array()) {
            for (const auto& value : node)
                walk(value);
        }
    };
    walk(scene);

    auto sheet =
        engine::LoadSheet(std::filesystem::path(SPINDLE_DATA_DIR) / "Sheets/LevelDesign.csv");
    std::set<int> ids;
    if (sheet) {
        auto number = sheet->Column("LEVEL");
        auto data = sheet->Column("Data");
        for (const auto& row : sheet->rows)
            if (number && data && row.cells.at(*number) == std::to_string(level))
                for (const auto& holder : nlohmann::json::parse(row.cells.at(*data)))
                    for (int id : holder)
                        if (id > 0)
                            ids.insert(id);
    }
    std::vector<engine::Color> colours;
    for (int id : ids)
        if (id <= static_cast<int>(table.size()))
            colours.push_back(table[static_cast<std::size_t>(id - 1)]);
    return colours;
}
