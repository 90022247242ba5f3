// The story's moments drawn as a player sees them in the shipped diner: a call's line and a
// guest's line in their speakers' colours, the Quiet Man in the dark kitchen, and the credits
// after each ending of the last night.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ScenePicture.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "game/story/Gift.h"
#include "game/story/Phone.h"
#include "game/story/ReactionController.h"
#include "game/ui/EndScreens.h"
#include "game/ui/FadeScreen.h"
#include "game/ui/LanguageController.h"

namespace {

class StoryPicture : public ScenePicture {
protected:
    // The colour the dialogs give the speaker named `name` in the controller's list.
    static Color SpeakerColour(const std::string& name) {
        for (const CharacterInfo& c : DialogController::instance->charactersInfo)
            if (c.characterName == name) return c.characterTextColor;
        ADD_FAILURE() << "no speaker " << name;
        return Color::white;
    }

    // What the dialog box at the bottom of the screen shows: pixels in the speaker's colour (the
    // letters' cores, within a few steps of it) and how far they spread across the box.
    struct SpokenLine {
        int inColour = 0;
        int width = 0;
        int boxWidth = 0;
    };
    SpokenLine ReadDialogBox(const Image& img, Color speaker) const {
        const Box b = UIBox(img, "DinerUI/Canvas/Hud/Dialog");
        const int want[3] = {int(std::lround(speaker.r * 255)), int(std::lround(speaker.g * 255)), int(std::lround(speaker.b * 255))};
        SpokenLine line;
        line.boxWidth = b.x1 - b.x0;
        int left = b.x1, right = b.x0;
        for (int y = b.y0; y <= b.y1; ++y)
            for (int x = b.x0; x <= b.x1; ++x) {
                const uint8_t* p = img.pixel(x, y);
                if (std::abs(p[0] - want[0]) > 20 || std::abs(p[1] - want[1]) > 20 || std::abs(p[2] - want[2]) > 20) continue;
                ++line.inColour;
                left = std::min(left, x), right = std::max(right, x);
            }
        line.width = std::max(0, right - left);
        return line;
    }

    // The dialog box shows the whole text of the line, typed out, in `speaker`'s colour, with
    // every letter from a font.
    void ExpectSpokenIn(const Image& img, const std::string& speaker) {
        ASSERT_TRUE(DialogController::instance->isDialogActive());
        const TextGraphic* text = DialogController::instance->dialogTextNormal.get();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->lastLayout().missingGlyphs, 0) << "letters drawn as boxes: " << text->text;
        EXPECT_FALSE(text->lastLayout().truncated);
        const SpokenLine line = ReadDialogBox(img, SpeakerColour(speaker));
        EXPECT_GT(line.inColour, 300) << "the line is not in " << speaker << "'s colour: " << text->text;
        EXPECT_GT(line.width, line.boxWidth / 5) << "hardly any writing in the box";
    }

    void SpeakIn(int language) {
        PlayerPrefs::SetInt("languagePref", language);
        LanguageController::instance->ChangeLanguage(language);
        Frame(3);
    }

    // Clicks through what is said until the player is let go.
    void ClickThrough() {
        for (int i = 0; i < 12 && PlayerController::blockGlobal; ++i) {
            Seconds(0.6f);
            Click(kLeft);
        }
        Seconds(0.3f);
    }

    // The last night's first guest heard out: mid-order the lights die and he comes for the cook.
    Customer* TheChaseBegins() {
        Customer* quiet = StoryGuestSpeaking(6);
        if (!quiet) return nullptr;
        EXPECT_EQ(quiet->gameObject().name.rfind("CustomerQuietMan", 0), 0u) << quiet->gameObject().name;
        {
            Undrawn talking;
            ClickThrough();
        }
        EXPECT_TRUE(quiet->followPlayer) << "no chase";
        return quiet->followPlayer ? quiet : nullptr;
    }

    // Luma of the picture's pixels, every second one.
    static std::vector<int> Lumas(const Image& img) {
        std::vector<int> lumas;
        for (int y = 0; y < img.height; y += 2)
            for (int x = 0; x < img.width; x += 2) lumas.push_back(Luma(img, x, y));
        std::sort(lumas.begin(), lumas.end());
        return lumas;
    }
};

