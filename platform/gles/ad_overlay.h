// The mediation's adverts as the window shows them, drawn over the game's UI: an interstitial is a
// full-screen stand-in advert card with a close button in the top right corner, a rewarded video
// the same with a countdown to its reward, the banner a plain strip along the bottom. A
// full-screen advert takes every touch; a tap on its close button closes it as the player does.
#pragma once

#include <glm/glm.hpp>
#include <set>
#include <vector>

#include "engine/input/input.h"
#include "engine/runtime/screen.h"
#include "engine/services/ad_mediation.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

// The close button of a full-screen advert on a screen of `pixels`, inside its `insets`.
UiRect AdCloseButtonRect(glm::ivec2 pixels, const ScreenInsets& insets = {});
// The drawing of the advert `ad` on a screen of `pixels`: its backdrop covers the whole screen,
// its texts and buttons stay inside `insets`; `lengthSeconds` is how long it runs (for a
// rewarded video's progress).
std::vector<UiDrawItem> AdScreenItems(const AdScreen& ad, double lengthSeconds, glm::ivec2 pixels,
                                      const ScreenInsets& insets = {});
// The banner, filling `strip` (Engine::bannerStrip).
std::vector<UiDrawItem> BannerItems(const ScreenRect& strip);
// "Reward in 12 s" while a rewarded video runs (whole seconds, rounded up), then "Reward earned".
std::string RewardCountdownText(const AdScreen& ad);

class AdOverlay {
  public:
    explicit AdOverlay(AdMediationStandIn& mediation) : mediation_(mediation) {}

    // The touches of a frame (screen pixels) in, those for the game out. While a full-screen
    // advert shows, none reach the game: a finger the game holds is cancelled for it, and a tap
    // that begins and ends on the close button closes the advert. A touch that begins on the
    // banner's strip (`banner`, Engine::bannerStrip) is the banner's.
    std::vector<Touch> Filter(std::vector<Touch> touches, glm::ivec2 pixels,
                              const ScreenRect& banner, const ScreenInsets& insets = {});
    // Adds the banner, when shown, to what the UI draws.
    void AppendBanner(std::vector<UiDrawItem>& ui, const ScreenRect& banner) const;
    // Adds the full-screen advert on screen, if any, over everything.
    void AppendAdvert(std::vector<UiDrawItem>& ui, glm::ivec2 pixels,
                      const ScreenInsets& insets = {}) const;

  private:
    AdMediationStandIn& mediation_;
    std::set<int> gameFingers_;   // fingers the game has seen begin and not yet end
    std::set<int> ownFingers_;    // fingers the advert or the banner took
    std::set<int> closeFingers_;  // of those, the ones that began on the close button
};

}  // namespace engine
