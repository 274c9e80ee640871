// The interstitial rationing: on the very first run the first interstitial waits a fixed time
// after start; after that one is allowed once enough time has passed since the last OR enough
// games have been played since it. It knows nothing of adverts; it keeps two counters, a
// timestamp on the engine's unscaled clock and one stored flag.
#pragma once

#include <limits>
#include <string>
#include <string_view>

// One more finished game. The count has no upper bound in play; at the top of the integer it is
// held rather than wrapped, so the games rule keeps passing.
constexpr int OneMoreGame(int games) {
    return games < std::numeric_limits<int>::max() ? games + 1 : games;
}

class InterstitialAdDisplayConditions {
  public:
    static constexpr int DefaultDelayInSecondsBeforeFirstInterstitialAdAd = 60;
    static constexpr int DefaultDelayInSecondsBetweenInterstitialAds = 60;
    static constexpr int DefaultMaxGamesBetweenInterstitialAds = 3;
    // Present once any rationing has been built on this install: the first-run rule is spent.
    static constexpr std::string_view PrefsFirstAppLaunch =
        "HolvikSauce.Interstitial.FirstAppLaunch";

    InterstitialAdDisplayConditions();
    InterstitialAdDisplayConditions(int delayInSecondsBeforeFirstInterstitialAdAd,
                                    int delayInSecondsBetweenInterstitialAds,
                                    int maxGamesBetweenInterstitialAds);

    // Whether an interstitial may be shown now; the reasoning goes to the log.
    bool AreConditionsMet() const;
    void GamePlayed();
    // An interstitial has just ended (closed, or failed to show): both measures restart.
    void InterstitialDisplayed();
    std::string ToString() const;

    bool firstInterstitialDisplayed() const { return _firstInterstitialDisplayed; }
    int gamesPlayedSinceLastInterstitial() const { return _gamesPlayedSinceLastInterstitial; }
    float lastInterstitialTime() const { return _lastInterstitialTime; }

  private:
    static void Log(std::string_view line);

    int _delayInSecondsBeforeFirstInterstitialAd;
    int _delayInSecondsBetweenInterstitialAds;
    int _maxGamesPlayedBetweenInterstitials;
    bool _firstInterstitialDisplayed = false;
    int _gamesPlayedSinceLastInterstitial = 0;
    float _lastInterstitialTime = -1.0f;
};
