/*
 * Two kinds of input drive the effects: other code reports refusals and undone moves through
 * public calls, while Update polls holders, the held ring and the game status each frame. Polling
 * compares what is seen now with what was stored at the previous look, so bursts and confetti fire
 * on a change rather than for as long as a state lasts. A shake runs on its own tween, which
 * shares its record with the list that IsShaking searches. Muting stores each renderer's material
 * and colour and puts them back later. Objects are held through handles and tested before use,
 * since rings and holders can go away in the middle of an effect.
 */
#include "core/board_feedback.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>

#include "audio/audio_manager.h"
#include "core/config_manager.h"
#include "core/game_manager.h"
#include "core/holder.h"
#include "core/input_manager.h"
#include "core/level.h"
#include "core/torus.h"
#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/ground_shadow.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_burst.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"
#include "engine/tween/tween_manager.h"

namespace {

// Managers looked up without the singleton accessor, which would log a first lookup of its own,
// and kept.
template <class T>
T* Find(engine::Engine& e, engine::Ref<T>& kept) {
    // While nothing is found the handle stays empty, so the caller gets null and the next call
    // searches again.
    if (!kept)
        kept = engine::RefTo(e.scene().FindObjectOfType<T>());
    return kept.get();
}

// The count test comes first, so a holder without rings does not count as sorted whatever the
// other two tests answer.
bool IsSortedFull(const Holder& holder) {
    return holder.TorusCount() > 0 && holder.IsFull() && holder.IsFinishHolder();
}

// How high above `base` confetti starts: as authored, but low enough to be thrown from inside the
// view where the board fills a landscape screen's height and the authored point is off the top.
float ConfettiHeightInView(engine::Scene& scene, glm::vec3 base, float authored) {
    const engine::Camera* camera = engine::Camera::main(scene);
    if (!camera || authored <= 0.0f)
        return authored;
    // The limit lies 85% of the way up the camera's rectangle: with y 0 and height 800 it is 680.
    const engine::ScreenRect view = camera->pixelRect();
    const float limit = static_cast<float>(view.y) + 0.85f * static_cast<float>(view.height);
    auto screenY = [&](float up) {
        const glm::vec3 p = camera->WorldToScreenPoint(base + glm::vec3(0.0f, up, 0.0f));
        return p.z > 0.0f ? p.y : limit;  // behind the camera: no answer, keep as authored
    };
    if (screenY(authored) <= limit)
        return authored;
    // Bisection between the base and the authored height, relying on screen y growing with height.
    // `low` moves only to heights that pass the limit, so the result is within view; if even
    // points near the base are above the limit, it stays 0. After 24 halvings a span of 3 is
    // narrowed to less than a millionth.
    float low = 0.0f, high = authored;
    for (int i = 0; i < 24; ++i) {
        const float mid = 0.5f * (low + high);
        (screenY(mid) > limit ? high : low) = mid;
    }
    return low;
}

}  // namespace

void BoardFeedback::Fields(engine::FieldVisitor& f) {
    f.Field("shakeTime", shakeTime);
    f.Field("shakeDegrees", shakeDegrees);
    f.Field("shakeTurns", shakeTurns);
    f.Field("refuseTint", refuseTint);
    f.Field("refuseTintAmount", refuseTintAmount);
    f.Field("fullBurst", fullBurst);
    f.Field("burstHeight", burstHeight);
    f.Field("confetti", confetti);
    f.Field("confettiHeight", confettiHeight);
    f.Field("confettiDelay", confettiDelay);
    f.Field("liftShadowRadius", liftShadowRadius);
    f.Field("liftShadowStrength", liftShadowStrength);
}

BoardFeedback* BoardFeedback::Of(Level* board) {
    return board ? board->gameObject().GetComponent<BoardFeedback>() : nullptr;
}

