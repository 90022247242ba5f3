/*
 * Runs the death, game-over and credits screens as timed tasks over the shared fade screen. Each
 * public entry point does its immediate work, such as dropping the held object, and then starts a
 * task that steps through sounds, text and waits. The death task hands control back to the player,
 * the Endless one ends in a restart of the run and the credits reload the active scene. The texts
 * are composed by static functions that take the language as flags, and AdvertisementStep stands
 * apart, working from stored counters.
 */
#include "game/ui/EndScreens.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/data/SceneManager.h"
#include "engine/loc/Localization.h"
#include "engine/prefs/Leaderboard.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/text/ArabicFixer.h"
#include "engine/text/Utf8.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"
#include "game/flow/EndlessRestartHelper.h"
#include "game/flow/GameManager.h"
#include "game/flow/TimerController.h"
#include "game/story/ReactionController.h"
#include "game/ui/FadeScreen.h"
#include "game/ui/InterstitialAds.h"
#include "game/ui/LanguageController.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/UIController.h"

NG_TYPE(EndScreens, Behaviour) {
    t.Method("YouDiedRestart", &EndScreens::YouDiedRestart);
    t.Method("CallOverEndlessMode", &EndScreens::CallOverEndlessMode);
    t.Method("RestartEndlessMode", &EndScreens::RestartEndlessMode);
    t.Method("EndCredit", &EndScreens::EndCredit);
}

namespace {
void Reaction(const std::string& id) {
    if (ReactionController* r = ReactionController::instance) r->InvokeReaction(id);
}

void SetCrosshair(bool b) {
    if (UIController* ui = UIController::instance) ui->SetCrosshair(b);
}

void LockCursor(bool b) {
    if (PlayerController* p = PlayerController::instance) p->LockCursor(b);
}

void DropHeld() {
    if (PlayerController* p = PlayerController::instance) p->ForceDropObj();
}

void Close(SceneObject* panel) {
    if (panel) panel->SetActive(false);
}

// Prefers the pause menu's own UnPause, found through its panel. The time scale is set directly
// only when the controller, the panel or the component is missing.
void ResumeTime() {
    UIController* ui = UIController::instance;
    SceneObject* panel = ui ? ui->pauseMenu.get() : nullptr;
    if (PauseMenu* pause = panel ? panel->GetComponent<PauseMenu>() : nullptr) pause->UnPause();
    else Time::SetTimeScale(1);
}

std::string Localized(const std::string& entry) {
    const LanguageController* lc = LanguageController::instance;
    return lc ? lc->FetchLocalizedText(entry) : Localization::GetLocalizedString("LocTable", entry);
}

bool Arabic() { return LanguageController::instance && LanguageController::instance->isArabic(); }
bool Korean() { return LanguageController::instance && LanguageController::instance->isKorean(); }

// Covers the view while the task's own steps run: fades in from clear over 0.4 s.
Task FadeIn() {
    float elapsed = 0;
    // The loop can end short of full cover: with frames at 0.39 s and 0.41 s the last alpha set is
    // 0.975. The caller therefore sets 1 itself afterwards.
    while (elapsed <= FadeScreen::kFadeTime) {
        FadeScreen::SetAlpha(FadeScreen::FadeFraction(elapsed));
        elapsed += Time::deltaTime();
        co_await NextFrame();
    }
}

// Like FadeIn it may stop just before its end value, so the caller sets alpha 0 afterwards.
Task FadeOut() {
    float elapsed = 0;
    while (elapsed <= FadeScreen::kFadeTime) {
        FadeScreen::SetAlpha(1 - FadeScreen::FadeFraction(elapsed));
        elapsed += Time::deltaTime();
        co_await NextFrame();
    }
}

std::string Highlight(const std::string& name) { return EndScreens::kHighlight + name + EndScreens::kHighlightEnd; }

std::string BuildCredits() {
    const std::string team = Highlight("The Night Grill team");
    std::string c = "Thank you for playing Night Grill!\n\n";
    c += "Code and story - " + team + "\n";
    c += "Models, textures, music and sounds - " + team + "\n\n";
    c += "Translations\n";
    for (const char* language : {"French", "German", "Russian", "Spanish", "Brazilian Portuguese", "Italian", "Japanese",
                                 "Simplified Chinese", "Korean", "Polish", "Turkish", "Ukrainian", "Dutch", "Arabic", "Czech",
                                 "Serbian"})
        c += std::string(language) + " - " + team + "\n";
    c += "\nBuilt with\n";
    for (const char* library : {"SDL2", "OpenGL via libepoxy", "OpenAL Soft", "Bullet Physics", "Recast/Detour", "SQLite",
                                "FreeType", "HarfBuzz", "FriBidi", "nlohmann-json", "GoogleTest"})
        c += Highlight(library) + "\n";
    c += "\nFonts\n";
    c += Highlight("Noto fonts") + " - " + Highlight("the Noto project") + "\n";
    c += Highlight("DejaVu fonts") + " - " + Highlight("the DejaVu project") + "\n";
    c += Highlight("Comic Neue") + " - " + Highlight("Craig Rozynski") + "\n\n";
    c += "Sound played through " + Highlight("OpenAL Soft");
    return c;
}
}  // namespace

