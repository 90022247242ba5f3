/*
 * Edits one line of UTF-8 text from the event system's input and mirrors it into a label. While
 * focused, OnUpdateSelected applies the input to text, caret_ and anchor_; ForceLabelUpdate copies
 * these to the text component and shows the placeholder only while the text is empty. Indices
 * count code points, not bytes, so an edit decodes the string, changes it and encodes it again.
 * The selection is the span between anchor_ and caret_, empty when they are equal.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/text/Utf8.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextGraphic.h"

NG_TYPE(InputField, Selectable) {
    t.Field("text", &InputField::text);
    t.Field("textComponent", &InputField::textComponent);
    t.Field("placeholder", &InputField::placeholder);
    t.Field("characterLimit", &InputField::characterLimit);
    t.Field("caretBlinkRate", &InputField::caretBlinkRate);
    t.Field("onValueChanged", &InputField::onValueChanged);
    t.Field("onEndEdit", &InputField::onEndEdit);
    t.Field("onSubmit", &InputField::onSubmit);
    t.Method("ActivateInputField", &InputField::ActivateInputField);
    t.Method("DeactivateInputField", &InputField::DeactivateInputField);
    t.Method("SetText", &InputField::SetText);
}

int InputField::length() const { return int(Utf8::Length(text)); }

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    Select();
    // Set before MoveTextEnd, whose label update shows the caret only while focused_ is true.
    focused_ = true;
    blinkStart_ = Time::unscaledTime();
    MoveTextEnd(false);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    // Drops the selection along with the focus. No event is raised here: Return and OnDeselect
    // raise onEndEdit themselves.
    anchor_ = caret_;
    ForceLabelUpdate();
}

void InputField::SetTextWithoutNotify(const std::string& t) {
    text = t;
    // Cut by code points, so a multi-byte character is not split: a limit of 3 turns "héllo" into
    // "hél".
    if (characterLimit > 0 && length() > characterLimit) text = Utf8::Encode(Utf8::Decode(text).substr(0, size_t(characterLimit)));
    caret_ = std::min(caret_, length());
    anchor_ = std::min(anchor_, length());
    ForceLabelUpdate();
}

void InputField::SetText(const std::string& t) {
    if (t == text) return;
    SetTextWithoutNotify(t);
    onValueChanged.Invoke(text);
}

void InputField::SetCaretPosition(int p) {
    caret_ = anchor_ = std::clamp(p, 0, length());
    // Restarting the blink makes the caret visible right after a move. The label follows at the
    // next ForceLabelUpdate.
    blinkStart_ = Time::unscaledTime();
}

void InputField::MoveTextEnd(bool shift) {
    caret_ = length();
    if (!shift) anchor_ = caret_;
    blinkStart_ = Time::unscaledTime();
    ForceLabelUpdate();
}

void InputField::MoveTextStart(bool shift) {
    caret_ = 0;
    if (!shift) anchor_ = 0;
    blinkStart_ = Time::unscaledTime();
    ForceLabelUpdate();
}

void InputField::Changed() {
    blinkStart_ = Time::unscaledTime();
    ForceLabelUpdate();
    onValueChanged.Invoke(text);
}

void InputField::DeleteSelection() {
    // The anchor may lie on either side of the caret: anchor 5 and caret 2 erase the three
    // characters from index 2.
    int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    if (a == b) return;
    std::u32string s = Utf8::Decode(text);
    s.erase(size_t(a), size_t(b - a));
    text = Utf8::Encode(s);
    caret_ = anchor_ = a;
}

void InputField::Insert(const std::string& in) {
    std::u32string add;
    for (char32_t c : Utf8::Decode(in))
        if (c >= 0x20 && c != 0x7F) add.push_back(c);  // one line: no breaks or control characters
    if (add.empty()) return;
    // Comes before the room is counted, so replaced characters free their places: with a limit of
    // 5, "hello" with two characters selected has room for 2.
    DeleteSelection();
    std::u32string s = Utf8::Decode(text);
    if (characterLimit > 0) {
        int room = characterLimit - int(s.size());
        if (room <= 0) return;
        if (int(add.size()) > room) add.resize(size_t(room));
    }
    s.insert(size_t(caret_), add);
    caret_ += int(add.size());
    anchor_ = caret_;
    text = Utf8::Encode(s);
    Changed();
}

void InputField::OnUpdateSelected() {
    if (!focused_ || !IsInteractable()) return;
    EventSystem* es = EventSystem::current();
    if (!es) return;
    const UIInput& in = es->input();
    // text is a public field and may have been shortened from outside; the erase and insert calls
    // below need indices within it.
    caret_ = std::clamp(caret_, 0, length());
    anchor_ = std::clamp(anchor_, 0, length());
    if (!in.text.empty()) Insert(in.text);
    if (in.backspace) {
        if (anchor_ != caret_) {
            DeleteSelection();
            Changed();
        } else if (caret_ > 0) {
            std::u32string s = Utf8::Decode(text);
            s.erase(size_t(caret_ - 1), 1);
            text = Utf8::Encode(s);
            caret_ = anchor_ = caret_ - 1;
            Changed();
        }
    }
    if (in.del) {
        if (anchor_ != caret_) {
            DeleteSelection();
            Changed();
        } else if (caret_ < length()) {
            std::u32string s = Utf8::Decode(text);
            s.erase(size_t(caret_), 1);
            text = Utf8::Encode(s);
            Changed();
        }
    }
    if (in.left || in.right) {
        int to = std::clamp(caret_ + (in.right ? 1 : -1), 0, length());
        // Without shift, an arrow collapses a selection to its edge instead of stepping: with
        // anchor 2 and caret 5, left goes to 2 and right to 5.
        if (!in.shift && anchor_ != caret_) to = in.right ? std::max(anchor_, caret_) : std::min(anchor_, caret_);
        caret_ = to;
        if (!in.shift) anchor_ = caret_;
        blinkStart_ = Time::unscaledTime();
    }
    if (in.home) MoveTextStart(in.shift);
    if (in.end) MoveTextEnd(in.shift);
    if (in.enter) {
        // A copy, so both events carry the submitted string even if an onSubmit handler changes
        // text.
        std::string t = text;
        onSubmit.Invoke(t);
        onEndEdit.Invoke(t);
        DeactivateInputField();
    }
}

void InputField::OnPointerClick(PointerEventData&) {
    if (!focused_) ActivateInputField();
}

void InputField::OnSubmit() {
    if (!focused_) ActivateInputField();
}

void InputField::OnSelect() {
    Selectable::OnSelect();
}

void InputField::OnDeselect() {
    // After Return the field is already unfocused, so losing the selection later does not raise
    // onEndEdit a second time.
    if (focused_) {
        DeactivateInputField();
        onEndEdit.Invoke(text);
    }
    Selectable::OnDeselect();
}

void InputField::ForceLabelUpdate() {
    if (TextGraphic* t = textComponent.get()) {
        t->text = text;
        t->caretIndex = focused_ ? caret_ : -1;
        t->selectionStart = std::min(anchor_, caret_);
        t->selectionEnd = std::max(anchor_, caret_);
        // One period lasts 1 / caretBlinkRate seconds and the caret shows during its first half:
        // at a rate of 2, 0.25 s on and 0.25 s off. A rate of zero or less keeps it lit.
        double phase = caretBlinkRate > 0 ? std::fmod(Time::unscaledTime() - blinkStart_, 1.0 / caretBlinkRate) : 0;
        t->caretVisible = focused_ && (caretBlinkRate <= 0 || phase < 0.5 / caretBlinkRate);
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(text.empty());
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    // Needed every frame, because the blink advances with time and text can be set directly.
    ForceLabelUpdate();
}
