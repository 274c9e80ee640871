/*
 * Scrolls a strip of equally wide pages by moving the content's anchored x, where page i rests at
 * -i times the page width. Relayout sets the page count and width that the other methods depend
 * on. A drag writes x directly and records samples, and its release picks a page for SnapTo to
 * animate to. Drags, jumps and new snaps first stop the running tween, so that two writers do not
 * fight over x.
 */
#include "engine/ui/scroll_snap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/object/game_object.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// The release speed is measured over the last moments of the drag only.
constexpr double kVelocityWindow = 0.1;
// Past the first or last page the content follows the finger at this fraction.
constexpr float kEdgeResistance = 0.5f;

// Inactive or dying children take no slot, so the pages after them close up.
bool IsPage(const GameObject& object) {
    return object.activeSelf() && !object.isDestroying();
}

}  // namespace

void ScrollSnap::Awake() {
    if (content_)
        Relayout();
}

void ScrollSnap::SetContent(RectTransform* content) {
    content_ = RefTo(content);
    Relayout();
}

float ScrollSnap::PageWidth() const {
    return ComputeUiLayout(gameObject()).local.size().x;
}

float ScrollSnap::ContentX() const {
    const RectTransform* content = content_.get();
    return content ? content->anchoredPosition().x : 0.0f;
}

void ScrollSnap::SetContentX(float x) {
    if (RectTransform* content = content_.get())
        content->SetAnchoredPosition({x, content->anchoredPosition().y});
}

void ScrollSnap::Relayout() {
    RectTransform* content = content_.get();
    // Without content only the count is reset; laidOut_ stays as it was, so a first layout still
    // to come will use the starting page.
    if (!content) {
        pageCount_ = 0;
        return;
    }
    // A running tween aims at an x computed from the old width, and a drag holds positions from
    // the old layout, so both are dropped.
    StopSnap();
    dragging_ = false;
    pageWidth_ = PageWidth();
    int count = 0;
    for (Transform* child : content->transform().children()) {
        GameObject& page = child->gameObject();
        if (!IsPage(page))
            continue;
        auto* rt = page.GetComponent<RectTransform>();
        // Without a RectTransform the child would stretch over the whole content instead of taking
        // one page's width.
        if (!rt)
            rt = page.AddComponent<RectTransform>();
        // Anchored to the left edge and stretched vertically, so sizeDelta.x alone is the width
        // and the height follows the content. With the pivot on the left edge, x is the page's
        // left side: at width 400 the third page sits at 800.
        rt->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
        rt->SetPivot({0.0f, 0.5f});
        rt->SetSizeDelta({pageWidth_, 0.0f});
        rt->SetAnchoredPosition({static_cast<float>(count) * pageWidth_, 0.0f});
        ++count;
    }
    pageCount_ = count;
    content->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    content->SetPivot({0.0f, 0.5f});
    content->SetSizeDelta({static_cast<float>(count) * pageWidth_, 0.0f});

    // The first layout sets the page silently; later ones go through Select, so listeners hear
    // when pages disappear. With page 4 current and three pages left, it becomes page 2.
    if (!laidOut_) {
        laidOut_ = true;
        current_ = Clamped(startingPage_, "starting page");
    } else {
        Select(std::clamp(current_, 0, std::max(0, count - 1)));
    }
    SetContentX(PageX(current_));
}

int ScrollSnap::NearestPage(float x) const {
    // Guards the division, and the clamp below, which needs at least one page.
    if (pageCount_ == 0 || pageWidth_ <= 0.0f)
        return 0;
    // With width 400, x = -650 gives 1.625, which rounds to page 2.
    return std::clamp(static_cast<int>(std::lround(-x / pageWidth_)), 0, pageCount_ - 1);
}

int ScrollSnap::Clamped(int index, const char* what) const {
    const int last = std::max(0, pageCount_ - 1);
    const int clamped = std::clamp(index, 0, last);
    if (clamped != index)
        log::Warning("ScrollSnap " + Excerpt(gameObject().name()) + ": " + what + " " +
                     std::to_string(index) + " is out of range (" + std::to_string(pageCount_) +
                     " pages); using page " + std::to_string(clamped));
    return clamped;
}

void ScrollSnap::Select(int index) {
    if (index == current_)
        return;
    // Stored before the call, so a listener that asks for CurrentPage gets the new page.
    current_ = index;
    onPageChanged.Invoke(index);
}

void ScrollSnap::StopSnap() {
    snap_.Kill();
}

void ScrollSnap::SnapTo(int index) {
    StopSnap();
    // Selected before the animation starts, so CurrentPage reports the destination while the
    // content is still moving.
    Select(index);
    const float to = PageX(index);
    snap_ = tween::To(
                this, life(), [this](float x) { SetContentX(x); }, ContentX(), to, snapDuration_)
                .SetEase(Ease::OutCubic)
                .SetUpdate(true)
                .OnComplete([this, to] { SetContentX(to); });
}

