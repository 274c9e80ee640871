/*
 * Animates a hand that either presses a button in place or carries a ring from one holder to
 * another, in a repeating cycle. Update picks the two end points each frame, from target_ if it is
 * set and otherwise from move_, then turns clock_ into a position, scale and opacity. FindMove
 * ties move_ to the board and bean it was made for, so a change of either replaces it.
 * CanvasPointOf converts a holder index to canvas units.
 */
#include "ui/guide_hand.h"

#include <algorithm>
#include <cmath>

#include "core/game_config.h"
#include "core/holder.h"
#include "core/level.h"
#include "core/level_bean.h"
#include "core/level_manager.h"
#include "core/torus.h"
#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"
#include "engine/tween/ease.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

void GuideHand::Fields(engine::FieldVisitor& f) {
    f.Field("tipOffset", tipOffset);
    f.Field("pressTime", pressTime);
    f.Field("travelTime", travelTime);
    f.Field("holdTime", holdTime);
    f.Field("restTime", restTime);
    f.Field("pressScale", pressScale);
    f.Field("guidesLevel", guidesLevel);
}

void GuideHand::OnEnable() {
    clock_ = 0.0f;
}

// Compares the current bean and board with the remembered pair and renews move_ only when one
// differs, so the solution search runs once per board, not once per frame. On other levels, or
// with guidesLevel off, a new board just clears the move.
bool GuideHand::FindMove() {
    // Without the singleton accessor: the guide must not log a first lookup of its own.
    if (!levels_)
        levels_ = engine::RefTo(engine().scene().FindObjectOfType<LevelManager>());
    LevelManager* levels = levels_.get();
    Level* board = levels ? levels->CurrentLevelModel() : nullptr;
    const auto& bean = levels ? levels->CurrentLevelBean() : nullptr;
    if (!board || !bean)
        return false;
    if (bean != bean_ || board != board_.get()) {
        bean_ = bean;
        board_ = engine::RefTo(board);
        // The guide teaches on its own level only; a search on a late board would cost a frame.
        move_ = guidesLevel && bean->Level() == GameConfig::GUIDE_LEVEL
                    ? FirstMoveOfShortestSolution(bean->Holders())
                    : std::nullopt;
    }
    return move_.has_value();
}

void GuideHand::Demonstrate(RingMove move) {
    FindMove();  // takes in the board on screen, so the move is dropped with it
    move_ = move;
    // Update prefers a target over a move, so a leftover button would hide the new demonstration.
    target_.reset();
    clock_ = 0.0f;
    gameObject().SetActive(true);
}

void GuideHand::PointAt(engine::RectTransform& target) {
    target_ = engine::RefTo(&target);
    // Restarts the cycle at the press even if the hand is already showing.
    clock_ = 0.0f;
    gameObject().SetActive(true);
}

void GuideHand::Stop() {
    move_.reset();
    target_.reset();
    bean_.reset();  // a new Demonstrate looks at the board afresh
    gameObject().SetActive(false);
}

std::optional<glm::vec2> GuideHand::CanvasPointOf(int index, bool landing) const {
    Level* board = board_.get();
    engine::Camera* camera = engine::Camera::main(engine().scene());
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (!board || !camera || !rect)
        return std::nullopt;
    std::vector<Holder*> holders = board->holders();
    if (index < 0 || index >= static_cast<int>(holders.size()))
        return std::nullopt;
    Holder* holder = holders[static_cast<std::size_t>(index)];
    glm::vec3 world = holder->AnchorPosition();
    if (landing) {
        // The ring count serves as the index of the next free slot: with two rings on the holder,
        // slot 2 is asked for. Only the height changes; x and z stay at the anchor.
        world.y = holder->GetTorusWorldPositionY(holder->TorusCount());
    } else if (Torus* top = holder->GetTopTorus(false)) {
        world = top->transform().position();
    }
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    const float perUnit = engine::ComputeUiLayout(gameObject()).scaleFactor;
    // Written as a negated comparison so that a NaN scale is refused along with zero and negative
    // ones. A point at or behind the camera has no usable screen position.
    if (!(perUnit > 0.0f) || screen.z <= 0.0f)
        return std::nullopt;
    // Pixels to canvas units: 540 pixels at a scale factor of 1.5 give 360.
    return glm::vec2(screen.x, screen.y) / perUnit;
}

void GuideHand::Update() {
    auto* image = gameObject().GetComponent<engine::Image>();
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (!rect)
        return;
    std::optional<glm::vec2> from, to;
    if (engine::RectTransform* button = target_.get()) {
        // Equal end points make the travel phase stand still, so the same cycle reads as repeated
        // pressing.
        from = to = button->CanvasRect().center();
    } else if (FindMove()) {
        from = CanvasPointOf(move_->from, false);
        to = CanvasPointOf(move_->to, true);
    }
    if (!from || !to)
        return;
    const float cycle = pressTime + travelTime + holdTime + restTime;
    // The default times add up to 1.9 s, so a clock of 1.85 plus a 0.1 s frame wraps to 0.05. The
    // lower bound keeps fmod from dividing by zero when all times are zero.
    clock_ = std::fmod(clock_ + engine().time().deltaTime, std::max(cycle, 0.01f));

    // Press on the ring, carry it over, hold above the holder, then fade away and start again.
    float t = clock_;
    glm::vec2 tip = *from;
    float scale = 1.0f;
    float alpha = 1.0f;
    if (t < pressTime) {
        const float k = t / pressTime;
        scale = 1.0f - (1.0f - pressScale) * std::sin(k * 3.14159265f * 0.5f);
        // Fully opaque after a third of the press, 0.1 s by default.
        alpha = std::min(1.0f, k * 3.0f);
    } else if ((t -= pressTime) < travelTime) {
        const float k = engine::Evaluate(engine::Ease::InOutSine, t / travelTime);
        tip = glm::mix(*from, *to, k);
        scale = pressScale;
    } else if ((t -= travelTime) < holdTime) {
        tip = *to;
        scale = pressScale + (1.0f - pressScale) * (t / holdTime);
    } else {
        t -= holdTime;
        tip = *to;
        // This last branch is reached even when restTime is zero, hence the bound on the divisor.
        alpha = 1.0f - std::min(1.0f, t / std::max(restTime, 0.01f));
    }
    // The offset shrinks with the picture, so the fingertip stays on the point while the hand is
    // pressed. For a tip at (100, 200), scale 0.85 and the default offset, the centre goes to
    // (115.3, 132).
    rect->SetCanvasPosition(tip - tipOffset * scale);
    transform().SetLocalScale({scale, scale, 1.0f});
    if (image)
        image->SetAlpha(alpha);
}
