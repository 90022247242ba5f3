/*
 * Runs the screen sequences between the main menu and play as tasks spread over frames. Start
 * fades the menu in; a start button sets mode and day on the GameManager and calls NextDayScreen,
 * whose task covers the screen, shows the day title, moves the player, uncovers the screen and
 * sets off the first guest or phone call. BackToMainMenu covers the screen and reloads the scene,
 * so a new menu begins again at Start. A start requested from code waits in a static slot until
 * the menu is open. The task handles keep a second start out while one runs.
 */
#include "game/ui/MainMenu.h"

#include <optional>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/data/SceneManager.h"
#include "engine/loc/Localization.h"
#include "engine/platform/Links.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/text/ArabicFixer.h"
#include "engine/text/Utf8.h"
#include "game/audio/AudioController.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"
#include "game/flow/CustomersController.h"
#include "game/flow/GameManager.h"
#include "game/flow/TimerController.h"
#include "game/story/ReactionController.h"
#include "game/ui/EndScreens.h"
#include "game/ui/FadeScreen.h"
#include "game/ui/LanguageController.h"
#include "game/ui/MenuLinks.h"
#include "game/ui/FeedbackPopup.h"
#include "game/ui/UIController.h"

NG_TYPE(MainMenu, Behaviour) {
    t.Method("StartTheGame", &MainMenu::StartTheGame);
    t.Method("ContinueGame", &MainMenu::ContinueGame);
    t.Method("StartEndlessMode", &MainMenu::StartEndlessMode);
    t.Method("StartRelaxMode", &MainMenu::StartRelaxMode);
    t.Method("YouDiedRestart", &MainMenu::YouDiedRestart);
    t.Method("EndCredit", &MainMenu::EndCredit);
    t.Method("NextDayScreen", &MainMenu::NextDayScreen);
    t.Method("BackToMainMenu", &MainMenu::BackToMainMenu);
    t.Method("OpenX", &MainMenu::OpenX);
    t.Method("OpenItchIo", &MainMenu::OpenItchIo);
    t.Method("OpenSteamPage", &MainMenu::OpenSteamPage);
    t.Method("QuitGame", &MainMenu::QuitGame);
    t.Method("SetCrosshair", &MainMenu::SetCrosshair);
    t.Method("ForceDisableInteractText", &MainMenu::ForceDisableInteractText);
    t.Method("CallOverEndlessMode", &MainMenu::CallOverEndlessMode);
    t.Method("SetFadeScreenAlpha", &MainMenu::SetFadeScreenAlpha);
    t.Method("ShowRefusalReason", &MainMenu::ShowRefusalReason);
}

namespace {
struct StartRequest {
    GameModes mode;
    int day;
};
// The slot belongs to no scene object, so a request made before a menu exists, or during a scene
// reload, is still there when the next menu opens.
std::optional<StartRequest>& requested() {
    static std::optional<StartRequest> r;
    return r;
}

PlayerController* Player() { return PlayerController::instance; }

// The sequences pass true for the menu and false for play.
void LockCursor(bool b) {
    if (PlayerController* p = Player()) p->LockCursor(b);
}

void MovePlayerTo(Transform* place) {
    if (PlayerController* p = Player()) p->MoveAndRotateTo(place);
}

void FadeMasterTo(float level, float seconds) {
    if (AudioController* audio = AudioController::instance) audio->FadeMasterTo(level, seconds);
}

void Reaction(const std::string& id) {
    if (ReactionController* r = ReactionController::instance) r->InvokeReaction(id);
}

void SpawnCustomer() {
    if (CustomersController* queue = CustomersController::instance) queue->SpawnCustomer();
    else Debug::LogError("MainMenu: the scene has no customer queue to send the first customer");
}

void SetPanel(const Ref<SceneObject>& panel, bool active) {
    if (SceneObject* o = panel.get()) o->SetActive(active);
}

// A handle alone proves nothing, since a task stopped from outside leaves it set; the scheduler
// has to confirm it.
bool IsSet(const TaskHandle& h) { return h && TaskScheduler::Get().IsRunning(h); }

void ReloadActiveScene() { SceneManager::LoadScene(SceneManager::GetActiveScene().name()); }
}  // namespace

void MainMenu::Awake() {
    instance = this;
    GameScreens::current = this;
}

