// Content loading: templates with local references, scene files, definition assets,
// and every broken case reported with file, JSON path and expectation.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Fields.h"
#include "tests/support/BadJsonCases.h"
#include "tests/support/TempContentTest.h"

namespace engine_test {

// The smallest possible component, one reflected integer. It gives TestAssetHolder a component
// type other than its own to refer to, so a reference to an object lacking this type can be told
// from a good one.
class TestAssetPart : public engine::Component {
public:
    // The reflected name in a content file's "$type" is this class name, and the "has no
    // TestAssetPart" message in the broken cases uses it too. Renaming the class means changing
    // the JSON and the expected texts below.
    ENGINE_COMPONENT(TestAssetPart)
    int value = 0;
    template <class F>
    static void Reflect(F& f)
    {
        f.Field("value", &TestAssetPart::value);
    }
};

// Holds a reference to a node, to another component type and to its own type, so that one JSON
// object covers each kind the loader must resolve. Its Awake leaves a trace, which lets the tests
// tell building an object from bringing it to life.
class TestAssetHolder : public engine::Component {
public:
    // Some error cases print this name as the owner of an unknown field, so the expected texts
    // depend on it.
    ENGINE_COMPONENT(TestAssetHolder)
    engine::Ref<engine::Node> target;
    // In JSON this is written either "#part", an id in the same file, or
    // "templates/Thing.json#part", an id inside another template file.
    engine::Ref<TestAssetPart> part;
    // The self reference shows whether copying remaps references: a copy whose self still gave the
    // template's component would have been copied pointer for pointer.
    engine::Ref<TestAssetHolder> self;
    int count = 0;
    // One list for the whole process, shared by all holders and all tests in it. It outlives a
    // single test, so the fixture constructor has to empty it.
    static std::vector<std::string>& Awakes()
    {
        // Being local to the function, the list is built on first use and does not depend on the
        // initialisation order of other statics.
        static std::vector<std::string> names;
        return names;
    }
    // Stores the name in call order, so a test can check which holders awoke and also in what
    // sequence.
    void Awake() override { Awakes().push_back(GetName()); }
    template <class F>
    static void Reflect(F& f)
    {
        // The string is the JSON key and the last part of the error path: a bad "part" on the
        // first root component is reported at /root/components/0/part.
        f.Field("target", &TestAssetHolder::target);
        f.Field("part", &TestAssetHolder::part);
        f.Field("self", &TestAssetHolder::self);
        f.Field("count", &TestAssetHolder::count);
    }
};

// A plain reflected struct with no Component base, loaded as a file of its own. Its next field has
// the same type, so two files are enough to test one definition naming another.
struct TestAssetDef {
    int level = 0;
    std::string title;
    // Written in JSON as a content path such as "defs/B.json". It stays empty when the key is
    // absent, which the loading test checks on the second file.
    engine::AssetRef<TestAssetDef> next;
    template <class F>
    static void Reflect(F& f)
    {
        f.Field("level", &TestAssetDef::level);
        f.Field("title", &TestAssetDef::title);
        f.Field("next", &TestAssetDef::next);
    }
};

// Registration ties the "$type" strings in the JSON below to these types. A name that is not
// registered, such as TestNoSuch, gives the unknown type errors that the broken cases expect.
ENGINE_REGISTER_COMPONENT(TestAssetPart)
ENGINE_REGISTER_COMPONENT(TestAssetHolder)
ENGINE_REGISTER_TYPE(TestAssetDef)
ENGINE_REGISTER_TYPE(testing_support::BadNumbers)

namespace {

namespace fs = std::filesystem;

// The holder on the root names "#tip" and "#part" before the child that defines those ids appears,
// so references can be resolved only after the whole tree has been read. The tests also rely on
// the root position (1, 0, 0), the mirrored scale of Tip and the values 3 and 7.
const char* kThing = R"({"$type": "Template", "root": {
  "name": "Thing", "id": "root", "position": [1, 0, 0],
  "components": [{"$type": "TestAssetHolder", "id": "holder", "count": 3,
                  "target": "#tip", "part": "#part", "self": "#holder"}],
  "children": [{"name": "Tip", "id": "tip", "position": [0, 1, 0], "scale": [-1, 1, 1],
                "components": [{"$type": "TestAssetPart", "id": "part", "value": 7}]}]}})";

