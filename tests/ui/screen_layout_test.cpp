// Every screen and panel of the real main scene, on the phone, tablet and window sizes we ship
// for, upright and on their side: what is drawn stays on the screen and off the banner's strip,
// buttons do not overlap, a panel sits cleanly over the HUD, every text is legible and every
// button fits a finger, the board stands above the banner, and a resized or turned screen lays
// out as a start at its new size.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/holder.h"
#include "core/level.h"
#include "core/level_manager.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_snap.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"
#include "game/game_bootstrap.h"
#include "skins/skin_panel.h"
#include "support/game_fixture.h"

namespace {

struct ScreenSize {
    int width, height;
    float density = 1.0f;  // screen pixels per point: per CSS pixel, or per window coordinate
    engine::ScreenInsets insets{};  // a notch, rounded corners, a home bar
};

// Phones upright at the densities they ship with: 9:16 (411x731 points), 9:19.5 (393x851), 9:20
// (411x914) and the browser's 390x844 phone at 2x; a 3:4 tablet (768x1024); a 16:9 landscape
// window, the 4:3 window we screenshot at and the default window; the 390x844 phone turned on
// its side; and that phone with a notch (47 points) and a home bar (34 points), upright and on
// its side.
constexpr ScreenSize kSizes[] = {{1080, 1920, 2.625f},
                                 {1080, 2340, 2.75f},
                                 {1080, 2400, 2.625f},
                                 {780, 1688, 2.0f},
                                 {1536, 2048, 2.0f},
                                 {1920, 1080},
                                 {800, 600},
                                 {450, 800},
                                 {1688, 780, 2.0f},
                                 {780, 1688, 2.0f, {94, 0, 68, 0}},
                                 {1688, 780, 2.0f, {0, 94, 42, 94}}};

std::string Name(ScreenSize s) {
    std::string name = std::to_string(s.width) + "x" + std::to_string(s.height);
    if (s.density != 1.0f) {
        std::string density = std::to_string(s.density);
        density.erase(density.find_last_not_of('0') + 1);
        if (density.back() == '.')
            density.pop_back();
        name += "@" + density;
    }
    const engine::ScreenInsets& i = s.insets;
    if (i != engine::ScreenInsets{})
        name += " inset " + std::to_string(i.top) + "," + std::to_string(i.right) + "," +
                std::to_string(i.bottom) + "," + std::to_string(i.left);
    return name;
}

// In points (CSS pixels): the smallest text a player reads without effort, and the smallest
// button a finger hits without care.
constexpr float kSmallestText = 12.0f;
constexpr float kSmallestButton = 44.0f;

// Half a pixel of rounding is not a layout fault.
constexpr float kSlack = 0.5f;

bool Inside(const engine::UiRect& inner, const engine::UiRect& outer) {
    return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
           inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
    return a.min.x < b.max.x - kSlack && b.min.x < a.max.x - kSlack && a.min.y < b.max.y - kSlack &&
           b.min.y < a.max.y - kSlack;
}

std::string Show(const engine::UiRect& r) {
    return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" +
           std::to_string(r.max.x) + ", " + std::to_string(r.max.y) + ")";
}

std::string PathOf(const engine::GameObject& object) {
    std::string path = object.name();
    for (const engine::Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

bool IsAncestor(const engine::GameObject& above, const engine::GameObject& below) {
    for (const engine::Transform* t = below.transform().parent(); t; t = t->parent())
        if (&t->gameObject() == &above)
            return true;
    return false;
}

// A button or a text drawn this frame.
struct Drawn {
    const engine::GameObject* object = nullptr;
    std::string path;
    engine::UiRect rect;  // screen pixels
    bool button = false;
    bool text = false;
    // Drawn after the last full-screen backdrop: what the player sees and can press. What lies
    // behind a modal panel's dimmed backdrop counts as hidden.
    bool visible = true;
    // Clipped away by its scroll view (a shop page not shown), or cut by the view's edge.
    bool clipped = false;
    bool cut = false;
};

class ScreenLayout : public GameFixture {
  protected:
    void Start(ScreenSize size, int storedLevel) {
        engine_.reset();
        auto prefs = engine::PreferenceStore::OpenInMemory();
        prefs->SetInt("Level", storedLevel);
        BootOnScreen(size.width, size.height, std::move(prefs));
        engine().SetScreenDensity(size.density);
        engine().SetScreenInsets(size.insets);
        // The banner is asked for before the first frame is drawn, as the game's advert
        // component does.
        engine().adMediation().Init("key");
        engine().adMediation().LoadBanner();
        engine().StepFixed();
    }
    // The screen inside its insets: no notch or home bar over it.
    engine::UiRect ScreenRect() const {
        const engine::ScreenInsets& i = engine_->screenInsets();
        return {glm::vec2(i.left, i.bottom),
                glm::vec2(engine_->screen().width - i.right, engine_->screen().height - i.top)};
    }
    // The banner's strip along the bottom of the screen.
    engine::UiRect BannerStrip() const {
        const engine::ScreenRect s = engine_->bannerStrip();
        return {glm::vec2(s.x, s.y), glm::vec2(s.x + s.width, s.y + s.height)};
    }
    // What the game has to itself: the screen above the strip.
    engine::UiRect SafeArea() const {
        const engine::ScreenRect a = engine_->safeArea();
        return {glm::vec2(a.x, a.y), glm::vec2(a.x + a.width, a.y + a.height)};
    }
    bool Press(const char* path) {
        engine::GameObject* object = engine().scene().Find(path);
        return object && engine().ui().ClickObject(*object);
    }
    SkinPanel* Shop() { return engine().scene().FindObjectOfType<SkinPanel>(); }

    std::vector<Drawn> Collect() {
        const auto entries = engine().ui().GraphicsBackToFront();
        const engine::UiRect area = SafeArea();
        auto isBackdrop = [&](const engine::UiGraphicEntry& e) {
            return e.alpha > 0.0f && e.blocksRaycasts && e.graphic->raycastTarget() &&
                   Inside(area, e.layout.screenRect());
        };
        std::size_t firstVisible = 0;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (isBackdrop(entries[i]))
                firstVisible = i + 1;
        std::vector<Drawn> drawn;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto& e = entries[i];
            const engine::GameObject& object = e.graphic->gameObject();
            const auto* text = dynamic_cast<const engine::Text*>(e.graphic);
            const bool button = object.GetComponent<engine::Selectable>() != nullptr;
            if (e.alpha <= 0.0f || isBackdrop(e) || (!button && !(text && !text->text().empty())))
                continue;
            Drawn d{&object, PathOf(object),  e.layout.screenRect(),
                    button,  text != nullptr, i >= firstVisible};
            if (const auto* view = object.GetComponentInParent<engine::ScrollSnap>()) {
                const engine::UiRect port =
                    engine::ComputeUiLayout(view->gameObject()).screenRect();
                d.clipped = !Overlap(d.rect, port);
                d.cut = !d.clipped && !Inside(d.rect, port);
            }
            drawn.push_back(d);
        }
        return drawn;
    }

    // What is drawn stays on the screen, off the banner's strip, and no page is cut by its view;
    // buttons the player sees do not overlap; with a modal body given, nothing behind the
    // backdrop straddles its edge.
    void ExpectClean(const engine::GameObject* modalBody = nullptr) {
        const auto drawn = Collect();
        const engine::UiRect screen = ScreenRect();
        const engine::UiRect strip = BannerStrip();
        EXPECT_GT(strip.size().y, 0.0f) << "a banner strip is kept";
        int buttons = 0;
        for (const Drawn& d : drawn) {
            if (d.clipped)
                continue;
            buttons += d.button && d.visible;
            EXPECT_TRUE(Inside(d.rect, screen)) << d.path << " at " << Show(d.rect);
            EXPECT_FALSE(Overlap(d.rect, strip))
                << d.path << " at " << Show(d.rect) << " lies in the banner strip " << Show(strip);
            EXPECT_FALSE(d.cut) << d.path << " is cut by its scroll view";
        }
        EXPECT_GT(buttons, 0) << "the screen shows buttons";
        for (std::size_t i = 0; i < drawn.size(); ++i)
            for (std::size_t j = i + 1; j < drawn.size(); ++j) {
                const Drawn& a = drawn[i];
                const Drawn& b = drawn[j];
                if (!a.button || !b.button || !a.visible || !b.visible || a.clipped || b.clipped ||
                    IsAncestor(*a.object, *b.object) || IsAncestor(*b.object, *a.object))
                    continue;
                EXPECT_FALSE(Overlap(a.rect, b.rect))
                    << a.path << " " << Show(a.rect) << " overlaps " << b.path << " "
                    << Show(b.rect);
            }
        if (!modalBody)
            return;
        const engine::UiRect body = engine::ComputeUiLayout(*modalBody).screenRect();
        for (const Drawn& d : drawn) {
            if (!d.visible && Overlap(d.rect, body)) {
                EXPECT_TRUE(Inside(d.rect, body))
                    << d.path << " " << Show(d.rect) << " peeks out from under the panel "
                    << Show(body);
            }
        }
    }

    struct Screen {
        const char* name;
        int storedLevel;
        std::function<const engine::GameObject*()> open;  // the modal body or null
    };
    // Every screen and panel but the shop, each opened on a fresh start.
    std::vector<Screen> Screens() {
        return {
            {"main", 2, [] { return nullptr; }},
            {"guide", 1, [] { return nullptr; }},
            {"playing", 2,
             [this] {
                 GameManager::Instance()->StartGame();
                 engine().StepFixed();
                 return nullptr;
             }},
            {"stuck", 2,
             [this] {
                 GameManager::Instance()->StartGame();
                 engine().scene().Find("UI/PlayingUI/StuckNotice")->SetActive(true);
                 engine().StepFixed();
                 return nullptr;
             }},
            {"result", 2,
             [this] {
                 GameManager::Instance()->StartGame();
                 GameManager::Instance()->LevelPassed();
                 engine().RunSeconds(2.0f);  // the result and then its next-level button
                 return nullptr;
             }},
            {"settings", 1,
             [this]() -> const engine::GameObject* {
                 EXPECT_TRUE(Press("UI/MainUI/SettingsButton"));
                 return engine().scene().Find("UI/SettingsUI/Panel");
             }},
            {"debug panel", 1,
             [this]() -> const engine::GameObject* {
                 TurnOnDebugMode(engine());
                 EXPECT_TRUE(Press("UI/MainUI/SettingsButton"));
                 return engine().scene().Find("PanelLayer1/DebugPanel/Panel");
             }},
        };
    }
    // The shop on one of its pages, opened from the main screen of level 1 (with the guide).
    SkinPanel* OpenShop(int page) {
        Start(size_, 1);
        EXPECT_TRUE(Press("UI/MainUI/SkinsButton"));
        engine().StepFixed();
        SkinPanel* shop = Shop();
        if (!shop)
            return nullptr;
        shop->magneticScrollRect->ChangePage(page);
        engine().StepFixed();
        return shop;
    }
    // Start on the size the openers use.
    void On(ScreenSize size) { size_ = size; }
    void Start(int storedLevel) { Start(size_, storedLevel); }

    // Every text the player sees is drawn at least kSmallestText points high and every button
    // is at least kSmallestButton points on its shorter side; the smallest of each is kept for
    // the report.
    void ExpectLegibleAndPressable(const std::string& where) {
        std::map<const engine::GameObject*, float> fontPixels;
        for (const engine::UiDrawItem& item : engine::BuildUiDrawList(engine().scene()))
            if (item.kind == engine::UiDrawItem::Kind::Text)
                fontPixels[item.object] = item.fontSize;
        const float density = engine().screenDensity();
        for (const Drawn& d : Collect()) {
            if (!d.visible || d.clipped)
                continue;
            if (d.button) {
                const float side = std::min(d.rect.size().x, d.rect.size().y) / density;
                EXPECT_GE(side, kSmallestButton)
                    << d.path << " is " << side << " points on its shorter side";
                Keep(smallestButton_, side, d.path + " on " + where);
            }
            if (d.text) {
                auto it = fontPixels.find(d.object);
                ASSERT_NE(it, fontPixels.end()) << d.path << " is not drawn";
                const float points = it->second / density;
                EXPECT_GE(points, kSmallestText)
                    << d.path << " is drawn " << points << " points high";
                Keep(smallestText_, points, d.path + " on " + where);
            }
        }
    }
    struct Smallest {
        float points = 1e9f;
        std::string what;
    };
    static void Keep(Smallest& smallest, float points, const std::string& what) {
        if (points < smallest.points)
            smallest = {points, what};
    }
    Smallest smallestText_, smallestButton_;
    ScreenSize size_{1080, 1920};
};

TEST_F(ScreenLayout, EveryScreenAndPanelFitsEverySize) {
    const std::vector<Screen> screens = Screens();
    for (ScreenSize size : kSizes) {
        for (const Screen& screen : screens) {
            SCOPED_TRACE(std::string(screen.name) + " on " + Name(size));
            Start(size, screen.storedLevel);
            const engine::GameObject* body = screen.open();
            ExpectClean(body);
        }
        // The shop opens from the main screen of level 1 (with the guide) on each of its pages.
        for (int page = 0; page < 3; ++page) {
            SCOPED_TRACE("shop page " + std::to_string(page) + " on " + Name(size));
            Start(size, 1);
            ASSERT_TRUE(Press("UI/MainUI/SkinsButton"));
            engine().StepFixed();
            SkinPanel* shop = Shop();
            ASSERT_NE(shop, nullptr);
            shop->magneticScrollRect->ChangePage(page);
            engine().StepFixed();
            ExpectClean(shop->panel.get());
        }
    }
}

TEST_F(ScreenLayout, EveryTextIsLegibleAndEveryButtonFitsAFingerOnEverySize) {
    const std::vector<Screen> screens = Screens();
    for (ScreenSize size : kSizes) {
        On(size);
        smallestText_ = smallestButton_ = {};
        for (const Screen& screen : screens) {
            SCOPED_TRACE(std::string(screen.name) + " on " + Name(size));
            Start(screen.storedLevel);
            screen.open();
            engine().RunSeconds(0.5f);  // a panel opening grows to its size
            ExpectLegibleAndPressable(screen.name);
        }
        for (int page = 0; page < 3; ++page) {
            SCOPED_TRACE("shop page " + std::to_string(page) + " on " + Name(size));
            ASSERT_NE(OpenShop(page), nullptr);
            engine().RunSeconds(0.5f);
            ExpectLegibleAndPressable("shop page " + std::to_string(page));
        }
        std::cout << Name(size) << ": smallest text " << smallestText_.points << " pt ("
                  << smallestText_.what << "), smallest button " << smallestButton_.points
                  << " pt (" << smallestButton_.what << ")\n";
    }
}

TEST_F(ScreenLayout, TheBoardStandsAboveTheBannerStrip) {
    for (ScreenSize size : kSizes) {
        SCOPED_TRACE(Name(size));
        Start(size, 2);
        const engine::Camera* camera = engine::Camera::main(engine().scene());
        ASSERT_NE(camera, nullptr);
        const auto holders = engine().scene().FindObjectsOfType<Holder>();
        ASSERT_FALSE(holders.empty());
        const engine::ScreenRect banner = engine().bannerStrip();
        const float strip = static_cast<float>(banner.y + banner.height);
        for (const Holder* holder : holders) {
            const auto* box = holder->gameObject().GetComponent<engine::BoxCollider>();
            ASSERT_NE(box, nullptr);
            // Every corner of the holder's box, rings and all, is drawn above the strip.
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 sign{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                                     corner & 4 ? 0.5f : -0.5f};
                const glm::vec3 world =
                    holder->transform().TransformPoint(box->center() + sign * box->size());
                EXPECT_GT(camera->WorldToScreenPoint(world).y, strip)
                    << holder->gameObject().name() << " corner " << corner;
            }
        }
    }
}

TEST_F(ScreenLayout, ThePlayingButtonsStandWhereNoMainScreenButtonStood) {
    for (ScreenSize size : kSizes) {
        SCOPED_TRACE(Name(size));
        Start(size, 2);
        std::vector<Drawn> main;
        for (const Drawn& d : Collect())
            if (d.button && d.visible)
                main.push_back(d);
        ASSERT_GE(main.size(), 3u) << "settings, skins and skip";
        GameManager::Instance()->StartGame();
        engine().StepFixed();
        int playing = 0;
        for (const Drawn& d : Collect()) {
            if (!d.button || !d.visible)
                continue;
            ++playing;
            for (const Drawn& m : main)
                EXPECT_FALSE(Overlap(d.rect, m.rect))
                    << d.path << " stands where " << m.path << " stood on the main screen";
        }
        EXPECT_EQ(playing, 3) << "undo, hint and restart";
    }
}

TEST_F(ScreenLayout, EachButtonSaysWhatItDoes) {
    const struct {
        const char* path;
        const char* label;
        const char* sprite;
    } buttons[] = {
        {"UI/PlayingUI/UndoButton", "UNDO 5", "Textures/UI/Undo"},
        {"UI/PlayingUI/RefreshButton", "RESTART", "Textures/UI/Restart"},
        {"UI/LevelPassedUI/ReplayButton", "REPLAY", "Textures/UI/Retry"},
    };
    Start({1080, 1920}, 2);
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.path);
        engine::GameObject* button = engine().scene().Find(b.path);
        ASSERT_NE(button, nullptr);
        engine::Transform* label = button->transform().Find("Label");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->gameObject().GetComponent<engine::Text>()->text(), b.label);
        EXPECT_EQ(button->GetComponent<engine::Image>()->sprite(), b.sprite);
        EXPECT_TRUE(engine().ui().SpriteFile(b.sprite).has_value());
    }
    EXPECT_TRUE(engine().ui().SpriteFile("Textures/UI/UndoVideo").has_value());
}

