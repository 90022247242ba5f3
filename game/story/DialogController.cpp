/*
 * Runs one dialog at a time. StartDialog checks it, blocks the player and picks the first text;
 * ShowDialog starts the letter task; each click that Update accepts goes to StopDialog, which
 * moves to the next text or ends the dialog. They share childTextCounter, which must be set before
 * ShowDialog because that picks the text by it. dialogActive turns true only inside the letter
 * task, after its first wait, and StopDialog does nothing while it is false. At the end
 * ReleasePlayer hands control back, unless something else has blocked the player by then.
 */
#include "game/story/DialogController.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/loc/Localization.h"
#include "engine/loc/LocalizeStringEvent.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/SceneObject.h"
#include "engine/text/ArabicFixer.h"
#include "engine/text/Utf8.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextGraphic.h"
#include "game/audio/AudioController.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"
#include "game/core/PlayerHud.h"
#include "game/flow/DialogCustomer.h"
#include "game/flow/GameScreens.h"
#include "game/story/ReactionController.h"

// The registered names are plain strings, so renaming a member does not rename what data and
// bindings refer to. The run-time state, such as the current text, is not registered.
NG_TYPE(DialogController, Behaviour) {
    t.Field("dialogTextNormal", &DialogController::dialogTextNormal);
    t.Field("localizeStringEvent", &DialogController::localizeStringEvent);
    t.Field("letterShowSpeed", &DialogController::letterShowSpeed);
    t.Field("dialogDoneEvent", &DialogController::dialogDoneEvent);
    t.Field("charactersInfo", &DialogController::charactersInfo);
    t.Field("allDialogs", &DialogController::allDialogs);
    t.Method("StopDialog", &DialogController::StopDialog);
    t.Method("ShowDialog", &DialogController::ShowDialog);
    t.Method("GetIDsFromName", &DialogController::GetIDsFromName);
    t.Method("getDialogText", &DialogController::getDialogText);
    t.Method("GetCurrentDialogFirstMainText", &DialogController::GetCurrentDialogFirstMainText);
    t.Method("isLastChildText", &DialogController::isLastChildText);
    t.Method("GetLastDialogID", &DialogController::GetLastDialogID);
    t.Method("ChangeStringReference", &DialogController::ChangeStringReference);
    t.Method("GenerateLocalization", &DialogController::GenerateLocalization);
}

namespace {
constexpr const char* kTable = "LocTable";

void HideInteractionHint() {
    if (PlayerHud::current) PlayerHud::current->SetInteractableInfoTextActive(false);
}

void SetCrosshair(bool b) {
    if (GameScreens::current) GameScreens::current->SetCrosshair(b);
}

// Every device the player plays with moves a dialog on: a click, a tap, Enter or Space, or the
// gamepad's south button.
bool ClickedThisFrame() {
    if (Input::GetMouseButtonDown(0)) return true;
    for (KeyCode key : {KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Space})
        if (Input::GetKeyDown(key)) return true;
    for (const Gamepad& pad : InputDevices::gamepads())
        if (pad.buttonDown(GamepadButton::South)) return true;
    // A finger on an on-screen control presses the control, not the dialog.
    const EventSystem* ui = EventSystem::current();
    for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Began && !(ui && ui->PressedObject(t.fingerId))) return true;
    return false;
}

// The caller writes its own '#' in the colour markup, so the first character of ToHex's result is
// dropped.
std::string HexRGB(const Color& c) { return c.ToHex(false).substr(1); }

// The language choice as stored, which the shown texts follow even while a selection runs.
bool ArabicSelected() { return PlayerPrefs::GetInt("languagePref", 0) == 14; }
}  // namespace

// Registers under both pointers: instance for code that knows this class, Dialogs::current for
// code that knows only the interface.
void DialogController::Awake() {
    instance = this;
    Dialogs::current = this;
}

void DialogController::OnDestroy() {
    // Each pointer is cleared only if it still refers to this object, so a controller that has
    // already taken over stays registered.
    if (instance == this) instance = nullptr;
    if (Dialogs::current == this) Dialogs::current = nullptr;
}

void DialogController::Update() {
    // blockSkipDialog stops clicks only; a direct call of StopDialog still moves the dialog on.
    if (blockSkipDialog || !ClickedThisFrame()) return;
    // The frame's click was given before the dialog started, whether or not this update ran first.
    if (Time::frameCount() == startFrame_) return;
    // With a window of 0.15 s, a press 0.10 s after the start is dropped and one at 0.20 s is not.
    // The dropped press also uses up skipFirstTime, so the player does not lose a second one.
    if (Time::realtimeSinceStartup() - startTime_ < kDoublePressSeconds) {
        skipFirstTime = false;
        return;
    }
    if (skipFirstTime) {
        skipFirstTime = false;
        return;
    }
    StopDialog();
}

