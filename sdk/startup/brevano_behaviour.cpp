/*
 * Brings up the outside services when the component wakes and passes pause and resume on to them
 * afterwards. Awake does the work in a fixed order: settings, duplicate check, registration as the
 * live instance, then the social network, the analytics and the adverts. The analytics and adverts
 * steps read `_settings` without a null test, so they may run only after Awake has checked it.
 * Callbacks that can outlive the component hold a weak reference and do nothing once it is gone.
 * The static instance and flag are shared by all instances, and the flag is raised in Start, not
 * in Awake.
 */
#include "sdk/startup/brevano_behaviour.h"

#include <stdexcept>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"
#include "engine/services/game_analytics_object.h"
#include "sdk/ads/brevano_ads.h"
#include "sdk/analytics/brevano_analytics.h"
#include "sdk/logging/brevano_logger.h"
#include "sdk/settings/brevano_settings.h"

// Exposes the template path to the engine's field visitor under this name; the default in the
// header stands when nothing replaces it.
void BrevanoBehaviour::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_gameAnalyticsPrefab", _gameAnalyticsPrefab);
}

// Clears the two statics only. Objects already created and pause handlers already registered stay
// as they are.
void BrevanoBehaviour::ResetForTests() {
    _instance.reset();
    _isInitialized = false;
}

void BrevanoBehaviour::Awake() {
    // Checked before anything is loaded or registered, so a misplaced object leaves no trace in
    // the shared state.
    if (transform().parent())
        throw std::runtime_error("BrevanoBehaviour prefab HAS to be at the ROOT level!");

    _settings = BrevanoSettings::Load(engine(), BrevanoSettings::kResourcePath);

    // A duplicate leaves here before it can replace `_instance`, register a pause handler or start
    // a service twice. It also returns before the settings check, so a missing asset does not make
    // a duplicate throw.
    if (_isInitialized) {
        BrevanoLogger::Warn(
            "BrevanoSauce is already initialized! Please avoid creating multiple instance of "
            "BrevanoSauce. This object will be destroyed...");
        engine().scene().Destroy(&gameObject());
        return;
    }

    // Set before the services start, because the log line further down reads the object's name
    // through `_instance`.
    _instance = engine::RefTo(this);
    gameObject().SetSurvivesSceneChange(true);
    // Weak: the application outlives this component.
    engine().application().onPause.push_back([self = engine::RefTo(this)](bool paused) {
        if (BrevanoBehaviour* behaviour = self.get())
            behaviour->OnApplicationPause(paused);
    });

    // Load has already logged the precise reason. By now the instance and its pause handler are
    // registered, and both remain after the throw.
    if (!_settings)
        throw std::runtime_error(
            "Can't find BrevanoSauce settings file. Please check you have created the file using "
            "Assets/Create/BrevanoSauce/Settings File");

    BrevanoLogger::Log("BrevanoSauceBehaviour", std::string("Initializing BrevanoSauce v") +
                                                    kVersion + " on " +
                                                    _instance->gameObject().name());

    // An exception here leaves the services after it unstarted.
    InitFacebook();
    // Runs without waiting for the social network, whose start completes later through its
    // callback.
    InitGameAnalytics();
    InitBrevanoAds();
}

void BrevanoBehaviour::Start() {
    // Raised here rather than in Awake, so that an instance woken in the same frame still runs.
    if (!_isInitialized)
        _isInitialized = true;
}

// Rejects an unusable app id before touching the service. An empty id always throws; "0" throws
// unless the product name is kSampleProductName.
void BrevanoBehaviour::InitFacebook() {
    engine::SocialSdk& social = engine().socialSdk();
    const std::string& appId = social.appId();
    if (appId.empty())
        throw std::runtime_error(
            "FacebookSettings AppId is empty. Please fill it in menu Facebook > Edit Settings > "
            "AppId");
    if (appId == "0" && engine().application().productName != kSampleProductName)
        throw std::runtime_error(
            "FacebookSettings AppId has not been changed. Please change it in menu Facebook > "
            "Edit Settings > AppId");

    engine::log::Info("Initializing Facebook...");
    // When the service is already running, Init is skipped and only the activation is reported.
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    engine::log::Info("Facebook：初始化");
    // The completion comes in a later frame; this component may be gone by then.
    social.Init([self = engine::RefTo(this)] {
        if (BrevanoBehaviour* behaviour = self.get())
            behaviour->InitCallback();
    });
}

// Runs when Init completes, whether or not it succeeded, so it asks the service for its state. A
// failure is only logged; the analytics and adverts do not depend on it.
void BrevanoBehaviour::InitCallback() {
    engine::SocialSdk& social = engine().socialSdk();
    if (social.IsInitialized()) {
        engine::log::Info("Facebook：初始化完成");
        social.ActivateApp();
    } else {
        engine::log::Info("Facebook：Failed to Initialize the Facebook SDK");
    }
}

