/*
 * Turns the scene into flat lists that a renderer can draw without walking the scene again.
 * BuildDrawQueue first finds the ground height, then sorts each visible mesh into opaque or
 * transparent and gives rings and holder bases a contact shadow, and finally adds authored ground
 * shadows and particles. Materials are held by raw pointer, so the queue is meant for immediate
 * use.
 */
#include "platform/gles/draw_queue.h"

#include <algorithm>

#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/render/camera.h"
#include "engine/render/ground_shadow.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_burst.h"

namespace engine {
namespace {

// How high above the ground a shadow fades out entirely, in world units.
constexpr float kShadowFadeHeight = 3.0f;
constexpr float kHolderShadowStrength = 0.55f;
constexpr float kRingShadowStrength = 0.35f;

// One static instance, so the pointer stored in a MeshDraw stays valid after the call.
const Material& DefaultMaterial() {
    static const Material material;
    return material;
}

bool IsHolderBase(const MeshRenderer& renderer) {
    const Transform* parent = renderer.transform().parent();
    const std::string& kind = renderer.shape().kind;
    return (kind == "cylinder" || kind == "plinth") && parent &&
           parent->gameObject().CompareTag("Holder");
}

// Radius of the shape's footprint on the ground before scaling.
float FootprintRadius(const MeshShape& shape) {
    return shape.kind == "torus" ? shape.radius + shape.tubeRadius : shape.radius;
}

}  // namespace

DrawQueue BuildDrawQueue(Scene& scene, const Camera& camera, glm::vec3 towardsLight) {
    DrawQueue queue;
    // The ground is looked for in a pass of its own because shadows need its height and the plane
    // may come after the objects standing on it.
    auto renderers = scene.FindObjectsOfType<MeshRenderer>();
    for (const MeshRenderer* r : renderers)
        if (r->enabled() && r->mesh() && r->shape().kind == "plane") {
            queue.groundY = r->transform().position().y;
            break;
        }

    const glm::vec3 eye = camera.transform().position();
    const glm::vec3 forward = camera.forward();
    for (const MeshRenderer* r : renderers) {
        if (!r->enabled() || !r->mesh())
            continue;
        MeshDraw draw;
        draw.mesh = r->mesh();
        draw.model = r->transform().localToWorldMatrix();
        draw.material = r->sharedMaterial() ? r->sharedMaterial().get() : &DefaultMaterial();
        const glm::vec3 centre{draw.model[3]};
        // Depth along the view direction, not straight distance; negative behind the camera.
        draw.viewDepth = glm::dot(centre - eye, forward);
        draw.floor = r->shape().kind == "plane";
        if (draw.material->transparent) {
            queue.transparent.push_back(std::move(draw));
            continue;
        }

        const bool ring = r->shape().kind == "torus";
        if (ring || IsHolderBase(*r)) {
            // The length of the matrix's x axis stands for the whole scale, which fits evenly
            // scaled shapes.
            const float scale = glm::length(glm::vec3(draw.model[0]));
            // Height of the lift above the ground, never negative. A ring lying flat has its
            // centre one tube radius up, so that is taken off to give 0.
            float height = std::max(0.0f, centre.y - queue.groundY);
            if (ring)
                height = std::max(0.0f, height - r->shape().tubeRadius * scale);
            // A ring lifted by 1.5 has fade 0.5, and squaring leaves a quarter of its strength,
            // 0.0875. From about 2.64 upwards a ring falls under the 0.005 cut-off and adds no
            // shadow.
            const float fade = std::clamp(1.0f - height / kShadowFadeHeight, 0.0f, 1.0f);
            ContactShadow shadow;
            // Lifted objects cast their shadow part of the way along the light.
            glm::vec2 slide = towardsLight.y > 0.05f
                                  ? -glm::vec2(towardsLight.x, towardsLight.z) / towardsLight.y
                                  : glm::vec2(0.0f);
            // With light from (0.6, 0.8, 0) and a height of 1, the full slide of -0.75 in x is
            // halved to -0.375. The 0.05 test keeps a nearly level light from throwing the shadow
            // far away.
            slide *= 0.5f * height;
            shadow.centre = {centre.x + slide.x, queue.groundY, centre.z + slide.y};
            // Wider than the footprint, so that the blur shows around what stands on it.
            shadow.radius = FootprintRadius(r->shape()) * scale * (1.7f + 0.4f * height);
            shadow.strength = (ring ? kRingShadowStrength : kHolderShadowStrength) * fade * fade;
            if (shadow.strength > 0.005f)
                queue.shadows.push_back(shadow);
        }
        queue.opaque.push_back(std::move(draw));
    }
    for (const GroundShadow* g : scene.FindObjectsOfType<GroundShadow>()) {
        if (!g->enabled() || !(g->strength() > 0.0f))
            continue;
        const glm::vec3 at = g->transform().position();
        // Only x and z come from the object; the shadow is laid at ground height whatever the
        // object's own.
        queue.shadows.push_back({{at.x, queue.groundY, at.z}, g->radius(), g->strength()});
    }
    for (const ParticleBurst* burst : scene.FindObjectsOfType<ParticleBurst>()) {
        if (!burst->enabled())
            continue;
        const bool confetti = burst->shape() == ParticleShape::Confetti;
        for (const Particle& p : burst->particles())
            if (p.color.a > 0.0f)
                queue.particles.push_back({p.position, p.color, p.size, p.angle, confetti});
    }
    // Blending needs the far ones drawn first. The stable sort keeps meshes of equal depth in
    // scene order, so they do not swap between frames.
    std::stable_sort(
        queue.transparent.begin(), queue.transparent.end(),
        [](const MeshDraw& a, const MeshDraw& b) { return a.viewDepth > b.viewDepth; });
    return queue;
}

}  // namespace engine
