// The browser's persistent storage (localStorage) as the web build's stores use it: synchronous,
// so a write that returns true is in the browser's store, and it survives a reload. Only the
// WebAssembly build has it (browser_storage_web.cpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::browser_storage {

// The value under `key`; nullopt when there is none or the storage cannot be reached.
std::optional<std::string> Get(std::string_view key);
// False, with the browser's reason in `why`, when the storage refuses it (full, blocked).
bool Set(std::string_view key, std::string_view value, std::string& why);
void Remove(std::string_view key);

// Keeps a damaged value under `key` + DamagedSuffix(now) (a free name, as a damaged file gets)
// and removes it from `key`; the name it went to, or empty when it could not be kept.
std::string KeepAside(std::string_view key, std::string_view value);

}  // namespace engine::browser_storage
