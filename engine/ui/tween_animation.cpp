/*
 * Animates its own object by adding up frame time and turning the total into a progress between a
 * captured start and an end value. Update feeds ApplyAt, which takes off the delay and folds the
 * loops into 0 to 1; ApplyProgress writes the pose, and Finish sets the last one and raises
 * onComplete. The DO methods steer the same elapsed_, playing_ and complete_, and Invoke reaches
 * them by name. No pose is written before Awake has captured the start.
 */
#include "engine/ui/tween_animation.h"

#include <cmath>
#include <numbers>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/object/game_object.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {

// As a tween engine's step: float frame times should end a loop on the frame they add up to.
constexpr double kTimeEpsilon = 1e-6;
// Half-swings of a punch over its duration.
constexpr float kPunchVibrato = 10.0f;

}  // namespace

void TweenAnimation::Setup(TweenAnimationType type, glm::vec3 endValue, float duration) {
    type_ = type;
    // The name begins as "Scale"; left in place, Awake would put that over the type chosen here.
    animationTypeName_.clear();
    endValue_ = endValue;
    duration_ = duration;
    // Before waking there is no need, as Awake captures. Afterwards the object's present state
    // becomes the new start, even in the middle of an animation.
    if (awake_)
        Capture();
}

void TweenAnimation::Awake() {
    const std::string where = "TweenAnimation on " + gameObject().name();
    if (!animationTypeName_.empty()) {
        if (animationTypeName_ == "Scale")
            type_ = TweenAnimationType::Scale;
        else if (animationTypeName_ == "LocalMove")
            type_ = TweenAnimationType::LocalMove;
        else if (animationTypeName_ == "Fade")
            type_ = TweenAnimationType::Fade;
        else if (animationTypeName_ == "PunchScale")
            type_ = TweenAnimationType::PunchScale;
        else
            log::Error(where + ": unknown animationType \"" + Excerpt(animationTypeName_) +
                       "\"; it scales");
    }
    if (!easeName_.empty()) {
        if (auto ease = EaseFromName(easeName_))
            ease_ = *ease;
        else
            log::Error(where + ": unknown ease \"" + Excerpt(easeName_) +
                       "\"; the default ease is used");
    }
    // Must follow the parsing above, since only a fade looks for a target and a starting alpha.
    Capture();
    awake_ = true;
}

void TweenAnimation::Capture() {
    startScale_ = transform().localScale();
    startPosition_ = transform().localPosition();
    // Cleared for every type, so a fade set up again as something else keeps no old target.
    fadeGraphic_.reset();
    fadeGroup_.reset();
    if (type_ != TweenAnimationType::Fade)
        return;
    fadeGraphic_ = RefTo(GetComponent<Graphic>());
    if (!fadeGraphic_)
        fadeGroup_ = RefTo(GetComponent<CanvasGroup>());
    if (Graphic* graphic = fadeGraphic_.get())
        startAlpha_ = graphic->alpha();
    else if (CanvasGroup* group = fadeGroup_.get())
        startAlpha_ = group->alpha();
    else
        log::Error("TweenAnimation on " + Excerpt(gameObject().name()) +
                   ": a fade needs a Graphic or a CanvasGroup on the same object");
}

void TweenAnimation::Start() {
    // Code may have started or even finished the animation before Start; autoplay then leaves it
    // alone.
    if (autoPlay_ && !playing_ && !complete_)
        DOPlay();
}

void TweenAnimation::Update() {
    if (!playing_)
        return;
    const Time& time = engine().time();
    elapsed_ += ignoreTimeScale_ ? time.unscaledDeltaTime : time.deltaTime;
    ApplyAt(elapsed_);
}

