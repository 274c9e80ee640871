// The desktop preference store's reads: a value by key, the entries and the outbox, each row
// checked against its type tag, with the changes not yet on disk laid over what the file holds.
#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/prefs/preference_store.h"
#include "engine/storage/sqlite_statement.h"

namespace engine {
namespace {

using sqlite_file::BindText;
using sqlite_file::ColumnText;
using sqlite_file::ResetOnExit;

// Matches the tag exactly against the text ToString gives for each type, so "Int" or an empty tag
// yields nullopt and CheckRow rejects the row.
std::optional<PrefType> ParseType(std::string_view tag) {
    for (PrefType type : {PrefType::Int, PrefType::Float, PrefType::String}) {
        if (tag == ToString(type))
            return type;
    }
    return std::nullopt;
}

// Words for CheckRow's message. The default branch covers SQLITE_NULL, the one storage class
// without a case of its own.
const char* SqlTypeName(int sqlType) {
    switch (sqlType) {
        case SQLITE_INTEGER:
            return "INTEGER";
        case SQLITE_FLOAT:
            return "REAL";
        case SQLITE_TEXT:
            return "TEXT";
        case SQLITE_BLOB:
            return "BLOB";
        default:
            return "NULL";
    }
}

// Checks the row's tag (column `tagColumn`) against its value (the next column). Returns why the
// row is unreadable, or nothing and the row's type.
std::optional<std::string> CheckRow(sqlite3_stmt* stmt, int tagColumn, PrefType& type) {
    std::optional<PrefType> parsed;
    // A tag kept as a BLOB fails even when its bytes spell "int": only TEXT is parsed, and
    // `parsed` stays empty for the check below.
    if (sqlite3_column_type(stmt, tagColumn) == SQLITE_TEXT) {
        parsed = ParseType(ColumnText(stmt, tagColumn));
    }
    if (!parsed) {
        return "unknown type tag '" + Printable(ColumnText(stmt, tagColumn)) + "'";
    }
    type = *parsed;
    int valueColumn = tagColumn + 1;
    // The storage class has to be asked for before the value is fetched: once a column getter
    // converts the value, SQLite leaves the result of sqlite3_column_type undefined.
    int sqlType = sqlite3_column_type(stmt, valueColumn);
    int expected = type == PrefType::Int     ? SQLITE_INTEGER
                   : type == PrefType::Float ? SQLITE_FLOAT
                                             : SQLITE_TEXT;
    if (sqlType != expected) {
        return std::string(ToString(type)) + " stored as " + SqlTypeName(sqlType);
    }
    if (type == PrefType::Int) {
        sqlite3_int64 value = sqlite3_column_int64(stmt, valueColumn);
        // SQLite integers have 64 bits. 2147483648 is turned away here; without this the callers'
        // narrowing to int would yield another number, such as -2147483648.
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            return "int " + std::to_string(value) + " does not fit in 32 bits";
        }
    } else if (type == PrefType::Float) {
        double value = sqlite3_column_double(stmt, valueColumn);
        // A finite REAL such as 1e39 has no float counterpart, and casting it would be undefined.
        // Infinity passes because float can hold it; NaN does not get this far, since SQLite
        // stores it as NULL and the type check above refuses that.
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
            return "float " + std::to_string(value) + " is out of range";
        }
    }
    return std::nullopt;
}

// Gives the shortest text that reads back as the same float, whatever the locale: 0.1f becomes
// "0.1". to_chars writes no terminating zero, so the length comes from result.ptr.
std::string FloatText(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The longest int, -2147483648, takes 11 characters, so the buffer cannot run out.
std::string IntText(int value) {
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

// Lookup and Entries both report through here under the preference's key, so a bad row met by both
// shares one entry in the warned keys.
void PreferenceStore::WarnBadRow(std::string_view key, std::string_view why) const {
    WarnOnce(key, label_ + ": preference '" + Printable(key) + "' is unreadable (" +
                      std::string(why) + "); using the default");
}

// On true the statement is left standing on the row, with the value in column 1. The caller must
// therefore hold a ResetOnExit before calling and read the column before that goes out of scope.
bool PreferenceStore::Lookup(std::string_view key, PrefType want) const {
    sqlite3_stmt* stmt = stmts_[kGet];
    if (!stmt)
        return false;
    int rc = BindText(stmt, 1, key);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    // No row means the key is absent, which is ordinary and not logged, unlike the failure below.
    if (rc == SQLITE_DONE)
        return false;
    if (rc != SQLITE_ROW) {
        log::Error(label_ + ": could not read preference '" + Printable(key) +
                   "': " + sqlite3_errmsg(db_));
        return false;
    }
    PrefType type = PrefType::Int;
    if (auto why = CheckRow(stmt, 0, type)) {
        WarnBadRow(key, *why);
        return false;
    }
    // A readable row of another type gives false without a warning: asking for an int where a
    // string is stored simply yields the default.
    return type == want;
}

// Null means no change is waiting for this key, while a pointer to monostate means a deletion is.
// Callers must keep the two apart, because only null lets them go on to the file. The pointer
// refers into unsaved_ and lasts only as long as that entry.
const PreferenceStore::Unsaved* PreferenceStore::FindUnsaved(std::string_view key) const {
    auto it = unsaved_.find(key);
    return it == unsaved_.end() ? nullptr : &it->second;
}

// Looks in unsaved_ first, then at a pending DeleteAll, then in the file; the other getters and
// HasKey keep the same order. After DeleteAll and SetInt("a", 3), both still unsaved, "a" reads 3
// and other keys read their defaults, although the file may still hold the old rows.
int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    if (const Unsaved* unsaved = FindUnsaved(key)) {
        // get_if gives null both for a waiting deletion and for a value of another type. Either
        // hides the stored row, so the default is returned without asking the file.
        const int* value = std::get_if<int>(unsaved);
        return value ? *value : defaultValue;
    }
    if (deleteAllPending_)
        return defaultValue;
    // Declared before Lookup so that each return below resets the statement. A SELECT left on its
    // row would keep a read transaction open and could not be bound again.
    ResetOnExit reset(stmts_[kGet]);
    if (!Lookup(key, PrefType::Int))
        return defaultValue;
    return static_cast<int>(sqlite3_column_int64(stmts_[kGet], 1));
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    if (const Unsaved* unsaved = FindUnsaved(key)) {
        const float* value = std::get_if<float>(unsaved);
        return value ? *value : defaultValue;
    }
    if (deleteAllPending_)
        return defaultValue;
    ResetOnExit reset(stmts_[kGet]);
    if (!Lookup(key, PrefType::Float))
        return defaultValue;
    // CheckRow has already refused finite values beyond float's range, so this cast can only
    // round.
    return static_cast<float>(sqlite3_column_double(stmts_[kGet], 1));
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    if (const Unsaved* unsaved = FindUnsaved(key)) {
        const std::string* value = std::get_if<std::string>(unsaved);
        return value ? *value : std::string(defaultValue);
    }
    if (deleteAllPending_)
        return std::string(defaultValue);
    ResetOnExit reset(stmts_[kGet]);
    if (!Lookup(key, PrefType::String))
        return std::string(defaultValue);
    // The copy is made before `reset` runs; SQLite's own text for the column does not outlive the
    // reset.
    return std::string(ColumnText(stmts_[kGet], 1));
}

// Asks only whether a row exists and never runs CheckRow, so a key whose row is unreadable counts
// as present even though the getters return the default for it.
bool PreferenceStore::HasKey(std::string_view key) const {
    if (const Unsaved* unsaved = FindUnsaved(key))
        return !std::holds_alternative<std::monostate>(*unsaved);
    if (deleteAllPending_)
        return false;
    sqlite3_stmt* stmt = stmts_[kHas];
    if (!stmt)
        return false;
    ResetOnExit reset(stmt);
    int rc = BindText(stmt, 1, key);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        log::Error(label_ + ": could not read preference '" + Printable(key) +
                   "': " + sqlite3_errmsg(db_));
    }
    return rc == SQLITE_ROW;
}