// The night's call answered at the wall phone: the caller's line at the bottom of the screen in
// the phone's colour, with every letter drawn, in a Latin, a Japanese and an Arabic text.
TEST_F(StoryPicture, AnAnsweredCallShowsTheCallersLineInThePhonesColour) {
    struct Case {
        int language;
        const char* picture;
    } cases[] = {{0, "call-en"}, {7, "call-ja"}, {14, "call-ar"}};
    Load("Diner");
    if (UIController* ui = UIController::instance; ui && ui->mainMenuScreen) ui->mainMenuScreen->SetActive(false);
    GameManager::instance->gameMode = GameModes::Story;
    GameManager::instance->currentDay = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        {
            Undrawn ringingAndTyping;
            SpeakIn(c.language);
            ReactionController::instance->InvokeReaction("PhoneCallStart");
            Seconds(0.5f);
            SceneObject* telephone = Find("Kitchen/Telephone");
            ASSERT_NE(telephone, nullptr);
            Phone* phone = telephone->GetComponent<Phone>();
            ASSERT_TRUE(phone && phone->canInteract) << "the phone does not ring";
            const Vector3 p = telephone->transform().position();
            StandAt(p.x + 1.0f, p.z, -90);
            LookAt(p);
            Click(kLeft);
            // Typed out, a letter a frame at most.
            Seconds(2.5f);
        }
        ASSERT_TRUE(DialogController::instance->isDialogActive()) << "answering the phone plays no call";
        const Image img = Shot(c.picture);
        ExpectSpokenIn(img, "Phone");
        if (c.language != 0) {
            const std::string& text = DialogController::instance->dialogTextNormal->text;
            EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](char ch) { return (unsigned char)ch >= 0x80; }))
                << "the call is not in the chosen language: " << text;
        }
        // Hung up, for the next language's call.
        Undrawn hangingUp;
        ClickThrough();
        EXPECT_FALSE(DialogController::instance->isDialogActive());
    }
}

// Hank pressed at the counter on the first night: his order in his own colour at the bottom of
// the screen, over the diner.
TEST_F(StoryPicture, AGuestsLineShowsInTheGuestsOwnColour) {
    Load("Diner");
    Customer* hank = StoryGuestSpeaking(0);
    ASSERT_NE(hank, nullptr);
    ASSERT_EQ(hank->gameObject().name.rfind("CustomerHank", 0), 0u) << hank->gameObject().name;
    const Image img = Shot("guest-line");
    ExpectSpokenIn(img, "Hank");
    const SpokenLine inPhoneColour = ReadDialogBox(img, SpeakerColour("Phone"));
    EXPECT_LT(inPhoneColour.inColour, 50) << "Hank speaks in the phone's colour";
}

