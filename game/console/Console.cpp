/*
 * Runs a text console in the game: it shows log messages as lines, offers matching words while
 * text is typed and carries out a fixed set of commands. Start subscribes to the log and to the
 * input field; from then on a message becomes a line through HandleLog and ConsoleLog, and an edit
 * refreshes the suggestion slots through OnValueChanged. Update reads the keys, and Enter takes
 * the selected suggestion or submits the text to CheckCommand, whose replies go to Debug::Log and
 * so return as lines. The search sets counter, the number of filled slots, and the selection
 * methods depend on it, so a search has to come first.
 */
#include "game/console/Console.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

#include "engine/core/Application.h"
#include "engine/data/Reflect.h"
#include "engine/data/SceneManager.h"
#include "engine/platform/Cursor.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TextGraphic.h"
#include "game/core/PlayerController.h"
#include "game/story/ReactionController.h"

NG_TYPE(Console, Behaviour) {
    t.Field("inputField", &Console::inputField);
    t.Field("scrollRect", &Console::scrollRect);
    t.Field("consoleHolder", &Console::consoleHolder);
    t.Field("textPrefab", &Console::textPrefab);
    t.Field("contentObj", &Console::contentObj);
    t.Field("suggestionsTextObjects", &Console::suggestionsTextObjects);
    t.Field("suggestions", &Console::suggestions);
    t.Field("toggleKey", &Console::toggleKey);
    t.Method("ToggleConsole", &Console::ToggleConsole);
    t.Method("Submit", &Console::Submit);
    t.Method("CheckCommand", &Console::CheckCommand);
    t.Method("ConsoleLog", &Console::ConsoleLog);
    t.Method("SearchSuggestions", &Console::SearchSuggestions);
    t.Method("Select", &Console::Select);
    t.Method("ClearConsole", &Console::ClearConsole);
    t.Method("OnValueChanged", &Console::OnValueChanged);
    t.Method("ResetSelect", &Console::ResetSelect);
    t.Method("ClearInputText", &Console::ClearInputText);
    t.Method("FocusInput", &Console::FocusInput);
}

