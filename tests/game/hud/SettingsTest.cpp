/*
 * Builds the settings panel and the resolution row on a HUD scene and checks that each choice
 * travels from widget to game state, preference store and label. Widgets call the controller by
 * method name through their persistent listeners. Reload() stands for a scene load: it builds new
 * widgets, and the Frame() at its end lets the controller fill them from PlayerPrefs, so a value
 * that survives must have come from the store. The resolution tests feed the bar a fixed list
 * before it becomes active, then compare its index, the dropdown, the label and the static Screen
 * state, which outlives a test and is put back in TearDown().
 */
#include <cmath>

#include "HudScene.h"
#include "engine/core/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/ui/ResolutionBar.h"

namespace {
// The settings panel as the scene wires it: every slider and toggle bound by name to the
// controller's operation, as content binds them.
class SettingsTest : public HudScene {
public:
    // Public because the case tables reach these through a SettingsTest&, which C++ forbids for
    // protected members when the code sits in the derived test class.
    TextMeshUI* volumeText = nullptr;
    TextMeshUI* sensitivityText = nullptr;
    TextMeshUI* scaleText = nullptr;

    void SetUp() override {
        HudScene::SetUp();
        Reload();
    }
    // A scene load: everything is built again and restored from the preference store.
    void Reload() {
        Build();
        // The render scale is shared by the whole process, so it is put at a value that differs
        // from the default of 0.5; a restored scale can then only come from the controller.
        RenderPipelineSettings::active().SetRenderScale(1);
        // All widget references must be set before the Frame() below, because the restore happens
        // there. The minimum of 0.0001 keeps the logarithm of the volume finite: 20 *
        // log10(0.0001) is -80 dB.
        ui->musicSlider = SliderBoundTo("SetVolume", 0.0001f, 1);
        ui->sensitivitySlider = SliderBoundTo("SetSensitivity", 0.1f, 3);
        ui->resolutionScaleSlider = SliderBoundTo("SetResolutionScale", 0.1f, 1);
        volumeText = Element("VolumeValue", 0, 0, 50, 20, settings)->AddComponent<TextMeshUI>();
        sensitivityText = Element("SensitivityValue", 0, 0, 50, 20, settings)->AddComponent<TextMeshUI>();
        scaleText = Element("ScaleValue", 0, 0, 50, 20, settings)->AddComponent<TextMeshUI>();
        ui->volumeValueText = volumeText;
        ui->sensitivityValueText = sensitivityText;
        ui->resolutionScaleValue = scaleText;
        ui->headSway = ToggleBoundTo("SetHeadSway");
        ui->headBob = ToggleBoundTo("SetHeadBob");
        ui->invertedMouseX = ToggleBoundTo("SetInvertedMouseX");
        ui->invertedMouseY = ToggleBoundTo("SetInvertedMouseY");
        ui->vsync = ToggleBoundTo("SetVsync");
        ui->usingGamepad = ToggleBoundTo("SetUsingGamepad");
        Frame();
    }
    // The target is given as an object, a type name and a method name, so a misspelt method is not
    // caught by the compiler.
    PersistentCall CallTo(const char* method) const { return {Ref<Object>(&ui->gameObject()), "UIController", method, {}, false}; }
    Slider* SliderBoundTo(const char* method, float min, float max) {
        SceneObject* o = Element(method, 0, 0, 200, 20, settings);
        auto* s = o->AddComponent<Slider>();
        s->minValue = min;
        s->maxValue = max;
        // The slider starts at its minimum, silently and before it has a listener, so building the
        // panel writes no preference. A later value such as the default 1.4 thus shows that the
        // restore moved it.
        s->SetValueWithoutNotify(min);
        s->onValueChanged.persistent.push_back(CallTo(method));
        return s;
    }
    Toggle* ToggleBoundTo(const char* method) {
        SceneObject* o = Element(method, 0, 0, 20, 20, settings);
        auto* t = o->AddComponent<Toggle>();
        // Starting off, without a notification, makes the head sway and head bob defaults visible,
        // since the restore has to turn them on.
        t->SetIsOnWithoutNotify(false);
        t->onValueChanged.persistent.push_back(CallTo(method));
        return t;
    }
};
}  // namespace

