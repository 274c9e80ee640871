// Keyframed movement of an object's local position and rotation, played by clip name.
// A clip resource is JSON: {"length": seconds, "position": [[t, x, y, z], ...],
// "rotation": [[t, ex, ey, ez], ...]} with Euler angles in degrees, linear between keys.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/component.h"

namespace engine {

struct AnimationKey {
    float time = 0.0f;
    glm::vec3 value{0.0f};
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;
    std::vector<AnimationKey> position;  // local position; none leaves it alone
    std::vector<AnimationKey> rotation;  // local Euler angles in degrees; none leaves it alone
    std::vector<AnimationKey> scale;     // local scale; none leaves it alone

    // How long the clip plays: its length, but never less than its last key.
    float duration() const;
    // The curve at `time`: linear between keys, held before the first and after the last.
    static glm::vec3 Sample(const std::vector<AnimationKey>& keys, float time);
};

// Reads a clip resource; keys may come in any order. nullopt with the reason in `error`.
std::optional<AnimationClip> ParseAnimationClip(std::string name, const nlohmann::json& json,
                                                std::string& error);

// Template field "clips": resource paths ("Animations/CameraOut"); a clip is played by the last
// component of its path. Clips load on Awake. The playing clip advances by the frame's scaled
// delta time and ends on its last keys. With "relative" set, position and rotation keys are
// offsets from a base pose that code sets (SetBasePose): positions in the base's axes and in
// units of its scale, so one clip serves wherever and however far the object is placed.
class Animation : public Component {
    ENGINE_COMPONENT(Animation)
  public:
    // Starts `name` from its beginning (its first keys apply at once); false with a log line when
    // there is no such clip.
    bool Play(std::string_view name);
    // Stops where it is.
    void Stop() { playing_ = nullptr; }
    bool isPlaying() const { return playing_ != nullptr; }
    // Name of the clip playing, empty when none.
    std::string_view clipName() const;

    // Adds a clip (or replaces the one of the same name) without a resource.
    void AddClip(AnimationClip clip);
    const AnimationClip* GetClip(std::string_view name) const;
    int clipCount() const { return static_cast<int>(clips_.size()); }

    bool relative() const { return relative_; }
    void SetRelative(bool relative) { relative_ = relative; }
    // Moves the base of a relative animation; the object takes it at once with the offsets it
    // last had (none before any clip), so a clip that ended keeps its end offset.
    void SetBasePose(const glm::vec3& position, const glm::quat& rotation, float scale);

    void Fields(FieldVisitor& f) override;

  protected:
    void Awake() override;
    void Update() override;

  private:
    void LoadClips();
    void Apply(const AnimationClip& clip, float time);
    void Finished();

    std::vector<std::string> clipPaths_;
    bool playAutomatically_ = false;  // the first clip starts when the component wakes
    // "Type.Method" run on this object's component of that type when a clip ends.
    std::string onFinished_;
    std::vector<AnimationClip> clips_;
    bool relative_ = false;
    glm::vec3 basePosition_{0.0f};
    glm::quat baseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float baseScale_ = 1.0f;
    glm::vec3 offsetPosition_{0.0f};
    glm::vec3 offsetRotation_{0.0f};
    bool loaded_ = false;
    const AnimationClip* playing_ = nullptr;
    float time_ = 0.0f;
};

}  // namespace engine
