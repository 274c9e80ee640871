// Runs one command and reports what scripts/bench needs of it, one "key value" a line:
//   first_frame_ms  process start (just before exec) to the end of its first buffer swap, when
//                   --preload names the first_present library and the command swaps at all
//   exit_ms         process start to its exit
//   peak_rss_kb     its peak resident memory (VmHWM, as wait4 reports it)
//   cpu_ms          the processor time it used, user and system
//
//   spindle_run_probe [--preload LIBRARY] -- COMMAND [ARGS...]
//
// Exits with the command's status (1 when it could not be run, 2 on a bad command line).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

double Ms(std::int64_t ns) {
    return static_cast<double>(ns) / 1e6;
}

std::int64_t Now() {
    // steady_clock is CLOCK_MONOTONIC on Linux, the clock the preloaded library reads.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double TimevalMs(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
    std::string preload;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string_view arg = argv[first];
        if (arg == "--preload" && first + 1 < argc) {
            preload = argv[++first];
        } else if (arg == "--") {
            ++first;
            break;
        } else {
            first = argc;
        }
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: spindle_run_probe [--preload LIBRARY] -- COMMAND [ARGS...]\n");
        return 2;
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        std::perror("spindle_run_probe: pipe");
        return 1;
    }
    const std::int64_t start = Now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("spindle_run_probe: fork");
        return 1;
    }
    if (child == 0) {
        close(pipeFds[0]);
        if (!preload.empty()) {
            setenv("LD_PRELOAD", preload.c_str(), 1);
            setenv("SPINDLE_FIRST_PRESENT_FD", std::to_string(pipeFds[1]).c_str(), 1);
        }
        execvp(argv[first], argv + first);
        std::perror("spindle_run_probe: exec");
        _exit(127);
    }
    close(pipeFds[1]);
    std::int64_t presented = 0;
    ssize_t got = 0;
    do
        got = read(pipeFds[0], &presented, sizeof presented);
    while (got < 0 && errno == EINTR);
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const std::int64_t end = Now();
    if (got == static_cast<ssize_t>(sizeof presented))
        std::printf("first_frame_ms %.2f\n", Ms(presented - start));
    std::printf("exit_ms %.2f\n", Ms(end - start));
    std::printf("peak_rss_kb %ld\n", usage.ru_maxrss);
    std::printf("cpu_ms %.1f\n", TimevalMs(usage.ru_utime) + TimevalMs(usage.ru_stime));
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 1;
}
