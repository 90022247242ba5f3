#pragma once
#include <string>

#include "engine/scene/Event.h"
#include "engine/ui/Selectable.h"

class TextGraphic;
class Graphic;

// A one-line text entry. Selecting it (a click, or ActivateInputField) focuses it; while focused
// it takes typed characters, backspace, delete, the arrows, home and end, and Return, which
// raises onSubmit and onEndEdit and gives up the focus. The caret and the selection are
// character (code point) indices.
class InputField : public Selectable, public IUpdateSelectedHandler, public IPointerClickHandler, public ISubmitHandler {
public:
    std::string text;
    Ref<TextGraphic> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;  // 0: no limit
    float caretBlinkRate = 0.85f;
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;
    Event<std::string> onSubmit;

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    void SetText(const std::string& t);
    void SetTextWithoutNotify(const std::string& t);
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int p);
    int selectionAnchorPosition() const { return anchor_; }
    int selectionFocusPosition() const { return caret_; }
    // Caret after the last character; with `shift` the selection stretches to it.
    void MoveTextEnd(bool shift);
    void MoveTextStart(bool shift);
    void ForceLabelUpdate();

    void OnUpdateSelected() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;
    void OnSelect() override;
    void OnDeselect() override;
    void LateUpdate() override;

private:
    int length() const;
    void Insert(const std::string& s);
    void DeleteSelection();
    void Changed();
    bool focused_ = false;
    int caret_ = 0, anchor_ = 0;
    double blinkStart_ = 0;
};