TEST_F(ScreenLayout, TheIconBoardStandsWholeOnEverySize) {
    for (ScreenSize size : kSizes) {
        SCOPED_TRACE(Name(size));
        Start(size, 2);
        TurnOnDebugMode(engine());
        ASSERT_TRUE(Press("UI/MainUI/SettingsButton"));
        engine().StepFixed();
        ASSERT_TRUE(Press("PanelLayer1/DebugPanel/Panel/IconToggle"));
        ASSERT_TRUE(Press("PanelLayer1/DebugPanel/Panel/CloseButton"));
        engine().RunFrames(3);
        const engine::Camera* camera = engine::Camera::main(engine().scene());
        ASSERT_NE(camera, nullptr);
        ASSERT_EQ(engine().scene().FindObjectsOfType<Holder>().size(), 2u)
            << "the icon board's two holders, and no other board";
        // Every point of their bases and sticks and of the rings on them.
        const Level* board = LevelManager::Instance()->CurrentLevelModel();
        ASSERT_NE(board, nullptr);
        engine::UiRect drawn{glm::vec2(1e9f), glm::vec2(-1e9f)};
        for (const engine::MeshRenderer* r :
             board->gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
            if (!r->mesh())
                continue;
            const glm::mat4 model = r->transform().localToWorldMatrix();
            for (const glm::vec3& p : r->mesh()->positions) {
                const glm::vec2 point(
                    camera->WorldToScreenPoint(glm::vec3(model * glm::vec4(p, 1.0f))));
                drawn.min = glm::min(drawn.min, point);
                drawn.max = glm::max(drawn.max, point);
            }
        }
        EXPECT_TRUE(Inside(drawn, SafeArea()))
            << "the icon board at " << Show(drawn) << " on " << Show(SafeArea());
        // Framed as every board is: its row spans most of a portrait screen's width.
        if (size.height > size.width) {
            EXPECT_GT(drawn.size().x, 0.6f * static_cast<float>(size.width)) << Show(drawn);
        }
    }
}

