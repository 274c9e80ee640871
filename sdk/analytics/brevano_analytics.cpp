/*
 * Turns level starts, level ends and advert results into event names and hands them to the running
 * engine's game-analytics and social services. The handlers only build names and parameters;
 * sending is left to GANewDesignEvent, GANewProgressionEvent and TrackFacebookCustomEvent, which
 * look the engine up on each call, so no service pointer is kept between events. Two things
 * outlive a call: the stored game count, raised by OnGameStarted and only read by OnGameFinished,
 * and the cached settings. A start must therefore be reported before its finish, or the finish
 * carries the count of an earlier game.
 */
#include "sdk/analytics/brevano_analytics.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <version>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "sdk/analytics/level_names.h"
#include "sdk/analytics/placement_names.h"
#include "sdk/core/brevano_data_manager.h"
#include "sdk/logging/composite_format.h"
#include "sdk/rateus/store_kit_mgr.h"
#include "sdk/settings/brevano_settings.h"

namespace {

// First step of the path of every progression event sent here; the level name is the second, as in
// "Game" / "level_007".
constexpr std::string_view kProgression01 = "Game";

// The services belong to the running engine; without one the event has nowhere to go.
engine::Engine* Running(std::string_view what) {
    engine::Engine* running = engine::Engine::TryCurrent();
    // The caller gets null back and has to skip its send; the error line is already written here,
    // with the kind of event in it.
    if (!running)
        engine::log::Error("BrevanoAnalytics: no engine is running; " + std::string(what) +
                           " not sent");
    return running;
}

// Shortest text that reads back to the same number, never in exponent form, so a count of a
// million reads 1000000 in the log.
template <typename Number>
std::string NumberText(Number value) {
    // Wide enough for the largest double in fixed form, which has 309 digits before the point,
    // plus a sign and the 59 decimals the fallback may add.
    char buffer[400];
#if defined(__cpp_lib_to_chars)
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return std::to_string(value);
    return std::string(buffer, result.ptr);
#else
    // libc++ 14 has no floating-point to_chars: the fewest decimals that read back the same.
    for (int decimals = 0; decimals < 60; ++decimals) {
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
        // The text is narrowed to Number before comparing, so a float stops as early as it can:
        // 0.1f fails as "0", then matches as "0.1" instead of going on to the digits of its double
        // value. A NaN equals nothing and simply runs the loop out.
        if (static_cast<Number>(std::strtod(buffer, nullptr)) == value)
            break;
    }
    return buffer;
#endif
}

// Text passes through unchanged and anything else must be a double, because std::get throws on
// another alternative. A further type in AppEventValue would need its own branch here.
std::string ValueText(const engine::AppEventValue& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    return NumberText(std::get<double>(value));
}

// A format failure costs only the log line: it is reported as an error and the caller still goes
// on to send its event. The span points into the caller's braced list, which lives until this call
// returns.
void LogComposite(std::string_view format, std::initializer_list<std::string> args) {
    std::string error;
    auto line =
        FormatComposite(format, std::span<const std::string>(args.begin(), args.size()), error);
    if (line)
        engine::log::Info(*line);
    else
        engine::log::Error("BrevanoAnalytics: cannot format \"" + std::string(format) +
                           "\": " + error);
}

// Held at the top rather than wrapped, so a counter that reached it never turns negative.
int OneMoreGameStarted(int count) {
    return count < INT_MAX ? count + 1 : count;
}

}  // namespace

void BrevanoAnalytics::OnGameStarted(int level) {
    // The count and the start reach the disk together, so a kill leaves both or neither.
    std::optional<engine::PreferenceStore::Transaction> together;
    // Declared outside the if so that the transaction stays open until the function returns and
    // spans both calls below. With no engine it stays empty and both calls are still made.
    if (engine::Engine* running = engine::Engine::TryCurrent())
        together.emplace(running->prefs());
    // The inner call without an argument reads the stored count, the outer one with an argument
    // writes it.
    BrevanoDataManager::GameCounut(OneMoreGameStarted(BrevanoDataManager::GameCounut()));
    GANewProgressionEvent(engine::ProgressionStatus::Start, LevelProgressionName(level));
}

// With 10 games counted, completing level 7 sends Complete for "level_007", "GameCount" with 10,
// then "GamesPlayed:10" and "Game Played 10". With 11 it ends after "GameCount".
void BrevanoAnalytics::OnGameFinished(int level, bool levelComplete) {
    GANewProgressionEvent(
        levelComplete ? engine::ProgressionStatus::Complete : engine::ProgressionStatus::Fail,
        LevelProgressionName(level));
    // Already includes the game now ending, since its start raised the count; adding one here
    // would shift every milestone.
    const int count = BrevanoDataManager::GameCounut();
    GANewDesignEvent("GameCount", static_cast<float>(count));
    // Only an exact match counts, so a milestone is not made up for later if the count passes it
    // without a finish.
    if (std::find(GameCountsToTrackOn.begin(), GameCountsToTrackOn.end(), count) ==
        GameCountsToTrackOn.end())
        return;
    const std::string n = std::to_string(count);
    engine::log::Info("Sending " + n + "_games_played event to Analytics.");
    GANewDesignEvent("GamesPlayed:" + n);
    TrackFacebookCustomEvent("Game Played " + n, GetFBDefaultParam());
}

