// Builds objects from template and scene JSON:
//   {"name": "Holder", "tag": "Holder", "layer": "Default", "active": true,
//    "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1],
//    "components": [{"type": "Holder", "torusParent": "Tori"}],
//    "children": [ ... ], "prefab": "Prefabs/Stick"}
// A field naming an object gives its path inside the template ("." is the template's root);
// in a scene the path starts at a root object's name.
#include <algorithm>
#include <functional>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/object/scene.h"
#include "engine/resources/fields.h"
#include "engine/resources/json_reader.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/ui/wide_screen_layout.h"

namespace engine {
namespace {

using nlohmann::json;

// Depth counts from 0 at a template's or scene's root object, and only a depth above this value is
// refused, so 17 levels fit. A prefab's root counts one level deeper than the entry that places
// it.
constexpr int kMaxNesting = 16;

// A component already attached to its object whose fields are still to be read. `fields` points
// into the template's JSON instead of copying it, so that JSON must stay alive and unchanged until
// ReadFields has run.
struct PendingComponent {
    Component* component;
    const json* fields;
    GameObject* object;
    std::string where;  // for log lines
};

// The working state for one template or scene. Each placed prefab gets a Build of its own, so that
// its paths start at its own root and its log lines name its own file.
struct Build {
    Build(Engine& e, const Template& t) : engine(e), tmpl(t) {}
    Engine& engine;
    const Template& tmpl;
    GameObject* root = nullptr;  // template root; null for a scene
    std::vector<PendingComponent> pending;
    std::vector<std::shared_ptr<const Template>> nested;  // keeps nested templates alive
    // Points at a Build in a caller's stack frame, which stays valid because the nested build
    // finishes before that caller returns. BuildObject walks this chain to find a prefab that
    // places itself.
    const Build* outer = nullptr;  // the template that placed this one, if any

