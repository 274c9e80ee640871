// A horizontal paged scroll view: the finger swipes the pages of its content and, on release, the
// content snaps to a page; code can move to a page animated or at once.
#pragma once

#include <vector>

#include "engine/object/component.h"
#include "engine/object/handle.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;

// Sits on the viewport. The "content" object's direct children are the pages, laid out side by
// side, each as wide as the viewport. A release snaps to the nearest page, or one page on from
// where the drag began when it was a flick (faster than "flickSpeed" viewport units a second, or
// more than a fifth of a page). Everything below the viewport is clipped to its rectangle: outside
// it nothing shows and nothing takes the finger. The template sets "content", "startingPage",
// "snapDuration" and "flickSpeed".
class ScrollSnap : public Component, public DragHandler {
    ENGINE_COMPONENT(ScrollSnap)
  public:
    // The new page, once per change of the selected page.
    UiEvent<int> onPageChanged;

    RectTransform* content() const { return content_.get(); }
    // Lays the new content out and shows its starting page (the first time) or the current one.
    void SetContent(RectTransform* content);

    // Lays the pages out again (after pages were added, removed or the viewport resized) and
    // rests on the current page, clamped to the pages there are now.
    void Relayout();

    // The page the view rests on or is snapping to.
    int CurrentPage() const { return current_; }
    int PageCount() const { return pageCount_; }
    bool isDragging() const { return dragging_; }
    bool isSnapping() const { return snap_.active(); }

    // Animates to the page. An index out of range clamps, with a log line.
    void GoToScreen(int index);
    // Jumps to the page at once. An index out of range clamps, with a log line.
    void ChangePage(int index);
    void SetPageInstantly(int index) { ChangePage(index); }

    int startingPage() const { return startingPage_; }
    void SetStartingPage(int index) { startingPage_ = index; }
    float snapDuration() const { return snapDuration_; }
    void SetSnapDuration(float seconds) { snapDuration_ = seconds; }
    float flickSpeed() const { return flickSpeed_; }
    void SetFlickSpeed(float unitsPerSecond) { flickSpeed_ = unitsPerSecond; }

    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;

    void Fields(FieldVisitor& f) override;

  protected:
    void Awake() override;

  private:
    struct Sample {
        double time;
        float x;
    };

    float PageWidth() const;
    float ContentX() const;
    void SetContentX(float x);
    float PageX(int index) const { return -static_cast<float>(index) * pageWidth_; }
    int NearestPage(float x) const;
    // The index in range, with a log line when it was not.
    int Clamped(int index, const char* what) const;
    void Select(int index);
    void SnapTo(int index);
    void StopSnap();
    float ReleaseVelocity() const;

    Ref<RectTransform> content_;
    int startingPage_ = 0;
    float snapDuration_ = 0.25f;
    float flickSpeed_ = 1000.0f;

    bool laidOut_ = false;
    int pageCount_ = 0;
    float pageWidth_ = 0.0f;
    int current_ = 0;
    Tween snap_;

    bool dragging_ = false;
    int dragStartPage_ = 0;
    float unitsPerPixel_ = 1.0f;  // finger pixels to the content's own units
    float dragStartX_ = 0.0f;
    float rawX_ = 0.0f;  // where the finger would put the content without the end resistance
    std::vector<Sample> samples_;
};

}  // namespace engine