// The shadow is made once, as a child of the board, and starts hidden until FollowHeldRing shows
// it. Radius and strength are handed over here, so changing those fields later does not reach it.
void BoardFeedback::Awake() {
    engine::GameObject* shadow = engine().scene().CreateGameObject("LiftShadow", &transform());
    auto* blob = shadow->AddComponent<engine::GroundShadow>();
    blob->SetRadius(liftShadowRadius);
    blob->SetStrength(liftShadowStrength);
    blob->SetEnabled(false);
    liftShadow_ = engine::RefTo(blob);
}

void BoardFeedback::Start() {
    // A board built on the result screen has nothing to celebrate.
    if (GameManager* game = Find(engine(), game_))
        celebrated_ = game->GetStatus() == GameStatus::LevelPassed;
    // Holders that start sorted are no news.
    WatchHolders();
    for (Watched& w : watched_)
        w.pending = false;
}

void BoardFeedback::Update() {
    WatchHolders();
    FollowHeldRing();
    Celebrate();
}

// An entry stays in the list until its tween completes, so this holds for the whole shake.
bool BoardFeedback::IsShaking(const Holder* holder) const {
    return std::any_of(shakes_.begin(), shakes_.end(),
                       [&](const auto& shake) { return shake->holder.get() == holder; });
}

// A holder already shaking is left to finish: a second shake would record the tilted pose as the
// rest pose and leave it crooked. Writing the time test as a negation also turns away NaN.
void BoardFeedback::Refused(Holder* holder) {
    if (!holder || IsShaking(holder) || !(shakeTime > 0.0f))
        return;
    auto shake = std::make_shared<Shake>();
    shake->holder = engine::RefTo(holder);
    // The holder's own transform, its rings' and their reference points stay where the game put
    // them: only what shows (its base and sticks, and each resting ring's model) rocks.
    for (engine::Transform* child : holder->transform().children()) {
        if (child == holder->torusParent.get() || child == holder->startPoint.get())
            continue;
        shake->parts.push_back(
            {engine::RefTo(child), child->localPosition(), child->localRotation()});
    }
    shakes_.push_back(shake);
    const float amplitude = glm::radians(shakeDegrees);
    const float turns = shakeTurns;
    engine::tween::To(
        &holder->transform(), holder->transform().life(),
        [shake, amplitude, turns](float k) {
            // The sine makes shakeTurns full swings while the last factor fades them out. With 7
            // degrees and 3 turns, k = 1/12 gives the first peak of about 6.4 degrees, and k = 1
            // gives 0.
            const float angle = amplitude * std::sin(glm::two_pi<float>() * turns * k) * (1.0f - k);
            shake->Pose(angle);
        },
        0.0f, 1.0f, shakeTime)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self = engine::RefTo(this), shake] {
            // Pose levels ring models to a zero offset and no rotation, which need not be their
            // own rest pose, so Rest must come after it to write back the saved values. Both run
            // even if the feedback component is gone; only the list entry needs it.
            shake->Pose(0.0f);
            shake->Rest();
            if (BoardFeedback* feedback = self.get())
                std::erase(feedback->shakes_, shake);
        });
}

// Each pose is worked out from the saved rest values, not from the last pose, so errors do not
// build up over the frames. A part's position is already relative to the holder, so turning it is
// enough to swing it about the foot.
void BoardFeedback::Shake::Pose(float angle) {
    // A rock about the holder's foot, in the holder's frame.
    const glm::quat turn = glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f));
    for (Part& part : parts)
        if (engine::Transform* t = part.transform.get()) {
            t->SetLocalPosition(turn * part.position);
            t->SetLocalRotation(turn * part.rotation);
        }
    Holder* h = holder.get();
    if (!h)
        return;
    std::vector<engine::Transform*> now;
    for (Torus* ring : h->Rings()) {
        engine::GameObject* model = ring ? ring->model.get() : nullptr;
        // A ring still gliding or dropping follows its own tween alone.
        if (!model || ring->engine().tweens().activeCount(&ring->transform()) > 0)
            continue;
        engine::Transform* m = &model->transform();
        // The rest pose is saved only the first time a model is met, before it is moved; saving it
        // again later would store a rocked pose.
        if (std::none_of(rings.begin(), rings.end(),
                         [&](const Part& p) { return p.transform.get() == m; }))
            rings.push_back({engine::RefTo(m), m->localPosition(), m->localRotation()});
        // The ring itself stays put, so its model gets the difference between the turned and the
        // unturned position. For a ring 1 above the foot and a turn of 7 degrees, that is about
        // -0.122 in x and -0.007 in y.
        const glm::vec3 foot = h->transform().InverseTransformPoint(ring->transform().position());
        m->SetLocalPosition(turn * foot - foot);
        m->SetLocalRotation(turn);
        now.push_back(m);
    }
    // Rings taken off meanwhile are put straight.
    for (Part& part : rings)
        if (engine::Transform* t = part.transform.get();
            t && std::find(now.begin(), now.end(), t) == now.end()) {
            t->SetLocalPosition(part.position);
            t->SetLocalRotation(part.rotation);
        }
}