    // Gives null when nothing lies at the path. While a template is still being built `root` is
    // null too, so paths must not be resolved before it is set, or they would be looked up in the
    // whole scene.
    GameObject* Resolve(std::string_view path) const {
        if (root) {
            if (path.empty() || path == ".")
                return root;
            Transform* t = root->transform().Find(path);
            return t ? &t->gameObject() : nullptr;
        }
        return engine.scene().Find(path);
    }
};

// Leaves `out` as it was when the value is bad.
bool ReadVec3(const json& j, glm::vec3& out) {
    // A single number fills all three axes, so "scale": 2 means (2, 2, 2). Position and rotation
    // come through here as well and take the short form too.
    if (auto x = FloatFromJson(j)) {
        out = glm::vec3(*x);
        return true;
    }
    if (!j.is_array() || j.size() != 3)
        return false;
    // Filled on the side, so that [1, 2, "x"] fails on its third element without having changed
    // the first two in `out`.
    glm::vec3 v;
    for (std::size_t i = 0; i < 3; ++i) {
        auto x = FloatFromJson(j[i]);
        if (!x)
            return false;
        v[static_cast<int>(i)] = *x;
    }
    out = v;
    return true;
}

// The text under `key` of an object, or `fallback` when it is absent or no text (that fault is
// reported where the object's settings are read).
std::string TextOr(const json& j, const char* key, std::string fallback) {
    // Callers ask for a name to put in log lines before BuildObject has checked that the entry is
    // an object, so any kind of JSON has to be accepted here.
    if (!j.is_object())
        return fallback;
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// `out` is written only on success; the caller gets false for anything IntFromJson does not
// accept.
bool ReadInt(const json& j, int& out) {
    auto x = IntFromJson(j);
    if (x)
        out = *x;
    return x.has_value();
}

constexpr const char* kColour = "a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a])";

// Passes the values in one component's JSON to its fields. The component's Fields calls back with
// a name and a variable, and the variable's type picks the overload and so the JSON it accepts.
// All overloads go through Read, whose callback returns false to have the value reported as
// unexpected. True means there is nothing more to report, not that a value was assigned.
class JsonFieldReader final : public FieldVisitor {
  public:
    JsonFieldReader(const Build& build, const PendingComponent& pc) : build_(build), pc_(pc) {}

    void Field(std::string_view name, bool& v) override {
        // The comma expression assigns and then yields true. Numbers are not converted, so 1 is
        // reported rather than taken as true.
        Read(name, "true or false",
             [&](const json& j) { return j.is_boolean() ? (v = j.get<bool>(), true) : false; });
    }
    void Field(std::string_view name, int& v) override {
        Read(name, "a whole number within 32 bits", [&](const json& j) { return ReadInt(j, v); });
    }
    void Field(std::string_view name, float& v) override {
        Read(name, "a number", [&](const json& j) {
            auto x = FloatFromJson(j);
            return x ? (v = *x, true) : false;
        });
    }
    void Field(std::string_view name, std::string& v) override {
        Read(name, "a string", [&](const json& j) {
            return j.is_string() ? (v = j.get<std::string>(), true) : false;
        });
    }
    void Field(std::string_view name, glm::vec2& v) override {
        Read(name, "[x, y]", [&](const json& j) {
            if (!j.is_array() || j.size() != 2)
                return false;
            // Both parts are parsed before either is stored, so a bad y does not leave a new x
            // behind.
            auto x = FloatFromJson(j[0]);
            auto y = FloatFromJson(j[1]);
            return x && y ? (v = {*x, *y}, true) : false;
        });
    }
    void Field(std::string_view name, glm::vec3& v) override {
        Read(name, "[x, y, z] or a number", [&](const json& j) { return ReadVec3(j, v); });
    }
    void Field(std::string_view name, Color& v) override {
        Read(name, kColour, [&](const json& j) {
            auto c = ColorFromJson(j);
            return c ? (v = *c, true) : false;
        });
    }
    void Field(std::string_view name, std::vector<int>& v) override {
        Read(name, "a list of whole numbers within 32 bits", [&](const json& j) {
            if (!j.is_array())
                return false;
            // The list is gathered separately and moved over at the end: one bad element keeps the
            // field's whole old list, while an empty array replaces it with an empty one. The
            // string and colour lists work the same way.
            std::vector<int> out;
            for (const auto& e : j) {
                int x = 0;
                if (!ReadInt(e, x))
                    return false;
                out.push_back(x);
            }
            v = std::move(out);
            return true;
        });
    }
    void Field(std::string_view name, std::vector<std::string>& v) override {
        Read(name, "a list of strings", [&](const json& j) {
            if (!j.is_array())
                return false;
            std::vector<std::string> out;
            for (const auto& e : j) {
                if (!e.is_string())
                    return false;
                out.push_back(e.get<std::string>());
            }
            v = std::move(out);
            return true;
        });
    }
    void Field(std::string_view name, std::vector<Color>& v) override {
        Read(name, "a list of colours", [&](const json& j) {
            if (!j.is_array())
                return false;
            std::vector<Color> out;
            for (const auto& e : j) {
                auto c = ColorFromJson(e);
                if (!c)
                    return false;
                out.push_back(*c);
            }
            v = std::move(out);
            return true;
        });
    }
    // A material that fails to load leaves the field with the one it had.
    void Field(std::string_view name, std::shared_ptr<Material>& v) override {
        Read(name, "the path of a material", [&](const json& j) {
            if (!j.is_string())
                return false;
            auto m = build_.engine.resources().LoadMaterial(j.get<std::string>());
            if (!m)
                return true;  // the loader has said what is missing
            v = std::move(m);
            return true;
        });
    }

    // Keys of the component's JSON that no field claimed.
    std::vector<std::string> Unclaimed() const {
        // Meaningful only after the component's Fields has run with this reader, since that is
        // what fills claimed_. "type" is exempt because BuildObject reads it, not the component.
        std::vector<std::string> keys;
        for (auto it = pc_.fields->begin(); it != pc_.fields->end(); ++it)
            if (it.key() != "type" &&
                std::find(claimed_.begin(), claimed_.end(), it.key()) == claimed_.end())
                keys.push_back(it.key());
        return keys;
    }

  protected:
    // `assign` receives the object found and answers whether the field could take it. JSON null is
    // passed on as a null pointer, and a refusal of that is reported by Read as an unexpected
    // value.
    void ObjectField(std::string_view name, std::function<bool(GameObject*)> assign) override {
        Read(name, "the path of an object, or null", [&](const json& j) {
            if (j.is_null())
                return assign(nullptr);
            if (!j.is_string())
                return false;
            GameObject* o = build_.Resolve(j.get<std::string>());
            if (!o) {
                Complain(name, "no object at \"" + j.get<std::string>() + "\"");
                // The exact fault is already in the log; returning false would make Read add a
                // second, vaguer line.
                return true;
            }
            if (!assign(o))
                Complain(name, "\"" + j.get<std::string>() + "\" lacks the component");
            return true;
        });
    }
    void ObjectListField(std::string_view name,
                         std::function<bool(const std::vector<GameObject*>&)> assign) override {
        Read(name, "a list of object paths", [&](const json& j) {
            if (!j.is_array())
                return false;
            // Missing objects stay in the list as null pointers, which keeps positions: ["A",
            // "Gone", "C"] reaches `assign` as three entries with a null in the middle. An entry
            // that is not a string ends the reading before `assign` is called, so the field keeps
            // its old list.
            std::vector<GameObject*> objects;
            bool missing = false;
            for (const auto& e : j) {
                if (!e.is_string())
                    return false;
                GameObject* o = build_.Resolve(e.get<std::string>());
                if (!o) {
                    Complain(name, "no object at \"" + e.get<std::string>() + "\"");
                    missing = true;
                }
                objects.push_back(o);
            }
            // A missing object has been named already.
            if (!assign(objects) && !missing)
                Complain(name, "an object lacks the component");
            return true;
        });
    }

  private:
    // `expected` says in the line what the field takes.
    template <class F>
    void Read(std::string_view name, const char* expected, F&& read) {
        // Claimed before the value is looked at, so that a field with a bad value is not reported
        // a second time as unknown.
        claimed_.emplace_back(name);
        auto it = pc_.fields->find(name);
        // An absent key is no fault: the field keeps the value the component already had.
        if (it == pc_.fields->end())
            return;
        if (!read(*it))
            Complain(name, "unexpected value " + JsonSnippet(*it) + ", expected " + expected);
    }
    void Complain(std::string_view field, const std::string& what) const {
        log::Error(build_.tmpl.file + ": " + pc_.where + ": field \"" + std::string(field) +
                   "\": " + what);
    }

    // Both are held by reference, so a reader may not outlive them; ReadFields makes a fresh one
    // for each component and drops it within the same loop turn.
    const Build& build_;
    const PendingComponent& pc_;
    std::vector<std::string> claimed_;
};

GameObject* BuildObject(Build& build, const json& j, Transform* parent, const std::string& where,
                        int depth);

// The second pass, run when all objects of the build exist, so that a field may name an object
// that comes later in the JSON. For a template, build.root must be set before this is called.
void ReadFields(Build& build) {
    for (auto& pc : build.pending) {
        JsonFieldReader reader(build, pc);
        pc.component->Fields(reader);
        for (const auto& key : reader.Unclaimed())
            log::Warning(build.tmpl.file + ": " + pc.where + ": unknown field \"" + Excerpt(key) +
                         "\"");
    }
}

// Each setting stands alone: an absent key leaves the object as it is, and a bad value is logged
// while the others still apply. This lets an entry that places a prefab override only what it
// names; with just "position" given, the copy keeps its own tag, layer and scale.
void ApplyObjectSettings(Build& build, GameObject& o, const json& j, const std::string& where) {
    auto warn = [&](const std::string& what) {
        log::Error(build.tmpl.file + ": " + where + ": " + what);
    };
    // A newly created object already has this name from CreateGameObject; the step matters for a
    // prefab copy, which was built under the name in its own template.
    if (auto it = j.find("name"); it != j.end()) {
        if (it->is_string())
            o.SetName(it->get<std::string>());
        else
            warn("\"name\" must be a string, not " + JsonSnippet(*it));
    }
    if (auto it = j.find("tag"); it != j.end()) {
        if (it->is_string())
            o.SetTag(it->get<std::string>());
        else
            warn("\"tag\" must be a string, not " + JsonSnippet(*it));
    }
    if (auto it = j.find("layer"); it != j.end()) {
        // A negative number covers both a value that is no string and a name the layers do not
        // know. The branches below test the kind first to tell the two apart in the log.
        int layer =
            it->is_string() ? build.engine.layers().NameToLayer(it->get<std::string>()) : -1;
        if (!it->is_string())
            warn("\"layer\" must be the name of a layer, not " + JsonSnippet(*it));
        else if (layer < 0)
            warn("unknown layer " + JsonSnippet(*it));
        else
            o.SetLayer(layer);
    }
    // Shared by the three vectors below. It starts without a value, which does no harm because
    // each setter runs only after ReadVec3 has filled it.
    glm::vec3 v;
    if (auto it = j.find("position"); it != j.end()) {
        if (ReadVec3(*it, v))
            o.transform().SetLocalPosition(v);
        else
            warn("\"position\" must be [x, y, z]");
    }
    if (auto it = j.find("rotation"); it != j.end()) {
        if (ReadVec3(*it, v))
            o.transform().SetLocalEulerAngles(v);
        else
            warn("\"rotation\" must be [x, y, z] in degrees");
    }
    if (auto it = j.find("scale"); it != j.end()) {
        if (ReadVec3(*it, v))
            o.transform().SetLocalScale(v);
        else
            warn("\"scale\" must be [x, y, z] or a number");
    }
    if (auto it = j.find("active"); it != j.end()) {
        if (it->is_boolean())
            o.SetActive(it->get<bool>());
        else
            warn("\"active\" must be true or false, not " + JsonSnippet(*it));
    }
}

// Builds one entry and, by recursion, everything under it: the object, its settings, its
// components, then its children. Component fields are only queued in build.pending; the caller
// must run ReadFields afterwards. A null result means this entry produced no object. Faults in a
// single setting, component or child are logged and passed over. `where` is the slash-separated
// path of names used in log lines, such as "Holder/Stick".
GameObject* BuildObject(Build& build, const json& j, Transform* parent, const std::string& where,
                        int depth) {
    if (!j.is_object()) {
        log::Error(build.tmpl.file + ": " + where + ": an object must be a JSON object");
        return nullptr;
    }
    if (depth > kMaxNesting) {
        log::Error(build.tmpl.file + ": " + where + ": objects nested too deeply");
        return nullptr;
    }
    GameObject* o = nullptr;
    if (auto it = j.find("prefab"); it != j.end()) {
        // A copy of another template, with this entry's settings on top.
        auto nested = it->is_string()
                          ? build.engine.resources().LoadTemplate(it->get<std::string>())
                          : nullptr;
        // Covers a "prefab" that is not a string as well as one that could not be loaded.
        if (!nested) {
            log::Error(build.tmpl.file + ": " + where + ": cannot place prefab " +
                       JsonSnippet(*it));
            return nullptr;
        }
        // A template inside its own copy would repeat until the nesting bound, and with a few
        // such children the copies multiply beyond any memory or time.
        for (const Build* b = &build; b; b = b->outer)
            if (&b->tmpl == nested.get()) {
                // Longer loops end here too: when A places B and B places A, the walk from B's
                // Build reaches A's through `outer`. Templates are compared by address, so the
                // check depends on LoadTemplate returning the same Template for the same path.
                log::Error(build.tmpl.file + ": " + where + ": prefab " + JsonSnippet(*it) +
                           " places itself; left out");
                return nullptr;
            }
        // inner.pending will point into this template's JSON, so the outer Build holds a reference
        // to it.
        build.nested.push_back(nested);
        Build inner{build.engine, *nested};
        inner.outer = &build;
        // The path for log lines starts afresh at the prefab root's name, since those lines begin
        // with the prefab's file. Depth carries on, so that chains of prefabs count towards the
        // nesting bound.
        o = BuildObject(inner, nested->root, parent, TextOr(nested->root, "name", "Object"),
                        depth + 1);
        if (!o)
            return nullptr;
        // The copy's fields are read before this entry's settings and children are added. Paths
        // inside the prefab therefore resolve against the tree as its own template describes it,
        // whatever name the entry gives the copy.
        inner.root = o;
        ReadFields(inner);
    } else {
        o = build.engine.scene().CreateGameObject(TextOr(j, "name", "GameObject"), parent);
    }
    ApplyObjectSettings(build, *o, j, where);

    // For a prefab copy these are added to the components it already has. They are queued in the
    // placing template's Build, so their paths start at that template's root, not at the copy.
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) {
            log::Error(build.tmpl.file + ": " + where + ": \"components\" must be an array");
        } else {
            for (const auto& cj : *it) {
                if (!cj.is_object()) {
                    log::Error(build.tmpl.file + ": " + where +
                               ": a component must be a JSON object, not " + JsonSnippet(cj));
                    continue;
                }
                auto typeField = cj.find("type");
                if (typeField != cj.end() && !typeField->is_string()) {
                    log::Error(build.tmpl.file + ": " + where +
                               ": \"type\" must be a string naming a component, not " +
                               JsonSnippet(*typeField));
                    continue;
                }
                std::string type = TextOr(cj, "type", "");
                auto component = build.engine.components().Create(type);
                if (!component) {
                    log::Error(build.tmpl.file + ": " + where + ": unknown component type \"" +
                               Excerpt(type) + "\"");
                    continue;
                }
                // The object takes ownership; the plain pointer is kept only so that ReadFields
                // can reach the component later.
                Component* c = o->AddComponent(std::move(component));
                build.pending.push_back({c, &cj, o, where + "/" + type});
            }
        }
    }
    // On a prefab copy these children are added beside the prefab's own.
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) {
            log::Error(build.tmpl.file + ": " + where + ": \"children\" must be an array");
        } else {
            // The result is ignored on purpose: a child that cannot be built is left out and its
            // siblings still follow.
            for (const auto& child : *it)
                BuildObject(build, child, &o->transform(), where + "/" + TextOr(child, "name", "?"),
                            depth + 1);
        }
    }
    return o;
}

}  // namespace

