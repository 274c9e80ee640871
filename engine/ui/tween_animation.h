// A tween set up in a template and replayed from code or from a button's calls: scale, local move,
// fade or punch of its own object, restartable and rewindable. It records the beginning state when
// it wakes; "loops" above 1 (or -1, forever) go back and forth.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "engine/object/component.h"
#include "engine/object/handle.h"
#include "engine/tween/ease.h"
#include "engine/ui/ui_event.h"

namespace engine {

class CanvasGroup;
class Graphic;

enum class TweenAnimationType { Scale, LocalMove, Fade, PunchScale };

// Template fields: "animationType" ("Scale", "LocalMove", "Fade", "PunchScale"), "endValue"
// (local scale, local position, x as the alpha, or the punch's strength), "duration", "delay",
// "ease" (an ease name; the punch ignores it), "loops", "autoPlay" (plays on Start),
// "ignoreTimeScale". A fade drives the object's Graphic, else its CanvasGroup.
class TweenAnimation : public Component {
    ENGINE_COMPONENT(TweenAnimation)
  public:
    UiEvent<> onComplete;

    // From the beginning state, delay included.
    void DORestart();
    // Back to the beginning state, not playing.
    void DORewind();
    // Plays on from where it is; a finished animation stays finished until restarted.
    void DOPlay();
    void DOPause();
    // Jumps to the end and finishes.
    void DOComplete();
    // Playing, in its delay or running.
    bool isPlaying() const { return playing_; }
    bool isComplete() const { return complete_; }

    // For code that sets one up without a template; the beginning state is taken again.
    void Setup(TweenAnimationType type, glm::vec3 endValue, float duration);
    void SetDelay(float seconds) { delay_ = seconds; }
    void SetEase(Ease ease) {
        ease_ = ease;
        easeName_.clear();
    }
    void SetLoops(int loops) { loops_ = loops; }
    void SetAutoPlay(bool on) { autoPlay_ = on; }
    TweenAnimationType animationType() const { return type_; }

    // "DORestart", "DORewind", "DOPlay", "DOPause", "DOComplete": for a button's template calls.
    bool Invoke(std::string_view method) override;
    void Fields(FieldVisitor& f) override;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void Capture();
    void ApplyAt(double elapsed);
    void ApplyProgress(float t);
    void Finish();

    std::string animationTypeName_ = "Scale";  // as a template writes them
    std::string easeName_;
    TweenAnimationType type_ = TweenAnimationType::Scale;
    glm::vec3 endValue_{1.0f};
    float duration_ = 1.0f;
    float delay_ = 0.0f;
    Ease ease_ = kDefaultEase;
    int loops_ = 1;
    bool autoPlay_ = true;
    bool ignoreTimeScale_ = false;

    glm::vec3 startScale_{1.0f};
    glm::vec3 startPosition_{0.0f};
    float startAlpha_ = 1.0f;
    Ref<Graphic> fadeGraphic_;
    Ref<CanvasGroup> fadeGroup_;

    bool awake_ = false;
    bool playing_ = false;
    bool complete_ = false;
    double elapsed_ = 0.0;
};

}  // namespace engine
