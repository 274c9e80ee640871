// Resources by path under data/Resources: templates (prefabs) and scenes as JSON, materials, and
// text assets. Paths are relative, without extension ("Prefabs/Holder"); loads are cached.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/material.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

// One parsed template or scene file.
struct Template {
    std::string path;  // resource path, as asked for
    std::string file;  // file it came from, for log lines
    nlohmann::json root;
};

class Resources {
  public:
    Resources(Engine& engine, std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    // The parsed template at `path`, or nullptr with one log line naming it.
    std::shared_ptr<const Template> LoadTemplate(std::string_view path);
    // A copy of the template under `parent` (a root when null), fully woken; nullptr when missing.
    GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
    GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
    // Builds every object of a scene file ({"objects": [...]}) at the scene's root.
    bool InstantiateScene(const Template& scene);

    // A material asset ({"color": ..., "transparent": ...}); shared, so edits show everywhere.
    std::shared_ptr<Material> LoadMaterial(std::string_view path);
    // The text of a file under the resource root with the given extension.
    std::optional<std::string> LoadText(std::string_view path, std::string_view extension);

    // Forgets cached assets that nothing outside the cache holds.
    int UnloadUnusedAssets();

    // A file path for a resource path, or nullopt when the path could leave the resource root or
    // the file system could not take it; then `problem`, when given, says why ("is empty").
    std::optional<std::filesystem::path> Resolve(std::string_view path, std::string_view extension,
                                                 std::string* problem = nullptr) const;
    // The line for a path Resolve refused: `who`: refused `what` path "path": it `problem`.
    static std::string RefusedPath(std::string_view who, std::string_view what,
                                   std::string_view path, const std::string& problem);

  private:
    Engine& engine_;
    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
};

// Parses "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
std::optional<Color> ColorFromJson(const nlohmann::json& value);

}  // namespace engine
