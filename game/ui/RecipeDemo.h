#pragma once
#include "engine/core/Image.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class RawImage;

// The demonstration on a recipe page: a short looping clip of the dish being made, drawn by the
// game frame by frame into the page's picture in the same chunky pixels as the rest of the diner.
class RecipeDemo : public Behaviour {
public:
    // 0 coffee, 1 salad, 2 eggs and sausages, 3 pancakes, 4 fries, rings and nuggets.
    int recipe = 0;
    int width = 96;
    int height = 64;
    float loopSeconds = 5;
    Ref<RawImage> target;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Draws the clip at `phase` in [0, 1) into `into`, resized to width x height.
    void DrawFrame(float phase, Image& into) const;
    const Image& picture() const { return image_; }

private:
    Image image_;
    float clock_ = 0;
};
