#include "core/ring_symbols.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "core/game_events.h"
#include "core/ring_symbol.h"
#include "engine/log/printable.h"
#include "engine/render/emblem_mesh.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"

namespace {

// WCAG relative luminance, and the contrast ratio between two of them.
float Luminance(const engine::Color& c) {
    auto linear = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}
float Contrast(float a, float b) {
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

}  // namespace

void RingSymbols::Fields(engine::FieldVisitor& f) {
    f.Field("symbols", symbols);
    f.Field("lightInk", lightInk);
    f.Field("darkInk", darkInk);
    f.Field("size", size);
    f.Field("elevation", elevation);
    f.Field("lift", lift);
}

RingSymbols::Direction RingSymbols::DirectionOf(glm::vec3 towardsCamera) {
    // In whole degrees, so that every ring of a board shares its mesh.
    return {
        static_cast<int>(std::lround(glm::degrees(std::atan2(towardsCamera.z, towardsCamera.x)))),
        static_cast<int>(
            std::lround(glm::degrees(std::asin(std::clamp(towardsCamera.y, -1.0f, 1.0f)))))};
}

void RingSymbols::Update() {
    if (!m_camera)
        m_camera = engine::RefTo(engine::Camera::main(engine().scene()));
    engine::Camera* camera = m_camera.get();
    if (!camera)
        return;
    const Direction now = DirectionOf(-camera->forward());
    const bool settled = m_seen == now;
    m_seen = now;
    if (!settled || m_laid == now)
        return;
    m_laid = now;
    if (!IsOn())
        return;
    for (RingSymbol* symbol : engine().scene().FindObjectsOfType<RingSymbol>())
        symbol->Refresh();
}

bool RingSymbols::IsOn() {
    engine::Engine* running = engine::Engine::TryCurrent();
    return running && running->prefs().GetInt(kSymbolsKey, 0) == 1;
}

void RingSymbols::SetOn(bool on) {
    engine().prefs().SetInt(kSymbolsKey, on ? 1 : 0);
    GameEvents::SymbolsChanged.Send(on);
}

engine::Color RingSymbols::InkFor(const engine::Color& colour) const {
    const float ring = Luminance(colour);
    return Contrast(ring, Luminance(lightInk)) >= Contrast(ring, Luminance(darkInk)) ? lightInk
                                                                                     : darkInk;
}

engine::EmblemPlacement RingSymbols::Placement(const engine::MeshShape& shape, float degrees,
                                               float rising, glm::vec3 view) const {
    const float angle = glm::radians(degrees);
    const glm::vec3 front{std::cos(angle), 0.0f, std::sin(angle)};
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    const float rise = glm::radians(rising);
    // Aimed at the tube's surface that far up from its outer rim, and cast from the camera's
    // side, as a projector by the camera would throw it: the camera sees the symbol's true shape
    // however the skin's surface curves.
    engine::EmblemPlacement placement;
    placement.centre =
        front * shape.radius + shape.tubeRadius * (std::cos(rise) * front + std::sin(rise) * up);
    placement.out = view;
    placement.right = glm::normalize(glm::cross(up, view));
    // Read upright: the symbol's top points up the screen.
    placement.up = glm::normalize(glm::cross(view, placement.right));
    placement.size = size * shape.tubeRadius;
    placement.lift = lift;
    placement.standOff = 2.0f * shape.tubeRadius;
    return placement;
}

engine::EmblemPlacement RingSymbols::BestPlacement(const engine::MeshRenderer& skin, int yaw,
                                                   int pitch) {
    std::erase_if(m_spots, [](const Spot& s) { return s.surface.expired(); });
    for (const Spot& spot : m_spots)
        if (spot.surface.lock() == skin.mesh() && spot.yaw == yaw && spot.pitch == pitch)
            return spot.placement;
    // Near the front and up the upper face, where the skin's surface faces the camera best and
    // lies flattest: a bead rather than the gap between two, the face of a twisted band rather
    // than its edge, the top of a square tube rather than its corner. A round tube keeps the
    // front at the preferred elevation.
    const float yawRadians = glm::radians(static_cast<float>(yaw));
    const float pitchRadians = glm::radians(static_cast<float>(pitch));
    const glm::vec3 view{std::cos(pitchRadians) * std::cos(yawRadians), std::sin(pitchRadians),
                         std::cos(pitchRadians) * std::sin(yawRadians)};
    engine::EmblemPlacement chosen =
        Placement(skin.shape(), static_cast<float>(yaw), elevation, view);
    // A symbol wider than what it lies on (a small bead) is made smaller until it fits whole.
    for (float scale : {1.0f, 0.85f, 0.7f}) {
        float best = -1e9f;
        bool whole = false;
        for (int rise = 30; rise <= 90; rise += 10)
            for (int offset = -40; offset <= 40; offset += 10) {
                auto placement = Placement(skin.shape(), static_cast<float>(yaw + offset),
                                           static_cast<float>(rise), view);
                placement.size *= scale;
                const engine::EmblemFit fit = engine::FitEmblem(*skin.mesh(), placement, view);
                const float score = fit.facing + fit.flatness - (fit.landed ? 0.0f : 2.0f) -
                                    0.004f * static_cast<float>(std::abs(offset)) -
                                    0.003f * std::abs(static_cast<float>(rise) - elevation);
                if (score > best)
                    best = score, chosen = placement, whole = fit.landed;
            }
        if (whole)
            break;
    }
    m_spots.push_back({skin.mesh(), yaw, pitch, chosen});
    return chosen;
}

std::shared_ptr<engine::Mesh> RingSymbols::SymbolMesh(int torusId, const engine::MeshRenderer& skin,
                                                      glm::vec3 towardsCamera) {
    if (torusId < 1 || torusId > static_cast<int>(symbols.size()) || !skin.mesh())
        return nullptr;
    const std::string& symbol = symbols[static_cast<std::size_t>(torusId - 1)];
    const auto [yaw, pitch] = DirectionOf(towardsCamera);
    std::erase_if(m_cache, [](const Entry& e) { return e.mesh.expired() || e.surface.expired(); });
    for (const Entry& e : m_cache)
        if (e.surface.lock() == skin.mesh() && e.symbol == symbol && e.yaw == yaw &&
            e.pitch == pitch)
            return e.mesh.lock();

    const auto triangles = engine::EmblemTriangles(symbol);
    if (!triangles) {
        engine::log::Error("RingSymbols: unknown symbol \"" + engine::Excerpt(symbol) + "\"");
        return nullptr;
    }
    auto mesh = std::make_shared<engine::Mesh>(
        engine::DrapeEmblem(*triangles, *skin.mesh(), BestPlacement(skin, yaw, pitch)));
    if (mesh->indices.empty())
        return nullptr;
    m_cache.push_back({skin.mesh(), symbol, yaw, pitch, mesh});
    return mesh;
}