void EndScreens::Awake() { instance = this; }

void EndScreens::OnDestroy() {
    // Only the registered object clears the pointer, so destroying an older one leaves its
    // successor in place.
    if (instance == this) instance = nullptr;
}

bool EndScreens::AdvertisementStep() {
    const GameManager* gm = GameManager::instance;
    bool show = false;
    if (!gm || !gm->isEndlessOrRelaxMode()) {
        // Story shows none on its first day: currentDay 0 gives 1, below 2, while currentDay 1
        // gives 2 and shows one. A missing game manager counts as day 0.
        show = (gm ? gm->currentDay : 0) + 1 >= 2;
    } else if (PlayerPrefs::GetInt("FirstAdShowed", 0) == 0) {
        // The first Endless or Relaxing screen only stores the flag and shows nothing; the counter
        // below is not touched yet.
        PlayerPrefs::SetInt("FirstAdShowed", 1);
    } else if (gm->gameMode == GameModes::Endless) {
        // The default of 2 makes the first counted screen reach 3, show an advertisement and store
        // 0. The next two store 1 and 2 without showing, and the third after it shows again.
        const int c = PlayerPrefs::GetInt("endlessModeInterstitialCounter", 2) + 1;
        show = c >= 3;
        PlayerPrefs::SetInt("endlessModeInterstitialCounter", show ? 0 : c);
    } else {
        show = true;
    }
    if (show) InterstitialAds::ShowInterstitialAd();
    return show;
}

void EndScreens::CoverAtOnce() {
    SetCrosshair(false);
    PlayerController::BlockForScreen();
    FadeScreen::SetBlocking(true);
    FadeScreen::SetText("");
    FadeScreen::SetAlpha(1);
}

void EndScreens::CloseMenusAndResume() {
    if (UIController* ui = UIController::instance) {
        // The book is referred to by its component, so its object is looked up; the other two are
        // panels already.
        if (Component* book = ui->cookBook.get()) Close(&book->gameObject());
        Close(ui->pauseMenu.get());
        Close(ui->settingsScreen.get());
    }
    // The screen's own waits run in game time, which a pause in the same frame had stopped.
    ResumeTime();
}

void EndScreens::YouDiedRestart() {
    CoverAtOnce();
    DropHeld();
    CloseMenusAndResume();
    LockCursor(false);
    // The handle is kept because deathScreenRunning asks the scheduler about it.
    tempRestartCor = StartTask(YouDiedRestartCor());
}

Task EndScreens::YouDiedRestartCor() {
    Reaction("YouDied");
    CoverAtOnce();
    co_await WaitForSeconds(2);

    std::string died = Localized("You died");
    // Arabic is shaped before typing, so the letters typed and the length counted for erasing
    // belong to the same string.
    if (Arabic()) died = ArabicFixer::Fix(died, true, true);
    co_await FadeScreen::TypeText(died);
    FadeScreen::SetText(died);
    co_await WaitForSeconds(1.5f);
    // The count is in characters, not bytes, to match EraseText, which drops one decoded character
    // per step. Bytes would add needless ticks and waits for accented or non-Latin text.
    co_await FadeScreen::EraseText(Utf8::Length(died));

    // The player is moved while the overlay still covers the view, so the jump is not seen.
    if (PlayerController* p = PlayerController::instance)
        p->MoveAndRotateTo(GameManager::instance ? GameManager::instance->startingPos.get() : nullptr);
    Reaction("TurnOffKiller");
    co_await WaitForSeconds(1);

    SetCrosshair(true);
    if (PlayerController* p = PlayerController::instance) p->SetCanZoomPress(true);
    // Play is handed back before the fade, so the 0.4 s of clearing already belong to the player.
    // The overlay stops blocking clicks only after it.
    PlayerController::ReturnToPlay();
    co_await FadeOut();
    FadeScreen::SetAlpha(0);
    FadeScreen::SetBlocking(false);
    // Leaves deathScreenRunning no task to report.
    tempRestartCor = {};
}

// Arabic and Korean put the time first and the label after " :", while other languages read "You
// survived for: 02:10". Only the label goes through ArabicFixer; the time and its colour marks
// stay as they are. Arabic wins if both flags are set.
std::string EndScreens::SurvivedLine(const std::string& survivedFor, const std::string& time, bool arabic, bool korean) {
    if (arabic) return kHighlight + time + kHighlightEnd + " :" + ArabicFixer::Fix(survivedFor, true, true);
    if (korean) return kHighlight + time + kHighlightEnd + " :" + survivedFor;
    return survivedFor + ": " + kHighlight + time + kHighlightEnd;
}

