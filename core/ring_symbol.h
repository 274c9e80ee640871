// Shows a ring's colour symbol while the colour-blind switch is on: a child of the skin model's
// renderer, so it follows the ring wherever it goes and goes with the model on a skin change.
#pragma once

#include "engine/object/component.h"
#include "engine/object/game_object.h"

class RingSymbol : public engine::Component {
    ENGINE_COMPONENT(RingSymbol)
  public:
    // Puts the symbol of the ring's colour on its current skin model, or takes it away.
    void Refresh();
    void OnSymbolsChanged(bool on);
    engine::GameObject* symbol() const { return m_symbol.get(); }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    engine::Ref<engine::GameObject> m_symbol;
};
