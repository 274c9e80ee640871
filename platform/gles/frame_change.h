// Whether a new frame would look any different from the one on screen. Rather than have every
// setter of the engine mark itself dirty, each tick folds everything the renderers read into a
// 64-bit fingerprint (the scene's meshes, materials, placements, shadows, particles and
// camera; the UI's draw list with the adverts and the haptic mark; the frame and window sizes)
// and compares it with the one of the frame last drawn, the scene's and the UI's apart. What the
// fingerprint cannot see (the window uncovered, its focus changed) forces a whole frame.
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

// A frame's two fingerprints: the 3D pass's (with the frame's and the window's sizes, which
// change every pixel) and the UI's, so that a frame whose scene held still can be drawn over the
// picture of the scene kept from the last one (SceneCache).
struct FramePrint {
    std::uint64_t scene = 0;
    std::uint64_t ui = 0;
};

// What a frame must draw: nothing, the UI over the kept scene, or everything.
enum class FrameWork { None, Interface, Whole };

// The fingerprints of the frame last drawn, and the reasons to draw again that they cannot see.
class FrameChange {
  public:
    // What a frame of `print` must draw.
    FrameWork Due(const FramePrint& print) const {
        if (forcedWhole_ || !drawn_ || print.scene != last_.scene)
            return FrameWork::Whole;
        if (forcedUi_ || print.ui != last_.ui)
            return FrameWork::Interface;
        return FrameWork::None;
    }
    // Whether the scene drawn for `print` is worth keeping for the frames after it: not when it
    // changed at the last frame drawn and again now, as it then moves every frame and its
    // picture would only cost memory.
    bool SceneWorthKeeping(const FramePrint& print) const {
        return !(drawn_ && sceneChangedLast_ && print.scene != last_.scene);
    }
    // A frame of `print` was drawn.
    void Drawn(const FramePrint& print) {
        sceneChangedLast_ = drawn_ && print.scene != last_.scene;
        last_ = print;
        drawn_ = true;
        forcedWhole_ = forcedUi_ = false;
    }
    // The next frame is drawn whole whatever it holds (the window uncovered, the canvas let go).
    void Force() { forcedWhole_ = true; }
    // The next frame is drawn, its UI at least (a picture to sharpen, a check of the last one).
    void ForceInterface() { forcedUi_ = true; }

  private:
    FramePrint last_;
    bool drawn_ = false;
    bool sceneChangedLast_ = false;
    bool forcedWhole_ = false;
    bool forcedUi_ = false;
};

}  // namespace engine
