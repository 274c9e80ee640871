// Every board the sheet ships, and synthetic boards of every size the levels use, through the
// real main camera on the screens we ship for: the widest row fills a portrait screen's width,
// a landscape board fits the height, nothing stands under the HUD, every ring of a stack shows a
// band, and a finger finds the ground over every holder.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/qa/finger.h"
#include "core/board_feedback.h"
#include "core/camera_framing.h"
#include "core/camera_manager.h"
#include "core/game_config.h"
#include "core/holder.h"
#include "core/input_manager.h"
#include "core/level.h"
#include "core/level_manager.h"
#include "core/torus.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/physics/physics.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/animation.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/resources/layers.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "support/game_fixture.h"

namespace {

struct Shape {
    int width, height;
    bool portrait() const { return height > width; }
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// 9:16 and 9:19.5 phones, a 16:9 landscape screen, the 4:3 window and a 390x844 phone on its
// side.
constexpr Shape kShapes[] = {{1080, 1920}, {1080, 2340}, {1920, 1080}, {800, 600}, {1688, 780}};

// Full holders are the hardest to frame: every stack as tall as the level allows. The first
// level, which shows the guide under the level's title, is the tallest board for its width.
std::string FullBoard(int holders, int capacity) {
    std::string data = "[";
    for (int h = 0; h < holders; ++h) {
        data += h ? ",[" : "[";
        for (int k = 0; k < capacity; ++k)
            data += (k ? "," : "") + std::to_string((h + k) % 7 + 1);
        data += "]";
    }
    return data + "]";
}

std::string SyntheticSheet() {
    std::string csv = "LEVEL,Data\n1,\"" + FullBoard(5, 5) + "\"\n";
    int level = 1;
    for (int holders = 3; holders <= 9; ++holders)
        for (int capacity = 3; capacity <= 5; ++capacity)
            csv += std::to_string(++level) + ",\"" + FullBoard(holders, capacity) + "\"\n";
    return csv;
}

// The synthetic level of that many holders of that capacity.
int SyntheticLevel(int holders, int capacity) {
    return 2 + (holders - 3) * 3 + (capacity - 3);
}

// The board's meshes in screen pixels through the camera (x, y, depth in front of it).
struct ScreenMesh {
    std::vector<glm::vec3> points;
    const engine::Mesh* mesh = nullptr;
    int holder = -1;
    int ring = -1;      // index in its stack, -1 for a stick or a base
    float lean = 0.0f;  // a stick: degrees its axis leans from the screen's vertical
};

std::vector<ScreenMesh> ProjectBoard(const Level& board, const engine::Camera& camera) {
    std::vector<ScreenMesh> out;
    const auto holders = board.holders();
    for (std::size_t h = 0; h < holders.size(); ++h) {
        const auto rings = holders[h]->Rings();
        for (const engine::MeshRenderer* r :
             holders[h]->gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
            if (!r->mesh())
                continue;
            ScreenMesh m;
            m.mesh = r->mesh().get();
            m.holder = static_cast<int>(h);
            for (std::size_t k = 0; k < rings.size(); ++k)
                if (rings[k] && rings[k]->meshRenderer() == r)
                    m.ring = static_cast<int>(k);
            const glm::mat4 model = r->transform().localToWorldMatrix();
            for (const glm::vec3& p : r->mesh()->positions)
                m.points.push_back(camera.WorldToScreenPoint(glm::vec3(model * glm::vec4(p, 1))));
            const engine::Transform* parent = r->transform().parent();
            if (parent && parent->gameObject().name() == "StickParent") {
                glm::vec3 foot =
                    camera.WorldToScreenPoint(glm::vec3(model * glm::vec4(0, 0, 0, 1)));
                glm::vec3 tip = camera.WorldToScreenPoint(
                    glm::vec3(model * glm::vec4(0, r->shape().height, 0, 1)));
                m.lean = glm::degrees(std::atan2(std::abs(tip.x - foot.x), tip.y - foot.y));
            }
            out.push_back(std::move(m));
        }
    }
    return out;
}

// Depth-tested coverage of the board's triangles, one id per pixel: which ring (or which
// occluder) the player sees there.
class Coverage {
  public:
    Coverage(const engine::UiRect& area) {
        x0_ = std::max(0, static_cast<int>(area.min.x) - 2);
        y0_ = std::max(0, static_cast<int>(area.min.y) - 2);
        w_ = static_cast<int>(area.max.x) + 3 - x0_;
        h_ = static_cast<int>(area.max.y) + 3 - y0_;
        depth_.assign(static_cast<std::size_t>(w_ * h_), 1e30f);
        id_.assign(depth_.size(), kNothing);
    }
    static constexpr int kNothing = -1;
    static constexpr int kOccluder = -2;

