// Keeps a second game off a store while one plays on it: an advisory lock (flock) on the file
// "<store>.lock" beside the store, held for as long as the StoreLock lives and let go by the
// system when the process ends, however it ends. Readers of a store take no lock.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class StoreLock {
  public:
    // "<store>.lock", beside the store's target when `store` is a link.
    static std::filesystem::path FileFor(const std::filesystem::path& store);

    // Takes the lock of the store at `store`, making missing folders. Nullopt, with one line in
    // `refusal`, when another process holds it. Where no lock file can be made (a read-only
    // folder) nobody can write the store either, and the lock given holds nothing.
    static std::optional<StoreLock> Take(const std::filesystem::path& store, std::string& refusal);

    StoreLock(StoreLock&& other) noexcept;
    StoreLock& operator=(StoreLock&& other) noexcept;
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool holds() const { return fd_ >= 0; }

  private:
    explicit StoreLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace engine
