/*
 * Reduces a frame to one 64-bit number by feeding its values, in a fixed order, through a running
 * byte hash. FrameSignature starts a new Fingerprint on each call and returns its state: frame
 * size first, then the main camera with its draw queue, then the UI items. Order counts as much as
 * the values do, and a property that is not added here can change without changing the result.
 */
#include "platform/web/frame_signature.h"

#include <cstring>
#include <string>

#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "platform/sdl/draw_queue.h"
#include "platform/sdl/scene_renderer.h"

namespace engine {
namespace {

// FNV-1a over the bytes of what is drawn.
class Fingerprint {
  public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            value_ = (value_ ^ bytes[i]) * 1099511628211ull;
    }
    // Hashes the object's own bytes, so a pointer counts by its address; types that keep their
    // data elsewhere need an overload, as std::string has.
    template <class T>
    void Add(const T& value) {
        Add(&value, sizeof value);
    }
    void Add(const std::string& text) {
        // The length marks where a text ends: without it "ab" then "c" would hash like "a" then
        // "bc".
        Add(text.size());
        Add(text.data(), text.size());
    }
    void Add(const Color& c) {
        for (float f : {c.r, c.g, c.b, c.a})
            Add(f);
    }
    std::uint64_t value() const { return value_; }

  private:
    std::uint64_t value_ = 1469598103934665603ull;
};

}  // namespace

std::uint64_t FrameSignature(Scene& scene, const std::vector<UiDrawItem>& ui, glm::ivec2 pixels) {
    Fingerprint print;
    print.Add(pixels);
    // Without a main camera, only the frame size and the UI decide the result.
    if (Camera* camera = Camera::main(scene)) {
        print.Add(camera->gameObject().transform().localToWorldMatrix());
        print.Add(camera->fieldOfView());
        print.Add(camera->orthographic());
        print.Add(camera->orthographicSize());
        const DrawQueue queue = BuildDrawQueue(scene, *camera, SceneRenderer::TowardsLight());
        for (const auto* list : {&queue.opaque, &queue.transparent}) {
            // The counts keep the lists apart: one mesh moving from opaque to transparent turns 1,
            // 0 into 0, 1.
            print.Add(list->size());
            for (const MeshDraw& draw : *list) {
                // Only the address goes in, not the vertices, so results compare within one run
                // only.
                print.Add(draw.mesh.get());
                print.Add(draw.model);
                print.Add(draw.material->color);
                print.Add(draw.material->smoothness);
                print.Add(draw.material->metallic);
                print.Add(draw.floor);
            }
        }
        print.Add(queue.shadows.size());
        for (const ContactShadow& shadow : queue.shadows) {
            print.Add(shadow.centre);
            print.Add(shadow.radius);
            print.Add(shadow.strength);
        }
        print.Add(queue.particles.size());
        for (const ParticleDraw& particle : queue.particles) {
            print.Add(particle.position);
            print.Add(particle.color);
            print.Add(particle.size);
            print.Add(particle.angle);
        }
    }
    print.Add(ui.size());
    for (const UiDrawItem& item : ui) {
        print.Add(item.kind);
        print.Add(item.position);
        print.Add(item.size);
        print.Add(item.color);
        print.Add(item.sprite);
        print.Add(item.preserveAspect);
        print.Add(item.text);
        print.Add(item.fontSize);
        print.Add(item.bold);
        print.Add(item.alignment);
        print.Add(item.pressed);
        print.Add(item.clip.has_value());
        if (item.clip) {
            print.Add(item.clip->min);
            print.Add(item.clip->max);
        }
    }
    return print.value();
}

}  // namespace engine