    void Draw(const ScreenMesh& m, int id) {
        const auto& idx = m.mesh->indices;
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3)
            Triangle(m.points[idx[t]], m.points[idx[t + 1]], m.points[idx[t + 2]], id);
    }
    // The longest unbroken vertical run of each id's pixels in any one column.
    std::map<int, int> Bands() const {
        std::map<int, int> best;
        for (int x = 0; x < w_; ++x) {
            int run = 0, last = kNothing;
            for (int y = 0; y < h_; ++y) {
                int id = id_[static_cast<std::size_t>(y * w_ + x)];
                run = id == last ? run + 1 : 1;
                last = id;
                if (id >= 0)
                    best[id] = std::max(best[id], run);
            }
        }
        return best;
    }

  private:
    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, int id) {
        if (a.z <= 0 || b.z <= 0 || c.z <= 0)
            return;
        auto edge = [](glm::vec3 p, glm::vec3 q, float x, float y) {
            return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
        };
        // Outward faces turn clockwise on a screen whose y points up; the rest face away.
        float area = edge(a, b, c.x, c.y);
        if (area > -1e-9f)
            return;
        int minX = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))) - x0_);
        int maxX = std::min(w_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))) - x0_);
        int minY = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))) - y0_);
        int maxY = std::min(h_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))) - y0_);
        for (int y = minY; y <= maxY; ++y)
            for (int x = minX; x <= maxX; ++x) {
                float px = static_cast<float>(x + x0_) + 0.5f;
                float py = static_cast<float>(y + y0_) + 0.5f;
                float wa = edge(b, c, px, py) / area;
                float wb = edge(c, a, px, py) / area;
                float wc = 1.0f - wa - wb;
                if (wa < 0 || wb < 0 || wc < 0)
                    continue;
                float z = wa * a.z + wb * b.z + wc * c.z;
                std::size_t i = static_cast<std::size_t>(y * w_ + x);
                if (z < depth_[i]) {
                    depth_[i] = z;
                    id_[i] = id;
                }
            }
    }

    int x0_ = 0, y0_ = 0, w_ = 0, h_ = 0;
    std::vector<float> depth_;
    std::vector<int> id_;
};

bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string Show(const engine::UiRect& r) {
    return "(" + std::to_string(int(r.min.x)) + ", " + std::to_string(int(r.min.y)) + ")-(" +
           std::to_string(int(r.max.x)) + ", " + std::to_string(int(r.max.y)) + ")";
}

class BoardFraming : public GameFixture {
  protected:
    void BootOn(Shape shape, const std::filesystem::path& root) {
        engine_.reset();
        Boot(root);
        engine().screen() = {shape.width, shape.height};
        // The first frame asks for the banner; the layout and the framing fit its strip at the
        // frame's end and the next frame.
        engine().StepFixed();
        engine().StepFixed();
    }

