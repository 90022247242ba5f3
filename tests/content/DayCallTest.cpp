/*
 * Plays the opening of story nights in the shipped diner and times it on the game clock. OpenNight
 * starts a night, seeds the random draws and returns the moment play begins, and both tests
 * measure the first event from that moment. On nights with a call, the chain runs from ring to
 * answer to dialog to hang-up to guest, each stage waiting for the one before. Several nights run
 * inside one test, so the recorded events in `sent` are cleared before each of them.
 */
#include <set>
#include <string>

#include "StoryScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "game/flow/Customer.h"
#include "game/flow/CustomersController.h"
#include "game/flow/GameManager.h"
#include "game/story/Phone.h"
#include "game/ui/FadeScreen.h"

namespace {

// A story night opened from the main menu in the shipped diner, up to its first customer: the
// wall telephone rings a few seconds after the day screen, the player answers it, the call plays
// as a dialog, and its end sends the night's first guest; the last night has no call.
class DayCall : public StoryScene {
protected:
    // Game time at which the day screen has faded out and play begins.
    double OpenNight(int day, uint32_t seed) {
        // The seed is set after the start, so random draws made by StartStory itself cannot shift
        // the waits that follow.
        StartStory("Diner", day);
        Random::InitState(seed);
        EXPECT_TRUE(Until([&] { return Sent("NewDayStarted"); }, 12)) << "the day screen did not open the night";
        EXPECT_EQ(GameManager::instance->currentDay, day);
        // The clock is read once the fade is fully gone, not when the event is sent, so the fade's
        // length does not count towards the measured waits.
        EXPECT_TRUE(Until([&] { return FadeScreen::alpha() == 0; }, 1));
        return Time::time();
    }
    Customer* Current() const { return CustomersController::instance->GetCurrentCustomer(); }
};

TEST_F(DayCall, ThePhoneRingsIsAnsweredAndItsCallSendsTheFirstGuestFourToSevenSecondsAfterItEnds) {
    struct Case {
        int day;
        uint32_t seed;
    } cases[] = {{0, 1}, {0, 29}, {1, 5}, {3, 11}, {5, 17}};
    // Delays are kept in tenths of a second, so 5.43 s is stored as 54, and equal tenths collapse
    // into one entry.
    std::set<int> ringDelays, guestDelays;
    for (const Case& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.day) + " seed " + std::to_string(c.seed));
        sent.clear();
        const double open = OpenNight(c.day, c.seed);
        Phone* phone = At<Phone>("Kitchen/Telephone");
        ASSERT_NE(phone, nullptr);
        EXPECT_FALSE(phone->canInteract) << "a silent phone cannot be picked up";

        // The limit of 9 s lies beyond the latest allowed ring at 8 s, so a late ring fails the
        // range check below rather than this wait.
        ASSERT_TRUE(Until([&] { return Sent("PhoneCallReceived"); }, 9)) << "the phone never rang";
        const double rang = SentAt("PhoneCallStart") - open;
        EXPECT_GE(rang, 5.0 - kFrame);
        EXPECT_LE(rang, 8.0 + kFrame);
        ringDelays.insert(int(rang * 10));
        EXPECT_EQ(Current(), nullptr) << "nobody comes before the call";
        Frame();
        AudioSource* ring = phone->GetComponent<AudioSource>();
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(ring->isPlaying()) << "it rings";
        EXPECT_TRUE(phone->canInteract);
        EXPECT_EQ(phone->dialogID, phone->startPhoneNumbers[size_t(c.day)]) << "the night's own call";

        const Vector3 p = phone->transform().position();
        // One unit to the +x side of the phone, turned back towards it.
        StandAt(p.x + 1.0f, p.z, -90);
        Press(p);
        ASSERT_TRUE(Sent("PhoneAnswer")) << "pressing the ringing phone answers it";
        Frame();
        EXPECT_FALSE(ring->isPlaying()) << "answered, it stops ringing";
        ASSERT_TRUE(DialogController::instance->isDialogActive()) << "the call plays as a dialog";
        EXPECT_EQ(DialogController::instance->GetLastDialogID(), phone->dialogID);
        EXPECT_TRUE(PlayerController::blockGlobal) << "the call holds the player";
        EXPECT_GE(ClickThroughDialog(12), 1);
        ASSERT_TRUE(Sent("PhoneEnd")) << "the call did not end";
        EXPECT_TRUE(Sent("dialog" + std::to_string(phone->dialogID))) << "the call's last text is announced";
        EXPECT_FALSE(phone->canInteract) << "hung up, the phone is quiet again";
        EXPECT_FALSE(PlayerController::blockGlobal);

        const double ended = SentAt("PhoneEnd");
        // This moment is found by polling once the guest exists, not taken from a recorded event,
        // hence the upper allowance of two frames.
        ASSERT_TRUE(Until([&] { return Current() != nullptr; }, 8)) << "the call's end sent nobody";
        const double guest = Time::time() - ended;
        EXPECT_GE(guest, 4.0 - kFrame);
        EXPECT_LE(guest, 7.0 + 2 * kFrame);
        guestDelays.insert(int(guest * 10));
        EXPECT_EQ(GameManager::instance->currentCustomer, 0) << "the night starts with its first guest";
    }
    // The waits are drawn, not fixed: the seeds give different ones.
    EXPECT_GE(ringDelays.size(), 3u);
    // Three different tenths out of five nights are enough, since two seeds may happen to land on
    // the same one.
    EXPECT_GE(guestDelays.size(), 3u);
}

TEST_F(DayCall, TheLastNightHasNoCallAndItsFirstGuestComesThreeSecondsAfterTheDayScreen) {
    for (uint32_t seed : {1u, 8u}) {
        SCOPED_TRACE(seed);
        sent.clear();
        const double open = OpenNight(6, seed);
        Phone* phone = At<Phone>("Kitchen/Telephone");
        ASSERT_NE(phone, nullptr);
        // Asserted rather than expected, because the next line reads entry 6.
        ASSERT_EQ(phone->startPhoneNumbers.size(), 7u) << "one entry a night";
        EXPECT_FALSE(Phone::IsCall(phone->startPhoneNumbers[6])) << "the last night has a call";
        ASSERT_TRUE(Until([&] { return Current() != nullptr; }, 4)) << "nobody came";
        EXPECT_NEAR(Time::time() - open, 3, 2 * kFrame);
        EXPECT_EQ(GameManager::instance->currentCustomer, 0);
        // With the 3 s already passed this reaches about 12 s, well beyond the 8 s by which a call
        // would have rung.
        Seconds(9);
        EXPECT_FALSE(Sent("PhoneCallStart"));
        EXPECT_FALSE(Sent("PhoneCallReceived"));
        EXPECT_FALSE(phone->canInteract);
        EXPECT_FALSE(phone->GetComponent<AudioSource>()->isPlaying()) << "the phone stays silent";
    }
}

}  // namespace
