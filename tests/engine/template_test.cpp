/*
 * Writes small JSON templates into a temporary data folder, has the engine build them, and checks
 * the objects, references, wake order and log lines that result. A test first writes its files,
 * then asks for a template by its path inside Resources without the .json ending. Components
 * defined here carry the evidence: one holds plain values, lists and a material, one holds
 * references, and the two with an Awake append to a journal reached through a global pointer that
 * the fixture sets and clears. Faulty input runs through one shared test body fed by a table of
 * cases. A LogCapture is created before the call it observes, because the tests count lines as
 * well as read them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Journal = std::vector<std::string>;

// Components built by the registry have no constructor arguments: they note their Awake here.
Journal* g_awakes = nullptr;

// One field of every kind a template can set, each with a default that no test file uses.
class Settings : public Component {
    ENGINE_COMPONENT(Settings)

  public:
    bool flag = false;
    int count = 7;
    float speed = 1.5f;
    std::string label = "none";
    glm::vec2 size{1.0f, 1.0f};
    glm::vec3 offset{7.0f, 7.0f, 7.0f};
    Color tint{0.5f, 0.5f, 0.5f, 1.0f};
    // Starts with an element so that appending to the list instead of replacing it shows up:
    // kHolder must give 1, 2, 3 and not 9, 1, 2, 3. A list abandoned halfway shows as well, since
    // {1} differs from {9}.
    std::vector<int> levels = {9};
    std::vector<std::string> names = {"default"};
    std::vector<Color> palette;
    // Null until a template names a material. Copies of a template hold the same pointer, so
    // changing the material through one copy changes it for the others.
    std::shared_ptr<Material> material;

    // The strings are the keys a component's entry may use in a template, and the visitor writes
    // the value it read into the member beside the key. A key that is not listed here is logged as
    // an unknown field, so a new member has to be added here as well as in HasDefaults.
    void Fields(FieldVisitor& v) override {
        v.Field("flag", flag);
        v.Field("count", count);
        v.Field("speed", speed);
        v.Field("label", label);
        v.Field("size", size);
        v.Field("offset", offset);
        v.Field("tint", tint);
        v.Field("levels", levels);
        v.Field("names", names);
        v.Field("palette", palette);
        v.Field("material", material);
    }

    // Compares with a newly constructed object, which keeps the default values written in one
    // place. The floats are compared exactly, which works because an untouched member holds the
    // very value its initializer gave it. A member left out here could be changed by a faulty
    // template without BadInput noticing.
    bool HasDefaults() const {
        const Settings fresh;
        return flag == fresh.flag && count == fresh.count && speed == fresh.speed &&
               label == fresh.label && size == fresh.size && offset == fresh.offset &&
               tint == fresh.tint && levels == fresh.levels && names == fresh.names &&
               palette.empty() && !material;
    }
};

// Refers to other objects of its template and notes in Awake what it can see through them.
class Holder : public Component {
    ENGINE_COMPONENT(Holder)

  public:
    // The type inside Ref decides what a path stands for. "Tori" gives that object's transform
    // here, the same kind of path gives the object itself in self, and "Tori/Config" gives the
    // Settings component on that object in settings. A path that leads nowhere, or to an object
    // without the component, is logged.
    Ref<Transform> torusParent;
    Ref<GameObject> self;
    Ref<Settings> settings;
    // A template fills this from an array of paths, and the elements keep the order of that array.
    std::vector<Ref<Transform>> slots;

    void Fields(FieldVisitor& v) override {
        v.Field("torusParent", torusParent);
        v.Field("self", self);
        v.Field("settings", settings);
        v.Field("slots", slots);
    }

  protected:
    void Awake() override {
        // Says "nothing" when the reference is empty. With kHolder the finished entry reads
        // "Holder@Holder sees Tori count 42": the object's own name, the name seen through
        // torusParent, and the count seen through settings.
        std::string seen = torusParent ? torusParent->gameObject().name() : "nothing";
        // The count is left out when there is no reference to a Settings, which is why the nested
        // prefab test expects entries as short as "Holder@Left sees Tip".
        if (settings)
            seen += " count " + std::to_string(settings->count);
        // The pointer is null outside the span between SetUp and TearDown, and the check keeps an
        // Awake at such a time from writing through it.
        if (g_awakes)
            g_awakes->push_back("Holder@" + gameObject().name() + " sees " + seen);
    }
};

// Leaves a mark in the journal under its own note. The note comes from the template, so an entry
// such as "Probe config" proves both that Awake ran and that the field had been set by then; woken
// too early, it would read "Probe " with nothing after it.
class Probe : public Component {
    ENGINE_COMPONENT(Probe)

  public:
    std::string note;
    void Fields(FieldVisitor& v) override { v.Field("note", note); }

  protected:
    void Awake() override {
        if (g_awakes)
            g_awakes->push_back("Probe " + note);
    }
};

// A fresh data folder with Resources/ under the temp dir, and an engine reading it.
class DataFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the text has to live in a modifiable
        // string, and that string holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "spindle-templates-XXXXXX").string();
        // A failure here leaves SetUp at once. GoogleTest then skips the test body but still runs
        // TearDown, where resetting the empty engine_ does nothing.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "Resources");
        // The data root is the folder above Resources, while template paths start inside
        // Resources. A file written directly into the root therefore lies outside what a template
        // path may reach, and the bad path cases depend on that.
        EngineOptions options;
        options.dataRoot = root_;
        engine_ = std::make_unique<Engine>(std::move(options));
        // A template can only name component types registered beforehand. "Ghost" in the bad cases
        // is reported as unknown because it is not among these.
        engine_->components().Register<Settings>();
        engine_->components().Register<Holder>();
        engine_->components().Register<Probe>();
        // Templates give a layer by name and objects keep its number, so "Rings" in kHolder has to
        // come out as 8. An undefined name is logged as an unknown layer.
        engine_->layers().Define(8, "Rings");
        g_awakes = &awakes;
    }
    void TearDown() override {
        // The engine goes first, while the journal and the data folder it was given still exist.
        engine_.reset();
        // Cleared before the fixture is destroyed, since the journal is a member of it and the
        // global would otherwise point at freed memory.
        g_awakes = nullptr;
        // With an error code passed in, remove_all reports a file system failure there instead of
        // throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Writes a file relative to the data root.
    void Write(const std::string& relative, const std::string& text) {
        fs::path file = root_ / relative;
        // Creates the folders on the way, so a test can name a nested path directly. Folders that
        // already exist are no error.
        fs::create_directories(file.parent_path());
        // The stream is a temporary and closes at the end of this statement, so the text is
        // complete on disk before the engine reads it. Writing to an existing path replaces the
        // old content, which the corpus loop further down uses.
        std::ofstream(file) << text;
    }
    // Gives null when no root could be built. Without a parent the new object becomes a root of
    // the scene.
    GameObject* Instantiate(std::string_view path, Transform* parent = nullptr) {
        return engine_->resources().Instantiate(path, parent);
    }
    Engine& engine() { return *engine_; }
    Scene& scene() { return engine_->scene(); }
    // Looks up an object by a path below the given root, such as "Tori/Config". A null root and a
    // path that leads nowhere both give null, so a lookup can follow a failed Instantiate without
    // crashing here.
    static GameObject* At(GameObject* root, std::string_view path) {
        Transform* t = root ? root->transform().Find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }

    // Entries in the order in which the components woke. Nothing clears it during a test, so a
    // later expectation has to list the earlier entries again.
    Journal awakes;
    fs::path root_;
    std::unique_ptr<Engine> engine_;
};

// The Holder entry refers to objects written further down, so its references cannot be filled in
// at the point where they are read. A single number for a three-part value counts for each axis:
// scale 2 becomes (2, 2, 2) and offset 5 becomes (5, 5, 5). Hidden is inactive, which keeps its
// Probe out of the journal until a test activates it.
constexpr const char* kHolder = R"({
    "name": "Holder", "tag": "Holder", "layer": "Rings",
    "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
    "components": [
        {"type": "Holder", "torusParent": "Tori", "self": ".", "settings": "Tori/Config",
         "slots": ["Tori/Slot0", "Tori/Slot1"]},
        {"type": "Probe", "note": "holder"}
    ],
    "children": [
        {"name": "Tori", "children": [
            {"name": "Slot0", "position": [0, 0.5, 0]},
            {"name": "Slot1", "position": [0, 1.0, 0]},
            {"name": "Config", "components": [
                {"type": "Settings", "flag": true, "count": 42, "speed": 2.5, "label": "ring",
                 "size": [3, 4], "offset": 5, "tint": "#FF000080", "levels": [1, 2, 3],
                 "names": ["a", "b"], "palette": ["#00FF00", [0, 0, 1]],
                 "material": "Materials/Red"},
                {"type": "Probe", "note": "config"}
            ]}
        ]},
        {"name": "Hidden", "active": false, "components": [{"type": "Probe", "note": "hidden"}]}
    ]
})";

// The colour has no alpha digits, and the tests expect full opacity, 1, in that case. The
// transparent flag is separate from the alpha and set on its own.
constexpr const char* kRed = R"({"color": "#FF0000", "transparent": true})";

// ---- building ---------------------------------------------------------------------------------

TEST_F(DataFolder, BuildsObjectsWithTheirSettingsUnderTheParent) {
    Write("Resources/Prefabs/Holder.json", kHolder);
    // Needed although no object is built from it directly: the Settings in kHolder names this
    // material, and a missing file would log an error and break the expectation of an empty log.
    Write("Resources/Materials/Red.json", kRed);
    Transform& table = scene().CreateGameObject("Table")->transform();
    // Moves the parent so that local and world positions differ. The holder stays at (1, 2, 3)
    // locally and lands at (1, 2 + 10, 3) = (1, 12, 3) in the world, which shows that the
    // template's position is taken relative to the parent.
    table.SetLocalPosition({0, 10, 0});
    LogCapture log;

    GameObject* holder = Instantiate("Prefabs/Holder", &table);
    ASSERT_NE(holder, nullptr);
    // The text after << is evaluated only when the check fails, which means there is at least one
    // line, so front() is never called on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    EXPECT_EQ(holder->name(), "Holder");
    EXPECT_EQ(holder->tag(), "Holder");
    EXPECT_EQ(holder->layer(), 8);
    EXPECT_EQ(holder->transform().parent(), &table);
    EXPECT_EQ(holder->transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(holder->transform().position(), glm::vec3(1, 12, 3));
    EXPECT_EQ(holder->transform().localScale(), glm::vec3(2, 2, 2));
    // A turn of 90 degrees around y carries the x axis onto negative z, so (1, 0, 0) should become
    // (0, 0, -1). The tolerance covers rounding in the rotation, and the sign of z tells the
    // direction of the turn.
    glm::vec3 turned = holder->transform().localRotation() * glm::vec3(1, 0, 0);
    EXPECT_NEAR(turned.x, 0.0f, 1e-5f);
    EXPECT_NEAR(turned.z, -1.0f, 1e-5f);

    ASSERT_EQ(holder->transform().childCount(), 2);
    EXPECT_EQ(holder->transform().GetChild(0)->gameObject().name(), "Tori");
    EXPECT_FALSE(At(holder, "Hidden")->activeSelf());
    EXPECT_EQ(At(holder, "Tori/Slot1")->transform().localPosition(), glm::vec3(0, 1, 0));
    // Children keep the order of the JSON array: Slot0, Slot1, Config, so Config is at index 2.
    EXPECT_EQ(At(holder, "Tori")->transform().GetChild(2)->gameObject().name(), "Config");

    Settings* s = At(holder, "Tori/Config")->GetComponent<Settings>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->flag);
    EXPECT_EQ(s->count, 42);
    EXPECT_EQ(s->speed, 2.5f);
    EXPECT_EQ(s->label, "ring");
    EXPECT_EQ(s->size, glm::vec2(3, 4));
    EXPECT_EQ(s->offset, glm::vec3(5, 5, 5));
    // The last two hex digits are the alpha: 80 is 128 out of 255, about 0.502.
    EXPECT_EQ(s->tint, Color(1, 0, 0, 128.0f / 255.0f));
    EXPECT_THAT(s->levels, ElementsAre(1, 2, 3));
    EXPECT_THAT(s->names, ElementsAre("a", "b"));
    // The palette mixes both spellings of a colour, a hex string and an array of numbers. Neither
    // gives an alpha, and both come out with 1.
    EXPECT_THAT(s->palette, ElementsAre(Color(0, 1, 0, 1), Color(0, 0, 1, 1)));
    ASSERT_NE(s->material, nullptr);
    EXPECT_EQ(s->material->color, Color(1, 0, 0, 1));
    EXPECT_TRUE(s->material->transparent);
}

TEST_F(DataFolder, ReferencesPointInsideTheirOwnCopy) {
    Write("Resources/Prefabs/Holder.json", kHolder);
    Write("Resources/Materials/Red.json", kRed);
    GameObject* first = Instantiate("Prefabs/Holder");
    // A second copy is what gives the test its force: if paths were looked up by name across the
    // scene, both copies could end up pointing into the same one, as their objects have identical
    // names.
    GameObject* second = Instantiate("Prefabs/Holder");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    for (GameObject* copy : {first, second}) {
        Holder* h = copy->GetComponent<Holder>();
        ASSERT_NE(h, nullptr);
        // "." stands for the root of the copy, which here is also the object that carries the
        // component.
        EXPECT_EQ(h->self.get(), copy);
        // Compares addresses and not names, because an object of the other copy would have the
        // same name.
        EXPECT_EQ(h->torusParent.get(), copy->transform().Find("Tori"));
        EXPECT_EQ(h->settings.get(), At(copy, "Tori/Config")->GetComponent<Settings>());
        ASSERT_EQ(h->slots.size(), 2u);
        EXPECT_EQ(h->slots[0].get(), copy->transform().Find("Tori/Slot0"));
        EXPECT_EQ(h->slots[1].get(), copy->transform().Find("Tori/Slot1"));
    }
    // The material is one shared asset.
    EXPECT_EQ(At(first, "Tori/Config")->GetComponent<Settings>()->material,
              At(second, "Tori/Config")->GetComponent<Settings>()->material);
}

TEST_F(DataFolder, WakesAfterEveryFieldIsSetInCreationOrder) {
    Write("Resources/Prefabs/Holder.json", kHolder);
    Write("Resources/Materials/Red.json", kRed);
    // No frame is run before the journal is read, so the waking has to happen inside Instantiate
    // itself.
    GameObject* holder = Instantiate("Prefabs/Holder");
    ASSERT_NE(holder, nullptr);
    // The holder wakes first yet already sees the fields of the settings built after it.
    EXPECT_THAT(awakes,
                ElementsAre("Holder@Holder sees Tori count 42", "Probe holder", "Probe config"));

    // Activating the object wakes its component within the call. The first three entries appear
    // only once in the journal afterwards, so the others did not wake a second time.
    At(holder, "Hidden")->SetActive(true);
    EXPECT_THAT(awakes, ElementsAre("Holder@Holder sees Tori count 42", "Probe holder",
                                    "Probe config", "Probe hidden"));
}

TEST_F(DataFolder, CopyUnderAnInactiveParentWakesWhenTheParentDoes) {
    Write("Resources/Prefabs/Holder.json", kHolder);
    Write("Resources/Materials/Red.json", kRed);
    GameObject* shelf = scene().CreateGameObject("Shelf");
    // Has to come before Instantiate; under an active shelf the components would wake while the
    // copy is being built.
    shelf->SetActive(false);
    GameObject* holder = Instantiate("Prefabs/Holder", &shelf->transform());
    ASSERT_NE(holder, nullptr);
    // The holder's own template does not switch it off. It counts as inactive because its parent
    // is.
    EXPECT_FALSE(holder->activeInHierarchy());
    // Running frames rules out that waking was merely put off until the next update: the journal
    // still has to be empty after two of them.
    engine().RunFrames(2);
    EXPECT_THAT(awakes, ElementsAre());

    // Wakes the whole copy in the usual order, except for Hidden. That object is switched off
    // itself, so an active parent is not enough and "Probe hidden" stays out of the journal.
    shelf->SetActive(true);
    EXPECT_THAT(awakes,
                ElementsAre("Holder@Holder sees Tori count 42", "Probe holder", "Probe config"));
}

TEST_F(DataFolder, NestedPrefabIsACopyWithTheEntrysSettingsOnTop) {
    // Carries its own references, "Tip" and ".", which are meant to be resolved inside each placed
    // copy and not against the object that the copy is placed under.
    Write("Resources/Prefabs/Stick.json", R"({
        "name": "Stick", "components": [{"type": "Holder", "torusParent": "Tip", "self": "."}],
        "children": [{"name": "Tip", "position": [0, 2, 0]}]
    })");
    // The entries rename and move their copies of Stick, and the second also adds a component. The
    // outer Holder uses the new names and reaches into a copy with "Left/Tip", so its paths only
    // resolve once the copies exist under the names given here.
    Write("Resources/Prefabs/Board.json", R"({
        "name": "Board",
        "components": [{"type": "Holder", "torusParent": "Left/Tip", "self": "Right"}],
        "children": [
            {"prefab": "Prefabs/Stick", "name": "Left", "position": [-1, 0, 0]},
            {"prefab": "Prefabs/Stick", "name": "Right", "position": [1, 0, 0],
             "components": [{"type": "Probe", "note": "right"}]}
        ]
    })");
    LogCapture log;
    GameObject* board = Instantiate("Prefabs/Board");
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;

    GameObject* left = At(board, "Left");
    GameObject* right = At(board, "Right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(board->transform().childCount(), 2);
    EXPECT_EQ(left->transform().localPosition(), glm::vec3(-1, 0, 0));
    // The tip keeps the position from Stick, (0, 2, 0), and its parent sits at (1, 0, 0) from the
    // entry, which together gives (1, 2, 0).
    EXPECT_EQ(At(board, "Right/Tip")->transform().position(), glm::vec3(1, 2, 0));
    EXPECT_NE(right->GetComponent<Probe>(), nullptr);
    // The Probe added by the entry for Right belongs to that copy alone. Finding one on Left would
    // mean that the entry had altered the shared template.
    EXPECT_EQ(left->GetComponent<Probe>(), nullptr);

    // Inside the nested copy "." is the copy's own root.
    EXPECT_EQ(left->GetComponent<Holder>()->self.get(), left);
    EXPECT_EQ(right->GetComponent<Holder>()->torusParent.get(), right->transform().Find("Tip"));
    Holder* outer = board->GetComponent<Holder>();
    EXPECT_EQ(outer->torusParent.get(), left->transform().Find("Tip"));
    EXPECT_EQ(outer->self.get(), right);

    // Parents wake before children and siblings in array order. On Right the component from the
    // prefab comes before the one the entry adds.
    EXPECT_THAT(awakes, ElementsAre("Holder@Board sees Tip", "Holder@Left sees Tip",
                                    "Holder@Right sees Tip", "Probe right"));
}

TEST_F(DataFolder, SceneReferencesStartAtARootAndSurvivorsStay) {
    // A scene has a list of objects where a template has a single root, so the first name in a
    // path picks one of them: "Board/Slot" starts at the root named Board. Inside a template the
    // root's own name is not part of the path.
    Write("Resources/Scenes/Main.json", R"({"objects": [
        {"name": "Board", "children": [{"name": "Slot"}]},
        {"name": "Game", "components": [{"type": "Holder", "torusParent": "Board/Slot",
                                         "self": "Board"}]}
    ]})");
    // A plain pointer is enough for this one, since the object outlives the scene change and is
    // compared by address afterwards.
    GameObject* manager = scene().CreateGameObject("Manager");
    manager->SetSurvivesSceneChange(true);
    // Held through a Ref because the object is destroyed by the load. A Ref turns false then,
    // where a plain pointer would dangle.
    Ref<GameObject> leftover = RefTo(scene().CreateGameObject("Leftover"));

    ASSERT_TRUE(engine().LoadScene("Scenes/Main"));
    // Checked without running a frame, so the old objects have to be gone by the time LoadScene
    // returns.
    EXPECT_FALSE(leftover);
    EXPECT_EQ(scene().Find("Manager"), manager);
    Holder* h = scene().Find("Game")->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->torusParent.get(), &scene().Find("Board/Slot")->transform());
    EXPECT_EQ(h->self.get(), scene().Find("Board"));
    EXPECT_THAT(awakes, ElementsAre("Holder@Game sees Slot"));
}

// ---- bad input --------------------------------------------------------------------------------

struct BadCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and consist of
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // relative to the data root
    // Handed to Instantiate as it stands. The helpers below write Resources/Bad.json, which is
    // reached as "Bad".
    std::string path;
    bool builds;       // a root comes back (nothing at all is built otherwise)
    LogLevel level;    // of the line naming the fault
    std::string what;  // part of that line
    int lines = 1;     // lines logged in all
};

// GoogleTest finds this by the argument's type and uses it when it prints a parameter, so messages
// show the short case name instead of a dump of the object.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

// The parameter comes on top of the fixture, so each case has a fresh folder, engine and journal,
// and nothing cached by one case reaches the next.
class BadInput : public DataFolder, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadInput, LogsTheFaultAndGivesASafeResult) {
    const BadCase& c = GetParam();
    for (const auto& [file, text] : c.files)
        Write(file, text);
    // Reachable only by leaving the resource root.
    Write("Secret.json", R"({"name": "Secret"})");
    LogCapture log;

    GameObject* root = Instantiate(c.path);
    EXPECT_EQ(root != nullptr, c.builds);
    if (!root) {
        // When no root comes back, nothing may be left in the scene either: a half-built tree that
        // was only detached from the result would still be counted.
        EXPECT_EQ(scene().objectCount(), 0u);
    }
    // An exact count catches both a fault that goes unreported and one that is reported twice. It
    // is an assertion because the message further down reads the first line, and each case expects
    // at least one.
    ASSERT_EQ(static_cast<int>(log.lines().size()), c.lines);
    // A single line has to match in both level and text. Where a case expects two lines, the other
    // one may say anything.
    bool named = false;
    for (const auto& line : log.lines())
        named = named || (line.level == c.level && line.text.find(c.what) != std::string::npos);
    EXPECT_TRUE(named) << "no " << ToString(c.level) << " line with: " << c.what
                       << "\nfirst line: " << log.lines().front().text;
    EXPECT_EQ(scene().Find("Secret"), nullptr);

    // A field that could not be read keeps its value.
    if (root) {
        // Covers nested prefabs too, and passes when the tree holds no Settings. It relies on the
        // cases giving Settings nothing but unusable values: a case that also set a valid field
        // would fail here.
        for (Settings* s : root->GetComponentsInChildren<Settings>(true))
            EXPECT_TRUE(s->HasDefaults());
    }
    // The result also has to survive being run, with references left empty and components left
    // out.
    engine().RunFrames(2);
}

// A template whose one component is Settings with `fields` added.
std::pair<std::string, std::string> SettingsWith(const std::string& fields) {
    // The argument is raw JSON text such as "count": 2.5, with its quotes, and is pasted in
    // without escaping. It must not be empty, since a comma already stands before it.
    return {"Resources/Bad.json",
            R"({"name": "Bad", "components": [{"type": "Settings", )" + fields + "}]}"};
}
std::pair<std::string, std::string> HolderWith(const std::string& fields) {
    // The child Kid gives the reference cases a target that exists but has no Settings, so "no
    // such object" and "object lacks the component" can be told apart.
    return {"Resources/Bad.json", R"({"name": "Bad", "children": [{"name": "Kid"}],
             "components": [{"type": "Holder", )" +
                                      fields + "}]}"};
}
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}
std::pair<std::string, std::string> Bad(const std::string& text) {
    return {"Resources/Bad.json", text};
}

// A file that cannot be used as a whole gives no root; a fault in one setting leaves the root
// built without it. 1e400 is too large for a double, so parsing fails, while 1e39 parses but
// exceeds a float, about 3.4e38, and costs only the position. 3000000000 is above the 32-bit limit
// of 2147483647. Long values are cut in the log: an opening bracket, 19 times "1," and a last "1"
// make 40 characters before the dots. "Prefabs/" and 300 letters make the 308 bytes reported.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadInput,
    ::testing::Values(
        BadCase{"MissingTemplate",
                {},
                "Prefabs/Nope",
                false,
                LogLevel::Error,
                "missing template \"Prefabs/Nope\""},
        BadCase{"BrokenJson",
                {Bad(R"({"name": "Bad", )")},
                "Bad",
                false,
                LogLevel::Error,
                "Bad.json: [json.exception.parse_error"},
        BadCase{"NumberPastDouble",
                {Bad(R"({"name": "Bad", "position": [1e400, 0, 0]})")},
                "Bad",
                false,
                LogLevel::Error,
                "Bad.json: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
        // A value nested this deep used to be dumped into the log line recursively.
        BadCase{
            "NestedTooDeeply",
            {SettingsWith("\"names\": " + std::string(100'000, '[') + std::string(100'000, ']'))},
            "Bad",
            false,
            LogLevel::Error,
            "Bad.json: values nested deeper than 64 levels"},
        BadCase{"LongValueCutInTheLine",
                {SettingsWith(R"("names": [)" + Repeat("1,", 2000) + "1]")},
                "Bad",
                true,
                LogLevel::Error,
                "field \"names\": unexpected value [" + Repeat("1,", 19) + "1..."},
        BadCase{"FloatFieldPastFloat",
                {SettingsWith(R"("speed": 1e300)")},
                "Bad",
                true,
                LogLevel::Error,
                "field \"speed\": unexpected value 1e+300"},
        BadCase{"PositionPastFloat",
                {Bad(R"({"name": "Bad", "position": [0, -1e39, 0]})")},
                "Bad",
                true,
                LogLevel::Error,
                "\"position\" must be [x, y, z]"},
        BadCase{"NotAnObject",
                {Bad("[1, 2, 3]")},
                "Bad",
                false,
                LogLevel::Error,
                "a template must be a JSON object"},
        BadCase{"UnknownComponentType",
                {Bad(R"({"components": [{"type": "Ghost"}, {"type": "Settings"}]})")},
                "Bad",
                true,
                LogLevel::Error,
                "unknown component type \"Ghost\""},
        BadCase{"ComponentWithoutType",
                {Bad(R"({"components": [{"count": 1}]})")},
                "Bad",
                true,
                LogLevel::Error,
                "unknown component type \"\""},
        BadCase{"ComponentsNotAList",
                {Bad(R"({"components": {"type": "Settings"}})")},
                "Bad",
                true,
                LogLevel::Error,
                "\"components\" must be an array"},
        BadCase{"ChildrenNotAList",
                {Bad(R"({"children": 3})")},
                "Bad",
                true,
                LogLevel::Error,
                "\"children\" must be an array"},
        BadCase{"ChildNotAnObject",
                {Bad(R"({"children": ["Kid"]})")},
                "Bad",
                true,
                LogLevel::Error,
                "an object must be a JSON object"},
        BadCase{"UnknownLayer",
                {Bad(R"({"layer": "Nope"})")},
                "Bad",
                true,
                LogLevel::Error,
                "unknown layer \"Nope\""},
        BadCase{"BadPosition",
                {Bad(R"({"position": [1, "a", 3]})")},
                "Bad",
                true,
                LogLevel::Error,
                "\"position\" must be [x, y, z]"},
        BadCase{"UnknownField",
                {SettingsWith(R"("colour": "#FF0000")")},
                "Bad",
                true,
                LogLevel::Warning,
                "unknown field \"colour\""},
        BadCase{
            "StringForAnInt",
            {SettingsWith(R"("count": "many")")},
            "Bad",
            true,
            LogLevel::Error,
            "field \"count\": unexpected value \"many\", expected a whole number within 32 bits"},
        BadCase{"FractionForAnInt",
                {SettingsWith(R"("count": 2.5)")},
                "Bad",
                true,
                LogLevel::Error,
                "field \"count\": unexpected value 2.5"},
        BadCase{"IntTooLarge",
                {SettingsWith(R"("count": 3000000000)")},
                "Bad",
                true,
                LogLevel::Error,
                "field \"count\": unexpected value"},
        BadCase{"IntBeyondEvenUnsigned64",
                {SettingsWith(R"("count": 18446744073709551615)")},
                "Bad",
                true,
                LogLevel::Error,
                "field \"count\": unexpected value"},
        BadCase{"BoolFromNumber",
                {SettingsWith(R"("flag": 1)")},
                "Bad",
                true,
                LogLevel::Error,
                "field \"flag\": unexpected value 1, expected true or false"},
        BadCase{"FloatFromString",
                {SettingsWith(R"("speed": "fast")")},
                "Bad",
                true,
                LogLevel::Error,
                "field \"speed\""},
        BadCase{"ShortVec2",
                {SettingsWith(R"("size": [3])")},
                "Bad",
                true,
                LogLevel::Error,
                "field \"size\""},
        BadCase{"Vec3WithAString",
                {SettingsWith(R"("offset": [1, "x", 3])")},
                "Bad",
                true,
                LogLevel::Error,
                "field \"offset\""},
        BadCase{"ShortVec3",
                {SettingsWith(R"("offset": [1, 2])")},
                "Bad",
                true,
                LogLevel::Error,
                "field \"offset\""},
        BadCase{"BadHexColour",
                {SettingsWith(R"("tint": "#GG0000")")},
                "Bad",
                true,
                LogLevel::Error,
                "field \"tint\""},
        BadCase{"IntListWithAString",
                {SettingsWith(R"("levels": [1, "two"])")},
                "Bad",
                true,
                LogLevel::Error,
                "field \"levels\""},
        BadCase{"IntListOutOfRange",
                {SettingsWith(R"("levels": [1, 5000000000])")},
                "Bad",
                true,
                LogLevel::Error,
                "field \"levels\""},
        BadCase{"StringListFromString",
                {SettingsWith(R"("names": "solo")")},
                "Bad",
                true,
                LogLevel::Error,
                "field \"names\""},
        BadCase{"PaletteWithABadColour",
                {SettingsWith(R"("palette": ["#00FF00", [1]])")},
                "Bad",
                true,
                LogLevel::Error,
                "field \"palette\""},
        BadCase{"MissingMaterial",
                {SettingsWith(R"("material": "Materials/Nope")")},
                "Bad",
                true,
                LogLevel::Error,
                "missing template \"Materials/Nope\""},
        BadCase{"ReferenceToNothing",
                {HolderWith(R"("torusParent": "Nowhere")")},
                "Bad",
                true,
                LogLevel::Error,
                "field \"torusParent\": no object at \"Nowhere\""},
        BadCase{"ReferenceLacksTheComponent",
                {HolderWith(R"("settings": "Kid")")},
                "Bad",
                true,
                LogLevel::Error,
                "field \"settings\": \"Kid\" lacks the component"},
        BadCase{"ReferenceOutOfTheTemplate",
                {HolderWith(R"("torusParent": "../Kid")")},
                "Bad",
                true,
                LogLevel::Error,
                "no object at \"../Kid\""},
        BadCase{"ReferenceListWithAGap",
                {HolderWith(R"("slots": ["Kid", "Gone"])")},
                "Bad",
                true,
                LogLevel::Error,
                "no object at \"Gone\""},
        BadCase{"ReferenceNotAString",
                {HolderWith(R"("self": 4)")},
                "Bad",
                true,
                LogLevel::Error,
                "field \"self\": unexpected value 4, expected the path of an object, or null"},
        BadCase{"ParentFolderPath",
                {},
                "../Secret",
                false,
                LogLevel::Error,
                "refused resource path \"../Secret\""},
        BadCase{"PathThroughParentFolder",
                {},
                "Prefabs/../../Secret",
                false,
                LogLevel::Error,
                "refused resource path"},
        BadCase{"AbsolutePath",
                {},
                "/etc/passwd",
                false,
                LogLevel::Error,
                "refused resource path \"/etc/passwd\""},
        BadCase{"BackslashPath", {}, "..\\Secret", false, LogLevel::Error, "refused resource path"},
        BadCase{"EmptyPath", {}, "", false, LogLevel::Error, "refused resource path"},
        // A nested fault names both the missing file and where it was wanted.
        BadCase{"MissingPrefab",
                {Bad(R"({"children": [{"prefab": "Prefabs/Nope"}]})")},
                "Bad",
                true,
                LogLevel::Error,
                "cannot place prefab \"Prefabs/Nope\"",
                2},
        BadCase{"PrefabOutsideTheRoot",
                {Bad(R"({"children": [{"prefab": "../Secret"}]})")},
                "Bad",
                true,
                LogLevel::Error,
                "refused resource path \"../Secret\"",
                2},
        BadCase{"PrefabNotAString",
                {Bad(R"({"children": [{"prefab": 12}]})")},
                "Bad",
                true,
                LogLevel::Error,
                "cannot place prefab 12"},
        BadCase{"UnknownFieldInANestedPrefab",
                {{"Resources/Inner.json", R"({"components": [{"type": "Settings", "colour": 1}]})"},
                 Bad(R"({"children": [{"prefab": "Inner"}]})")},
                "Bad",
                true,
                LogLevel::Warning,
                "unknown field \"colour\""},
        BadCase{
            "BadValueInANestedPrefab",
            {{"Resources/Inner.json", R"({"components": [{"type": "Settings", "count": "x"}]})"},
             Bad(R"({"children": [{"prefab": "Inner"}]})")},
            "Bad",
            true,
            LogLevel::Error,
            "field \"count\": unexpected value"},
        BadCase{"PrefabContainingItself",
                {Bad(R"({"name": "Loop", "children": [{"prefab": "Bad"}]})")},
                "Bad",
                true,
                LogLevel::Error,
                "prefab \"Bad\" places itself; left out"},
        // Every setting of an object, and a component's type, of the wrong JSON type: one
        // line naming the file, the setting and what it takes; the object is built without it.
        BadCase{"NameNotAString",
                {Bad(R"({"name": 1, "children": [{"name": "Kid"}]})")},
                "Bad",
                true,
                LogLevel::Error,
                "Bad.json: Bad: \"name\" must be a string, not 1"},
        BadCase{"ChildNameNotAString",
                {Bad(R"({"name": "Bad", "children": [{"name": false}]})")},
                "Bad",
                true,
                LogLevel::Error,
                "Bad.json: Bad/?: \"name\" must be a string, not false"},
        BadCase{"NameNotAStringInANestedPrefab",
                {{"Resources/Inner.json", R"({"name": {"first": "Inner"}})"},
                 Bad(R"({"children": [{"prefab": "Inner"}]})")},
                "Bad",
                true,
                LogLevel::Error,
                "Inner.json: Object: \"name\" must be a string, not {\"first\":\"Inner\"}"},
        BadCase{"TagNotAString",
                {Bad(R"({"tag": ["Holder"]})")},
                "Bad",
                true,
                LogLevel::Error,
                "\"tag\" must be a string, not [\"Holder\"]"},
        BadCase{"LayerNotAString",
                {Bad(R"({"layer": 8})")},
                "Bad",
                true,
                LogLevel::Error,
                "\"layer\" must be the name of a layer, not 8"},
        BadCase{"ActiveNotABool",
                {Bad(R"({"active": "no"})")},
                "Bad",
                true,
                LogLevel::Error,
                "\"active\" must be true or false, not \"no\""},
        BadCase{"ComponentTypeNotAString",
                {Bad(R"({"components": [{"type": 3}, {"type": "Settings"}]})")},
                "Bad",
                true,
                LogLevel::Error,
                "Bad.json: Bad: \"type\" must be a string naming a component, not 3"},
        BadCase{"ComponentTypeAnObject",
                {Bad(R"({"components": [{"type": {"name": "Settings"}}]})")},
                "Bad",
                true,
                LogLevel::Error,
                "\"type\" must be a string naming a component, not {\"name\":\"Settings\"}"},
        BadCase{"ComponentNotAnObject",
                {Bad(R"({"components": ["Settings"]})")},
                "Bad",
                true,
                LogLevel::Error,
                "a component must be a JSON object, not \"Settings\""},
        // Names longer than a file name can be are refused before the file system sees them.
        BadCase{"TemplatePathTooLong",
                {},
                "Prefabs/" + Repeat("a", 300),
                false,
                LogLevel::Error,
                "refused resource path \"Prefabs/" + Repeat("a", 40) +
                    "... (308 bytes)\": it has a name of 300 bytes, more than the 250 it can have"},
        BadCase{"PrefabNameTooLong",
                {Bad(R"({"children": [{"prefab": "Prefabs/)" + Repeat("b", 300) + R"("}]})")},
                "Bad",
                true,
                LogLevel::Error,
                "it has a name of 300 bytes, more than the 250 it can have",
                2},
        BadCase{"MaterialPathTooLong",
                {SettingsWith(R"("material": ")" + Repeat("m", 4000) + "\"")},
                "Bad",
                true,
                LogLevel::Error,
                "it has a name of 4000 bytes, more than the 250 it can have"},
        BadCase{"PrefabsContainingEachOther",
                {{"Resources/Inner.json", R"({"children": [{"prefab": "Bad"}]})"},
                 Bad(R"({"children": [{"prefab": "Inner"}]})")},
                "Bad",
                true,
                LogLevel::Error,
                "prefab \"Bad\" places itself; left out"}),
    [](const auto& info) { return std::string(info.param.name); });

// Kept from the template fuzz target: six children placing their own template multiplied into
// millions of copies before the nesting bound stopped them.
TEST_F(DataFolder, ATemplateThatPlacesItselfManyTimesBuildsOnlyItsOwnObjectsOnce) {
    // The corpus lies beside the data folder, so the path goes up one level first.
    // SPINDLE_DATA_DIR must not end in a slash, because parent_path() would then remove only that
    // slash.
    const fs::path regression = fs::path(SPINDLE_DATA_DIR).parent_path() / "fuzz" / "corpus" /
                                "template" / "regression-places-itself-six-times.json";
    std::ifstream in(regression, std::ios::binary);
    // Without this stop a missing corpus file would be written out as an empty template, and the
    // failure would show up later as a parse error.
    ASSERT_TRUE(in) << regression;
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // the declaration of a function.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The path matters: the file places the prefab "Fuzz/Input", so it contains itself only when
    // it is stored under that name.
    Write("Resources/Fuzz/Input.json", text);
    LogCapture log;
    GameObject* root = Instantiate("Fuzz/Input");
    ASSERT_NE(root, nullptr);
    // Only the root is left, as its six children are all placements of the template itself and
    // each is dropped.
    EXPECT_EQ(scene().objectCount(), 1u);
    // Counts occurrences including the repeats that were folded together, so it gives 6 although
    // the log holds only two lines: the message itself and the note on its repetition.
    EXPECT_EQ(log.TimesContaining("prefab \"Fuzz/Input\" places itself; left out"), 6);
    EXPECT_EQ(log.lines().size(), 2u) << "the line once, then how often it came again";
}

// Kept from the template fuzz target: a name or a component type that was not a string aborted
// the game (type_error.302). Each now builds the template without it, one line per fault.
TEST_F(DataFolder, ANameOrTypeThatIsNoStringGivesOneLineAndTheRestIsBuilt) {
    const struct {
        const char* file;
        // Expected parts of the log lines, in the order in which they are logged. An object whose
        // name cannot be read is called by the template's path if it is the root, and "?" if it is
        // a child.
        std::vector<std::string> lines;
        // A child whose name could not be read is still built under the default name, which is why
        // one case looks for "GameObject/Leaf".
        std::vector<std::string> built;  // paths under the root
        // The transform does not count here: a root without any component entries is expected to
        // have 0.
        std::size_t components;          // on the root
    } cases[] = {
        {"regression-name-not-a-string.json",
         {"Input.json: Fuzz/Input: \"name\" must be a string, not 1"},
         {"Kid"},
         0},
        // As the fuzz target found it.
        {"regression-name-false.json",
         {"Input.json: Fuzz/Input: \"name\" must be a string, not false"},
         {},
         1},
        {"regression-child-name-not-a-string.json",
         {"Input.json: Root/?: \"name\" must be a string, not false"},
         {"GameObject/Leaf"},
         0},
        {"regression-type-not-a-string.json",
         {"Input.json: Bad: \"type\" must be a string naming a component, not 3",
          "Input.json: Bad: \"type\" must be a string naming a component, not [\"Torus\"]"},
         {},
         0},
    };
    // The same corpus folder as in the previous test, found from the data folder's parent.
    const fs::path corpus =
        fs::path(SPINDLE_DATA_DIR).parent_path() / "fuzz" / "corpus" / "template";
    for (const auto& c : cases) {
        // Adds the file name to any failure inside this round, since all rounds share the same
        // checks.
        SCOPED_TRACE(c.file);
        std::ifstream in(corpus / c.file, std::ios::binary);
        ASSERT_TRUE(in) << corpus / c.file;
        Write("Resources/Fuzz/Input.json",
              std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        // Each round writes to the same path, so the template loaded in the round before has to be
        // dropped from the cache, or its old content could be built again.
        engine().resources().UnloadUnusedAssets();
        // Created anew in each round, so the line count starts at zero and the lines of earlier
        // files do not add to it.
        LogCapture log;
        GameObject* root = Instantiate("Fuzz/Input");
        ASSERT_NE(root, nullptr);
        // Has to stop the round on a mismatch, because the loop below uses the same index for both
        // lists.
        ASSERT_EQ(log.lines().size(), c.lines.size()) << log.lines().front().text;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_THAT(log.lines()[i].text, HasSubstr(c.lines[i]));
        for (const std::string& path : c.built)
            EXPECT_NE(At(root, path), nullptr) << path;
        EXPECT_EQ(root->components().size(), c.components);
        engine().RunFrames(2);
        // Takes the tree down before the next file is tried, so the copies do not pile up in the
        // scene.
        scene().Destroy(root);
        engine().RunFrames(1);
    }
}

TEST_F(DataFolder, AMaterialFieldOfTheWrongTypeKeepsItsDefaultWithOneLineEach) {
    // Each of the four fields has a value of the wrong type, so one bad field must not stop the
    // others from being looked at. A single number is refused for a colour, although a three-part
    // field such as offset accepts one.
    Write("Resources/Materials/Odd.json",
          R"({"color": 7, "transparent": "yes", "smoothness": "high", "metallic": [1]})");
    LogCapture log;
    auto odd = engine().resources().LoadMaterial("Materials/Odd");
    // Bad fields do not make the load fail: the material comes back usable, with its defaults in
    // their place.
    ASSERT_NE(odd, nullptr);
    // Source of the expected values, so the test follows along if a default in Material changes.
    const Material fresh;
    EXPECT_EQ(odd->color, fresh.color);
    EXPECT_EQ(odd->transparent, fresh.transparent);
    EXPECT_EQ(odd->smoothness, fresh.smoothness);
    EXPECT_EQ(odd->metallic, fresh.metallic);
    const char* lines[] = {
        "Odd.json: field \"color\" must be a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]), "
        "not 7; using its default",
        "Odd.json: field \"transparent\" must be true or false, not \"yes\"; using its default",
        "Odd.json: field \"smoothness\" must be a number, not \"high\"; using its default",
        "Odd.json: field \"metallic\" must be a number, not [1]; using its default",
    };
    // The total together with a count of exactly one for each text pairs lines and fields one to
    // one: no field is reported twice and nothing else is logged.
    ASSERT_EQ(log.lines().size(), std::size(lines));
    for (const char* line : lines)
        EXPECT_EQ(log.CountContaining(line), 1) << line;
}

TEST_F(DataFolder, MissingTemplateIsNotCachedAndCanAppearLater) {
    LogCapture log;
    // The first request fails and logs its one line. If the failure were remembered, the request
    // after the file is written would give null as well.
    EXPECT_EQ(Instantiate("Prefabs/Late"), nullptr);
    // The file appears while the engine is running, and nothing is unloaded in between, so the
    // next request has to look at the disk again by itself.
    Write("Resources/Prefabs/Late.json", R"({"name": "Late"})");
    GameObject* late = Instantiate("Prefabs/Late");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->name(), "Late");
    // Still the one line from the failed attempt; the successful one adds none.
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace engine
