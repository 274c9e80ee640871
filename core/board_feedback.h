// How the board answers the player's moves, on top of the rules: a holder that refuses a drop
// shakes, a holder under a dragged ring that would refuse it looks muted, a holder that has just
// been filled with one colour bursts in that colour, a picked ring casts a soft shadow on the
// ground, and a passed level throws confetti. It only looks: nothing the game records changes,
// and every effect ends by itself. One per board, on the level template, with its look there.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/handle.h"
#include "engine/object/transform.h"
#include "engine/render/material.h"

class ConfigManager;
class GameManager;
class Holder;
class InputManager;
class Level;
class Torus;

namespace engine {
class GameObject;
class GroundShadow;
class MeshRenderer;
struct Material;
}  // namespace engine

class BoardFeedback : public engine::Component {
    ENGINE_COMPONENT(BoardFeedback)
  public:
    // The board's own feedback, or nullptr when the board has none.
    static BoardFeedback* Of(Level* board);

    // A drop `holder` did not take: it shakes.
    void Refused(Holder* holder);
    // The holder under a dragged ring that would refuse it, or nullptr: only that one is muted.
    void ShowRefusing(Holder* holder);
    // `holder` was put back as it stood before: whatever it shows now calls for no burst.
    void Settled(Holder* holder);

    bool IsShaking(const Holder* holder) const;
    const Holder* mutedHolder() const { return muted_.get(); }
    engine::GroundShadow* liftShadow() const { return liftShadow_.get(); }

    void Fields(engine::FieldVisitor& f) override;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    struct Tinted {
        engine::Ref<engine::MeshRenderer> renderer;
        std::shared_ptr<engine::Material> material;  // what it showed before
        engine::Color color;
    };
    struct Part {
        engine::Ref<engine::Transform> transform;
        glm::vec3 position;
        glm::quat rotation;
    };
    struct Shake {
        engine::Ref<Holder> holder;
        std::vector<Part> parts;  // the holder's own looks, at rest
        std::vector<Part> rings;  // ring models rocked so far, at rest
        void Pose(float angle);
        void Rest();
    };
    struct Watched {
        engine::Ref<Holder> holder;
        bool sorted = false;   // full of one colour at the last look
        bool pending = false;  // filled; bursts once its last ring has landed
    };
    void Mute(Holder* holder);
    void Unmute();
    void WatchHolders();
    void Burst(Holder& holder);
    void FollowHeldRing();
    void Celebrate();

    // The look, set in the level template.
    float shakeTime = 0.32f;
    float shakeDegrees = 7.0f;
    float shakeTurns = 3.0f;
    engine::Color refuseTint{0.55f, 0.55f, 0.6f, 1.0f};
    float refuseTintAmount = 0.6f;
    std::string fullBurst = "Prefabs/Effects/HolderBurst";
    float burstHeight = 0.4f;  // above the top ring
    std::string confetti = "Prefabs/Effects/Confetti";
    float confettiHeight = 3.0f;
    float confettiDelay = 0.3f;
    float liftShadowRadius = 0.55f;
    float liftShadowStrength = 0.32f;

    std::vector<std::shared_ptr<Shake>> shakes_;
    engine::Ref<Holder> muted_;
    std::vector<Tinted> tinted_;
    std::vector<Watched> watched_;
    engine::Ref<engine::GroundShadow> liftShadow_;
    engine::Ref<GameManager> game_;
    engine::Ref<InputManager> input_;
    engine::Ref<ConfigManager> config_;
    bool celebrated_ = false;
    float confettiWait_ = 0.0f;
};
