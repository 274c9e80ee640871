// The holder's stacking and sorted rules, its sticks and touch box, on holders built from the
// shipped template exactly as a board builds them.
#include "core/holder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/torus.h"
#include "engine/object/game_object.h"
#include "engine/physics/box_collider.h"
#include "support/game_fixture.h"

namespace {

// A running game with an extra parent object for holders and rings the tests build themselves.
class LoneHolders : public GameFixture {
  protected:
    // The parent is created after the boot because it lives in the engine's scene. The scene owns
    // it, and parent_ is just a pointer to it.
    void SetUp() override {
        BootAndStart();
        parent_ = &engine().scene().CreateGameObject("TestHolders")->transform();
    }

    // The ids run from the bottom up, one per slot, and 0 is an empty slot. The checks are EXPECT
    // because gtest's ASSERT macros need a function that returns void.
    Holder& MakeHolder(const std::vector<int>& ids) {
        engine::GameObject* object = engine().resources().Instantiate("Prefabs/Holder", parent_);
        EXPECT_NE(object, nullptr);
        Holder* holder = object->GetComponent<Holder>();
        EXPECT_NE(holder, nullptr);
        holder->Init(ids);
        return *holder;
    }

    // Being placed under a transform does not put the ring on a holder's stack; that takes
    // AttachTo.
    Torus& MakeRing(int colour, engine::Transform* under) {
        engine::GameObject* object = engine().resources().Instantiate("Prefabs/Torus", under);
        EXPECT_NE(object, nullptr);
        Torus* ring = object->GetComponent<Torus>();
        EXPECT_NE(ring, nullptr);
        ring->Init(colour);
        return *ring;
    }

    // Lists the rings from the bottom up without the empty slots. A null entry shows as -1, so it
    // appears as a mismatch in the failure message.
    static std::vector<int> Colours(const Holder& holder) {
        std::vector<int> ids;
        for (Torus* ring : holder.Rings())
            ids.push_back(ring ? ring->TorusId() : -1);
        return ids;
    }

