/*
 * Checks the quoted includes of a source tree against a table of which folder may include which.
 * CheckIncludes lists the C++ files under the root, finds the row of each one's folder and reads
 * the file line by line. An included name is first resolved to a path in the tree, then given a
 * row of its own, and the two rows decide. A failure at one of these steps becomes a breach in the
 * Scan and the walk goes on, so one run gathers them all.
 */
#include "layout/include_layers.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace layout {

namespace fs = std::filesystem;

// Permissions are not transitive: platform/sdl has to list engine although platform/gles already
// may include it, because MayInclude looks at one row alone. A folder need not list itself. The
// table is static so that pointers to its rows, as LayerOf returns them, stay valid and comparable
// between calls.
const std::vector<Layer>& Layers() {
    // The game (core progress ui skins audio sdk) is one library whose managers call each other,
    // so its folders include each other freely; game/ assembles them. The two frontends are
    // siblings over one renderer and neither includes the other.
    static const std::vector<Layer> layers = {
        {"engine", ""},
        {"puzzle", ""},
        {"platform/gles", "engine"},
        {"platform/sdl", "engine platform/gles"},
        {"platform/web", "engine platform/gles"},
        {"core", "engine puzzle progress ui skins audio sdk"},
        {"progress", "engine puzzle core ui skins audio sdk"},
        {"ui", "engine puzzle core progress skins audio sdk"},
        {"skins", "engine puzzle core progress ui audio sdk"},
        {"audio", "engine puzzle core progress ui skins sdk"},
        {"sdk", "engine puzzle core progress ui skins audio"},
        {"game", "engine puzzle core progress ui skins audio sdk"},
        {"tools", "engine puzzle core progress ui skins audio sdk"},
        {"app",
         "engine puzzle platform/gles platform/sdl platform/web core progress ui skins audio sdk "
         "game tools"},
        {"tests",
         "engine puzzle platform/gles platform/sdl platform/web core progress ui skins audio "
         "sdk game tools app"},
        {"fuzz",
         "engine puzzle platform/gles platform/sdl platform/web core progress ui skins audio "
         "sdk game tools app tests"},
        {"bench",
         "engine puzzle platform/gles platform/sdl platform/web core progress ui skins audio "
         "sdk game tools app tests"},
    };
    return layers;
}

namespace {

// The slash after the prefix keeps "core2/a.h" out of "core". The size test comes first so that
// the index of that slash is within the path.
bool InFolder(std::string_view file, std::string_view folder) {
    return file.size() > folder.size() && file.substr(0, folder.size()) == folder &&
           file[folder.size()] == '/';
}

// Compares whole words, so a row that lists "platform/gles" does not thereby admit a folder named
// "platform".
bool MayInclude(const Layer& from, const Layer& to) {
    if (from.folder == to.folder)
        return true;
    std::istringstream words{std::string(from.mayInclude)};
    std::string word;
    while (words >> word) {
        if (word == to.folder)
            return true;
    }
    return false;
}

bool IsCpp(const fs::path& file) {
    const std::string ext = file.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inc";
}

std::vector<std::string> CppFiles(const fs::path& root) {
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string name = it->path().filename().string();
        // A hidden folder is skipped at whatever depth, a build folder only directly under the
        // root (depth 0), so core/build/ is still walked. Recursion must be switched off before
        // the loop's ++it, which is the step that would enter the folder.
        if (it->is_directory() &&
            (name.starts_with('.') || (it.depth() == 0 && name.starts_with("build")))) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && IsCpp(it->path()))
            files.push_back(it->path().lexically_relative(root).generic_string());
    }
    // Directory iteration has no set order; sorting makes the breaches come out in the same order
    // on each run.
    std::sort(files.begin(), files.end());
    return files;
}

// The included file from the root, as the compiler finds it; empty when it is not in the tree.
std::string Resolve(const fs::path& root, const std::string& file, const std::string& included) {
    // The order matters when a name exists in two places: the file beside the includer wins over
    // one from the root, and that over one in tests/.
    const fs::path candidates[] = {fs::path(file).parent_path() / included, fs::path(included),
                                   fs::path("tests") / included};
    for (const fs::path& candidate : candidates) {
        // Folds "engine/x/../../core/b.h" into "core/b.h", so that LayerOf sees the real folder
        // and not engine. A path that still begins with ".." has left the root and is passed over.
        const fs::path normal = candidate.lexically_normal();
        if (normal.empty() || *normal.begin() == "..")
            continue;
        if (fs::is_regular_file(root / normal))
            return normal.generic_string();
    }
    return {};
}

}  // namespace

// The result points into `layers`, so it is good only while that vector lives unchanged.
const Layer* LayerOf(const std::vector<Layer>& layers, std::string_view file) {
    const Layer* best = nullptr;
    for (const Layer& layer : layers) {
        if (InFolder(file, layer.folder) && (!best || layer.folder.size() > best->folder.size()))
            best = &layer;
    }
    return best;
}

Scan CheckIncludes(const fs::path& root, const std::vector<Layer>& layers) {
    // Anchored at the start of the line, with blanks allowed around the #. Angle-bracket includes
    // and lines that begin with // do not match, so they are not checked.
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    Scan scan;
    scan.files = CppFiles(root);
    for (const std::string& file : scan.files) {
        const Layer* from = LayerOf(layers, file);
        if (!from) {
            scan.breaches.push_back({file, 0, "", "its folder has no row in the layers"});
            continue;
        }
        std::ifstream in(root / file);
        std::string text;
        int number = 0;
        while (std::getline(in, text)) {
            ++number;
            std::smatch match;
            if (!std::regex_search(text, match, kInclude))
                continue;
            const std::string included = match[1];
            const std::string found = Resolve(root, file, included);
            if (found.empty()) {
                // Reports the name as written, since there is no resolved path; the breaches below
                // give the path found.
                scan.breaches.push_back({file, number, included, "not found in the tree"});
                continue;
            }
            const Layer* to = LayerOf(layers, found);
            if (!to) {
                scan.breaches.push_back(
                    {file, number, found, "the included file's folder has no row in the layers"});
            } else if (!MayInclude(*from, *to)) {
                scan.breaches.push_back(
                    {file, number, found,
                     std::string(from->folder) + " may include only " +
                         (from->mayInclude.empty() ? std::string("itself")
                                                   : std::string(from->mayInclude))});
            }
        }
    }
    return scan;
}

std::string Describe(const Breach& breach) {
    std::string text = breach.file;
    if (breach.line > 0)
        text += ":" + std::to_string(breach.line) + " includes " + breach.included;
    return text + " (" + breach.why + ")";
}

}  // namespace layout
