/*
 * Turns the JSON text of the services settings into a ServicesConfig that starts out with its
 * defaults and is overwritten field by field. LoadServicesConfig reads the file and passes its
 * text to ParseServicesConfig, which walks the root object, using ReadFormat for the three advert
 * formats and a FieldReader for each object. A value is written only after it passes its check, so
 * a refused one costs a log line and leaves its neighbours untouched. Callers get a usable
 * configuration for bad text too, and learn of the trouble only from the log.
 */
#include "engine/services/services_config.h"

#include <cmath>
#include <functional>
#include <map>
#include <string_view>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/resources/json_reader.h"
#include "engine/resources/text_file.h"

namespace engine {
namespace {

using nlohmann::json;

// Far more than any configuration needs.
constexpr std::size_t kMaxConfigBytes = 64 * 1024;
// An advert or a load that takes longer than ten minutes is a typo.
constexpr double kMaxSeconds = 600.0;
// A banner taller than this would leave the game no room.
constexpr double kMaxBannerDp = 200.0;
// Longer texts cannot be an app id or a button index.
constexpr std::size_t kMaxText = 256;

// Reads one object of the file, field by field, saying which field was refused.
class FieldReader {
  public:
    // The prefix is the path of the object being read, such as "banner.", so a refused "fill" is
    // logged as "banner.fill".
    FieldReader(const std::string& label, std::string prefix)
        : label_(label), prefix_(std::move(prefix)) {}

    // Only logs. The default survives because each caller returns before it writes its target.
    void Refuse(std::string_view field, std::string_view why) const {
        log::Warning(label_ + ": field " + prefix_ + Excerpt(field) + " " + std::string(why) +
                     "; using its default");
    }

    // An absent field leaves the target alone without a line. Both bounds are accepted: 0 and 600
    // pass, 600.5 is refused.
    void Seconds(const json& object, const char* field, double& target) const {
        auto it = object.find(field);
        if (it == object.end())
            return;
        // The type test must come first, since get<double>() throws on a text or an object.
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0.0 ||
            it->get<double>() > kMaxSeconds) {
            // The range is spelled out in the text, so it has to change together with kMaxSeconds.
            Refuse(field, "must be a number of seconds from 0 to 600, not " + JsonSnippet(*it));
            return;
        }
        target = it->get<double>();
    }

    void Dp(const json& object, const char* field, double& target) const {
        auto it = object.find(field);
        if (it == object.end())
            return;
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0.0 ||
            it->get<double>() > kMaxBannerDp) {
            Refuse(field, "must be a height in dp from 0 to 200, not " + JsonSnippet(*it));
            return;
        }
        target = it->get<double>();
    }

    void Flag(const json& object, const char* field, bool& target) const {
        auto it = object.find(field);
        if (it == object.end())
            return;
        // Numbers are not converted: 0 and 1 are refused as well.
        if (!it->is_boolean()) {
            Refuse(field, "must be true or false, not " + JsonSnippet(*it));
            return;
        }
        target = it->get<bool>();
    }

    void Text(const json& object, const char* field, std::string& target) const {
        auto it = object.find(field);
        if (it == object.end())
            return;
        // The size counts UTF-8 bytes, not characters. An empty text passes and replaces the
        // default, which for the rate prompt's answer means that no answer comes.
        if (!it->is_string() || it->get_ref<const std::string&>().size() > kMaxText) {
            Refuse(field, "must be a short text, not " + JsonSnippet(*it));
            return;
        }
        target = it->get<std::string>();
    }

    // All or nothing: one item that is not a text, or is too long, refuses the whole list and the
    // target keeps what it had.
    void Names(const json& object, const char* field,
               std::set<std::string, std::less<>>& target) const {
        auto it = object.find(field);
        if (it == object.end())
            return;
        bool ok = it->is_array();
        // When the value is not an array the loop runs over an empty one. After the first bad item
        // `ok` stays false, so get_ref is not reached for an item of another type, where it would
        // throw.
        for (const json& item : ok ? *it : json::array())
            ok = ok && item.is_string() && item.get_ref<const std::string&>().size() <= kMaxText;
        if (!ok) {
            Refuse(field, "must be a list of placement names, not " + JsonSnippet(*it));
            return;
        }
        // The file's list replaces the earlier names instead of adding to them; duplicates merge
        // in the set.
        target.clear();
        for (const json& item : *it)
            target.insert(item.get<std::string>());
    }

