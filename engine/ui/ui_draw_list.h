// What the UI looks like this frame, as a renderer needs it: pictures and texts in screen
// pixels (origin bottom-left), in drawing order (back to front).
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class GameObject;
class Scene;

enum class TextAlignment { Left, Center, Right };

struct UiDrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    glm::vec2 position{0.0f};  // bottom-left corner of the rectangle, screen pixels
    glm::vec2 size{0.0f};      // screen pixels
    Color color{1.0f};         // tint and alpha (fades included)
    std::string sprite;        // Image: resource path of the picture, empty for a plain rectangle
    bool preserveAspect = false;
    std::string text;       // Text: UTF-8
    float fontSize = 0.0f;  // Text: pixels
    bool bold = false;
    TextAlignment alignment = TextAlignment::Center;
    bool pressed = false;    // the picture belongs to a button held down right now
    std::string spriteFile;  // Image: the picture's file (.svg or .png), empty without one
    const GameObject* object = nullptr;  // what drew it; valid until the scene next changes
    // Screen pixels outside which nothing of the item shows: the viewports of the scroll views
    // around it, intersected. None outside any scroll view.
    std::optional<UiRect> clip;
};

// Every visible image and text of every canvas of the scene, canvases by sorting order, then in
// hierarchy order within a canvas. Fully transparent items and empty texts are left out. The text
// of the input field being typed into is drawn with a caret at its end; a field's placeholder is
// drawn faded.
std::vector<UiDrawItem> BuildUiDrawList(Scene& scene);

}  // namespace engine
