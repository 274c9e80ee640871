// A private data folder for one test, removed afterwards; files go under its Resources/ folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

class TempResources {
  public:
    TempResources() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "engine-test-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            root_ = pattern;
    }
    ~TempResources() {
        std::error_code ignored;
        if (!root_.empty())
            std::filesystem::remove_all(root_, ignored);
    }
    TempResources(const TempResources&) = delete;
    TempResources& operator=(const TempResources&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // `file` is relative to Resources/ and carries its extension ("Prefabs/Crate.json").
    void Write(const std::string& file, const std::string& text) const {
        std::filesystem::path path = root_ / "Resources" / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        ASSERT_TRUE(out.good()) << path;
    }

  private:
    std::filesystem::path root_;
};
