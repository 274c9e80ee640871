/*
 * Adapts the canvas and the main camera to screens taller than the reference layout. Awake saves
 * the scaler's own values and fits once; a later size change first undoes the old fit and then
 * makes a new one, so corrections never pile up.
 */
#include "ui/screen_scaler.h"

#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/runtime/engine.h"

void ScreenScaler::Awake() {
    canvasScaler = engine::RefTo(GetComponent<engine::CanvasScaler>());
    engine::CanvasScaler* scaler = canvasScaler.get();
    if (!scaler)
        return;
    defaultScale = scaler->referenceResolution();
    templateMatch_ = scaler->matchWidthOrHeight();
    Fit();
}

void ScreenScaler::OnScreenSizeChanged() {
    // The same area reported again changes nothing.
    if (!canvasScaler || engine().safeArea() == fittedFor_)
        return;
    Unfit();
    Fit();
}

void ScreenScaler::Fit() {
    // What the canvas and the camera get: the screen less the banner's strip.
    const engine::ScreenRect screen = engine().safeArea();
    // Noted before the early returns, so a screen that needs no correction is remembered as well.
    fittedFor_ = screen;
    matchedWidth_ = false;
    cameraDelta_ = 0.0f;
    engine::CanvasScaler* scaler = canvasScaler.get();
    if (!scaler || screen.width <= 0 || defaultScale.x <= 0.0f)
        return;
    // Both are height over width. With a reference of 1080 by 1920, d is about 1.78; a screen of
    // 1080 by 2340 gives r of about 2.17, so the width is matched and the camera gets 0.39 /
    // RATIO_STEP. At r up to d, the template's values stand.
    float r = static_cast<float>(screen.height) / static_cast<float>(screen.width);
    float d = defaultScale.y / defaultScale.x;
    if (r <= d)
        return;
    scaler->SetMatchWidthOrHeight(0.0f);
    matchedWidth_ = true;
    engine::GameObject* cameraObject = engine().scene().Find("Main Camera");
    mainCamera =
        engine::RefTo(cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr);
    engine::Camera* camera = mainCamera.get();
    if (!camera)
        return;
    float delta = (r - d) / RATIO_STEP;
    // Remembered so that Unfit takes the share back from the property that received it.
    deltaOnOrthographicSize_ = camera->orthographic();
    if (deltaOnOrthographicSize_) {
        cameraDelta_ = delta;
        camera->SetOrthographicSize(camera->orthographicSize() + cameraDelta_);
    } else {
        cameraDelta_ = delta * FIELD_OF_VIEW_PER_STEP;
        camera->SetFieldOfView(camera->fieldOfView() + cameraDelta_);
    }
}

void ScreenScaler::Unfit() {
    if (engine::CanvasScaler* scaler = canvasScaler.get(); scaler && matchedWidth_)
        scaler->SetMatchWidthOrHeight(templateMatch_);
    matchedWidth_ = false;
    engine::Camera* camera = mainCamera.get();
    if (!camera || cameraDelta_ == 0.0f)
        return;
    // Takes off only the share added by Fit instead of restoring a saved value, so changes other
    // code made to the camera meanwhile survive.
    if (deltaOnOrthographicSize_)
        camera->SetOrthographicSize(camera->orthographicSize() - cameraDelta_);
    else
        camera->SetFieldOfView(camera->fieldOfView() - cameraDelta_);
    cameraDelta_ = 0.0f;
}
