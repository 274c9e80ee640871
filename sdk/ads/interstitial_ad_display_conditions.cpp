/*
 * Answers whether an interstitial may show by comparing the engine clock and a game counter with
 * three limits. The constructor uses a stored key to choose between the first-run wait and the
 * later time-or-games rule. GamePlayed and InterstitialDisplayed then move the counter and
 * timestamp that AreConditionsMet compares. AreConditionsMet itself changes no state, so the
 * caller has to report each ended interstitial through InterstitialDisplayed, or the measures keep
 * running from the earlier one.
 */
#include "sdk/ads/interstitial_ad_display_conditions.h"

#include <cstdio>
#include <optional>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"

namespace {

// Seconds since the application started, untouched by the game's time scale.
std::optional<float> Now() {
    engine::Engine* running = engine::Engine::TryCurrent();
    if (!running) {
        engine::log::Error(
            "InterstitialAdDisplayConditions: no engine is running to read the clock");
        // Empty rather than zero, so a missing clock is not taken for the moment of start:
        // AreConditionsMet then refuses, and InterstitialDisplayed keeps its previous timestamp.
        return std::nullopt;
    }
    return static_cast<float>(running->time().unscaledTime);
}

// A float as a C++ stream writes it by default (six significant digits, general form), so the
// rounding of the 1/60 s step (5400 frames are 90.0000076 s) reads as 90.
std::string Text(float value) {
    // printf's %g is what to_chars' general form is defined as, and every library has it.
    char buffer[32];
    // The longest finite result, such as -3.40282e+38, takes 12 characters and a terminator, well
    // inside the buffer.
    std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(value));
    return buffer;
}

std::string Text(int value) {
    return std::to_string(value);
}

}  // namespace

InterstitialAdDisplayConditions::InterstitialAdDisplayConditions()
    : InterstitialAdDisplayConditions(DefaultDelayInSecondsBeforeFirstInterstitialAdAd,
                                      DefaultDelayInSecondsBetweenInterstitialAds,
                                      DefaultMaxGamesBetweenInterstitialAds) {}

InterstitialAdDisplayConditions::InterstitialAdDisplayConditions(
    int delayInSecondsBeforeFirstInterstitialAdAd, int delayInSecondsBetweenInterstitialAds,
    int maxGamesBetweenInterstitialAds)
    : _delayInSecondsBeforeFirstInterstitialAd(delayInSecondsBeforeFirstInterstitialAdAd),
      _delayInSecondsBetweenInterstitialAds(delayInSecondsBetweenInterstitialAds),
      _maxGamesPlayedBetweenInterstitials(maxGamesBetweenInterstitialAds) {
    engine::Engine* running = engine::Engine::TryCurrent();
    if (!running) {
        // Without the store a later run cannot be told from a first one: treat it as a fresh
        // install.
        engine::log::Error("InterstitialAdDisplayConditions: no preference store to read \"" +
                           std::string(PrefsFirstAppLaunch) + "\" from");
        return;
    }
    engine::PreferenceStore& prefs = running->prefs();
    // Must come before the write below: SetInt creates the key, so asking afterwards would find it
    // on a first run too and skip the first wait. Only the key's presence counts, not its value. A
    // second object built in the same run therefore already starts past the first-run rule.
    _firstInterstitialDisplayed = prefs.HasKey(PrefsFirstAppLaunch);
    prefs.SetInt(PrefsFirstAppLaunch, 0);
}

bool InterstitialAdDisplayConditions::AreConditionsMet() const {
    const std::optional<float> clock = Now();
    if (!clock)
        return false;
    // One reading serves the comparison and the log line, so the two cannot disagree.
    const float now = *clock;
    if (_firstInterstitialDisplayed) {
        // The timestamp starts at -1, so in a later run with nothing shown yet a clock of 30 s
        // counts as 31 s, and a 60 s delay is met from 59 s on.
        const float sinceLast = now - _lastInterstitialTime;
        Log("Time since last interstitial ad : " + Text(sinceLast) + "s / " +
            Text(_delayInSecondsBetweenInterstitialAds) + "s");
        Log("Games played since last interstitial ad : " + Text(_gamesPlayedSinceLastInterstitial) +
            " / " + Text(_maxGamesPlayedBetweenInterstitials));
        if (sinceLast >= static_cast<float>(_delayInSecondsBetweenInterstitialAds)) {
            Log("Time since last interstitial is OK to display a new one.");
            return true;
        }
        // Reached only when the delay has not passed. With the defaults, 20 s and 3 games is
        // allowed, 20 s and 2 games is refused.
        if (_gamesPlayedSinceLastInterstitial >= _maxGamesPlayedBetweenInterstitials) {
            Log("Games played since last interstitial is OK to display a new one.");
            return true;
        }
        Log("Conditions are not met, not showing an interstitial.");
        return false;
    }
    // Games played do not shorten this first wait: with 60 s set, 45 s is refused after any number
    // of games, and exactly 60 s passes.
    if (now < static_cast<float>(_delayInSecondsBeforeFirstInterstitialAd)) {
        Log("Not showing interstitial (only played " + Text(now) + "s / " +
            Text(_delayInSecondsBeforeFirstInterstitialAd) + "s before first interstitial).");
        return false;
    }
    Log("Showing first interstitial after " + Text(now) + "s / " +
        Text(_delayInSecondsBeforeFirstInterstitialAd) + "s");
    return true;
}

void InterstitialAdDisplayConditions::GamePlayed() {
    _gamesPlayedSinceLastInterstitial = OneMoreGame(_gamesPlayedSinceLastInterstitial);
}

void InterstitialAdDisplayConditions::InterstitialDisplayed() {
    _gamesPlayedSinceLastInterstitial = 0;
    // Ends the first-run rule for this object. The store needs no write here, since the
    // constructor has already left the key in it.
    _firstInterstitialDisplayed = true;
    if (const std::optional<float> now = Now())
        _lastInterstitialTime = *now;
}

std::string InterstitialAdDisplayConditions::ToString() const {
    return "Interstitial display conditions = " + Text(_delayInSecondsBeforeFirstInterstitialAd) +
           "s before the first interstitial, " + Text(_delayInSecondsBetweenInterstitialAds) +
           "s OR " + Text(_maxGamesPlayedBetweenInterstitials) +
           " max games between two interstitial ads.";
}

void InterstitialAdDisplayConditions::Log(std::string_view line) {
    engine::log::Info(line);
}
