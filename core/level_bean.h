// The record of one level: its number and, per holder, the ring colour ids from the bottom up
// (0 = empty slot; the list's length is the holder's capacity).
#pragma once

#include <algorithm>
#include <vector>

#include "core/game_config.h"

class LevelBean {
  public:
    LevelBean(int level, std::vector<std::vector<int>> holders, int maxTouusNumPerHolder)
        : level(level), holders(std::move(holders)), maxTouusNumPerHolder(maxTouusNumPerHolder) {}

    int Level() const { return level; }
    const std::vector<std::vector<int>>& Holders() const { return holders; }
    // Capacity used for the drag height; never below the fewest sticks a holder has.
    int MaxTouusNumPerHolder() const {
        return std::max(maxTouusNumPerHolder, GameConfig::STICK_MIN_COUNT);
    }

  private:
    int level;
    std::vector<std::vector<int>> holders;
    int maxTouusNumPerHolder;
};
