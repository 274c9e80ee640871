/*
 * Draws one frame of the scene: clears it, sets the viewport to the safe area, has BuildDrawQueue
 * sort the scene into lists and runs the passes over them. Opaque meshes come first and leave
 * their depth, then floors, backdrop, contact shadows, translucent meshes and particles. One lit
 * program serves meshes, floor and backdrop through two switch uniforms, a second one the quads,
 * so a pass that turns a switch on must turn it off again. Instance records are gathered in
 * scratch vectors, uploaded by Fill and drawn in batches, or item by item with batching off. Init
 * must succeed before Draw.
 */
#include "platform/gles/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "platform/gles/draw_queue.h"
#include "platform/gles/quad_shader.h"
#include "platform/gles/view_depth.h"

namespace engine {
namespace {

// The backdrop's colour at a point of the screen (0..1 both ways): a vertical gradient, a soft
// light above the board and a faint vignette; the same for the backdrop and the floor's fade, so
// they meet without a seam. Computed per pixel in one pass: a still screen costs one draw.
#define SPINDLE_BACKDROP_GLSL                                        \
    "uniform vec3 uBottom;\n"                                        \
    "uniform vec3 uTop;\n"                                           \
    "uniform vec2 uAspect;\n"                                        \
    "vec3 backdrop(vec2 uv) {\n"                                     \
    "    vec3 c = mix(uBottom, uTop, smoothstep(0.0, 1.0, uv.y));\n" \
    "    vec2 g = (uv - vec2(0.5, 0.62)) * uAspect;\n"               \
    "    c += vec3(0.10, 0.09, 0.07) * exp(-3.2 * dot(g, g));\n"     \
    "    vec2 d = uv - vec2(0.5, 0.55);\n"                           \
    "    c *= 1.0 - 0.22 * dot(d, d);\n"                             \
    "    return c;\n"                                                \
    "}\n"

// For the backdrop, vertex ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3): the
// triangle overshoots the screen, and vUv runs 0..1 over the visible part. With z and w both 1 it
// lies at depth 1, behind all that is drawn.
constexpr const char* kLitVs = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
// Per instance (or constant for an item drawn alone); see instancing.h.
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMatrix;
layout(location = 9) in vec4 aAlbedo;
layout(location = 10) in vec2 aSurface;
uniform mat4 uViewProjection;
// The backdrop is drawn by the same program: one triangle that covers the screen.
uniform bool uBackdrop;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vAlbedo;
flat out vec2 vSurface;
void main() {
    if (uBackdrop) {
        vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
        vUv = p * 0.5 + 0.5;
        vWorld = vec3(0.0);
        vNormal = vec3(0.0, 1.0, 0.0);
        vAlbedo = vec4(0.0);
        vSurface = vec2(0.0);
        gl_Position = vec4(p, 1.0, 1.0);
        return;
    }
    vUv = vec2(0.0);
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vAlbedo = aAlbedo;
    vSurface = aSurface;
    gl_Position = uViewProjection * world;
}
)";

// Lighting in linear space; the albedo arrives linear, the result leaves in sRGB.
constexpr const char* kLitFs = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vAlbedo;
flat in vec2 vSurface;
uniform vec3 uEye;
uniform vec3 uTowardsLight;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform float uGroundY;
// The floor is drawn by the same program (one program less for the driver to build and keep).
uniform bool uFloor;
uniform bool uBackdrop;
out vec4 fragColor;

vec3 toSrgb(vec3 c) { return pow(max(c, 0.0), vec3(1.0 / 2.2)); }
// A gentle shoulder instead of a hard clip at white.
vec3 shoulder(vec3 c) { return c / (1.0 + 0.12 * c); }

vec4 lit() {
    vec3 albedo = vAlbedo.rgb;
    float alpha = vAlbedo.a;
    float smoothness = vSurface.x;
    float metallic = vSurface.y;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uEye - vWorld);
    vec3 l = uTowardsLight;

    // Wrapped diffuse softens the terminator, as a large soft box would.
    float nl = dot(n, l);
    float diffuseTerm = max((nl + 0.35) / 1.35, 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, 0.5 + 0.5 * n.y);
    vec3 diffuse = albedo * (uLightColor * diffuseTerm + ambient) * (1.0 - 0.6 * metallic);
    // Surfaces close to the floor catch less of the sky.
    diffuse *= mix(0.72, 1.0, smoothstep(0.0, 0.22, vWorld.y - uGroundY));

