#pragma once
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class InputField;
class ScrollRect;
class SceneObject;
class TextGraphic;

// The developer console: a window with the debug log, an input line with type-ahead suggestions
// and a fixed set of commands. Its commands are names compared with the whole line; nothing
// typed here is ever run by a shell, read as a path or used as a format.
class Console : public Behaviour {
public:
    static inline Console* instance = nullptr;
    // Lines the log holds before the next one starts a fresh page.
    static constexpr size_t kMaxLines = 71;
    // How much of a typed line an echo repeats.
    static constexpr size_t kEchoLimit = 120;

    Ref<InputField> inputField;
    Ref<ScrollRect> scrollRect;
    // The window; hidden at creation.
    Ref<SceneObject> consoleHolder;
    // One log line: a template with a UI text.
    Ref<SceneObject> textPrefab;
    Ref<SceneObject> contentObj;
    // The suggestion slots in display order; each slot's first child is its highlight.
    std::vector<Ref<TextGraphic>> suggestionsTextObjects;
    std::vector<std::string> suggestions;
    // The key that opens and closes the window, by its control name ("f8"); none when empty.
    std::string toggleKey;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ToggleConsole();
    void Submit();
    void CheckCommand(const std::string& command);
    bool CheckIfCommandWithValue(const std::string& command);
    bool CheckIfCommandWithTwoValue(const std::string& command);
    void ConsoleLog(const std::string& text);
    void ClearConsole();

    void SearchSuggestions();
    void Select(int index);
    void SuggestionClicked(TextGraphic* textObj);
    void OnValueChanged();
    void ResetSelect();
    void ClearInputText();
    void FocusInput();
    void HandleLog(const std::string& logString, const std::string& stackTrace, LogType type);

    bool isOpen() const;
    size_t lineCount() const { return lines_.size(); }
    std::vector<std::string> lineTexts() const;
    // The filled slots' words in order, and the selected slot (-1 when none).
    std::vector<std::string> shownSuggestions() const;
    int selectedSuggestion() const { return suggestTextSelectID; }
    // A typed line as an echo may show it: control characters made visible, cut to kEchoLimit.
    static std::string Printable(const std::string& line);

private:
    std::string inputText() const;
    void SetInputText(const std::string& t);
    void SetSlot(size_t slot, bool shown, bool highlighted);

    std::vector<Ref<SceneObject>> lines_;
    int counter = 0;
    Ref<TextGraphic> selectedSuggestedText;
    int suggestTextSelectID = -1;
    KeyCode toggle_ = KeyCode::None;
    int logListener_ = 0;
    int valueListener_ = 0;
    // Whether the player was held before the window opened, to give it back as it was.
    bool blockedBefore_ = false;
};
