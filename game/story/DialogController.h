#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "game/flow/Dialogs.h"
#include "game/story/CharacterInfo.h"
#include "game/story/DialogObject.h"

class LocalizeStringEvent;
class TextGraphic;

// Plays the scene's dialogs: each text typed letter by letter in its speaker's colour while the
// player is held still, the next text on a click, and every text start and dialog end published
// on one event that customers and the phone turn into reactions.
class DialogController : public Behaviour, public Dialogs {
public:
    static inline DialogController* instance = nullptr;

    // Shown and hidden with its object, which must not be the controller's own: hiding it would
    // stop the letter task.
    Ref<TextGraphic> dialogTextNormal;
    // Looks up the texts' entries.
    Ref<LocalizeStringEvent> localizeStringEvent;
    // Seconds of real time per letter.
    float letterShowSpeed = 0.002f;
    // Presses this soon after a dialog starts belong to the press that started it.
    static constexpr double kDoublePressSeconds = 0.15;
    // Speakers, by character id.
    std::vector<CharacterInfo> charactersInfo;
    std::vector<DialogObject> allDialogs;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void StartDialog(int index, bool onlyLastText, bool setSkipFirstTimeTrue) override;
    // The next text, or the end of the dialog.
    void StopDialog();
    // (Re)starts typing the current text of dialog `index`.
    void ShowDialog(int index);

    // The first dialog with id `tempIndex` and its position in allDialogs; null and -1 when none.
    DialogObject* getDialogObject(int tempIndex, int& index);
    std::string getDialogText(int index);
    int GetCurrentDialogFirstMainText(int index);
    bool isLastChildText(int index);
    // Id of the current dialog, or of the last one to run; kNoDialog before any has run.
    int GetLastDialogID();
    // A dialog is on screen and waits for clicks.
    bool isDialogActive() const { return dialogActive; }
    // The localized text of an entry; the entry name itself when it has no translation.
    std::string ChangeStringReference(const std::string& entryName);

    // Authoring tools.
    static int GetIntFromFirstWord(const std::string& input);
    void GetIDsFromName();
    // The entry names of every text, each once: the keys "LocTable" must have, each written as its
    // own source-language text.
    std::vector<std::string> GenerateLocalization();

private:
    Task showDialogLettersOneByOne(std::string textToShow, int index);
    // `blockedAtEnd` is the player's block count when the dialog ended.
    Task ReleasePlayer(uint64_t blockedAtEnd);
    void SetDialogTextActive(bool b);
    Color SpeakerColor(const DialogObject& dialog, const DialogTextObject& text) const;

    TaskHandle tempCor;
    bool dialogActive = false;
    bool skipFirstTime = false;
    // Clicks of the frame in which the current dialog started never count against it.
    uint64_t startFrame_ = UINT64_MAX;
    // Nor does the second press of a double press on what started it (real time, so a pause cannot
    // stretch it).
    double startTime_ = -1;
    int childTextCounter = 0;
    int currentDialog = kNoDialog;
    // The dialogs whose first show is in the log.
    std::vector<int> loggedDialogs_;
};