    // Blinn-Phong: smoother surfaces get a tighter, brighter highlight; metal tints it.
    float shininess = exp2(1.0 + 6.0 * smoothness);
    vec3 h = normalize(l + v);
    float nh = max(dot(n, h), 0.0);
    float nv = max(dot(n, v), 0.0);
    vec3 highlight = mix(vec3(1.0), albedo * 1.4, metallic);
    vec3 specular = uLightColor * highlight * (1.6 * smoothness * smoothness) *
                    pow(nh, shininess) * smoothstep(0.0, 0.15, nl);
    vec3 f0 = mix(vec3(0.04), albedo, metallic);
    float grazing = 1.0 - nv;
    float grazing2 = grazing * grazing;
    vec3 fresnel = f0 + (1.0 - f0) * (grazing2 * grazing2 * grazing);

    // A soft sky reflection gives glossy surfaces their sheen at grazing angles.
    vec3 r = reflect(-v, n);
    vec3 sky = mix(uGroundAmbient, uSkyAmbient * 1.6, smoothstep(-0.2, 0.8, r.y));
    vec3 sheen = sky * fresnel * smoothness * smoothness;

    vec3 srgb = toSrgb(shoulder(diffuse + specular + sheen));
    // Premultiplied, so that a translucent surface keeps its highlight at full strength.
    vec3 glint = alpha < 1.0 ? toSrgb(shoulder(specular + sheen)) : vec3(0.0);
    return vec4(srgb * alpha + glint * (1.0 - alpha), alpha);
}
)";

// The floor is there to catch the shadows: lit flat (a plane under one directional light is one
// colour), mostly backdrop even near the board, and all backdrop away from it.
constexpr const char* kFloorFs =
    "uniform vec3 uFloorColor;\n"
    "uniform vec3 uFloorCentre;\n"
    "uniform vec2 uFloorFade;\n"
    "uniform vec4 uViewport;\n" SPINDLE_BACKDROP_GLSL
    "vec4 floorColour() {\n"
    "    vec3 back = backdrop((gl_FragCoord.xy - uViewport.xy) / uViewport.zw);\n"
    "    float d = distance(vWorld.xz, uFloorCentre.xz);\n"
    "    float show = 0.35 * (1.0 - smoothstep(uFloorFade.x, uFloorFade.y, d));\n"
    "    return vec4(mix(back, uFloorColor, show), 1.0);\n"
    "}\n"
    "void main() {\n"
    "    fragColor = uBackdrop ? vec4(backdrop(vUv), 1.0) : uFloor ? floorColour() : lit();\n"
    "}\n";

// These three are linear light, multiplied with linear albedo in the shader and in LitFloorColour
// alike, so a change here reaches both.
const glm::vec3 kLightColor{0.80f, 0.78f, 0.74f};
const glm::vec3 kSkyAmbient{0.30f, 0.32f, 0.38f};
const glm::vec3 kGroundAmbient{0.12f, 0.11f, 0.12f};

glm::vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

// Negative channels are raised to 0 first, as a power of a negative base is undefined.
glm::vec3 ToLinear(const Color& c) {
    return glm::pow(glm::max(Rgb(c), glm::vec3(0.0f)), glm::vec3(2.2f));
}

// What the lit shader gives a surface facing straight up, in sRGB.
glm::vec3 LitFloorColour(const Color& c) {
    // The dot product of the light with an upward normal (0,1,0) is just its y, about 0.83, and
    // such a normal takes the sky ambient alone. White in red: 0.80 * (0.83 + 0.35) / 1.35 + 0.30
    // is about 1.0, the shoulder makes it 0.89, and the power 0.95. The formula repeats the
    // constants of lit(), so the two must change together.
    float nl = SceneRenderer::TowardsLight().y;
    glm::vec3 lit = ToLinear(c) * (kLightColor * ((nl + 0.35f) / 1.35f) + kSkyAmbient);
    lit = lit / (1.0f + 0.12f * lit);
    return glm::pow(lit, glm::vec3(1.0f / 2.2f));
}

// Scales screen shares so that a round glow stays round.
glm::vec2 AspectOf(glm::ivec2 pixels) {
    // A 1080x1920 area gives (0.5625, 1): a horizontal share counts for that much less, as it
    // spans fewer pixels. Sizes below 1 are raised to 1, so an empty area does not divide by zero.
    return {static_cast<float>(std::max(pixels.x, 1)) / static_cast<float>(std::max(pixels.y, 1)),
            1.0f};
}

