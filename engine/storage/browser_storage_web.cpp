/*
 * Passes strings between C++ and the page's localStorage through small JavaScript functions that
 * catch what the browser throws. Text coming back is allocated on the module's heap by the
 * JavaScript side and freed in TakeText. KeepAside combines the other calls: Get looks for a free
 * name, Set writes the copy and Remove drops the old key.
 */
#include <emscripten.h>

#include <chrono>
#include <cstdlib>

#include "engine/storage/browser_storage.h"
#include "engine/storage/damaged_file.h"

// clang-format off
EM_JS(char*, spindle_storage_get, (const char* key), {
    try {
        const value = window.localStorage.getItem(UTF8ToString(key));
        if (value === null)
            return 0;
        // The byte count leaves out the terminating NUL, so "abc" needs 3 + 1 = 4 bytes. An empty
        // value still gets a buffer, which keeps it distinct from a missing key.
        const size = lengthBytesUTF8(value) + 1;
        const text = _malloc(size);
        stringToUTF8(value, text, size);
        return text;
    } catch (e) {
        return 0;
    }
});

// Null on success, else the browser's reason (to be freed).
EM_JS(char*, spindle_storage_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 0;
    } catch (e) {
        const why = String(e && e.name ? e.name + ": " + e.message : e);
        const size = lengthBytesUTF8(why) + 1;
        const text = _malloc(size);
        stringToUTF8(why, text, size);
        return text;
    }
});

EM_JS(void, spindle_storage_remove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
    }
});
// clang-format on

namespace engine::browser_storage {
namespace {

// Takes ownership of a non-null heap string; the pointer is dead afterwards.
std::string TakeText(char* text) {
    std::string out(text);
    std::free(text);
    return out;
}

}  // namespace

std::optional<std::string> Get(std::string_view key) {
    char* text = spindle_storage_get(std::string(key).c_str());
    if (!text)
        return std::nullopt;
    return TakeText(text);
}

bool Set(std::string_view key, std::string_view value, std::string& why) {
    char* error = spindle_storage_set(std::string(key).c_str(), std::string(value).c_str());
    if (!error)
        return true;
    why = TakeText(error);
    return false;
}

void Remove(std::string_view key) {
    spindle_storage_remove(std::string(key).c_str());
}

std::string KeepAside(std::string_view key, std::string_view value) {
    const std::string base =
        std::string(key) + storage::DamagedSuffix(std::chrono::system_clock::now());
    std::string name = base;
    for (int n = 1; Get(name); ++n)
        name = base + "-" + std::to_string(n);
    std::string why;
    // The copy must succeed before the original goes: a refused write leaves `key` untouched.
    if (!Set(name, value, why))
        return {};
    Remove(key);
    return name;
}

}  // namespace engine::browser_storage