    // The HUD the board must stay clear of: every picture and text of the overlay's bars and
    // main and playing screens, wherever they show (the result and settings screens cover the
    // board on purpose), and the guide's text on the level that shows it (its hand points at the
    // board).
    std::vector<std::pair<std::string, engine::UiRect>> Hud(bool guide) {
        std::vector<std::pair<std::string, engine::UiRect>> rects;
        engine::GameObject* ui = engine().scene().Find("UI");
        if (!ui)
            return rects;
        for (const engine::Graphic* g : ui->GetComponentsInChildren<engine::Graphic>(true)) {
            std::string path = g->gameObject().name();
            for (const engine::Transform* t = g->transform().parent(); t; t = t->parent())
                path = t->gameObject().name() + "/" + path;
            // The result screen, the settings dialog and the veil between levels cover the
            // board on purpose, and so do the hands showing a move; the stuck notice's halos
            // stand wherever its buttons are.
            if (path.rfind("UI/LevelPassedUI", 0) == 0 || path.rfind("UI/SettingsUI", 0) == 0 ||
                path == "UI/LevelTransition" || path == "UI/GuideUI/Hand" ||
                path == "UI/PlayingUI/HintHand" ||
                (path.rfind("UI/PlayingUI/StuckNotice/", 0) == 0 &&
                 path.compare(path.size() - 4, 4, "Halo") == 0) ||
                (!guide && path.rfind("UI/GuideUI", 0) == 0))
                continue;
            if (const auto* text = dynamic_cast<const engine::Text*>(g);
                text && text->text().empty())
                continue;
            rects.emplace_back(path, engine::ComputeUiLayout(g->gameObject()).screenRect());
        }
        return rects;
    }