// Starts analytics when both keys are set, removes the platform when both are empty, and throws
// when only one is set, since that points to an unfinished setup and not to a wish to disable it.
void BrevanoBehaviour::InitGameAnalytics() {
    const std::string& gameKey = _settings->GameAnalyticsAndroidGameKey;
    const std::string& secretKey = _settings->GameAnalyticsAndroidSecretKey;
    const bool bothSet = !gameKey.empty() && !secretKey.empty();
    const bool bothEmpty = gameKey.empty() && secretKey.empty();

    // Must come before the template is instantiated below; afterwards the search could find this
    // component's own object and throw.
    if (engine().scene().FindObjectOfType<engine::GameAnalyticsObject>(true))
        throw std::runtime_error(
            "Looks like GameAnalytics has been added manually to the scene. please remove your "
            "GameAnalytics object and let BrevanoSauce handle it.");

    engine::GameObject* analyticsObject = engine().resources().Instantiate(_gameAnalyticsPrefab);
    if (!analyticsObject) {
        // Without its object the service cannot run; the adverts still start.
        engine::log::Error("BrevanoBehaviour: no game-analytics template at '" +
                           _gameAnalyticsPrefab + "'; analytics stay off");
    }

    engine::log::Info("检查GameAnalytics Android配置");
    if (bothSet) {
        // The keys and log switches are put in place before Initialize, so the service starts with
        // them. They are stored even when the template is missing, but Initialize is then not
        // called.
        AddOrUpdatePlatform(engine::AnalyticsPlatform::Android, gameKey, secretKey);
        engine::GameAnalytics& analytics = engine().gameAnalytics();
        analytics.settings().infoLogBuild = false;
        analytics.settings().infoLogEditor = false;
        if (analyticsObject) {
            // The object is made active before the service that needs it is initialized.
            analyticsObject->SetActive(true);
            analytics.Initialize();
        }
    } else if (bothEmpty) {
        RemovePlatform(engine::AnalyticsPlatform::Android);
    } else {
        throw std::runtime_error(
            "BrevanoSauce Settings needs both Android game and secret keys! Go to "
            "Resources/BrevanoSettings and set them, or leave those fields empty to disable "
            "Android analytics.");
    }
}

// Leaves one entry for the platform however often it is called: an existing entry is overwritten
// and a missing one is added first.
void BrevanoBehaviour::AddOrUpdatePlatform(engine::AnalyticsPlatform platform,
                                           const std::string& gameKey,
                                           const std::string& secretKey) {
    engine::GameAnalyticsSettings& settings = engine().gameAnalytics().settings();
    if (!settings.ContainsPlatform(platform))
        settings.AddPlatform(platform);
    // Looked up after the possible add, because a new platform has no index before it. Keys and
    // build are stored by this index, so all three must use the same one.
    const int index = settings.IndexOfPlatform(platform);
    settings.SetGameKey(index, gameKey);
    settings.SetSecretKey(index, secretKey);
    settings.SetBuild(index, engine().application().version);
}

// The test guards the index lookup, so removing a platform that was never added does nothing.
void BrevanoBehaviour::RemovePlatform(engine::AnalyticsPlatform platform) {
    engine::GameAnalyticsSettings& settings = engine().gameAnalytics().settings();
    if (settings.ContainsPlatform(platform))
        settings.RemovePlatformAt(settings.IndexOfPlatform(platform));
}

// Init comes first because it hands over the settings; the show callbacks and the ad-unit names
// follow. The callbacks connect shown adverts to the analytics without the advert code having to
// know that class.
void BrevanoBehaviour::InitBrevanoAds() {
    BrevanoAds::Init(*_settings);
    BrevanoAds::ReportShowsTo({&BrevanoAnalytics::OnFsShown, &BrevanoAnalytics::OnRvShown});
    BrevanoAds::SetAdUnit(AdUnitType::Banner, _settings->AndroidAdUnits.BannerAdUnit);
    BrevanoAds::SetAdUnit(AdUnitType::Interstitial, _settings->AndroidAdUnits.InterstitialAdUnit);
    BrevanoAds::SetAdUnit(AdUnitType::RewardedVideo, _settings->AndroidAdUnits.RewardedVideoAdUnit);
}

// The resolution is set on resume only, while the mediation service hears of both pause and
// resume.
void BrevanoBehaviour::OnApplicationPause(bool paused) {
    if (!paused)
        SetDesignContentScale();
    engine().adMediation().OnApplicationPause(paused);
}

// `scale_` keeps its choice between calls, so the screen size matters only until a size is chosen.
// On a 1080 by 1920 screen the choice is 720 by 1280; the first call requests 721 by 1280, the
// next 720 by 1280. Without a choice nothing is requested.
void BrevanoBehaviour::SetDesignContentScale() {
    const engine::Screen& screen = engine().screen();
    if (auto resolution = scale_.Apply(screen.width, screen.height))
        engine().RequestScreenResolution(resolution->width, resolution->height, true);
}
