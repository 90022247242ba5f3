/*
 * Feeds broken scene text to SceneBuilder and checks that the load fails with one line naming the
 * file, the JSON pointer of the faulty spot and what was expected there. Small helpers wrap a
 * row's fragment into a full scene, so a row holds little more than its mistake. The parameterized
 * test then builds the scene, compares the error with the row and confirms that the active scene
 * gained no root objects. A separate test covers a file that cannot be opened.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/scene/World.h"
#include "tests/engine/data/ContentErrorCase.h"
#include "tests/engine/data/ContentTypes.h"
#include "tests/support/EngineScope.h"

namespace {

// Each case's text is the first entry of the scene's "objects" array, or the whole file.
using BadFile = ContentErrorCase;

// The objects every case may refer to: "B" (no components) and "Lit" (a Lamp).
std::string Scene(const std::string& first) {
    // `first` becomes element 0, which is why pointers in the rows start with /objects/0. It must
    // not be empty, or the comma after it would make the JSON itself invalid. B and Lit follow it,
    // so a row's references to them point forward in the file: "B" must be found before the loader
    // can complain that it has no Lamp.
    return "{\"objects\": [" + first + ", {\"name\": \"B\"}, {\"name\": \"Lit\", \"components\": [{\"type\": \"Lamp\"}]}]}";
}
// `fields` follows a comma, so it must hold at least one field and no trailing comma. The Griddle
// is component 0 of object A, the place that kField spells out.
std::string Griddle(const std::string& fields) {
    return "{\"name\": \"A\", \"components\": [{\"type\": \"Griddle\", " + fields + "}]}";
}
// Puts a single call into the list, so errors about it point at onOpen/0 or at a key below it.
std::string OnOpen(const std::string& call) { return Griddle("\"onOpen\": [" + call + "]"); }

// Ends with a slash, so a row can append a field name directly, or a longer path such as
// toppings/1/idd.
const std::string kField = "/objects/0/components/0/";

// gtest builds a new fixture for each row, so one failed load does not share its EngineScope with
// the next. The scope is a member and therefore outlives the builder, which is local to the test
// body.
class ContentErrors : public ::testing::TestWithParam<BadFile> {
protected:
    EngineScope scope;
    void SetUp() override {
        // The rows name component types such as Griddle and Lamp, so registration comes before a
        // scene is built. Fryer, Nope and similar names are expected to stay unknown.
        RegisterContentTypes();
        Debug::SetEcho(false);
    }
};

// The steps depend on their order: the root count is taken before the build runs, and the error
// text is read only after the failure is confirmed.
TEST_P(ContentErrors, TheLineNamesTheFileThePointerAndWhatWasExpected) {
    const BadFile& c = GetParam();
    // The JSON is passed in as text, so this path serves as the label that the error has to
    // repeat. Taking it from the row's name gives the rows different labels, and an error that
    // carries a fixed or stale file name would not match.
    std::string file = std::string("scenes/") + c.name + ".json";
    // Rows marked `whole` test the outer shape of the file and must not be wrapped; the others
    // supply just the first object.
    auto b = SceneBuilder::FromText(file, c.whole ? c.text : Scene(c.text), c.name, 3);
    size_t before = World::Get().activeScene().roots().size();
    EXPECT_FALSE(b->RunToEnd());
    // Stops here if the build did not fail, since comparing an error text would then tell nothing.
    ASSERT_TRUE(b->failed());
    // The colon after the pointer makes the match exact at its end. For WordInVector the line must
    // start with "scenes/WordInVector.json: /objects/0/components/0/offset/1: ", so an error that
    // points at the whole offset fails the check. The last argument may appear anywhere in the
    // line.
    ExpectContentError(b->error(), file + ": " + c.where + ": ", c.what);
    // A load that fails must not leave objects behind, including B and Lit, which are valid in
    // themselves.
    EXPECT_EQ(World::Get().activeScene().roots().size(), before);
}

// Rows run from the file as a whole through objects, components, field kinds, references,
// templates and calls to children. A wrong value is reported at the value, but a missing key at
// the object that lacks it: a call without a method points at onOpen/0. Syntax errors point at "/"
// and give line and column; in BadJson, column 18 is the brace after the stray comma. A slash
// inside a key is written ~1, as JSON Pointer requires, so "a/b" becomes a~1b. Row names also
// become gtest names, so they must be unique and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, ContentErrors,
    ::testing::Values(
        BadFile{"BadJson", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}", "/", "bad JSON at line 3, column 18", true},
        BadFile{"UnclosedJson", "{\"objects\": [", "/", "bad JSON at line 1, column 14", true},
        BadFile{"NotAnObject", "[1, 2]", "/", "a scene is an object", true},
        BadFile{"ObjectsNotAnArray", "{\"objects\": 4}", "/objects", "expected an array of objects", true},
        BadFile{"UnknownTopLevelKey", "{\"objects\": [], \"lights\": 3}", "/lights", "unknown key", true},
        BadFile{"ObjectNotAnObject", "7", "/objects/0", "expected an object, found an integer"},
        BadFile{"UnknownObjectKey", "{\"name\": \"A\", \"colour\": \"red\"}", "/objects/0/colour", "unknown key"},
        BadFile{"NameNotAString", "{\"name\": 5}", "/objects/0/name", "expected a string, found an integer"},
        BadFile{"BadLayer", "{\"name\": \"A\", \"layer\": 40}", "/objects/0/layer", "expected a layer 0..31"},
        BadFile{"NegativeLayer", "{\"name\": \"A\", \"layer\": -1}", "/objects/0/layer", "expected a layer 0..31"},
        BadFile{"ActiveNotABool", "{\"name\": \"A\", \"active\": \"yes\"}", "/objects/0/active", "expected a bool"},
        BadFile{"ShortPosition", "{\"name\": \"A\", \"position\": [1, 2]}", "/objects/0/position", "expected [x, y, z]"},
        BadFile{"UnknownComponentType", "{\"name\": \"A\", \"components\": [{\"type\": \"Fryer\"}]}",
                kField + "type", "unknown component type \"Fryer\""},
        BadFile{"ComponentWithoutType", "{\"name\": \"A\", \"components\": [{\"count\": 1}]}", "/objects/0/components/0",
                "a component needs a \"type\""},
        BadFile{"TransformComponent", "{\"name\": \"A\", \"components\": [{\"type\": \"Transform\"}]}", kField + "type",
                "cannot be placed"},
        BadFile{"UnknownField", "{\"name\": \"A\", \"components\": [{\"type\": \"Lamp\", \"brightness\": 1}]}",
                kField + "brightness", "unknown field \"brightness\" of Lamp"},
        BadFile{"SlashInFieldName", "{\"name\": \"A\", \"components\": [{\"type\": \"Lamp\", \"a/b\": 1}]}", kField + "a~1b",
                "unknown field \"a/b\""},
        BadFile{"EnabledNotABool", "{\"name\": \"A\", \"components\": [{\"type\": \"Lamp\", \"enabled\": \"no\"}]}",
                kField + "enabled", "\"enabled\" is a bool"},
        BadFile{"StringForInteger", Griddle("\"count\": \"four\""), kField + "count", "expected an integer, found a string"},
        BadFile{"FractionForInteger", Griddle("\"count\": 2.5"), kField + "count", "expected an integer, found a number"},
        BadFile{"StringForNumber", Griddle("\"heat\": \"hot\""), kField + "heat", "expected a number, found a string"},
        BadFile{"NumberForBool", Griddle("\"lit\": 2"), kField + "lit", "expected a bool, found an integer"},
        BadFile{"NumberForString", Griddle("\"label\": 3"), kField + "label", "expected a string, found an integer"},
        BadFile{"ShortVector", Griddle("\"offset\": [1, 2]"), kField + "offset", "expected [x, y, z], found an array"},
        BadFile{"WordInVector", Griddle("\"offset\": [1, \"a\", 3]"), kField + "offset/1", "expected a number, found a string"},
        BadFile{"BadColourHex", Griddle("\"tint\": \"#12\""), kField + "tint", "expected a colour \"#RRGGBB\""},
        BadFile{"ShortColour", Griddle("\"glow\": [1, 0]"), kField + "glow", "a colour [r, g, b]"},
        BadFile{"UnknownEnumName", Griddle("\"state\": \"Charred\""), kField + "state",
                "unknown value \"Charred\" (expected one of Raw, Done, Burned)"},
        BadFile{"BoolForEnum", Griddle("\"state\": true"), kField + "state", "expected an enum name or integer"},
        BadFile{"UnknownRecordField", Griddle("\"toppings\": [{\"id\": 1}, {\"idd\": 2}]"), kField + "toppings/1/idd",
                "unknown field \"idd\" of Topping"},
        BadFile{"RecordNotAnObject", Griddle("\"toppings\": [3]"), kField + "toppings/0", "expected an object (Topping)"},
        BadFile{"ListNotAnArray", Griddle("\"tags\": \"hot\""), kField + "tags", "expected an array, found a string"},
        BadFile{"ArrayTooLong", Griddle("\"slots\": [1, 2, 3, 4]"), kField + "slots", "at most 3 items"},
        BadFile{"RefNotAnObject", Griddle("\"door\": \"B\""), kField + "door", "expected a reference {\"ref\": path}"},
        BadFile{"RefWithUnknownKey", Griddle("\"door\": {\"ref\": \"B\", \"path\": \"B\"}"), kField + "door",
                "a reference has only"},
        BadFile{"BrokenRefPath", Griddle("\"door\": {\"ref\": \"Nowhere\"}"), kField + "door", "no object at path \"Nowhere\""},
        BadFile{"BrokenRefInRecord", Griddle("\"toppings\": [{\"spot\": {\"ref\": \"A/Nowhere\"}}]"),
                kField + "toppings/0/spot", "no object at path \"A/Nowhere\""},
        BadFile{"RefLacksComponent", Griddle("\"lamp\": {\"ref\": \"B\"}"), kField + "lamp", "\"B\" has no Lamp"},
        BadFile{"RefLacksNamedComponent", Griddle("\"lampByType\": {\"ref\": \"B\", \"component\": \"Lamp\"}"),
                kField + "lampByType", "\"B\" has no Lamp"},
        BadFile{"RefNamesComponentOfAnotherType", Griddle("\"lamp\": {\"ref\": \"A\", \"component\": \"Griddle\"}"),
                kField + "lamp", "Griddle is not a Lamp"},
        BadFile{"RefNamesUnknownComponent", Griddle("\"lamp\": {\"ref\": \"B\", \"component\": \"Fryer\"}"),
                kField + "lamp/component", "unknown component type \"Fryer\""},
        BadFile{"MissingTemplate", "{\"template\": \"Ghost\"}", "/objects/0/template", "no template \"Ghost\""},
        BadFile{"MissingTemplateRef", Griddle("\"prefab\": {\"template\": \"Ghost\"}"), kField + "prefab",
                "no template \"Ghost\""},
        BadFile{"CallsNotAList", Griddle("\"onOpen\": {}"), kField + "onOpen", "expected a list of calls"},
        BadFile{"CallWithoutMethod", OnOpen("{\"target\": {\"ref\": \"Lit\"}}"), kField + "onOpen/0", "needs a \"method\""},
        BadFile{"CallWithoutTarget", OnOpen("{\"method\": \"TurnOn\", \"component\": \"Lamp\"}"), kField + "onOpen/0",
                "needs a \"target\""},
        BadFile{"CallUnknownKey", OnOpen("{\"target\": {\"ref\": \"Lit\"}, \"method\": \"TurnOn\", \"when\": 1}"),
                kField + "onOpen/0", "unknown key \"when\""},
        BadFile{"CallUnknownComponent",
                OnOpen("{\"target\": {\"ref\": \"Lit\"}, \"component\": \"Fryer\", \"method\": \"TurnOn\"}"),
                kField + "onOpen/0/component", "unknown component type \"Fryer\""},
        BadFile{"CallUnknownMethod",
                OnOpen("{\"target\": {\"ref\": \"Lit\"}, \"component\": \"Lamp\", \"method\": \"Explode\"}"),
                kField + "onOpen/0/method", "Lamp has no method \"Explode\""},
        BadFile{"CallUnknownObjectMethod", OnOpen("{\"target\": {\"ref\": \"Lit\"}, \"method\": \"Explode\"}"),
                kField + "onOpen/0/method", "a scene object has no method \"Explode\""},
        BadFile{"CallBrokenTarget",
                OnOpen("{\"target\": {\"ref\": \"Nowhere\"}, \"component\": \"Lamp\", \"method\": \"TurnOn\"}"),
                kField + "onOpen/0/target", "no object at path \"Nowhere\""},
        BadFile{"CallTargetLacksComponent",
                OnOpen("{\"target\": {\"ref\": \"B\"}, \"component\": \"Lamp\", \"method\": \"TurnOn\"}"),
                kField + "onOpen/0/target", "\"B\" has no Lamp"},
        BadFile{"CallArgumentOfTheWrongKind",
                OnOpen("{\"target\": {\"ref\": \"Lit\"}, \"component\": \"Lamp\", \"method\": \"SetLevel\", \"arg\": \"loud\"}"),
                kField + "onOpen/0/arg", "Lamp.SetLevel takes a number, found a string"},
        BadFile{"CallArgumentToAMethodWithout",
                OnOpen("{\"target\": {\"ref\": \"Lit\"}, \"component\": \"Lamp\", \"method\": \"TurnOn\", \"arg\": 1}"),
                kField + "onOpen/0/arg", "Lamp.TurnOn takes no argument"},
        BadFile{"SetActiveWithAWord", OnOpen("{\"target\": {\"ref\": \"B\"}, \"method\": \"SetActive\", \"arg\": \"yes\"}"),
                kField + "onOpen/0/arg", "GameObject.SetActive takes a bool, found a string"},
        BadFile{"CallArgumentBrokenRef",
                OnOpen("{\"target\": {\"ref\": \"Lit\"}, \"component\": \"Lamp\", \"method\": \"Hold\", \"arg\": {\"ref\": \"X\"}}"),
                kField + "onOpen/0/arg", "no object at path \"X\""},
        BadFile{"ErrorInAChild",
                "{\"name\": \"A\", \"children\": [{\"name\": \"C\"}, {\"name\": \"D\", \"components\": [{\"type\": \"Nope\"}]}]}",
                "/objects/0/children/1/components/0/type", "unknown component type \"Nope\""},
        BadFile{"ChildrenNotAnArray", "{\"name\": \"A\", \"children\": {}}", "/objects/0/children",
                "expected an array of objects"}),
    ContentErrorCaseName);

// No fixture is used here, so the test creates its own scope. It is declared before the builder
// and thus destroyed after it.
TEST(ContentFiles, AMissingFileIsNamedWithTheReason) {
    EngineScope scope;
    Debug::SetEcho(false);
    auto b = SceneBuilder::ForScene("/nonexistent/Diner.json", "Diner", 1);
    // The missing file is reported when the builder runs, through the same error text as broken
    // content, and not by a null or an exception from ForScene.
    EXPECT_FALSE(b->RunToEnd());
    // Compares just the start of the line, so whatever follows "cannot open" may vary. With no
    // content to point into, the pointer is "/", as for text that does not parse.
    EXPECT_EQ(b->error().rfind("/nonexistent/Diner.json: /: cannot open", 0), 0u) << b->error();
}

}  // namespace