// A ring that has since moved to another holder is restored correctly too, because the saved pose
// is relative to the model's parent.
void BoardFeedback::Shake::Rest() {
    for (std::vector<Part>* list : {&parts, &rings})
        for (Part& part : *list)
            if (engine::Transform* t = part.transform.get()) {
                t->SetLocalPosition(part.position);
                t->SetLocalRotation(part.rotation);
            }
}

// The early return lets this be called every frame of a drag. Without it, the tint would be undone
// and applied afresh each time. Unmute must come before Mute, as both use the same list.
void BoardFeedback::ShowRefusing(Holder* holder) {
    if (holder == muted_.get())
        return;
    Unmute();
    if (holder)
        Mute(holder);
}

void BoardFeedback::Settled(Holder* holder) {
    // Not watched yet: the first look takes every holder as it stands anyway.
    for (Watched& w : watched_)
        if (holder && w.holder.get() == holder) {
            // Storing the present state here means the next WatchHolders sees no change from
            // unsorted to sorted, and so starts no burst.
            w.sorted = IsSortedFull(*holder);
            w.pending = false;
        }
}

void BoardFeedback::Mute(Holder* holder) {
    muted_ = engine::RefTo(holder);
    for (engine::MeshRenderer* r :
         holder->gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!r->sharedMaterial())
            continue;
        // Saved before material() is called, because afterwards the renderer may hold its own copy
        // instead.
        Tinted t{engine::RefTo(r), r->sharedMaterial(), r->sharedMaterial()->color};
        // material() copies a shared material first, so no other holder or ring turns grey.
        engine::Material& own = r->material();
        // With an amount of 0.6, a channel at 1.0 tinted towards 0.55 becomes 0.73. Alpha is put
        // back next, so the tint does not alter transparency.
        own.color = glm::mix(t.color, refuseTint, refuseTintAmount);
        own.color.a = t.color.a;
        tinted_.push_back(std::move(t));
    }
}

void BoardFeedback::Unmute() {
    for (Tinted& t : tinted_) {
        engine::MeshRenderer* r = t.renderer.get();
        if (!r)
            continue;
        // A different material means the tint went to a copy, and the saved one still has its
        // colour.
        if (r->sharedMaterial() != t.material)
            r->SetSharedMaterial(t.material);
        else
            t.material->color = t.color;  // it was the renderer's own copy already
    }
    tinted_.clear();
    muted_.reset();
}

