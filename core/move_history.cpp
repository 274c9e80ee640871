#include "core/move_history.h"

#include <algorithm>

#include "core/board_feedback.h"
#include "core/game_config.h"
#include "core/holder.h"
#include "core/input_manager.h"
#include "core/level.h"
#include "core/torus.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/resources/fields.h"
#include "engine/tween/tween_manager.h"

void MoveHistory::Fields(engine::FieldVisitor& f) {
    f.Field("riseTime", riseTime);
    f.Field("glideTime", glideTime);
    f.Field("dropTime", dropTime);
}

void MoveHistory::Record(Holder* from, Holder* to, Torus* ring) {
    if (!from || !to || !ring || from == to)
        return;
    moves_.push_back({engine::RefTo(from), engine::RefTo(to), engine::RefTo(ring)});
}

Torus* MoveHistory::TakeBackLast() {
    if (moves_.empty())
        return nullptr;
    const Move last = moves_.back();
    moves_.pop_back();
    Holder* from = last.from.get();
    Holder* to = last.to.get();
    Torus* ring = last.ring.get();
    // The latest move's ring is on top of where it landed, unless the board was changed behind
    // the history's back; then nothing recorded can be trusted.
    if (!from || !to || !ring || to->GetTopTorus(false) != ring) {
        engine::log::Error("MoveHistory: the board no longer shows its last move");
        moves_.clear();
        return nullptr;
    }
    to->GetTopTorus(true);
    ring->HoldDrag();
    // On its old holder's stack at once, as a landing ring is; the flight only follows.
    ring->AttachTo(from, true);
    if (Level* board = gameObject().GetComponent<Level>())
        board->HideHintTorus();
    if (BoardFeedback* feedback = gameObject().GetComponent<BoardFeedback>()) {
        feedback->ShowRefusing(nullptr);
        // A holder sorted again by a move taken back was sorted before it: no news.
        feedback->Settled(from);
        feedback->Settled(to);
    }
    FlyBack(*ring, *from);
    return ring;
}

float MoveHistory::LiftHeight() const {
    const Level* board = gameObject().GetComponent<Level>();
    const int capacity = board && board->levelBean() ? board->levelBean()->MaxTouusNumPerHolder()
                                                     : GameConfig::STICK_MIN_COUNT;
    return GameConfig::STICK_HEIGHT * static_cast<float>(capacity) + InputManager::DRAG_LIFT;
}

void MoveHistory::FlyBack(Torus& ring, Holder& home) {
    // Up clear of every stick, across at the height a dragged ring rides, then down into the slot
    // it left, as a dropped ring lands.
    const glm::vec3 here = ring.transform().position();
    const float lift = std::max(LiftHeight(), here.y);
    const glm::vec3 anchor = home.AnchorPosition();
    const glm::vec3 up{here.x, lift, here.z};
    const glm::vec3 over{anchor.x, lift, anchor.z};
    const float landing = home.GetTopPositionY();
    auto self = engine::RefTo(&ring);
    const float glide = glideTime, drop = dropTime;
    engine::tween::Move(ring.transform(), up, riseTime)
        .OnComplete([self, over, landing, glide, drop] {
            Torus* flying = self.get();
            if (!flying)
                return;
            engine::tween::Move(flying->transform(), over, glide).OnComplete([self, landing, drop] {
                if (Torus* falling = self.get()) {
                    engine::tween::LocalMoveY(falling->transform(), landing, drop)
                        .SetEase(engine::Ease::OutBounce);
                    falling->CueLanding(drop);
                }
            });
        });
}