    engine::Transform* parent_ = nullptr;
};

// The rows pin these rules. Sticks are the capacity but at least 3, so 2 slots get 3 sticks and 5
// get 5. The box is 0.34 high per slot, not per stick: 2 slots give 0.68. An empty holder takes
// any colour, even with no slots; otherwise there must be room and the same colour on top. A
// holder is finished when it is empty or full of one colour.
TEST_F(LoneHolders, StackingAndSortedRules) {
    const struct {
        const char* name;
        std::vector<int> ids;    // what Init gets
        std::vector<int> added;  // rings put on afterwards, as a landing registers them
        int capacity;
        std::vector<int> stack;  // bottom first
        int sticks;
        float boxHeight;
        std::vector<int> accepts;  // colours IsCanAdd takes
        std::vector<int> refuses;
        bool finished;
    } cases[] = {
        {"two rings in four slots", {1, 2, 0, 0}, {}, 4, {1, 2}, 4, 1.36f, {2}, {1, 3}, false},
        {"full pair of one colour", {2, 2}, {}, 2, {2, 2}, 3, 0.68f, {}, {2, 1}, true},
        {"no slots at all", {}, {}, 0, {}, 3, 0.0f, {1, 2}, {}, true},
        {"no slots, after taking one ring", {}, {1}, 0, {1}, 3, 0.0f, {}, {1, 2}, true},
        {"three empty slots", {0, 0, 0}, {}, 3, {}, 3, 1.02f, {1, 5}, {}, true},
        {"full of one colour", {3, 3, 3}, {}, 3, {3, 3, 3}, 3, 1.02f, {}, {3, 1}, true},
        {"full, bottom ring differs", {1, 2, 2}, {}, 3, {1, 2, 2}, 3, 1.02f, {}, {2, 1}, false},
        {"full, top ring differs", {2, 2, 1}, {}, 3, {2, 2, 1}, 3, 1.02f, {}, {1, 2}, false},
        {"one colour with room left", {3, 3, 0}, {}, 3, {3, 3}, 3, 1.02f, {3}, {1}, false},
        {"filled up by landings", {4, 0, 0}, {4, 4}, 3, {4, 4, 4}, 3, 1.02f, {}, {4}, true},
        {"filled up with a stranger", {4, 0, 0}, {4, 1}, 3, {4, 4, 1}, 3, 1.02f, {}, {1}, false},
        {"five slots, bottom differs",
         {5, 1, 1, 1, 1},
         {},
         5,
         {5, 1, 1, 1, 1},
         5,
         1.7f,
         {},
         {1, 5},
         false},
        {"five slots, one ring", {6, 0, 0, 0, 0}, {}, 5, {6}, 5, 1.7f, {6}, {5}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Holder& holder = MakeHolder(c.ids);
        // AttachTo does not apply the rule of IsCanAdd: in the row with a stranger, a 1 lands on
        // 4s and the stack becomes 4, 4, 1.
        for (int colour : c.added)
            MakeRing(colour, holder.torusParent.get()).AttachTo(&holder, true);

        EXPECT_EQ(holder.Capacity(), c.capacity);
        EXPECT_EQ(Colours(holder), c.stack);
        EXPECT_EQ(holder.TorusCount(), static_cast<int>(c.stack.size()));
        EXPECT_EQ(holder.IsEmpty(), c.stack.empty());
        // Fatal, since the next line dereferences stickParent.
        ASSERT_TRUE(holder.stickParent);
        EXPECT_EQ(holder.stickParent->childCount(), c.sticks);
        auto* box = holder.gameObject().GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_NEAR(box->size().y, c.boxHeight, 1e-5f);
        EXPECT_NEAR(box->center().y, c.boxHeight / 2.0f, 1e-5f) << "the box stands on the base";

        // The rings asked about hang under parent_ and are not attached, and IsCanAdd just
        // answers. The stack therefore stays the same for the later questions and for
        // IsFinishHolder.
        for (int colour : c.accepts)
            EXPECT_TRUE(holder.IsCanAdd(&MakeRing(colour, parent_))) << "colour " << colour;
        for (int colour : c.refuses)
            EXPECT_FALSE(holder.IsCanAdd(&MakeRing(colour, parent_))) << "colour " << colour;
        // Holds for the empty holders in the table too, which take any colour.
        EXPECT_FALSE(holder.IsCanAdd(nullptr));
        EXPECT_EQ(holder.IsFinishHolder(), c.finished);
    }
}

TEST_F(LoneHolders, RingsStartOnTheirSlotsAndComeOffTheTop) {
    // Both values fit 0.15 for the bottom ring plus 0.3 per slot: 0.15 + 3 * 0.3 = 1.05.
    EXPECT_FLOAT_EQ(Holder::GetTorusPositionY(0), 0.15f);
    EXPECT_FLOAT_EQ(Holder::GetTorusPositionY(3), 1.05f);

    Holder& holder = MakeHolder({1, 2, 3, 0});
    // A copy, so the pointers can still be compared after the rings have been taken off the
    // holder.
    std::vector<Torus*> rings = holder.Rings();
    ASSERT_EQ(rings.size(), 3u);
    for (std::size_t i = 0; i < rings.size(); ++i) {
        EXPECT_EQ(rings[i]->CurrentHolder(), &holder);
        EXPECT_FLOAT_EQ(rings[i]->transform().localPosition().y,
                        Holder::GetTorusPositionY(static_cast<int>(i)));
    }
    // Measured at the highest ring, index 2, and not at the free slot above it.
    EXPECT_FLOAT_EQ(holder.GetTopPositionY(), Holder::GetTorusPositionY(2));

    EXPECT_EQ(holder.GetTopTorus(), rings[2]);
    EXPECT_EQ(holder.TorusCount(), 3) << "a look at the top leaves it there";
    // Passing true takes the ring off the stack as well as returning it, so the next call finds
    // the ring below.
    EXPECT_EQ(holder.GetTopTorus(true), rings[2]);
    EXPECT_EQ(Colours(holder), (std::vector<int>{1, 2}));
    EXPECT_EQ(holder.GetTopTorus(true), rings[1]);
    EXPECT_EQ(holder.GetTopTorus(true), rings[0]);
    // With no rings left, both forms return null, so callers have to check the result.
    EXPECT_EQ(holder.GetTopTorus(true), nullptr);
    EXPECT_EQ(holder.GetTopTorus(), nullptr);
    EXPECT_TRUE(holder.IsEmpty());

    // Taking from a holder without slots returns null as well, and the count stays at 0 instead of
    // dropping below it.
    Holder& bare = MakeHolder({});
    EXPECT_EQ(bare.GetTopTorus(true), nullptr);
    EXPECT_EQ(bare.TorusCount(), 0);
}

}  // namespace
