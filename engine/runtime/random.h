// The engine's random numbers: one seedable generator, so that a run can be replayed.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    explicit Random(std::uint32_t seed = 5489u) : generator_(seed) {}
    void Seed(std::uint32_t seed) { generator_.seed(seed); }
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive)
            return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(generator_);
    }

  private:
    std::mt19937 generator_;
};

}  // namespace engine
