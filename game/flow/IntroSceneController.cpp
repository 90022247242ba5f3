/*
 * Starts a background load when the scene begins and polls it once a frame, turning the reported
 * progress into a slider value and a percentage until the load is done or has failed. Start
 * launches the coroutine, and each pass of its loop goes through ShowProgress, which scales with
 * Fraction and formats with PercentText. Either display may be unset and is then skipped.
 */
#include "game/flow/IntroSceneController.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "engine/data/SceneManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextGraphic.h"

NG_TYPE(IntroSceneController, Behaviour) {
    t.Field("loadingSlider", &IntroSceneController::loadingSlider);
    t.Field("progressText", &IntroSceneController::progressText);
    t.Method("ShowProgress", &IntroSceneController::ShowProgress);
}

void IntroSceneController::Start() { StartTask(LoadAsyncScene()); }

// A report of 0.45 gives 0.5 and 0.9 already gives 1; the clamp keeps higher reports from going
// past the full bar.
float IntroSceneController::Fraction(float loadProgress) { return std::clamp(loadProgress / 0.9f, 0.0f, 1.0f); }

std::string IntroSceneController::PercentText(float fraction) {
    // lrint rounds in the current mode; round-to-nearest sends halfway values to the even neighbour.
    const int previous = std::fegetround();
    // The rounding mode outlives this call, so the previous one is put back below. A share of
    // 0.125 gives 12.5 and reads 12%.
    std::fesetround(FE_TONEAREST);
    const long percent = std::lrint(double(fraction) * 100.0);
    std::fesetround(previous);
    return std::to_string(percent) + "%";
}

void IntroSceneController::ShowProgress(float loadProgress) {
    const float p = Fraction(loadProgress);
    if (Slider* s = loadingSlider.get()) s->SetValue(p);
    if (TextGraphic* t = progressText.get()) t->SetText(PercentText(p));
}

Task IntroSceneController::LoadAsyncScene() {
    std::shared_ptr<AsyncOperation> load = SceneManager::LoadSceneAsync(kGameSceneIndex);
    while (!load->isDone()) {
        if (load->failed()) {
            // The loader has logged its line; without the game scene there is nothing to play.
            Application::FailToStart(load->error());
            co_return;
        }
        ShowProgress(load->progress());
        // Yielding lets other work run between polls; without it the loop would hold the frame
        // until the load ended.
        co_await NextFrame();
    }
}
