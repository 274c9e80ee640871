// The window's events as the engine sees them: pointer events become touches, typing reaches the
// focused field, a resize changes the screen, closing ends the run. Needs a display (xvfb-run).
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/mesh_shapes.h"
#include "engine/runtime/engine.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "platform/sdl/window_frontend.h"

namespace engine {
namespace {

// A 450x800 window on an engine with an empty scene.
class OpenWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip here returns before the window is opened, and gtest then leaves the test body
        // out, so no test meets a null frontend_.
        if (!DisplayAvailable())
            GTEST_SKIP() << "no display (run inside xvfb-run)";
        SdlWindow::OpenError error;
        std::string why;
        frontend_ = WindowFrontend::Open(engine_, WindowConfig{}, error, why);
        ASSERT_TRUE(frontend_) << why;
        // Let the window settle: its first events are not what these tests send. (A frame is
        // shown too: Mesa's software driver keeps a buffer of a window that never presented.)
        for (int i = 0; i < 5; ++i) {
            // Pumped before the step, the same order as Frame(), so waiting events are handled
            // before the engine steps.
            frontend_->PumpEvents();
            engine_.StepFixed();
        }
        frontend_->Render();
        frontend_->Present();
    }

    // Takes the event by value because SDL_PushEvent wants a non-const pointer; SDL copies it into
    // its queue. The assert returns from this helper only: the calling test runs on, though marked
    // as failed.
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    // x and y are window pixels from the top left. Motion and button events lie in different
    // members of the SDL_Event union, so the type decides which one is filled; a motion always
    // carries the left button as held and ignores `button`.
    void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }
    // x and y are fractions of the window from the top left, as SDL reports fingers, not pixels.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    // One frame as the game loop runs it; returns the touches the game saw in it.
    std::vector<Touch> Frame() {
        frontend_->PumpEvents();
        // Copied between the pump and the step, so the result holds what the events made of the
        // touches, whatever the step then does to the list.
        std::vector<Touch> seen = engine_.input().touches();
        engine_.StepFixed();
        return seen;
    }

    LogCapture log_;
    // Declared before frontend_, which was opened on it: members are destroyed in reverse order,
    // so the engine outlives the window front end.
    Engine engine_{EngineOptions{}};
    std::unique_ptr<WindowFrontend> frontend_;
};

TEST_F(OpenWindow, TheScreenIsTheDrawableSize) {
    EXPECT_EQ(engine_.screen().width, frontend_->window().drawableSize().x);
    EXPECT_EQ(engine_.screen().height, frontend_->window().drawableSize().y);
    EXPECT_EQ(engine_.screen().width, 450);
    EXPECT_EQ(engine_.screen().height, 800);
}

TEST_F(OpenWindow, TheLeftMouseButtonIsTheFirstFingerWithYFromTheBottom) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 300);
    auto began = Frame();
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0].fingerId, 0);
    EXPECT_EQ(began[0].phase, TouchPhase::Began);
    // The window's y counts from the top and the touch's from the bottom: 800 - 300 = 500.
    EXPECT_EQ(began[0].position, glm::vec2(100, 500));

    // No event is pushed for this frame; a button still down keeps its touch, now Stationary.
    auto held = Frame();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].phase, TouchPhase::Stationary);

    Mouse(SDL_MOUSEMOTION, 120, 250);
    auto moved = Frame();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].phase, TouchPhase::Moved);
    EXPECT_EQ(moved[0].position, glm::vec2(120, 550));
    // From (100, 500) to (120, 550): moving up the window lowers the event's y from 300 to 250 but
    // gives a positive delta.
    EXPECT_EQ(moved[0].deltaPosition, glm::vec2(20, 50));

    Mouse(SDL_MOUSEBUTTONUP, 120, 250);
    auto ended = Frame();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].phase, TouchPhase::Ended);
    // Ended is seen for one frame; in the next the touch is gone.
    EXPECT_TRUE(Frame().empty());
}

TEST_F(OpenWindow, OtherButtonsAndMovesWithoutAPressAreNoTouch) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
    // Built by hand, since Mouse() marks every motion as made with the left button held; here the
    // zeroed state means no button is.
    SDL_Event hover{};
    hover.type = SDL_MOUSEMOTION;
    hover.motion.x = 50;
    hover.motion.y = 50;
    Push(hover);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(OpenWindow, RealFingersAreTouchesAndTheFirstDownDrivesAlone) {
    Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    auto began = Frame();
    ASSERT_EQ(began.size(), 1u);
    // The touch carries the engine's finger number 0, not SDL's id 77.
    EXPECT_EQ(began[0].fingerId, 0);
    EXPECT_EQ(began[0].phase, TouchPhase::Began);
    // 0.5 * 450 = 225 across, and 800 - 0.25 * 800 = 600 from the bottom.
    EXPECT_EQ(began[0].position, glm::vec2(225, 600));

    // A second finger reaches nothing while the first is down.
    Finger(SDL_FINGERDOWN, 78, 0.0f, 1.0f);
    Finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f);
    auto moved = Frame();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].fingerId, 0);
    EXPECT_EQ(moved[0].phase, TouchPhase::Moved);
    EXPECT_EQ(moved[0].position, glm::vec2(225, 400));

    Finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    // Queued behind the first finger's lift in the same frame, so this also checks that the second
    // does not take over in the very frame the first ends.
    Finger(SDL_FINGERMOTION, 78, 0.1f, 0.9f);
    auto ended = Frame();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].fingerId, 0);
    EXPECT_EQ(ended[0].phase, TouchPhase::Ended);

    // Down all along, it does not take over once the first has lifted...
    Finger(SDL_FINGERMOTION, 78, 0.2f, 0.8f);
    EXPECT_TRUE(Frame().empty());
    Finger(SDL_FINGERUP, 78, 0.2f, 0.8f);
    EXPECT_TRUE(Frame().empty());
    // ...but put down again, it drives.
    Finger(SDL_FINGERDOWN, 78, 0.2f, 0.75f);
    auto again = Frame();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].phase, TouchPhase::Began);
    // 0.2 * 450 = 90 and 800 - 0.75 * 800 = 200.
    EXPECT_EQ(again[0].position, glm::vec2(90, 200));
    Finger(SDL_FINGERUP, 78, 0.2f, 0.75f);
    auto last = Frame();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].phase, TouchPhase::Ended);
}