void BrevanoAnalytics::OnFsShown(InterstitialAdPlacement placement, bool success) {
    analyticsAds(PlacementName(placement), AdUnitType::Interstitial, success);
}

void BrevanoAnalytics::OnRvShown(RewardVideoPlacement placement) {
    analyticsAds(PlacementName(placement), AdUnitType::RewardedVideo, true);
}

// A failed interstitial at None gives the design event "Ads:Interstitial:Fail" and the app event
// "Interstitial Failure" with "Placement" set to "None". The two services use different separators
// and failure words, so the names are built side by side; the placement goes only into the app
// event.
void BrevanoAnalytics::analyticsAds(std::string_view placementName, AdUnitType type, bool success) {
    std::string designName = "Ads";
    std::string appName;
    switch (type) {
        case AdUnitType::RewardedVideo:
            designName += ":RewardedVideo";
            appName += "RewardedVideo";
            break;
        case AdUnitType::Interstitial:
            designName += ":Interstitial";
            appName += "Interstitial";
            break;
        default:  // any other type adds nothing to either name
            break;
    }
    designName += success ? ":Success" : ":Fail";
    appName += success ? " Success" : " Failure";

    TrackGACustomEvent(designName);
    engine::AppEventParameters parameters = GetFBDefaultParam();
    parameters.emplace_back("Placement", std::string(placementName));
    TrackFacebookCustomEvent(appName, parameters);
}

void BrevanoAnalytics::GANewDesignEvent(std::string_view eventName) {
    LogComposite("TrackGACustomEvent : EventName : {0}", {std::string(eventName)});
    if (engine::Engine* running = Running("design event"))
        running->gameAnalytics().NewDesignEvent(eventName);
}

void BrevanoAnalytics::GANewDesignEvent(std::string_view eventName, float eventValue) {
    LogComposite("TrackGACustomEvent : EventName : {0} : eventValue : {1}",
                 {std::string(eventName), NumberText(eventValue)});
    if (engine::Engine* running = Running("design event"))
        running->gameAnalytics().NewDesignEvent(eventName, eventValue);
}

void BrevanoAnalytics::GANewProgressionEvent(engine::ProgressionStatus status,
                                             std::string_view progression02) {
    if (engine::Engine* running = Running("progression event"))
        running->gameAnalytics().NewProgressionEvent(status, kProgression01, progression02);
}

void BrevanoAnalytics::TrackGACustomEvent(std::string_view eventName) {
    GANewDesignEvent(eventName);
}

void BrevanoAnalytics::TrackFacebookCustomEvent(
    std::string_view eventName, const std::optional<engine::AppEventParameters>& parameters) {
    // Runs before the engine and start-up checks, so these lines show what was asked for, not what
    // was sent. An absent or empty map writes none.
    if (parameters) {
        for (const auto& [key, value] : *parameters)
            LogComposite("TrackCustomEvent : EventName : {0} : Eventkey : {1} : EventValue : {2}",
                         {std::string(eventName), key, ValueText(value)});
    }
    engine::Engine* running = Running("app event");
    if (!running)
        return;
    engine::SocialSdk& social = running->socialSdk();
    // Not started, still starting or failed to start: the event is lost, not queued.
    if (!social.IsInitialized())
        return;
    social.LogAppEvent(eventName, std::nullopt, parameters ? *parameters : GetFBDefaultParam());
}

engine::AppEventParameters BrevanoAnalytics::GetFBDefaultParam() {
    return {};
}

void BrevanoAnalytics::TrackTenjinCustomEvent(std::string_view) {
    // While the pointer is null each call tries to load again; once it is set, later calls return
    // here.
    if (settings)
        return;
    engine::Engine* running = engine::Engine::TryCurrent();
    if (!running) {
        engine::log::Error(std::string("BrevanoAnalytics: no engine is running to load \"") +
                           BrevanoSettings::kResourcePath + "\"");
        return;
    }
    settings = BrevanoSettings::Load(*running);
}

void BrevanoAnalytics::RateUsApp() {
    // Without a manager the request ends quietly, with no log line.
    if (StoreKitMgr* rateUs = StoreKitMgr::Instance())
        rateUs->RateUsApp();
}

// Compares with the listed levels exactly and remembers nothing: 10 gives true each time it is
// asked, 11 gives false.
bool BrevanoAnalytics::IsNeedRateUsApp(int currentLevel) {
    return std::find(LevelToRateUS.begin(), LevelToRateUS.end(), currentLevel) !=
           LevelToRateUS.end();
}