// The result points into allDialogs, so it must not be kept across a change to that vector. When
// ids repeat, the earlier entry wins.
DialogObject* DialogController::getDialogObject(int tempIndex, int& index) {
    for (size_t i = 0; i < allDialogs.size(); ++i)
        if (allDialogs[i].dialogID == tempIndex) {
            index = int(i);
            return &allDialogs[i];
        }
    index = -1;
    return nullptr;
}

void DialogController::StartDialog(int index, bool onlyLastText, bool setSkipFirstTimeTrue) {
    int pos;
    DialogObject* dialog = getDialogObject(index, pos);
    // Blocking the player for a dialog that cannot be shown would leave nothing to release it.
    if (!dialog) {
        Debug::LogError("StartDialog: no dialog has the id " + std::to_string(index) + "; nothing is shown");
        return;
    }
    if (dialog->dialogsChildTexts.empty()) {
        Debug::LogError("StartDialog: dialog " + std::to_string(index) + " (\"" + dialog->dialogName +
                        "\") has no texts; nothing is shown");
        return;
    }

    PlayerController::BlockForScreen();
    SetDialogTextActive(false);
    SetCrosshair(false);
    HideInteractionHint();

    // For a dialog of 4 texts, onlyLastText starts at index 3, otherwise at 0.
    childTextCounter = onlyLastText ? int(dialog->dialogsChildTexts.size()) - 1 : 0;
    currentDialog = index;
    // A replay may only start on a main text. If the chosen one is not, it moves to the first main
    // text, even when onlyLastText was asked for.
    if (dialog->GetDialogShown() && !dialog->dialogsChildTexts[size_t(childTextCounter)].mainText)
        childTextCounter = GetCurrentDialogFirstMainText(index);
    startFrame_ = Time::frameCount();
    startTime_ = Time::realtimeSinceStartup();
    // The click that started the dialog is the one to swallow when there was one this frame.
    skipFirstTime = setSkipFirstTimeTrue && !ClickedThisFrame();

    // The arguments are the dialog id, the text index, whether the dialog has ended, and whether
    // the next customer is held back. Only the end in StopDialog sends true for the third.
    dialogDoneEvent.Invoke(currentDialog, childTextCounter, false, false);
    ShowDialog(index);
    // The listeners above have run since the first call, so this keeps the hint hidden even if one
    // of them showed it.
    HideInteractionHint();
}

void DialogController::ShowDialog(int index) {
    // Once per dialog: a line for each of its texts and replays said nothing new.
    if (std::find(loggedDialogs_.begin(), loggedDialogs_.end(), index) == loggedDialogs_.end()) {
        loggedDialogs_.push_back(index);
        Debug::Log("Trying to play " + std::to_string(index));
    }
    int pos;
    DialogObject* dialog = getDialogObject(index, pos);
    if (!dialog || dialog->dialogsChildTexts.empty()) {
        Debug::LogError("ShowDialog: no dialog with texts has the id " + std::to_string(index));
        return;
    }
    // A click in the middle of a text lands here too: the typing is cut off and the new text
    // starts, so two tasks never write to the same label.
    if (tempCor) StopTask(tempCor);
    // The text is picked once, before the task starts, so a random dialog keeps its choice while
    // it is typed. The task waits before doing anything, so its handle is stored here before its
    // last line clears it.
    tempCor = StartTask(showDialogLettersOneByOne(getDialogText(index), index));
}

std::string DialogController::getDialogText(int index) {
    int pos;
    DialogObject* dialog = getDialogObject(index, pos);
    if (!dialog || dialog->dialogsChildTexts.empty()) return {};
    const auto& texts = dialog->dialogsChildTexts;
    if (dialog->playOnRandom) return texts[size_t(Random::Range(0, int(texts.size())))].dialogText;
    // A counter outside the list gives an empty text instead of an invalid access.
    if (childTextCounter < 0 || childTextCounter >= int(texts.size())) return {};
    return texts[size_t(childTextCounter)].dialogText;
}

int DialogController::GetCurrentDialogFirstMainText(int index) {
    int pos;
    DialogObject* dialog = getDialogObject(index, pos);
    if (!dialog) return 0;
    const auto& texts = dialog->dialogsChildTexts;
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i].mainText) return int(i);
    // With no main text the answer is 0, so a replay of such a dialog shows its first text and
    // ends on the next accepted click.
    return 0;
}