TEST_F(SettingsTest, TheVolumeSliderStoresItsValueAndSetsTheMasterLevelInDecibels) {
    // The level is 20 * log10(value): 0.5 gives -6.0206 dB, 0.1 gives -20, 0.01 gives -40 and full
    // volume gives 0.
    const std::pair<float, float> cases[] = {{0.5f, -6.0206f}, {0.1f, -20}, {1, 0}, {0.01f, -40}};
    for (auto [value, db] : cases) {
        SCOPED_TRACE(value);
        ui->musicSlider->SetValue(value);
        // The fallback of -1 lies outside the slider's range, so a key that was never written
        // fails the check instead of passing by chance.
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volumePref", -1), value);
        EXPECT_NEAR(Level("master"), db, 0.001f);
    }
    // Called directly because the slider here cannot go below 0.0001, and the logarithm of zero
    // has no finite value to send to the mixer.
    ui->SetVolume(0);  // a slider without a positive minimum still means silence
    EXPECT_FLOAT_EQ(Level("master"), AudioMixer::kSilence);
}

// Needs a store without these keys. The widgets were built at their minimum or off and the render
// scale at 1, so the slider values and the two switched-on toggles come from the restore. The
// labels show volume as a percentage and the other two values with two decimals.
TEST_F(SettingsTest, AFreshInstallShowsTheDefaults) {
    EXPECT_FLOAT_EQ(ui->musicSlider->value(), 1);
    EXPECT_FLOAT_EQ(Level("master"), 0);
    EXPECT_FLOAT_EQ(ui->sensitivitySlider->value(), 1.4f);
    EXPECT_FLOAT_EQ(player->mouseSensitivity, 1.4f);
    EXPECT_EQ(volumeText->text, "100%");
    EXPECT_EQ(sensitivityText->text, "1.40");
    EXPECT_FLOAT_EQ(ui->resolutionScaleSlider->value(), 0.5f);
    EXPECT_FLOAT_EQ(RenderPipelineSettings::active().renderScale(), 0.5f);
    EXPECT_EQ(scaleText->text, "0.50");
    EXPECT_TRUE(ui->headSway->isOn);
    EXPECT_TRUE(ui->headBob->isOn);
    EXPECT_FALSE(ui->invertedMouseX->isOn);
    EXPECT_FALSE(ui->invertedMouseY->isOn);
    EXPECT_FALSE(ui->vsync->isOn);
}