// Each test gets a fresh fixture with its own content under dir. Tests write their files first and
// load afterwards, using paths relative to that folder.
class AssetsTest : public tftest::TempContentTest {
protected:
    // Without this, names recorded by an earlier test in the same process would show up in the
    // comparisons of the next one.
    AssetsTest() { TestAssetHolder::Awakes().clear(); }
    /// "<dir>/<path>: <rest>"
    std::string At(const std::string& path, const std::string& rest) const { return dir + "/" + path + ": " + rest; }

    // Being a member, the capture is in place before the test body runs, so it sees messages from
    // the first load on.
    engine::LogCapture log;
};

// Follows one template from file to live copy. The first half checks the template while no
// Application exists, the second half instantiates it and checks that the references moved along
// with the copy.
TEST_F(AssetsTest, ATemplateResolvesItsLocalReferencesAndItsCopiesPointAtThemselves)
{
    // The file has to exist before the load, because a failed load is remembered as well as a
    // successful one.
    Write("templates/Thing.json", kThing);
    std::vector<engine::ContentError> errors;
    engine::Object* t = engine::Assets::LoadTemplate("templates/Thing.json", &errors);
    // An assertion rather than an expectation, since the lines below dereference t. The collected
    // errors are printed so that a failure explains itself.
    ASSERT_NE(t, nullptr) << ::testing::PrintToString(Texts(errors));
    EXPECT_TRUE(errors.empty());
    // A template belongs to no scene, which is what sets it apart from the objects made out of it.
    EXPECT_EQ(t->GetScene(), nullptr);
    EXPECT_TRUE(TestAssetHolder::Awakes().empty());                      // templates run no hooks
    EXPECT_EQ(engine::Assets::LoadTemplate("templates/Thing.json"), t);  // cached
    // The leading "./" must lead to the same cache entry. Comparing pointers proves it, as a
    // second parse would have built a second object.
    EXPECT_EQ(engine::Assets::LoadTemplate("./templates/Thing.json"), t);

    auto* h = t->GetComponent<TestAssetHolder>();
    engine::Node* tip = t->GetNode().Find("Tip");
    ASSERT_NE(h, nullptr);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(h->count, 3);
    // Node references compare by address: the "#tip" text must end at the very node that Find
    // reaches through the tree.
    EXPECT_EQ(h->target.Get(), tip);
    EXPECT_EQ(h->part.Get(), tip->GetObject().GetComponent<TestAssetPart>());
    EXPECT_EQ(h->self.Get(), h);
    EXPECT_EQ(h->part->value, 7);
    // The negative x has to survive loading. A loader that stored absolute scales would pass with
    // 1 here and lose the mirroring.
    EXPECT_EQ(tip->LocalScale(), glm::vec3(-1, 1, 1));

    // Created only now, so that the checks above run on the template alone. The copy needs it in
    // order to awake.
    engine::Application app;
    // A component is passed in and the matching component of the new object comes back, although
    // the whole object with its children is copied.
    auto* copy = engine::Instantiate(h);
    // One entry, because Tip carries no holder. It also confirms that the template itself stayed
    // asleep while being copied.
    EXPECT_EQ(TestAssetHolder::Awakes(), std::vector<std::string>{"Thing"});
    EXPECT_EQ(copy->target.Get(), copy->GetNode().Find("Tip"));
    // Goes from the part to its node and up to the parent. If the reference still pointed into the
    // template, the parent would be the template's node and not the copy's.
    EXPECT_EQ(copy->part->GetObject().GetNode().Parent(), &copy->GetNode());
    EXPECT_EQ(copy->self.Get(), copy);
    // The position comes from the template's root unchanged: (1, 0, 0) in the file, (1, 0, 0) on
    // the copy.
    EXPECT_EQ(copy->GetNode().LocalPosition(), glm::vec3(1, 0, 0));
}