bool DialogController::isLastChildText(int index) {
    int pos;
    DialogObject* dialog = getDialogObject(index, pos);
    if (!dialog) return true;
    // A random dialog counts as finished after any text. Otherwise the last of 3 texts is reached
    // when the counter is 2.
    return dialog->playOnRandom || childTextCounter + 1 == int(dialog->dialogsChildTexts.size());
}

// Looks the id up again, so an id that is no longer in allDialogs also gives kNoDialog.
int DialogController::GetLastDialogID() {
    int pos;
    DialogObject* dialog = getDialogObject(currentDialog, pos);
    return dialog ? dialog->dialogID : kNoDialog;
}

void DialogController::StopDialog() {
    // A replay walks past the texts that are not main texts without showing them.
    while (dialogActive) {
        int pos;
        DialogObject* dialog = getDialogObject(currentDialog, pos);
        // Replay example with texts 1 and 3 of 0 to 4 being main: it starts at 1, a click skips 2
        // and shows 3, and the next click steps to 4, finds it is the last and ends the dialog
        // without showing it.
        if (!dialog || isLastChildText(currentDialog)) {
            bool stopNextCustomer = false;
            if (dialog) {
                // From now on StartDialog and this loop treat the dialog as a replay.
                dialog->SetDialogShown(true);
                stopNextCustomer = dialog->stopNextCustomer;
            }
            SetDialogTextActive(false);
            if (tempCor) StopTask(tempCor);
            // Read before the reaction and the event below, so that any block their listeners put
            // on the player changes the count and ReleasePlayer can notice it.
            const uint64_t blockedAtEnd = PlayerController::TimesBlocked();
            if (dialog && dialog->phoneCall && ReactionController::instance)
                ReactionController::instance->InvokeReaction("PhoneEnd");
            // Started before the event, but its wait puts the check at the end of the frame, after
            // the listeners have run.
            StartTask(ReleasePlayer(blockedAtEnd));
            dialogDoneEvent.Invoke(currentDialog, childTextCounter, true, stopNextCustomer);
            // Cleared after the event, so listeners still see the dialog as active. A dialog
            // started by a listener is not undone, because its letter task sets the flag only
            // after its own wait.
            dialogActive = false;
            return;
        }
        ++childTextCounter;
        // The first time through, each text is shown in order; on a replay a text that is not main
        // sends the loop round again.
        if (!dialog->GetDialogShown() || dialog->dialogsChildTexts[size_t(childTextCounter)].mainText) {
            ShowDialog(currentDialog);
            dialogDoneEvent.Invoke(currentDialog, childTextCounter, false, false);
            return;
        }
    }
}

// Waits for the end of the frame so that the closing click is not also taken as an interaction.
Task DialogController::ReleasePlayer(uint64_t blockedAtEnd) {
    co_await WaitForEndOfFrame();
    // What the dialog's end opened in this frame (a menu, the day's end, the next dialog) holds the
    // player now, and the pointer stays as it left it.
    if (PlayerController::TimesBlocked() != blockedAtEnd) co_return;
    if (PlayerController* p = PlayerController::instance) {
        p->ForceStopFocus();
        // A switch from the gamepad to the mouse during the dialog freed the pointer for the menus;
        // play needs it captured again, or the mouse no longer turns the view.
        p->LockCursor(false);
    }
    PlayerController::ReturnToPlay();
    SetCrosshair(true);
}

Color DialogController::SpeakerColor(const DialogObject& dialog, const DialogTextObject& text) const {
    int c = text.characterID;
    // A negative id is replaced by the current customer's id, and the range check below then
    // covers both cases. With 5 characters, -1 and customer 3 give entry 3, while customer 7 gives
    // white.
    if (c < 0) {
        if (!DialogCustomer::current) {
            Debug::LogWarning("Dialog " + std::to_string(dialog.dialogID) +
                              ": a text spoken by the current customer plays while no customer is here; shown in white");
            return Color::white;
        }
        c = DialogCustomer::current->GetCustomerID();
    }
    if (c < 0 || c >= int(charactersInfo.size())) {
        Debug::LogWarning("Dialog " + std::to_string(dialog.dialogID) + ": no speaker " + std::to_string(c) + " among " +
                          std::to_string(charactersInfo.size()) + " characters; shown in white");
        return Color::white;
    }
    return charactersInfo[size_t(c)].characterTextColor;
}

