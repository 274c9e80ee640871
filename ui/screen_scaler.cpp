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
    const auto& screen = engine().screen();
    if (screen.width <= 0 || defaultScale.x <= 0.0f)
        return;
    float r = static_cast<float>(screen.height) / static_cast<float>(screen.width);
    float d = defaultScale.y / defaultScale.x;
    if (r <= d)
        return;
    scaler->SetMatchWidthOrHeight(0.0f);
    engine::GameObject* cameraObject = engine().scene().Find("Main Camera");
    mainCamera =
        engine::RefTo(cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr);
    engine::Camera* camera = mainCamera.get();
    if (!camera)
        return;
    float delta = (r - d) / RATIO_STEP;
    if (camera->orthographic())
        camera->SetOrthographicSize(camera->orthographicSize() + delta);
    else
        camera->SetFieldOfView(camera->fieldOfView() + delta * FIELD_OF_VIEW_PER_STEP);
}