namespace {
// Starts with one empty part, so an empty string still gives one part, and neighbouring spaces
// give empty parts. "gravity  5" with two spaces becomes three parts and so fails the two-part
// test of the value commands.
std::vector<std::string> SplitAtSpaces(const std::string& s) {
    std::vector<std::string> parts(1);
    for (char c : s) {
        if (c == ' ') parts.emplace_back();
        else parts.back() += c;
    }
    return parts;
}

// A whole word in invariant decimal notation; no locale, no partial reads, nothing but finite values.
bool ParseNumber(const std::string& word, float& v) {
    if (word.empty()) return false;
    const char* begin = word.data();
    const char* end = begin + word.size();
    // std::from_chars does not accept a leading plus, so it is stepped over here. A lone "+"
    // leaves an empty range, which from_chars reports as an error.
    if (*begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, v, std::chars_format::general);
    // The end check turns down "12abc", and isfinite turns down "inf" and "nan", which from_chars
    // reads as numbers.
    return ec == std::errc() && ptr == end && std::isfinite(v);
}

// Without a precision, to_chars writes the shortest text that reads back as the same float, so
// 0.1f gives "0.1" and not a long tail of digits. 32 characters are enough for that form of a
// float.
std::string NumberText(float v) {
    char buf[32];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("?");
}

// Cuts spaces only; a tab stays part of the line. The early return covers empty and all-space
// input, where there is no first character to cut from.
std::string Trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string Lower(std::string s) {
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // holds for non-ASCII bytes on many platforms.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The first text is the exact command word, compared with its case; the second is put in front of
// the number in the reply.
const std::pair<const char*, const char*> kValueCommands[] = {
    {"walkSpeed", "Walk speed set to = "}, {"setScore", "setScore set to = "}, {"sensitivity", "Sensitivity set to = "},
    {"crouchSpeed", "Crouch speed set to = "}, {"jumpSpeed", "Jump speed set to = "}, {"gravity", "Gravity set to = "},
    {"runSpeed", "Run speed set to = "},
};

bool Shown(const Ref<SceneObject>& o) { return o && o->activeSelf(); }
}  // namespace

// The first console keeps the instance pointer and a later one destroys its own object. Start and
// OnDestroy compare the pointer with this, so the duplicate neither registers listeners nor clears
// the pointer of the first.
void Console::Awake() {
    if (instance && instance != this) {
        Destroy(&gameObject());
        return;
    }
    instance = this;
}

void Console::Start() {
    if (instance != this) return;
    if (SceneObject* holder = consoleHolder.get()) holder->SetActive(false);
    // An empty toggleKey is a valid setting that means no key. Only a name that is given but not
    // recognised is reported as an error.
    toggle_ = toggleKey.empty() ? KeyCode::None : KeyFromControlName(toggleKey);
    if (!toggleKey.empty() && toggle_ == KeyCode::None)
        Debug::LogError("Console " + gameObject().name + ": toggleKey \"" + toggleKey + "\" names no key; nothing opens it");
    // Both listeners capture this, so their ids are kept and OnDestroy must remove them before the
    // object is gone.
    logListener_ = Debug::AddListener([this](const std::string& m, LogType type) { HandleLog(m, "", type); });
    if (InputField* field = inputField.get())
        valueListener_ = field->onValueChanged.AddListener([this](const std::string&) { OnValueChanged(); });
    SearchSuggestions();
}

// An id of 0 stands for no listener, as on a duplicate that left Start early. The field is looked
// up again because it may have been destroyed before the console.
void Console::OnDestroy() {
    if (logListener_) Debug::RemoveListener(logListener_);
    logListener_ = 0;
    if (InputField* field = inputField.get(); field && valueListener_) field->onValueChanged.RemoveListener(valueListener_);
    valueListener_ = 0;
    if (instance == this) instance = nullptr;
}

bool Console::isOpen() const { return Shown(consoleHolder); }

void Console::Update() {
    if (toggle_ != KeyCode::None && Input::GetKeyDown(toggle_)) {
        ToggleConsole();
        // Leaving here keeps an Enter or arrow press of the same frame from acting on a window
        // that has just been opened or closed.
        return;
    }
    if (!isOpen()) return;
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
        if (TextGraphic* slot = selectedSuggestedText.get()) {
            SuggestionClicked(slot);
            // A suggestion without a space is a complete command and runs at once. One with a
            // space stays in the input line, so its value can be typed or changed before the next
            // Enter.
            if (inputText().find(' ') == std::string::npos) Submit();
        } else {
            Submit();
        }
    }
    if (Input::GetKeyDown(KeyCode::DownArrow)) Select(1);
    if (Input::GetKeyDown(KeyCode::UpArrow)) Select(-1);
}

void Console::ToggleConsole() {
    SceneObject* holder = consoleHolder.get();
    if (!holder) return;
    const bool open = !holder->activeSelf();
    holder->SetActive(open);
    // The player stays where it was while a line is typed, and gets back what it had.
    if (open) {
        // The block state is read before BlockForScreen, so that it describes the time before the
        // window opened. Closing uses it: a player who was already blocked stays blocked with a
        // free pointer, any other returns to play with the pointer locked.
        blockedBefore_ = PlayerController::blockGlobal;
        PlayerController::BlockForScreen();
        Cursor::SetLockState(CursorLockMode::None);
        Cursor::SetVisible(true);
        FocusInput();
    } else {
        if (!blockedBefore_) PlayerController::ReturnToPlay();
        const bool menuPointer = blockedBefore_;
        Cursor::SetLockState(menuPointer ? CursorLockMode::None : CursorLockMode::Locked);
        Cursor::SetVisible(menuPointer);
    }
    ClearInputText();
}

std::string Console::inputText() const { return inputField ? inputField->text : std::string(); }

void Console::SetInputText(const std::string& t) {
    if (InputField* field = inputField.get()) field->SetText(t);
}

void Console::ClearInputText() { SetInputText(""); }

void Console::FocusInput() {
    InputField* field = inputField.get();
    if (!field) return;
    field->ActivateInputField();
    Ref<InputField> ref = field;
    // The task gets the field as a parameter, which is copied into the coroutine's frame; a
    // capture would die with the temporary lambda at the first wait. The reference is checked
    // again afterwards, since the field may be destroyed before the frame ends.
    StartTask([](Ref<InputField> f) -> Task {
        co_await WaitForEndOfFrame();
        if (InputField* live = f.get()) {
            live->MoveTextEnd(false);
            live->ForceLabelUpdate();
        }
    }(ref));
}