TEST_F(SettingsTest, EverySliderIsStoredAppliedAndRestored) {
    struct Case {
        const char* key;
        // A pointer to member rather than a Slider*, because Reload() replaces the widgets; the
        // reference has to be read from ui again after each load.
        Ref<Slider> UIController::*slider;
        float value;
        // Reads the value back from where the game uses it. For the volume this undoes the decibel
        // formula: 0.25 is about -12.04 dB, and 10^(-12.04 / 20) is 0.25 again, hence the
        // tolerance in the comparison.
        std::function<float(SettingsTest&)> applied;
        std::function<std::string(SettingsTest&)> shown;
    } cases[] = {
        {"volumePref", &UIController::musicSlider, 0.25f, [](SettingsTest&) { return std::pow(10.0f, Level("master") / 20); },
         [](SettingsTest& t) { return t.volumeText->text; }},
        {"sensitivityValue", &UIController::sensitivitySlider, 2.5f, [](SettingsTest& t) { return t.player->mouseSensitivity; },
         [](SettingsTest& t) { return t.sensitivityText->text; }},
        {"ResolutionScaleValue", &UIController::resolutionScaleSlider, 0.75f,
         [](SettingsTest&) { return RenderPipelineSettings::active().renderScale(); },
         [](SettingsTest& t) { return t.scaleText->text; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        (ui->*c.slider)->SetValue(c.value);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(c.key, -1), c.value);
        EXPECT_NEAR(c.applied(*this), c.value, 1e-4f);
        // Copied before the reload, since the label is then a new object whose text has to be
        // written again by the restore.
        const std::string text = c.shown ? c.shown(*this) : "";

        Reload();
        EXPECT_FLOAT_EQ((ui->*c.slider)->value(), c.value);
        EXPECT_NEAR(c.applied(*this), c.value, 1e-4f);
        if (c.shown) {
            EXPECT_EQ(c.shown(*this), text);
        }
    }
    // The store is kept between cases, so after the last reload all three labels must still show
    // their own case's value; 25% has lived through three loads by now.
    EXPECT_EQ(volumeText->text, "25%");
    EXPECT_EQ(sensitivityText->text, "2.50");
    EXPECT_EQ(scaleText->text, "0.75");
}

TEST_F(SettingsTest, AStoredValueOutsideTheSlidersRangeIsRestoredClampedAndStoredAgain) {
    // Written straight to the store because the slider would clamp 7 to its maximum of 3 before it
    // was saved. The restore has to clamp it instead, and the player and the store must both
    // receive the clamped 3, not the old 7.
    PlayerPrefs::SetFloat("sensitivityValue", 7);
    Reload();
    EXPECT_FLOAT_EQ(ui->sensitivitySlider->value(), 3);
    EXPECT_FLOAT_EQ(player->mouseSensitivity, 3);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("sensitivityValue", -1), 3);
}

TEST_F(SettingsTest, EveryToggleIsStoredInvertedAppliedAndRestored) {
    struct Case {
        const char* key;
        Ref<Toggle> UIController::*toggle;
        bool set;
        // Tells whether the game took the choice. For vsync that means both a sync count of 1 and
        // a target frame rate of 60.
        std::function<bool(SettingsTest&)> applied;
        bool restored;  // the toggle shows the stored choice after a reload
    } cases[] = {
        {"headSwayPref", &UIController::headSway, false, [](SettingsTest& t) { return t.player->headSwayEnabled; }, true},
        {"headBobPref", &UIController::headBob, false, [](SettingsTest& t) { return t.player->headBobEnabled; }, true},
        {"invertedMousePrefX", &UIController::invertedMouseX, true, [](SettingsTest& t) { return t.player->invertedMouseX; }, true},
        {"invertedMousePrefY", &UIController::invertedMouseY, true, [](SettingsTest& t) { return t.player->invertedMouseY; }, true},
        {"vsyncPref", &UIController::vsync, true,
         [](SettingsTest&) { return Screen::vSyncCount() == 1 && Application::targetFrameRate() == 60; }, true},
        {"usingGamepad", &UIController::usingGamepad, true, [](SettingsTest& t) { return t.player->usingGamepad; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Toggle* t = (ui->*c.toggle).get();
        // Going to the opposite state first makes the next call a real change whatever the default
        // was, so the listener has something to report.
        t->SetIsOn(!c.set);
        t->SetIsOn(c.set);
        // The stored number is the inverse of the toggle: on is saved as 0 and off as 1. Reading
        // these keys as plain booleans would flip each setting. The fallback -1 marks a missing
        // key.
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), c.set ? 0 : 1);
        EXPECT_EQ(c.applied(*this), c.set);

        Reload();
        // usingGamepad is the exception: it was switched on and stored as 0, yet its toggle reads
        // off after a load.
        EXPECT_EQ((ui->*c.toggle)->isOn, c.restored ? c.set : false);
        if (c.restored) {
            EXPECT_EQ(c.applied(*this), c.set);
        }
        // The reload must not write the toggle's state back. For usingGamepad the toggle is off by
        // now, but the store still holds 0, the code for on.
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), c.set ? 0 : 1);
    }
}

