// Where the main camera stands to show a board: low enough that every ring of a stack shows a
// band, steep enough that a back row shows its lowest ring over the front row, and at a fixed
// distance with the field of view that makes the widest row fill most of a portrait screen's
// width and the board fit between the bars of the HUD. Far away and narrow, so upright sticks
// stay upright on screen.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

// One holder as an upright cylinder in world units.
struct HolderBounds {
    glm::vec3 base{0.0f};  // centre of the foot
    float radius = 0.5f;   // the widest part: the base, or a ring on it
    float height = 1.0f;   // everything standing on it, a lifted ring included
    float ringTop = 1.0f;  // top of the full ring stack above the foot
    float reveal = 0.4f;   // what a back row must show over the front row: its lowest ring
};

struct FramingSettings {
    float pitch = 24.0f;       // degrees below the horizon for a board of one row
    float maxPitch = 34.0f;    // never steeper, or the lower rings of a stack turn to slivers
    float widthShare = 0.82f;  // of the free width the widest row spans
    float margin = 0.02f;      // of the screen height kept clear inside the free band
    float distance = 24.0f;    // from the camera to the middle of the board
};

// What the camera sees: its shape and the room the HUD leaves free, as shares of the height
// from the bottom and of the width from the left (a wide screen's HUD stands in columns beside
// the board).
struct FramingView {
    float aspect = 9.0f / 16.0f;
    float freeBottom = 0.0f;
    float freeTop = 1.0f;
    float freeLeft = 0.0f;
    float freeRight = 1.0f;
};

struct FramedPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float pitch = 0.0f;         // degrees
    float distance = 1.0f;      // from the camera to the middle of the board
    float fieldOfView = 30.0f;  // vertical, degrees
};

// The pose that shows `holders`; a board without holders gets the pose of one holder at the
// origin.
FramedPose FrameBoard(const std::vector<HolderBounds>& holders, const FramingView& view,
                      const FramingSettings& settings);

// Screen position of `world` as shares of the width and height (0..1 on screen) and its depth,
// for a camera at `pose` on a screen of that aspect; the same pinhole the engine's camera uses.
glm::vec3 ProjectShare(const FramedPose& pose, float aspect, const glm::vec3& world);