void ScrollSnap::GoToScreen(int index) {
    if (pageCount_ == 0) {
        log::Warning("ScrollSnap " + Excerpt(gameObject().name()) + ": no pages to go to");
        return;
    }
    dragging_ = false;  // code wins over a finger that is still down
    SnapTo(Clamped(index, "page"));
}

void ScrollSnap::ChangePage(int index) {
    if (pageCount_ == 0) {
        log::Warning("ScrollSnap " + Excerpt(gameObject().name()) + ": no pages to go to");
        return;
    }
    dragging_ = false;
    StopSnap();
    const int page = Clamped(index, "page");
    // The content moves before Select, so listeners find it already at the new page.
    SetContentX(PageX(page));
    Select(page);
}

void ScrollSnap::OnBeginDrag(const PointerEvent&) {
    if (!content_ || pageCount_ == 0)
        return;
    StopSnap();
    dragging_ = true;
    // If a snap was interrupted, this is the page it was heading for, not the one it left.
    dragStartPage_ = current_;
    dragStartX_ = rawX_ = ContentX();
    // Finger pixels to the units the content moves in (its parent's).
    const Transform* parent = content_->transform().parent();
    const UiLayout up = ComputeUiLayout(parent ? parent->gameObject() : gameObject());
    // At 2 pixels per canvas unit and a parent scale of 1, a 30 pixel movement shifts the content
    // 15 units. A zero scale gives 0 instead of a division by zero.
    const float perUnit = up.scaleFactor * up.scale.x;
    unitsPerPixel_ = perUnit != 0.0f ? 1.0f / perUnit : 0.0f;
    samples_.clear();
    samples_.push_back({engine().time().unscaledTime, rawX_});
}

void ScrollSnap::OnDrag(const PointerEvent& event) {
    if (!dragging_)
        return;
    // Resistance is applied to a copy, never to rawX_, so it doesn't compound from call to call
    // and a returning finger retraces its path. At 100 units past the first page the content shows
    // at 50.
    rawX_ += event.delta.x * unitsPerPixel_;
    const float high = 0.0f;
    const float low = PageX(pageCount_ - 1);
    float x = rawX_;
    if (x > high)
        x = high + (x - high) * kEdgeResistance;
    else if (x < low)
        x = low + (x - low) * kEdgeResistance;
    SetContentX(x);
    const double now = engine().time().unscaledTime;
    samples_.push_back({now, rawX_});
    // Keep one sample older than the window so the span covers it whole.
    while (samples_.size() > 2 && samples_[1].time < now - kVelocityWindow)
        samples_.erase(samples_.begin());
}

// Divides the movement since the oldest sample inside the window by its age, so 60 units in 0.05 s
// give 1200 units a second. A finger that rested longer than the window before lifting leaves no
// recent sample and counts as still. The time check avoids dividing by zero when the release
// shares the last sample's time.
float ScrollSnap::ReleaseVelocity() const {
    const double now = engine().time().unscaledTime;
    const Sample* oldest = nullptr;
    for (const Sample& s : samples_)
        if (s.time >= now - kVelocityWindow) {
            oldest = &s;
            break;
        }
    if (!oldest || now <= oldest->time)
        return 0.0f;
    return static_cast<float>((rawX_ - oldest->x) / (now - oldest->time));
}

void ScrollSnap::OnEndDrag(const PointerEvent&) {
    // Code that moved the page during the drag has cleared dragging_, and the late release must
    // not override it.
    if (!dragging_)
        return;
    dragging_ = false;
    const float velocity = ReleaseVelocity();
    const float moved = rawX_ - dragStartX_;
    // Content moving left shows the next page.
    int direction = 0;
    // Speed is tested before distance, so a quick flick back beats a long drag the other way. At
    // width 400 a slow drag needs more than 80 units to count.
    if (std::abs(velocity) > flickSpeed_)
        direction = velocity < 0.0f ? 1 : -1;
    else if (std::abs(moved) > pageWidth_ / 5.0f)
        direction = moved < 0.0f ? 1 : -1;
    // The direction guarantees at least one page of progress but keeps a longer drag's result.
    // From page 0 at width 400, x = -100 is nearest to 0 and becomes 1, while x = -850 stays at 2.
    int target = NearestPage(ContentX());
    if (direction > 0)
        target = std::max(target, dragStartPage_ + 1);
    else if (direction < 0)
        target = std::min(target, dragStartPage_ - 1);
    // A flick beyond either end springs back to the end page.
    SnapTo(std::clamp(target, 0, pageCount_ - 1));
}

void ScrollSnap::Fields(FieldVisitor& f) {
    f.Field("content", content_);
    f.Field("startingPage", startingPage_);
    f.Field("snapDuration", snapDuration_);
    f.Field("flickSpeed", flickSpeed_);
}

}  // namespace engine