// The Quiet Man on the last night, coming for the cook through the blacked-out kitchen: the frame
// is mostly dark, and where he walks it differs from the same view without him.
TEST_F(StoryPicture, TheQuietManComesForTheCookThroughTheDarkKitchen) {
    Load("Diner");
    Customer* quiet = nullptr;
    auto distance = [&] { return Vector3::Distance(quiet->transform().position(), player->transform().position()); };
    {
        Undrawn untilSeen;
        quiet = TheChaseBegins();
        ASSERT_NE(quiet, nullptr);
        StandAt(0.4f, -2.2f, 0);
        for (int i = 0; i < 60 * 15 && distance() > 3.4f; ++i) Frame();
        ASSERT_LE(distance(), 3.4f) << "he never came round the counter";
        LookAt(quiet->transform().position() + Vector3(0, 1.1f, 0));
    }
    ASSERT_GT(distance(), 1.4f) << "he reached the cook before he was seen";
    const Vector3 feet = quiet->transform().position();
    const Image seen = Shot("chase");
    std::vector<Renderer*> body = quiet->gameObject().GetComponentsInChildren<Renderer>();
    ASSERT_FALSE(body.empty());
    for (Renderer* r : body) r->SetEnabled(false);
    const Image without = Shot("chase-without-him");
    for (Renderer* r : body) r->SetEnabled(true);

    const std::vector<int> lumas = Lumas(seen);
    EXPECT_LT(lumas[lumas.size() / 2], 30) << "the lights are not out";
    EXPECT_LT(lumas[lumas.size() * 3 / 4], 50) << "the frame is not mostly dark";

    // His figure from the knees to the head, a shoulder's width across (in the picture's pixels,
    // y down; the scene itself is drawn smaller than the window).
    auto onScreen = [&](Vector3 at) {
        const Vector3 v = camera->WorldToViewportPoint(at);
        return Vector2(v.x * float(seen.width), (1 - v.y) * float(seen.height));
    };
    const Vector2 head = onScreen(feet + Vector3(0, 1.7f, 0)), knees = onScreen(feet + Vector3(0, 0.5f, 0));
    const Vector2 chest = onScreen(feet + Vector3(0, 1.1f, 0));
    const Vector2 shoulder = onScreen(feet + Vector3(0, 1.1f, 0) + camera->transform().right() * 0.2f);
    const int half = std::max(2, int(std::abs(shoulder.x - chest.x)));
    const int x0 = std::clamp(int(chest.x) - half, 0, seen.width - 1), x1 = std::clamp(int(chest.x) + half, 0, seen.width - 1);
    const int y0 = std::clamp(int(head.y), 0, seen.height - 1), y1 = std::clamp(int(knees.y), 0, seen.height - 1);
    ASSERT_GT(y1 - y0, 60) << "he is too small on screen to judge";
    int differing = 0, pixels = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x, ++pixels) differing += std::abs(Luma(seen, x, y) - Luma(without, x, y)) > 6;
    EXPECT_GT(differing, pixels / 3) << "he cannot be told from the dark behind him";
}

// Either way the last night ends, the knife thrown at him or the gift opened after the lights
// sent him away, the screen goes black and the credits roll readably over it.
TEST_F(StoryPicture, BothEndingsOfTheLastNightRollReadableCredits) {
    struct Case {
        const char* ending;
        std::function<void(Customer*)> end;
    } cases[] = {
        // What the thrown knife's blow calls on whoever it hits.
        {"knife", [](Customer* quiet) { EXPECT_TRUE(static_cast<TriggerObject*>(quiet)->TakeKnife()) << "the knife did not take"; }},
        {"gift",
         [this](Customer*) {
             // What the electric box sends on the last night, then the night served to its end.
             ReactionController::instance->InvokeReaction("TurnOnLights6");
             ReactionController::instance->InvokeReaction("TurnOnLights");
             ReactionController::instance->InvokeReaction("EndGame");
             Frame(2);
             SceneObject* gift = Find("Kitchen/Gift");
             ASSERT_TRUE(gift && gift->activeInHierarchy()) << "no gift on the counter";
             const Vector3 g = gift->transform().position();
             StandAt(g.x, g.z - 0.9f, 0);
             LookAt(g + Vector3(0, 0.1f, 0));
             Click(kLeft);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        Load("Diner");
        {
            Undrawn unseen;
            Customer* quiet = TheChaseBegins();
            ASSERT_NE(quiet, nullptr);
            c.end(quiet);
        }
        ASSERT_TRUE(SkipUntil([&] { return FadeScreen::text() == EndScreens::ClosingCredits(); }, 40))
            << "the credits never began";
        const double rolling = Time::time();
        SkipUntil([&] { return Time::time() - rolling >= 8; }, 9);
        const Image img = Shot(std::string("credits-after-") + c.ending);
        EXPECT_EQ(FadeScreen::line()->lastLayout().missingGlyphs, 0);
        const TextOnBlack text = ReadTextOnBlack(img);
        EXPECT_GE(text.bands, 8) << "no screenful of credit lines over a black screen";
        EXPECT_FALSE(text.touchesSide) << "something lit at the screen's edge";
        EXPECT_TRUE(text.highlighted) << "the credited names lost their colour";
    }
}

}  // namespace