// A scene mixes objects written in place with a placed template, and two references that look
// alike resolve differently: "#placed" to an object of this scene, "templates/Thing.json#part" to
// the template itself.
TEST_F(AssetsTest, ASceneFileBuildsItsObjectsAndTheyAwake)
{
    Write("templates/Thing.json", kThing);
    // The id "placed" belongs to the placement in the scene, not to the template, whose own root
    // id is "root". The name and position given here replace the template's "Thing" and (1, 0, 0).
    Write("scenes/Level.json", R"({"$type": "Scene", "objects": [
      {"name": "Level", "components": [{"$type": "TestAssetHolder", "part": "templates/Thing.json#part",
                                        "target": "#placed"}],
       "children": [{"$template": "templates/Thing.json", "id": "placed", "name": "Placed", "position": [5, 0, 0]},
                    {"name": "Off", "active": false,
                     "components": [{"$type": "TestAssetHolder", "enabled": false}]}]}]})");
    engine::Application app;
    std::vector<engine::ContentError> errors;
    ASSERT_TRUE(engine::Assets::LoadScene("scenes/Level.json", app.GetScene(), &errors))
        << ::testing::PrintToString(Texts(errors));
    // Parent before child. The holder under Off is missing from the list since its object is
    // inactive and the component disabled, and no "Thing" appears because loading the template to
    // place it runs no hooks.
    EXPECT_EQ(TestAssetHolder::Awakes(), (std::vector<std::string>{"Level", "Placed"}));
    engine::Object* level = app.GetScene().Find("Level");
    // Slashes walk down from the parent, so this also checks that the placed object hangs under
    // Level. Further down, the bare name "Off" finds a child as well.
    engine::Object* placed = app.GetScene().Find("Level/Placed");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(placed, nullptr);
    auto* h = level->GetComponent<TestAssetHolder>();
    // The target is a node reference, so the id of a whole object resolves to that object's node.
    EXPECT_EQ(h->target.Get(), &placed->GetNode());
    // A reference into a template file points at the template itself.
    engine::Object* t = engine::Assets::LoadTemplate("templates/Thing.json");
    // Thing.json was already loaded for the scene, so the cached template comes back here and the
    // addresses can be compared.
    EXPECT_EQ(h->part.Get(), t->GetNode().Find("Tip")->GetObject().GetComponent<TestAssetPart>());
    // The placed copy's own references point inside the copy.
    auto* ph = placed->GetComponent<TestAssetHolder>();
    // The opposite of the check above: inside a placement, "#tip" follows the copy, although the
    // same text in the template points at the template's own Tip.
    EXPECT_EQ(ph->target.Get(), placed->GetNode().Find("Tip"));
    // The placement's position replaces the template's and is not added to it. Adding would have
    // given (6, 0, 0).
    EXPECT_EQ(placed->GetNode().LocalPosition(), glm::vec3(5, 0, 0));
    // An inactive object is still built and can still be found. Being inactive affects its hooks,
    // not its place in the scene.
    engine::Object* off = app.GetScene().Find("Off");
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->ActiveSelf());
    EXPECT_FALSE(off->GetComponent<TestAssetHolder>()->Enabled());
}

