// What every build's preference store does the same way, whichever storage keeps the values:
// writes checked and gathered until they are flushed, transactions, and the warnings of a value
// out of its range.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/prefs/preference_store.h"
#include "engine/resources/file_names.h"

namespace engine {
namespace {

#ifdef __EMSCRIPTEN__
// The browser keeps the values as JSON, which has no infinities.
bool Storable(float value) {
    return std::isfinite(value);
}
constexpr const char* kNotStorable = "only finite numbers can be stored";
constexpr const char* kKeptIn = "the stored value";
#else
bool Storable(float value) {
    return !std::isnan(value);
}
constexpr const char* kNotStorable = "NaN cannot be stored";
constexpr const char* kKeptIn = "the file";
#endif

}  // namespace

const char* ToString(PrefType type) {
    switch (type) {
        case PrefType::Int:
            return "int";
        case PrefType::Float:
            return "float";
        case PrefType::String:
            return "string";
    }
    return "int";
}

void PreferenceStore::WarnOnce(std::string_view key, const std::string& line) const {
    if (warnedKeys_.find(key) != warnedKeys_.end())
        return;
    warnedKeys_.emplace(key);
    log::Warning(line);
}

int PreferenceStore::GetIntInRange(std::string_view key, int defaultValue, int lowest,
                                   int highest) const {
    int value = GetInt(key, defaultValue);
    if (value >= lowest && value <= highest)
        return value;
    int nearest = value < lowest ? lowest : highest;
    WarnOnce(key, label_ + ": preference '" + Printable(key) + "' holds " + std::to_string(value) +
                      ", outside " + std::to_string(lowest) + ".." + std::to_string(highest) +
                      ", so " + kKeptIn + " is damaged; using " + std::to_string(nearest));
    return nearest;
}

std::string PreferenceStore::GetCheckedString(
    std::string_view key, std::string_view defaultValue,
    const std::function<std::optional<std::string>(std::string_view)>& problem) const {
    std::string value = GetString(key, defaultValue);
    if (value == defaultValue)
        return value;
    auto why = problem(value);
    if (!why)
        return value;
    WarnOnce(key, label_ + ": preference '" + Printable(key) + "' holds \"" + PathForLog(value) +
                      "\", which " + *why + "; using \"" + Printable(defaultValue) + "\"");
    return std::string(defaultValue);
}

// A rewritten or deleted key gets a fresh warning if it goes bad again.
void PreferenceStore::Forget(std::string_view key) {
    if (auto it = warnedKeys_.find(key); it != warnedKeys_.end())
        warnedKeys_.erase(it);
}

bool PreferenceStore::Refuse(std::string_view action, std::string_view why) {
    log::Error(label_ + ": could not " + std::string(action) + ": " + std::string(why));
    return false;
}

bool PreferenceStore::FlushEnded(const std::optional<std::string>& error, std::string_view keeper) {
    if (error) {
        hadWriteFailure_ = true;
        if (!failing_) {
            failing_ = true;
            log::Error(label_ + ": could not save preferences (" + *error + "); " +
                       std::string(keeper) +
                       " keeps its last saved state, the game goes on with the changes in memory "
                       "and saves them at the next write");
        }
        return false;
    }
    const bool carried = !posted_.empty();
    unsaved_.clear();
    deleteAllPending_ = false;
    posted_.clear();
    taken_.clear();
    if (failing_) {
        failing_ = false;
        log::Info(label_ + ": preferences saved again");
    }
    if (carried)
        Delivered();
    return true;
}

void PreferenceStore::Delivered() {
    // Whoever takes the messages may write here again; that commit carries none.
    if (!outboxListener_ || delivering_)
        return;
    delivering_ = true;
    const std::function<void()> listener = outboxListener_;
    listener();
    delivering_ = false;
}

std::string PreferenceStore::NextTag() {
    if (tagPrefix_.empty()) {
        std::random_device entropy;
        const std::uint64_t bits = (std::uint64_t{entropy()} << 32) ^ entropy();
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
        tagPrefix_ = text;
    }
    return tagPrefix_ + "-" + std::to_string(++tagCount_);
}

bool PreferenceStore::Post(std::string payload) {
    if (readOnly_)
        return Refuse("post to the outbox", "the store is read-only");
    posted_.push_back({NextTag(), std::move(payload)});
    return Flush();
}

bool PreferenceStore::Take(const std::vector<std::string>& tags) {
    if (readOnly_)
        return Refuse("take from the outbox", "the store is read-only");
    if (tags.empty())
        return true;
    taken_.insert(tags.begin(), tags.end());
#ifdef __EMSCRIPTEN__
    // The browser's storage has no disk sync to save: the removal is written at once.
    return Flush();
#else
    // Nothing is lost if the removal never reaches the file: the taker knows the messages again.
    return true;
#endif
}

PreferenceStore::Transaction::Transaction(PreferenceStore& store) : store_(store) {
    ++store_.openTransactions_;
}

PreferenceStore::Transaction::~Transaction() {
    if (--store_.openTransactions_ == 0)
        store_.Flush();
}

bool PreferenceStore::Holds(std::string_view key, const Value& value) const {
    // Each default differs from the value, so it comes back only when the key holds that value.
    if (const int* i = std::get_if<int>(&value))
        return GetInt(key, *i ^ 1) == *i;
    if (const float* f = std::get_if<float>(&value)) {
        // Bit for bit, so that 0 and -0 stay apart.
        const float held = GetFloat(key, std::numeric_limits<float>::quiet_NaN());
        return std::memcmp(&held, f, sizeof held) == 0;
    }
    const std::string_view text = std::get<std::string_view>(value);
    return GetString(key, std::string(text) + '\x01') == text;
}

bool PreferenceStore::Save(std::string_view key, Value value) {
    if (readOnly_)
        return Refuse("save preference '" + Printable(key) + "'", "the store is read-only");
    if (const float* f = std::get_if<float>(&value); f && !Storable(*f))
        return Refuse("save preference '" + Printable(key) + "'", kNotStorable);
    // Writing what is already there would cost the disk a sync and change nothing.
    if (Holds(key, value))
        return true;
    Unsaved change;
    if (auto* i = std::get_if<int>(&value))
        change = *i;
    else if (auto* f = std::get_if<float>(&value))
        change = *f;
    else
        change = std::string(std::get<std::string_view>(value));
    unsaved_.insert_or_assign(std::string(key), std::move(change));
    Forget(key);
    return Flush();
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
    return Save(key, value);
}
bool PreferenceStore::SetFloat(std::string_view key, float value) {
    return Save(key, value);
}
bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Save(key, value);
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    if (readOnly_)
        return Refuse("delete preference '" + Printable(key) + "'", "the store is read-only");
    unsaved_.insert_or_assign(std::string(key), std::monostate{});
    Forget(key);
    return Flush();
}

bool PreferenceStore::DeleteAll() {
    if (readOnly_)
        return Refuse("delete all preferences", "the store is read-only");
    unsaved_.clear();
    deleteAllPending_ = true;
    warnedKeys_.clear();
    return Flush();
}

}  // namespace engine
