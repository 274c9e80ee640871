/*
 * Maps window touches into the frame's coordinates and filters them on their way to the engine's
 * input, and gathers the draw items laid over the scene into one list.
 */
#include "platform/gles/game_frame_io.h"

#include <utility>

#include "engine/input/driving_finger.h"
#include "engine/runtime/engine.h"
#include "platform/gles/ad_overlay.h"
#include "platform/gles/frame_fit.h"
#include "platform/gles/haptic_cue.h"

namespace engine {

void HandTouchesToGame(Engine& engine, AdOverlay& ads, DrivingFinger& driver,
                       std::vector<Touch> touches, glm::ivec2 drawable) {
    if (touches.empty())
        return;
    const glm::ivec2 frame{engine.screen().width, engine.screen().height};
    const FrameFit fit = FitFrame(frame, drawable);
    for (Touch& touch : touches) {
        // A 1000x2000 frame in a 1200x2000 drawable lands at offset 100, so x 600 becomes 500 and
        // a touch on the left bar turns negative.
        touch.position = WindowToFrame(touch.position, frame, fit);
        touch.deltaPosition = WindowToFrameDelta(touch.deltaPosition, frame, fit);
    }
    // The adverts filter first, so the driving finger is picked only from touches they let
    // through.
    touches = driver.Filter(
        ads.Filter(std::move(touches), frame, engine.bannerStrip(), engine.screenInsets()));
    if (!touches.empty())
        engine.input().SetTouches(std::move(touches));
}

std::vector<UiDrawItem> FrameUiItems(Engine& engine, AdOverlay& ads, HapticCue& haptic,
                                     glm::ivec2 pixels) {
    std::vector<UiDrawItem> items = BuildUiDrawList(engine.scene());
    ads.AppendBanner(items, engine.bannerStrip());
    haptic.AppendTo(items, pixels, engine.time().unscaledTime);
    ads.AppendAdvert(items, pixels, engine.screenInsets());
    return items;
}

}  // namespace engine