// Everything a layout decides: each UI object's screen rectangle, each canvas's factor, and the
// main camera.
struct LayoutSnapshot {
    std::map<std::string, engine::UiRect> rects;
    std::map<std::string, float> factors;
    float fieldOfView = 0.0f, orthographicSize = 0.0f;
    glm::vec3 cameraPosition{0.0f};
};

LayoutSnapshot Snapshot(engine::Scene& scene) {
    LayoutSnapshot s;
    std::function<void(const engine::GameObject&, const std::string&)> walk =
        [&](const engine::GameObject& o, const std::string& key) {
            if (o.GetComponent<engine::RectTransform>() || o.GetComponent<engine::Canvas>())
                s.rects[key] = engine::ComputeUiLayout(o).screenRect();
            if (const auto* canvas = o.GetComponent<engine::Canvas>())
                s.factors[key] = canvas->scaleFactor();
            int index = 0;
            for (const engine::Transform* child : o.transform().children())
                walk(child->gameObject(),
                     key + "/" + std::to_string(index++) + ":" + child->gameObject().name());
        };
    for (const engine::GameObject* root : scene.roots())
        walk(*root, root->name());
    const auto* camera = engine::Camera::main(scene);
    if (camera) {
        s.fieldOfView = camera->fieldOfView();
        s.orthographicSize = camera->orthographicSize();
        s.cameraPosition = camera->transform().position();
    }
    return s;
}

