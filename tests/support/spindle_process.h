// Running the real executable from a test, as a tester would from a shell.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

struct Outcome {
    int status = -1;     // exit status, -1 when it did not exit normally
    std::string output;  // standard output and error together
};

// Runs `command` through the shell and collects what it prints.
inline Outcome RunCommand(const std::string& command) {
    Outcome run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A private XDG_DATA_HOME for each test, so the default store starts empty and nothing of the
// tester's is touched; removed afterwards.
class PrivateHome : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device seed;
        home_ = std::filesystem::temp_directory_path() /
                ("spindle-home-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(home_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }

    // Runs spindle with `args`; returns its exit status and what it printed.
    Outcome Spindle(const std::string& args) {
        return RunCommand("XDG_DATA_HOME='" + home_.string() + "' '" SPINDLE_BIN_DIR "/spindle' " +
                          args);
    }

    std::filesystem::path home_;
};