void MainMenu::OnDestroy() {
    // Each pointer is cleared only while it still names this menu, so an old menu destroyed after
    // a new one has awoken does not wipe the new one's entry.
    if (instance == this) instance = nullptr;
    if (GameScreens::current == this) GameScreens::current = nullptr;
}

void MainMenu::Start() { startFadeoutCor = StartTask(startFadeout()); }

Task MainMenu::startFadeout() {
    float elapsed = 0;
    GameManager* gm = GameManager::instance;
    MovePlayerTo(gm ? gm->mainMenuPos.get() : nullptr);
    LockCursor(true);
    PlayerController::BlockForScreen();
    SetCrosshair(false);
    FadeScreen::SetBlocking(true);
    FadeScreen::SetText("");
    if (UIController* ui = UIController::instance) SetPanel(ui->mainMenuScreen, true);
    FadeMasterTo(halfSound, FadeScreen::kFadeTime);

    while (elapsed <= FadeScreen::kFadeTime) {
        FadeScreen::SetAlpha(1 - FadeScreen::FadeFraction(elapsed));
        elapsed += Time::deltaTime();
        co_await NextFrame();
    }
    // Frame times rarely add up to kFadeTime exactly, so the loop can end short of the last step;
    // the end value is set outright.
    FadeScreen::SetAlpha(0);
    FadeScreen::SetBlocking(false);
    // The handle must be empty before a requested start runs: that start reaches NextDayScreen,
    // which stops the task in startFadeoutCor, and that would be this very task.
    startFadeoutCor = {};
    menuOpen_ = true;
    RunRequestedStart();
}

void MainMenu::StartTheGame() {
    // Tested before anything is written, so a second press cannot reset the day under a start that
    // is already running. The other start buttons do the same.
    if (dayScreenRunning()) return;
    // The stored day goes back to 0 as well, so Continue no longer leads to the earlier story.
    PlayerPrefs::SetInt("currentDay", 0);
    if (GameManager* gm = GameManager::instance) {
        gm->gameMode = GameModes::Story;
        gm->currentDay = 0;
        gm->currentCustomer = 0;
    }
    NextDayScreen(false);
}

void MainMenu::StartEndlessMode() {
    if (dayScreenRunning()) return;
    if (GameManager* gm = GameManager::instance) gm->gameMode = GameModes::Endless;
    NextDayScreen(false);
}

void MainMenu::StartRelaxMode() {
    if (dayScreenRunning()) return;
    if (GameManager* gm = GameManager::instance) gm->gameMode = GameModes::Relaxing;
    NextDayScreen(false);
}

void MainMenu::ContinueGame() {
    if (dayScreenRunning()) return;
    if (GameManager* gm = GameManager::instance) {
        gm->currentDay = PlayerPrefs::GetInt("currentDay", 0);
        gm->currentCustomer = 0;
    }
    NextDayScreen(false);
}

// The day counts from 0 and is shown from 1: day 0 with the word "Day" gives "Day 1". Arabic puts
// the number before the shaped word, and Korean joins word, number and a fixed suffix without
// spaces.
std::string MainMenu::DayTitle(int currentDay, const std::string& dayWord, bool arabic, bool korean) {
    const std::string number = std::to_string(currentDay + 1);
    if (arabic) return number + " " + ArabicFixer::Fix(dayWord, true, true);
    if (korean) return dayWord + number + "\uc77c\ucc28";
    return dayWord + " " + number;
}

void MainMenu::NextDayScreen(bool skipFadeIn) {
    // A second press of a start button, from any device, lands while the first start runs.
    if (dayScreenRunning()) return;
    // A run restarted after a game over starts straight away, over the menu's opening fade.
    StopTask(startFadeoutCor);
    // From here a new RequestStart is only stored, until a menu has opened again.
    menuOpen_ = false;

    EndScreens::AdvertisementStep();

    const LanguageController* lc = LanguageController::instance;
    const std::string word = lc ? lc->FetchLocalizedText("Day") : Localization::GetLocalizedString("LocTable", "Day");
    const GameManager* gm = GameManager::instance;
    const std::string title = DayTitle(gm ? gm->currentDay : 0, word, lc && lc->isArabic(), lc && lc->isKorean());
    fadeNextDayScreenCor = StartTask(fadeNextDayScreen(title, skipFadeIn));
}