void TweenAnimation::ApplyAt(double elapsed) {
    // During the delay nothing is written, so other code can still move the object.
    if (elapsed + kTimeEpsilon < delay_)
        return;
    const double run = std::max(0.0, elapsed - delay_);
    if (duration_ <= 0.0f) {
        Finish();
        return;
    }
    const double loops = run / duration_;
    // With a duration of 0.3 and a run of 0.2999999, loops is about 0.9999997 and the epsilon
    // lifts it to one finished loop; otherwise the end would wait another frame.
    double done = std::floor(loops + kTimeEpsilon);
    // With loops_ at zero or below this never holds, and the animation repeats until stopped.
    if (loops_ > 0 && done >= loops_) {
        Finish();
        return;
    }
    // The epsilon can make `done` slightly larger than `loops`; the clamp turns that tiny negative
    // into 0.
    double local = std::clamp(loops - done, 0.0, 1.0);
    // Odd loops run backwards (yoyo).
    const bool backwards = std::fmod(done, 2.0) >= 1.0;
    // With a duration of 2 and a run of 3.5, loops is 1.75, done 1 and local 0.75; the second loop
    // runs backwards, so the progress is 0.25.
    ApplyProgress(static_cast<float>(backwards ? 1.0 - local : local));
}

void TweenAnimation::ApplyProgress(float t) {
    // Until Capture has run the start values are mere defaults, and writing them would displace
    // the object.
    if (!awake_)
        return;
    switch (type_) {
        case TweenAnimationType::Scale:
            transform().SetLocalScale(glm::mix(startScale_, endValue_, Evaluate(ease_, t)));
            break;
        case TweenAnimationType::LocalMove:
            transform().SetLocalPosition(glm::mix(startPosition_, endValue_, Evaluate(ease_, t)));
            break;
        case TweenAnimationType::Fade: {
            const float alpha = std::lerp(startAlpha_, endValue_.x, Evaluate(ease_, t));
            if (Graphic* graphic = fadeGraphic_.get())
                graphic->SetAlpha(alpha);
            else if (CanvasGroup* group = fadeGroup_.get())
                group->SetAlpha(alpha);
            break;
        }
        case TweenAnimationType::PunchScale: {
            // A swing that dies away, back at the start at both ends.
            const float swing =
                std::sin(std::numbers::pi_v<float> * kPunchVibrato * t) * (1.0f - t);
            // At t 0.05 the sine is at its first peak and the swing is 0.95, so the scale is the
            // start plus 0.95 of endValue_.
            transform().SetLocalScale(startScale_ + endValue_ * swing);
            break;
        }
    }
}

void TweenAnimation::Finish() {
    // An even number of back-and-forth loops ends where it began.
    const bool atStart = loops_ > 0 && loops_ % 2 == 0;
    ApplyProgress(atStart ? 0.0f : 1.0f);
    // The flags are settled before onComplete, so a listener that calls DORestart is not overruled
    // afterwards.
    playing_ = false;
    complete_ = true;
    onComplete.Invoke();
}

void TweenAnimation::DORestart() {
    elapsed_ = 0.0;
    complete_ = false;
    playing_ = true;
    ApplyProgress(0.0f);
    // With no delay and no duration it finishes inside this call, without waiting for an Update.
    if (delay_ <= 0.0f && duration_ <= 0.0f)
        Finish();
}

void TweenAnimation::DORewind() {
    elapsed_ = 0.0;
    complete_ = false;
    playing_ = false;
    ApplyProgress(0.0f);
}

void TweenAnimation::DOPlay() {
    if (!complete_)
        playing_ = true;
}

void TweenAnimation::DOPause() {
    playing_ = false;
}

void TweenAnimation::DOComplete() {
    // Also works when paused or never played, skipping any delay left; a second call raises no
    // second onComplete.
    if (!complete_)
        Finish();
}

// Names must match exactly. False lets a template call try the object's next component of this
// type, or log that the method is unknown.
bool TweenAnimation::Invoke(std::string_view method) {
    if (method == "DORestart")
        DORestart();
    else if (method == "DORewind")
        DORewind();
    else if (method == "DOPlay")
        DOPlay();
    else if (method == "DOPause")
        DOPause();
    else if (method == "DOComplete")
        DOComplete();
    else
        return false;
    return true;
}

// Type and ease are exchanged as text and parsed in Awake, so changing the text after that has no
// effect on a running animation.
void TweenAnimation::Fields(FieldVisitor& f) {
    f.Field("animationType", animationTypeName_);
    f.Field("endValue", endValue_);
    f.Field("duration", duration_);
    f.Field("delay", delay_);
    f.Field("ease", easeName_);
    f.Field("loops", loops_);
    f.Field("autoPlay", autoPlay_);
    f.Field("ignoreTimeScale", ignoreTimeScale_);
}

}  // namespace engine