    void ExpectFramed(Shape shape, int level, const std::string& what) {
        Level* board = LevelManager::Instance()->CurrentLevelModel();
        engine::Camera* camera = CameraManager::Instance()->mainCamera.get();
        ASSERT_NE(board, nullptr);
        ASSERT_NE(camera, nullptr);
        SCOPED_TRACE(what + " on " + shape.name());
        const auto meshes = ProjectBoard(*board, *camera);
        const auto holders = board->holders();
        ASSERT_FALSE(holders.empty());

        // The board's bounds, with a lifted ring over every holder.
        engine::UiRect bounds{glm::vec2(1e9f), glm::vec2(-1e9f)};
        std::map<long, engine::UiRect> rows;
        for (const ScreenMesh& m : meshes) {
            const long row = std::lround(holders[m.holder]->transform().position().z * 100.0f);
            auto [it, fresh] = rows.try_emplace(row, bounds);
            for (const glm::vec3& p : m.points) {
                ASSERT_GT(p.z, 0.0f);
                it->second.min = glm::min(it->second.min, glm::vec2(p));
                it->second.max = glm::max(it->second.max, glm::vec2(p));
            }
        }
        for (const auto& [row, rect] : rows) {
            bounds.min = glm::min(bounds.min, rect.min);
            bounds.max = glm::max(bounds.max, rect.max);
        }
        const float lift = InputManager::Instance()->GetDragPositionY() + 0.12f;
        for (Holder* h : holders)
            for (float dx : {-0.44f, 0.44f}) {
                glm::vec3 p = camera->WorldToScreenPoint(h->transform().position() +
                                                         glm::vec3(dx, lift, 0.0f));
                bounds.min = glm::min(bounds.min, glm::vec2(p));
                bounds.max = glm::max(bounds.max, glm::vec2(p));
            }
        const glm::vec2 size(shape.width, shape.height);
        const glm::vec2 margin = 0.015f * size;
        EXPECT_GE(bounds.min.x, margin.x) << Show(bounds);
        EXPECT_GE(bounds.min.y, margin.y) << Show(bounds);
        EXPECT_LE(bounds.max.x, size.x - margin.x) << Show(bounds);
        EXPECT_LE(bounds.max.y, size.y - margin.y) << Show(bounds);

        float widest = 0.0f;
        for (const auto& [row, rect] : rows)
            widest = std::max(widest, rect.size().x / size.x);
        const float tall = bounds.size().y / size.y;
        if (shape.portrait()) {
            // A tall board on the guide level shares the height with the guide's text and the
            // banner's strip, so the height may hold it narrower; the shipped guide level is small.
            const bool tallGuideBoard =
                level == GameConfig::GUIDE_LEVEL && what.rfind("synthetic", 0) == 0;
            if (!tallGuideBoard) {
                EXPECT_GE(widest, 0.75f);
            }
            EXPECT_LE(widest, 0.90f);
        }
        widths_.push_back(widest);
        heights_.push_back(tall);
        // Upright sticks look upright: the view is narrow and the camera far.
        for (const ScreenMesh& m : meshes) {
            EXPECT_LE(m.lean, 4.5f) << "a stick of holder " << m.holder << " leans";
            leans_.push_back(m.lean);
        }

        // The room between the HUD's top and bottom bars.
        float roomBottom = 0.0f, roomTop = size.y;
        for (const auto& [path, rect] : Hud(level == GameConfig::GUIDE_LEVEL)) {
            EXPECT_FALSE(Overlap(rect, bounds))
                << "the board " << Show(bounds) << " under " << path << " " << Show(rect);
            if (rect.center().y > size.y * 0.5f)
                roomTop = std::min(roomTop, rect.min.y);
            else
                roomBottom = std::max(roomBottom, rect.max.y);
        }
        if (!shape.portrait()) {
            // Not tiny: as tall as the room lets it be, unless the width stops it first.
            const float room = (roomTop - roomBottom) / size.y;
            EXPECT_TRUE(tall >= 0.8f * room || widest >= 0.75f)
                << "a landscape board " << tall << " of the height in a room of " << room << ", "
                << widest << " of the width";
        }

        // A finger over a holder finds the ground, so a held ring follows it there.
        const int ground = engine::Layers::Mask(engine().layers().NameToLayer("Ground"));
        for (Holder* h : holders) {
            glm::vec3 p = camera->WorldToScreenPoint(h->transform().position());
            auto hit = engine::Raycast(engine().scene(), camera->ScreenPointToRay(glm::vec2(p)),
                                       InputManager::GROUND_RAY_DISTANCE, ground);
            EXPECT_TRUE(hit.has_value()) << "no ground under the finger over a holder";
        }

        // Every ring shows a band at least 40 % as tall as the top ring of its stack, counted in
        // the pixels of a 9:16 phone (the pitch is the same on every screen).
        if (shape.width != 1080 || shape.height != 1920)
            return;
        Coverage coverage(bounds);
        std::map<int, std::pair<int, int>> ringOf;  // id -> (holder, index)
        for (const ScreenMesh& m : meshes) {
            int id = Coverage::kOccluder;
            if (m.ring >= 0) {
                id = static_cast<int>(ringOf.size());
                ringOf[id] = {m.holder, m.ring};
            }
            coverage.Draw(m, id);
        }
        const auto bands = coverage.Bands();
        std::map<int, int> topBand;  // holder -> band of its top ring
        std::map<int, int> topIndex;
        for (const auto& [id, at] : ringOf)
            if (at.second >= topIndex[at.first] && bands.count(id)) {
                topIndex[at.first] = at.second;
                topBand[at.first] = bands.at(id);
            }
        for (const auto& [id, at] : ringOf) {
            const int band = bands.count(id) ? bands.at(id) : 0;
            const int top = topBand[at.first];
            ASSERT_GT(top, 0);
            EXPECT_GE(band, 0.4f * top)
                << "ring " << at.second << " of holder " << at.first << " shows " << band
                << " px under a top ring of " << top << " px";
            bandShares_.push_back(static_cast<float>(band) / static_cast<float>(top));
        }
    }

