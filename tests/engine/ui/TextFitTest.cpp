#include <functional>

#include "engine/text/TextLayout.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/TextGraphic.h"
#include "tests/engine/ui/UITestFixture.h"

namespace {

// A text keeps its measured size between frames; each edit of what it shows must still resize
// the box that fits it, frame by frame, to what a fresh measurement of the new text gives.
class TextFit : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        SceneObject* box = Element("Box", 10, 10, 100, 40);
        fitter = box->AddComponent<ContentSizeFitter>();
        fitter->horizontalFit = FitMode::PreferredSize;
        fitter->verticalFit = FitMode::PreferredSize;
        text = box->AddComponent<Text>();
        text->text = "Fries";
        text->fontSize = 16;
        rect = box->GetComponent<RectTransform>();
    }
    // What the box must measure after a frame with the text as it is now.
    Vector2 Expected() const {
        TextSettings s = text->Settings(0, 0, 1);
        const float w = TextLayout::PreferredWidth(text->text, s);
        return {w, TextLayout::PreferredHeight(text->text, text->Settings(w, 0, 1))};
    }

    ContentSizeFitter* fitter = nullptr;
    Text* text = nullptr;
    RectTransform* rect = nullptr;
};

struct Edit {
    const char* what;
    std::function<void(Text&)> apply;
};

TEST_F(TextFit, EveryEditOfTheTextResizesItsBox) {
    const Edit edits[] = {
        {"longer text", [](Text& t) { t.text = "Fries and onion rings"; }},
        {"same text again", [](Text& t) { t.text = "Fries and onion rings"; }},
        {"larger font", [](Text& t) { t.fontSize = 28; }},
        {"a second line", [](Text& t) { t.text = "Fries\nNuggets"; }},
        {"wider spacing", [](Text& t) { t.lineSpacing = 2; }},
        {"rich size tag", [](Text& t) { t.text = "Fries\n<size=50%>Nuggets</size>"; }},
        {"tags read as text", [](Text& t) { t.richText = false; }},
        {"back to short", [](Text& t) { t.text = "Ok"; }},
    };
    Step();
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        const Vector2 before = rect->size();
        e.apply(*text);
        Step();
        const Vector2 want = Expected();
        EXPECT_FLOAT_EQ(rect->size().x, want.x);
        EXPECT_FLOAT_EQ(rect->size().y, want.y);
        if (std::string(e.what) != "same text again") {
            EXPECT_TRUE(rect->size().x != before.x || rect->size().y != before.y);
        }
    }
}

}  // namespace
