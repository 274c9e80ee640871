// Faults a device can give SQLite, put under the preference store for tests: a disk that refuses
// every write while it is full, a process killed right after a finished INSERT, and one killed
// just before a disk sync.
#pragma once

#include <sqlite3.h>

#include <csignal>
#include <cstring>
#include <utility>

namespace sqlite_faults {

namespace detail {

struct State {
    sqlite3_vfs* real = nullptr;
    bool full = false;
    int insertsBeforeKill = 0;
    int syncs = 0;
    int syncsBeforeKill = 0;
};

inline State& state() {
    static State s;
    return s;
}

// Our file record, with the real VFS's record right behind it.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
};

inline sqlite3_file* Real(sqlite3_file* file) {
    return reinterpret_cast<File*>(file)->real;
}

inline int Close(sqlite3_file* f) {
    return Real(f)->pMethods->xClose(Real(f));
}
inline int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
inline int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    if (state().full)
        return SQLITE_FULL;
    return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
inline int Sync(sqlite3_file* f, int flags) {
    ++state().syncs;
    if (state().syncsBeforeKill > 0 && --state().syncsBeforeKill == 0)
        std::raise(SIGKILL);
    return Real(f)->pMethods->xSync(Real(f), flags);
}
inline int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
inline int Lock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
inline int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
inline int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
inline int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
inline int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
inline int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
inline int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
inline int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
inline void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
inline int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
// No memory mapping: every write must pass through Write.
inline int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    return SQLITE_OK;
}
inline int Unfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

inline const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

inline int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    File* ours = reinterpret_cast<File*>(file);
    ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
    std::memset(ours->real, 0, static_cast<size_t>(state().real->szOsFile));
    int rc = state().real->xOpen(state().real, name, ours->real, flags, outFlags);
    ours->base.pMethods = ours->real->pMethods ? &kMethods : nullptr;
    return rc;
}

inline sqlite3_vfs& Vfs() {
    static sqlite3_vfs vfs = [] {
        State& s = state();
        s.real = sqlite3_vfs_find(nullptr);
        sqlite3_vfs copy = *s.real;
        copy.szOsFile = static_cast<int>(sizeof(File)) + s.real->szOsFile;
        copy.zName = "spindle-test-full-disk";
        copy.xOpen = Open;
        copy.pNext = nullptr;
        return copy;
    }();
    return vfs;
}

inline int KillTrace(unsigned, void*, void* statement, void*) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (state().insertsBeforeKill > 0 && sql && std::strncmp(sql, "INSERT", 6) == 0 &&
        --state().insertsBeforeKill == 0) {
        std::raise(SIGKILL);
    }
    return 0;
}

inline int WatchConnection(sqlite3* db, const char**, const void*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, KillTrace, nullptr);
    return SQLITE_OK;
}

}  // namespace detail

// While it lives, connections opened from then on use a disk that refuses writes while Fill(true)
// holds; the file keeps what it had. Close those connections before it ends.
class FullDisk {
  public:
    FullDisk() {
        sqlite3_initialize();
        sqlite3_vfs_register(&detail::Vfs(), 1);
    }
    ~FullDisk() {
        detail::state().full = false;
        sqlite3_vfs_register(detail::state().real, 1);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    void Fill(bool full) { detail::state().full = full; }
};

// While it lives, connections opened from then on count their disk syncs, and can be killed just
// before one. Close those connections before it ends.
class WatchedSyncs {
  public:
    WatchedSyncs() {
        sqlite3_initialize();
        sqlite3_vfs_register(&detail::Vfs(), 1);
    }
    ~WatchedSyncs() {
        detail::state().syncsBeforeKill = 0;
        sqlite3_vfs_register(detail::state().real, 1);
    }
    WatchedSyncs(const WatchedSyncs&) = delete;
    WatchedSyncs& operator=(const WatchedSyncs&) = delete;

    // Syncs since the last Count() (or since it began).
    int Count() { return std::exchange(detail::state().syncs, 0); }
    // Kills the process with SIGKILL just before the `n`-th sync from now on. A process killed
    // there keeps what it wrote (the system holds it), but nothing it had yet to write.
    void KillBefore(int n) {
        detail::state().syncs = 0;
        detail::state().syncsBeforeKill = n;
    }
};

// Connections opened from now on can be killed by KillAfterInserts. For the child process of a
// death test: it cannot be undone.
inline void WatchInserts() {
    sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(&detail::WatchConnection));
}

// Kills the process with SIGKILL right after the `n`-th INSERT from now on that finishes on a
// watched connection; an INSERT outside a transaction has committed by then.
inline void KillAfterInserts(int n) {
    detail::state().insertsBeforeKill = n;
}

}  // namespace sqlite_faults
