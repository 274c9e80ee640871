// The window sizes every on-screen check is made at: a small phone, a tall phone, a desktop.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

struct WindowSize {
    int width, height;
    friend std::ostream& operator<<(std::ostream& out, const WindowSize& s) {
        return out << s.width << "x" << s.height;
    }
};

inline const auto kPlayerSizes =
    ::testing::Values(WindowSize{450, 800}, WindowSize{1080, 2340}, WindowSize{800, 600});

inline std::string SizeName(const ::testing::TestParamInfo<WindowSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}
