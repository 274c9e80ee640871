// The moves made on one board, latest last, and the taking back of the latest: its ring leaves
// the holder it landed on at once and flies back to the one it came from (up to the drag height,
// across, and down into its old slot). It lives on the board, so a new or rebuilt board starts
// with none.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/handle.h"

class Holder;
class Torus;

class MoveHistory : public engine::Component {
    ENGINE_COMPONENT(MoveHistory)
  public:
    struct Move {
        engine::Ref<Holder> from;
        engine::Ref<Holder> to;
        engine::Ref<Torus> ring;
    };

    // A ring that left `from` and was put on `to`; a drop back on its own holder is no move.
    void Record(Holder* from, Holder* to, Torus* ring);
    std::size_t size() const { return moves_.size(); }
    bool empty() const { return moves_.empty(); }

    // Takes the latest move back and returns its ring, already on its old holder and on its way
    // there; none when there is nothing to take back or the board no longer shows that move.
    Torus* TakeBackLast();

    void Fields(engine::FieldVisitor& f) override;

  private:
    void FlyBack(Torus& ring, Holder& home);
    float LiftHeight() const;

    // The look of the flight back, set in the level template.
    float riseTime = 0.12f;
    float glideTime = 0.25f;
    float dropTime = 0.3f;

    std::vector<Move> moves_;
};
