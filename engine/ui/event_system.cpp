/*
 * Answers whether a finger is over UI through a replaceable hit test, and keeps the selected
 * object in a Ref that is checked again at each read.
 */
#include "engine/ui/event_system.h"

#include "engine/input/input.h"
#include "engine/object/game_object.h"

namespace engine {

bool EventSystem::IsPointerOverGameObject(int fingerId) const {
    if (!pointerOver_)
        return false;
    const Touch* touch = input_.FindTouch(fingerId);
    return touch && pointerOver_(touch->position);
}

GameObject* EventSystem::currentSelectedGameObject() const {
    GameObject* object = selected_.get();
    return object && !object->isDestroying() ? object : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    selected_ = RefTo(object);
}

}  // namespace engine
