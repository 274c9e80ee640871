// Makes the game's component types available to templates and scenes by name.
#pragma once

#include "engine/resources/component_registry.h"

void RegisterGameComponents(engine::ComponentRegistry& registry);
