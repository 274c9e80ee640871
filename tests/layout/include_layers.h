// Which folder of the tree may include which, and the includes of a tree that break it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace layout {

struct Layer {
    std::string_view folder;      // from the tree's root, e.g. "platform/gles"
    std::string_view mayInclude;  // the other folders its files may include, space-separated
};

// The layers of the code, bottom first: the one place the include directions are written.
const std::vector<Layer>& Layers();

// The row a file belongs to: the longest folder of `layers` its path starts with; nullptr for a
// file of a folder with no row.
const Layer* LayerOf(const std::vector<Layer>& layers, std::string_view file);

// One include that breaks the layers (or that the check cannot place), with the reason.
struct Breach {
    std::string file;  // from the root
    int line = 0;
    std::string included;
    std::string why;
};

struct Scan {
    std::vector<Breach> breaches;
    std::vector<std::string> files;  // every C++ file looked at, from the root
};

// Looks at every C++ file under `root` (leaving out hidden folders and build folders at the top)
// and each of its quoted includes, found beside the file, from the root or from tests/ (the test
// programs' include folder), as the compiler finds it.
Scan CheckIncludes(const std::filesystem::path& root, const std::vector<Layer>& layers);

std::string Describe(const Breach& breach);

}  // namespace layout