void SetMatrix(GLint location, const glm::mat4& m) {
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace

// Must stay of unit length: the shader and LitFloorColour use it in dot products without
// normalizing it. The draw queue is built with the same direction.
glm::vec3 SceneRenderer::TowardsLight() {
    return glm::normalize(glm::vec3(-0.45f, 0.85f, -0.35f));
}

glm::mat4 CameraView(const Camera& camera) {
    // The engine's camera looks along +z; GL looks along -z, hence the mirrored z row.
    glm::mat4 rotation = glm::mat4_cast(glm::inverse(camera.transform().rotation()));
    // With an unrotated camera at (0,0,-5), the world's origin is first moved to (0,0,5) and then
    // mirrored to (0,0,-5), in front of a GL camera. The mirroring also reverses the winding of
    // triangles, which DrawMeshes answers with glFrontFace.
    glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    return flip * rotation * glm::translate(glm::mat4(1.0f), -camera.transform().position());
}

// The field of view is vertical and in degrees: 200 is cut to 179, while NaN or infinity becomes
// 60, since clamping alone would let a NaN through into the whole matrix.
glm::mat4 CameraProjection(const Camera& camera, const DepthRange& depth) {
    // Clamped as the camera's own mappings clamp it, so pixels and touches agree.
    float fov = std::isfinite(camera.fieldOfView())
                    ? std::clamp(camera.fieldOfView(), 1e-3f, 179.0f)
                    : 60.0f;
    return glm::perspective(glm::radians(fov), camera.aspect(), depth.nearPlane, depth.farPlane);
}

// Needs the GL context current. The names start at 0 and zeros are skipped, so a renderer whose
// Init failed or never ran deletes none of these.
SceneRenderer::~SceneRenderer() {
    const GLuint arrays[] = {emptyVao_, quadVao_, shadowVao_, particleVao_};
    const GLuint buffers[] = {quadVbo_, litBuffer_, shadowBuffer_, particleBuffer_};
    for (GLuint array : arrays)
        if (array)
            glDeleteVertexArrays(1, &array);
    for (GLuint buffer : buffers)
        if (buffer)
            glDeleteBuffers(1, &buffer);
}

bool SceneRenderer::Init(ProgramBinaries* binaries) {
    // The order matters: kFloorFs holds main() and uses lit(), fragColor, vWorld and the switches,
    // all declared in kLitFs.
    const std::string litFs = std::string(kLitFs) + kFloorFs;
    if (!lit_.Build("the lit mesh, floor and backdrop shader", kLitVs, litFs.c_str(), binaries) ||
        !quads_.Build("the shadow, particle and picture shader", kQuadVertexShader,
                      kQuadFragmentShader, binaries))
        return false;
    // Has no arrays enabled, as the backdrop's corners come from gl_VertexID; a vertex array is
    // bound all the same, so no mesh's arrays are read by that draw.
    glGenVertexArrays(1, &emptyVao_);
    // Two triangles over the square -1..1: the six vertices that every glDrawArrays of a shadow or
    // particle counts on.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenBuffers(1, &quadVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glGenBuffers(1, &litBuffer_);
    glGenBuffers(1, &shadowBuffer_);
    glGenBuffers(1, &particleBuffer_);
    // A quad's corners, alone (one item a draw) or with the records of each instance.
    auto quad = [&](GLuint& vao, GLuint instances, void (*enableInstances)()) {
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        // An attribute pointer keeps the buffer bound at the moment it is set, so the instance
        // buffer may be bound only after attribute 0 has taken quadVbo_. The vertex array
        // remembers the buffer's name, not its contents, so Fill can replace the records later
        // without setting it up again.
        if (enableInstances) {
            glBindBuffer(GL_ARRAY_BUFFER, instances);
            enableInstances();
        }
    };
    quad(quadVao_, 0, nullptr);
    quad(shadowVao_, shadowBuffer_, EnableShadowInstanceArrays);
    quad(particleVao_, particleBuffer_, EnableParticleInstanceArrays);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

namespace {

// Replaces the whole content of `buffer` with `records`.
template <typename T>
void Fill(GLuint buffer, const std::vector<T>& records) {
    // glBufferData gives the buffer new storage, so earlier draws still reading the old records
    // are not disturbed, even when DrawSingle refills it many times in a frame. The buffer stays
    // bound, and binding a vertex array does not change that, so litBuffer_ is still bound when
    // PointLitInstanceArrays runs.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(records.size() * sizeof(T)),
                 records.data(), GL_STREAM_DRAW);
}

}  // namespace

void SceneRenderer::Draw(Scene& scene, glm::ivec2 pixels) {
    ++frames_;
    drawCalls_ = 0;
    // Counts drawn frames only: one that SceneCache restores never gets here. The first sweep
    // comes at frame 120.
    if (frames_ % 120 == 0)
        meshes_.DropExpired();
    Camera* camera = Camera::main(scene);
    Color bottom = camera ? camera->backgroundColor() : Color(0.19f, 0.3f, 0.47f, 1.0f);
    // The top is taken from the camera's own colour, before the bottom is shifted. With the
    // default red of 0.19, the top gets 0.19 * 0.45 + 0.55 = 0.64 and the bottom 0.19 * 0.78 +
    // 0.30 * 0.22 = 0.21.
    Color top = glm::mix(bottom, Color(1.0f), 0.55f);
    bottom = glm::mix(bottom, Color(0.30f, 0.42f, 0.62f, 1.0f), 0.22f);

    // The banner's strip, outside the camera's part of the screen, takes the backdrop's foot.
    glViewport(0, 0, pixels.x, pixels.y);
    // glClear obeys the depth mask, and a frame without a camera ends with it off (see
    // DrawBackdrop); without this line the next depth clear would do nothing.
    glDepthMask(GL_TRUE);
    const glm::vec3 strip = Rgb(bottom) * 0.85f;
    glClearColor(strip.r, strip.g, strip.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const ScreenRect area = scene.engine().safeArea();
    // Above the camera's part (under a notch) the backdrop's top edge goes on to the screen's.
    if (const int above = pixels.y - area.y - area.height; above > 0) {
        // The backdrop's colour in the middle of its top edge: its glow and its vignette there.
        const glm::vec3 edge = (Rgb(top) + glm::vec3(0.10f, 0.09f, 0.07f) * 0.63f) * 0.955f;
        // glClear takes no notice of the viewport, so only the scissor confines this colour to the
        // strip. It must be off again afterwards, or the scene would be cut to the strip as well.
        glEnable(GL_SCISSOR_TEST);
        // y counts up from the bottom: with 1920 rows, area.y 100 and height 1740, the strip is
        // the 80 rows from 1840 up.
        glScissor(0, area.y + area.height, pixels.x, above);
        // At uv (0.5, 1) the shader's glow is exp(-3.2 * 0.38 * 0.38) = 0.63 and its vignette 1 -
        // 0.22 * 0.45 * 0.45 = 0.955, the two factors in `edge`. Change them along with the
        // backdrop's constants, or a seam shows.
        glClearColor(edge.r, edge.g, edge.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    // Kept for DrawFloors, whose shader needs it to turn window pixels into shares of this area.
    viewport_ = {area.x, area.y, area.width, area.height};
    glViewport(area.x, area.y, area.width, area.height);
    // The backdrop spans the camera's part of the screen, not the banner's strip.
    const glm::ivec2 shown{area.width, area.height};
    // Without a camera there is no view to draw meshes through, so the frame is the backdrop
    // alone.
    if (!camera) {
        DrawBackdrop(bottom, top, shown);
        return;
    }
    DrawMeshes(BuildDrawQueue(scene, *camera, TowardsLight()), *camera, shown, bottom, top);
}

// The triangle lies at depth 1, the value the depth clear leaves by default, so GL_LEQUAL passes
// just where nothing nearer was drawn; GL_LESS would reject it everywhere. It returns with depth
// writes and culling off, and later passes set their own.
void SceneRenderer::DrawBackdrop(const Color& bottom, const Color& top, glm::ivec2 pixels) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    lit_.Use();
    glUniform1i(lit_.Uniform("uBackdrop"), 1);
    glUniform3fv(lit_.Uniform("uBottom"), 1, glm::value_ptr(Rgb(bottom)));
    glUniform3fv(lit_.Uniform("uTop"), 1, glm::value_ptr(Rgb(top)));
    glUniform2fv(lit_.Uniform("uAspect"), 1, glm::value_ptr(AspectOf(pixels)));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // The switch stays with the program: left on, every later mesh would be turned into the
    // backdrop's triangle.
    glUniform1i(lit_.Uniform("uBackdrop"), 0);
    ++drawCalls_;
}

// The item's values go in as constant attributes. Those belong to the context, not to the vertex
// array, so they are set anew before each draw.
void SceneRenderer::DrawAlone(const MeshDraw& draw) {
    const GpuGeometry& geometry = meshes_.Get(draw.mesh);
    glBindVertexArray(geometry.vao);
    SetLitInstance(MakeLitInstance(draw));
    glDrawElements(GL_TRIANGLES, geometry.indexCount, GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
}

void SceneRenderer::DrawSingle(const MeshDraw& draw) {
    if (!batching_) {
        DrawAlone(draw);
        return;
    }
    const GpuGeometry& geometry = meshes_.Get(draw.mesh);
    // Overwrites the scratch of DrawOpaque, which has already uploaded and drawn its batches by
    // the time floors and translucent items come here.
    litInstances_.assign(1, MakeLitInstance(draw));
    Fill(litBuffer_, litInstances_);
    glBindVertexArray(geometry.instancedVao);
    // DrawOpaque may have left this mesh's instance arrays pointing at a later record, while the
    // buffer now holds just one, at 0.
    PointLitInstanceArrays(0);
    glDrawElementsInstanced(GL_TRIANGLES, geometry.indexCount, GL_UNSIGNED_INT, nullptr, 1);
    ++drawCalls_;
}

void SceneRenderer::DrawOpaque(const std::vector<MeshDraw>& draws) {
    if (!batching_) {
        for (const MeshDraw& draw : draws)
            if (!draw.floor)
                DrawAlone(draw);
        return;
    }
    // Nearest first, so that the depth test spares the shading of what is hidden behind; one
    // batch per mesh, in the order each first shows up. The depth test makes the order of
    // opaque draws immaterial to the picture.
    order_.clear();
    for (std::size_t i = 0; i < draws.size(); ++i)
        if (!draws[i].floor)
            order_.push_back(i);
    // Sorts indices, not the draws themselves; equal depths keep the queue's order.
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
        return draws[a].viewDepth < draws[b].viewDepth;
    });
    // A counting sort by mesh in three steps: count the items of each batch, turn the counts into
    // start positions, then write the records. Say mesh A at depths 5 and 3 and mesh B at depth 2:
    // the order is B, A3, A5, the batches are B (first 0, count 1) and A (first 1, count 2), and
    // the records lie as B, A3, A5 in one buffer.
    batches_.clear();
    batchIndex_.clear();
    // Indexed by position in `draws`, not in order_; a floor's entry stays at 0 and is not read.
    batchOf_.assign(draws.size(), 0);
    for (std::size_t i : order_) {
        // The address is both the key of the batch and what it draws from later, so a geometry
        // must stay where it is while the following items are looked up.
        const GpuGeometry* geometry = &meshes_.Get(draws[i].mesh);
        auto [it, added] = batchIndex_.try_emplace(geometry, batches_.size());
        if (added)
            batches_.push_back({geometry, 0, 0});
        batchOf_[i] = it->second;
        ++batches_[it->second].count;
    }
    std::size_t total = 0;
    for (Batch& batch : batches_) {
        batch.first = total;
        total += batch.count;
        // Back to zero to serve as the write position in the next loop, which brings it up to the
        // full count again.
        batch.count = 0;
    }
    litInstances_.resize(total);
    for (std::size_t i : order_) {
        Batch& batch = batches_[batchOf_[i]];
        litInstances_[batch.first + batch.count++] = MakeLitInstance(draws[i]);
    }
    // With no items, or floors alone, there is nothing to upload or draw.
    if (litInstances_.empty())
        return;
    Fill(litBuffer_, litInstances_);
    for (const Batch& batch : batches_) {
        glBindVertexArray(batch.geometry->instancedVao);
        // OpenGL ES 3.0 has no instanced draw that starts at a given record, so the arrays are
        // moved to the batch's first one instead.
        PointLitInstanceArrays(batch.first);
        glDrawElementsInstanced(GL_TRIANGLES, batch.geometry->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.count));
        ++drawCalls_;
    }
}

void SceneRenderer::DrawMeshes(const DrawQueue& queue, const Camera& camera, glm::ivec2 pixels,
                               const Color& backdropBottom, const Color& backdropTop) {
    // The camera's own planes hold unless fitting is on, which replaces them below.
    DepthRange depth = CameraDepthRange(camera);
    if (fitDepth_) {
        // Spheres are moved into the world by each item's model matrix. A floor's sphere is left
        // out; SceneDepthRange is only told that there is one.
        bounds_.clear();
        bool floor = false;
        for (const auto* draws : {&queue.opaque, &queue.transparent})
            for (const MeshDraw& draw : *draws) {
                if (draw.floor)
                    floor = true;
                else
                    bounds_.push_back(Transformed(meshes_.Get(draw.mesh).bounds, draw.model));
            }
        depth = SceneDepthRange(camera, bounds_, queue, floor);
    }
    // Applied right to left: world to camera space, then to clip space. Meshes, shadows and
    // particles all get this one matrix, so their depths can be compared.
    const glm::mat4 viewProjection = CameraProjection(camera, depth) * CameraView(camera);
    const glm::vec3 eye = camera.transform().position();

    lit_.Use();
    // Uniforms stay with the program, so what is set here also serves the floors and the
    // translucent items, though the quad program is used in between.
    SetMatrix(lit_.Uniform("uViewProjection"), viewProjection);
    glUniform3fv(lit_.Uniform("uEye"), 1, glm::value_ptr(eye));
    glUniform3fv(lit_.Uniform("uTowardsLight"), 1, glm::value_ptr(TowardsLight()));
    glUniform3fv(lit_.Uniform("uLightColor"), 1, glm::value_ptr(kLightColor));
    glUniform3fv(lit_.Uniform("uSkyAmbient"), 1, glm::value_ptr(kSkyAmbient));
    glUniform3fv(lit_.Uniform("uGroundAmbient"), 1, glm::value_ptr(kGroundAmbient));
    glUniform1f(lit_.Uniform("uGroundY"), queue.groundY);
    glUniform1i(lit_.Uniform("uFloor"), 0);

    // The camera's mirrored z turns outward faces clockwise on screen.
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    DrawOpaque(queue.opaque);
    // The floor and the backdrop cover most of the screen: drawn after the objects, they only
    // shade what is still uncovered.
    DrawFloors(queue, camera, pixels, backdropBottom, backdropTop);
    DrawBackdrop(backdropBottom, backdropTop, pixels);
    // Shadows blend over what is already there, so the floor and the backdrop must have been drawn
    // before them.
    DrawShadows(queue, viewProjection);

    // DrawShadows may have switched to the quad program.
    lit_.Use();
    glEnable(GL_BLEND);
    // The shader's colour is already multiplied by alpha, hence GL_ONE. At alpha 0.25 the surface
    // adds a quarter of its colour plus three quarters of its highlight, over three quarters of
    // what lies behind.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Translucent items are tested against the opaque depth but leave none of their own, so they
    // do not hide one another. Each costs two draw calls.
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    // Each translucent item on its own, farthest first: batched, they would blend out of order.
    for (const MeshDraw& draw : queue.transparent) {
        // Inner faces first, so a translucent ring shows its far side through its near side.
        glCullFace(GL_FRONT);
        DrawSingle(draw);
        glCullFace(GL_BACK);
        DrawSingle(draw);
    }
    DrawParticles(queue, camera, viewProjection);
    // Depth writes, culling and blending are put back whether or not DrawParticles ran or returned
    // early.
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void SceneRenderer::DrawParticles(const DrawQueue& queue, const Camera& camera,
                                  const glm::mat4& viewProjection) {
    if (queue.particles.empty())
        return;
    quads_.Use();
    SetMatrix(quads_.Uniform("uViewProjection"), viewProjection);
    glUniform1i(quads_.Uniform("uKind"), static_cast<int>(QuadKind::Particle));
    const glm::quat rotation = camera.transform().rotation();
    // The camera's own axes in world space, handed to the shader so that a particle's quad can be
    // spread parallel to the picture plane whichever way the camera turns.
    const glm::vec3 right = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    glUniform3fv(quads_.Uniform("uRight"), 1, glm::value_ptr(right));
    glUniform3fv(quads_.Uniform("uUp"), 1, glm::value_ptr(up));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    if (!batching_) {
        // The corners come from the array, and the rest of the record is set as constants before
        // each draw, in the same order as the batch below.
        glBindVertexArray(quadVao_);
        for (const ParticleDraw& p : queue.particles) {
            SetParticleInstance(MakeParticleInstance(p));
            glDrawArrays(GL_TRIANGLES, 0, 6);
            ++drawCalls_;
        }
        return;
    }
    // The instances of one call are drawn one after another, so they blend in the queue's order.
    particleInstances_.clear();
    for (const ParticleDraw& p : queue.particles)
        particleInstances_.push_back(MakeParticleInstance(p));
    Fill(particleBuffer_, particleInstances_);
    glBindVertexArray(particleVao_);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(particleInstances_.size()));
    ++drawCalls_;
}

// Relies on DrawMeshes for the program, the matrix and the depth writes: the depth a floor leaves
// keeps DrawBackdrop off its pixels.
void SceneRenderer::DrawFloors(const DrawQueue& queue, const Camera& camera, glm::ivec2 pixels,
                               const Color& backdropBottom, const Color& backdropTop) {
    const FloorFade fade = FloorFadeFor(camera, queue.groundY);
    // The lit program is in use, its view set.
    glUniform1i(lit_.Uniform("uFloor"), 1);
    glUniform3fv(lit_.Uniform("uFloorCentre"), 1, glm::value_ptr(fade.centre));
    // Within the inner distance the floor colour shows at its full 0.35, beyond the outer one not
    // at all. smoothstep is undefined unless inner is less than outer.
    glUniform2f(lit_.Uniform("uFloorFade"), fade.inner, fade.outer);
    glUniform3fv(lit_.Uniform("uBottom"), 1, glm::value_ptr(Rgb(backdropBottom)));
    glUniform3fv(lit_.Uniform("uTop"), 1, glm::value_ptr(Rgb(backdropTop)));
    glUniform2fv(lit_.Uniform("uAspect"), 1, glm::value_ptr(AspectOf(pixels)));
    // gl_FragCoord counts from the window's corner, not the viewport's. With y 100 and height
    // 1740, row 970 gives (970 - 100) / 1740 = 0.5, the same share as the backdrop's vUv there.
    glUniform4f(lit_.Uniform("uViewport"), static_cast<float>(viewport_.x),
                static_cast<float>(viewport_.y), static_cast<float>(viewport_.z),
                static_cast<float>(viewport_.w));
    const GLint colour = lit_.Uniform("uFloorColor");
    glDisable(GL_CULL_FACE);  // seen from below it still hides the backdrop
    for (const MeshDraw& draw : queue.opaque) {
        if (!draw.floor)
            continue;
        // One colour for the whole floor, worked out here once instead of at each pixel. A floor
        // item must carry a material.
        glUniform3fv(colour, 1, glm::value_ptr(LitFloorColour(draw.material->color)));
        DrawSingle(draw);
    }
    // Left on, the translucent items drawn next by this program would be coloured as floor.
    glUniform1i(lit_.Uniform("uFloor"), 0);
}

void SceneRenderer::DrawShadows(const DrawQueue& queue, const glm::mat4& viewProjection) {
    if (queue.shadows.empty())
        return;
    quads_.Use();
    SetMatrix(quads_.Uniform("uViewProjection"), viewProjection);
    glUniform1i(quads_.Uniform("uKind"), static_cast<int>(QuadKind::Shadow));
    glUniform3f(quads_.Uniform("uShadowColor"), 0.10f, 0.12f, 0.20f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the shadows a little toward the viewer in depth, so that quads lying on
    // the floor pass the depth test instead of flickering against it.
    glPolygonOffset(-1.0f, -4.0f);
    if (batching_) {
        shadowInstances_.clear();
        for (const ContactShadow& s : queue.shadows)
            shadowInstances_.push_back(MakeShadowInstance(s));
        Fill(shadowBuffer_, shadowInstances_);
        glBindVertexArray(shadowVao_);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(shadowInstances_.size()));
        ++drawCalls_;
    } else {
        glBindVertexArray(quadVao_);
        for (const ContactShadow& s : queue.shadows) {
            SetShadowInstance(MakeShadowInstance(s));
            glDrawArrays(GL_TRIANGLES, 0, 6);
            ++drawCalls_;
        }
    }
    // The offset would otherwise shift the depth of the translucent meshes too. The other states
    // go back to those of the opaque pass; DrawMeshes then sets its own for blending.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace engine
