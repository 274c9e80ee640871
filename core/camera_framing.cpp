#include "core/camera_framing.h"

#include <algorithm>

#include "core/game_config.h"
#include "core/holder.h"
#include "core/level.h"
#include "core/torus.h"
#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/render/animation.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"
#include "engine/ui/rect_transform.h"

void CameraFraming::Fields(engine::FieldVisitor& f) {
    f.Field("pitch", settings.pitch);
    f.Field("maxPitch", settings.maxPitch);
    f.Field("widthShare", settings.widthShare);
    f.Field("margin", settings.margin);
    f.Field("distance", settings.distance);
    f.Field("headroom", headroom);
    f.Field("reveal", reveal);
    f.Field("hudTop", hudTop);
    f.Field("hudBottom", hudBottom);
    f.Field("hudLeft", hudLeft);
    f.Field("hudRight", hudRight);
    f.Field("guideTop", guideTop);
}

namespace {

// A ring's model about the ring itself: how far it reaches out from the ring's axis and how far
// above the ring's centre.
struct RingReach {
    float radius = 0.0f;
    float above = 0.0f;
};

RingReach ReachOf(const Torus* ring) {
    RingReach reach;
    if (!ring)
        return reach;
    const glm::mat4 toRing = glm::inverse(ring->transform().localToWorldMatrix());
    for (const engine::MeshRenderer* r :
         ring->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (!r->mesh())
            continue;
        const glm::mat4 model = toRing * r->transform().localToWorldMatrix();
        for (const glm::vec3& p : r->mesh()->positions) {
            glm::vec3 q{model * glm::vec4(p, 1.0f)};
            reach.radius = std::max(reach.radius, glm::length(glm::vec2(q.x, q.z)));
            reach.above = std::max(reach.above, q.y);
        }
    }
    return reach;
}

}  // namespace

std::vector<HolderBounds> CameraFraming::BoundsOf(const Level* board) const {
    std::vector<HolderBounds> bounds;
    if (!board)
        return bounds;
    // Rings travel between holders yet stay children of the one they started on, so they are not
    // read where they stand: every holder counts as full, each slot with the skin's ring in it.
    const RingReach ring = ReachOf(board->hintTorus());
    for (Holder* holder : board->holders()) {
        HolderBounds b;
        b.base = holder->transform().position();
        b.radius = 0.0f;
        float top = 0.0f;
        const engine::Transform* rings = holder->torusParent.get();
        for (const engine::MeshRenderer* r :
             holder->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
            if (!r->mesh() || (rings && r->transform().IsChildOf(*rings)))
                continue;
            const glm::mat4 model = r->transform().localToWorldMatrix();
            for (const glm::vec3& p : r->mesh()->positions) {
                glm::vec3 w{model * glm::vec4(p, 1.0f)};
                b.radius =
                    std::max(b.radius, glm::length(glm::vec2(w.x - b.base.x, w.z - b.base.z)));
                top = std::max(top, w.y - b.base.y);
            }
        }
        if (holder->Capacity() > 0) {
            b.radius = std::max(b.radius, ring.radius);
            top = std::max(top, holder->GetTorusWorldPositionY(holder->Capacity() - 1) +
                                    ring.above - b.base.y);
        }
        const float start = holder->startPoint ? holder->startPoint->localPosition().y : 0.0f;
        b.height = top + headroom;
        b.ringTop = start + GameConfig::TORUS_HEIGHT * static_cast<float>(holder->Capacity());
        b.reveal = start + GameConfig::TORUS_HEIGHT * reveal;
        bounds.push_back(b);
    }
    return bounds;
}

