/*
 * Drives the in-game console through injected keys, typed text and direct commands, and judges it
 * by the log, the recorded reactions and the window's state. The fixture builds the console's
 * object tree by hand and wires it before the first frame. Input takes effect only as the world is
 * stepped, so the helpers run frames after each change. Tests note the log size before acting and
 * compare only what was added after it. The last test needs no scene and checks the window
 * dragging arithmetic alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Cursor.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputDriver.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TextGraphic.h"
#include "game/console/Console.h"
#include "game/console/ConsoleUIButtonHelper.h"
#include "game/core/PlayerController.h"
#include "game/story/ReactionController.h"
#include "tests/support/GameScope.h"

namespace {

// A console with its window, log, input line and three suggestion slots, a reaction controller
// whose ids are recorded, and every debug line recorded.
class ConsoleTest : public ::testing::Test {
protected:
    GameScope scope;
    Console* console = nullptr;
    InputField* field = nullptr;
    std::vector<std::string> sent;
    // Refers to the log inside scope, so scope has to be declared first and outlive it.
    std::vector<std::string>& logged = scope.log;

    void SetUp() override {
        auto* reactions = World::Get().CreateObject("Reactions")->AddComponent<ReactionController>();
        // Reactions are recorded by id, which lets a test tell a command that fires a reaction
        // from one that only writes a line.
        reactions->reactionEvent.AddListener([this](const std::string& id) { sent.push_back(id); });

        SceneObject* root = World::Get().CreateObject("Console");
        SceneObject* window = World::Get().CreateObject("Window", &root->transform());
        SceneObject* line = World::Get().CreateObject("Line", &root->transform());
        line->AddComponent<Text>();
        // The line template is inactive and sits outside Content, so it is neither shown nor
        // counted among the content's children.
        line->SetActive(false);
        SceneObject* log = World::Get().CreateObject("Log", &window->transform());
        auto* scroll = log->AddComponent<ScrollRect>();
        SceneObject* content = World::Get().CreateObject("Content", &log->transform());
        SceneObject* input = World::Get().CreateObject("Input", &window->transform());
        field = input->AddComponent<InputField>();
        field->textComponent = World::Get().CreateObject("Text", &input->transform())->AddComponent<Text>();

        console = root->AddComponent<Console>();
        // All references are assigned before the Frame call at the end, so the console's first
        // step already finds its window, log and input field.
        console->consoleHolder = window;
        console->textPrefab = line;
        console->contentObj = content;
        console->scrollRect = scroll;
        console->inputField = field;
        console->toggleKey = "f8";
        for (int i = 0; i < 3; ++i) {
            SceneObject* slot = World::Get().CreateObject("Slot" + std::to_string(i), &input->transform());
            console->suggestionsTextObjects.push_back(slot->AddComponent<Text>());
            // The highlight has to be the slot's first child, because Highlighted looks it up with
            // GetChild(0).
            World::Get().CreateObject("Highlight", &slot->transform());
        }
        // The order matters: suggestions are expected in list order, so "close" comes before
        // "clear" and "restart" before "prestige".
        console->suggestions = {"close", "clear", "restart", "turnOffLights", "quit", "endWave", "killAll", "walkSpeed", "prestige"};
        Frame();
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) World::Get().Step(1.0 / 60.0);
    }
    // Press and release each get a frame of their own, so two calls in a row with the same key
    // count as two separate presses.
    void Key(KeyCode k) {
        InputDevices::InjectKey(k, true);
        Frame();
        InputDevices::InjectKey(k, false);
        Frame();
    }
    // Replaces the whole text instead of appending to it; the frame after it lets the console
    // react to the new text.
    void Type(const std::string& s) {
        field->SetText(s);
        Frame();
    }
    // Copies the lines logged from index from onward; take logged.size() before the action to get
    // only what that action wrote.
    std::vector<std::string> Since(size_t from) const { return {logged.begin() + long(from), logged.end()}; }
    bool Highlighted(int slot) const {
        return console->suggestionsTextObjects[size_t(slot)]->transform().GetChild(0)->gameObject().activeSelf();
    }
    bool Open() const { return console->isOpen(); }
};

TEST_F(ConsoleTest, TheKeyOpensTheWindowFreesThePointerAndHoldsThePlayerAndClosingGivesThemBack) {
    EXPECT_FALSE(Open()) << "hidden at creation";
    // The pointer starts out locked so that closing can be seen to bring back the earlier state
    // and not merely some default.
    Cursor::SetLockState(CursorLockMode::Locked);
    Key(KeyCode::F8);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    EXPECT_TRUE(Cursor::visible());
    EXPECT_TRUE(PlayerController::blockGlobal) << "typed letters do not walk the player";
    EXPECT_TRUE(field->isFocused());
    // "close" is a whole entry of the suggestion list, and a word typed in full is not offered, so
    // Return runs the text as typed.
    Type("close");
    Key(KeyCode::Return);
    EXPECT_FALSE(Open());
    EXPECT_FALSE(PlayerController::blockGlobal);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    EXPECT_EQ(field->text, "");
}

TEST_F(ConsoleTest, EveryDebugLineIsMirroredAndTheSeventySecondStartsAFreshPage) {
    Debug::Log("Trying to play 3");
    Debug::LogWarning("careful");
    Debug::LogError("KILLER NO ORDER!");
    EXPECT_EQ(console->lineTexts(), (std::vector<std::string>{"Trying to play 3", "careful", "KILLER NO ORDER!"}));
    // Three lines are already there, so i runs from 3 to 70 and adds 68 more, which fills the page
    // to 71. The start value is read once, before the loop's own logging raises the count.
    for (size_t i = console->lineCount(); i < Console::kMaxLines; ++i) Debug::Log("line " + std::to_string(i));
    EXPECT_EQ(console->lineCount(), 71u);
    Debug::Log("the next page");
    EXPECT_EQ(console->lineTexts(), std::vector<std::string>{"the next page"});
    // A frame passes before the children are counted, which leaves time for the old line objects
    // to go; the content must then hold just the one new line.
    Frame();
    EXPECT_EQ(console->contentObj->transform().childCount(), 1);
}

TEST_F(ConsoleTest, CommandsDoWhatTheyNameAndReportTheRest) {
    // The table fixes the parsing rules. Outer spaces are trimmed, but a second space between name
    // and value makes the command unknown, and names are case sensitive. Numbers may have a sign,
    // a fraction or an exponent, so 1e2 reports 100, while "nan" and words are refused. A blank
    // line echoes "] ". Some valid commands, such as "add 1 2", log nothing.
    struct Case {
        std::string line;
        std::vector<std::string> logs;
        std::vector<std::string> reactions;
    } cases[] = {
        {"walkSpeed 5", {"Walk speed set to = 5"}, {}},
        {"runSpeed 2.5", {"Run speed set to = 2.5"}, {}},
        {"gravity -9.81", {"Gravity set to = -9.81"}, {}},
        {"sensitivity 1e2", {"Sensitivity set to = 100"}, {}},
        {"walkSpeed  5", {"Unknown command: walkSpeed  5"}, {}},
        {"walkSpeed fast", {"Unknown command: walkSpeed fast"}, {}},
        {"walkSpeed nan", {"Unknown command: walkSpeed nan"}, {}},
        {"add 1 2", {}, {}},
        {"add 1 x", {"Unknown command: add 1 x"}, {}},
        {"turnOffLights", {}, {"TurnOffLights"}},
        {"  endWave ", {"Wave ended"}, {}},
        {"killAll", {"All enemies killed"}, {}},
        {"fullscreen", {}, {}},
        {"pause", {}, {}},
        {"", {"] "}, {}},
        {"   ", {"] "}, {}},
        {"Clear", {"Unknown command: Clear"}, {}},
        {"hello world", {"Unknown command: hello world"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.line + "\"");
        // Both records are reset for each case, the log by index and the reactions by clearing, so
        // no case sees the output of the one before.
        const size_t from = logged.size();
        sent.clear();
        console->CheckCommand(c.line);
        Frame();
        EXPECT_EQ(Since(from), c.logs);
        EXPECT_EQ(sent, c.reactions);
        EXPECT_FALSE(Application::quitRequested());
    }
    // Quit comes after the loop because every case in it asserts that no quit has been requested.
    console->CheckCommand("quit");
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(ConsoleTest, ClearWithSpacesAroundItEmptiesTheLog) {
    Debug::Log("one");
    Debug::Log("two");
    console->CheckCommand("  clear  ");
    // Zero also means that the clear command leaves no line of its own behind.
    EXPECT_EQ(console->lineCount(), 0u);
}

TEST_F(ConsoleTest, TypingSuggestsMatchingWordsInListOrderSelectsTheFirstAndEnterRunsIt) {
    Key(KeyCode::F8);
    // "res" sits at the start of "restart" but in the middle of "prestige", so matching looks
    // anywhere in the word. Two matches leave the third slot unfilled.
    Type("res");
    EXPECT_EQ(console->shownSuggestions(), (std::vector<std::string>{"restart", "prestige"}));
    EXPECT_EQ(console->selectedSuggestion(), 0);
    EXPECT_TRUE(Highlighted(0));
    EXPECT_FALSE(Highlighted(1));
    EXPECT_FALSE(console->suggestionsTextObjects[2]->gameObject().activeSelf()) << "an unfilled slot is hidden";

    Key(KeyCode::DownArrow);
    EXPECT_EQ(console->selectedSuggestion(), 1);
    EXPECT_TRUE(Highlighted(1));
    EXPECT_FALSE(Highlighted(0));
    Key(KeyCode::DownArrow);
    // With two filled slots the selection goes 0, 1, 0 on the way down; the empty third slot is
    // never selected.
    EXPECT_EQ(console->selectedSuggestion(), 0) << "past the last filled slot it wraps";
    Key(KeyCode::UpArrow);
    EXPECT_EQ(console->selectedSuggestion(), 1) << "and below the first back to the last";

    Type("CL");
    EXPECT_EQ(console->shownSuggestions(), (std::vector<std::string>{"close", "clear"})) << "matching ignores case";
    Type("clear");
    EXPECT_TRUE(console->shownSuggestions().empty()) << "the word typed in full is not offered";
    Type("");
    EXPECT_TRUE(console->shownSuggestions().empty());

    // Only "killAll" contains "kil", so it is selected at once and a single Return both completes
    // and runs it.
    Type("kil");
    const size_t from = logged.size();
    Key(KeyCode::Return);
    EXPECT_EQ(Since(from), std::vector<std::string>{"All enemies killed"}) << "Enter takes the selected word and runs it";
    EXPECT_EQ(field->text, "");
    EXPECT_TRUE(Open());
}

TEST_F(ConsoleTest, ASuggestionWithASpaceIsTakenButNotRun) {
    // The space makes Return stop after filling in the field, so the argument can still be edited.
    // The text then equals the suggestion in full, nothing is offered any more, and the second
    // Return runs it.
    console->suggestions = {"walkSpeed 5"};
    Key(KeyCode::F8);
    Type("walk");
    const size_t from = logged.size();
    Key(KeyCode::Return);
    EXPECT_EQ(field->text, "walkSpeed 5");
    EXPECT_TRUE(Since(from).empty());
    Key(KeyCode::Return);
    EXPECT_EQ(Since(from), std::vector<std::string>{"Walk speed set to = 5"});
}

TEST_F(ConsoleTest, HostileLinesGetOneClearLineBackAndNothingElseHappens) {
    const std::string longLine(100000, 'x');
    struct Case {
        std::string line;
        std::string report;
    } cases[] = {
        {longLine, "Unknown command: " + std::string(Console::kEchoLimit, 'x') + "..."},
        {"rm -rf /; echo pwned", "Unknown command: rm -rf /; echo pwned"},
        {"%s%s%n%x %d {0} {}", "Unknown command: %s%s%n%x %d {0} {}"},
        {std::string("restart\0now", 11), "Unknown command: restart?now"},
        {"\x1b[2J\x1b]0;owned\x07", "Unknown command: ?[2J?]0;owned?"},
        {"clear\r\n", "Unknown command: clear??"},
        {"\tclose", "Unknown command: ?close"},
        {"../../etc/passwd", "Unknown command: ../../etc/passwd"},
        {"$(reboot) `id`", "Unknown command: $(reboot) `id`"},
        {"<size=900>big</size>", "Unknown command: <size=900>big</size>"},
        {"\xff\xfe not utf-8", "Unknown command: \xff\xfe not utf-8"},
        {"walkSpeed 1e999", "Unknown command: walkSpeed 1e999"},
        {"walkSpeed 0x10", "Unknown command: walkSpeed 0x10"},
        {"restart restart", "Unknown command: restart restart"},
    };
    Key(KeyCode::F8);
    const std::string scene = "before";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        const size_t from = logged.size();
        sent.clear();
        Type(c.line);
        // The field's text is submitted directly, without the Return key, and the field must be
        // empty afterwards even though the command was unknown.
        console->Submit();
        Frame();
        EXPECT_EQ(Since(from), std::vector<std::string>{c.report});
        EXPECT_TRUE(sent.empty());
        EXPECT_TRUE(Open());
        EXPECT_FALSE(Application::quitRequested());
        EXPECT_EQ(field->text, "");
    }
    EXPECT_LE(console->lineTexts().back().size(), Console::kEchoLimit + 40) << "the log never repeats a huge line";
}

// The first console keeps the shared instance; the newcomer is gone after one frame.
TEST_F(ConsoleTest, ASecondConsoleRemovesItself) {
    SceneObject* other = World::Get().CreateObject("Other console");
    other->AddComponent<Console>();
    Frame();
    EXPECT_EQ(Console::instance, console);
    EXPECT_EQ(FindObjectsOfType<Console>(true).size(), 1u);
}

// The movement is divided by the canvas scale before it is added, so {100, -50} at scale 2 moves
// by {50, -25}. The result is then clamped: x stays within -700 and 700, y within -700 and 45. A
// drag from 690 by 50 would reach 740 and stops at 700, and an upward drag of 50 stops at 45.
TEST(ConsoleWindow, DraggingMovesByScreenPixelsOverTheCanvasScaleAndStaysOnScreen) {
    struct Case {
        Vector2 from, delta;
        float scale;
        Vector2 to;
    } cases[] = {{{0, 0}, {100, -50}, 2, {50, -25}}, {{0, 0}, {100, 50}, 1, {100, 45}},
                 {{690, -690}, {50, -50}, 1, {700, -700}}, {{-650, 0}, {-200, 0}, 1, {-700, 0}}};
    for (const Case& c : cases) {
        const Vector2 to = ConsoleUIButtonHelper::Dragged(c.from, c.delta, c.scale);
        EXPECT_FLOAT_EQ(to.x, c.to.x);
        EXPECT_FLOAT_EQ(to.y, c.to.y);
    }
}

}  // namespace