    void Report(Shape shape) {
        auto range = [](const std::vector<float>& v) {
            if (v.empty())
                return std::string("-");
            auto [lo, hi] = std::minmax_element(v.begin(), v.end());
            return std::to_string(*lo).substr(0, 5) + ".." + std::to_string(*hi).substr(0, 5);
        };
        std::cout << shape.name() << ": widest row " << range(widths_) << " of the width, board "
                  << range(heights_) << " of the height, lowest band share " << range(bandShares_)
                  << ", sticks lean " << range(leans_) << " degrees\n";
        widths_.clear();
        heights_.clear();
        bandShares_.clear();
        leans_.clear();
    }

    std::vector<float> widths_, heights_, bandShares_, leans_;
};

TEST_F(BoardFraming, EveryShippedAndSyntheticBoardIsFramedOnEveryScreen) {
    TempDataRoot synthetic;
    synthetic.WriteSheet("LevelDesign", SyntheticSheet());
    const struct {
        const char* name;
        std::filesystem::path root;
    } sheets[] = {{"shipped level ", ShippedDataRoot()}, {"synthetic board ", synthetic.path()}};
    for (Shape shape : kShapes) {
        for (const auto& sheet : sheets) {
            BootOn(shape, sheet.root);
            const auto& levels = LevelManager::Instance()->levels();
            ASSERT_FALSE(levels.empty());
            // Boards that differ only in their colours are the same meshes in the same places:
            // each arrangement of stacks is measured once, on the first level that has it.
            std::set<std::vector<std::size_t>> measured;
            for (const auto& [level, bean] : levels) {
                std::vector<std::size_t> stacks{bean->Holders().size()};
                for (const auto& holder : bean->Holders()) {
                    stacks.push_back(holder.size());
                    stacks.push_back(static_cast<std::size_t>(std::count_if(
                        holder.begin(), holder.end(), [](int id) { return id > 0; })));
                }
                if (level != GameConfig::GUIDE_LEVEL && !measured.insert(stacks).second)
                    continue;
                LevelManager::Instance()->CreateLevel(level);
                engine().StepFixed();
                ExpectFramed(shape, level,
                             sheet.name + std::to_string(level) + " (" +
                                 std::to_string(bean->Holders().size()) + " holders of " +
                                 std::to_string(bean->MaxTouusNumPerHolder()) + ")");
            }
        }
        Report(shape);
    }
}

TEST_F(BoardFraming, ALargerBoardWidensTheViewAndTwoRowsLookDownMore) {
    TempDataRoot synthetic;
    synthetic.WriteSheet("LevelDesign", SyntheticSheet());
    BootOn({1080, 1920}, synthetic.path());
    auto poseOf = [&](int holders, int capacity) {
        LevelManager::Instance()->CreateLevel(SyntheticLevel(holders, capacity));
        engine().StepFixed();
        auto* framing =
            CameraManager::Instance()->mainCamera->gameObject().GetComponent<CameraFraming>();
        return framing->pose();
    };
    const FramedPose three = poseOf(3, 3), four = poseOf(4, 3), five = poseOf(5, 5),
                     nine = poseOf(9, 5);
    EXPECT_LT(three.fieldOfView, four.fieldOfView);
    EXPECT_LT(five.fieldOfView, nine.fieldOfView);
    EXPECT_EQ(three.distance, nine.distance) << "the camera keeps its distance";
    EXPECT_GT(five.pitch, four.pitch) << "a back row shows over the front row";
    EXPECT_LE(nine.pitch, 34.0f + 1e-3f);
    // The pose is the camera's.
    const engine::Camera* camera = CameraManager::Instance()->mainCamera.get();
    EXPECT_NEAR(glm::distance(camera->transform().position(), nine.position), 0.0f, 1e-4f);
    EXPECT_EQ(camera->fieldOfView(), nine.fieldOfView);
}

