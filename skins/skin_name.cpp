#include "skins/skin_name.h"

#include "engine/resources/file_names.h"

std::optional<std::string> SkinNameProblem(std::string_view name) {
    // The model's ".json" is the longest extension a skin's files take.
    constexpr std::string_view kLongestExtension = ".json";
    return engine::FileNameProblem(name, kLongestExtension.size());
}
