// Lays the direct children of its object out as a grid of equal cells, rows from the top,
// centred across the object's width; children added later join at the next frame.
#pragma once

#include <glm/glm.hpp>

#include "engine/object/component.h"

namespace engine {

class GridLayout : public Component {
    ENGINE_COMPONENT(GridLayout)
  public:
    glm::vec2 cellSize() const { return cellSize_; }
    glm::vec2 spacing() const { return spacing_; }
    int columns() const { return columns_; }
    void SetCellSize(glm::vec2 size) { cellSize_ = size; }
    void SetSpacing(glm::vec2 spacing) { spacing_ = spacing; }
    void SetColumns(int columns) { columns_ = columns; }
    // Places every active child now.
    void Relayout();

    void Fields(FieldVisitor& f) override;

  protected:
    void Start() override { Relayout(); }
    void Update() override;

  private:
    glm::vec2 cellSize_{200.0f, 200.0f};
    glm::vec2 spacing_{20.0f, 20.0f};
    glm::vec2 padding_{0.0f, 0.0f};  // from the top-left corner
    int columns_ = 3;
    int laidOut_ = -1;  // children placed at the last layout
};

}  // namespace engine
