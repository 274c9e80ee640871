// The colour-blind switch and the symbol of each ring colour. While the switch is on, every ring
// carries its colour's symbol on the front of its upper face, where the camera reads it on every
// ring of a stack; rings of one colour and skin share one generated symbol mesh.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/mono_singleton.h"
#include "engine/render/camera.h"
#include "engine/render/emblem_mesh.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/mesh_shapes.h"

class RingSymbols : public MonoSingleton<RingSymbols> {
    ENGINE_COMPONENT(RingSymbols)
  public:
    static constexpr const char* kSymbolsKey = "Symbols";  // int, 1 shown, 0 hidden (default)

    std::vector<std::string> symbols;  // emblem name of colour id k at entry k - 1
    engine::Color lightInk{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color darkInk{0.12f, 0.16f, 0.22f, 1.0f};
    float size = 1.6f;        // side of the symbol's square, in tube radii of the skin
    float elevation = 50.0f;  // preferred degrees from the ring's outer rim up towards its top
    float lift = 0.004f;      // off the surface, in ring units

    // The stored switch; off for a new player.
    static bool IsOn();
    // Stores the switch and tells every ring.
    void SetOn(bool on);

    // The emblem of `torusId` on the ring shown by `skin`, on the side of `towardsCamera` (a unit
    // direction in the skin renderer's own space); nullptr for an id without a symbol or a mesh
    // it misses.
    std::shared_ptr<engine::Mesh> SymbolMesh(int torusId, const engine::MeshRenderer& skin,
                                             glm::vec3 towardsCamera);
    // The ink that stands out most on a ring of `colour`.
    engine::Color InkFor(const engine::Color& colour) const;

    void Fields(engine::FieldVisitor& f) override;

  protected:
    // Lays the symbols again once the camera has settled in a new direction (the framing of a
    // new board, a turned screen), so they keep facing it.
    void Update() override;

  private:
    struct Direction {
        int yaw = 0, pitch = 0;
        bool operator==(const Direction&) const = default;
    };
    static Direction DirectionOf(glm::vec3 towardsCamera);
    engine::Ref<engine::Camera> m_camera;
    std::optional<Direction> m_seen, m_laid;

    // Where a symbol goes at `degrees` round the ring's axis, `rising` degrees up from its rim,
    // for a camera in the direction `view`.
    engine::EmblemPlacement Placement(const engine::MeshShape& shape, float degrees, float rising,
                                      glm::vec3 view) const;
    // The place on that skin that shows a symbol best to a camera in that direction.
    engine::EmblemPlacement BestPlacement(const engine::MeshRenderer& skin, int yaw, int pitch);

    struct Entry {
        std::weak_ptr<engine::Mesh> surface;
        std::string symbol;
        int yaw = 0, pitch = 0;
        std::weak_ptr<engine::Mesh> mesh;
    };
    std::vector<Entry> m_cache;
    struct Spot {
        std::weak_ptr<engine::Mesh> surface;
        int yaw = 0, pitch = 0;
        engine::EmblemPlacement placement;
    };
    std::vector<Spot> m_spots;
};
