/*
 * Guards a store with an flock on a neighbouring file, the open descriptor being the lock itself.
 * Take has three outcomes: a StoreLock owning a descriptor, one holding -1 where locking is not
 * possible, or nullopt when the lock is already held. Moves hand the descriptor on, and closing it
 * lets the lock go.
 */
#include "engine/storage/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "engine/storage/store_path.h"

namespace engine {
namespace fs = std::filesystem;

fs::path StoreLock::FileFor(const fs::path& store) {
    fs::path file = storage::ThroughLinks(store);
    file += ".lock";
    return file;
}

std::optional<StoreLock> StoreLock::Take(const fs::path& store, std::string& refusal) {
    const fs::path file = FileFor(store);
    std::error_code ec;
    if (fs::path folder = file.parent_path(); !folder.empty())
        fs::create_directories(folder, ec);
    // Read-only is enough for flock, and works where the file belongs to somebody else.
    int fd = -1;
    do {
        // An flock belongs to the open file, which child processes share; O_CLOEXEC keeps a
        // program started from here from holding the lock after the game ends.
        fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return StoreLock(-1);
    int rc = -1;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0)
        return StoreLock(fd);
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    // A file system without locks gives no protection, and no reason to refuse.
    if (error != EWOULDBLOCK)
        return StoreLock(-1);
    std::u8string name = store.u8string();
    refusal = std::string(name.begin(), name.end()) +
              ": another running game holds this preference store; close it before starting "
              "this one";
    return std::nullopt;
}

// The source is left with -1, so its destructor does not close the descriptor and drop the lock.
StoreLock::StoreLock(StoreLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far is released before the other one is taken over.
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

StoreLock::~StoreLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

}  // namespace engine
