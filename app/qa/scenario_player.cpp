/*
 * Plays a scenario's commands in order against a running engine and stops at the first that fails,
 * naming its source and line. Taps, drags and presses go through one Finger, lifts and raw touch
 * lines through a TouchPlayer that remembers between commands whether its finger is down. Holders
 * and objects are looked up when their command comes up, since earlier commands may have changed
 * the scene. CheckHolder and Type return an empty string or the bare reason, to which RunScenario
 * adds the place.
 */
#include "app/qa/scenario_player.h"

#include "app/qa/finger.h"
#include "app/qa/object_path.h"
#include "app/qa/scenario_messages.h"
#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/object/scene.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

namespace qa {
namespace {

constexpr const char* kScreenshotNeedsWindow =
    "screenshot needs the window; run the scenario without --headless";

// Runs scripted touches as the game sees them: one frame per line, deltas from the last touch.
class TouchPlayer {
  public:
    void Play(engine::Engine& engine, engine::TouchPhase phase, glm::vec2 point) {
        // A finger that was up has no point to move from, so its first touch gets a zero delta
        // even if last_ holds an old position. With the finger down at (10, 10), a move to (14,
        // 10) gives (4, 0).
        glm::vec2 delta = down_ ? point - last_ : glm::vec2(0.0f);
        engine.input().SetTouches({{0, point, delta, phase}});
        engine.StepFixed();
        // Ended and Cancelled both leave the finger up, so the next touch starts from a zero delta
        // and Release does nothing.
        down_ = phase == engine::TouchPhase::Began || phase == engine::TouchPhase::Moved ||
                phase == engine::TouchPhase::Stationary;
        last_ = point;
    }
    // A finger left down (after `lift`) lets go where it is.
    void Release(engine::Engine& engine) {
        // Ending at the last point gives a zero delta, so letting go adds no movement. It costs
        // one frame, or none when the finger is already up.
        if (down_)
            Play(engine, engine::TouchPhase::Ended, last_);
    }