TEST_F(OpenWindow, TypingBackspaceAndReturnReachTheFocusedFieldAndThenTextInputStops) {
    auto* field = engine_.scene().CreateGameObject("Field")->AddComponent<InputField>();
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& text) { ended.push_back(text); });
    // The field must have focus before the text is pumped, as typing goes to the focused field.
    engine_.ui().Focus(field);
    auto key = [&](SDL_Keycode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        Push(e);
    };
    auto text = [&](const char* typed) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event holds its text in a fixed array; SDL_strlcpy cuts what does not fit and always
        // terminates it.
        SDL_strlcpy(e.text.text, typed, sizeof e.text.text);
        Push(e);
    };
    text("a");
    // One character of two UTF-8 bytes. The backspace below has to remove both: taking just the
    // last byte would leave a broken sequence before the 7 instead of "a7".
    text("\xC3\xA9");
    Frame();
    EXPECT_EQ(field->text(), "a\xC3\xA9");
    EXPECT_TRUE(SDL_IsTextInputActive()) << "a field has focus";
    // All three are handled in one frame, so keys and text must be applied in the order they were
    // queued: erase, type 7, then end the edit.
    key(SDLK_BACKSPACE);
    text("7");
    key(SDLK_RETURN);
    Frame();
    EXPECT_EQ(field->text(), "a7");
    // The listener is called once, with the text as it stood at the return key.
    EXPECT_EQ(ended, (std::vector<std::string>{"a7"}));
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no field has focus";
}

TEST_F(OpenWindow, FocusLostAndRegainedIsAPauseAndAResume) {
    std::vector<bool> heard;
    engine_.application().onPause.push_back([&](bool paused) { heard.push_back(paused); });
    auto focus = [&](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = 1;
        Push(e);
        // Each focus event gets a frame of its own, so the repeated loss below arrives as a
        // separate event.
        Frame();
    };
    focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(heard.empty()) << "a window that had the focus does not resume";
    focus(SDL_WINDOWEVENT_FOCUS_LOST);
    focus(SDL_WINDOWEVENT_FOCUS_LOST);
    focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    // Of the two losses in a row only the first is heard: listeners are told of changes, not of
    // each event.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(OpenWindow, ClosingTheWindowEndsTheRun) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(frontend_->PumpEvents());
    // No second quit is pushed, so the closed state has to be remembered from the first.
    EXPECT_FALSE(frontend_->PumpEvents()) << "stays closed";
}

TEST_F(OpenWindow, ResizingChangesTheScreenAndTheCameraAspect) {
    GameObject* o = engine_.scene().CreateGameObject("Main Camera");
    o->SetTag("MainCamera");
    auto* camera = o->AddComponent<Camera>();
    EXPECT_NEAR(camera->aspect(), 450.0f / 800.0f, 1e-5f);
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_TRUE(window);
    SDL_SetWindowSize(window, 600, 700);
    // The window system may apply the new size later, so this polls for about a second at most
    // (100 waits of 10 ms) and leaves the checks below to fail if it never comes. The engine is
    // not stepped here: pumping alone must bring the new size to the screen and the camera.
    for (int i = 0; i < 100 && engine_.screen().width != 600; ++i) {
        SDL_Delay(10);
        frontend_->PumpEvents();
    }
    EXPECT_EQ(engine_.screen().width, 600);
    EXPECT_EQ(engine_.screen().height, 700);
    EXPECT_NEAR(camera->aspect(), 600.0f / 700.0f, 1e-5f);
    // A frame draws at the new size.
    frontend_->Render();
    frontend_->Present();
}

TEST_F(OpenWindow, EachMeshIsUploadedOnceAndLetGoWhenNothingShowsIt) {
    GameObject* cam = engine_.scene().CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 5, -5});
    cam->transform().SetLocalEulerAngles({45, 0, 0});
    cam->AddComponent<Camera>();
    auto shared = std::make_shared<Mesh>(MakeTorus(0.3f, 0.1f, 24, 8));
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 3; ++i) {
        auto* r = engine_.scene().CreateGameObject("Ring")->AddComponent<MeshRenderer>();
        // The first two renderers hold the same torus and the third a box of its own, so three
        // renderers make two uploads: the count goes by mesh, not by renderer.
        r->SetMesh(i < 2 ? shared : std::make_shared<Mesh>(MakeBox({1, 1, 1})));
        renderers.push_back(r);
    }
    auto frame = [&] {
        engine_.StepFixed();
        frontend_->Render();
        frontend_->Present();
    };
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(frontend_->sceneRenderer().cachedMeshCount(), 2);

    // The box goes away: its upload is dropped within a couple of seconds of frames.
    renderers[2]->SetMesh(nullptr);
    for (int i = 0; i < 130; ++i)
        frame();
    // The torus stays because two renderers still show it.
    EXPECT_EQ(frontend_->sceneRenderer().cachedMeshCount(), 1);
}

}  // namespace
}  // namespace engine
