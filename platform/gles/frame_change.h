// Whether a new frame would look any different from the one on screen. Rather than have every
// setter of the engine mark itself dirty, each tick folds everything the renderers read into a
// 64-bit fingerprint (the scene's meshes, materials, placements, shadows, particles and
// camera; the UI's draw list with the adverts and the haptic mark; the frame and window sizes)
// and compares it with the one of the frame last drawn. What the fingerprint cannot see (the
// window uncovered, its focus changed) forces a frame.
#pragma once

#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/ui/ui_draw_list.h"

namespace engine {

class Camera;
class Component;
class GameObject;
class Scene;

// A streaming 64-bit hash of plain values, by their bytes (so -0 and 0 differ: a spare frame at
// worst). Each step is one to one, so frames that differ in a single value never match; frames
// that differ in several match one time in 2^64.
class Fingerprint {
  public:
    void AddBytes(const void* data, std::size_t size);
    template <typename T>
    void Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        AddBytes(&value, sizeof value);
    }
    void Add(std::string_view text) {
        Add(text.size());
        AddBytes(text.data(), text.size());
    }
    void Add(const std::string& text) { Add(std::string_view(text)); }
    std::uint64_t value() const { return hash_; }

  private:
    void AddWord(std::uint64_t word);
    std::uint64_t hash_ = 0x9E3779B97F4A7C15ull;
};

// Folds in what the 3D pass draws: the safe area, the main camera, every enabled mesh renderer
// (mesh, material, placement), the ground shadows and the particles in flight. It walks the
// active hierarchy once and remembers which component types draw, as a dynamic cast of every
// component for each kind would cost more than the rest of an idle frame. In hierarchy order
// rather than the renderer's: the same objects in the same places draw the same pixels.
class SceneFingerprint {
  public:
    void Add(Fingerprint& print, Scene& scene);

  private:
    enum class Kind { None, Mesh, Camera, Shadow, Particles };
    Kind KindOf(const Component& component);
    void AddObject(Fingerprint& print, const GameObject& object);

    std::unordered_map<const std::type_info*, Kind> kinds_;
    const Camera* camera_ = nullptr;  // the main camera, once found in this walk
};

// Folds in every field of the UI's draw items that changes a pixel.
void AddUi(Fingerprint& print, const std::vector<UiDrawItem>& items);

// The fingerprint of the frame last drawn, and the reasons to draw again that it cannot see.
class FrameChange {
  public:
    // Whether a frame of `print` must be drawn.
    bool Due(std::uint64_t print) const { return forced_ || !drawn_ || print != last_; }
    // A frame of `print` was drawn.
    void Drawn(std::uint64_t print) {
        last_ = print;
        drawn_ = true;
        forced_ = false;
    }
    // The next frame is drawn whatever it holds.
    void Force() { forced_ = true; }

  private:
    std::uint64_t last_ = 0;
    bool drawn_ = false;
    bool forced_ = false;
};

}  // namespace engine
