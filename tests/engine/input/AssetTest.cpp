/*
 * Checks how input-action JSON is loaded, from outright refusal to a full comparison of the game's
 * own asset. Small helpers nest action and binding fragments into a document, and two parameter
 * tables feed them to the loader. One table holds broken documents, which must yield no asset and
 * an exact error; the other holds documents that must load, with unsupported bindings dropped
 * under a single warning captured from the log. The last test loads the real asset and compares
 * its maps, actions, bindings and control scheme with literal tables, in order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputActionAsset.h"

namespace {
// Loads JSON that must be refused and returns the loader's error text. If the loader accepts it,
// the test fails here and prints the document, and the caller's comparison fails too unless err
// was filled.
std::string Error(const std::string& json) {
    std::string err;
    auto a = InputActionAsset::FromJson(json, "bad.inputactions", &err);
    EXPECT_FALSE(a) << "accepted: " << json;
    return err;
}

// The valid action for cases whose fault lies in a binding; its name is the one Bind() refers to.
const char* kAction = R"({"name":"Fire","type":"Button","id":"a"})";
// The fragments are pasted unchecked, which lets a case put faulty JSON at a chosen place. Empty
// strings give empty arrays.
std::string Map(const std::string& actions, const std::string& bindings) {
    return R"({"name":"M","id":"m","actions":[)" + actions + R"(],"bindings":[)" + bindings + "]}";
}
std::string Doc(const std::string& maps) { return R"({"name":"T","maps":[)" + maps + "]}"; }
// The extra text follows a comma, so it must hold at least one field. The id is fixed, so a second
// binding in the same document is written out in full with an id of its own.
std::string Bind(const std::string& extra) { return R"({"id":"b","action":"Fire",)" + extra + "}"; }
}  // namespace

struct BadAsset {
    // Becomes the test's name once other characters are replaced by underscores, so it must still
    // be unique after that.
    const char* what;
    std::string json;
    // The complete error: file name, JSON path of the fault, then the reason. The file name is the
    // one Error() passes to the loader.
    std::string message;
};

// Runs one test per table row, each with a document that must be refused.
class MalformedAsset : public ::testing::TestWithParam<BadAsset> {};

TEST_P(MalformedAsset, IsRefusedNamingFileAndPlace) {
    // The whole text is compared, so rewording an error or changing the path it reports means
    // updating the table.
    EXPECT_EQ(Error(GetParam().json), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedAsset,
    ::testing::Values(
        BadAsset{"syntax", "{\"name\": \"T\",\n \"maps\": [}", "bad.inputactions: /: bad JSON at line 2, column 11: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
        BadAsset{"not an object", "[]", "bad.inputactions: /: an input-action asset is an object, found an array"},
        BadAsset{"no maps", R"({"name":"T"})", "bad.inputactions: /: missing field \"maps\""},
        BadAsset{"no name", R"({"maps":[]})", "bad.inputactions: /: missing field \"name\""},
        BadAsset{"map without name", Doc(R"({"id":"m","actions":[],"bindings":[]})"), "bad.inputactions: /maps/0: missing field \"name\""},
        BadAsset{"map without actions", Doc(R"({"name":"M","id":"m","bindings":[]})"), "bad.inputactions: /maps/0: missing field \"actions\""},
        BadAsset{"two maps of one name", Doc(Map("", "") + "," + R"({"name":"M","id":"m2","actions":[],"bindings":[]})"),
                 "bad.inputactions: /maps/1/name: a second map named \"M\""},
        BadAsset{"action without type", Doc(Map(R"({"name":"Fire","id":"a"})", "")), "bad.inputactions: /maps/0/actions/0: missing field \"type\""},
        BadAsset{"unknown action type", Doc(Map(R"({"name":"Fire","type":"Toggle","id":"a"})", "")),
                 "bad.inputactions: /maps/0/actions/0/type: unknown action type \"Toggle\" (expected Value, Button or PassThrough)"},
        BadAsset{"name of wrong type", Doc(Map(R"({"name":7,"type":"Button","id":"a"})", "")),
                 "bad.inputactions: /maps/0/actions/0/name: expected a string, found an integer"},
        BadAsset{"duplicate action", Doc(Map(std::string(kAction) + R"(,{"name":"Fire","type":"Value","id":"a2"})", "")),
                 "bad.inputactions: /maps/0/actions/1/name: a second action named \"Fire\" in map \"M\""},
        BadAsset{"duplicate id", Doc(Map(std::string(kAction) + R"(,{"name":"Jump","type":"Value","id":"a"})", "")),
                 "bad.inputactions: /maps/0/actions/1/id: id \"a\" is already used at /maps/0/actions/0/id"},
        BadAsset{"unknown processor", Doc(Map(R"({"name":"Fire","type":"Value","id":"a","processors":"StickDeadZoen"})", "")),
                 "bad.inputactions: /maps/0/actions/0/processors: unknown processor \"StickDeadZoen\""},
        BadAsset{"bad processor value", Doc(Map(kAction, Bind(R"J("path":"<Gamepad>/leftStick","processors":"StickDeadzone(min=low)")J"))),
                 "bad.inputactions: /maps/0/bindings/0/processors: bad value \"low\" for min in processor \"StickDeadzone\""},
        BadAsset{"binding without path", Doc(Map(kAction, Bind(R"("groups":"")"))), "bad.inputactions: /maps/0/bindings/0: missing field \"path\""},
        BadAsset{"binding to a missing action", Doc(Map(kAction, R"({"id":"b","action":"Jump","path":"<Keyboard>/space"})")),
                 "bad.inputactions: /maps/0/bindings/0/action: no action \"Jump\" in map \"M\""},
        BadAsset{"part without composite", Doc(Map(kAction, Bind(R"("name":"up","path":"<Keyboard>/w","isPartOfComposite":true)"))),
                 "bad.inputactions: /maps/0/bindings/0: a composite part with no composite before it"},
        BadAsset{"part of the wrong name",
                 Doc(Map(kAction, Bind(R"("path":"2DVector","isComposite":true)") + "," +
                                      R"({"id":"p","action":"Fire","name":"forward","path":"<Keyboard>/w","isPartOfComposite":true})")),
                 "bad.inputactions: /maps/0/bindings/1/name: \"forward\" is not a part of composite \"2DVector\""},
        BadAsset{"unknown interaction", Doc(Map(kAction, Bind(R"("path":"<Keyboard>/w","interactions":"Hlod")"))),
                 "bad.inputactions: /maps/0/bindings/0/interactions: unknown interaction \"Hlod\" (Press, Hold, Tap, SlowTap or MultiTap)"},
        BadAsset{"interaction parameter", Doc(Map(R"J({"name":"Fire","type":"Button","id":"a","interactions":"Hold(duraton=1)"})J", "")),
                 "bad.inputactions: /maps/0/actions/0/interactions: interaction \"Hold\" has no parameter \"duraton\""},
        BadAsset{"scheme without group", R"({"name":"T","maps":[],"controlSchemes":[{"name":"Gamepad"}]})",
                 "bad.inputactions: /controlSchemes/0: missing field \"bindingGroup\""}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "not an
        // object" becomes not_an_object.
        std::string n = info.param.what;
        // isalnum is undefined for negative values, and a plain char can be negative, hence the
        // cast.
        for (auto& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// What other tools write every day: the asset loads; a binding for a device or composite this
// game lacks is left out with one warning naming the file and the binding, and the rest stays.
struct ToolAsset {
    const char* what;
    // Starts with a comma, because it is pasted directly behind the first binding. The first entry
    // here therefore has index 1 in the map.
    std::string bindings;  // after a first binding to <Keyboard>/space
    std::vector<std::string> paths;  // every binding kept, in order
    // Also selects the check: an empty string demands that no warning was logged at all.
    std::string warning;  // part of the one warning, or "" for none
};

// Runs one test per table row, each with a document that must load even if some of its bindings
// are dropped.
class ToolWrittenAsset : public ::testing::TestWithParam<ToolAsset> {};

TEST_P(ToolWrittenAsset, LoadsAndSkipsOnlyWhatTheGameCannotRead) {
    const ToolAsset& c = GetParam();
    std::vector<std::string> warnings;
    // Collects warnings only, so other log output does not affect the count. The callback holds a
    // reference to the local vector and must be removed before that vector goes away.
    int listener = Debug::AddListener([&](const std::string& m, LogType t) {
        if (t == LogType::Warning) warnings.push_back(m);
    });
    std::string err;
    // Fire carries an interaction of its own and Move is there for rows that need a Value action.
    // The adjacent string literals are joined by the compiler; the first needs the J delimiter
    // because its text contains a parenthesis followed by a quote.
    auto asset = InputActionAsset::FromJson(
        Doc(Map(R"J({"name":"Fire","type":"Button","id":"a","interactions":"Press(behavior=2)"},)J"
                R"({"name":"Move","type":"Value","id":"v"})",
                Bind(R"("path":"<Keyboard>/space")") + c.bindings)),
        "tool.inputactions", &err);
    // Removed before the ASSERT below, which returns early on failure and would leave the callback
    // pointing at a dead vector.
    Debug::RemoveListener(listener);
    ASSERT_TRUE(asset) << err;
    std::vector<std::string> paths;
    // The kept paths are compared in order, so a dropped binding, an extra one or a reordering all
    // fail the test.
    for (const InputBinding* b : asset->bindings()) paths.push_back(b->path);
    EXPECT_EQ(paths, c.paths);
    if (c.warning.empty()) {
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty vector.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        return;
    }
    // One skipped item means one warning, even for a composite whose parts are dropped with it.
    // The ASSERT also guards the indexing below.
    ASSERT_EQ(warnings.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test. Index 1 is the
    // first binding after the space key.
    EXPECT_EQ(warnings[0].rfind("tool.inputactions: /maps/0/bindings/1/path: binding skipped: ", 0), 0u) << warnings[0];
    EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
}

// The first three rows must load without any warning. In the others an unknown device, control or
// composite costs only that binding, unlike an unknown processor or interaction, which refuses the
// whole asset. The composite row drops the two parts as well, although their keys exist, because
// they mean nothing without their composite. The trailing <Keyboard>/k binding shows that loading
// goes on after a skip.
INSTANTIATE_TEST_SUITE_P(
    Table, ToolWrittenAsset,
    ::testing::Values(
        ToolAsset{"interactions", R"J(,{"id":"i","action":"Fire","path":"<Keyboard>/e","interactions":"Hold(duration=0.4),Tap,SlowTap(duration=1),MultiTap(tapCount=2,tapTime=0.2,tapDelay=0.5),Press(pressPoint=0.5,behavior=1)"})J",
                  {"<Keyboard>/space", "<Keyboard>/e"}, ""},
        ToolAsset{"device usage", R"(,{"id":"u","action":"Move","path":"<Gamepad>{Player1}/leftStick"})",
                  {"<Keyboard>/space", "<Gamepad>{Player1}/leftStick"}, ""},
        ToolAsset{"touch tap", R"(,{"id":"t","action":"Fire","path":"<Touchscreen>/primaryTouch/tap"})",
                  {"<Keyboard>/space", "<Touchscreen>/primaryTouch/tap"}, ""},
        ToolAsset{"device the game lacks", R"(,{"id":"w","action":"Fire","path":"<Wheel>/pedal"},{"id":"k","action":"Fire","path":"<Keyboard>/k"})",
                  {"<Keyboard>/space", "<Keyboard>/k"}, "unknown device \"<Wheel>\""},
        ToolAsset{"control the game lacks", R"(,{"id":"g","action":"Fire","path":"<Gamepad>/buttonSouht"})",
                  {"<Keyboard>/space"}, "unknown control \"buttonSouht\" on <Gamepad>"},
        ToolAsset{"composite the game lacks",
                  R"(,{"id":"c","action":"Move","path":"3DVector","isComposite":true},)"
                  R"({"id":"c1","action":"Move","name":"up","path":"<Keyboard>/w","isPartOfComposite":true},)"
                  R"({"id":"c2","action":"Move","name":"down","path":"<Keyboard>/s","isPartOfComposite":true},)"
                  R"({"id":"k","action":"Fire","path":"<Keyboard>/k"})",
                  {"<Keyboard>/space", "<Keyboard>/k"}, "unknown composite \"3DVector\""}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (auto& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// A plain test can share this name, because the parameterized ones are registered as
// Table/ToolWrittenAsset.
TEST(ToolWrittenAsset, AUsageAndATapReadTheDevicesTheGameHas) {
    InputControl stick, tap;
    std::string err;
    // The usage in braces does not get in the way of finding the control: the path resolves to a
    // stick with index 0.
    ASSERT_TRUE(InputControl::Resolve("<Gamepad>{Player1}/leftStick", stick, err)) << err;
    EXPECT_EQ(stick.kind, InputControl::Kind::PadStick);
    EXPECT_EQ(stick.index, 0);
    ASSERT_TRUE(InputControl::Resolve("<Touchscreen>/primaryTouch/tap", tap, err)) << err;
    // A tap resolves to the touch press kind.
    EXPECT_EQ(tap.kind, InputControl::Kind::TouchPress);
    // A device and usage with no control after them name nothing to read, so this must fail.
    EXPECT_FALSE(InputControl::Resolve("<Gamepad>{Player1}", stick, err));
}

// Any change to the asset's maps, actions, bindings or scheme has to be repeated in the tables
// here, including changes of order.
TEST(ShippedAsset, HoldsBothMapsAsTheGameNeedsThem) {
    std::string err;
    // Unlike the other tests, this one goes through Load() with a path, so the asset must be
    // reachable from where the tests run.
    auto asset = InputActionAsset::Load("input/NewInputSystem.inputactions", &err);
    ASSERT_TRUE(asset) << err;
    EXPECT_EQ(asset->name(), "NewInputSystem");
    ASSERT_EQ(asset->actionMaps().size(), 2u);

    InputActionMap* player = asset->FindActionMap("Player");
    // ASSERT stops the test here, since everything below dereferences the map.
    ASSERT_TRUE(player);
    // One expected action; row i is compared with the action at position i of the map.
    struct A {
        const char* name;
        InputActionType type;
        const char* control;
        const char* processors;
        bool initial;
    };
    // Movement has no processor here because its StickDeadzone sits on the left-stick binding
    // below, while RightStick has it on the action and none on its binding. Each stick so names
    // the deadzone in one place.
    const A playerActions[] = {
        {"Movement", InputActionType::Value, "Vector2", "", true},
        {"RightStick", InputActionType::Value, "Vector2", "StickDeadzone", true},
        {"LeftClick", InputActionType::Button, "Button", "", false},
        {"RightClick", InputActionType::Button, "Button", "", false},
        {"E_Button", InputActionType::Button, "Button", "", false},
        {"R_Button", InputActionType::Button, "Button", "", false},
        {"Crouch", InputActionType::Button, "Button", "", false},
    };
    // The sizes must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(player->actions().size(), std::size(playerActions));
    for (size_t i = 0; i < std::size(playerActions); ++i) {
        auto& a = *player->actions()[i];
        EXPECT_EQ(a.name(), playerActions[i].name);
        EXPECT_EQ(a.type(), playerActions[i].type) << a.name();
        EXPECT_EQ(a.expectedControlType, playerActions[i].control) << a.name();
        EXPECT_EQ(a.processors, playerActions[i].processors) << a.name();
        EXPECT_EQ(a.initialStateCheck, playerActions[i].initial) << a.name();
    }
    // One expected binding, compared by position in the same way. Order matters because parts
    // belong to the composite listed before them.
    struct B {
        const char* action;
        const char* name;
        const char* path;
        const char* groups;
        const char* processors;
        bool composite, part;
    };
    // The composite row names its kind in the path and has no group; the groups stand on its four
    // parts.
    const B playerBindings[] = {
        {"Movement", "", "<Gamepad>/leftStick", "Gamepad", "StickDeadzone", false, false},
        {"Movement", "2D Vector", "2DVector", "", "", true, false},
        {"Movement", "up", "<Gamepad>/dpad/up", "Gamepad", "", false, true},
        {"Movement", "down", "<Gamepad>/dpad/down", "Gamepad", "", false, true},
        {"Movement", "left", "<Gamepad>/dpad/left", "Gamepad", "", false, true},
        {"Movement", "right", "<Gamepad>/dpad/right", "Gamepad", "", false, true},
        {"RightStick", "", "<Gamepad>/rightStick", "Gamepad", "", false, false},
        {"LeftClick", "", "<Gamepad>/buttonSouth", "Gamepad", "", false, false},
        {"RightClick", "", "<Gamepad>/buttonEast", "Gamepad", "", false, false},
        {"E_Button", "", "<Gamepad>/leftShoulder", "Gamepad", "", false, false},
        {"R_Button", "", "<Gamepad>/buttonNorth", "Gamepad", "", false, false},
        {"Crouch", "", "<Gamepad>/rightShoulder", "Gamepad", "", false, false},
    };
    ASSERT_EQ(player->bindings().size(), std::size(playerBindings));
    for (size_t i = 0; i < std::size(playerBindings); ++i) {
        auto& b = player->bindings()[i];
        // The row number is printed on failure, because the action name does not identify a row:
        // Movement alone has six.
        EXPECT_EQ(b.action, playerBindings[i].action) << i;
        EXPECT_EQ(b.name, playerBindings[i].name) << i;
        EXPECT_EQ(b.path, playerBindings[i].path) << i;
        EXPECT_EQ(b.groups, playerBindings[i].groups) << i;
        EXPECT_EQ(b.processors, playerBindings[i].processors) << i;
        EXPECT_EQ(b.isComposite, playerBindings[i].composite) << i;
        EXPECT_EQ(b.isPartOfComposite, playerBindings[i].part) << i;
        // No binding in this map may have an interaction, so the tables need no column for it.
        EXPECT_TRUE(b.interactions.empty());
    }

    InputActionMap* ui = asset->FindActionMap("UI");
    ASSERT_TRUE(ui);
    // Here initialStateCheck does not follow the action type: Point and Click have it, and the
    // other pass-through actions do not.
    const A uiActions[] = {
        {"Navigate", InputActionType::PassThrough, "Vector2", "", false},
        {"Submit", InputActionType::Button, "Button", "", false},
        {"Cancel", InputActionType::Button, "Button", "", false},
        {"Point", InputActionType::PassThrough, "Vector2", "", true},
        {"Click", InputActionType::PassThrough, "Button", "", true},
        {"ScrollWheel", InputActionType::PassThrough, "Vector2", "", false},
        {"MiddleClick", InputActionType::PassThrough, "Button", "", false},
        {"RightClick", InputActionType::PassThrough, "Button", "", false},
        {"TrackedDevicePosition", InputActionType::PassThrough, "Vector3", "", false},
        {"TrackedDeviceOrientation", InputActionType::PassThrough, "Quaternion", "", false},
    };
    ASSERT_EQ(ui->actions().size(), std::size(uiActions));
    for (size_t i = 0; i < std::size(uiActions); ++i) {
        auto& a = *ui->actions()[i];
        EXPECT_EQ(a.name(), uiActions[i].name);
        EXPECT_EQ(a.type(), uiActions[i].type) << a.name();
        EXPECT_EQ(a.expectedControlType, uiActions[i].control) << a.name();
        EXPECT_EQ(a.initialStateCheck, uiActions[i].initial) << a.name();
        // Checked directly instead of from the table: no action in this map has a processor.
        EXPECT_TRUE(a.processors.empty());
    }
    // Joystick, pen, touch and XR bindings must all be kept, so the loader has to know these
    // devices; a skipped one would break the count below. The Keyboard composite lists each
    // direction twice, once for a letter and once for an arrow key, so a part name may repeat
    // within one composite. Groups are compared as written, including the leading semicolon.
    const B uiBindings[] = {
        {"Navigate", "Gamepad", "2DVector", "", "", true, false},
        {"Navigate", "up", "<Gamepad>/leftStick/up", ";Gamepad", "", false, true},
        {"Navigate", "down", "<Gamepad>/leftStick/down", ";Gamepad", "", false, true},
        {"Navigate", "left", "<Gamepad>/leftStick/left", ";Gamepad", "", false, true},
        {"Navigate", "right", "<Gamepad>/leftStick/right", ";Gamepad", "", false, true},
        {"Navigate", "", "<Gamepad>/dpad", ";Gamepad", "", false, false},
        {"Navigate", "Joystick", "2DVector", "", "", true, false},
        {"Navigate", "up", "<Joystick>/stick/up", "Joystick", "", false, true},
        {"Navigate", "down", "<Joystick>/stick/down", "Joystick", "", false, true},
        {"Navigate", "left", "<Joystick>/stick/left", "Joystick", "", false, true},
        {"Navigate", "right", "<Joystick>/stick/right", "Joystick", "", false, true},
        {"Navigate", "Keyboard", "2DVector", "", "", true, false},
        {"Navigate", "up", "<Keyboard>/w", "Keyboard&Mouse", "", false, true},
        {"Navigate", "up", "<Keyboard>/upArrow", "Keyboard&Mouse", "", false, true},
        {"Navigate", "down", "<Keyboard>/s", "Keyboard&Mouse", "", false, true},
        {"Navigate", "down", "<Keyboard>/downArrow", "Keyboard&Mouse", "", false, true},
        {"Navigate", "left", "<Keyboard>/a", "Keyboard&Mouse", "", false, true},
        {"Navigate", "left", "<Keyboard>/leftArrow", "Keyboard&Mouse", "", false, true},
        {"Navigate", "right", "<Keyboard>/d", "Keyboard&Mouse", "", false, true},
        {"Navigate", "right", "<Keyboard>/rightArrow", "Keyboard&Mouse", "", false, true},
        {"Submit", "", "*/{Submit}", "Keyboard&Mouse;Gamepad;Touch;Joystick;XR", "", false, false},
        {"Cancel", "", "*/{Cancel}", "Keyboard&Mouse;Gamepad;Touch;Joystick;XR", "", false, false},
        {"Point", "", "<Mouse>/position", "Keyboard&Mouse", "", false, false},
        {"Point", "", "<Pen>/position", "Keyboard&Mouse", "", false, false},
        {"Point", "", "<Touchscreen>/touch*/position", "Touch", "", false, false},
        {"Click", "", "<Mouse>/leftButton", ";Keyboard&Mouse", "", false, false},
        {"Click", "", "<Pen>/tip", ";Keyboard&Mouse", "", false, false},
        {"Click", "", "<Touchscreen>/touch*/press", "Touch", "", false, false},
        {"Click", "", "<XRController>/trigger", "XR", "", false, false},
        {"ScrollWheel", "", "<Mouse>/scroll", ";Keyboard&Mouse", "", false, false},
        {"MiddleClick", "", "<Mouse>/middleButton", ";Keyboard&Mouse", "", false, false},
        {"RightClick", "", "<Mouse>/rightButton", ";Keyboard&Mouse", "", false, false},
        {"TrackedDevicePosition", "", "<XRController>/devicePosition", "XR", "", false, false},
        {"TrackedDeviceOrientation", "", "<XRController>/deviceRotation", "XR", "", false, false},
    };
    ASSERT_EQ(ui->bindings().size(), std::size(uiBindings));
    // Every Navigate direction appears in several rows, so the printed index is what locates a
    // mismatch.
    for (size_t i = 0; i < std::size(uiBindings); ++i) {
        auto& b = ui->bindings()[i];
        EXPECT_EQ(b.action, uiBindings[i].action) << i;
        EXPECT_EQ(b.name, uiBindings[i].name) << i;
        EXPECT_EQ(b.path, uiBindings[i].path) << i;
        EXPECT_EQ(b.groups, uiBindings[i].groups) << i;
        EXPECT_EQ(b.isComposite, uiBindings[i].composite) << i;
        EXPECT_EQ(b.isPartOfComposite, uiBindings[i].part) << i;
    }

    // The bindings also name groups such as Touch and XR, which have no scheme here, so a group
    // does not need a scheme for the asset to load.
    ASSERT_EQ(asset->controlSchemes().size(), 1u);
    EXPECT_EQ(asset->controlSchemes()[0].name, "Gamepad");
    // Bindings refer to this group, not to the scheme's name; the two merely have the same text
    // here.
    EXPECT_EQ(asset->controlSchemes()[0].bindingGroup, "Gamepad");
    // The scheme lists no devices it requires.
    EXPECT_TRUE(asset->controlSchemes()[0].deviceRequirements.empty());
}