    // Unknown fields are most likely misspelt known ones: say so rather than ignore them.
    void OnlyKnown(const json& object, std::initializer_list<std::string_view> known) const {
        // Names are compared exactly, so "Fill" is reported here while only "fill" is read.
        for (const auto& [key, value] : object.items()) {
            bool found = false;
            for (std::string_view name : known)
                found = found || key == name;
            if (!found)
                log::Warning(label_ + ": field " + prefix_ + Excerpt(key) +
                             " is not a services setting; ignored");
        }
    }

    // The object under `field`, or null (with a line) when it is there but not an object.
    const json* Object(const json& parent, const char* field) const {
        // The result points into the parsed document and is valid only while that document lives
        // unchanged.
        auto it = parent.find(field);
        if (it == parent.end())
            return nullptr;
        if (!it->is_object()) {
            Refuse(field, "must be an object, not " + JsonSnippet(*it));
            return nullptr;
        }
        return &*it;
    }

  private:
    // A reference: the label must outlive the reader.
    const std::string& label_;
    std::string prefix_;
};

// `advert` adds the fields about showing, and `capped`, when given, the placement list. With
// `advert` false and `capped` null, `heightDp` is dereferenced and must not be null.
void ReadFormat(const json& root, const char* name, const std::string& label, bool advert,
                AdFormatConfig& format, std::set<std::string, std::less<>>* capped,
                double* heightDp = nullptr) {
    // This lookup has no prefix, because the object itself is the field a refusal names.
    const json* object = FieldReader(label, "").Object(root, name);
    if (!object)
        return;
    FieldReader reader(label, std::string(name) + ".");
    reader.Seconds(*object, "loadSeconds", format.loadSeconds);
    reader.Flag(*object, "fill", format.fill);
    reader.Flag(*object, "failLoad", format.failLoad);
    if (advert) {
        reader.Flag(*object, "failShow", format.failShow);
        reader.Seconds(*object, "seconds", format.seconds);
    }
    // Each list of known names must match the fields read for that case; a field read but not
    // listed would take effect and still be logged as ignored.
    if (capped) {
        reader.Names(*object, "cappedPlacements", *capped);
        reader.OnlyKnown(*object, {"loadSeconds", "fill", "failLoad", "failShow", "seconds",
                                   "cappedPlacements"});
    } else if (advert) {
        reader.OnlyKnown(*object, {"loadSeconds", "fill", "failLoad", "failShow", "seconds"});
    } else {
        reader.Dp(*object, "heightDp", *heightDp);
        reader.OnlyKnown(*object, {"loadSeconds", "fill", "failLoad", "heightDp"});
    }
}

}  // namespace

ServicesConfig ParseServicesConfig(std::string_view text, const std::string& label) {
    ServicesConfig config;
    std::string error;
    JsonLimits limits;
    limits.maxDepth = 8;
    limits.maxBytes = kMaxConfigBytes;
    auto root = ParseJsonText(text, error, limits);
    // Without a root the parser's own error is logged; a root such as [] parses but is refused
    // here.
    if (!root || !root->is_object()) {
        log::Warning(label + ": " + (root ? std::string("must hold one JSON object") : error) +
                     "; using the default services settings");
        return config;
    }
    FieldReader top(label, "");
    top.OnlyKnown(*root, {"interstitial", "rewardedVideo", "banner", "social", "ratePrompt"});
    // With {"interstitial": {"seconds": 900, "fill": false}}, 900 exceeds 600, so seconds stays 5
    // while fill becomes false.
    ReadFormat(*root, "interstitial", label, true, config.interstitial, nullptr);
    ReadFormat(*root, "rewardedVideo", label, true, config.rewardedVideo, &config.cappedPlacements);
    ReadFormat(*root, "banner", label, false, config.banner, nullptr, &config.bannerHeightDp);
    if (const json* social = top.Object(*root, "social")) {
        FieldReader reader(label, "social.");
        reader.Text(*social, "appId", config.socialAppId);
        reader.Flag(*social, "initFails", config.socialInitFails);
        reader.OnlyKnown(*social, {"appId", "initFails"});
    }
    if (const json* rate = top.Object(*root, "ratePrompt")) {
        FieldReader reader(label, "ratePrompt.");
        reader.Text(*rate, "answer", config.rateAnswer);
        reader.OnlyKnown(*rate, {"answer"});
    }
    return config;
}

ServicesConfig LoadServicesConfig(const std::filesystem::path& path) {
    std::u8string name = path.u8string();
    // u8string() gives UTF-8 whatever the platform's narrow encoding; its char8_t units are viewed
    // as char for Printable.
    std::string label =
        Printable(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
    std::string error;
    auto text = ReadTextFile(path, kMaxConfigBytes, error);
    if (!text) {
        log::Warning(label + ": " + error + "; using the default services settings");
        return {};
    }
    return ParseServicesConfig(*text, label);
}

}  // namespace engine
