// A full-screen veil for the change of boards after the reward sequence: it fades in just
// before the next board is built and fades out right after, so the new level comes in softly.
// It never takes a finger.
#pragma once

#include "engine/object/component.h"

// On an object with an Image; template fields "coverTime" and "revealTime" (seconds).
class LevelTransition : public engine::Component {
    ENGINE_COMPONENT(LevelTransition)
  public:
    float coverTime = 0.2f;
    float revealTime = 0.3f;

    // Fully covering `seconds` from now (the fade starts coverTime before that).
    void CoverIn(float seconds);
    void Reveal();

    void Fields(engine::FieldVisitor& f) override;

  protected:
    void Awake() override;
};
