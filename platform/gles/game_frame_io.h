// What the window and the browser frontends do alike each frame around the game: hand it the
// player's touches, and gather what is drawn over its scene.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

class AdOverlay;
class DrivingFinger;
class Engine;
class HapticCue;

// Touches in the drawable's pixels, moved into the game's frame; an advert on screen keeps those
// it takes, and of the rest only the driving finger reaches the game. Frames without a finger for
// the game leave the engine's own touches (a scripted finger) alone.
void HandTouchesToGame(Engine& engine, AdOverlay& ads, DrivingFinger& driver,
                       std::vector<Touch> touches, glm::ivec2 drawable);

// The UI over the scene of a frame of `pixels`: the game's own, the banner, the haptic mark
// (off the banner too) and an advert over all of it, as it covers the game.
std::vector<UiDrawItem> FrameUiItems(Engine& engine, AdOverlay& ads, HapticCue& haptic,
                                     glm::ivec2 pixels);

}  // namespace engine