FramingView CameraFraming::View(const Level* board) const {
    FramingView view;
    // Shares of the camera's part of the screen, which leaves out the banner's strip.
    engine::ScreenRect shown{0, 0, engine().screen().width, engine().screen().height};
    if (const auto* camera = GetComponent<engine::Camera>()) {
        view.aspect = camera->aspect();
        shown = camera->pixelRect();
    }
    const glm::vec2 corner(static_cast<float>(shown.x), static_cast<float>(shown.y));
    const glm::vec2 extent(static_cast<float>(std::max(shown.width, 1)),
                           static_cast<float>(std::max(shown.height, 1)));
    // Each object's rectangle as shares of the camera's part of the screen.
    auto shares = [&](const std::vector<std::string>& paths) {
        std::vector<engine::UiRect> rects;
        for (const std::string& path : paths) {
            const engine::GameObject* object = engine().scene().Find(path);
            if (!object) {
                engine::log::Warning("CameraFraming: no UI object \"" + engine::Excerpt(path) +
                                     "\" to keep clear");
                continue;
            }
            const engine::UiRect rect = engine::ComputeUiLayout(*object).screenRect();
            rects.push_back({(rect.min - corner) / extent, (rect.max - corner) / extent});
        }
        return rects;
    };
    const bool columns = engine().screen().wide();
    if (columns) {
        for (const engine::UiRect& r : shares(hudLeft))
            view.freeLeft = std::max(view.freeLeft, r.max.x);
        for (const engine::UiRect& r : shares(hudRight))
            view.freeRight = std::min(view.freeRight, r.min.x);
        if (view.freeRight - view.freeLeft < 0.2f) {
            view.freeLeft = 0.0f;
            view.freeRight = 1.0f;
        }
    }
    // Beside the columns an object is no bar above or below the board.
    auto overRoom = [&](const engine::UiRect& r) {
        return !columns || (r.max.x > view.freeLeft && r.min.x < view.freeRight);
    };
    auto edges = [&](const std::vector<std::string>& paths, bool top) {
        for (const engine::UiRect& r : shares(paths)) {
            if (!overRoom(r))
                continue;
            if (top)
                view.freeTop = std::min(view.freeTop, r.min.y);
            else
                view.freeBottom = std::max(view.freeBottom, r.max.y);
        }
    };
    edges(hudTop, true);
    edges(hudBottom, false);
    if (board && board->levelBean() && board->levelBean()->Level() == GameConfig::GUIDE_LEVEL)
        edges(guideTop, true);
    if (view.freeTop - view.freeBottom < 0.2f) {
        // A HUD that leaves almost nothing: frame on the whole screen rather than on a sliver.
        view.freeBottom = 0.0f;
        view.freeTop = 1.0f;
    }
    return view;
}

void CameraFraming::Frame(Level* board) {
    board_ = engine::RefTo(board);
    // Measured once, on the board as built: a holder rocking off a refused drop later must not
    // move the camera when the screen changes.
    bounds_ = BoundsOf(board);
    Reframe();
}

void CameraFraming::Reframe() {
    auto* camera = GetComponent<engine::Camera>();
    if (!camera)
        return;
    framed_ = true;
    framedFor_ = engine().screen();
    if (!board_)
        bounds_.clear();  // the board went with its level
    pose_ = FrameBoard(bounds_, View(board_.get()), settings);
    camera->SetFieldOfView(pose_.fieldOfView);
    if (auto* animation = GetComponent<engine::Animation>(); animation && animation->relative()) {
        animation->SetBasePose(pose_.position, pose_.rotation, pose_.distance);
        return;
    }
    transform().SetLocalPosition(pose_.position);
    transform().SetLocalRotation(pose_.rotation);
}

void CameraFraming::OnScreenSizeChanged() {
    if (framed_)
        Reframe();
}

void CameraFraming::Update() {
    // Whatever else fits itself to a new screen (the canvas's scaler widens the view on tall
    // screens) may do so after this component's turn: the board's framing has the last word.
    const auto* camera = GetComponent<engine::Camera>();
    // Only the screen and the field of view are compared, so a clip that moves the camera does not
    // trigger a reframe.
    if (framed_ && camera &&
        (engine().screen() != framedFor_ || camera->fieldOfView() != pose_.fieldOfView))
        Reframe();
}
