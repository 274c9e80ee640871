// Frames the main camera on the board of the level (its pose and field of view): computed when a
// board is built and again when the screen changes. The pose is the base of the camera's
// relative move-out and move-in clips, so those still play from wherever the board put it.
#pragma once

#include <string>
#include <vector>

#include "core/board_framing.h"
#include "engine/object/component.h"
#include "engine/runtime/screen.h"

class Level;

class CameraFraming : public engine::Component {
    ENGINE_COMPONENT(CameraFraming)
  public:
    FramingSettings settings;
    // Room above the tallest stick for the ring a finger lifts.
    float headroom = 0.3f;
    // How much of its lowest ring's rise a back row shows over the rings of the row in front.
    float reveal = 1.0f;
    // UI objects (paths from the scene root) the board stays below and above.
    std::vector<std::string> hudTop;
    std::vector<std::string> hudBottom;
    // On a screen wider than tall, the columns of UI objects the board stays right and left of;
    // there the objects above and below count only where they stand over the room between.
    std::vector<std::string> hudLeft;
    std::vector<std::string> hudRight;
    // Kept clear above the board only on the level that shows the first-level guide.
    std::vector<std::string> guideTop;

    void Frame(Level* board);
    // The board as the camera sees it: one upright cylinder per holder, as full as it can be,
    // wherever its rings are at the moment.
    std::vector<HolderBounds> BoundsOf(const Level* board) const;
    // The room the HUD leaves free around `board`, as shares of the screen from the bottom and
    // from the left.
    FramingView View(const Level* board) const;
    const FramedPose& pose() const { return pose_; }

    void Fields(engine::FieldVisitor& f) override;

  protected:
    void OnScreenSizeChanged() override;
    void Update() override;

  private:
    void Reframe();

    engine::Ref<Level> board_;
    std::vector<HolderBounds> bounds_;
    FramedPose pose_;
    engine::Screen framedFor_;
    bool framed_ = false;
};
