/*
 * Tests content read from real files: templates and their instances, scene loading by name or
 * index, loads spread over frames, and reading ahead on a worker thread. Each test gets its own
 * temporary content folder, writes the files it needs, then drives the loaders directly or by
 * stepping the World. Templates live in a scene apart from the running one and are copied into it.
 * Loads requested through LoadScene or LoadSceneAsync advance only as the World is stepped, so the
 * number of steps is part of what several tests check.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/ContentPrefetch.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/SceneManager.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/scene/World.h"
#include "tests/engine/core_math/MathAsserts.h"
#include "tests/engine/data/ContentTypes.h"
#include "tests/support/EngineScope.h"

namespace fs = std::filesystem;

namespace {

// A content folder of its own for each test, written file by file.
class ContentDir : public ::testing::Test {
protected:
    EngineScope scope;
    void SetUp() override {
        RegisterContentTypes();
        Debug::SetEcho(false);
        // The process id and test name keep tests that run at the same time out of each other's
        // folders. Names of parameterised tests contain a slash, so the path gains a level, which
        // create_directories makes as well.
        dir = fs::temp_directory_path() /
              ("ng-content-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left. A folder that does not exist is no error here.
        fs::remove_all(dir);
        fs::create_directories(dir / "templates");
        fs::create_directories(dir / "scenes");
        // From here on Content::Path resolves inside this folder, so it must be set before
        // anything is loaded.
        Content::SetDir(dir.string());
        logId = Debug::AddListener([this](const std::string& m, LogType t) {
            if (t == LogType::Error) errors.push_back(m);
        });
    }
    void TearDown() override {
        Debug::RemoveListener(logId);
        fs::remove_all(dir);
    }
    void Write(const std::string& relative, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk when
        // Write returns. An existing file is replaced, and the subfolder must already exist.
        std::ofstream(dir / relative) << text;
    }
    std::unique_ptr<SceneBuilder> Build(const std::string& text) {
        // Nothing is written to scenes/Test.json: the text is passed in, and the path serves to
        // name the file in errors. The builder is returned before it has run, so a test can watch
        // it fail.
        return SceneBuilder::FromText(Content::Path("scenes/Test.json"), text, "Test", 1);
    }
    // Builds a scene from text and makes it the running one.
    Scene& Load(const std::string& text) {
        auto b = Build(text);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns
        // a reference. The builder has to run to its end before its scene is taken.
        EXPECT_TRUE(b->RunToEnd()) << b->error();
        World::Get().ReplaceActiveSceneNow(b->TakeScene());
        return World::Get().activeScene();
    }

    fs::path dir;
    std::vector<std::string> errors;
    int logId = 0;
};

// References inside a template start at its own root: "Grill" is the child and "." the Patty
// itself. In a scene they start at the scene, as in "Patty/Extra".
const char* kPatty = R"({"name": "Patty", "position": [0, 5, 0],
  "components": [{"type": "Griddle", "count": 1, "door": {"ref": "Grill"}, "spot": {"ref": "."},
                  "onOpen": [{"target": {"ref": "Grill"}, "component": "Lamp", "method": "TurnOn"}]}],
  "children": [{"name": "Grill", "position": [0, 1, 0], "components": [{"type": "Lamp"}]}]})";

class Templates : public ContentDir {
protected:
    void SetUp() override {
        // The base goes first, since it creates the folder that the template is written into.
        ContentDir::SetUp();
        Write("templates/Patty.json", kPatty);
    }
};

TEST_F(Templates, ATemplateLoadsOnceIntoTheTemplateSceneAndNeverRuns) {
    std::string err;
    SceneObject* t = TemplateLibrary::Get("Patty", &err);
    ASSERT_NE(t, nullptr) << err;
    // A second request returns the same object, so changing a template would change what later
    // copies start from.
    EXPECT_EQ(TemplateLibrary::Get("Patty"), t);
    EXPECT_EQ(t->scene(), &World::Get().templateScene());
    EXPECT_EQ(t->name, "Patty");
    auto g = t->GetComponent<Griddle>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->door.get(), t->Find("Grill"));
    EXPECT_EQ(g->spot.get(), &t->transform());
    EXPECT_FALSE(g->awoken());
    EXPECT_EQ(t->Find("Grill")->GetComponent<Lamp>()->awakes, 0);
    // The search does not reach the template scene, so game code looking for a Griddle does not
    // find the template's.
    EXPECT_EQ(FindObjectOfType<Griddle>(true), nullptr);
}

TEST_F(Templates, InstancesInAScenePlaceACopyWithOverrides) {
    Scene& s = Load(R"({"objects": [
        {"template": "Patty", "name": "First", "position": [1, 0, 0], "components": [{"type": "Griddle", "count": 5}]},
        {"template": "Patty"}]})");
    SceneObject* first = s.Find("First");
    SceneObject* second = s.Find("Patty");
    ASSERT_TRUE(first && second);
    // Naming a component type the template already has overrides that component; it does not add a
    // second one.
    EXPECT_EQ(first->GetComponents<Griddle>().size(), 1u);
    auto g1 = first->GetComponent<Griddle>();
    auto g2 = second->GetComponent<Griddle>();
    EXPECT_EQ(g1->count, 5);
    EXPECT_EQ(g2->count, 1);
    // References within the template are redirected to the matching object of each copy, so the
    // two instances do not share a Grill.
    EXPECT_EQ(g1->door.get(), first->Find("Grill"));
    EXPECT_EQ(g2->door.get(), second->Find("Grill"));
    EXPECT_EQ(g1->spot.get(), &first->transform());
    EXPECT_TRUE(Near(first->transform().position(), {1, 0, 0}));
    EXPECT_TRUE(Near(second->transform().position(), {0, 5, 0}));
    // The position given replaces the template's (0, 5, 0) and is not added to it. Grill keeps its
    // local (0, 1, 0) and lands at (1, 1, 0).
    EXPECT_TRUE(Near(first->Find("Grill")->transform().position(), {1, 1, 0}));
    EXPECT_TRUE(g1->awoken());
    EXPECT_EQ(first->Find("Grill")->GetComponent<Lamp>()->awakes, 1);

    // Event targets are redirected like fields: only the first copy's Grill is lit.
    g1->onOpen.Invoke();
    EXPECT_TRUE(first->Find("Grill")->GetComponent<Lamp>()->lit);
    EXPECT_FALSE(second->Find("Grill")->GetComponent<Lamp>()->lit);
    EXPECT_EQ(TemplateLibrary::Get("Patty")->GetComponent<Griddle>()->count, 1);
}

TEST_F(Templates, AnInstanceMayAddComponentsAndChildrenAndReferToThem) {
    // Patty's root has no Lamp, so that entry adds one, while the Griddle entry changes the
    // existing component. Its door points at a child which the same entry adds.
    Scene& s = Load(R"({"objects": [
        {"template": "Patty", "components": [{"type": "Lamp", "lit": true},
                                             {"type": "Griddle", "door": {"ref": "Patty/Extra"}}],
         "children": [{"name": "Extra"}]}]})");
    SceneObject* p = s.Find("Patty");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->GetComponent<Lamp>()->lit);
    EXPECT_EQ(p->GetComponent<Griddle>()->door.get(), s.Find("Patty/Extra"));
    EXPECT_NE(s.Find("Patty/Grill"), nullptr);
}

TEST_F(Templates, AReferenceToATemplateHoldsTheTemplateAndInstantiateCopiesIt) {
    Scene& s = Load(R"({"objects": [{"name": "Spawner", "components": [{"type": "Griddle", "prefab": {"template": "Patty"}}]}]})");
    auto spawner = s.Find("Spawner")->GetComponent<Griddle>();
    ASSERT_TRUE(spawner->prefab);
    // A template reference in a field gives the template itself, with no copy made until
    // Instantiate is called.
    EXPECT_EQ(spawner->prefab.get(), TemplateLibrary::Get("Patty"));

    // The position passed in takes the place of the template's own, so Grill ends up at (2, 0, 0)
    // + (0, 1, 0) = (2, 1, 0).
    SceneObject* copy = Instantiate(spawner->prefab.get(), Vector3(2, 0, 0), Quaternion::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->scene(), &s);
    EXPECT_EQ(copy->name, "Patty(Clone)");
    EXPECT_TRUE(copy->activeInHierarchy());
    auto g = copy->GetComponent<Griddle>();
    EXPECT_TRUE(g->awoken());
    EXPECT_EQ(g->door.get(), copy->Find("Grill"));
    EXPECT_TRUE(Near(copy->Find("Grill")->transform().position(), {2, 1, 0}));

    // Given a component, Instantiate copies the whole object and returns the copy's matching
    // component, so the child Grill exists there too.
    Griddle* byComponent = Instantiate(TemplateLibrary::Get("Patty")->GetComponent<Griddle>(), Vector3::zero,
                                       Quaternion::identity());
    ASSERT_NE(byComponent, nullptr);
    EXPECT_EQ(byComponent->door.get(), byComponent->gameObject().Find("Grill"));
}

TEST_F(Templates, AReferenceToAComponentOfATemplate) {
    Write("templates/Bulb.json", R"({"name": "Bulb", "components": [{"type": "Lamp", "lit": true}]})");
    // lamp names the component and lampByType leaves it to the field's type; both reach the same
    // Lamp.
    Scene& s = Load(R"({"objects": [{"name": "S", "components": [
        {"type": "Griddle", "lamp": {"template": "Bulb", "component": "Lamp"}, "lampByType": {"template": "Bulb"}}]}]})");
    auto g = s.Find("S")->GetComponent<Griddle>();
    Lamp* templateLamp = TemplateLibrary::Get("Bulb")->GetComponent<Lamp>();
    EXPECT_EQ(g->lamp.get(), templateLamp);
    EXPECT_EQ(g->lampByType.get(), templateLamp);
    Lamp* copy = Instantiate(g->lamp, Vector3::zero, Quaternion::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->lit);
    EXPECT_EQ(copy->awakes, 1);
    // Copying wakes the copy alone. The template's Lamp still has not had its Awake.
    EXPECT_EQ(templateLamp->awakes, 0);

    // Patty does have a Lamp, but on its child Grill. The lookup covers only the template's root,
    // so this is an error that gives the place of the field.
    auto b = Build(R"({"objects": [{"name": "S", "components": [{"type": "Griddle", "lamp": {"template": "Patty"}}]}]})");
    EXPECT_FALSE(b->RunToEnd());
    EXPECT_NE(b->error().find("/objects/0/components/0/lamp: template \"Patty\" has no Lamp"), std::string::npos)
        << b->error();
}

struct BadTemplate {
    // Becomes part of the gtest test name, so it has to be unique and made of letters and digits.
    const char* name;
    std::string text;
    std::string expected;  // part of the error line
};

// gtest finds this by argument type and prints the case's name in place of its raw bytes, so it
// must stay in the struct's namespace.
void PrintTo(const BadTemplate& c, std::ostream* os) { *os << c.name; }

// ContentDir is already a gtest Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class BadTemplates : public ContentDir, public ::testing::WithParamInterface<BadTemplate> {};

TEST_P(BadTemplates, AFailedTemplateNamesItsFileAndLeavesNothingBehind) {
    Write("templates/Bad.json", GetParam().text);
    // The count of roots is compared before and after, which shows that a half-built template is
    // removed again.
    size_t before = World::Get().templateScene().roots().size();
    std::string err;
    EXPECT_EQ(TemplateLibrary::Get("Bad", &err), nullptr);
    EXPECT_NE(err.find(GetParam().expected), std::string::npos) << err;
    EXPECT_EQ(World::Get().templateScene().roots().size(), before);

    auto b = Build(R"({"objects": [{"name": "Holder"}, {"template": "Bad"}]})");
    EXPECT_FALSE(b->RunToEnd());
    // A result of 0 from rfind with position 0 means the error starts with this text. The scene's
    // file and the entry's place come first, then the template's own message; the index is 1
    // because Holder is entry 0.
    EXPECT_EQ(b->error().rfind(Content::Path("scenes/Test.json") + ": /objects/1/template: ", 0), 0u) << b->error();
    EXPECT_NE(b->error().find(GetParam().expected), std::string::npos) << b->error();
}

// Places in the errors are counted from the template's root, with "/" for the document as a whole.
// ContainsItself gives only a fragment of its message, without file or place.
INSTANTIATE_TEST_SUITE_P(
    Files, BadTemplates,
    ::testing::Values(
        BadTemplate{"BadField", R"({"name": "Bad", "components": [{"type": "Lamp", "brightness": 2}]})",
                    "templates/Bad.json: /components/0/brightness: unknown field \"brightness\" of Lamp"},
        BadTemplate{"BrokenRef", R"({"name": "Bad", "components": [{"type": "Griddle", "door": {"ref": "Lid"}}]})",
                    "templates/Bad.json: /components/0/door: no object at path \"Lid\""},
        BadTemplate{"ErrorInChild", R"({"name": "Bad", "children": [{"name": "C", "layer": 99}]})",
                    "templates/Bad.json: /children/0/layer: expected a layer"},
        BadTemplate{"NotAnObject", "[]", "templates/Bad.json: /: a template is one object"},
        BadTemplate{"BadJson", "{\"name\": ", "templates/Bad.json: /: bad JSON at line 1"},
        BadTemplate{"ContainsItself", R"({"name": "Bad", "children": [{"template": "Bad"}]})", "contains itself"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentDir, AMissingTemplateIsNamed) {
    std::string err;
    EXPECT_EQ(TemplateLibrary::Get("Ghost", &err), nullptr);
    EXPECT_NE(err.find("no template \"Ghost\""), std::string::npos) << err;
    EXPECT_NE(err.find("templates/Ghost.json"), std::string::npos) << err;
    // A name that leaves the folder is refused as a name, with a different message from that of a
    // missing file.
    EXPECT_EQ(TemplateLibrary::Get("../scenes/Test", &err), nullptr);
    EXPECT_NE(err.find("bad template name"), std::string::npos) << err;
}

TEST_F(ContentDir, ATemplateFixedOnDiskLoadsOnTheNextTry) {
    Write("templates/Late.json", "{\"name\": ");
    // A failure is not remembered, so the next request reads the file again. Successful loads are
    // kept.
    EXPECT_EQ(TemplateLibrary::Get("Late"), nullptr);
    Write("templates/Late.json", R"({"name": "Late"})");
    EXPECT_NE(TemplateLibrary::Get("Late"), nullptr);
}

TEST_F(ContentDir, SceneLoadingByNameReplacesTheSceneOrKeepsTheOldOne) {
    // The order of this list gives the build indexes: Intro is 0, Diner 1 and Broken 2.
    Write("scenes/build.json", R"({"scenes": ["Intro", "Diner", "Broken"]})");
    Write("scenes/Intro.json", R"({"objects": [{"name": "Logo", "components": [{"type": "Lamp"}]}]})");
    Write("scenes/Diner.json", R"({"objects": [{"name": "Counter", "components": [{"type": "Lamp"}]}]})");
    Write("scenes/Broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    std::string err;
    ASSERT_TRUE(SceneManager::LoadBuildList(&err)) << err;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Intro", &err)) << err;
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Intro");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
    EXPECT_EQ(FindObjectOfType<Lamp>()->awakes, 1);

    // LoadScene only asks for the load. The step carries it out, and as it fails the error goes to
    // the log and Intro stays active.
    SceneManager::LoadScene("Broken");
    World::Get().Step(1.0 / 60);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Intro");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("scenes/Broken.json: /objects/0/components/0/type: unknown component type"), std::string::npos)
        << errors[0];

    // Index 1 is Diner. The failed load before it does not stop this one.
    SceneManager::LoadScene(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Intro");  // at the end of the frame
    World::Get().Step(1.0 / 60);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Diner");
    EXPECT_NE(World::Get().activeScene().Find("Counter"), nullptr);
    EXPECT_EQ(World::Get().activeScene().Find("Logo"), nullptr);
}

TEST_F(ContentDir, ABackgroundLoadBuildsOverFramesAndSwapsWhenAllowed) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < 100; ++i) text += std::string(i ? ", " : "") + "{\"name\": \"O" + std::to_string(i) + "\"}";
    Write("scenes/Big.json", text + "]}");
    auto op = SceneManager::LoadSceneAsync("Big");
    op->allowSceneActivation = false;
    World::Get().Step(1.0 / 60);
    // One step has started the work but not finished it, so progress lies between 0 and 0.9.
    EXPECT_GT(op->progress(), 0.0f);
    EXPECT_LT(op->progress(), 0.9f);
    for (int i = 0; i < 10; ++i) World::Get().Step(1.0 / 60);
    // 0.9 means that everything is built and waiting for permission. The last tenth comes with the
    // swap, so a loop waiting for 1.0 would not end while activation is held back.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    // The new objects cannot be found in the active scene until the swap, although they are
    // already built.
    EXPECT_EQ(World::Get().activeScene().Find("O5"), nullptr);
    op->allowSceneActivation = true;
    World::Get().Step(1.0 / 60);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(World::Get().activeScene().name(), "Big");
    EXPECT_NE(World::Get().activeScene().Find("O99"), nullptr);
}

// The windowed game loads for a time each frame instead of a count: with time to spare the whole
// scene is built in one frame; with none, each frame still makes one step, so a load always ends.
TEST_F(ContentDir, ALoadWithATimePerFrameBuildsWhatFitsInThatTime) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < 100; ++i) text += std::string(i ? ", " : "") + "{\"name\": \"O" + std::to_string(i) + "\"}";
    Write("scenes/Big.json", text + "]}");
    struct Case {
        double seconds;
        int frames;
        float progress;
    };
    // One frame parses, then one object a frame: 3 of the 100 objects (and the end marker) after 4.
    const float threeObjects = 0.9f * 3.0f / 101.0f;
    // An hour is time enough for the whole scene in one frame. With 1e-12 seconds, frame 1 parses
    // and frames 2 to 4 build one object each, so progress is 0.9 * 3 / 101, about 0.027.
    for (const Case& c : {Case{3600.0, 1, 0.9f}, Case{1e-12, 4, threeObjects}}) {
        SCOPED_TRACE(c.seconds);
        SceneManager::loadSecondsPerFrame = c.seconds;
        auto op = SceneManager::LoadSceneAsync("Big");
        op->allowSceneActivation = false;
        for (int i = 0; i < c.frames; ++i) World::Get().Step(1.0 / 60);
        EXPECT_FLOAT_EQ(op->progress(), c.progress);
        op->allowSceneActivation = true;
        // At one object a frame, about a hundred frames are still needed; the limit of 200 keeps a
        // stuck load from hanging the test.
        for (int i = 0; i < 200 && !op->isDone(); ++i) World::Get().Step(1.0 / 60);
        EXPECT_NE(World::Get().activeScene().Find("O99"), nullptr);
    }
}

// Files read ahead on the worker: a scene and the templates it names reach their loaders parsed,
// once each; a file written since it was read, or that does not parse, is read by its loader.
TEST_F(ContentDir, FilesReadAheadReachTheirLoadersOnceAndUnchanged) {
    Write("templates/Patty.json", kPatty);
    Write("templates/Nested.json", R"({"name": "Nested", "children": [{"template": "Patty"}]})");
    const std::string scene = R"({"objects": [{"name": "Counter", "components": [{"type": "Lamp"}]}, {"template": "Nested"}]})";
    Write("scenes/Ahead.json", scene);
    const std::string scenePath = SceneManager::ScenePath("Ahead");

    // A template is found when the file naming it is read: two levels down here.
    ContentPrefetch::Start({scenePath});
    // Wait returns once the worker has read everything, including templates found on the way, so
    // the Take calls below do not race it.
    ContentPrefetch::Wait();
    nlohmann::json doc;
    ASSERT_TRUE(ContentPrefetch::Take(scenePath, doc));
    EXPECT_EQ(doc["objects"][0]["name"], "Counter");
    ASSERT_TRUE(ContentPrefetch::Take(Content::Path("templates/Nested.json"), doc));
    EXPECT_EQ(doc["name"], "Nested");
    ASSERT_TRUE(ContentPrefetch::Take(Content::Path("templates/Patty.json"), doc));
    EXPECT_EQ(doc["name"], "Patty");
    EXPECT_FALSE(ContentPrefetch::Take(scenePath, doc)) << "a document is taken once";
    ContentPrefetch::Stop();

    // Once the scene is read, the file changes to Kounter: same size, and its time put back as
    // "unchanged".
    std::string renamed = scene;
    // Both names have 7 letters, so the file keeps its size.
    renamed.replace(renamed.find("Counter"), 7, "Kounter");
    auto readThenRename = [&] {
        Write("scenes/Ahead.json", scene);
        ContentPrefetch::Start({scenePath});
        ContentPrefetch::Wait();
        // The time is noted before the rewrite and put back after it. By size and time the file
        // then looks untouched, so the name that gets loaded tells which source was used: Counter
        // from the document read ahead, Kounter from disk.
        const auto stamp = fs::last_write_time(dir / "scenes/Ahead.json");
        Write("scenes/Ahead.json", renamed);
        fs::last_write_time(dir / "scenes/Ahead.json", stamp);
    };
    struct Case {
        const char* name;
        std::function<void()> afterRead;
        const char* loaded;
    };
    // The added space makes the file one byte longer, so the document read ahead no longer matches
    // and the disk is read. Stop drops the documents, with the same result.
    const Case cases[] = {
        {"unchanged: the document read ahead", [] {}, "Counter"},
        {"written since", [&] { Write("scenes/Ahead.json", renamed + " "); }, "Kounter"},
        {"forgotten by Stop", [] { ContentPrefetch::Stop(); }, "Kounter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readThenRename();
        c.afterRead();
        std::string err;
        ASSERT_TRUE(SceneManager::LoadSceneNow("Ahead", &err)) << err;
        EXPECT_NE(World::Get().activeScene().Find(c.loaded), nullptr);
        EXPECT_NE(World::Get().activeScene().Find("Nested/Patty/Grill"), nullptr);
        // Drops documents that were not taken, so the next case starts with none.
        ContentPrefetch::Stop();
    }

    // A file that does not parse reads the same error as without the worker.
    Write("scenes/Bad.json", "{\"objects\": [}");
    std::string plain, ahead;
    // Loaded first without the worker, to have the message that the second attempt must match
    // exactly.
    EXPECT_FALSE(SceneManager::LoadSceneNow("Bad", &plain));
    ContentPrefetch::Start({SceneManager::ScenePath("Bad")});
    ContentPrefetch::Wait();
    EXPECT_FALSE(SceneManager::LoadSceneNow("Bad", &ahead));
    EXPECT_EQ(ahead, plain);
    EXPECT_NE(plain.find("Bad.json: /: bad JSON"), std::string::npos) << plain;
    ContentPrefetch::Stop();
}

// A big document is freed on the worker; whenever it is handed over (no worker yet, the worker
// reading ahead, the worker stopped), the worker still finishes and the reads ahead still arrive.
TEST_F(ContentDir, DocumentsFreedOnTheWorkerHoldNothingUp) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < 400; ++i) text += std::string(i ? ", " : "") + "{\"name\": \"O" + std::to_string(i) + "\"}";
    Write("scenes/Ahead.json", text + "]}");
    const std::string scenePath = SceneManager::ScenePath("Ahead");
    // text lacks its closing "]}", so it is added here as it was for the file. Each call parses a
    // new document, because Discard takes ownership.
    auto bigDocument = [&] { return std::make_unique<nlohmann::json>(nlohmann::json::parse(text + "]}")); };
    struct Case {
        const char* name;
        bool before, during, afterStop;
    };
    const Case cases[] = {
        {"before the worker starts", true, false, false},
        {"while it reads ahead", false, true, false},
        {"after it was stopped", false, false, true},
        {"at every point", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No worker is running yet, so the document has to wait until Start.
        if (c.before) ContentPrefetch::Discard(bigDocument());
        ContentPrefetch::Start({scenePath});
        if (c.during)
            for (int i = 0; i < 3; ++i) ContentPrefetch::Discard(bigDocument());
        ContentPrefetch::Wait();
        nlohmann::json doc;
        // Has to come before Stop, which forgets the documents read ahead.
        ASSERT_TRUE(ContentPrefetch::Take(scenePath, doc));
        EXPECT_EQ(doc["objects"].size(), 400u);
        ContentPrefetch::Stop();
        if (c.afterStop) ContentPrefetch::Discard(bigDocument());
        // Must return even though the worker is stopped and a document may have been handed over
        // since.
        ContentPrefetch::Wait();
    }
    // A scene loaded in full hands its document over as its builder goes.
    std::string err;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Ahead", &err)) << err;
    EXPECT_NE(World::Get().activeScene().Find("O399"), nullptr);
    ContentPrefetch::Wait();
}

// Quitting on the loading screen: the half-built scene goes with the reset, while every system
// its objects may reach still exists, and the load reports that it was cancelled.
TEST_F(ContentDir, AResetCancelsAPendingLoadAndTakesItsHalfBuiltSceneAlong) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < 200; ++i)
        text += std::string(i ? ", " : "") + "{\"name\": \"T" + std::to_string(i) + "\", \"components\": [{\"type\": \"Tally\"}]}";
    Write("scenes/Half.json", text + "]}");
    // Taken as the baseline, since the counter is shared with the rest of the process.
    const int before = Tally::alive;
    auto op = SceneManager::LoadSceneAsync("Half");
    World::Get().Step(1.0 / 60);
    // One step must build some of the 200 objects but not all, or there would be no half-built
    // scene to cancel.
    ASSERT_GT(Tally::alive, before) << "part of the scene is built";
    ASSERT_FALSE(op->isDone());

    World::Get().Reset();
    // Checked right after Reset with no step between, so the half-built objects must be destroyed
    // within the call.
    EXPECT_EQ(Tally::alive, before);
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(op->error(), "the load was cancelled");
    for (int i = 0; i < 10; ++i) World::Get().Step(1.0 / 60);
    EXPECT_EQ(World::Get().activeScene().Find("T0"), nullptr) << "a cancelled load never takes over";
    // A cancelled load has failed but is not done, so code that waits on isDone has to look at
    // failed as well.
    EXPECT_FALSE(op->isDone());
}

}  // namespace
