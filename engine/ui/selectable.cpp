/*
 * Turns clicks and typed text into state changes of buttons, toggles and text fields, and runs the
 * calls their templates list. Each click handler checks IsInteractable and then uses the same
 * public method that code would: Click, SetIsOn or ActivateInputField. Template calls stay strings
 * until they run; RunCall parses and resolves them then, and the listeners added from code follow.
 * Pressed and focused state is not stored here but asked of the UI system, which calls back with
 * text, Backspace and SendEndEdit.
 */
#include "engine/ui/selectable.h"

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// Climbs from the parent to the root, putting each name in front: "Label" under "Panel" under
// "Menu" gives "Menu/Panel/Label".
std::string PathOf(const GameObject& object) {
    std::string path = object.name();
    for (const Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// Compares the name each component reports as text, so inheritance plays no part. Components being
// destroyed do not count.
bool Carries(const GameObject& object, std::string_view type) {
    for (const auto& c : object.components())
        if (!c->isDestroying() && c->typeName() == type)
            return true;
    return false;
}

// The object a call names, looked up from `from` upwards, then from the scene's roots.
// `anyAtPath` tells whether some object sat at the path at all (for the log line).
GameObject* FindCallTarget(const GameObject& from, std::string_view path, std::string_view type,
                           bool& anyAtPath) {
    anyAtPath = false;
    // An object found without the wanted type does not end the climb: if a nearer "Panel" lacks
    // the type and one further up has it, the further one is called.
    for (const Transform* t = &from.transform(); t; t = t->parent()) {
        const Transform* found = t->Find(path);
        if (!found || found->gameObject().isDestroying())
            continue;
        anyAtPath = true;
        if (Carries(found->gameObject(), type))
            return &found->gameObject();
    }
    if (GameObject* root = from.scene().Find(path); root && !root->isDestroying()) {
        anyAtPath = true;
        if (Carries(*root, type))
            return root;
    }
    return nullptr;
}

// "ObjectPath:ComponentType.Method"; false with one log line when it calls nothing.
bool RunCall(const Component& owner, std::string_view event, const std::string& call) {
    auto complain = [&](const std::string& what) {
        log::Error(std::string(owner.typeName()) + " on " + PathOf(owner.gameObject()) + ": " +
                   std::string(event) + " \"" + Excerpt(call) + "\": " + what);
        return false;
    };
    // The last colon and the last dot separate the parts, so object names may contain either:
    // "Menu:2/Box 1.5:TweenAnimation.DOPlay" splits into "Menu:2/Box 1.5", "TweenAnimation" and
    // "DOPlay".
    const std::size_t colon = call.rfind(':');
    const std::size_t dot = call.rfind('.');
    // Besides missing separators this rejects a dot before the colon, an empty type ("A:.M", colon
    // 1, dot 2) and an empty method ("A:T.", dot 3, size 4). An empty path passes on to the
    // lookup.
    if (colon == std::string::npos || dot == std::string::npos || dot < colon || dot == colon + 1 ||
        dot + 1 == call.size())
        return complain("expected \"ObjectPath:ComponentType.Method\"");
    // The views below point into `call`. Callers loop over a local copy of their list, so a called
    // method that edits the list cannot pull the text away.
    const std::string_view text(call);
    const std::string_view path = text.substr(0, colon);
    const std::string_view type = text.substr(colon + 1, dot - colon - 1);
    const std::string_view method = text.substr(dot + 1);

    bool anyAtPath = false;
    GameObject* target = FindCallTarget(owner.gameObject(), path, type, anyAtPath);
    if (!target)
        return complain(anyAtPath ? "\"" + std::string(path) + "\" has no " + std::string(type)
                                  : "no object at \"" + std::string(path) + "\"");
    // A call may add components: walk handles taken beforehand.
    std::vector<Ref<Component>> candidates;
    for (const auto& c : target->components())
        if (!c->isDestroying() && c->typeName() == type)
            candidates.push_back(RefTo(c.get()));
    // With several components of the type, the first whose Invoke accepts the method ends the
    // loop; false means it does not know the name and the next one is tried.
    for (auto& ref : candidates)
        if (Component* c = ref.get(); c && c->Invoke(method))
            return true;
    return complain(std::string(type) + " has no method \"" + std::string(method) + "\"");
}

}  // namespace

// ---- Selectable ---------------------------------------------------------------------------------

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && GroupEffectAt(gameObject()).interactable;
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    targetGraphic_ = RefTo(graphic);
}

bool Selectable::isPressed() const {
    const UiSystem& ui = engine().ui();
    // A press is recorded per object, so two selectables on the same object both read as pressed.
    return ui.pressedObject() == &gameObject() && ui.pointerInside() && IsInteractable();
}

void Selectable::Awake() {
    if (!targetGraphic_)
        targetGraphic_ = RefTo(GetComponent<Graphic>());
}

void Selectable::Fields(FieldVisitor& f) {
    f.Field("interactable", interactable_);
    f.Field("targetGraphic", targetGraphic_);
}

// ---- Button -------------------------------------------------------------------------------------

void Button::Click() {
    // Copied: a call may change the list (or the button).
    const auto calls = onClickCalls_;
    // RunCall's result is ignored because it has already logged; a call that fails keeps neither
    // the later calls nor the listeners from running.
    for (const std::string& call : calls)
        RunCall(*this, "onClick", call);
    onClick.Invoke();
}

void Button::OnPointerClick(const PointerEvent&) {
    if (IsInteractable())
        Click();
}

void Button::Fields(FieldVisitor& f) {
    Selectable::Fields(f);
    f.Field("onClick", onClickCalls_);
}

// ---- Toggle -------------------------------------------------------------------------------------

