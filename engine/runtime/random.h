// The engine's random numbers: one seedable generator, so that a run can be replayed from the
// seed it logged.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    explicit Random(std::uint32_t seed = 5489u) : seed_(seed), generator_(seed) {}
    void Seed(std::uint32_t seed) {
        seed_ = seed;
        generator_.seed(seed);
    }
    // The seed of the last Seed (or of construction); draws since then do not change it.
    std::uint32_t seed() const { return seed_; }
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive)
            return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(generator_);
    }

    // A fresh seed from the system's entropy source, so that no two launches play alike.
    static std::uint32_t EntropySeed();

  private:
    std::uint32_t seed_;
    std::mt19937 generator_;
};

}  // namespace engine
