// Every component, record and enum type of the game, folder by folder. A new type is described
// next to its class (NG_TYPE, NG_RECORD or NG_ENUM, engine/data/Reflect.h) and gets its line here.
#include "game/GameTypes.h"

#include "engine/data/TypeList.h"
#include "game/bot/Bot.h"
#include "game/ui/GameStateDump.h"

// Runs straight through with no conditions, so the same set of types is registered on every device
// and in every mode. The types come first and the two groups of snapshot keys last.
void RegisterGameTypes() {
    // game/audio
    NG_REGISTER(AudioController);
    // AudioController holds its four one-shot sounds as references to this type and clones them
    // while playing.
    NG_REGISTER(AudioObject);
    NG_REGISTER(AudioSourceController);
    // game/render
    NG_REGISTER(PSX_Dithering);
    NG_REGISTER(PSX_DitheringController);
    NG_REGISTER(PSX_DitheringRenderFeature);
    NG_REGISTER(PSX_Fog);
    NG_REGISTER(PSX_FogController);
    NG_REGISTER(PSX_FogRenderFeature);
    NG_REGISTER(PSX_Pixelation);
    NG_REGISTER(PSX_PixelationController);
    NG_REGISTER(PSX_PixelationRenderFeature);
    // game/core
    NG_REGISTER(GrabObject);
    NG_REGISTER(InputSystem);
    NG_REGISTER(Interactable);
    NG_REGISTER(PhoneButton);
    NG_REGISTER(PhoneController);
    NG_REGISTER(PlayerController);
    NG_REGISTER(TriggerObject);
    NG_REGISTER(GameModes);
    // game/kitchen
    NG_REGISTER(Bowl);
    // BotBrain compares these values to tell raw, done and burned food apart. It uses None both
    // for a bun that has no meat yet and for things that do not cook.
    NG_REGISTER(Bun_MeatType);
    NG_REGISTER(Bun);
    NG_REGISTER(CabinetDoor_Coordinate);
    NG_REGISTER(CabinetDoor);
    NG_REGISTER(CoffeeCapsule);
    NG_REGISTER(CoffeeStation);
    NG_REGISTER(Coins);
    NG_REGISTER(Cookbook);
    NG_REGISTER(CraftingStation);
    NG_REGISTER(Cup);
    NG_REGISTER(DecalSelfDestroy);
    NG_REGISTER(Egg);
    NG_REGISTER(RelaxToggle);
    NG_REGISTER(ElectricBoxRelaxMode);
    NG_REGISTER(ExplodeGrabObj);
    NG_REGISTER(Fries);
    NG_REGISTER(Fryer);
    NG_REGISTER(FryerBasket);
    NG_REGISTER(GarbageCan);
    NG_REGISTER(Grill);
    NG_REGISTER(LightFlicker);
    NG_REGISTER(HotdogPackage);
    NG_REGISTER(Knife);
    NG_REGISTER(MakingStation_ObjectPosition);
    NG_REGISTER(MakingStation);
    NG_REGISTER(Marker);
    NG_REGISTER(MarkerController);
    NG_REGISTER(Meat);
    // BotBrain::Burning casts a Meat to this type and the three after it to read its cookValue. A
    // further kind of meat needs a branch there as well as a line here; without one its cook value
    // counts as 0 and the bot misjudges when to take it off the grill.
    NG_REGISTER(Burger);
    NG_REGISTER(Hotdog);
    NG_REGISTER(FriedEgg);
    NG_REGISTER(Pancake);
    NG_REGISTER(PackageBox);
    NG_REGISTER(PancakeMix);
    NG_REGISTER(Plate);
    NG_REGISTER(Rat);
    NG_REGISTER(RelaxToggleButton);
    NG_REGISTER(SauceBottle);
    NG_REGISTER(ServiceBell);
    NG_REGISTER(Sponge);
    NG_REGISTER(SqueezeBottle);
    NG_REGISTER(TrashCan);
    // game/flow
    NG_REGISTER(Addon);
    NG_REGISTER(AvailableOrders);
    NG_REGISTER(Customer);
    NG_REGISTER(Day);
    NG_REGISTER(CustomersController);
    NG_REGISTER(EndlessRestartHelper);
    NG_REGISTER(GameManager);
    NG_REGISTER(IntroSceneController);
    NG_REGISTER(OrdedItemNew);
    // One line of a customer's order. The bot copies these from Customer::endlessOrder, skips
    // those with orderDone set, and also takes a list of them as its practice orders.
    NG_REGISTER(OrderMenu);
    NG_REGISTER(TimerController);
    NG_REGISTER(WhiteBoard);
    NG_REGISTER(addOnTextInfo);
    // game/story
    NG_REGISTER(CharacterInfo);
    NG_REGISTER(DialogController);
    NG_REGISTER(DialogObject);
    NG_REGISTER(DialogTextObject);
    NG_REGISTER(Clock);
    NG_REGISTER(ElectricBox);
    NG_REGISTER(Gift);
    NG_REGISTER(JumpScareObject);
    NG_REGISTER(Phone);
    NG_REGISTER(ReactionController);
    NG_REGISTER(ReactionObject_ReactionEvent);
    NG_REGISTER(ReactionObject);
    NG_REGISTER(ShadowGuy);
    NG_REGISTER(StickyNote);
    NG_REGISTER(TriggerBox);
    // game/ui
    NG_REGISTER(AnimIKHelper);
    NG_REGISTER(ButtonHelper);
    NG_REGISTER(DisableIfGameMode);
    NG_REGISTER(DisableIfStoryDay);
    // Listed together with DisableIfPhone whatever the device is; neither registration depends on
    // where the game runs.
    NG_REGISTER(DisableIfPC);
    NG_REGISTER(DisableIfPhone);
    NG_REGISTER(CookbookController);
    NG_REGISTER(EndScreens);
    NG_REGISTER(FeedbackPopup);
    NG_REGISTER(FPSDisplay);
    NG_REGISTER(LanguageBar);
    NG_REGISTER(LanguageController);
    NG_REGISTER(LocalizeString);
    NG_REGISTER(MainMenu);
    NG_REGISTER(MainMenuLocalizeString);
    NG_REGISTER(MenuLinks);
    NG_REGISTER(OnScreenJoystickInput);
    NG_REGISTER(OrderTicket);
    NG_REGISTER(PauseMenu);
    NG_REGISTER(RecipeDemo);
    NG_REGISTER(ResolutionBar);
    NG_REGISTER(ScaleIfPhone);
    NG_REGISTER(SettingsBar);
    NG_REGISTER(SkyRotator);
    NG_REGISTER(UIController);
    NG_REGISTER(LeaderboardController);
    NG_REGISTER(LeaderboardSlot);
    NG_REGISTER(WhiteBoardLocalizeString);
    NG_REGISTER(VersionScriptp);
    NG_REGISTER(VideoFlickerFix);
    // game/console
    NG_REGISTER(Console);
    NG_REGISTER(ConsoleUIButtonHelper);
    // game/bot
    NG_REGISTER(BotDirector);
    // The game's keys of the --dump-state snapshot.
    RegisterGameStateKeys();
    // This only hands over a callback and does not start the bot. The callback gives null while
    // the bot is off, and otherwise the number of dishes served, in total and by dish id.
    Bot::RegisterStateKeys();
}