// Loading A pulls in B through the next reference. B is then asked for directly, to show that both
// routes reach one shared object.
TEST_F(AssetsTest, DefinitionAssetsLoadAndShareTheirReferences)
{
    // A gives no title and B gives no level or next, so the fields left out have to keep their
    // defaults.
    Write("defs/A.json", R"({"$type": "TestAssetDef", "level": 2, "next": "defs/B.json"})");
    Write("defs/B.json", R"({"$type": "TestAssetDef", "title": "bee"})");
    std::vector<engine::ContentError> errors;
    auto a = engine::Assets::Load<TestAssetDef>("defs/A.json", &errors);
    ASSERT_NE(a, nullptr) << ::testing::PrintToString(Texts(errors));
    EXPECT_EQ(a->level, 2);
    ASSERT_TRUE(a->next);
    // The reference remembers the content path it was written with as well as the loaded object.
    EXPECT_EQ(a->next.Path(), "defs/B.json");
    EXPECT_EQ(a->next->title, "bee");
    EXPECT_FALSE(a->next->next);
    // Compares the shared pointers themselves. Equal contents would not be enough: two loads of
    // B.json must yield the same object.
    EXPECT_EQ(engine::Assets::Load<TestAssetDef>("defs/B.json"), a->next.Shared());
}

// One row of the table below: the files to write, what to load, and the complete list of errors
// expected in order. A row without files tests a missing file.
struct BrokenCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string load;                 // "template:<path>", "scene:<path>" or "def:<path>"
    std::vector<std::string> errors;  // "<path>: <rest>", the content folder added in front
};

// Wraps a piece of JSON in a template whose root has a single holder, so errors come out under
// /root/components/0/. The text goes in after a comma and must therefore hold at least one field.
// The child with id "c" has no components and serves as the target of the wrong-kind reference.
std::string Component(const std::string& fields)
{
    return R"({"$type": "Template", "root": {"name": "R", "id": "r", "components": [{"$type": "TestAssetHolder", )" +
           fields + R"(}], "children": [{"name": "C", "id": "c"}]}})";
}

