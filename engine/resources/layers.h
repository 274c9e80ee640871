// Named layers (32 slots), as the ray casts and templates use them.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace engine {

class Layers {
  public:
    static constexpr int kCount = 32;
    Layers();
    // -1 for a name that is not defined.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    bool Define(int layer, std::string name);
    static int Mask(int layer) { return layer < 0 || layer >= kCount ? 0 : (1 << layer); }

  private:
    std::array<std::string, kCount> names_;
};

}  // namespace engine
