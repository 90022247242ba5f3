#pragma once
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/flow/GameScreens.h"

// Stands in for the interface: keeps every request of the game flow as a line in `calls`, and
// the details a test reads (crosshair states, refusal reasons, day screens, credits) on their own.
class TestScreens : public GameScreens {
public:
    std::vector<std::string> calls;
    std::vector<bool> crosshair;
    int forcedOff = 0;
    std::vector<std::string> reasons;
    // One entry a day screen: whether it skipped its fade-in.
    std::vector<bool> dayScreens;
    int credits = 0;
    double creditsAt = -1;

    void SetCrosshair(bool b) override {
        crosshair.push_back(b);
        calls.push_back(b ? "crosshair on" : "crosshair off");
    }
    void ForceDisableInteractText() override {
        ++forcedOff;
        calls.push_back("interact text off");
    }
    void CallOverEndlessMode() override { calls.push_back("game over"); }
    void YouDiedRestart() override { calls.push_back("death screen"); }
    void EndCredit() override {
        ++credits;
        creditsAt = Time::time();
        calls.push_back("end credits");
    }
    void StartEndlessMode() override { calls.push_back("endless"); }
    void StartRelaxMode() override { calls.push_back("relax"); }
    void SetFadeScreenAlpha(float a) override { calls.push_back("fade " + std::to_string(a)); }
    void ShowRefusalReason(const std::string& entry) override {
        reasons.push_back(entry);
        calls.push_back("refused " + entry);
    }
    void NextDayScreen(bool skipFadeIn) override {
        dayScreens.push_back(skipFadeIn);
        calls.push_back("day screen");
    }
};
