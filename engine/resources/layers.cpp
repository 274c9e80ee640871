/*
 * Holds a fixed table of layer names in which the index is the layer number and an empty string
 * marks a slot without a name.
 */
#include "engine/resources/layers.h"

namespace engine {

Layers::Layers() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

int Layers::NameToLayer(std::string_view name) const {
    // Without this test an empty name would match the first unnamed slot, which is 3 at the start.
    if (name.empty())
        return -1;
    // If two slots share a name, the lower one wins.
    for (int i = 0; i < kCount; ++i)
        if (names_[static_cast<std::size_t>(i)] == name)
            return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) const {
    // The function returns a reference, so the empty answer needs static storage.
    static const std::string kNone;
    if (layer < 0 || layer >= kCount)
        return kNone;
    return names_[static_cast<std::size_t>(layer)];
}

bool Layers::Define(int layer, std::string name) {
    if (layer < 0 || layer >= kCount)
        return false;
    names_[static_cast<std::size_t>(layer)] = std::move(name);
    return true;
}

}  // namespace engine
