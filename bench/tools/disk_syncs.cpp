// Preloaded into a run by scripts/bench: counts the process's disk syncs (fsync and fdatasync,
// which SQLite's commits and checkpoints call) and writes "disk_syncs N" to the file named by
// SPINDLE_DISK_SYNCS_FILE when the process exits.
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<long> syncs{0};

template <class Call>
Call Real(const char* name) {
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

__attribute__((destructor)) void Report() {
    const char* path = std::getenv("SPINDLE_DISK_SYNCS_FILE");
    if (!path)
        return;
    if (std::FILE* out = std::fopen(path, "w")) {
        std::fprintf(out, "disk_syncs %ld\n", syncs.load());
        std::fclose(out);
    }
}

}  // namespace

extern "C" int fsync(int fd) {
    using Sync = int (*)(int);
    static const Sync real = Real<Sync>("fsync");
    ++syncs;
    return real ? real(fd) : -1;
}

extern "C" int fdatasync(int fd) {
    using Sync = int (*)(int);
    static const Sync real = Real<Sync>("fdatasync");
    ++syncs;
    return real ? real(fd) : -1;
}