TEST_F(ScreenLayout, AResizedWindowLaysOutAsAStartAtItsNewSize) {
    const struct {
        ScreenSize from, to;
    } resizes[] = {{{1080, 2340}, {800, 600}},
                   {{800, 600}, {1080, 2400}},
                   {{1920, 1080}, {1080, 1920}},
                   // The phone turned on its side and back.
                   {{780, 1688, 2.0f}, {1688, 780, 2.0f}},
                   {{1688, 780, 2.0f}, {780, 1688, 2.0f}}};
    for (const auto& r : resizes) {
        SCOPED_TRACE(Name(r.from) + " to " + Name(r.to));
        // The same frames in both runs, so that looping animations stand at the same point.
        auto run = [&](ScreenSize start, bool resize) {
            Start(start, 1);
            engine().RunFrames(5);
            EXPECT_TRUE(Press("UI/MainUI/SkinsButton"));
            engine().RunFrames(5);
            if (resize)
                engine().screen() = {r.to.width, r.to.height};
            engine().RunFrames(5);
            return Snapshot(engine().scene());
        };
        const LayoutSnapshot fresh = run(r.to, false);
        const LayoutSnapshot resized = run(r.from, true);
        EXPECT_NEAR(resized.fieldOfView, fresh.fieldOfView, 1e-4f);
        EXPECT_NEAR(resized.orthographicSize, fresh.orthographicSize, 1e-4f);
        EXPECT_NEAR(glm::distance(resized.cameraPosition, fresh.cameraPosition), 0.0f, 1e-4f);
        EXPECT_EQ(resized.factors, fresh.factors);
        ASSERT_EQ(resized.rects.size(), fresh.rects.size());
        for (const auto& [key, rect] : fresh.rects) {
            auto it = resized.rects.find(key);
            ASSERT_NE(it, resized.rects.end()) << key;
            EXPECT_LT(
                glm::distance(it->second.min, rect.min) + glm::distance(it->second.max, rect.max),
                1e-2f)
                << key << ": " << Show(it->second) << " after the resize, " << Show(rect)
                << " from a start";
        }
    }
}

}  // namespace
