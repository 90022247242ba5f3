#pragma once
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "engine/scene/Behaviour.h"

// The screens that interrupt play, drawn on the interface controller's fade screen with the
// player blocked: the advertisement step that opens every day screen, the death screen that
// puts the player back at the counter, the Endless game over that hands over to the restart,
// and the end credits of the story, which reload the scene.
class EndScreens : public Behaviour {
public:
    static inline EndScreens* instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Asks the advertisement service for an interstitial when this day screen should show one,
    // keeping the stored counters; true when it asked. Runs at the start of every day screen.
    static bool AdvertisementStep();

    // The killer reached the player.
    void YouDiedRestart();
    // The Endless countdown ran out.
    void CallOverEndlessMode();
    void RestartEndlessMode();
    // The story is over.
    void EndCredit();

    bool deathScreenRunning() const { return tempRestartCor && TaskScheduler::Get().IsRunning(tempRestartCor); }

    // The game-over line for the "You survived for" entry's text and a time text.
    static std::string SurvivedLine(const std::string& survivedFor, const std::string& time, bool arabic, bool korean);
    // The lines under it: the best time on the leaderboard and the run's place there (0: not
    // ranked, which leaves the place out), composed like the survived line.
    static std::string RecordLines(const std::string& bestTime, const std::string& best, const std::string& place, int rank,
                                   bool arabic, bool korean);
    // The run's place (from 1) among the ranked runs, longest first; 0 when it is not among them.
    // Of equal runs the one added last is the run just ended.
    static int PlaceOf(double seconds, const std::vector<double>& ranked);
    static const std::string& GameMadeByLine();
    static const std::string& ClosingCredits();

    static constexpr const char* kHighlight = "<color=#FFC749>";
    static constexpr const char* kHighlightEnd = "</color>";
    // The game over shows the time survived, the record under it this much later, and restarts
    // the run kGameOverHold seconds after the time appeared.
    static constexpr float kRecordDelay = 0.8f;
    static constexpr float kGameOverHold = 4.5f;

private:
    Task YouDiedRestartCor();
    Task gameOverEndlessMode();
    Task startCredits();
    // Covers the view at once, without a fade, and blocks the player.
    void CoverAtOnce();
    // Puts away the panels over play (the recipe book, the pause, the settings) and lets game
    // time run again.
    void CloseMenusAndResume();

    TaskHandle tempRestartCor;
};