// Returns the new root, or null when it could not be built.
GameObject* Resources::Instantiate(const Template& tmpl, Transform* parent) {
    Scene& scene = engine_.scene();
    // Stays open until the fields are read and the layouts placed, and is closed by EndBuild on
    // the failing path too, so no component wakes with its fields half set.
    scene.BeginBuild();
    Build build{engine_, tmpl};
    // The template's path stands in for a missing name in log lines only; the object itself is
    // then called "GameObject".
    GameObject* root =
        BuildObject(build, tmpl.root, parent, TextOr(tmpl.root, "name", tmpl.path), 0);
    // Must come before ReadFields, because Resolve would otherwise search the whole scene. When it
    // is null nothing was queued, so skipping the reading loses nothing.
    build.root = root;
    if (root) {
        ReadFields(build);
        // Before anything wakes: what lays out on its elements finds them in place.
        PlaceWideScreenLayouts(*root);
    }
    scene.EndBuild();
    return root;
}

// All root objects share one Build with a null root, so a component under the first may name an
// object under the last. False is returned only before anything has been created; a bad object
// later on is logged and left out, and the result is still true.
bool Resources::InstantiateScene(const Template& sceneFile) {
    // On JSON that is not an object find gives end(), so a file with a bare array at its top level
    // is refused here as well.
    auto it = sceneFile.root.find("objects");
    if (it == sceneFile.root.end() || !it->is_array()) {
        log::Error(sceneFile.file + ": a scene needs an \"objects\" array");
        return false;
    }
    Scene& scene = engine_.scene();
    scene.BeginBuild();
    Build build{engine_, sceneFile};
    for (const auto& object : *it)
        BuildObject(build, object, nullptr, TextOr(object, "name", "?"), 0);
    ReadFields(build);
    PlaceWideScreenLayouts(scene);
    scene.EndBuild();
    return true;
}

}  // namespace engine
