#pragma once
#include <string>

// What the game flow and the dialogs need from the interface (menus, HUD, fade and end screens),
// which is built above them. The interface registers itself in `current` while it exists;
// without one these calls are skipped.
class GameScreens {
public:
    static inline GameScreens* current = nullptr;

    // Shows or hides the crosshair together with the on-screen controls.
    virtual void SetCrosshair(bool b) = 0;
    // Turns the pointed-at name and the crosshair fill off, whatever their state.
    virtual void ForceDisableInteractText() = 0;
    // Runs the endless game-over sequence, which ends by restarting the run.
    virtual void CallOverEndlessMode() = 0;
    // Starts a run as the main menu's buttons do, opening with the day screen.
    virtual void StartEndlessMode() = 0;
    virtual void StartRelaxMode() = 0;
    // Alpha of the full-screen fade, 0 (clear) to 1 (black).
    virtual void SetFadeScreenAlpha(float alpha) = 0;
    // The death screen, which ends by restarting the day.
    virtual void YouDiedRestart() = 0;
    // The end credits of the story.
    virtual void EndCredit() = 0;
    // Tells the player in a short line why a customer turned an item down (a localization entry).
    virtual void ShowRefusalReason(const std::string&) {}
    // The screen of the story day the game manager now holds (the wall clock's press); screens
    // without a story leave it alone.
    virtual void NextDayScreen(bool) {}

protected:
    ~GameScreens() = default;
};