// Writes, loads and compares each row, then loads once more to see that a remembered failure still
// explains itself.
TEST_F(AssetsTest, BrokenContentNamesTheFileThePathAndWhatWasExpected)
{
    const std::string t = "templates/T.json";
    // Ends in a slash so that a row can append the field name, giving for example
    // /root/components/0/count.
    const std::string comp = "/root/components/0/";
    // Order matters in the error lists. A broken dependency is reported before the file that names
    // it, and a template placed twice lists its own error once but each failed placement
    // separately. In the scale and "positon" row the unknown key precedes the bad value. The
    // malformed text is 31 characters long, so the parser stops at column 32.
    const BrokenCase cases[] = {
        {"unknown field",
         {{t, Component(R"("cuont": 1)")}},
         "template:" + t,
         {t + ": " + comp + "cuont: unknown field \"cuont\" for TestAssetHolder"}},
        {"wrong type",
         {{t, Component(R"("count": "3")")}},
         "template:" + t,
         {t + ": " + comp + "count: expected an integer, found a string"}},
        {"missing file", {}, "template:templates/Nope.json", {"templates/Nope.json: missing file"}},
        {"dangling reference",
         {{t, Component(R"("part": "#nope")")}},
         "template:" + t,
         {t + ": " + comp + "part: no object or component with id \"nope\" in this file"}},
        {"reference of the wrong kind",
         {{t, Component(R"("part": "#c")")}},
         "template:" + t,
         {t + ": " + comp + "part: reference \"#c\" has no TestAssetPart"}},
        {"reference to a missing template",
         {{t, Component(R"("part": "templates/Gone.json#p")")}},
         "template:" + t,
         {"templates/Gone.json: missing file", t + ": " + comp + "part: cannot load template \"templates/Gone.json\""}},
        {"reference leaving the content folder",
         {{t, Component(R"("part": "../x.json#p")")}},
         "template:" + t,
         {t + ": " + comp + "part: asset path \"../x.json\" leaves the content folder or has an empty part"}},
        {"malformed JSON",
         {{t, R"({"$type": "Template", "root": {)"}},
         "template:" + t,
         {t + ": malformed JSON: parse error at line 1, column 32: syntax error while parsing object key - unexpected "
              "end of input; expected string literal"}},
        {"unknown component type",
         {{t, R"({"$type": "Template", "root": {"components": [{"$type": "TestNoSuch"}]}})"}},
         "template:" + t,
         {t + ": " + comp + "$type: unknown component type \"TestNoSuch\""}},
        {"unknown object key",
         {{t, R"({"$type": "Template", "root": {"name": "R", "colour": 1}})"}},
         "template:" + t,
         {t + ": /root/colour: unknown key \"colour\" for an object"}},
        {"duplicate id",
         {{t, R"({"$type": "Template", "root": {"id": "a", "children": [{"id": "a"}]}})"}},
         "template:" + t,
         {t + ": /root/children/0/id: duplicate id \"a\""}},
        {"not a template",
         {{t, R"({"$type": "Scene", "objects": []})"}},
         "template:" + t,
         {t + ": /$type: expected \"$type\": \"Template\""}},
        {"bad layer",
         {{t, R"({"$type": "Template", "root": {"layer": 40}})"}},
         "template:" + t,
         {t + ": /root/layer: expected a layer from 0 to 31"}},
        {"object fields of the wrong type",
         {{t, R"({"$type": "Template", "root": {"name": 3, "active": "yes", "layer": 2.5,
                                                "children": [{"layer": -1}]}})"}},
         "template:" + t,
         {t + ": /root/name: expected a string, found an integer",
          t + ": /root/active: expected a bool, found a string",
          t + ": /root/layer: expected an integer, found a number",
          t + ": /root/children/0/layer: expected a layer from 0 to 31"}},
        {"node fields of the wrong type",
         {{t, R"({"$type": "Template", "root": {"scale": 2, "position": [1, "a", 3],
                                                "children": [{"rotation": [1, 2]}]}})"}},
         "template:" + t,
         {t + ": /root/scale: expected an array of 3 numbers, found an integer",
          t + ": /root/position/1: expected a number, found a string",
          t + ": /root/children/0/rotation: expected [x, y, z] Euler degrees or [x, y, z, w], found an array"}},
        {"scene placing a template with a wrong field",
         {{t, R"({"$type": "Template", "root": {"name": "R"}})"},
          {"scenes/S.json", R"({"$type": "Scene", "objects": [{"$template": "templates/T.json", "scale": null,
                                                              "positon": [0, 0, 0]}]})"}},
         "scene:scenes/S.json",
         {"scenes/S.json: /objects/0/positon: unknown key \"positon\" for an object",
          "scenes/S.json: /objects/0/scale: expected an array of 3 numbers, found null"}},
        {"scene with an unknown component",
         {{"scenes/S.json", R"({"$type": "Scene", "objects": [{"name": "A"}, {"components": [{"$type": "Nope"}]}]})"}},
         "scene:scenes/S.json",
         {"scenes/S.json: /objects/1/components/0/$type: unknown component type \"Nope\""}},
        {"scene placing a broken template twice",
         {{t, Component(R"("count": "3")")},
          {"scenes/S.json", R"({"$type": "Scene", "objects": [{"$template": "templates/T.json"},
                                                              {"$template": "templates/T.json"}]})"}},
         "scene:scenes/S.json",
         {t + ": " + comp + "count: expected an integer, found a string",
          "scenes/S.json: /objects/0/$template: cannot load template \"templates/T.json\"",
          "scenes/S.json: /objects/1/$template: cannot load template \"templates/T.json\""}},
        {"scene with an unknown key",
         {{"scenes/S.json", R"({"$type": "Scene", "objects": [], "lights": 1})"}},
         "scene:scenes/S.json",
         {"scenes/S.json: /lights: unknown key \"lights\" for a scene"}},
        {"definition of the wrong type",
         {{"defs/D.json", R"({"$type": "TestAssetPart"})"}},
         "def:defs/D.json",
         {"defs/D.json: /$type: expected \"$type\": \"TestAssetDef\", found \"TestAssetPart\""}},
        {"definition with a wrong field",
         {{"defs/D.json", R"({"$type": "TestAssetDef", "level": "high"})"}},
         "def:defs/D.json",
         {"defs/D.json: /level: expected an integer, found a string"}},
        {"definition naming a broken one",
         {{"defs/D.json", R"({"$type": "TestAssetDef", "next": "defs/E.json"})"},
          {"defs/E.json", R"({"$type": "TestAssetDef", "title": 1})"}},
         "def:defs/D.json",
         {"defs/E.json: /title: expected a string, found an integer",
          "defs/D.json: /next: cannot load TestAssetDef \"defs/E.json\""}},
    };
    // Rows reuse the same file names, above all templates/T.json, so the cache and the folder both
    // have to be reset on each pass.
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Assets::SetContentRoot(dir);  // forgets what earlier cases loaded
        // Files left by the previous row could hide an error. The missing file rows depend on the
        // folder being empty.
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& [path, text] : c.files) Write(path, text);
        std::vector<engine::ContentError> errors;
        // Splits at the first colon: "def:defs/D.json" gives the kind "def" and the path
        // "defs/D.json".
        const std::string kind = c.load.substr(0, c.load.find(':'));
        const std::string path = c.load.substr(c.load.find(':') + 1);
        // A new application for each row, so the check for an empty scene is not disturbed by an
        // earlier one.
        engine::Application app;
        bool loaded = false;
        if (kind == "template") {
            loaded = engine::Assets::LoadTemplate(path, &errors) != nullptr;
        } else if (kind == "scene") {
            // The scene row with two objects has a valid first object and a broken second one. A
            // loader that added objects as it went would leave the first behind.
            loaded = engine::Assets::LoadScene(path, app.GetScene(), &errors);
            EXPECT_TRUE(app.GetScene().Roots().empty());  // nothing added on errors
        } else {
            loaded = engine::Assets::Load<TestAssetDef>(path, &errors) != nullptr;
        }
        EXPECT_FALSE(loaded);
        std::vector<std::string> want;
        // The table holds paths relative to the content folder, while errors carry the folder in
        // front: "templates/T.json: ..." becomes dir + "/templates/T.json: ...".
        for (const auto& e : c.errors) want.push_back(dir + "/" + e);
        // Compares the whole list, so an extra, repeated or reordered message fails just as a
        // missing one does.
        EXPECT_EQ(Texts(errors), want);
        // Asking again answers the same problems, not an unexplained failure.
        std::vector<engine::ContentError> again;
        // No reset between the two loads, so this one meets whatever the first left in the cache.
        if (kind == "template")
            engine::Assets::LoadTemplate(path, &again);
        else if (kind == "def")
            engine::Assets::Load<TestAssetDef>(path, &again);
        else
            engine::Assets::LoadScene(path, app.GetScene(), &again);
        // The remembered failure has to include the errors of its dependencies too, such as the
        // one from defs/E.json when defs/D.json is asked for again.
        EXPECT_EQ(Texts(again), want);
        // The list was last emptied by the fixture constructor, so this covers both loads of the
        // current row and those of the rows before it.
        EXPECT_TRUE(TestAssetHolder::Awakes().empty());
    }
}

// The JSON fragments come from a shared table. Each one must end as a single content error, with
// no exception reaching the caller and no half-filled object returned.
TEST_F(AssetsTest, NumbersOutOfRangeAndBrokenTextAreContentErrorsNamingFileAndPath)
{
    for (const testing_support::BadJsonCase& c : testing_support::BadJsonCases()) {
        SCOPED_TRACE(c.name);
        // defs/N.json is rewritten on each pass, and without this reset the first result would be
        // answered from the cache for the later cases.
        engine::Assets::SetContentRoot(dir);
        // The fragment follows the "$type" entry and a comma, so c.fields supplies the rest of the
        // object without its closing brace.
        Write("defs/N.json", R"({"$type": "BadNumbers", )" + c.fields + "}");
        std::vector<engine::ContentError> errors;
        // Declared outside the macro because a variable declared in its statement would be gone by
        // the next line.
        std::shared_ptr<const testing_support::BadNumbers> loaded;
        EXPECT_NO_THROW(loaded = engine::Assets::Load<testing_support::BadNumbers>("defs/N.json", &errors));
        EXPECT_EQ(loaded, nullptr);
        // Stops here when the count is wrong, since the lines below read errors[0].
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(Texts(errors));
        EXPECT_EQ(errors[0].file, dir + "/defs/N.json");
        EXPECT_EQ(errors[0].path, c.path);
        // Looks only for the words given by the case, so the rest of the sentence may change
        // without breaking the test.
        EXPECT_NE(errors[0].message.find(c.words), std::string::npos) << errors[0].message;
    }
}

// Each row is the root object of a template file. Rows with "$template" take their defaults from
// Base.json, and the others take them from the engine.
TEST_F(AssetsTest, AnObjectReadsItsOwnAndItsNodesFieldsAndKeepsDefaultsForTheRest)
{
    // Each value here differs from the engine's default, so a placement that lost one of them
    // would show up as "Object", active, layer 0, the origin or scale 1.
    Write("templates/Base.json", R"({"$type": "Template", "root": {"name": "Base", "active": false, "layer": 4,
                                                                   "position": [0, 0, 1], "scale": [2, 2, 2]}})");
    struct Case {
        const char* object;
        std::string name;
        bool active;
        int layer;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    // The glm::quat constructor takes w first, so this is the identity rotation.
    const glm::quat none(1, 0, 0, 0);
    const glm::vec3 zero(0.0f), one(1.0f);
    // Three rotation numbers are Euler degrees, four are a quaternion written x, y, z, w. [0, 3,
    // 0, 4] has length 5 and is normalised to y = 0.6 and w = 0.8, which glm's w-first constructor
    // spells (0.8, 0, 0.6, 0). Layer 31 is the highest one accepted. In the last row "active":
    // true and "layer": 0 must win over the template even though they equal the engine defaults.
    const Case cases[] = {
        {R"({})", "Object", true, 0, zero, none, one},
        {R"({"name": "Coin", "active": false, "layer": 9, "position": [1, 2.5, -3], "rotation": [0, 90, 0],
             "scale": [-1, 2, 1]})",
         "Coin",
         false,
         9,
         {1, 2.5f, -3},
         glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)),
         {-1, 2, 1}},
        {R"({"layer": 31, "rotation": [0, 3, 0, 4]})", "Object", true, 31, zero, glm::quat(0.8f, 0, 0.6f, 0), one},
        // A placed template keeps what the placement does not give.
        {R"({"$template": "templates/Base.json"})", "Base", false, 4, {0, 0, 1}, none, {2, 2, 2}},
        {R"({"$template": "templates/Base.json", "name": "Placed", "active": true, "layer": 0, "position": [5, 0, 0]})",
         "Placed",
         true,
         0,
         {5, 0, 0},
         none,
         {2, 2, 2}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        // A new file name for each row avoids the cache, so no reset is needed and Base.json stays
        // available.
        const std::string path = "templates/Case" + std::to_string(n++) + ".json";
        Write(path, std::string(R"({"$type": "Template", "root": )") + c.object + "}");
        std::vector<engine::ContentError> errors;
        engine::Object* o = engine::Assets::LoadTemplate(path, &errors);
        ASSERT_NE(o, nullptr) << ::testing::PrintToString(Texts(errors));
        EXPECT_EQ(o->GetName(), c.name);
        EXPECT_EQ(o->ActiveSelf(), c.active);
        EXPECT_EQ(o->GetLayer(), c.layer);
        const engine::Node& node = o->GetNode();
        EXPECT_EQ(node.LocalPosition(), c.position);
        // For unit quaternions a dot product of 1 means the same rotation with the same sign. The
        // negated quaternion would give -1 and fail, although it turns things the same way.
        EXPECT_NEAR(glm::dot(node.LocalRotation(), c.rotation), 1.0f, 1e-6f);
        // Checked separately because the dot product alone could reach 1 with a quaternion that
        // was not normalised.
        EXPECT_NEAR(glm::length(node.LocalRotation()), 1.0f, 1e-6f);
        EXPECT_EQ(node.LocalScale(), c.scale);
        // Column 3 of a glm matrix is the translation. The root has no parent, so its world
        // position equals the local one whatever the rotation and scale.
        EXPECT_EQ(glm::vec3(node.LocalToWorldMatrix()[3]), c.position);
    }
}

// None of these files is written, so a null result alone would prove little. The message has to
// speak of the asset path itself, which a plain "missing file" does not.
TEST_F(AssetsTest, APathLeavingTheContentFolderIsRefused)
{
    // Covers climbing out directly, climbing out after first going down (one level in, two out),
    // an absolute path, an empty part in the middle and a backslash.
    const char* paths[] = {"../outside.json", "templates/../../x.json", "/etc/passwd", "a//b.json", "a\\b.json", ""};
    for (const char* p : paths) {
        std::vector<engine::ContentError> errors;
        EXPECT_EQ(engine::Assets::LoadTemplate(p, &errors), nullptr) << p;
        ASSERT_EQ(errors.size(), 1u) << p;
        EXPECT_NE(errors[0].message.find("asset path"), std::string::npos) << errors[0].ToString();
    }
}

// Without an error list the problem goes to the log instead. The second load is answered from the
// remembered failure and must not log it again.
TEST_F(AssetsTest, ErrorsWithoutAListGoToTheLogOnce)
{
    Write("templates/T.json", Component(R"("count": true)"));
    EXPECT_EQ(engine::Assets::LoadTemplate("templates/T.json"), nullptr);
    EXPECT_EQ(engine::Assets::LoadTemplate("templates/T.json"), nullptr);
    // Compares all captured errors, so one entry proves both that the message was written and that
    // it was not repeated.
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              std::vector<std::string>{
                  At("templates/T.json", "/root/components/0/count: expected an integer, found a bool")});
}

