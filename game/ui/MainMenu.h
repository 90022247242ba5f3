#pragma once
#include <string>

#include "engine/core/Task.h"
#include "engine/scene/Behaviour.h"
#include "game/core/GameModes.h"
#include "game/flow/GameScreens.h"

// The main menu over the diner and the way into play: the opening fade, the mode starts bound
// to the menu's buttons, the day screen that every start and every new story day goes through,
// the return to the menu, the three web links and quitting. It draws on the interface
// controller's fade screen and panels, and answers the game flow's requests to the interface.
class MainMenu : public Behaviour, public GameScreens {
public:
    static inline MainMenu* instance = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // A new story from its first day.
    void StartTheGame();
    void StartEndlessMode() override;
    void StartRelaxMode() override;
    // The story from the stored day, in the mode the scene gives the game manager.
    void ContinueGame();
    void NextDayScreen(bool skipFadeIn) override;
    // Fades out and reloads the scene, which opens the menu again.
    void BackToMainMenu();
    void OpenX();
    void OpenItchIo();
    void OpenSteamPage();
    void QuitGame();

    void SetCrosshair(bool b) override;
    void ForceDisableInteractText() override;
    void CallOverEndlessMode() override;
    void SetFadeScreenAlpha(float alpha) override;
    void YouDiedRestart() override;
    void EndCredit() override;
    void ShowRefusalReason(const std::string& entry) override;

    // "Day 4", "4 <shaped word>" in Arabic, "<word>4일차" in Korean, for 0-based story day 3.
    static std::string DayTitle(int currentDay, const std::string& dayWord, bool arabic, bool korean);

    // Starts a mode as its menu button does, once the menu has faded in (at once when it is
    // already showing). A story with `day` >= 0 continues from that 0-based day instead of
    // starting over; the stored day is left alone. Made before the scene loads, it waits.
    static void RequestStart(GameModes mode, int day = -1);
    // The command line's names: "story", "endless" or "relax"; false for anything else.
    static bool RequestStart(const std::string& mode, int day, std::string* error);
    static void CancelRequestedStart();
    static bool startRequested();

    // Whether the menu is showing and waiting for a choice.
    bool menuOpen() const { return menuOpen_; }
    // From a start until the day screen has handed the player over; starts asked for meanwhile
    // are ignored.
    bool dayScreenRunning() const;
    // While the return to the menu, the day screen (until it hands over the player) or the
    // death screen runs, the menu and pause keys are to be ignored.
    static bool ScreenSequenceRunning();

private:
    Task startFadeout();
    Task fadeNextDayScreen(std::string textToShow, bool skipFadeIn);
    Task fadeToMainMenu();
    void RunRequestedStart();

    float halfSound = -10;
    TaskHandle startFadeoutCor;
    TaskHandle fadeToMainmenuCor;
    TaskHandle fadeNextDayScreenCor;
    bool menuOpen_ = false;
};
