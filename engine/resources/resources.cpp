/*
 * Turns resource paths into files under one root and caches what it parses from them. LoadMaterial
 * builds on LoadTemplate, which builds on LoadText, and Resolve checks a path before the disk is
 * touched. Templates and materials have a cache each, keyed by the path as given. Only successful
 * loads are stored, so a failed one is tried and logged again on the next call. The caches share
 * ownership with their callers, and UnloadUnusedAssets relies on that count to find what can go.
 */
#include "engine/resources/resources.h"

#include <cctype>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/resources/file_names.h"
#include "engine/resources/json_reader.h"
#include "engine/resources/text_file.h"

namespace engine {

Resources::Resources(Engine& engine, std::filesystem::path root)
    : engine_(engine), root_(std::move(root)) {}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path,
                                                        std::string_view extension,
                                                        std::string* problem) const {
    auto refuse = [problem](std::string why) -> std::optional<std::filesystem::path> {
        if (problem)
            *problem = std::move(why);
        return std::nullopt;
    };
    // Resource paths come from data files: keep them inside the resource root, and never hand
    // the file system a name it would throw at.
    if (auto why = ResourcePathProblem(path, extension))
        return refuse(*why);
    std::filesystem::path file = root_ / std::filesystem::path(std::string(path));
    // This appends plain text, where `/` would start a new name and replace_extension would cut at
    // a dot: "Prefabs/Holder.v2" with ".json" ends in "Holder.v2.json".
    file += extension;
    // The root adds to the length, so the joined path is measured again: under a root of 100
    // bytes, a path of 4050 with ".json" passes alone at 4055 but makes 4156, over 4095.
    if (auto why = PathProblem(file.native()))
        return refuse("gives a file path that " + *why);
    return file;
}

std::string Resources::RefusedPath(std::string_view who, std::string_view what,
                                   std::string_view path, const std::string& problem) {
    return std::string(who) + ": refused " + std::string(what) + " path \"" + PathForLog(path) +
           "\": it " + problem;
}

std::optional<std::string> Resources::LoadText(std::string_view path, std::string_view extension) {
    std::string problem;
    auto file = Resolve(path, extension, &problem);
    if (!file) {
        log::Error(RefusedPath("Resources", "resource", path, problem));
        return std::nullopt;
    }
    // With an error code the query returns false where it would otherwise throw. A missing file
    // gives nullopt without a log line, so a caller that needs the file must report it, as
    // LoadTemplate does.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(*file, ignored))
        return std::nullopt;
    std::string error;
    // The JSON reader's default limit, 16 MiB, holds here for every extension.
    auto text = ReadTextFile(*file, JsonLimits{}.maxBytes, error);
    if (!text)
        log::Error(file->string() + ": " + error);
    return text;
}

std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view path) {
    // The key is the text of the path, not the file: "a//b" and "a/b" pass the path check as two
    // entries, each with its own copy.
    if (auto it = templates_.find(path); it != templates_.end())
        return it->second;
    std::string problem;
    auto file = Resolve(path, ".json", &problem);
    if (!file) {
        // One line for one fault: LoadText would report the refusal as well.
        log::Error(RefusedPath("Resources", "resource", path, problem));
        return nullptr;
    }
    auto text = LoadText(path, ".json");
    if (!text) {
        // A file that is there but too large has been reported by LoadText.
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(*file, ignored))
            log::Error("Resources: missing template \"" + Excerpt(path) + "\" (" +
                       PathForLog(file->string()) + ")");
        return nullptr;
    }
    auto tmpl = std::make_shared<Template>();
    tmpl->path = std::string(path);
    tmpl->file = file->string();
    std::string error;
    auto root = ParseJsonText(*text, error);
    if (!root) {
        log::Error(tmpl->file + ": " + error);
        return nullptr;
    }
    tmpl->root = std::move(*root);
    if (!tmpl->root.is_object()) {
        log::Error(tmpl->file + ": a template must be a JSON object");
        return nullptr;
    }
    // Stored only once the root is known to be an object, so a cache hit needs no further check.
    templates_.emplace(tmpl->path, tmpl);
    return tmpl;
}