// Mixes good files, broken files and one that is not content, then compares the complete report.
TEST_F(AssetsTest, CheckAllReportsEveryBrokenFileAndRunsNoHooks)
{
    Write("templates/Thing.json", kThing);
    Write("templates/Bad.json", Component(R"("count": "x")"));
    Write("scenes/Main.json", R"({"$type": "Scene", "objects": [{"$template": "templates/Bad.json"},
                                                                {"$template": "templates/Thing.json"}]})");
    Write("defs/D.json", R"({"$type": "TestAssetDef", "level": 1})");
    Write("defs/Unknown.json", R"({"$type": "TestNoSuchDef"})");
    Write("scenes/Extra.json", R"({"$type": "Scene", "lights": []})");
    // Not a JSON file, so the check has to pass over it without a message.
    Write("notes.txt", "not content");
    std::vector<std::string> got = Texts(engine::Assets::CheckAll());
    // The order follows how files are reached. Main.json loads Bad.json while it is being checked,
    // so the template's error comes just before the scene's own, and Bad.json is not reported
    // again when its turn comes.
    EXPECT_EQ(got, (std::vector<std::string>{
                       At("defs/Unknown.json", "/$type: unknown asset type \"TestNoSuchDef\""),
                       At("scenes/Extra.json", "/lights: unknown key \"lights\" for a scene"),
                       At("templates/Bad.json", "/root/components/0/count: expected an integer, found a string"),
                       At("scenes/Main.json", "/objects/0/$template: cannot load template \"templates/Bad.json\""),
                   }));
    // Thing.json holds a component that would have recorded its name, so an empty list shows that
    // checking builds content without waking it.
    EXPECT_TRUE(TestAssetHolder::Awakes().empty());
}

}  // namespace
}  // namespace engine_test