// The title is taken by value because the task outlives the call that starts it; a reference to
// the caller's local string would dangle after the first wait.
Task MainMenu::fadeNextDayScreen(std::string textToShow, bool skipFadeIn) {
    PlayerController::BlockForScreen();
    float elapsed = 0;
    FadeScreen::SetBlocking(true);
    FadeScreen::SetText("");
    // The opening fade may have been stopped halfway, so the cover grows from the present alpha
    // and does not jump. Starting at 0.4, a fraction of 0.5 gives 0.4 + 0.5 * 0.6 = 0.7.
    const float startAlpha = FadeScreen::alpha();
    FadeMasterTo(-80, FadeScreen::kFadeTime);

    // With skipFadeIn the screen goes to full cover at once, in the assignment after the loop.
    if (!skipFadeIn) {
        while (elapsed <= FadeScreen::kFadeTime) {
            FadeScreen::SetAlpha(startAlpha + FadeScreen::FadeFraction(elapsed) * (1 - startAlpha));
            elapsed += Time::deltaTime();
            co_await NextFrame();
        }
    }

    Reaction("TurnOffMusic");
    FadeScreen::SetAlpha(1);
    // The menu panel is hidden only now that the screen is fully covered, so the player does not
    // see it vanish.
    if (UIController* ui = UIController::instance) SetPanel(ui->mainMenuScreen, false);
    LockCursor(false);
    SetCrosshair(true);

    // Read once and kept, so that one run takes the same branch at each later test even if the
    // mode changes during the waits. Endless and relax runs get no day title.
    const bool endlessLike = GameManager::instance && GameManager::instance->isEndlessOrRelaxMode();
    if (!endlessLike) {
        co_await WaitForSeconds(1.2f);
        co_await FadeScreen::TypeText(textToShow);
        co_await WaitForSeconds(2.4f);
        // The count comes from Utf8::Length because size() would count bytes, and Arabic and
        // Korean letters take more than one.
        co_await FadeScreen::EraseText(Utf8::Length(textToShow));
    }
    // Play is handed back just for the frames around the move to the starting position, then
    // blocked again while the sound comes up.
    PlayerController::ReturnToPlay();
    co_await WaitForEndOfFrame();

    MovePlayerTo(GameManager::instance ? GameManager::instance->startingPos.get() : nullptr);
    co_await WaitForEndOfFrame();

    PlayerController::BlockForScreen();
    FadeMasterTo(0, 1);
    co_await WaitForSeconds(endlessLike ? 0.4f : 1.2f);

    PlayerController::ReturnToPlay();
    // Sent while the cover is still opaque, so what the new day changes in the kitchen happens out
    // of sight.
    Reaction("NewDayStarted");
    elapsed = 0;
    while (elapsed <= FadeScreen::kFadeTime) {
        FadeScreen::SetAlpha(1 - FadeScreen::FadeFraction(elapsed));
        elapsed += Time::deltaTime();
        co_await NextFrame();
    }
    FadeScreen::SetAlpha(0);
    FadeScreen::SetBlocking(false);
    // The day has set its kitchen out (what the mode shows or hides): the floor is as the guests
    // will find it.
    if (CustomersController* queue = CustomersController::instance) queue->PrepareForGuests();

    if (endlessLike) {
        // Cleared before the wait: the screen sequence counts as over from here, although this
        // task still has the first guest to send and the timer to start.
        fadeNextDayScreenCor = {};
        co_await WaitForSeconds(2);
        SpawnCustomer();
        if (TimerController* timer = TimerController::instance) timer->SetTimer(true);
    } else {
        if (TimerController* timer = TimerController::instance) timer->SetTimer(false);
        fadeNextDayScreenCor = {};
        // Day 6 counts from 0 and is titled as day 7. It sends a guest after three seconds; the
        // other story days begin with a phone call after a random 5 to 8 seconds.
        if (GameManager::instance && GameManager::instance->currentDay == 6) {
            co_await WaitForSeconds(3);
            SpawnCustomer();
        } else {
            co_await WaitForSeconds(Random::Range(5.0f, 8.0f));
            Reaction("PhoneCallStart");
        }
    }
}

void MainMenu::BackToMainMenu() {
    // Closed at once, so a start requested during the fade waits for the reloaded scene's menu.
    menuOpen_ = false;
    fadeToMainmenuCor = StartTask(fadeToMainMenu());
}

