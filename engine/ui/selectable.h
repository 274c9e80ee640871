// UI elements the player operates: the selectable base (interactable or not, pressed look), the
// button, the on/off toggle and the text input field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/handle.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Graphic;
class Text;

// An element the finger can select. Pressing it selects it in the event system when it is
// interactable; pressing anything else takes the selection away.
class Selectable : public Component, public PointerHandler {
    ENGINE_COMPONENT(Selectable)
  public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // Its own flag, active and enabled, and no enclosing group forbids it.
    bool IsInteractable() const;

    // The graphic that shows the pressed look; the object's own graphic unless the template
    // names another ("targetGraphic").
    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void SetTargetGraphic(Graphic* graphic);
    // Interactable, and the finger that pressed it is down and still over it.
    bool isPressed() const;

    void Fields(FieldVisitor& f) override;

  protected:
    void Awake() override;

  private:
    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
};

// Clicked when the finger is released over the button it pressed. The template's "onClick" lists
// calls as "ObjectPath:ComponentType.Method", run through Component::Invoke when clicked. The path
// is tried from the button's object and then from each ancestor in turn, and the first object it
// leads to that carries the component type is called; so a path written inside a template finds
// its object from the template's root, and ".:Type.Method" calls the nearest of the button's own
// object and its ancestors that carries Type. Failing that, the path starts at a root object of
// the scene. A call that finds nothing logs one line per click.
class Button : public Selectable {
    ENGINE_COMPONENT(Button)
  public:
    UiEvent<> onClick;

    // Runs the template's calls, then the listeners; no interactable check (the finger's click
    // checks).
    void Click();
    const std::vector<std::string>& onClickCalls() const { return onClickCalls_; }
    void AddOnClickCall(std::string call) { onClickCalls_.push_back(std::move(call)); }

    void OnPointerClick(const PointerEvent& event) override;
    void Fields(FieldVisitor& f) override;

  private:
    std::vector<std::string> onClickCalls_;
};

// Flips on a click. Its "graphic" object (a checkmark, say) is active exactly while it is on. The
// template's "onValueChanged" lists calls as a button's "onClick" does, run when the value changes
// (before the listeners).
class Toggle : public Selectable {
    ENGINE_COMPONENT(Toggle)
  public:
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Tells the listeners when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    GameObject* graphic() const { return graphic_.get(); }
    void SetGraphic(GameObject* graphic);

    void OnPointerClick(const PointerEvent& event) override;
    void Fields(FieldVisitor& f) override;

  protected:
    void Awake() override;

  private:
    void ShowGraphic();

    bool isOn_ = false;
    Ref<GameObject> graphic_;
    std::vector<std::string> onValueChangedCalls_;
};

enum class InputContentType { Standard, Integer };

// A text the player types. A click focuses it; the UI system then hands it the keyboard
// (UiSystem::TypeText, Backspace, Submit). Submitting, pressing elsewhere or focusing another field
// ends the edit (onEndEdit). The text component ("textComponent", else the first Text below)
// shows the text, or the placeholder while the text is empty. "contentType" "integer" accepts
// digits and a leading minus sign only. The template's "onEndEdit" lists calls as a button's
// "onClick" does, run when an edit ends (before the listeners).
class InputField : public Selectable {
    ENGINE_COMPONENT(InputField)
  public:
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Keeps what the content type accepts; tells onValueChanged when the text changes.
    void SetText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void SetPlaceholder(std::string text);
    InputContentType contentType() const { return contentType_; }
    void SetContentType(InputContentType type) { contentType_ = type; }
    Text* textComponent() const { return textComponent_.get(); }

    bool isFocused() const;
    void ActivateInputField();
    // Ends the edit (onEndEdit) when focused.
    void DeactivateInputField();
    // Tells the template's calls and onEndEdit that the edit is over; the UI system calls it when
    // the field loses the focus.
    void SendEndEdit();

    // Keyboard input, normally through the UI system to the focused field.
    void AppendText(std::string_view utf8);
    void Backspace();  // removes the last character (a whole UTF-8 sequence)

    void OnPointerClick(const PointerEvent& event) override;
    void Fields(FieldVisitor& f) override;

  protected:
    void Awake() override;

  private:
    std::string Accepted(std::string_view utf8, std::string base) const;
    void Refresh();

    std::string text_;
    std::string placeholder_;
    std::string contentTypeName_ = "standard";  // as a template writes it
    InputContentType contentType_ = InputContentType::Standard;
    Ref<Text> textComponent_;
    std::vector<std::string> onEndEditCalls_;
};

}  // namespace engine
