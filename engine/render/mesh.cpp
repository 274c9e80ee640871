/*
 * Generates torus, cylinder, box and plane meshes and gives a renderer component its mesh and
 * material. BuildMesh picks a generator from the shape's kind; the generators clamp their sizes
 * and segment counts, then add vertices and triangles through shared helpers. Triangles are
 * ordered so that the cross product of their edges points along the outward normal, and new shapes
 * must keep to that. MeshRenderer builds its mesh on Awake or SetShape, and copies a shared
 * material the first time a caller asks for one to change.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <array>
#include <glm/gtc/constants.hpp>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/resources/fields.h"

namespace engine {
namespace {

constexpr float kMinLength = 1e-4f;
constexpr int kMinSegments = 3;
// The upper bound also keeps the int arithmetic in MakeTorus in range: 1024 * 1024 * 6 is
// 6,291,456 indices.
constexpr int kMaxSegments = 1024;

// Written so that NaN fails the comparison too and becomes the minimum, as zero and negative
// values do.
float Length(float value) {
    return value > kMinLength ? value : kMinLength;
}
int Segments(int value) {
    return std::clamp(value, kMinSegments, kMaxSegments);
}

std::uint32_t Index(std::size_t i) {
    return static_cast<std::uint32_t>(i);
}

// A quad a-b-c-d (counter-clockwise seen from the side it faces) as two triangles.
void AddQuad(Mesh& mesh, std::size_t a, std::size_t b, std::size_t c, std::size_t d) {
    mesh.indices.insert(mesh.indices.end(),
                        {Index(a), Index(b), Index(c), Index(a), Index(c), Index(d)});
}

void AddVertex(Mesh& mesh, const glm::vec3& position, const glm::vec3& normal) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
}

// Step 0 lies on +X and a quarter turn on +Z. The winding of the torus and cylinder depends on
// this direction.
glm::vec3 Around(int i, int count) {
    float angle = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(count);
    return {std::cos(angle), 0.0f, std::sin(angle)};
}

// Four corners of a face with normal n = cross(u, v), u and v scaled to half the face.
void AddFace(Mesh& mesh, const glm::vec3& centre, const glm::vec3& n, const glm::vec3& u,
             const glm::vec3& v) {
    // Taken before the vertices are added, so it is the index of the first of them. Each face owns
    // its four vertices, which keeps its normal flat and its edges sharp.
    std::size_t base = mesh.positions.size();
    AddVertex(mesh, centre - u - v, n);
    AddVertex(mesh, centre + u - v, n);
    AddVertex(mesh, centre + u + v, n);
    AddVertex(mesh, centre - u + v, n);
    AddQuad(mesh, base, base + 1, base + 2, base + 3);
}

}  // namespace

// The ring lies in the XZ plane round the origin. Major radius 1 and minor 0.25 give an outer
// radius of 1.25 and a hole of radius 0.75.
Mesh MakeTorus(float majorRadius, float minorRadius, int majorSegments, int minorSegments) {
    const float major = Length(majorRadius);
    const float minor = Length(minorRadius);
    const int ring = Segments(majorSegments);
    const int tube = Segments(minorSegments);
    Mesh mesh;
    mesh.positions.reserve(static_cast<std::size_t>(ring * tube));
    mesh.normals.reserve(static_cast<std::size_t>(ring * tube));
    for (int i = 0; i < ring; ++i) {
        glm::vec3 outward = Around(i, ring);
        for (int j = 0; j < tube; ++j) {
            float angle = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(tube);
            // `outward` is horizontal and of unit length, so mixing it with +Y by cosine and sine
            // gives a unit normal.
            glm::vec3 normal = outward * std::cos(angle) + glm::vec3(0.0f, std::sin(angle), 0.0f);
            AddVertex(mesh, outward * major + normal * minor, normal);
        }
    }
    // Indices wrap, so the last segment joins the first without duplicate vertices. With ring 4
    // and tube 3, at(4, 0) is vertex 0 again.
    auto at = [&](int i, int j) {
        return static_cast<std::size_t>((i % ring) * tube + (j % tube));
    };
    mesh.indices.reserve(static_cast<std::size_t>(ring * tube * 6));
    for (int i = 0; i < ring; ++i)
        for (int j = 0; j < tube; ++j)
            AddQuad(mesh, at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
    return mesh;
}

// Stands on y = 0 and rises to `height`, unlike the box, which is centred on the origin.
Mesh MakeCylinder(float radius, float height, int segments) {
    const float r = Length(radius);
    const float h = Length(height);
    const int count = Segments(segments);
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    Mesh mesh;
    // Side: bottom and top ring with outward normals.
    for (int i = 0; i < count; ++i) {
        glm::vec3 outward = Around(i, count);
        AddVertex(mesh, outward * r, outward);
        AddVertex(mesh, outward * r + up * h, outward);
    }
    // The side's vertices come in pairs, bottom at 2i and top at 2i + 1, and the modulo closes the
    // ring.
    auto side = [&](int i, bool top) { return static_cast<std::size_t>((i % count) * 2 + top); };
    for (int i = 0; i < count; ++i)
        AddQuad(mesh, side(i, false), side(i, true), side(i + 1, true), side(i + 1, false));
    // Caps: a centre and a ring each, with flat normals.
    for (bool top : {false, true}) {
        glm::vec3 normal = top ? up : -up;
        glm::vec3 lift = top ? up * h : glm::vec3(0.0f);
        std::size_t centre = mesh.positions.size();
        // The caps repeat the rim positions because their normals point up or down while the
        // side's point outward; sharing vertices would round off the edge's shading.
        AddVertex(mesh, lift, normal);
        for (int i = 0; i < count; ++i)
            AddVertex(mesh, Around(i, count) * r + lift, normal);
        for (int i = 0; i < count; ++i) {
            std::uint32_t a = Index(centre + 1 + static_cast<std::size_t>(i));
            std::uint32_t b = Index(centre + 1 + static_cast<std::size_t>((i + 1) % count));
            // The order is reversed between the caps so that each faces away from the cylinder.
            if (top)
                mesh.indices.insert(mesh.indices.end(), {Index(centre), b, a});
            else
                mesh.indices.insert(mesh.indices.end(), {Index(centre), a, b});
        }
    }
    return mesh;
}

Mesh MakeBox(glm::vec3 size) {
    // A negative size gives the same box as its positive value, and a zero becomes the minimum
    // length instead of a flat face.
    const glm::vec3 h{Length(std::abs(size.x)) * 0.5f, Length(std::abs(size.y)) * 0.5f,
                      Length(std::abs(size.z)) * 0.5f};
    const glm::vec3 x{h.x, 0.0f, 0.0f};
    const glm::vec3 y{0.0f, h.y, 0.0f};
    const glm::vec3 z{0.0f, 0.0f, h.z};
    const glm::vec3 nx{1.0f, 0.0f, 0.0f};
    const glm::vec3 ny{0.0f, 1.0f, 0.0f};
    const glm::vec3 nz{0.0f, 0.0f, 1.0f};
    Mesh mesh;
    // In each call the cross product of the last two arguments points along the normal, which is
    // why their order flips on the opposite face.
    AddFace(mesh, x, nx, y, z);
    AddFace(mesh, -x, -nx, z, y);
    AddFace(mesh, y, ny, z, x);
    AddFace(mesh, -y, -ny, x, z);
    AddFace(mesh, z, nz, x, y);
    AddFace(mesh, -z, -nz, y, x);
    return mesh;
}

// `size.y` is the extent along Z. The single face points up, as z cross x gives +Y.
Mesh MakePlane(glm::vec2 size) {
    const float hx = Length(std::abs(size.x)) * 0.5f;
    const float hz = Length(std::abs(size.y)) * 0.5f;
    Mesh mesh;
    AddFace(mesh, glm::vec3(0.0f), {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, hz}, {hx, 0.0f, 0.0f});
    return mesh;
}

std::shared_ptr<Mesh> BuildMesh(const MeshShape& shape) {
    // An empty kind means no mesh was asked for and stays quiet; an unknown kind also gives
    // nullptr, but is logged.
    if (shape.kind.empty())
        return nullptr;
    if (shape.kind == "torus")
        return std::make_shared<Mesh>(
            MakeTorus(shape.radius, shape.tubeRadius, shape.segments, shape.tubeSegments));
    if (shape.kind == "cylinder")
        return std::make_shared<Mesh>(MakeCylinder(shape.radius, shape.height, shape.segments));
    if (shape.kind == "box")
        return std::make_shared<Mesh>(MakeBox(shape.size));
    // The plane takes x and z of the size and ignores y.
    if (shape.kind == "plane")
        return std::make_shared<Mesh>(MakePlane(glm::vec2(shape.size.x, shape.size.z)));
    log::Error("MeshRenderer: unknown mesh kind \"" + shape.kind +
               "\" (torus, cylinder, box or plane)");
    return nullptr;
}

void MeshRenderer::Fields(FieldVisitor& f) {
    f.Field("meshKind", shape_.kind);
    f.Field("radius", shape_.radius);
    f.Field("tubeRadius", shape_.tubeRadius);
    f.Field("height", shape_.height);
    f.Field("segments", shape_.segments);
    f.Field("tubeSegments", shape_.tubeSegments);
    f.Field("size", shape_.size);
    f.Field("material", sharedMaterial_);
}

void MeshRenderer::Awake() {
    // A mesh set earlier, as by SetShape before waking, is kept.
    if (!mesh_)
        mesh_ = BuildMesh(shape_);
}

void MeshRenderer::SetShape(MeshShape shape) {
    shape_ = std::move(shape);
    // An empty or unknown kind leaves the renderer without a mesh; the old one is not kept.
    mesh_ = BuildMesh(shape_);
}

Material& MeshRenderer::material() {
    // The first call swaps the shared material for a private copy, or a default one when there is
    // none, so changes do not reach other renderers. Later calls return that same copy.
    if (!ownsMaterial_) {
        sharedMaterial_ = sharedMaterial_ ? sharedMaterial_->Clone() : std::make_shared<Material>();
        ownsMaterial_ = true;
    }
    return *sharedMaterial_;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    sharedMaterial_ = std::move(material);
    // Forgets any private copy, so the next call to material() clones again and the newly shared
    // material stays unchanged.
    ownsMaterial_ = false;
}

}  // namespace engine
