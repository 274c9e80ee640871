// core/ is the puzzle itself: it includes a header of another game folder only to call what that
// header declares, and the assembly that names every component of the game lives above it, in
// game/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// The source root is taken as the parent of the data directory, so core/ and the other folders are
// looked up beside it.
const std::filesystem::path kSource = std::filesystem::path(SPINDLE_DATA_DIR).parent_path();

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lists only files directly in core/, as directory_iterator does not descend into subfolders.
std::vector<std::filesystem::path> CoreSources() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(kSource / "core"))
        if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h")
            files.push_back(entry.path());
    return files;
}

// Classes, structs, enums and namespaces a header defines (not the ones it only declares).
std::set<std::string> DefinedNames(const std::string& header) {
    // The closing [:{] tells a definition from a forward declaration: "struct Ring {" and "class
    // Ring : public Base" yield Ring, while "class Ring;" yields nothing.
    static const std::regex definition(
        R"(\b(?:class|struct|enum(?:\s+class)?|namespace)\s+([A-Za-z_]\w*)\s*(?:final\s*)?[:{])");
    std::set<std::string> names;
    for (std::sregex_iterator it(header.begin(), header.end(), definition), end; it != end; ++it)
        names.insert((*it)[1]);
    return names;
}

TEST(CoreLayer, RegistersNoComponents) {
    // Guards the loop below: with an empty file list it would check nothing and still pass.
    ASSERT_GT(CoreSources().size(), 10u) << kSource;
    for (const auto& file : CoreSources()) {
        std::string text = ReadFile(file);
        EXPECT_EQ(text.find("ComponentRegistry"), std::string::npos) << file;
        EXPECT_EQ(text.find("RegisterGameComponents"), std::string::npos) << file;
    }
}

TEST(CoreLayer, IncludesOfOtherGameFoldersAreOfWhatTheFileUses) {
    static const std::regex include(R"(#include\s+"((?:ui|skins|sdk|audio|progress)/[^"]+)\")");
    int checked = 0;
    for (const auto& file : CoreSources()) {
        const std::string text = ReadFile(file);
        // Include lines are cut out first, so that a word in an include path cannot count as a use
        // of the header.
        const std::string code = std::regex_replace(text, std::regex(R"(#include[^\n]*)"), "");
        for (std::sregex_iterator it(text.begin(), text.end(), include), end; it != end; ++it) {
            const std::string header = (*it)[1];
            const std::set<std::string> names = DefinedNames(ReadFile(kSource / header));
            ASSERT_FALSE(names.empty()) << header << " defines nothing";
            bool used = false;
            // One defined name found in the code is enough. The word boundaries keep Level from
            // being found inside LevelManager.
            for (const std::string& name : names)
                used = used || std::regex_search(code, std::regex("\\b" + name + "\\b"));
            EXPECT_TRUE(used) << file.filename() << " includes " << header
                              << " but uses nothing it defines";
            ++checked;
        }
    }
    // Fails when the pattern matched no include at all, since the loops would then have proved
    // nothing.
    EXPECT_GT(checked, 0);
}

}  // namespace
