/*
 * Translates between scene objects and their text paths in both directions. FindObject descends
 * from the roots, matching one name at a time and backtracking when a branch fails, while
 * ObjectPath climbs from the object to its root. Both count namesakes with PlaceAmongNamesakes
 * over live objects only, and that shared numbering is what lets a written path lead back to its
 * object.
 */
#include "app/qa/object_path.h"

#include <vector>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"

namespace qa {
namespace {

// Objects marked for destruction can still be in the scene's lists; counting them would shift the
// "[N]" places.
std::vector<engine::GameObject*> Live(const std::vector<engine::GameObject*>& objects) {
    std::vector<engine::GameObject*> live;
    for (engine::GameObject* object : objects)
        if (!object->isDestroying())
            live.push_back(object);
    return live;
}

std::vector<engine::GameObject*> Children(const engine::GameObject& object) {
    std::vector<engine::GameObject*> children;
    for (engine::Transform* child : object.transform().children())
        children.push_back(&child->gameObject());
    return Live(children);
}

// A root has no parent, so its siblings are the scene's other roots.
std::vector<engine::GameObject*> Siblings(const engine::GameObject& object) {
    const engine::Transform* parent = object.transform().parent();
    return parent ? Children(parent->gameObject()) : Live(object.scene().roots());
}

// Place of `object` among its siblings of the same name, and how many share that name.
std::pair<int, int> PlaceAmongNamesakes(const engine::GameObject& object,
                                        const std::vector<engine::GameObject*>& siblings) {
    // For siblings A, B, A the second A gets place 1 and count 2.
    int place = 0, count = 0;
    for (const engine::GameObject* sibling : siblings) {
        if (sibling->name() != object.name())
            continue;
        if (sibling == &object)
            place = count;
        ++count;
    }
    return {place, count};
}

// The length of `form` when `path` starts with it and goes on with "/" or ends there, else 0.
std::size_t Matches(std::string_view path, std::string_view form) {
    if (form.empty() || path.substr(0, form.size()) != form)
        return 0;
    // For "Skin/SkinPanel/Panel" the form "Skin" gives 4 and "Skin/SkinPanel" gives 14. "Skin"
    // against "SkinItem" gives 0, because the name goes on.
    return path.size() == form.size() || path[form.size()] == '/' ? form.size() : 0;
}

engine::GameObject* Match(const std::vector<engine::GameObject*>& candidates,
                          std::string_view path) {
    for (engine::GameObject* candidate : candidates) {
        const std::string& name = candidate->name();
        const int place = PlaceAmongNamesakes(*candidate, candidates).first;
        const std::string indexed = name + "[" + std::to_string(place) + "]";
        for (std::string_view form : {std::string_view(name), std::string_view(indexed)}) {
            std::size_t length = Matches(path, form);
            if (length == 0)
                continue;
            if (length == path.size())
                return candidate;
            // Skips the "/" as well. A failure below this candidate does not end the search: the
            // other form and later siblings are still tried.
            if (engine::GameObject* found = Match(Children(*candidate), path.substr(length + 1)))
                return found;
        }
    }
    return nullptr;
}

}  // namespace

engine::GameObject* FindObject(const engine::Scene& scene, std::string_view path) {
    return Match(Live(scene.roots()), path);
}

std::string ObjectPath(const engine::GameObject& object) {
    std::string path;
    for (const engine::GameObject* at = &object; at;) {
        auto [place, count] = PlaceAmongNamesakes(*at, Siblings(*at));
        std::string step = at->name();
        if (count > 1)
            step += "[" + std::to_string(place) + "]";
        // Steps are put in front, since the walk goes upwards.
        path = path.empty() ? step : step + "/" + path;
        const engine::Transform* parent = at->transform().parent();
        at = parent ? &parent->gameObject() : nullptr;
    }
    return path;
}

}  // namespace qa