// A pending DeleteAll has no effect here, since its statement clears prefs and leaves the outbox
// alone.
std::vector<PreferenceStore::OutboxMessage> PreferenceStore::Outbox() const {
    std::vector<OutboxMessage> messages;
    sqlite3_stmt* stmt = outboxStmts_[kList];
    if (!stmt)
        return messages;
    ResetOnExit reset(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string tag(ColumnText(stmt, 0));
        // A taken message stays in the file until the next commit removes it; without this test it
        // would be handed out a second time.
        if (taken_.find(tag) == taken_.end())
            messages.push_back({std::move(tag), std::string(ColumnText(stmt, 1))});
    }
    if (rc != SQLITE_DONE)
        log::Error(label_ + ": could not read the outbox: " + sqlite3_errmsg(db_));
    return messages;
}

std::vector<PreferenceStore::Entry> PreferenceStore::Entries() const {
    std::vector<Entry> entries;
    // With a DeleteAll waiting, the rows in the file are already void, so the list is built from
    // unsaved_ alone.
    sqlite3_stmt* stmt = deleteAllPending_ ? nullptr : stmts_[kEntries];
    if (stmt) {
        ResetOnExit reset(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::string key(ColumnText(stmt, 0));
            PrefType type = PrefType::Int;
            if (auto why = CheckRow(stmt, 1, type)) {
                WarnBadRow(key, *why);
                continue;
            }
            std::string text;
            switch (type) {
                case PrefType::Int:
                    // CheckRow has confirmed that the value fits in 32 bits, so the narrower
                    // getter loses nothing.
                    text = IntText(sqlite3_column_int(stmt, 2));
                    break;
                case PrefType::Float:
                    text = FloatText(static_cast<float>(sqlite3_column_double(stmt, 2)));
                    break;
                case PrefType::String:
                    text = std::string(ColumnText(stmt, 2));
                    break;
            }
            entries.push_back({std::move(key), type, std::move(text)});
        }
        if (rc != SQLITE_DONE) {
            log::Error(label_ + ": could not list preferences: " + sqlite3_errmsg(db_));
        }
    }
    if (unsaved_.empty())
        return entries;
    // Both lists are sorted by key; the unsaved change of a key wins.
    std::vector<Entry> merged;
    // A merge in one pass, relying on SQLite's default collation and std::string both ordering by
    // bytes. With a, c, d stored and b set and c deleted in unsaved_, the result is a, b, d.
    auto stored = entries.begin();
    for (const auto& [key, change] : unsaved_) {
        for (; stored != entries.end() && stored->key < key; ++stored)
            merged.push_back(std::move(*stored));
        // The stored row is passed over before the kind of change is known, so a new value
        // replaces it and a deletion drops it.
        if (stored != entries.end() && stored->key == key)
            ++stored;
        // Monostate matches none of these branches, so a deleted key adds nothing.
        if (auto* i = std::get_if<int>(&change))
            merged.push_back({key, PrefType::Int, IntText(*i)});
        else if (auto* f = std::get_if<float>(&change))
            merged.push_back({key, PrefType::Float, FloatText(*f)});
        else if (auto* text = std::get_if<std::string>(&change))
            merged.push_back({key, PrefType::String, *text});
    }
    // Stored rows whose keys sort after the last unsaved one are still to be moved over.
    for (; stored != entries.end(); ++stored)
        merged.push_back(std::move(*stored));
    return merged;
}

}  // namespace engine
