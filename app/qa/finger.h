// A scripted finger for QA runs and tests: touches land where a player's finger would, at the
// screen point of a holder seen through the main camera, and every gesture steps real frames.
#pragma once

#include <glm/glm.hpp>
#include <optional>

#include "engine/runtime/engine.h"

class Holder;

namespace qa {

// Screen point (pixels) of the middle of the holder's touch box; nullopt without a main camera.
std::optional<glm::vec2> HolderScreenPoint(engine::Engine& engine, const Holder& holder);

// A screen point where a finger would press the UI element: its centre, else another point of
// its rectangle (on the screen) whose topmost UI target is the element or one of its children.
// nullopt when it is hidden, covered or off the screen.
std::optional<glm::vec2> PressPoint(engine::Engine& engine, engine::GameObject& element);

// The holder at `index` on the current board, or nullptr.
Holder* BoardHolder(int index);
int BoardHolderCount();

class Finger {
  public:
    explicit Finger(engine::Engine& engine) : engine_(engine) {}

    // Touch begins and ends at `point`, one frame each.
    void Tap(glm::vec2 point);
    // Touch begins at `from`, moves to `to` over `seconds`, ends there.
    void Drag(glm::vec2 from, glm::vec2 to, float seconds);
    bool TapHolder(int index);
    bool DragHolders(int from, int to, float seconds = 0.6f);

  private:
    engine::Engine& engine_;
};

// Steps frames until no tween runs (rings have landed), at most `maxSeconds` of game time.
void WaitForAnimations(engine::Engine& engine, float maxSeconds = 5.0f);

}  // namespace qa