// The pose itself, for a small board, a large one and one of two rows on a 1080x1920 screen: the
// properties above hold for many poses, so a change to the margins, the headroom or a back row's
// steepening shows only here. A deliberate change to the framing or to the HUD it keeps clear of
// updates these figures (a failure prints the new ones).
TEST_F(BoardFraming, ThePoseOfThreeBoardsAtFullHdIsPinned) {
    TempDataRoot synthetic;
    synthetic.WriteSheet("LevelDesign", SyntheticSheet());
    BootOn({1080, 1920}, synthetic.path());
    const struct {
        const char* name;
        int holders;
        int capacity;
        float distance;
        float pitch;        // degrees
        float fieldOfView;  // degrees
    } boards[] = {
        {"small", 3, 3, 24.0f, 24.0f, 16.574f},
        {"large", 4, 5, 24.0f, 24.0f, 22.423f},
        {"two rows", 9, 5, 24.0f, 28.584f, 29.746f},
    };
    for (const auto& b : boards) {
        SCOPED_TRACE(b.name);
        LevelManager::Instance()->CreateLevel(SyntheticLevel(b.holders, b.capacity));
        engine().StepFixed();
        const FramedPose pose = CameraManager::Instance()
                                    ->mainCamera->gameObject()
                                    .GetComponent<CameraFraming>()
                                    ->pose();
        const std::string now = "now " + std::to_string(pose.distance) + ", " +
                                std::to_string(pose.pitch) + ", " +
                                std::to_string(pose.fieldOfView);
        EXPECT_NEAR(pose.distance, b.distance, 1e-3f) << now;
        EXPECT_NEAR(pose.pitch, b.pitch, 0.01f) << now;
        EXPECT_NEAR(pose.fieldOfView, b.fieldOfView, 0.01f) << now;
    }
}

// The move-out and move-in clips play along the framed view: out backs away from the board by a
// fifth of the framing distance over 0.6 s, in returns to the framed pose.
TEST_F(BoardFraming, TheCameraClipsMoveAlongTheFramedView) {
    TempDataRoot synthetic;
    synthetic.WriteSheet("LevelDesign", SyntheticSheet());
    BootOn({1080, 1920}, synthetic.path());
    for (int level : {SyntheticLevel(3, 3), SyntheticLevel(9, 5)}) {
        SCOPED_TRACE(level);
        LevelManager::Instance()->CreateLevel(level);
        engine().StepFixed();
        engine::Camera* camera = CameraManager::Instance()->mainCamera.get();
        const FramedPose pose = camera->gameObject().GetComponent<CameraFraming>()->pose();
        const glm::vec3 forward = camera->forward();
        CameraManager::Instance()->MoveFarPosition();
        engine().RunSeconds(0.3f);
        const float halfway = glm::dot(pose.position - camera->transform().position(), forward);
        EXPECT_GT(halfway, 0.02f * pose.distance);
        EXPECT_LT(halfway, 0.18f * pose.distance);
        engine().RunSeconds(0.5f);
        glm::vec3 out = camera->transform().position();
        EXPECT_NEAR(glm::dot(pose.position - out, forward), 0.195f * pose.distance, 1e-3f);
        EXPECT_NEAR(glm::length(glm::cross(pose.position - out, forward)), 0.0f, 1e-3f)
            << "straight back along the view";
        CameraManager::Instance()->MoveNearlyPosition();
        engine().RunSeconds(0.8f);
        EXPECT_NEAR(glm::distance(camera->transform().position(), pose.position), 0.0f, 1e-4f);
    }
}

}  // namespace