// The text is taken by value because the task outlives the call that started it and needs its own
// copy.
Task DialogController::showDialogLettersOneByOne(std::string textToShow, int index) {
    co_await WaitForEndOfFrame();
    HideInteractionHint();
    if (GameScreens::current) GameScreens::current->ForceDisableInteractText();
    SetDialogTextActive(false);

    std::string text = ChangeStringReference(textToShow);
    // From here clicks can move the dialog on, even before the first letter is shown.
    dialogActive = true;
    // Arabic letters change shape with their neighbours, so the whole text is fixed once here
    // rather than each typed part, whose letters would change as it grew.
    if (ArabicSelected()) text = ArabicFixer::Fix(text, true, true);

    int pos;
    DialogObject* dialog = getDialogObject(index, pos);
    Color color = Color::white;
    if (dialog && childTextCounter >= 0 && childTextCounter < int(dialog->dialogsChildTexts.size())) {
        const DialogTextObject& current = dialog->dialogsChildTexts[size_t(childTextCounter)];
        if (current.payAnim) {
            if (DialogCustomer::current) DialogCustomer::current->PlayInteractAnim();
            else Debug::LogWarning("Dialog " + std::to_string(index) + ": a paying text plays while no customer is here");
        }
        color = SpeakerColor(*dialog, current);
    }
    const std::string open = "<color=#" + HexRGB(color) + ">";

    // Emptied before it is made visible, so the previous text does not flash up.
    if (TextGraphic* t = dialogTextNormal.get()) t->SetText("");
    SetDialogTextActive(true);

    // The letters not yet shown are laid out transparent, so line breaks stay where they are.
    const std::u32string letters = Utf8::Decode(text);
    const std::u32string_view all(letters);
    // Works on whole code points, so a cut never falls inside a multi-byte character. For "Hey"
    // the second step shows "He" in the speaker's colour and "y" transparent. An empty text skips
    // the loop and just waits for a click.
    for (size_t shown = 1; shown <= letters.size(); ++shown) {
        if (AudioController::instance) AudioController::instance->SpawnDialogLetterTick();
        if (TextGraphic* t = dialogTextNormal.get())
            t->SetText(open + Utf8::Encode(all.substr(0, shown)) + "</color><color=#00000000>" + Utf8::Encode(all.substr(shown)) +
                       "</color>");
        SetDialogTextActive(true);
        // Real time keeps the letters coming while game time is stopped.
        co_await WaitForSecondsRealtime(letterShowSpeed);
    }
    // The task is over, so the next ShowDialog has nothing to stop.
    tempCor = {};
}

std::string DialogController::ChangeStringReference(const std::string& entryName) {
    std::string result;
    if (LocalizeStringEvent* binding = localizeStringEvent.get()) {
        binding->SetReference(kTable, entryName);
        result = binding->GetLocalizedString();
    } else {
        result = Localization::GetLocalizedString(kTable, entryName);
    }
    // A missing entry is recognised by this phrase in the result, so a real translation must not
    // contain it. Entry names are source-language text, so the fallback is still readable.
    if (result.find("No translation found") != std::string::npos) return entryName;
    return result;
}

void DialogController::SetDialogTextActive(bool b) {
    if (TextGraphic* t = dialogTextNormal.get()) t->gameObject().SetActive(b);
}

int DialogController::GetIntFromFirstWord(const std::string& input) {
    // Without a space, find returns npos and the whole input is the word.
    std::string word = input.substr(0, input.find(' '));
    const char* first = word.data();
    const char* last = word.data() + word.size();
    bool plus = first != last && *first == '+';
    // std::from_chars does not accept a leading plus, so it is skipped by hand; the check below
    // then rejects "+-5", which would otherwise read as -5.
    if (plus) ++first;
    int value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    // The whole word must be a number that fits an int: "12 Phone" gives 12, while "12a", an empty
    // name or a leading space gives -1.
    if (first == last || (plus && *first == '-') || ec != std::errc() || end != last) {
        Debug::LogError("CANT GET INT!!!");
        return -1;
    }
    return value;
}

void DialogController::GetIDsFromName() {
    // Overwrites every id, including those set by hand; names without a leading number all get -1.
    for (DialogObject& d : allDialogs) d.dialogID = GetIntFromFirstWord(d.dialogName);
}

std::vector<std::string> DialogController::GenerateLocalization() {
    std::vector<std::string> keys;
    for (const DialogObject& d : allDialogs)
        for (const DialogTextObject& t : d.dialogsChildTexts)
            if (!t.dialogText.empty() && std::find(keys.begin(), keys.end(), t.dialogText) == keys.end()) keys.push_back(t.dialogText);
    return keys;
}