GameObject* Resources::Instantiate(std::string_view path, Transform* parent) {
    // This local pointer keeps the template alive while the copy is built, even if its cache entry
    // is dropped meanwhile.
    auto tmpl = LoadTemplate(path);
    return tmpl ? Instantiate(*tmpl, parent) : nullptr;
}

std::optional<Color> ColorFromJson(const nlohmann::json& value) {
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            return std::nullopt;
        Color c{1.0f};
        // `i` is 0, 2, 4 and, with nine characters, 6; the digits sit at i + 1 and i + 2, and i /
        // 2 is the channel. "#FF8000" gives 255, 128 and 0, so 1.0, about 0.502 and 0.0, and the
        // fourth channel keeps its initial value.
        for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
            int byte = 0;
            for (char ch : s.substr(i + 1, 2)) {
                int digit = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                            : (ch >= 'a' && ch <= 'f')                   ? ch - 'a' + 10
                            : (ch >= 'A' && ch <= 'F')                   ? ch - 'A' + 10
                                                                         : -1;
                if (digit < 0)
                    return std::nullopt;
                byte = byte * 16 + digit;
            }
            c[static_cast<int>(i / 2)] = static_cast<float>(byte) / 255.0f;
        }
        return c;
    }
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        Color c{1.0f};
        for (std::size_t i = 0; i < value.size(); ++i) {
            // One entry that is not a usable number refuses the whole colour, so the caller never
            // gets a half-read one.
            auto channel = FloatFromJson(value[i]);
            if (!channel)
                return std::nullopt;
            c[static_cast<int>(i)] = *channel;
        }
        return c;
    }
    return std::nullopt;
}

std::shared_ptr<Material> Resources::LoadMaterial(std::string_view path) {
    if (auto it = materials_.find(path); it != materials_.end())
        return it->second;
    // A material file is read as a template, so it is also cached as one. The material copies its
    // fields out and keeps no hold on the template.
    auto tmpl = LoadTemplate(path);
    if (!tmpl)
        return nullptr;
    const auto& j = tmpl->root;
    auto material = std::make_shared<Material>();
    material->name = std::string(path);
    // A field of the wrong kind keeps its default, with one line.
    auto refuse = [&](const char* field, const char* wanted, const nlohmann::json& value) {
        // Only logs; the field keeps its default because the caller assigns nothing after a
        // refusal.
        log::Error(tmpl->file + ": field \"" + field + "\" must be " + wanted + ", not " +
                   JsonSnippet(value) + "; using its default");
    };
    if (auto it = j.find("color"); it != j.end()) {
        if (auto c = ColorFromJson(*it))
            material->color = *c;
        else
            refuse("color", "a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a])", *it);
    }
    if (auto it = j.find("transparent"); it != j.end()) {
        if (it->is_boolean())
            material->transparent = it->get<bool>();
        else
            refuse("transparent", "true or false", *it);
    }
    for (auto [field, target] : {std::pair{"smoothness", &material->smoothness},
                                 std::pair{"metallic", &material->metallic}}) {
        if (auto it = j.find(field); it != j.end()) {
            if (auto x = FloatFromJson(*it))
                *target = *x;
            else
                refuse(field, "a number", *it);
        }
    }
    // Reached even when fields were refused, so their log lines appear once per load and not at
    // each request. The pointer is shared and not const: an edit by one holder is what later
    // callers get while the entry stays.
    materials_.emplace(std::string(path), material);
    return material;
}

int Resources::UnloadUnusedAssets() {
    int dropped = 0;
    for (auto it = materials_.begin(); it != materials_.end();) {
        // A count of 1 is the cache's own pointer. A caller that keeps only a reference or raw
        // pointer is not counted and would be left dangling.
        if (it->second.use_count() == 1) {
            // erase returns the next entry; stepping on from the erased iterator would be
            // undefined.
            it = materials_.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    for (auto it = templates_.begin(); it != templates_.end();) {
        if (it->second.use_count() == 1) {
            it = templates_.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

}  // namespace engine
