// The colour-blind symbols: one of its own for each colour, on the upper face of every skin,
// uncovered and big enough to read on every ring of the biggest boards on every screen shape,
// and carried along by the ring and the switch.
#include "core/ring_symbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/camera_manager.h"
#include "core/config_manager.h"
#include "core/holder.h"
#include "core/level.h"
#include "core/level_manager.h"
#include "core/ring_symbol.h"
#include "core/torus.h"
#include "engine/render/camera.h"
#include "engine/render/emblem_mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/mesh_shapes.h"
#include "engine/resources/resources.h"
#include "skins/skin_manager.h"
#include "skins/skin_model.h"
#include "support/game_fixture.h"

namespace {

std::unique_ptr<engine::PreferenceStore> Store(bool symbols) {
    auto store = engine::PreferenceStore::OpenInMemory();
    if (symbols)
        store->SetInt(RingSymbols::kSymbolsKey, 1);
    return store;
}

engine::MeshRenderer* SymbolOf(const Torus& ring) {
    const RingSymbol* symbol = ring.gameObject().GetComponent<RingSymbol>();
    engine::GameObject* object = symbol ? symbol->symbol() : nullptr;
    return object ? object->GetComponent<engine::MeshRenderer>() : nullptr;
}

std::vector<Torus*> Rings() {
    std::vector<Torus*> rings;
    for (Holder* holder : LevelManager::Instance()->CurrentLevelModel()->holders())
        for (Torus* ring : holder->Rings())
            rings.push_back(ring);
    return rings;
}

class Symbols : public GameFixture {};

TEST_F(Symbols, EveryColourHasASymbolOfItsOwnOnTheUpperFrontOfEverySkin) {
    BootAndStart(ShippedDataRoot(), Store(true));
    RingSymbols* symbols = RingSymbols::Instance();
    const auto& colours = ConfigManager::Instance()->torusColors;
    ASSERT_EQ(symbols->symbols.size(), colours.size());
    const std::set<std::string> names(symbols->symbols.begin(), symbols->symbols.end());
    EXPECT_EQ(names.size(), colours.size()) << "no two colours share a symbol";

    const auto& skins = SkinManager::Instance()->GetSkinList();
    ASSERT_FALSE(skins.empty());
    // The camera as it frames a board: in front, looking down some 28 degrees.
    const glm::vec3 front{0.0f, 0.0f, -1.0f};
    const glm::vec3 view = glm::normalize(front + glm::vec3(0.0f, 0.53f, 0.0f));
    for (const auto& skin : skins) {
        engine::GameObject* copy =
            engine().resources().Instantiate("Prefabs/Skin/Torus/" + skin->name);
        ASSERT_NE(copy, nullptr) << skin->name;
        const engine::MeshRenderer* model = copy->GetComponent<SkinModel>()->GetMeshRenderer();
        ASSERT_NE(model, nullptr) << skin->name;
        const engine::MeshShape& shape = model->shape();
        float top = 0.0f;
        for (const glm::vec3& p : model->mesh()->positions)
            top = std::max(top, p.y);
        std::set<std::shared_ptr<engine::Mesh>> meshes;  // held, so none is made anew
        for (int id = 1; id <= static_cast<int>(colours.size()); ++id) {
            SCOPED_TRACE("skin " + skin->name + ", colour " + std::to_string(id));
            const auto mesh = symbols->SymbolMesh(id, *model, view);
            ASSERT_NE(mesh, nullptr);
            ASSERT_FALSE(mesh->indices.empty());
            EXPECT_EQ(symbols->SymbolMesh(id, *model, view), mesh) << "rings share one mesh";
            meshes.insert(mesh);
            glm::vec3 low(1e9f), high(-1e9f), sum(0.0f);
            for (const glm::vec3& p : mesh->positions) {
                low = glm::min(low, p);
                high = glm::max(high, p);
                sum += p;
                // On the camera's side, and lying on the ring rather than floating over it.
                ASSERT_GT(glm::dot(p, front), 0.0f);
                ASSERT_LT(p.y, top + 0.25f * shape.tubeRadius);
            }
            // On the upper face: its middle above the tube's middle line.
            EXPECT_GT(sum.y / static_cast<float>(mesh->positions.size()), 0.0f);
            // Not squeezed into a sliver: across the ring it spans 0.4 of its square or more (it
            // is made smaller only to fit whole on a thin band or a small bead).
            EXPECT_GT(high.x - low.x, 0.4f * symbols->size * shape.tubeRadius);
        }
        EXPECT_EQ(meshes.size(), colours.size()) << skin->name;
        engine().scene().Destroy(copy);
    }
}

TEST_F(Symbols, AnUnknownSymbolNameGivesNoMeshAndOneLine) {
    BootAndStart(ShippedDataRoot(), Store(true));
    RingSymbols* symbols = RingSymbols::Instance();
    symbols->symbols[0] = "teapot";
    Torus* ring = Rings().front();
    EXPECT_EQ(symbols->SymbolMesh(1, *ring->meshRenderer(), {0, 0, -1}), nullptr);
    EXPECT_EQ(symbols->SymbolMesh(0, *ring->meshRenderer(), {0, 0, -1}), nullptr);
    EXPECT_EQ(symbols->SymbolMesh(11, *ring->meshRenderer(), {0, 0, -1}), nullptr);
    EXPECT_TRUE(log_.Contains("RingSymbols: unknown symbol \"teapot\""));
}

// Ray and triangle (Möller and Trumbore): the distance along `direction`, or infinity.
float RayHit(glm::vec3 origin, glm::vec3 direction, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const glm::vec3 e1 = b - a, e2 = c - a, h = glm::cross(direction, e2);
    const float det = glm::dot(e1, h);
    if (std::abs(det) < 1e-12f)
        return std::numeric_limits<float>::infinity();
    const glm::vec3 s = origin - a;
    const float u = glm::dot(s, h) / det;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(direction, q) / det;
    const float t = glm::dot(e2, q) / det;
    if (u < 0.0f || v < 0.0f || u + v > 1.0f || t <= 0.0f)
        return std::numeric_limits<float>::infinity();
    return t;
}

// A mesh of the scene in world space, with its bounding sphere.
struct Occluder {
    const engine::MeshRenderer* renderer = nullptr;
    std::vector<glm::vec3> points;
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
};

std::vector<Occluder> Occluders(engine::Scene& scene) {
    std::vector<Occluder> all;
    for (engine::MeshRenderer* r : scene.FindObjectsOfType<engine::MeshRenderer>()) {
        if (!r->mesh() || r->shape().kind == "plane" || !r->gameObject().activeInHierarchy())
            continue;
        Occluder o;
        o.renderer = r;
        const glm::mat4 model = r->transform().localToWorldMatrix();
        for (const glm::vec3& p : r->mesh()->positions)
            o.points.push_back(glm::vec3(model * glm::vec4(p, 1.0f)));
        glm::vec3 low(1e9f), high(-1e9f);
        for (const glm::vec3& p : o.points) {
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        o.centre = (low + high) * 0.5f;
        o.radius = glm::length(high - low) * 0.5f;
        all.push_back(std::move(o));
    }
    return all;
}

// Whether anything of `occluders` but `own` (the ring and its symbol) stands between the eye and
// `point`.
bool Covered(const std::vector<Occluder>& occluders, glm::vec3 eye, glm::vec3 point,
             const std::vector<const engine::MeshRenderer*>& own) {
    const glm::vec3 d = point - eye;
    const float length = glm::length(d);
    const glm::vec3 direction = d / length;
    for (const Occluder& o : occluders) {
        if (std::find(own.begin(), own.end(), o.renderer) != own.end())
            continue;
        const float along = glm::dot(o.centre - eye, direction);
        if (along < -o.radius || along > length + o.radius ||
            glm::length(o.centre - eye - along * direction) > o.radius)
            continue;
        const auto& indices = o.renderer->mesh()->indices;
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
            if (RayHit(eye, direction, o.points[indices[i]], o.points[indices[i + 1]],
                       o.points[indices[i + 2]]) < length - 1e-3f)
                return true;
    }
    return false;
}

struct ScreenShape {
    int width, height;
    float density;
    std::string skin = "1";
};
// The screens the layout is held to: phones upright, a tablet, the windows, a phone on its side.
const ScreenShape kScreens[] = {{1080, 1920, 2.625f}, {1080, 2340, 2.75f}, {1080, 2400, 2.625f},
                                {780, 1688, 2.0f},    {1536, 2048, 2.0f},  {1920, 1080, 1.0f},
                                {800, 600, 1.0f},     {450, 800, 1.0f},    {1688, 780, 2.0f}};
// Every skin of the sheet on the phone where the symbols come out smallest.
std::vector<ScreenShape> EverySkinOnTheSmallestPhone() {
    std::vector<ScreenShape> shapes;
    std::ifstream sheet(std::filesystem::path(SPINDLE_DATA_DIR) / "Sheets/Skin.csv");
    std::string line;
    std::getline(sheet, line);  // the header
    while (std::getline(sheet, line)) {
        const auto first = line.find(','), second = line.find(',', first + 1);
        if (first != std::string::npos && second != std::string::npos)
            shapes.push_back({780, 1688, 2.0f, line.substr(first + 1, second - first - 1)});
    }
    return shapes;
}
// A symbol at least this many points high and wide, the size of a small printed letter. A skin
// whose ring looks thin from the camera (the flat band, the thin ring, the beads) takes a smaller
// symbol so that it fits whole, and may lose an edge of it behind the ring above: on the biggest
// board of the smallest phone the flat band's come out near 4 points.
constexpr float kSmallestSymbolPoints = 6.5f;
constexpr float kSmallestOnAnySkinPoints = 3.5f;

class BiggestBoards : public GameFixture, public ::testing::WithParamInterface<ScreenShape> {};

// The boards of the sheet with the most holders, the tallest holders and the most rings.
std::vector<int> BiggestLevels() {
    int most = 0, tallest = 0, crowded = 0;
    std::size_t holders = 0, capacity = 0, rings = 0;
    for (const auto& [level, bean] : LevelManager::Instance()->levels()) {
        const std::size_t h = bean->Holders().size();
        const auto c = static_cast<std::size_t>(bean->MaxTouusNumPerHolder());
        std::size_t r = 0;
        for (const auto& holder : bean->Holders())
            r += static_cast<std::size_t>(
                std::count_if(holder.begin(), holder.end(), [](int id) { return id > 0; }));
        if (h > holders || (h == holders && c > capacity && level == most))
            holders = h, most = level;
        if (c > capacity)
            capacity = c, tallest = level;
        if (r > rings)
            rings = r, crowded = level;
    }
    std::vector<int> levels{most, tallest, crowded};
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return levels;
}

TEST_P(BiggestBoards, EverySymbolFacesTheCameraUncoveredAndLargeEnoughToRead) {
    const ScreenShape screen = GetParam();
    auto store = Store(true);
    store->SetString("use_skin", screen.skin);
    store->SetInt("skin_unlock_" + screen.skin, 1);
    BootOnScreen(screen.width, screen.height, std::move(store));
    engine().SetScreenDensity(screen.density);
    engine().StepFixed();
    for (int level : BiggestLevels()) {
        SCOPED_TRACE("level " + std::to_string(level));
        LevelManager::Instance()->CreateLevel(level);
        engine().StepFixed();
        engine::Camera* camera = CameraManager::Instance()->mainCamera.get();
        ASSERT_NE(camera, nullptr);
        const glm::vec3 eye = camera->transform().position();
        const std::vector<Occluder> everything = Occluders(engine().scene());
        // The row nearest the camera.
        float frontRow = 1e9f;
        for (Holder* holder : LevelManager::Instance()->CurrentLevelModel()->holders())
            frontRow = std::min(frontRow,
                                glm::dot(holder->transform().position() - eye, camera->forward()));
        float smallest = 1e9f;
        for (Torus* ring : Rings()) {
            const engine::MeshRenderer* symbol = SymbolOf(*ring);
            ASSERT_NE(symbol, nullptr) << "every ring carries its symbol";
            const glm::mat4 model = symbol->transform().localToWorldMatrix();
            // The symbol's extremes on the screen and its point nearest their middle.
            glm::vec2 low(1e9f), high(-1e9f);
            std::vector<glm::vec3> world;
            std::vector<glm::vec2> onScreen;
            for (const glm::vec3& p : symbol->mesh()->positions) {
                world.push_back(glm::vec3(model * glm::vec4(p, 1.0f)));
                const glm::vec3 s = camera->WorldToScreenPoint(world.back());
                onScreen.push_back({s.x, s.y});
                low = glm::min(low, onScreen.back());
                high = glm::max(high, onScreen.back());
            }
            const glm::vec2 points = (high - low) / screen.density;
            smallest = std::min({smallest, points.x, points.y});
            const bool plain = screen.skin == "1";
            EXPECT_GE(std::min(points.x, points.y),
                      plain ? kSmallestSymbolPoints : kSmallestOnAnySkinPoints)
                << "ring " << ring->TorusId() << " at " << ring->transform().position().x << ","
                << ring->transform().position().z;
            const glm::vec2 middle = (low + high) * 0.5f;
            std::vector<std::size_t> picks(5, 0);
            for (std::size_t i = 0; i < onScreen.size(); ++i) {
                const glm::vec2 s = onScreen[i];
                if (s.x < onScreen[picks[0]].x)
                    picks[0] = i;
                if (s.x > onScreen[picks[1]].x)
                    picks[1] = i;
                if (s.y < onScreen[picks[2]].y)
                    picks[2] = i;
                if (s.y > onScreen[picks[3]].y)
                    picks[3] = i;
                if (glm::distance(s, middle) < glm::distance(onScreen[picks[4]], middle))
                    picks[4] = i;
            }
            // Its own stack never hides it: not the ring above, not the stick. Nor does anything
            // else for a ring of the front row or the top ring of a stack; the lower rings of
            // a back row show only their tops over the front row, as the framing allows.
            Holder* holder = ring->CurrentHolder();
            std::vector<Occluder> stack;
            for (const Occluder& o : everything)
                if (o.renderer->transform().IsChildOf(holder->transform()))
                    stack.push_back(o);
            const bool inFull =
                holder->GetTopTorus() == ring ||
                glm::dot(holder->transform().position() - eye, camera->forward()) < frontRow + 0.1f;
            const std::vector<const engine::MeshRenderer*> own{symbol, ring->meshRenderer()};
            int covered = 0;
            for (std::size_t i : picks)
                covered += Covered(inFull ? everything : stack, eye, world[i], own);
            EXPECT_LE(covered, plain ? 0 : 2)
                << "ring " << ring->TorusId() << (inFull ? " (in full)" : "") << " on holder at "
                << holder->transform().position().x << "," << holder->transform().position().z;
        }
        RecordProperty("smallest_points_level_" + std::to_string(level), std::to_string(smallest));
    }
}

std::string ShapeName(const ::testing::TestParamInfo<ScreenShape>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_skin" +
           info.param.skin;
}
INSTANTIATE_TEST_SUITE_P(EveryScreen, BiggestBoards, ::testing::ValuesIn(kScreens), ShapeName);
INSTANTIATE_TEST_SUITE_P(EverySkin, BiggestBoards,
                         ::testing::ValuesIn(EverySkinOnTheSmallestPhone()), ShapeName);

TEST_F(Symbols, FollowTheRingTheSkinAndTheSwitch) {
    BootAndStart(ShippedDataRoot(), Store(false));
    for (Torus* ring : Rings())
        EXPECT_EQ(SymbolOf(*ring), nullptr) << "off for a new player";

    RingSymbols::Instance()->SetOn(true);
    EXPECT_EQ(prefs().GetInt(RingSymbols::kSymbolsKey, -1), 1);
    engine().RunSeconds(0.1f);  // the camera settles on the board
    RingSymbols* symbols = RingSymbols::Instance();
    for (Torus* ring : Rings()) {
        const engine::MeshRenderer* symbol = SymbolOf(*ring);
        ASSERT_NE(symbol, nullptr);
        // The skin's finish, in the ink that stands out on the ring.
        const engine::Material& look = *ring->meshRenderer()->sharedMaterial();
        const engine::Material& ink = *symbol->sharedMaterial();
        EXPECT_EQ(ink.smoothness, look.smoothness);
        EXPECT_EQ(ink.metallic, look.metallic);
        EXPECT_EQ(ink.color, symbols->InkFor(look.color));
    }
    EXPECT_EQ(symbols->InkFor({1.0f, 0.84f, 0.1f, 1.0f}), symbols->darkInk) << "on yellow";
    EXPECT_EQ(symbols->InkFor({0.06f, 0.3f, 0.75f, 1.0f}), symbols->lightInk) << "on blue";

    // Lifted and carried off, then gliding to another holder: the symbol keeps its place on it.
    Torus* ring = Rings().back();
    engine::MeshRenderer* symbol = SymbolOf(*ring);
    const glm::vec3 offset = symbol->transform().position() - ring->transform().position();
    Holder* from = ring->CurrentHolder();
    ASSERT_EQ(from->GetTopTorus(true), ring);
    ring->HoldDrag();
    ring->transform().SetPosition(ring->transform().position() + glm::vec3(0.7f, 1.5f, 0.3f));
    EXPECT_LT(glm::distance(symbol->transform().position() - ring->transform().position(), offset),
              1e-4f);
    ring->AttachTo(from);
    engine().RunSeconds(0.2f);
    EXPECT_LT(glm::distance(symbol->transform().position() - ring->transform().position(), offset),
              1e-4f)
        << "mid-glide";
    EXPECT_EQ(SymbolOf(*ring), symbol);

    // A camera that settles in a new direction (the framing of another board, a turned screen)
    // has the symbols laid again to face it; one still moving does not.
    engine::Camera* camera = CameraManager::Instance()->mainCamera.get();
    ASSERT_NE(camera, nullptr);
    const auto facing = SymbolOf(*ring)->mesh();
    const glm::quat pose = camera->transform().rotation();
    camera->transform().SetRotation(glm::angleAxis(glm::radians(6.0f), glm::vec3(1, 0, 0)) * pose);
    engine().StepFixed();
    EXPECT_EQ(SymbolOf(*ring)->mesh(), facing) << "not while it moves";
    engine().StepFixed();
    ASSERT_NE(SymbolOf(*ring), nullptr);
    EXPECT_NE(SymbolOf(*ring)->mesh(), facing) << "once it holds still";
    camera->transform().SetRotation(pose);
    engine().RunSeconds(0.1f);
    symbol = SymbolOf(*ring);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->mesh(), facing) << "the same direction, the same mesh";

    // A new skin brings new symbols on the new model; the old ones go with the old model.
    const auto old = engine::RefTo(&symbol->gameObject());
    SkinManager::Instance()->ChangeSkin("14");
    engine().StepFixed();
    EXPECT_EQ(old.get(), nullptr);
    for (Torus* r : Rings()) {
        const engine::MeshRenderer* now = SymbolOf(*r);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->transform().parent(), &r->meshRenderer()->transform());
    }

    RingSymbols::Instance()->SetOn(false);
    engine().StepFixed();
    EXPECT_EQ(prefs().GetInt(RingSymbols::kSymbolsKey, -1), 0);
    for (Torus* r : Rings())
        EXPECT_EQ(SymbolOf(*r), nullptr);
    for (const engine::MeshRenderer* r :
         engine().scene().FindObjectsOfType<engine::MeshRenderer>(true))
        EXPECT_NE(r->gameObject().name(), "Symbol") << "nothing left behind";
}

}  // namespace