void BoardFeedback::WatchHolders() {
    Level* board = gameObject().GetComponent<Level>();
    if (!board)
        return;
    std::vector<Holder*> holders = board->holders();
    // A changed number of holders starts the watch afresh with each one as it stands, dropping any
    // pending burst.
    if (watched_.size() != holders.size()) {
        watched_.clear();
        for (Holder* h : holders)
            watched_.push_back({engine::RefTo(h), IsSortedFull(*h), false});
    }
    for (Watched& w : watched_) {
        Holder* h = w.holder.get();
        if (!h)
            continue;
        const bool sorted = IsSortedFull(*h);
        // Only the step from unsorted to sorted arms a burst, so the stored flag must be updated
        // after this comparison. A holder that stops being sorted before the landing is disarmed.
        if (sorted && !w.sorted)
            w.pending = true;
        if (!sorted)
            w.pending = false;
        w.sorted = sorted;
        if (!w.pending)
            continue;
        // The burst waits for the last ring's landing, so it lights up as the ring settles.
        Torus* top = h->GetTopTorus(false);
        // A ring still in motion leaves the burst pending for a later frame. Clearing the flag
        // first makes it fire once per filling.
        if (top && engine().tweens().activeCount(&top->transform()) == 0) {
            w.pending = false;
            if (AudioManager* audio = AudioManager::Instance())
                audio->Cue(MoveCue::HolderComplete);
            Burst(*h);
        }
    }
}

void BoardFeedback::Burst(Holder& holder) {
    if (fullBurst.empty())
        return;
    Torus* top = holder.GetTopTorus(false);
    engine::GameObject* burst = engine().resources().Instantiate(fullBurst, &transform());
    if (!burst)
        return;
    glm::vec3 at = top ? top->transform().position() : holder.AnchorPosition();
    burst->transform().SetPosition(at + glm::vec3(0.0f, burstHeight, 0.0f));
    // Left empty when the ring has no known colour; the emitters then keep the colour of their
    // template.
    std::optional<engine::Color> colour;
    if (ConfigManager* config = Find(engine(), config_); config && top)
        if (top->TorusId() > 0 && config->IsKnownColorId(top->TorusId()))
            colour = config->GetTorusColorById(top->TorusId());
    // The seed follows from the x position in thousandths, so 1.5 adds 1500. Holders side by side
    // differ, while the same place repeats its pattern, and each emitter takes the next seed.
    std::uint32_t seed = 0x51ED270Bu + static_cast<std::uint32_t>(std::lround(at.x * 1000.0f));
    // Every emitter of the template (sparks, a flash) in the holder's colour.
    for (auto* particles : burst->GetComponentsInChildren<engine::ParticleBurst>()) {
        if (colour)
            particles->SetColor(*colour);
        particles->SetSeed(seed++);
        particles->Play();
    }
}

void BoardFeedback::FollowHeldRing() {
    engine::GroundShadow* shadow = liftShadow_.get();
    if (!shadow)
        return;
    InputManager* input = Find(engine(), input_);
    Torus* held = input ? input->HeldTorus() : nullptr;
    bool ours = false;
    // Climbs from the held ring through its parents, so a ring belonging to another board casts no
    // shadow here.
    for (const engine::Transform* p = held ? &held->transform() : nullptr; p && !ours;
         p = p->parent())
        ours = p == &transform();
    if (ours) {
        const glm::vec3 at = held->transform().position();
        shadow->transform().SetPosition({at.x, 0.0f, at.z});
        shadow->SetEnabled(true);
    } else if (shadow->enabled()) {
        shadow->SetEnabled(false);
    }
}

void BoardFeedback::Celebrate() {
    if (celebrated_ || confetti.empty())
        return;
    GameManager* game = Find(engine(), game_);
    if (!game || game->GetStatus() != GameStatus::LevelPassed)
        return;
    // A beat after the pass, as the last ring settles and its holder lights up.
    confettiWait_ += engine().time().deltaTime;
    // Time adds up only in frames where the level is passed; a delay of 0.3 is about 18 frames at
    // 60 a second.
    if (confettiWait_ < confettiDelay)
        return;
    // Set before the template is loaded, so a failed load is not tried again each frame.
    celebrated_ = true;
    engine::GameObject* burst = engine().resources().Instantiate(confetti, &transform());
    if (!burst)
        return;
    const glm::vec3 base = transform().position();
    const float height = ConfettiHeightInView(engine().scene(), base, confettiHeight);
    burst->transform().SetPosition(base + glm::vec3(0.0f, height, 0.0f));
    for (auto* particles : burst->GetComponentsInChildren<engine::ParticleBurst>())
        particles->Play();
}