namespace {
// The resolution row with the display's list replaced by a fixed one.
class FixedResolutionBar : public ResolutionBar {
public:
    // Has to be filled before the object becomes active, because the bar reads it through
    // supportedResolutions() when it builds its row.
    std::vector<Resolution> offered;

protected:
    std::vector<Resolution> supportedResolutions() const override { return offered; }
};

// Each test starts windowed at 1600 x 900, which is entry 2 of the sorted Desktop() list, and
// calls Row() or builds its own bar after any change of screen size it needs. Row() keeps the
// object inactive until its fields are set, then runs one frame to build the list.
class ResolutionBarTest : public HudScene {
protected:
    FixedResolutionBar* bar = nullptr;
    Dropdown* dropdown = nullptr;
    TextMeshUI* value = nullptr;

    void SetUp() override {
        HudScene::SetUp();
        Screen::SetResolution(1600, 900, false);
    }
    void TearDown() override {
        HudScene::TearDown();
        // Screen is static, so the size a test leaves behind would otherwise carry over to
        // whichever test runs next.
        Screen::SetResolution(1280, 720, false);
    }
    void Row(std::vector<Resolution> offered, int sceneIndex = 0) {
        SceneObject* o = Element("Resolution", W / 2.0f, 300, 300, 30, settings);
        // An inactive object does not start its components, which leaves time to set the list, the
        // index and the label before the bar first looks at them.
        o->SetActive(false);
        dropdown = o->AddComponent<Dropdown>();
        // A leftover option that must vanish: the tests compare the whole list, so appending to it
        // instead of replacing it would fail.
        dropdown->options = {"stale"};
        bar = o->AddComponent<FixedResolutionBar>();
        bar->offered = std::move(offered);
        bar->currentSettingsGroupID = sceneIndex;
        value = Element("ResolutionValue", W / 2.0f, 300, 300, 30, settings)->AddComponent<TextMeshUI>();
        bar->valueText = value;
        // The row is a child of settings and counts as active only when its parent is active too.
        settings->SetActive(true);
        o->SetActive(true);
        Frame();
    }
    // Listed from small to large, with one entry too narrow to offer and one size at two refresh
    // rates. The bar turns this into 0: 1920 @ 144, 1: 1920 @ 60, 2: 1600, 3: 1280, 4: 800; the
    // indices in the tests refer to that order.
    static std::vector<Resolution> Desktop() {
        return {{640, 480, 60}, {800, 600, 60}, {1280, 720, 60}, {1600, 900, 60}, {1920, 1080, 60}, {1920, 1080, 144}};
    }
    Resolution Current() const { return Screen::currentResolution(); }
};
}  // namespace

TEST_F(ResolutionBarTest, ListsTheResolutionsFromTheLargestDownWithoutTheNarrowOnes) {
    Row(Desktop());
    const std::vector<std::string> names = {"1920 x 1080 @ 144Hz", "1920 x 1080 @ 60Hz", "1600 x 900 @ 60Hz",
                                            "1280 x 720 @ 60Hz", "800 x 600 @ 60Hz"};
    EXPECT_EQ(bar->settingsValuesGroup, names);
    EXPECT_EQ(dropdown->options, names);
    ASSERT_EQ(bar->resolutions.size(), names.size());
    EXPECT_EQ(bar->resolutions.front(), (Resolution{1920, 1080, 144}));
    EXPECT_EQ(bar->currentSettingsGroupID, 2);
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(value->text, "1600 x 900 @ 60Hz");
}

TEST_F(ResolutionBarTest, TheLastOfSeveralMatchesForTheCurrentSizeIsTaken) {
    // Entries 0 and 1 both have this size and differ only in refresh rate, so the later one, at 60
    // Hz, is selected.
    Screen::SetResolution(1920, 1080, false);
    Row(Desktop());
    EXPECT_EQ(bar->currentSettingsGroupID, 1);
}