Task MainMenu::fadeToMainMenu() {
    LockCursor(true);
    PlayerController::BlockForScreen();
    SetCrosshair(false);
    FadeScreen::SetBlocking(true);
    FadeScreen::SetText("");
    float elapsed = 0;
    FadeMasterTo(-80, FadeScreen::kFadeTime);

    while (elapsed <= FadeScreen::kFadeTime) {
        FadeScreen::SetAlpha(FadeScreen::FadeFraction(elapsed));
        elapsed += Time::deltaTime();
        co_await NextFrame();
    }
    // The scene is reloaded only behind a full cover; the new menu's startFadeout then uncovers
    // it.
    FadeScreen::SetAlpha(1);
    ReloadActiveScene();
}

void MainMenu::OpenX() { Links::Open(MenuLinks::Shipped().x); }
void MainMenu::OpenItchIo() { Links::Open(MenuLinks::Shipped().itchIo); }
void MainMenu::OpenSteamPage() { Links::Open(MenuLinks::Shipped().steamPage); }
void MainMenu::QuitGame() { Application::Quit(); }

void MainMenu::SetCrosshair(bool b) {
    if (UIController* ui = UIController::instance) ui->SetCrosshair(b);
}

void MainMenu::ForceDisableInteractText() {
    if (UIController* ui = UIController::instance) ui->ForceDisableInteractText();
}

void MainMenu::CallOverEndlessMode() {
    // Logged because otherwise the game over would simply fail to appear; the two forwards further
    // down stay silent when there are no end screens.
    if (EndScreens* screens = EndScreens::instance) screens->CallOverEndlessMode();
    else Debug::LogError("MainMenu: the scene has no end screens to show the game over");
}

void MainMenu::SetFadeScreenAlpha(float alpha) { FadeScreen::SetAlpha(alpha); }

void MainMenu::YouDiedRestart() {
    if (EndScreens* screens = EndScreens::instance) screens->YouDiedRestart();
}

void MainMenu::EndCredit() {
    if (EndScreens* screens = EndScreens::instance) screens->EndCredit();
}

void MainMenu::ShowRefusalReason(const std::string& entry) {
    // Without a UI or a popup the reason is dropped silently.
    if (UIController* ui = UIController::instance)
        if (FeedbackPopup* popup = ui->refusalPopup.get()) popup->Show(entry);
}

// A newer request replaces one that is still waiting. It runs at once if the menu is open;
// otherwise startFadeout picks it up at its end.
void MainMenu::RequestStart(GameModes mode, int day) {
    requested() = StartRequest{mode, day};
    if (instance && instance->menuOpen_) instance->RunRequestedStart();
}

bool MainMenu::RequestStart(const std::string& mode, int day, std::string* error) {
    GameModes m;
    if (mode == "story") m = GameModes::Story;
    else if (mode == "endless") m = GameModes::Endless;
    else if (mode == "relax") m = GameModes::Relaxing;
    else {
        // An unknown mode returns before anything is stored, so an earlier request stays as it
        // was; error may be null.
        if (error) *error = "--mode: expected story, endless or relax, found \"" + mode + "\"";
        return false;
    }
    RequestStart(m, day);
    return true;
}

void MainMenu::CancelRequestedStart() { requested().reset(); }
bool MainMenu::startRequested() { return requested().has_value(); }

void MainMenu::RunRequestedStart() {
    if (!requested()) return;
    // Copied out before the slot is emptied, because reset destroys the stored value. Emptying it
    // before the start makes a request run once and not again at the next menu.
    const StartRequest r = *requested();
    requested().reset();
    switch (r.mode) {
        case GameModes::Endless: StartEndlessMode(); break;
        case GameModes::Relaxing: StartRelaxMode(); break;
        default:
            // A negative day means a new story, which also resets the stored day. A day of 3
            // starts the fourth day and leaves the preference alone. Endless and relax requests
            // ignore the day.
            if (r.day < 0) {
                StartTheGame();
            } else {
                if (GameManager* gm = GameManager::instance) {
                    gm->gameMode = GameModes::Story;
                    gm->currentDay = r.day;
                    gm->currentCustomer = 0;
                }
                NextDayScreen(false);
            }
            break;
    }
}

bool MainMenu::dayScreenRunning() const { return IsSet(fadeNextDayScreenCor); }

bool MainMenu::ScreenSequenceRunning() {
    // Counts the day screen, the return to the menu and the death screen, but not the menu's
    // opening fade.
    if (const MainMenu* m = instance; m && (IsSet(m->fadeToMainmenuCor) || IsSet(m->fadeNextDayScreenCor))) return true;
    return EndScreens::instance && EndScreens::instance->deathScreenRunning();
}
