/*
 * Loads keyframed clips from JSON, keeps them by name and moves an object along the one that is
 * playing. Clips come in through LoadClips or AddClip; Play picks one and shows its start, then
 * each Update advances the clock, samples the curves and writes the local transform. A clip that
 * reaches its duration has already stopped playing when the end handler runs. In relative mode the
 * sampled position and rotation go through SetBasePose, which combines them with a base pose kept
 * between frames.
 */
#include "engine/render/animation.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/object/game_object.h"
#include "engine/resources/fields.h"
#include "engine/resources/json_reader.h"
#include "engine/runtime/engine.h"

namespace engine {
namespace {

// Far more than any authored clip; a bound keeps a damaged file from eating memory.
constexpr std::size_t kMaxKeys = 10000;

// An absent curve is valid and leaves `keys` empty, which Apply takes as leaving that part of the
// transform alone. Keys read before a bad one stay in `keys`, so the result counts only when this
// returns true.
bool ReadKeys(const nlohmann::json& json, const char* curve, std::vector<AnimationKey>& keys,
              std::string& error) {
    auto it = json.find(curve);
    if (it == json.end())
        return true;
    if (!it->is_array()) {
        error = std::string("\"") + curve + "\" must be an array of [t, x, y, z]";
        return false;
    }
    if (it->size() > kMaxKeys) {
        error = std::string("\"") + curve + "\" has " + std::to_string(it->size()) +
                " keys, more than " + std::to_string(kMaxKeys);
        return false;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        const auto& key = (*it)[i];
        float v[4] = {};
        bool valid = key.is_array() && key.size() == 4;
        for (std::size_t k = 0; valid && k < 4; ++k) {
            auto number = FloatFromJson(key[k]);
            valid = number.has_value();
            v[k] = number.value_or(0.0f);
        }
        if (!valid || v[0] < 0.0f) {
            error = std::string("\"") + curve + "\" key " + std::to_string(i) +
                    " must be [t, x, y, z] with t >= 0, not " + JsonSnippet(key);
            return false;
        }
        keys.push_back({v[0], {v[1], v[2], v[3]}});
    }
    // Sample's binary search and duration's use of the last key both need time order. The stable
    // sort keeps keys of equal time in file order, so two keys at t = 1 between others make a
    // jump: the curve runs up to the first and carries on from the second.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
    return true;
}

}  // namespace

float AnimationClip::duration() const {
    float last = 0.0f;
    if (!position.empty())
        last = std::max(last, position.back().time);
    if (!rotation.empty())
        last = std::max(last, rotation.back().time);
    if (!scale.empty())
        last = std::max(last, scale.back().time);
    // A clip with neither a length nor keys lasts 0 seconds and so ends on its first Update.
    return std::max(length, last);
}

glm::vec3 AnimationClip::Sample(const std::vector<AnimationKey>& keys, float time) {
    if (keys.empty())
        return glm::vec3(0.0f);
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // The returns above leave a time between the first and last keys, so there is a key on both
    // sides of it. With keys at 0 and 2 and time 0.5, f is 0.25, and an x going from 0 to 4 gives
    // 1.
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const AnimationKey& k) { return t < k.time; });
    const AnimationKey& b = *after;
    const AnimationKey& a = *(after - 1);
    float span = b.time - a.time;
    float f = span > 0.0f ? (time - a.time) / span : 1.0f;
    return glm::mix(a.value, b.value, f);
}

std::optional<AnimationClip> ParseAnimationClip(std::string name, const nlohmann::json& json,
                                                std::string& error) {
    if (!json.is_object()) {
        error = "a clip must be a JSON object";
        return std::nullopt;
    }
    AnimationClip clip;
    clip.name = std::move(name);
    if (auto it = json.find("length"); it != json.end()) {
        auto length = FloatFromJson(*it);
        if (!length || *length < 0.0f) {
            error = "\"length\" must be a number of seconds, not " + JsonSnippet(*it);
            return std::nullopt;
        }
        clip.length = *length;
    }
    // Reading stops at the first bad curve, so `error` describes that one, and the half-filled
    // clip is dropped.
    if (!ReadKeys(json, "position", clip.position, error) ||
        !ReadKeys(json, "rotation", clip.rotation, error) ||
        !ReadKeys(json, "scale", clip.scale, error))
        return std::nullopt;
    return clip;
}

void Animation::Fields(FieldVisitor& f) {
    f.Field("clips", clipPaths_);
    f.Field("playAutomatically", playAutomatically_);
    f.Field("onFinished", onFinished_);
    f.Field("relative", relative_);
}

// The base is stored even when the animation is not relative, ready for relative mode being
// switched on later. The scale stretches the offset and is not written to the object: base (10, 0,
// 0), no rotation, scale 2 and offset (1, 0, 0) put the object at (12, 0, 0).
void Animation::SetBasePose(const glm::vec3& position, const glm::quat& rotation, float scale) {
    basePosition_ = position;
    baseRotation_ = rotation;
    baseScale_ = scale;
    if (!relative_)
        return;
    transform().SetLocalPosition(basePosition_ + baseRotation_ * (offsetPosition_ * baseScale_));
    transform().SetLocalRotation(baseRotation_ * glm::quat(glm::radians(offsetRotation_)));
}