void Toggle::SetIsOn(bool on) {
    // The early return also ends the echo when two toggles set each other from their listeners.
    if (on == isOn_)
        return;
    // Value and graphic change first, so the calls and listeners already read the new state.
    SetIsOnWithoutNotify(on);
    const auto calls = onValueChangedCalls_;
    for (const std::string& call : calls)
        RunCall(*this, "onValueChanged", call);
    // Passes the field, not `on`: if a call above flipped the toggle back, the listeners hear the
    // value it has now.
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::SetGraphic(GameObject* graphic) {
    // The new object takes the toggle's state at once; the previous one keeps the active state it
    // last had.
    graphic_ = RefTo(graphic);
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    GameObject* g = graphic_.get();
    // Switching off its own object or an ancestor would switch off the toggle itself.
    if (!g || g == &gameObject() || transform().IsChildOf(g->transform()))
        return;
    g->SetActive(isOn_);
}

void Toggle::Awake() {
    Selectable::Awake();
    // The same test as in ShowGraphic, which skips such a graphic silently on each change; here it
    // is reported once.
    if (GameObject* g = graphic_.get();
        g && (g == &gameObject() || transform().IsChildOf(g->transform())))
        log::Error("Toggle on " + PathOf(gameObject()) + ": its graphic \"" + Excerpt(g->name()) +
                   "\" holds the toggle itself; it is left as it is");
    ShowGraphic();
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (IsInteractable())
        SetIsOn(!isOn_);
}

void Toggle::Fields(FieldVisitor& f) {
    Selectable::Fields(f);
    f.Field("isOn", isOn_);
    f.Field("graphic", graphic_);
    f.Field("onValueChanged", onValueChangedCalls_);
}

// ---- InputField ---------------------------------------------------------------------------------

std::string InputField::Accepted(std::string_view utf8, std::string base) const {
    // `base` is the text so far, and a minus sign is taken only while it is empty: in an integer
    // field "1-2a" added to nothing gives "12", and "-5" gives "-5". Other fields drop line breaks
    // only, so UTF-8 sequences stay whole.
    for (char c : utf8) {
        if (c == '\n' || c == '\r')
            continue;  // one line: return submits instead
        if (contentType_ == InputContentType::Integer &&
            !((c >= '0' && c <= '9') || (c == '-' && base.empty())))
            continue;
        base.push_back(c);
    }
    return base;
}

void InputField::SetText(std::string text) {
    // The comparison comes after filtering: setting "12a" on an integer field that holds "12"
    // changes nothing and tells nobody.
    std::string accepted = Accepted(text, {});
    if (accepted == text_)
        return;
    text_ = std::move(accepted);
    Refresh();
    // Listeners receive a reference to text_ itself; if one of them calls SetText, those after it
    // read the newer text.
    onValueChanged.Invoke(text_);
}

void InputField::SetPlaceholder(std::string text) {
    placeholder_ = std::move(text);
    Refresh();
}

bool InputField::isFocused() const {
    return engine().ui().focusedField() == this;
}

void InputField::ActivateInputField() {
    engine().ui().Focus(this);
}

void InputField::DeactivateInputField() {
    // Without this check, deactivating an unfocused field would end the edit of whichever field
    // has the focus.
    if (isFocused())
        engine().ui().Focus(nullptr);
}

void InputField::SendEndEdit() {
    const auto calls = onEndEditCalls_;
    for (const std::string& call : calls)
        RunCall(*this, "onEndEdit", call);
    onEndEdit.Invoke(text_);
}

void InputField::AppendText(std::string_view utf8) {
    // Starting from text_ lets the minus rule see what is already there: "-" typed after "12" is
    // dropped and the method returns without an event.
    std::string longer = Accepted(utf8, text_);
    if (longer == text_)
        return;
    text_ = std::move(longer);
    Refresh();
    onValueChanged.Invoke(text_);
}

void InputField::Backspace() {
    if (text_.empty())
        return;
    // Continuation bytes of UTF-8 read 10xxxxxx; the character starts at the byte before them.
    std::size_t end = text_.size() - 1;
    // "aé" is the bytes 61 C3 A9: `end` starts at 2, steps back over A9 to 1, stops at the lead
    // byte C3, and the erase leaves "a". The bound on `end` keeps malformed text from running past
    // the start.
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80)
        --end;
    text_.erase(end);
    Refresh();
    onValueChanged.Invoke(text_);
}

void InputField::Refresh() {
    if (Text* shown = textComponent_.get())
        shown->SetText(text_.empty() ? placeholder_ : text_);
}

void InputField::OnPointerClick(const PointerEvent&) {
    if (IsInteractable())
        ActivateInputField();
}

void InputField::Awake() {
    Selectable::Awake();
    // "standard" assigns nothing, so a type set through SetContentType before waking stays.
    if (contentTypeName_ == "integer")
        contentType_ = InputContentType::Integer;
    else if (contentTypeName_ != "standard")
        log::Error("InputField on " + PathOf(gameObject()) + ": unknown contentType \"" +
                   Excerpt(contentTypeName_) + "\" (standard or integer); standard");
    if (!textComponent_)
        textComponent_ = RefTo(gameObject().GetComponentInChildren<Text>(true));
    // Filters the template's text once the content type is known, without raising onValueChanged.
    text_ = Accepted(text_, {});
    Refresh();
}

void InputField::Fields(FieldVisitor& f) {
    Selectable::Fields(f);
    f.Field("text", text_);
    f.Field("placeholder", placeholder_);
    f.Field("contentType", contentTypeName_);
    f.Field("textComponent", textComponent_);
    f.Field("onEndEdit", onEndEditCalls_);
}

}  // namespace engine
