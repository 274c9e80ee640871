/*
 * Turns the settings JSON into a shared, read-only BrevanoSettings. Load resolves the path, checks
 * and parses the file, then has a FieldReader walk constant tables that pair each JSON key with
 * the member it fills. The same tables decide which names count as known, so a new setting needs
 * its member and one table row. A failure before the fields are read gives nullptr, while a field
 * of the wrong kind costs only that field.
 */
#include "sdk/settings/brevano_settings.h"

#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "engine/log/log.h"
#include "engine/resources/json_reader.h"
#include "engine/runtime/engine.h"

namespace {

struct TextField {
    const char* name;
    // A pointer to member lets one loop fill the fields of whichever settings object it is applied
    // to.
    std::string BrevanoSettings::*member;
};

// Declaration order, which is also the order of the shipped file.
constexpr std::array<TextField, 11> kTextFields{{
    {"GameAnalyticsAndroidGameKey", &BrevanoSettings::GameAnalyticsAndroidGameKey},
    {"GameAnalyticsAndroidSecretKey", &BrevanoSettings::GameAnalyticsAndroidSecretKey},
    {"GameAnalyticsIosGameKey", &BrevanoSettings::GameAnalyticsIosGameKey},
    {"GameAnalyticsIosSecretKey", &BrevanoSettings::GameAnalyticsIosSecretKey},
    {"IronSourceIOSAppKey", &BrevanoSettings::IronSourceIOSAppKey},
    {"IronSourceAndroidAppKey", &BrevanoSettings::IronSourceAndroidAppKey},
    {"TenjinApiKey", &BrevanoSettings::TenjinApiKey},
    {"AppsFlyerKey", &BrevanoSettings::AppsFlyerKey},
    {"IOSAppID", &BrevanoSettings::IOSAppID},
    {"AppleID", &BrevanoSettings::AppleID},
    {"AndroidID", &BrevanoSettings::AndroidID},
}};

struct AdUnitsField {
    const char* name;
    AdUnits BrevanoSettings::*member;
};

// The array size has to match the rows: a larger one would leave a null name, which Lists would
// then compare with a string.
constexpr std::array<AdUnitsField, 2> kAdUnitsFields{{
    {"AndroidAdUnits", &BrevanoSettings::AndroidAdUnits},
    {"IOSAdUnits", &BrevanoSettings::IOSAdUnits},
}};

struct AdUnitName {
    const char* name;
    std::string AdUnits::*member;
};

constexpr std::array<AdUnitName, 3> kAdUnitNames{{
    {"BannerAdUnit", &AdUnits::BannerAdUnit},
    {"InterstitialAdUnit", &AdUnits::InterstitialAdUnit},
    {"RewardedVideoAdUnit", &AdUnits::RewardedVideoAdUnit},
}};

template <typename Fields>
bool Lists(const Fields& fields, const std::string& name) {
    // `name` is a std::string, so this compares characters and not pointers.
    for (const auto& field : fields)
        if (name == field.name)
            return true;
    return false;
}

// The reader quotes the text around a syntax error; in this file that text may be a key.
std::string WithoutQuotedText(const std::string& reason) {
    // Copies the text outside single quotes and puts a fixed mark for each quoted stretch: "near
    // 'abc' here" becomes "near '...' here".
    std::string out;
    std::size_t from = 0;
    while (from < reason.size()) {
        std::size_t open = reason.find('\'', from);
        if (open == std::string::npos) {
            out.append(reason, from, std::string::npos);
            break;
        }
        out.append(reason, from, open - from);
        out += "'...'";
        std::size_t close = reason.find('\'', open + 1);
        // A quote with no partner drops the rest of the text, since where the quoted part ends is
        // unknown.
        if (close == std::string::npos)
            break;
        // Goes on behind the closing quote, which would otherwise be taken as the next opening
        // one.
        from = close + 1;
    }
    return out;
}

// Copies values from parsed JSON into the caller's fields. It holds only the file name, for its
// log lines, so one reader serves the whole document.
class FieldReader {
  public:
    explicit FieldReader(std::string file) : file_(std::move(file)) {}

