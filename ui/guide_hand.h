// The first-level guide's hand: it shows the level's first move, pressing on the ring the
// shortest solution moves first and carrying it to that move's holder, over and over until the
// guide is hidden by the first touch. The hint's hand is another one, shown a move or a button
// to press by the hint.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <optional>

#include "core/first_move.h"
#include "engine/object/component.h"
#include "engine/object/handle.h"

class LevelBean;
class Level;
class LevelManager;

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

// Template fields: "tipOffset" (canvas units from the picture's centre to the fingertip),
// "pressTime", "travelTime", "holdTime", "restTime" (seconds of one showing), "pressScale" and
// "guidesLevel" (whether it finds the guide level's first move by itself).
class GuideHand : public engine::Component {
    ENGINE_COMPONENT(GuideHand)
  public:
    // The move shown, once the board is known.
    const std::optional<RingMove>& move() const { return move_; }
    // The button it presses on, if that is what it shows.
    engine::RectTransform* target() const { return target_.get(); }

    // Shows `move` on the board now on screen, until Stop or another board; shows the hand.
    void Demonstrate(RingMove move);
    // Presses on `target` over and over, until Stop; shows the hand.
    void PointAt(engine::RectTransform& target);
    // Forgets what it was shown and hides the hand.
    void Stop();

    void Fields(engine::FieldVisitor& f) override;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    bool FindMove();
    // Where the fingertip goes for a holder: its top ring, or the slot a ring would land in.
    std::optional<glm::vec2> CanvasPointOf(int holder, bool landing) const;

    glm::vec2 tipOffset{-18.0f, 80.0f};
    float pressTime = 0.3f;
    float travelTime = 0.9f;
    float holdTime = 0.35f;
    float restTime = 0.35f;
    float pressScale = 0.85f;
    bool guidesLevel = true;

    engine::Ref<LevelManager> levels_;
    std::shared_ptr<const LevelBean> bean_;
    engine::Ref<Level> board_;
    std::optional<RingMove> move_;
    engine::Ref<engine::RectTransform> target_;
    float clock_ = 0.0f;
};
