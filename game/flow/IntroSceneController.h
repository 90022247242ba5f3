#pragma once
#include <string>

#include "engine/core/Task.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class Slider;
class TextGraphic;

// The intro scene's one job: load the game scene (build index 1) in the background while a bar
// and a percentage show how far it got. The game scene replaces the intro when it is ready.
class IntroSceneController : public Behaviour {
public:
    Ref<Slider> loadingSlider;
    Ref<TextGraphic> progressText;

    static constexpr int kGameSceneIndex = 1;

    void Start() override;

    // Shows a background load's reported progress, which stops at 0.9 until the swap.
    void ShowProgress(float loadProgress);
    // The reported progress as a 0..1 share of the whole load.
    static float Fraction(float loadProgress);
    // "50%" for a share of 0.5; halfway values go to the even percentage.
    static std::string PercentText(float fraction);

private:
    Task LoadAsyncScene();
};
