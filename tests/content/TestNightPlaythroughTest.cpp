/*
 * Plays a whole night from the first ring to the next day's title, with the clicks and waits a
 * player would make, and checks the reactions that StoryScene records on the way. The night is a
 * chain: the call leads to the black-out and the first customer, and the clock rings only after
 * the last one leaves, so the steps cannot be reordered. Each wait has a time limit. An ASSERT
 * guards what later steps depend on, while an EXPECT checks a detail the night can go on without.
 */
#include <string>
#include <vector>

#include "StoryScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "game/flow/Customer.h"
#include "game/flow/CustomersController.h"
#include "game/flow/GameManager.h"
#include "game/story/Clock.h"
#include "game/story/ElectricBox.h"
#include "game/story/DialogController.h"
#include "game/story/Phone.h"
#include "game/story/ReactionController.h"
#include "game/ui/FadeScreen.h"
#include "game/ui/MainMenu.h"

namespace {

// The small test night played by hand in the shipped diner: the call, the black-out and the
// fuse box, the shadow at the window, one customer served and the clock that ends the night.
class TestNightPlaythrough : public StoryScene {
protected:
    void SetUp() override { StartStory("TestNight"); }
    // Every lamp of the kitchen and the dining room is on (or, with false, off).
    bool LightsAre(bool on) const {
        // Counts the matching lamps so that a scene where none is found answers false to both
        // questions, rather than passing as all lit or all dark.
        int counted = 0;
        for (Light* l : World::Get().FindObjectsOfType<Light>(true)) {
            const std::string& name = l->gameObject().name;
            const Transform* parent = l->transform().parent();
            if (!parent || parent->gameObject().name != "Lighting") continue;
            // A match at position 0 means the name starts with the prefix, so numbered copies of a
            // lamp count too, while other lights under Lighting are ignored.
            if (name.rfind("KitchenTube", 0) != 0 && name.rfind("DinerLamp", 0) != 0) continue;
            ++counted;
            if (l->enabled() != on) return false;
        }
        return counted > 0;
    }
};

TEST_F(TestNightPlaythrough, TheCallTheBlackOutTheCustomerAndTheClockTakeTheNightToTheNextDay) {
    Phone* phone = At<Phone>("Kitchen/Telephone");
    ASSERT_NE(phone, nullptr);
    ASSERT_TRUE(Until([&] { return Sent("NewDayStarted"); }, 12)) << "the day screen did not open the night";
    // Until looks once a frame, so the span measured from here is exact to about a frame. Its
    // limit of 9 seconds lies beyond the 8.6 allowed below, so a call at 8.8 is still caught and
    // fails on the bound with its time shown.
    const double opened = Time::time();
    ASSERT_TRUE(Until([&] { return Sent("PhoneCallReceived"); }, 9));
    EXPECT_GE(Time::time() - opened, 5.0);
    EXPECT_LE(Time::time() - opened, 8.6);
    // A reaction is recorded the moment it is sent; two frames pass before its effects on the
    // phone are checked.
    Frame(2);
    EXPECT_TRUE(phone->canInteract);
    EXPECT_TRUE(phone->GetComponent<AudioSource>()->isPlaying()) << "it rings";
    EXPECT_TRUE(LightsAre(true));

    const Vector3 p = phone->transform().position();
    StandAt(p.x + 1.0f, p.z, -90);
    Press(p);
    EXPECT_TRUE(Sent("PhoneAnswer"));
    Frame();
    EXPECT_FALSE(phone->GetComponent<AudioSource>()->isPlaying()) << "answered, it stops ringing";
    ClickThroughDialog();
    // Sent searches the whole night's record, so these checks prove that each reaction came at
    // some point, not in which order.
    ASSERT_TRUE(Sent("dialog0")) << "the call ran to its end";
    EXPECT_TRUE(Sent("dialog0step1"));
    EXPECT_TRUE(Sent("PhoneEnd"));
    EXPECT_FALSE(phone->canInteract);

    ASSERT_TRUE(Until([&] { return LightsAre(false); }, 3)) << "the call ends in a black-out";
    SceneObject* shadow = Find("Scares/TestShadow");
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(shadow->activeSelf()) << "the shadow waits at the window";
    ElectricBox* box = At<ElectricBox>("Kitchen/ElectricBox");
    ASSERT_NE(box, nullptr);
    const Vector3 b = box->transform().position();
    StandAt(b.x - 0.8f, b.z, 90);
    Press(b);
    EXPECT_TRUE(Sent("TurnOnLights0"));
    ASSERT_TRUE(Until([&] { return LightsAre(true); }, 1)) << "the fuse box brings the lights back";

    CustomersController* queue = CustomersController::instance;
    ASSERT_TRUE(Until([&] { return queue->GetCurrentCustomer() != nullptr; }, 8)) << "the call sends the first customer";
    Ref<Customer> guest = queue->GetCurrentCustomer();
    const Vector3 kiosk = Find("Points/CustomerKiosk")->transform().position();
    // Placed before the waits because nothing moves or turns the cook until the guest is pressed,
    // so the shadow has to be seen from this very spot and angle.
    StandAt(kiosk.x, 1.05f, 0);
    ASSERT_TRUE(Until([&] { return guest->canInteract && Vector3::Distance(guest->transform().position(), kiosk) < 0.3f; }, 30));
    ASSERT_TRUE(Until([&] { return Sent("TestShadowSeen"); }, 3)) << "the shadow is seen through the window";
    Press(guest->transform().position() + Vector3(0, 1.2f, 0));
    ClickThroughDialog();
    ASSERT_TRUE(guest->DidOrder());

    SceneObject* lettuceBox = Find("Kitchen/PackageBoxes/BoxLettuce");
    ASSERT_NE(lettuceBox, nullptr);
    const Vector3 l = lettuceBox->transform().position();
    StandAt(l.x, -2.25f, 180);
    Press(l + Vector3(0, 0.1f, 0));
    ASSERT_NE(player->getGrabObj(), nullptr);
    EXPECT_TRUE(Sent("TestBackStep")) << "walking behind the counter crosses the trigger box";
    StandAt(kiosk.x, 1.05f, 0);
    LookAt(guest->transform().position() + Vector3(0, 1.1f, 0));
    Click(kLeft);
    // ClickThroughDialog ends at once, without a click, while the player is not blocked, so the
    // dialog must have begun before it is called.
    ASSERT_TRUE(Until([&] { return PlayerController::blockGlobal; }, 3)) << "the thank-you dialog starts";
    Seconds(2.0f);
    ClickThroughDialog();
    EXPECT_EQ(GameManager::instance->ordersCompleted, 1);

    ASSERT_TRUE(Until([&] { return Sent("Clock"); }, 20)) << "the night's last customer leaves and the clock rings";
    Clock* clock = At<Clock>("Kitchen/WallClock");
    ASSERT_NE(clock, nullptr);
    Frame(2);
    EXPECT_TRUE(clock->canInteract);
    EXPECT_TRUE(clock->GetComponent<AudioSource>()->isPlaying());
    const Vector3 c = clock->transform().position();
    StandAt(c.x, c.z + 1.0f, 180);
    Press(c);
    EXPECT_TRUE(Sent("ClockClicked"));
    EXPECT_EQ(GameManager::instance->currentDay, 1);
    // The default of -1 makes a day that was never saved fail here. Days count from 0, so the
    // saved 1 is the day whose title carries a 2.
    EXPECT_EQ(PlayerPrefs::GetInt("currentDay", -1), 1);
    ASSERT_TRUE(Until([&] { return FadeScreen::text().find('2') != std::string::npos; }, 6)) << "the next day's title";
}

}  // namespace
