/*
 * Checks the shipped scene and template JSON against the C++ that runs it, so that a mismatch
 * shows up as a test failure. Two tests walk the raw documents, one comparing reaction ids sent
 * with ids answered, the other looking up bound methods in the type registry. A third goes the
 * opposite way, picking method declarations out of the game headers by regular expression and
 * looking those up. The last builds the content into objects and inspects their components. Paths
 * start from the content directory, whose parent is taken as the source root, so the tests need
 * the source tree on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/Content.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/World.h"
#include "game/core/Interactable.h"
#include "game/core/TriggerObject.h"
#include "tests/support/GameScope.h"

// Traps for the people who write scenes and templates: ids the code sends that no scene answers,
// actions bound to operations that do not exist or cannot be bound, and interactables that the
// player can never press.
namespace {

namespace fs = std::filesystem;

// Reaction ids the code sends that no shipped content answers, each with why. When content
// answers one, drop it from here; a new id the code sends is answered in content or listed here.
const std::map<std::string, std::string> kUnanswered = {
    {"EndCredit", "the knife hit the killer: the ending's scene reactions are not in the diner yet"},
    {"TurnOffMusic", "the day screen silences the menu music, and the diner plays none"},
};

// Relies on the content directory lying directly under the source root and on NG_CONTENT_DIR
// having no trailing slash, since parent_path() of "a/content/" is "a/content".
fs::path SourceRoot() { return fs::path(NG_CONTENT_DIR).parent_path(); }

// The extension includes its dot, as in ".json". Directory iteration has no defined order, so the
// sort keeps failure messages and results the same from run to run. A missing directory throws.
std::vector<fs::path> Files(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> out;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == extension) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// A file that cannot be opened yields an empty string rather than an error here; the JSON parse in
// ShippedDocuments then throws on it.
std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Names are bare stems without their subfolder, and callers rebuild the path as folder/name.json,
// so a document has to sit directly in its folder. Files named build.json are passed over.
std::vector<std::string> ShippedNames(const std::string& folder) {
    std::vector<std::string> out;
    for (const fs::path& p : Files(Content::Path(folder), ".json"))
        if (p.stem() != "build") out.push_back(p.stem().string());
    return out;
}

// Every shipped scene and template as written, by file name.
std::vector<std::pair<std::string, nlohmann::json>> ShippedDocuments() {
    std::vector<std::pair<std::string, nlohmann::json>> out;
    for (const char* folder : {"scenes", "templates"})
        for (const std::string& name : ShippedNames(folder)) {
            const std::string file = std::string(folder) + "/" + name + ".json";
            out.emplace_back(file, nlohmann::json::parse(Read(Content::Path(file))));
        }
    return out;
}

// Visits an object before its children and passes over scalars: {"a":[{"b":1}]} gives the outer
// object, then {"b":1}. A return inside the visitor ends only that one visit; the children are
// still walked.
template <class F> void Walk(const nlohmann::json& j, const F& visit) {
    if (j.is_object()) {
        visit(j);
        for (auto& [k, v] : j.items()) Walk(v, visit);
    } else if (j.is_array()) {
        for (auto& v : j) Walk(v, visit);
    }
}

// Literal ids handed to the senders of reactions in the game's and the app's sources, with
// where each is sent.
std::map<std::string, std::vector<std::string>> IdsSentByCode() {
    // The string literal must directly follow the opening parenthesis: Send("EndCredit") yields
    // EndCredit, while an id held in a variable or placed on the next line is not seen. The
    // leading \b keeps longer names that merely end in one of these words from matching.
    static const std::regex send(R"re(\b(?:InvokeReaction|Send|SendReaction|Reaction)\("([^"]+)")re");
    std::map<std::string, std::vector<std::string>> out;
    for (const char* dir : {"game", "app"})
        for (const fs::path& p : Files(SourceRoot() / dir, ".cpp")) {
            std::ifstream in(p);
            std::string line;
            // Counting from 1 makes the recorded place read as file:line. The inner loop collects
            // several sends on one line, and its iterator points into the line, which must stay
            // unchanged until the loop ends.
            for (int n = 1; std::getline(in, line); ++n)
                for (auto it = std::sregex_iterator(line.begin(), line.end(), send); it != std::sregex_iterator(); ++it)
                    out[(*it)[1]].push_back(fs::relative(p, SourceRoot()).string() + ":" + std::to_string(n));
        }
    return out;
}

TEST(ContentTraps, EveryReactionIdTheGameSendsIsAnsweredByShippedContent) {
    std::set<std::string> answered;
    std::map<std::string, std::vector<std::string>> sent = IdsSentByCode();
    // Has to come before the documents are walked, because the walk adds the content's own ids to
    // the same map and would hide a source scan that found nothing.
    ASSERT_FALSE(sent.empty()) << "no sender of reactions found under " << SourceRoot();
    for (const auto& [file, doc] : ShippedDocuments())
        Walk(doc, [&](const nlohmann::json& o) {
            if (o.contains("reactionID") && o["reactionID"].is_string()) answered.insert(o["reactionID"].get<std::string>());
            // Ids the content itself sends: a switch's reaction name, a forced reaction.
            if (o.contains("reactionName") && o["reactionName"].is_string())
                sent[o["reactionName"].get<std::string>()].push_back(file);
            // The argument counts as a reaction id only for this method; with other methods it is
            // left alone.
            if (o.value("method", "") == "ForceInvokeReactionWithID" && o.contains("arg") && o["arg"].is_string())
                sent[o["arg"].get<std::string>()].push_back(file);
        });
    // Judged only after all documents have been read, since one scene may answer an id that
    // another sends. An id in kUnanswered that content has since answered is not reported, so
    // removing it stays a manual step.
    for (const auto& [id, where] : sent) {
        if (answered.count(id) || kUnanswered.count(id)) continue;
        ADD_FAILURE() << "the reaction id \"" << id << "\" (sent at " << ::testing::PrintToString(where)
                      << ") is answered by no ReactionObject in content/scenes or content/templates; answer it there, "
                         "or list it with its reason among the ids left unanswered on purpose at the top of this test";
    }
}

TEST(ContentTraps, EveryBoundActionNamesAnOperationItsComponentHas) {
    int calls = 0;
    for (const auto& [file, doc] : ShippedDocuments())
        Walk(doc, [&, &file = file](const nlohmann::json& o) {
            // An object counts as a bound action when it has both a target and a textual method;
            // other objects are ignored and do not raise the count.
            if (!o.contains("target") || !o.contains("method") || !o["method"].is_string()) return;
            ++calls;
            const std::string method = o["method"].get<std::string>();
            // An action that names no component is treated as aimed at the scene object itself.
            const std::string component = o.value("component", "GameObject");
            if (component == "GameObject") {
                EXPECT_EQ(method, "SetActive") << file << ": a scene object offers only SetActive, not " << method;
                return;
            }
            const TypeInfo* type = TypeRegistry::Get().Find(component);
            // The assertion returns from the lambda only, which prevents the null dereference
            // below while the walk goes on to the next action.
            ASSERT_NE(type, nullptr) << file << ": no component type " << component;
            // Accepted for any registered component without a lookup in its method table.
            if (method == "SetEnabled") return;
            EXPECT_NE(type->FindMethod(method), nullptr) << file << ": " << component << " has no bindable " << method;
        });
    EXPECT_GT(calls, 0) << "no bound action found in the shipped content";
}

// The public operations of the game's components as their headers declare them: no argument, or
// one of a basic type, not static, not const. The lifecycle and platform callbacks are the
// engine's; the hooks ending in "Virtual" (and SecondStart) are reached through the guarded
// operations Press, Drag, Use and so on, which are bindable themselves; coroutines (Task) run
// only when started.
struct Operation {
    std::string header, type, name;
};

// Scans headers line by line, keeping the current class, the brace depth and the access section.
// It is no parser: it depends on class heads and declarations each fitting on one line.
std::vector<Operation> DeclaredOperations() {
    static const std::set<std::string> engineCallbacks = {
        "Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy",
        "OnTriggerEnter", "OnTriggerStay", "OnTriggerExit", "OnCollisionEnter", "OnCollisionStay", "OnCollisionExit",
        "OnAnimatorIK"};
    // Matches an unindented head with a public base and its opening brace on the same line: "class
    // Door : public Interactable {" gives Door. Classes without a public base are not scanned.
    static const std::regex classLine(R"(^(?:class|struct) (\w+)\b[^;]*:\s*public\b[^;]*\{\s*$)");
    // The groups are read by number below: 1 static, 2 return type, 3 name, 4 argument text, 5
    // const. Adding a capturing group shifts them.
    static const std::regex method(
        R"(^\s*(?:virtual\s+)?(static\s+)?(?:inline\s+)?([\w:<>,\s]+?[\s*&]+)(\w+)\(([^()]*)\)\s*(const)?\b.*)");
    static const std::regex basic(R"(^(?:const\s+)?(?:bool|int|float|double|int32_t|std::string)\s*&?\s*\w*(?:\s*=.*)?$)");
    std::vector<Operation> out;
    for (const fs::path& header : Files(SourceRoot() / "game", ".h")) {
        std::ifstream in(header);
        std::string line, type;
        int depth = 0;
        bool isPublic = false;
        while (std::getline(in, line)) {
            std::smatch m;
            if (type.empty()) {
                if (std::regex_match(line, m, classLine)) {
                    type = m[1];
                    depth = 1;
                    isPublic = false;
                }
                continue;
            }
            const std::string trimmed = std::regex_replace(line, std::regex(R"(^\s+|\s+$)"), "");
            // Depth still excludes this line's own braces, so a line that opens a body is examined
            // at depth 1 and raises it to 2 afterwards. Statements inside bodies and members of
            // nested types are thereby skipped.
            if (depth == 1) {
                if (trimmed == "public:") isPublic = true;
                else if (trimmed == "private:" || trimmed == "protected:") isPublic = false;
                else if (isPublic && trimmed.rfind("//", 0) != 0 && std::regex_match(line, m, method)) {
                    // The captured return type keeps its trailing blanks, and "Task " would not
                    // equal "Task" in the test below.
                    const std::string returns = std::regex_replace(m[2].str(), std::regex(R"(\s+$)"), "");
                    const std::string name = m[3], args = m[4];
                    // The comma test is needed because the pattern accepts anything after a
                    // default's equals sign: "int a = 1, int b = 2" would otherwise pass as one
                    // argument.
                    const bool oneBasic = args.find(',') == std::string::npos && std::regex_match(args, basic);
                    // A name equal to the class is a constructor, where a word such as explicit
                    // was captured as the return type. The length test means a method called just
                    // "Virtual", seven letters, is not taken for a hook.
                    const bool skip = m[1].matched || m[5].matched || engineCallbacks.count(name) || name == type ||
                                      returns == "Task" || returns.find("operator") != std::string::npos ||
                                      name == "SecondStart" || (name.size() > 7 && name.ends_with("Virtual")) ||
                                      !(args.empty() || oneBasic);
                    if (!skip) out.push_back({fs::relative(header, SourceRoot()).string(), type, name});
                }
            }
            // Braces in comments and string literals count too, so they must balance within a
            // class for the depth to stay right.
            for (char c : line) depth += c == '{' ? 1 : c == '}' ? -1 : 0;
            // Back at depth 0 the class has ended, and the empty name sends the scan looking for
            // the next head in the same header.
            if (depth <= 0) type.clear();
        }
    }
    return out;
}

TEST(ContentTraps, EveryPublicOperationOfAComponentCanBeBoundAsAnAction) {
    int checked = 0;
    for (const Operation& op : DeclaredOperations()) {
        const TypeInfo* type = TypeRegistry::Get().Find(op.type);
        if (!type) continue;  // not a component content can place
        ++checked;
        EXPECT_NE(type->FindMethod(op.name), nullptr)
            << op.header << ": " << op.type << "::" << op.name << " is public but content cannot bind it; register it "
            << "with t.Method(\"" << op.name << "\", ...) in the type's registration";
    }
    // Without a registered component among those found, the loop would pass having compared
    // nothing.
    EXPECT_GT(checked, 0) << "no component operation found in the headers under " << SourceRoot() / "game";
}

// A shipped scene or template built as the game builds it, before any behaviour has run.
struct Built {
    std::string name;
    // Set for scenes only, and owned here, so the objects live as long as this entry.
    std::unique_ptr<Scene> scene;
    // Set for templates only; a borrowed pointer from the template library that is not deleted
    // here.
    SceneObject* root = nullptr;
};

// A document that fails to build is recorded as a failure and left out, so the rest are still
// inspected.
std::vector<Built> BuildShipped() {
    std::vector<Built> out;
    for (const std::string& name : ShippedNames("scenes")) {
        auto builder = SceneBuilder::ForScene(Content::Path("scenes/" + name + ".json"), name, -1);
        if (!builder->RunToEnd()) {
            ADD_FAILURE() << builder->error();
            continue;
        }
        out.push_back({"scene " + name, builder->TakeScene(), nullptr});
    }
    for (const std::string& name : ShippedNames("templates")) {
        std::string error;
        SceneObject* t = TemplateLibrary::Get(name, &error);
        if (!t) {
            ADD_FAILURE() << error;
            continue;
        }
        out.push_back({"template " + name, nullptr, t});
    }
    return out;
}

TEST(ContentTraps, EveryInteractableThePlayerIsMeantToPressCanBePressed) {
    // Outlives the list from BuildShipped, whose scenes are destroyed when the loop ends.
    GameScope scope;
    int seen = 0;
    for (Built& b : BuildShipped()) {
        std::vector<SceneObject*> roots;
        if (b.root) roots.push_back(b.root);
        else
            for (auto& r : b.scene->roots()) roots.push_back(r.get());
        for (SceneObject* root : roots)
            for (Interactable* i : root->GetComponentsInChildren<Interactable>(true)) {
                ++seen;
                const std::string where = b.name + ": " + i->gameObject().Path();
                // Null for interactables that are not stations; those skip both station checks and
                // need only a solid collider.
                auto* station = dynamic_cast<TriggerObject*>(i);
                // A station the player only feeds may stay out of the interaction ray's way.
                if (station && !station->answersPress()) continue;
                if (station) {
                    EXPECT_TRUE(station->isClickable) << where << " answers a press but isClickable is false";
                }
                // One non-trigger collider is enough, even beside triggers. Having no collider
                // fails, and so does having one only on a child object.
                bool solid = false;
                for (Collider* c : i->gameObject().GetComponents<Collider>()) solid |= !c->isTrigger;
                EXPECT_TRUE(solid) << where << " has no solid collider on its own object for the interaction ray to hit";
            }
    }
    EXPECT_GT(seen, 0);
}

}  // namespace
