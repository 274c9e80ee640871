/*
 * Places the active children that have a RectTransform into cells by overwriting their anchors,
 * pivot, size and x, y position. Update counts the active children each frame and lays out again
 * when the count differs from that of the last layout.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>

#include "engine/object/game_object.h"
#include "engine/resources/fields.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void GridLayout::Fields(FieldVisitor& f) {
    f.Field("cellSize", cellSize_);
    f.Field("spacing", spacing_);
    f.Field("padding", padding_);
    f.Field("columns", columns_);
}

// Only the count is compared: new cell sizes or a reordering need an explicit Relayout.
void GridLayout::Update() {
    int count = 0;
    for (Transform* child : transform().children())
        if (child->gameObject().activeSelf() && !child->gameObject().isDestroying())
            ++count;
    if (count != laidOut_)
        Relayout();
}

void GridLayout::Relayout() {
    const int columns = std::max(1, columns_);
    float width = 0.0f;
    if (auto* own = GetComponent<RectTransform>())
        width = own->rect().size().x;
    float total =
        static_cast<float>(columns) * cellSize_.x + static_cast<float>(columns - 1) * spacing_.x;
    // Three 200-wide cells with gaps of 20 take 640, so a width of 1000 leaves 180 on the left. A
    // grid too wide to centre starts at the padding instead.
    float left = std::max(padding_.x, (width - total) * 0.5f);
    int index = 0;
    for (Transform* child : transform().children()) {
        GameObject& object = child->gameObject();
        if (!object.activeSelf() || object.isDestroying())
            continue;
        auto* rect = object.GetComponent<RectTransform>();
        if (!rect)
            continue;
        int column = index % columns;
        int row = index / columns;
        // Both anchors sit on the parent's top-left corner, so positions count from there and y
        // goes negative downwards.
        rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        rect->SetPivot({0.5f, 0.5f});
        rect->SetSizeDelta(cellSize_);
        glm::vec3 position = child->localPosition();
        position.x =
            left + static_cast<float>(column) * (cellSize_.x + spacing_.x) + cellSize_.x * 0.5f;
        position.y = -(padding_.y + static_cast<float>(row) * (cellSize_.y + spacing_.y) +
                       cellSize_.y * 0.5f);
        child->SetLocalPosition(position);
        ++index;
    }
    laidOut_ = index;
}

}  // namespace engine