std::string EndScreens::RecordLines(const std::string& bestTime, const std::string& best, const std::string& place, int rank,
                                    bool arabic, bool korean) {
    std::string lines = SurvivedLine(bestTime, best, arabic, korean);
    if (rank > 0) lines += "\n" + SurvivedLine(place, "#" + std::to_string(rank), arabic, korean);
    return lines;
}

int EndScreens::PlaceOf(double seconds, const std::vector<double>& ranked) {
    int place = 0;
    // A later match overwrites an earlier one, so the last of equal runs counts: 60 in {90, 60,
    // 60} gives place 3. The small tolerance stands in for exact equality of floating-point times.
    for (size_t i = 0; i < ranked.size(); ++i)
        if (std::fabs(ranked[i] - seconds) < 1e-6) place = int(i) + 1;
    return place;
}

void EndScreens::CallOverEndlessMode() {
    DropHeld();
    StartTask(gameOverEndlessMode());
}

// Unlike the death screen this one fades in, so alpha starts at 0 and the player is blocked before
// the first frame of the fade.
Task EndScreens::gameOverEndlessMode() {
    SetCrosshair(false);
    PlayerController::BlockForScreen();
    FadeScreen::SetBlocking(true);
    FadeScreen::SetText("");
    FadeScreen::SetAlpha(0);
    co_await FadeIn();
    FadeScreen::SetAlpha(1);
    co_await WaitForSeconds(1);

    const TimerController* timer = TimerController::instance;
    const std::string time = TimerController::getTimeFormat(timer ? timer->timeElapsedValue : 0);
    const std::string survived = SurvivedLine(Localized("You survived for"), time, Arabic(), Korean());
    FadeScreen::SetText(survived);
    co_await WaitForSeconds(kRecordDelay);

    // The timer ranked the run as it ended; a relaxing run has no record to show.
    if (GameManager::instance && GameManager::instance->gameMode == GameModes::Endless) {
        std::vector<double> ranked;
        for (const LeaderboardRun& run : Leaderboard::Main().Best()) ranked.push_back(run.seconds);
        // An empty leaderboard leaves the survived line standing alone, and guards the access to
        // ranked[0] below.
        if (!ranked.empty()) {
            // The runs are ordered longest first, so ranked[0] is the best time. A place of 0
            // makes RecordLines leave out the second line.
            const int place = PlaceOf(timer ? timer->timeElapsedValue : 0, ranked);
            FadeScreen::SetText(survived + "\n\n" +
                                RecordLines(Localized("Best time"), TimerController::getTimeFormat(float(ranked[0])),
                                            Localized("Place"), place, Arabic(), Korean()));
        }
    }
    // Waits out the remainder, 4.5 - 0.8 = 3.7 s, so the hold is the same whether or not a record
    // was shown.
    co_await WaitForSeconds(kGameOverHold - kRecordDelay);
    RestartEndlessMode();
}

void EndScreens::RestartEndlessMode() {
    if (EndlessRestartHelper* helper = EndlessRestartHelper::instance) helper->RestartEndlessMode();
    else Debug::LogError("EndScreens: no EndlessRestartHelper is there to restart the run");
}

const std::string& EndScreens::GameMadeByLine() {
    static const std::string line = "Game made by: The Night Grill team";
    return line;
}

const std::string& EndScreens::ClosingCredits() {
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const std::string text = BuildCredits();
    return text;
}

void EndScreens::EndCredit() {
    CoverAtOnce();
    CloseMenusAndResume();
    StartTask(startCredits());
}

Task EndScreens::startCredits() {
    CoverAtOnce();
    Reaction("StabSound");
    // The sounds play over a black, empty screen for 7 + 6 + 6 = 19 s before the first line is
    // typed.
    co_await WaitForSeconds(7);
    Reaction("911Call");
    co_await WaitForSeconds(6);
    Reaction("Sirens");
    co_await WaitForSeconds(6);

    co_await FadeScreen::TypeText(GameMadeByLine());
    FadeScreen::SetText(GameMadeByLine());
    co_await WaitForSeconds(2.4f);
    co_await FadeScreen::EraseText(Utf8::Length(GameMadeByLine()));
    co_await WaitForSeconds(1.5f);

    // The credits are taller than the screen: they roll up through the 25 seconds.
    co_await FadeScreen::RollText(ClosingCredits(), 25);
    // Loading the active scene by its own name starts it afresh once the credits have rolled out.
    SceneManager::LoadScene(SceneManager::GetActiveScene().name());
}