    // Absent or null keeps the default; any other value than a text is reported and ignored.
    void ReadText(const nlohmann::json& object, const char* key, const std::string& fieldName,
                  std::string& target) const {
        auto it = object.find(key);
        if (it == object.end() || it->is_null())
            return;
        if (!it->is_string()) {
            Refuse(fieldName, "a text", *it);
            return;
        }
        target = it->get<std::string>();
    }

    // Reads a nested object through ReadText, one call per ad-unit name. The log name carries the
    // parent, as in "AndroidAdUnits.BannerAdUnit", because both platforms use the same inner
    // names.
    void ReadAdUnits(const nlohmann::json& object, const char* key, AdUnits& target) const {
        auto it = object.find(key);
        if (it == object.end() || it->is_null())
            return;
        if (!it->is_object()) {
            Refuse(key, "an object", *it);
            return;
        }
        for (const auto& unit : kAdUnitNames)
            ReadText(*it, unit.name, std::string(key) + "." + unit.name, target.*unit.member);
        WarnUnknown(*it, std::string(key) + ".",
                    [](const std::string& name) { return Lists(kAdUnitNames, name); });
    }

    // Reports names that `known` does not accept, so that a misspelt key shows up in the log
    // instead of just leaving its field empty.
    template <typename Known>
    void WarnUnknown(const nlohmann::json& object, const std::string& prefix, Known known) const {
        for (const auto& [name, value] : object.items())
            if (!known(name))
                engine::log::Warning("BrevanoSettings: " + file_ + ": unknown field \"" + prefix +
                                     name + "\" ignored");
    }

  private:
    // Names the field and the kind of value only: the value itself may be a key.
    void Refuse(const std::string& fieldName, const char* wanted,
                const nlohmann::json& value) const {
        // For {"AppleID": 5} the line says that field "AppleID" is a JSON number, not a text.
        engine::log::Error("BrevanoSettings: " + file_ + ": field \"" + fieldName +
                           "\" is a JSON " + value.type_name() + ", not " + wanted +
                           "; it stays empty");
    }

    std::string file_;
};

// Covers the outermost object only; names inside an ad-units object are checked by ReadAdUnits.
bool IsKnownTopLevel(const std::string& name) {
    return Lists(kTextFields, name) || Lists(kAdUnitsFields, name);
}

}  // namespace

std::shared_ptr<const BrevanoSettings> BrevanoSettings::Load(engine::Engine& engine,
                                                             std::string_view path) {
    auto& resources = engine.resources();
    std::string problem;
    auto file = resources.Resolve(path, ".json", &problem);
    if (!file) {
        engine::log::Error(
            engine::Resources::RefusedPath("BrevanoSettings", "resource", path, problem));
        return nullptr;
    }
    const std::string fileName = file->string();
    // With an error code the check returns false instead of throwing, so a file whose status
    // cannot be read is also reported as missing.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(*file, ignored)) {
        engine::log::Error("BrevanoSettings: missing settings asset \"" + std::string(path) +
                           "\" (" + fileName + ")");
        return nullptr;
    }
    // A file too large or unreadable is reported by the loader.
    auto text = resources.LoadText(path, ".json");
    if (!text)
        return nullptr;
    std::string error;
    auto root = engine::ParseJsonText(*text, error);
    if (!root) {
        engine::log::Error("BrevanoSettings: " + fileName + ": " + WithoutQuotedText(error));
        return nullptr;
    }
    // Needed because find on a JSON array or number simply returns the end: such a file would
    // otherwise load as settings with every field empty.
    if (!root->is_object()) {
        engine::log::Error("BrevanoSettings: " + fileName + ": the settings must be a JSON object");
        return nullptr;
    }
    // Filled through a non-const pointer here; the return converts it to a pointer to const, so
    // callers cannot change the settings through it.
    auto settings = std::make_shared<BrevanoSettings>();
    FieldReader reader(fileName);
    // At the top level the JSON key is also the name used in log lines, hence the same argument
    // twice.
    for (const auto& field : kTextFields)
        reader.ReadText(*root, field.name, field.name, (*settings).*field.member);
    for (const auto& field : kAdUnitsFields)
        reader.ReadAdUnits(*root, field.name, (*settings).*field.member);
    reader.WarnUnknown(*root, "", IsKnownTopLevel);
    return settings;
}
