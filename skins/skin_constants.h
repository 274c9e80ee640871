// Names and keys of the ring skins.
#pragma once

struct SkinConstants {
    static constexpr const char* DEFAULT_SKIN_NAME = "1";
    static constexpr const char* KEY_USE_SKIN = "use_skin";
};
