#include "platform/gles/frame_change.h"

#include <bit>

#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/ground_shadow.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_burst.h"
#include "engine/runtime/engine.h"

namespace engine {
namespace {

void AddMaterial(Fingerprint& print, const Material* material) {
    print.Add(material);
    if (!material)
        return;
    // Materials are edited in place (a muted holder's tint), so their values count, not only
    // which one is used.
    print.Add(material->color);
    print.Add(material->transparent);
    print.Add(material->smoothness);
    print.Add(material->metallic);
}

// Where a transform stands in the world, as its local values up the chain of its parents: equal
// chains give equal world matrices, at a fraction of the cost of multiplying them out.
void AddPlacement(Fingerprint& print, const Transform& transform) {
    for (const Transform* t = &transform; t; t = t->parent()) {
        print.Add(t);
        print.Add(t->localPosition());
        print.Add(t->localRotation());
        print.Add(t->localScale());
    }
}

}  // namespace

void Fingerprint::AddWord(std::uint64_t word) {
    // A rotation, an exclusive or and a multiplication by an odd number are each one to one, so
    // a frame that differs from another in one word always hashes differently.
    hash_ = (std::rotl(hash_, 5) ^ word) * 0x9E3779B97F4A7C15ull;
}

void Fingerprint::AddBytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size >= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes, 8);
        AddWord(word);
        bytes += 8;
        size -= 8;
    }
    if (size > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, size);
        AddWord(word ^ (static_cast<std::uint64_t>(size) << 56));
    }
}

SceneFingerprint::Kind SceneFingerprint::KindOf(const Component& component) {
    const std::type_info* type = &typeid(component);
    if (auto it = kinds_.find(type); it != kinds_.end())
        return it->second;
    Kind kind = Kind::None;
    if (dynamic_cast<const MeshRenderer*>(&component))
        kind = Kind::Mesh;
    else if (dynamic_cast<const Camera*>(&component))
        kind = Kind::Camera;
    else if (dynamic_cast<const GroundShadow*>(&component))
        kind = Kind::Shadow;
    else if (dynamic_cast<const ParticleBurst*>(&component))
        kind = Kind::Particles;
    kinds_.emplace(type, kind);
    return kind;
}

void SceneFingerprint::Add(Fingerprint& print, Scene& scene) {
    const ScreenRect area = scene.engine().safeArea();
    print.Add(area);
    camera_ = nullptr;
    // Down the hierarchy, each active object once; objects queued for destruction count too
    // (a spare frame at worst when they go).
    for (const GameObject* root : scene.roots())
        AddObject(print, *root);
    print.Add(camera_);
    if (const Camera* camera = camera_) {
        AddPlacement(print, camera->transform());
        print.Add(camera->fieldOfView());
        print.Add(camera->nearClipPlane());
        print.Add(camera->farClipPlane());
        print.Add(camera->orthographic());
        print.Add(camera->orthographicSize());
        print.Add(camera->backgroundColor());
    }
}

void SceneFingerprint::AddObject(Fingerprint& print, const GameObject& object) {
    if (!object.activeSelf())
        return;
    for (const auto& owned : object.components()) {
        const Component* c = owned.get();
        switch (KindOf(*c)) {
            case Kind::None:
                break;
            case Kind::Mesh: {
                const auto* r = static_cast<const MeshRenderer*>(c);
                if (!r->enabled() || !r->mesh())
                    break;
                // A new shape is a new mesh; a mesh is never rewritten in place.
                print.Add(r->mesh().get());
                AddMaterial(print, r->sharedMaterial().get());
                AddPlacement(print, r->transform());
                break;
            }
            case Kind::Camera:
                // Camera::main's choice: the first enabled one tagged "MainCamera".
                if (!camera_ && c->enabled() && object.CompareTag("MainCamera"))
                    camera_ = static_cast<const Camera*>(c);
                break;
            case Kind::Shadow: {
                const auto* g = static_cast<const GroundShadow*>(c);
                if (!g->enabled())
                    break;
                print.Add(g->radius());
                print.Add(g->strength());
                AddPlacement(print, g->transform());
                break;
            }
            case Kind::Particles: {
                const auto* burst = static_cast<const ParticleBurst*>(c);
                if (!burst->enabled())
                    break;
                print.Add(burst->shape());
                print.Add(burst->particles().size());
                for (const Particle& p : burst->particles()) {
                    print.Add(p.position);
                    print.Add(p.color);
                    print.Add(p.size);
                    print.Add(p.angle);
                }
                break;
            }
        }
    }
    for (const Transform* child : object.transform().children())
        AddObject(print, child->gameObject());
}

void AddUi(Fingerprint& print, const std::vector<UiDrawItem>& items) {
    print.Add(items.size());
    for (const UiDrawItem& item : items) {
        print.Add(item.kind);
        print.Add(item.position);
        print.Add(item.size);
        print.Add(item.color);
        print.Add(item.sprite);
        print.Add(item.spriteFile);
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
}

}  // namespace engine