void Animation::Awake() {
    LoadClips();
    if (playAutomatically_ && !clips_.empty())
        Play(clips_.front().name);
}

void Animation::LoadClips() {
    if (loaded_)
        return;
    // Set before the loop, so a path that fails is logged once and not tried again by each Play.
    loaded_ = true;
    for (const std::string& path : clipPaths_) {
        // Without a slash, npos + 1 wraps to 0 and the whole path becomes the name.
        std::string name = path.substr(path.find_last_of('/') + 1);
        auto text = engine().resources().LoadText(path, ".json");
        if (!text) {
            log::Error("Animation on " + Excerpt(gameObject().name()) + ": missing clip \"" +
                       Excerpt(path) + "\"");
            continue;
        }
        std::string error;
        auto json = ParseJsonText(*text, error);
        auto clip = json ? ParseAnimationClip(name, *json, error) : std::nullopt;
        if (!clip) {
            log::Error("Animation on " + Excerpt(gameObject().name()) + ": clip \"" +
                       Excerpt(path) + "\": " + error);
            continue;
        }
        AddClip(std::move(*clip));
    }
}

void Animation::AddClip(AnimationClip clip) {
    // The playing clip is held by address; find it again after the vector changes.
    std::string playing = playing_ ? playing_->name : std::string();
    // Replacing in place keeps the clip order, and with it the clip that starts automatically. If
    // the replaced clip is playing, it carries on from the same time with the new keys.
    auto it = std::find_if(clips_.begin(), clips_.end(),
                           [&](const AnimationClip& c) { return c.name == clip.name; });
    if (it != clips_.end())
        *it = std::move(clip);
    else
        clips_.push_back(std::move(clip));
    if (playing_)
        playing_ = GetClip(playing);
}

// The pointer leads into `clips_`, so a later AddClip can leave it dangling.
const AnimationClip* Animation::GetClip(std::string_view name) const {
    for (const AnimationClip& clip : clips_)
        if (clip.name == name)
            return &clip;
    return nullptr;
}

std::string_view Animation::clipName() const {
    return playing_ ? std::string_view(playing_->name) : std::string_view();
}

bool Animation::Play(std::string_view name) {
    // Lets a Play that comes before Awake find the clips. If the name is unknown, a clip already
    // playing goes on undisturbed.
    LoadClips();
    const AnimationClip* clip = GetClip(name);
    if (!clip) {
        log::Error("Animation on " + Excerpt(gameObject().name()) + ": no clip \"" + Excerpt(name) +
                   "\"");
        return false;
    }
    playing_ = clip;
    time_ = 0.0f;
    Apply(*clip, 0.0f);
    return true;
}

void Animation::Update() {
    if (!playing_)
        return;
    time_ += engine().time().deltaTime;
    const AnimationClip& clip = *playing_;
    bool ended = time_ >= clip.duration();
    if (ended) {
        // Cleared before the handler runs, so a handler that calls Play keeps its new clip. `clip`
        // still refers to the element in `clips_`.
        playing_ = nullptr;
        // A long frame may overshoot: with a duration of 1, a time of 1.03 is pulled back to 1.
        time_ = clip.duration();
    }
    Apply(clip, time_);
    if (ended)
        Finished();
}

void Animation::Finished() {
    if (onFinished_.empty())
        return;
    // "Door.Open" splits into type "Door" and method "Open"; without a dot the whole string is the
    // type and the method is empty.
    std::size_t dot = onFinished_.find('.');
    std::string_view type = std::string_view(onFinished_).substr(0, dot);
    std::string_view method = dot == std::string::npos
                                  ? std::string_view()
                                  : std::string_view(onFinished_).substr(dot + 1);
    // A component of the right type whose Invoke returns false does not end the search; the next
    // one of that type is tried.
    for (const auto& component : gameObject().components())
        if (component->typeName() == type && component->Invoke(method))
            return;
    log::Error("Animation on " + Excerpt(gameObject().name()) + ": nothing answers \"" +
               Excerpt(onFinished_) + "\"");
}

void Animation::Apply(const AnimationClip& clip, float time) {
    if (relative_) {
        if (!clip.position.empty())
            offsetPosition_ = AnimationClip::Sample(clip.position, time);
        if (!clip.rotation.empty())
            offsetRotation_ = AnimationClip::Sample(clip.rotation, time);
        // Passing the stored base back in rebuilds the pose from the new offsets. A curve the clip
        // lacks keeps its earlier offset, so a clip with only rotation keys does not reset the
        // position.
        if (!clip.position.empty() || !clip.rotation.empty())
            SetBasePose(basePosition_, baseRotation_, baseScale_);
        // Scale keys are absolute even in relative mode.
        if (!clip.scale.empty())
            transform().SetLocalScale(AnimationClip::Sample(clip.scale, time));
        return;
    }
    if (!clip.position.empty())
        transform().SetLocalPosition(AnimationClip::Sample(clip.position, time));
    if (!clip.rotation.empty())
        transform().SetLocalEulerAngles(AnimationClip::Sample(clip.rotation, time));
    if (!clip.scale.empty())
        transform().SetLocalScale(AnimationClip::Sample(clip.scale, time));
}

}  // namespace engine