  private:
    bool down_ = false;
    glm::vec2 last_{0.0f};
};

std::string CheckHolder(int holder) {
    int count = BoardHolderCount();
    // Holders count from 0: on a board of 5, holder 4 passes and holder 5 is refused.
    if (holder < count)
        return {};
    return "holder " + std::to_string(holder) + " does not exist; the board has " +
           std::to_string(count) + (count == 1 ? " holder" : " holders");
}

// Presses on `from` and moves halfway to `to` over 0.3 s, as a player holding a ring in the air.
void Lift(engine::Engine& engine, TouchPlayer& touches, glm::vec2 from, glm::vec2 to) {
    constexpr int kSteps = 18;
    touches.Play(engine, engine::TouchPhase::Began, from);
    // The fraction grows evenly to one half: for x from 0 to 100, step 9 gives 25 and step 18
    // gives 50. No Ended follows, so the TouchPlayer keeps the finger down for later commands.
    for (int i = 1; i <= kSteps; ++i)
        touches.Play(engine, engine::TouchPhase::Moved,
                     from + (to - from) * (0.5f * static_cast<float>(i) / kSteps));
}

// Focuses the text input at the command's path with a tap, then, as a player would, deletes its
// text, types the new one and presses return, which ends the edit.
std::string Type(engine::Engine& engine, Finger& finger, const ScenarioCommand& command) {
    engine::GameObject* target = FindObject(engine.scene(), command.text);
    engine::InputField* field = target ? target->GetComponent<engine::InputField>() : nullptr;
    if (!field)
        return "no text input at " + QuoteToken(command.text);
    auto point = PressPoint(engine, *target);
    if (!point)
        return QuoteToken(command.text) + " cannot be pressed: " +
               (target->activeInHierarchy() ? "covered or off the screen" : "hidden");
    finger.Tap(*point);
    // The editing calls below name no field and rely on the focus the tap gave, so typing must not
    // go on without it.
    if (!field->isFocused())
        return QuoteToken(command.text) + " does not take the focus (it is not interactable)";
    engine::UiSystem& ui = engine.ui();
    // The size at the start caps the backspaces, so the loop ends even if the text does not
    // shrink; the empty check stops it sooner when one backspace removes more than one unit of
    // that size.
    for (std::size_t left = field->text().size(); left > 0 && !field->text().empty(); --left)
        ui.Backspace();
    ui.TypeText(command.typed);
    ui.Submit();
    engine.StepFixed();
    return {};
}

// As the player's press on the advert's close button: the advert goes, and the frame that follows
// hears of it.
void CloseAdvert(engine::Engine& engine) {
    engine::AdMediationStandIn& ads = engine.adMediation();
    // A missing advert is no error: the script goes on, and no frame is stepped.
    if (!ads.screen()) {
        engine::log::Info("ad close: no advert on screen; going on");
        return;
    }
    // Logged before Close, while the advert on screen can still be asked for its format.
    engine::log::Info(std::string("ad close: the player closes the ") +
                      (ads.screen()->format == engine::AdFormat::RewardedVideo ? "rewarded video"
                                                                               : "interstitial"));
    ads.Close();
    engine.StepFixed();
}

}  // namespace

std::string CheckRunsHeadless(const Scenario& scenario) {
    for (const ScenarioCommand& command : scenario.commands)
        if (command.kind == ScenarioCommand::Kind::Screenshot)
            return ScenarioAt(scenario, command.line, kScreenshotNeedsWindow);
    return {};
}

std::string RunScenario(engine::Engine& engine, const Scenario& scenario, ScenarioWindow* window) {
    Finger finger(engine);
    TouchPlayer touches;
    using Kind = ScenarioCommand::Kind;
    for (const ScenarioCommand& command : scenario.commands) {
        // Checked between commands only, so a command under way finishes first; the line reported
        // is that of the command not run.
        if (window && !window->open())
            return ScenarioAt(scenario, command.line, "the window was closed; the run stops here");
        // A lifted ring stays up for screenshots, logs and touch lines only.
        if (command.kind != Kind::Screenshot && command.kind != Kind::Log &&
            command.kind != Kind::Touch)
            touches.Release(engine);
        // By here the TouchPlayer's finger is up for every command but screenshot, log and touch,
        // so a second lift starts with a fresh press and the Finger does not act while a lifted
        // ring is still held.
        switch (command.kind) {
            case Kind::Wait:
                engine.RunSeconds(static_cast<float>(command.seconds));
                break;
            case Kind::Frames:
                engine.RunFrames(static_cast<int>(command.frames));
                break;
            case Kind::Tap:
                if (auto error = CheckHolder(command.holder); !error.empty())
                    return ScenarioAt(scenario, command.line, error);
                if (!finger.TapHolder(command.holder))
                    return ScenarioAt(scenario, command.line,
                                      "no main camera to see the holders through");
                break;
            case Kind::Drag:
                // Both ends are checked before the finger goes down, the source first, so a bad
                // target starts no drag.
                for (int holder : {command.holder, command.target})
                    if (auto error = CheckHolder(holder); !error.empty())
                        return ScenarioAt(scenario, command.line, error);
                if (!finger.DragHolders(command.holder, command.target))
                    return ScenarioAt(scenario, command.line,
                                      "no main camera to see the holders through");
                break;
            case Kind::Lift: {
                for (int holder : {command.holder, command.target})
                    if (auto error = CheckHolder(holder); !error.empty())
                        return ScenarioAt(scenario, command.line, error);
                Holder* source = BoardHolder(command.holder);
                Holder* target = BoardHolder(command.target);
                auto a = HolderScreenPoint(engine, *source);
                auto b = HolderScreenPoint(engine, *target);
                // Both points are found before the press, so a failure here leaves no finger down.
                if (!a || !b)
                    return ScenarioAt(scenario, command.line,
                                      "no main camera to see the holders through");
                Lift(engine, touches, *a, *b);
                break;
            }
            case Kind::Touch:
                touches.Play(engine, command.phase, command.point);
                break;
            case Kind::Log:
                engine::log::Info(engine::Excerpt(command.text));
                break;
            case Kind::Click: {
                engine::GameObject* target = FindObject(engine.scene(), command.text);
                if (!target || !(target->GetComponent<engine::Button>() ||
                                 target->GetComponent<engine::Toggle>()))
                    return ScenarioAt(scenario, command.line,
                                      "no button or switch at " + QuoteToken(command.text));
                auto point = PressPoint(engine, *target);
                if (!point)
                    return ScenarioAt(
                        scenario, command.line,
                        QuoteToken(command.text) + " cannot be pressed: " +
                            (target->activeInHierarchy() ? "covered or off the screen" : "hidden"));
                finger.Tap(*point);
                break;
            }
            case Kind::Type:
                if (auto error = Type(engine, finger, command); !error.empty())
                    return ScenarioAt(scenario, command.line, error);
                break;
            case Kind::AdClose:
                CloseAdvert(engine);
                break;
            case Kind::Screenshot: {
                // Reached when a caller skips CheckRunsHeadless; the commands before this one have
                // then already been played.
                if (!window)
                    return ScenarioAt(scenario, command.line, kScreenshotNeedsWindow);
                std::string why;
                if (!window->Screenshot(command.text, why))
                    return ScenarioAt(scenario, command.line, why);
                engine::log::Info("Screenshot written to " + engine::Excerpt(command.text));
                break;
            }
        }
    }
    return {};
}

}  // namespace qa