TEST_F(ResolutionBarTest, ACurrentSizeNotListedKeepsTheScenesIndex) {
    Screen::SetResolution(1000, 700, false);
    // Index 3 differs from Row()'s default of 0, which shows that the scene's own choice is kept
    // when no entry matches.
    Row(Desktop(), 3);
    EXPECT_EQ(bar->currentSettingsGroupID, 3);
    EXPECT_EQ(value->text, "1280 x 720 @ 60Hz");
}

TEST_F(ResolutionBarTest, AScreenWithOnlyNarrowResolutionsGivesAnEmptyRow) {
    // Both widths fall under the limit. Together with the 800 kept in the Desktop() list, this
    // puts the cut above 779 and no higher than 800.
    Row({{640, 480, 60}, {779, 600, 60}});
    EXPECT_TRUE(bar->settingsValuesGroup.empty());
    EXPECT_TRUE(bar->resolutions.empty());
    EXPECT_TRUE(dropdown->options.empty());
    // Stepping has no entry to wrap to here, so both calls must return without touching the list
    // or the screen.
    bar->SetRes(true);
    bar->ClickNext();
    EXPECT_EQ(Current().width, 1600);
}

TEST_F(ResolutionBarTest, TheRealDisplayListIsUsedWithoutAReplacement) {
    Screen::SetResolution(1280, 720, false);
    settings->SetActive(true);
    SceneObject* o = Element("Resolution", W / 2.0f, 300, 300, 30, settings);
    // Added without a Dropdown or a value label, so the bar also has to build its row when both
    // are absent.
    auto* real = o->AddComponent<ResolutionBar>();
    Frame();
    const Resolution only = Screen::resolutions().front();
    ASSERT_EQ(real->settingsValuesGroup.size(), 1u);
    EXPECT_EQ(real->settingsValuesGroup[0], only.ToString());
    EXPECT_EQ(real->dropDownObj.get(), nullptr);
}

TEST_F(ResolutionBarTest, SteppingSwitchesTheScreenAndWrapsAtBothEnds) {
    Row(Desktop());
    struct Case {
        const char* how;
        int from;
        bool next;
        int to;
    } cases[] = {
        {"ClickNext", 2, true, 3}, {"ClickNext", 4, true, 0}, {"ClickPrevious", 0, false, 4}, {"ClickPrevious", 3, false, 2},
        {"SetRes", 2, true, 3},    {"SetRes", 4, true, 0},    {"SetRes", 0, false, 4},        {"SetRes", 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " from " + std::to_string(c.from));
        // Index and dropdown are placed together and silently, so a case does not depend on where
        // the previous one ended and the screen changes only through the step under test.
        bar->currentSettingsGroupID = c.from;
        dropdown->SetValueWithoutNotify(c.from);
        if (std::string(c.how) == "SetRes") bar->SetRes(c.next);
        else if (c.next) bar->ClickNext();
        else bar->ClickPrevious();
        EXPECT_EQ(bar->currentSettingsGroupID, c.to);
        EXPECT_EQ(dropdown->value(), c.to);
        EXPECT_EQ(value->text, bar->settingsValuesGroup[size_t(c.to)]);
        // resolutions and settingsValuesGroup run in parallel: one index picks both the text and
        // the size. Stepping on from 4 gives 0, so the screen goes from the narrowest entry to
        // 1920 x 1080.
        EXPECT_EQ(Current().width, bar->resolutions[size_t(c.to)].width);
        EXPECT_EQ(Current().height, bar->resolutions[size_t(c.to)].height);
    }
}

TEST_F(ResolutionBarTest, SwitchingKeepsTheFullScreenState) {
    Row(Desktop());
    // Full screen is switched on after the row is built, so SetResolution() must read the state at
    // the time of the call rather than one remembered from the start.
    Screen::SetResolution(1600, 900, true);
    bar->SetResolution(0);
    EXPECT_EQ(Current().width, 1920);
    EXPECT_TRUE(Screen::fullScreen());
    bar->SetResolution(99);  // no such entry
    EXPECT_EQ(Current().width, 1920);
    Screen::SetFullScreen(false);
}
