// Names, keys and amounts of the ring skins.
#pragma once

struct SkinConstants {
    static constexpr const char* DEFAULT_SKIN_NAME = "1";
    static constexpr int REWARDVIDEO_FREE_DIAMOND = 100;
    static constexpr const char* KEY_USE_SKIN = "use_skin";
    static constexpr const char* KEY_SKIN_UNLOCK = "skin_unlock_";
};
