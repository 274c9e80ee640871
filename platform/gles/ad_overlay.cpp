/*
 * Lays out the adverts as plain UI draw items and decides which touches they keep from the game.
 * The free functions compute rectangles and items from the screen size alone, with y growing
 * upwards, while AdOverlay asks the mediation what is showing and appends the matching items.
 * Drawing and touch handling share AdCloseButtonRect, so the button reacts where it is seen.
 * Filter carries finger ownership from frame to frame and therefore needs every frame's touches,
 * including those without an advert.
 */
#include "platform/gles/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {
namespace {

constexpr Color kBackdrop{0.09f, 0.10f, 0.14f, 1.0f};
constexpr Color kQuiet{0.72f, 0.75f, 0.82f, 1.0f};
constexpr Color kInk{0.12f, 0.13f, 0.17f, 1.0f};
constexpr Color kGrey{0.40f, 0.43f, 0.50f, 1.0f};
constexpr Color kAccent{0.98f, 0.74f, 0.18f, 1.0f};

// Pixels per pixel of the 450x800 window the advert is designed on: the whole card fits on any
// screen, a squat window's as well.
float Unit(glm::ivec2 pixels) {
    // The tighter side decides: 900x800 gives min(2, 1) = 1, and 225x800 gives 0.5. The floor of
    // 0.25 keeps sizes above zero in a tiny window.
    return std::max(0.25f, std::min(static_cast<float>(pixels.x) / 450.0f,
                                    static_cast<float>(pixels.y) / 800.0f));
}

// Position and size are rounded to whole pixels so that edges stay sharp. An empty sprite name is
// used for the plain coloured boxes.
UiDrawItem Box(glm::vec2 at, glm::vec2 size, Color color, std::string sprite = {}) {
    UiDrawItem item;
    item.position = glm::round(at);
    item.size = glm::round(size);
    item.color = color;
    item.sprite = std::move(sprite);
    return item;
}

UiDrawItem Label(glm::vec2 at, glm::vec2 size, std::string text, float fontSize, Color color,
                 bool bold, TextAlignment alignment = TextAlignment::Center) {
    UiDrawItem item;
    item.kind = UiDrawItem::Kind::Text;
    item.position = glm::round(at);
    item.size = glm::round(size);
    item.text = std::move(text);
    // Small screens still get readable text.
    item.fontSize = std::round(std::max(fontSize, 11.0f));
    item.color = color;
    item.bold = bold;
    item.alignment = alignment;
    return item;
}

bool Ends(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

}  // namespace

// On 450x800 without insets the unit is 1, so the side is 40, the margin 14, and the button spans
// (396, 746) to (436, 786). Below a unit of 0.7 the 28 pixel minimum takes over.
UiRect AdCloseButtonRect(glm::ivec2 pixels, const ScreenInsets& insets) {
    const float u = Unit(pixels);
    // Never too small to hit with a finger or a mouse.
    const float side = std::round(std::max(28.0f, 40.0f * u));
    const float margin = std::round(14.0f * u);
    const glm::vec2 max{static_cast<float>(pixels.x - insets.right) - margin,
                        static_cast<float>(pixels.y - insets.top) - margin};
    return {max - side, max};
}

std::string RewardCountdownText(const AdScreen& ad) {
    if (ad.rewarded)
        return "Reward earned";
    // 11.2 seconds left reads as 12. The tiny subtraction stops a rounding error just above 12
    // from showing 13, and the lower bound of 1 avoids "0 s" in the moment before the reward is
    // granted.
    const int seconds = static_cast<int>(std::ceil(std::max(0.0, ad.secondsLeft) - 1e-6));
    return "Reward in " + std::to_string(std::max(seconds, 1)) + " s";
}

std::vector<UiDrawItem> AdScreenItems(const AdScreen& ad, double lengthSeconds, glm::ivec2 pixels,
                                      const ScreenInsets& insets) {
    const glm::vec2 screen(pixels);
    const float u = Unit(pixels);
    std::vector<UiDrawItem> items;
    // Items are listed from back to front: the backdrop goes in first and the close button last,
    // so nothing of the advert hides it.
    items.push_back(Box({0.0f, 0.0f}, screen, kBackdrop));

    const float margin = static_cast<float>(insets.left) + 14.0f * u;
    const UiRect close = AdCloseButtonRect(pixels, insets);
    items.push_back(Label({margin, close.min.y}, {screen.x * 0.6f, close.size().y}, "Advertisement",
                          15.0f * u, kQuiet, false, TextAlignment::Left));

    // The card: a picture, a title, a line of text and a call to action, as adverts have.
    const glm::vec2 card{360.0f * u, 430.0f * u};
    // Worked through on 450x800: the card is 360x430 at (45, 185), the picture 328x246 at (61,
    // 353), the title starts at y 305, the line under it at 279, and the pill at (125, 205). The
    // texts hang from the picture's bottom edge, so changing the picture's height moves them too.
    const glm::vec2 cardAt = glm::round((screen - card) * 0.5f);
    items.push_back(Box(cardAt, card, Color(1.0f), "Textures/Ads/Card"));
    const glm::vec2 picture{card.x - 32.0f * u, 246.0f * u};
    const float pictureBottom = cardAt.y + card.y - 16.0f * u - picture.y;
    const glm::vec2 pictureAt{cardAt.x + 16.0f * u, pictureBottom};
    items.push_back(Box(pictureAt, picture, Color(1.0f), "Textures/Ads/Picture"));
    if (ad.format == AdFormat::RewardedVideo) {
        const float play = 72.0f * u;
        items.push_back(Box(pictureAt + (picture - play) * 0.5f, glm::vec2(play), Color(1.0f),
                            "Textures/Ads/Play"));
    }
    const float titleAt = pictureBottom - 14.0f * u - 34.0f * u;
    items.push_back(
        Label({cardAt.x, titleAt}, {card.x, 34.0f * u}, "Stand-in advert", 24.0f * u, kInk, true));
    items.push_back(Label({cardAt.x, titleAt - 26.0f * u}, {card.x, 22.0f * u},
                          "Adverts show here in the released game", 14.0f * u, kGrey, false));
    const glm::vec2 pill{200.0f * u, 44.0f * u};
    const glm::vec2 pillAt{cardAt.x + (card.x - pill.x) * 0.5f, cardAt.y + 20.0f * u};
    items.push_back(Box(pillAt, pill, Color(1.0f), "Textures/Ads/Pill"));
    items.push_back(Label(pillAt, pill, "Learn more", 17.0f * u, Color(1.0f), true));

    if (ad.format == AdFormat::RewardedVideo) {
        // The countdown under the card, and the video's progress along the bottom edge.
        const float below =
            std::max(cardAt.y * 0.5f, static_cast<float>(insets.bottom) + 24.0f * u);
        items.push_back(Label({0.0f, below - 16.0f * u}, {screen.x, 32.0f * u},
                              RewardCountdownText(ad), 20.0f * u, Color(1.0f), true));
        // With 7.5 of 30 seconds left this is 0.75. A length of zero would divide by zero, so it
        // counts as finished, and the clamp keeps the bar on the screen if the time left exceeds
        // the length.
        const double done =
            lengthSeconds > 0.0 ? std::clamp(1.0 - ad.secondsLeft / lengthSeconds, 0.0, 1.0) : 1.0;
        const float bar = std::max(2.0f, std::round(5.0f * u));
        const float barAt = static_cast<float>(insets.bottom);
        items.push_back(Box({0.0f, barAt}, {screen.x, bar}, Color(1.0f, 1.0f, 1.0f, 0.15f)));
        items.push_back(Box({0.0f, barAt}, {screen.x * static_cast<float>(done), bar}, kAccent));
    }
    items.push_back(Box(close.min, close.size(), Color(1.0f), "Textures/Ads/Close"));
    return items;
}

std::vector<UiDrawItem> BannerItems(const ScreenRect& strip) {
    std::vector<UiDrawItem> items;
    // An empty strip yields no items, so callers need not test for one.
    if (strip.height <= 0 || strip.width <= 0)
        return items;
    const glm::vec2 at{static_cast<float>(strip.x), static_cast<float>(strip.y)};
    const float w = static_cast<float>(strip.width);
    const float h = static_cast<float>(strip.height);
    items.push_back(Box(at, {w, h}, Color(0.96f, 0.96f, 0.97f, 1.0f)));
    const float line = std::max(1.0f, std::round(h / 50.0f));
    items.push_back(
        Box(at + glm::vec2(0.0f, h - line), {w, line}, Color(0.78f, 0.79f, 0.82f, 1.0f)));
    // A small "Ad" tag at the left, and what the strip is in the middle.
    const glm::vec2 tag{std::round(h * 0.6f), std::round(h * 0.4f)};
    const glm::vec2 tagAt =
        at + glm::vec2(std::round(h * 0.3f), std::round((h - line - tag.y) * 0.5f));
    items.push_back(Box(tagAt, tag, kAccent));
    items.push_back(Label(tagAt, tag, "Ad", h * 0.28f, kInk, true));
    // The tag's right edge measured from the strip's left, 45 for a height of 50. Taking it off
    // both sides keeps the text centred on the whole strip and clear of the tag.
    const float textX = tagAt.x - at.x + tag.x;
    items.push_back(Label(at + glm::vec2(textX, 0.0f), {w - 2.0f * textX, h - line},
                          "Stand-in banner", h * 0.34f, kGrey, false));
    return items;
}

std::vector<Touch> AdOverlay::Filter(std::vector<Touch> touches, glm::ivec2 pixels,
                                     const ScreenRect& banner, const ScreenInsets& insets) {
    // Read once for the whole frame: if a tap closes the advert partway through the loop, the
    // touches after it are still treated as covered and do not fall through to the game.
    const bool covered = mediation_.screen().has_value();
    const bool bannerShown = mediation_.bannerShown() && banner.height > 0;
    // The whole foot of the screen up to the strip's top is the banner's: a finger on the
    // home bar beneath it reaches no game either.
    const float bannerTop = static_cast<float>(banner.y + banner.height);
    const UiRect close = AdCloseButtonRect(pixels, insets);
    // A little room around the button: a finger is not a pixel.
    const float slack = close.size().x * 0.25f;
    // A 40 pixel button gets 10 more on each side, so 60x60 pixels react.
    const UiRect hit{close.min - slack, close.max + slack};
    std::vector<Touch> forGame;
    for (Touch touch : touches) {
        const int id = touch.fingerId;
        if (touch.phase == TouchPhase::Began) {
            // Finger ids are reused, so a new touch drops whatever an earlier one with the same id
            // left behind. This also keeps an id from being in both the game's set and the
            // advert's.
            gameFingers_.erase(id);
            ownFingers_.erase(id);
            closeFingers_.erase(id);
            if (covered || (bannerShown && touch.position.y < bannerTop)) {
                ownFingers_.insert(id);
                if (covered && hit.Contains(touch.position))
                    closeFingers_.insert(id);
                continue;
            }
            gameFingers_.insert(id);
            forGame.push_back(touch);
            continue;
        }
        // Ownership is settled at the start and lasts until the finger lifts, even if the advert
        // has gone meanwhile. Otherwise the rest of that gesture would reach the game underneath.
        if (ownFingers_.count(id)) {
            if (Ends(touch.phase)) {
                // Closing needs a proper end, not a cancel, and both the start and the end inside
                // the button's area, so sliding off it backs out.
                const bool tapped = touch.phase == TouchPhase::Ended && closeFingers_.count(id) &&
                                    hit.Contains(touch.position);
                ownFingers_.erase(id);
                closeFingers_.erase(id);
                // Two fingers can lift from the button in the same frame; asking again keeps the
                // second from calling Close with no advert up.
                if (tapped && mediation_.screen())
                    mediation_.Close();
            }
            continue;
        }
        if (covered && gameFingers_.count(id)) {
            // The advert came up under a held finger: the game sees it lifted, and no more of it.
            touch.phase = TouchPhase::Canceled;
            // No movement goes along with the cancel, so the game does not take it for a last
            // drag. The finger then changes sets, and its later phases are swallowed above.
            touch.deltaPosition = glm::vec2(0.0f);
            gameFingers_.erase(id);
            ownFingers_.insert(id);
            forGame.push_back(touch);
            continue;
        }
        if (Ends(touch.phase))
            gameFingers_.erase(id);
        forGame.push_back(touch);
    }
    return forGame;
}

void AdOverlay::AppendBanner(std::vector<UiDrawItem>& ui, const ScreenRect& banner) const {
    if (!mediation_.bannerShown())
        return;
    const auto strip = BannerItems(banner);
    ui.insert(ui.end(), strip.begin(), strip.end());
}

void AdOverlay::AppendAdvert(std::vector<UiDrawItem>& ui, glm::ivec2 pixels,
                             const ScreenInsets& insets) const {
    if (const auto& ad = mediation_.screen()) {
        // The countdown holds only the time left; the full length comes from the configuration of
        // the advert's format.
        const double length = ad->format == AdFormat::Interstitial
                                  ? mediation_.config().interstitial.seconds
                                  : mediation_.config().rewardedVideo.seconds;
        const auto items = AdScreenItems(*ad, length, pixels, insets);
        ui.insert(ui.end(), items.begin(), items.end());
    }
}

}  // namespace engine