// The text has to be read before it is cleared. The closing search runs on the emptied line and
// hides the slots.
void Console::Submit() {
    CheckCommand(inputText());
    ClearInputText();
    FocusInput();
    SearchSuggestions();
}

// Returns true when it has handled the line, so CheckCommand stops there. "gravity +2.50" splits
// into two parts, parses as 2.5 and logs "Gravity set to = 2.5". A known word with a bad number
// returns false and ends as an unknown command.
bool Console::CheckIfCommandWithValue(const std::string& command) {
    const std::vector<std::string> parts = SplitAtSpaces(command);
    float v = 0;
    if (parts.size() != 2 || !ParseNumber(parts[1], v)) return false;
    for (const auto& [name, message] : kValueCommands)
        if (parts[0] == name) {
            Debug::Log(message + NumberText(v));
            return true;
        }
    return false;
}

bool Console::CheckIfCommandWithTwoValue(const std::string& command) {
    const std::vector<std::string> parts = SplitAtSpaces(command);
    float a = 0, b = 0;
    return parts.size() == 3 && parts[0] == "add" && ParseNumber(parts[1], a) && ParseNumber(parts[2], b);
}

std::string Console::Printable(const std::string& line) {
    std::string out;
    size_t points = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        const bool continuation = (c & 0xC0) == 0x80;
        // Only bytes that begin a UTF-8 character are counted, so the cut cannot fall inside one.
        // A line of exactly 120 characters comes back whole; the 121st makes the result the first
        // 120 followed by "...".
        if (!continuation && ++points > kEchoLimit) return out + "...";
        out += (c < 0x20 || c == 0x7F) ? '?' : char(c);
    }
    return out;
}

// The value commands get the line as typed, the others without outer spaces, so " clear " works
// while " gravity 5" is unknown: its leading space adds an empty first part.
void Console::CheckCommand(const std::string& command) {
    if (CheckIfCommandWithValue(command) || CheckIfCommandWithTwoValue(command)) return;
    const std::string line = Trimmed(command);
    if (line == "close") ToggleConsole();
    else if (line == "turnOffLights") {
        if (ReactionController::instance) ReactionController::instance->InvokeReaction("TurnOffLights");
    } else if (line == "quit") Application::Quit();
    else if (line == "fullscreen" || line == "pause") {
    } else if (line == "clear") ClearConsole();
    else if (line.empty()) Debug::Log("] ");
    else if (line == "endWave") Debug::Log("Wave ended");
    else if (line == "killAll") Debug::Log("All enemies killed");
    else if (line == "restart") {
        Debug::Log("] " + line);
        SceneManager::LoadScene(SceneManager::GetActiveScene().name());
        ToggleConsole();
    } else Debug::Log("Unknown command: " + Printable(line));
}

void Console::HandleLog(const std::string& logString, const std::string&, LogType) { ConsoleLog(logString); }

// Runs for logged messages through the listener, so logging from inside it could lead straight
// back here. With 71 lines held, the next message clears them and becomes the first line of the
// new page.
void Console::ConsoleLog(const std::string& text) {
    SceneObject* prefab = textPrefab.get();
    SceneObject* content = contentObj.get();
    if (!prefab || !content) return;
    if (lines_.size() >= kMaxLines) ClearConsole();
    SceneObject* line = Instantiate(prefab, &content->transform());
    if (!line) return;
    line->SetActive(true);
    if (auto* t = line->GetComponent<TextGraphic>()) t->SetText(text);
    lines_.emplace_back(line);
    if (gameObject().activeInHierarchy() && scrollRect) {
        // The wait lets the frame finish with the new line in place before the view is moved to
        // it.
        StartTask([](Ref<ScrollRect> view) -> Task {
            co_await WaitForEndOfFrame();
            if (ScrollRect* live = view.get()) live->SetVerticalNormalizedPosition(0);
        }(scrollRect));
    }
}