namespace {

// The framing's own pinhole is the engine camera's: the pose it computes lands where it aimed.
TEST_F(BoardFraming, TheFramingProjectsAsTheCameraDoes) {
    BootOn({1080, 2340}, ShippedDataRoot());
    engine::Camera* camera = CameraManager::Instance()->mainCamera.get();
    const FramedPose pose = camera->gameObject().GetComponent<CameraFraming>()->pose();
    for (glm::vec3 world : {glm::vec3(0.0f), glm::vec3(1.8f, 1.2f, -1.5f),
                            glm::vec3(-2.4f, 0.0f, 1.5f), glm::vec3(0.3f, 2.0f, 0.2f)}) {
        glm::vec3 share = ProjectShare(pose, camera->aspect(), world);
        glm::vec3 pixels = camera->WorldToScreenPoint(world);
        // Shares of the camera's part of the screen, above the banner's strip.
        const engine::ScreenRect shown = camera->pixelRect();
        EXPECT_NEAR(shown.x + share.x * shown.width, pixels.x, 0.01f);
        EXPECT_NEAR(shown.y + share.y * shown.height, pixels.y, 0.01f);
        EXPECT_NEAR(share.z, pixels.z, 1e-4f);
    }
}

}  // namespace

namespace {

// Between a wide screen's HUD columns: the board stands in the middle of the room they leave,
// its widest row no wider than widthShare of that room; upright, with no columns, the framing is
// the one of the whole width to the last bit.
TEST(FrameBoardBetweenColumns, CentresTheBoardInTheRoomTheColumnsLeave) {
    std::vector<HolderBounds> row;
    for (int i = 0; i < 5; ++i)
        row.push_back(
            {glm::vec3(1.6f * static_cast<float>(i - 2), 0.0f, 0.0f), 0.55f, 2.4f, 2.0f, 0.4f});
    const FramingSettings settings;
    auto extent = [&](const FramedPose& pose, float aspect) {
        engine::UiRect e{glm::vec2(1e9f), glm::vec2(-1e9f)};
        for (const HolderBounds& h : row)
            for (int k = 0; k < 16; ++k) {
                const float a = 6.2831853f * static_cast<float>(k) / 16.0f;
                const glm::vec3 rim =
                    h.base + glm::vec3(h.radius * std::cos(a), 0.0f, h.radius * std::sin(a));
                for (float up : {0.0f, h.height}) {
                    const glm::vec2 p(ProjectShare(pose, aspect, rim + glm::vec3(0, up, 0)));
                    e.min = glm::min(e.min, p);
                    e.max = glm::max(e.max, p);
                }
            }
        return e;
    };
    const struct {
        float aspect, left, right;
    } rooms[] = {{16.0f / 9.0f, 0.2f, 0.8f},
                 {1688.0f / 732.0f, 0.19f, 0.81f},
                 {4.0f / 3.0f, 0.22f, 0.78f},
                 {16.0f / 9.0f, 0.3f, 0.95f},
                 {16.0f / 9.0f, 0.05f, 0.5f}};
    for (const auto& room : rooms) {
        SCOPED_TRACE(std::to_string(room.aspect) + ": " + std::to_string(room.left) + ".." +
                     std::to_string(room.right));
        FramingView view{room.aspect, 0.1f, 0.9f, room.left, room.right};
        const engine::UiRect e = extent(FrameBoard(row, view, settings), room.aspect);
        EXPECT_NEAR(0.5f * (e.min.x + e.max.x), 0.5f * (room.left + room.right), 0.005f);
        EXPECT_LE(e.size().x, settings.widthShare * (room.right - room.left) + 0.005f);
        EXPECT_GE(e.min.y, view.freeBottom);
        EXPECT_LE(e.max.y, view.freeTop);
        // It fills the room one way or the other: the width share, or the band's height.
        EXPECT_TRUE(e.size().x >= settings.widthShare * (room.right - room.left) - 0.01f ||
                    e.size().y >= view.freeTop - view.freeBottom - 2.0f * settings.margin - 0.01f)
            << e.size().x << " by " << e.size().y;
    }
    const FramingView upright{9.0f / 16.0f, 0.1f, 0.9f};
    FramingView spelled = upright;
    spelled.freeLeft = 0.0f;
    spelled.freeRight = 1.0f;
    const FramedPose a = FrameBoard(row, upright, settings), b = FrameBoard(row, spelled, settings);
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.fieldOfView, b.fieldOfView);
    EXPECT_EQ(a.position.x, 0.0f) << "a board centred on the whole width does not move sideways";
}