void Console::ClearConsole() {
    for (Ref<SceneObject>& line : lines_)
        if (SceneObject* o = line.get()) {
            // Each line is detached and hidden before Destroy, so it leaves the content at once
            // even if the destruction itself happens later.
            o->transform().SetParent(nullptr, false);
            o->SetActive(false);
            Destroy(o);
        }
    lines_.clear();
}

std::vector<std::string> Console::lineTexts() const {
    std::vector<std::string> out;
    for (const Ref<SceneObject>& line : lines_)
        if (const SceneObject* o = line.get())
            if (auto* t = o->GetComponent<TextGraphic>()) out.push_back(t->text);
    return out;
}

// The caller must keep slot within suggestionsTextObjects, as it is not checked here. A slot whose
// object is gone is skipped.
void Console::SetSlot(size_t slot, bool shown, bool highlighted) {
    TextGraphic* t = suggestionsTextObjects[slot].get();
    if (!t) return;
    t->gameObject().SetActive(shown);
    if (t->transform().childCount() > 0) t->transform().GetChild(0)->gameObject().SetActive(highlighted);
}

// Fills the slots from the front with words that contain the typed text in any case, leaving out a
// word already typed exactly. With the suggestions walkSpeed, gravity and runSpeed, typing "speed"
// fills slots 0 and 1 and sets counter to 2. The slots after that are hidden, and empty input
// hides them all.
void Console::SearchSuggestions() {
    counter = 0;
    const std::string typed = inputText();
    if (!typed.empty()) {
        const std::string needle = Lower(typed);
        for (const std::string& word : suggestions) {
            if (size_t(counter) >= suggestionsTextObjects.size()) break;
            if (word == typed || Lower(word).find(needle) == std::string::npos) continue;
            if (TextGraphic* t = suggestionsTextObjects[size_t(counter)].get()) t->SetText(word);
            SetSlot(size_t(counter), true, false);
            ++counter;
        }
    }
    for (size_t i = size_t(counter); i < suggestionsTextObjects.size(); ++i) SetSlot(i, false, false);
}

void Console::ResetSelect() {
    // The old selection may lie past the results of a newer search. With slot 3 selected and
    // counter now 2, the slot must stay hidden, so it is shown only when its index is below
    // counter.
    if (suggestTextSelectID >= 0 && size_t(suggestTextSelectID) < suggestionsTextObjects.size())
        SetSlot(size_t(suggestTextSelectID), suggestTextSelectID < counter, false);
    selectedSuggestedText = nullptr;
    suggestTextSelectID = -1;
}

// Moves the highlight and wraps at both ends. With counter 3, a step down from 2 gives 3 and
// becomes 0, and a step up from 0 gives -1 and becomes 2. From the unselected -1, down picks the
// first slot and up the last.
void Console::Select(int index) {
    if (counter == 0) return;
    if (suggestTextSelectID >= 0 && suggestTextSelectID < counter) SetSlot(size_t(suggestTextSelectID), true, false);
    suggestTextSelectID += index;
    if (suggestTextSelectID > counter - 1) suggestTextSelectID = 0;
    if (suggestTextSelectID < 0) suggestTextSelectID = counter - 1;
    selectedSuggestedText = suggestionsTextObjects[size_t(suggestTextSelectID)];
    SetSlot(size_t(suggestTextSelectID), true, true);
}

void Console::SuggestionClicked(TextGraphic* textObj) {
    if (!textObj) return;
    // The word is copied first because a text change can start a new search, which rewrites the
    // slot this text comes from.
    const std::string word = textObj->text;
    SetInputText(word);
    FocusInput();
    ResetSelect();
}

// The order counts: the search sets counter, ResetSelect needs it to clear the old highlight, and
// Select(1) then moves from -1 to the first slot. Without matches nothing is selected, so Enter
// submits the text as typed.
void Console::OnValueChanged() {
    SearchSuggestions();
    ResetSelect();
    Select(1);
}

std::vector<std::string> Console::shownSuggestions() const {
    std::vector<std::string> out;
    for (int i = 0; i < counter; ++i)
        if (const TextGraphic* t = suggestionsTextObjects[size_t(i)].get()) out.push_back(t->text);
    return out;
}