// A resize in the middle of a level frames the board as a start at the new size does, whatever
// the rings are doing: the same moves made after a fresh start there give the same camera.
class ResizedBoard : public BoardFraming {
  protected:
    // Level 2 of the shipped sheet: [[1,2,3],[2,2,3],[3,1,1],[0,0,0]], four holders in a row.
    void StartOn(Shape shape) {
        engine_.reset();
        auto prefs = engine::PreferenceStore::OpenInMemory();
        prefs->SetInt("Level", 2);
        BootOnScreen(shape.width, shape.height, std::move(prefs));
        engine().StepFixed();
        engine().StepFixed();
    }
    glm::vec2 HolderPoint(int index) {
        return *qa::HolderScreenPoint(engine(), *qa::BoardHolder(index));
    }
    // The finger goes down on holder `from` and moves a share of the way to `to`.
    void Hold(int from, int to, float share, int frames = 20) {
        const glm::vec2 a = HolderPoint(from), b = HolderPoint(to);
        engine().input().Press(a);
        engine().StepFixed();
        for (int i = 1; i <= frames; ++i) {
            engine().input().MoveTo(a + (b - a) * share * static_cast<float>(i) /
                                            static_cast<float>(frames));
            engine().StepFixed();
        }
    }
    FramedPose Pose() {
        return CameraManager::Instance()
            ->mainCamera->gameObject()
            .GetComponent<CameraFraming>()
            ->pose();
    }
};

TEST_F(ResizedBoard, AResizeAtAnyMomentFramesAsAStartAtTheNewSize) {
    const struct {
        const char* name;
        std::function<void()> play;
    } moments[] = {
        {"before any move", [] {}},
        {"two moves made",
         [this] {
             qa::Finger finger(engine());
             finger.DragHolders(0, 3);
             qa::WaitForAnimations(engine());
             finger.DragHolders(1, 3);
             qa::WaitForAnimations(engine());
         }},
        {"a ring gliding to another holder",
         [this] {
             qa::Finger(engine()).DragHolders(0, 3);
             engine().RunFrames(8);
         }},
        {"a ring lifted", [this] { qa::Finger(engine()).TapHolder(2); }},
        {"a ring dragged, the finger down", [this] { Hold(0, 3, 0.7f); }},
        {"a holder shaking off a refused drop",
         [this] {
             qa::Finger(engine()).DragHolders(0, 2);
             engine().RunFrames(4);
             EXPECT_TRUE(BoardFeedback::Of(LevelManager::Instance()->CurrentLevelModel())
                             ->IsShaking(qa::BoardHolder(2)));
         }},
    };
    const struct {
        Shape from, to;
    } resizes[] = {{{450, 800}, {1080, 2340}},
                   {{450, 800}, {800, 600}},
                   {{450, 800}, {1920, 1080}},
                   {{1920, 1080}, {450, 800}}};
    for (const auto& r : resizes)
        for (const auto& moment : moments) {
            SCOPED_TRACE(std::string(moment.name) + ", " + r.from.name() + " to " + r.to.name());
            auto run = [&](Shape start, bool resize) {
                StartOn(start);
                moment.play();
                if (resize)
                    engine().screen() = {r.to.width, r.to.height};
                engine().StepFixed();
                engine().StepFixed();
                return Pose();
            };
            const FramedPose fresh = run(r.to, false);
            const FramedPose resized = run(r.from, true);
            EXPECT_NEAR(resized.fieldOfView, fresh.fieldOfView, 1e-3f);
            EXPECT_NEAR(glm::distance(resized.position, fresh.position), 0.0f, 1e-3f);
            EXPECT_NEAR(resized.pitch, fresh.pitch, 1e-3f);
        }
}

}  // namespace
