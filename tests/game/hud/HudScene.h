/*
 * Provides the fixture that the HUD tests derive from: a small world with a canvas, a player and
 * an interface controller, and helpers that inject input and step frames. Build restarts the
 * engine scope, creates the objects in a fixed order and wires the references by hand; SetUp then
 * runs the first frame. After that a test usually calls EnterPlay or EnterMainMenu to choose who
 * has control, presses something through Key, Mouse or Pad, and reads the objects through the
 * public pointers. Those objects belong to the world, and the pointers are set again by each
 * Build.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/input/InputDevices.h"
#include "engine/loc/Localization.h"
#include "engine/loc/LocalizeStringEvent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIInputFeeder.h"
#include "engine/ui/UISystem.h"
#include "game/audio/AudioController.h"
#include "game/core/GrabObject.h"
#include "game/core/Interactable.h"
#include "game/core/PhoneButton.h"
#include "game/core/PhoneController.h"
#include "game/core/PlayerController.h"
#include "game/flow/GameManager.h"
#include "game/story/ReactionController.h"
#include "game/ui/ButtonHelper.h"
#include "game/ui/LanguageController.h"
#include "game/ui/LocalizeString.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/UIController.h"
#include "tests/support/GameScope.h"

// A headless diner reduced to what the HUD works with: input and interface systems in the frame,
// a string table, the reaction dispatcher (recording every id), the sound desk, the game
// manager, the phone's on-screen controls, a player on a floor facing a shelf, and the
// interface controller with its crosshair, pointed-at name, panels and recipe book.
class HudScene : public ::testing::Test {
public:
    static constexpr double kFrame = 1.0 / 60.0;
    // The screen size in pixels. The middle, (640, 360), is the origin for elements placed
    // directly on the canvas.
    static constexpr int W = 1280, H = 720;

    UIController* ui = nullptr;
    PlayerController* player = nullptr;
    PhoneController* phone = nullptr;
    GameManager* gm = nullptr;
    EventSystem* events = nullptr;
    SceneObject* canvas = nullptr;
    SceneObject* crosshair = nullptr;
    SceneObject* crosshairFill = nullptr;
    TextMeshUI* infoText = nullptr;
    SceneObject* mainMenu = nullptr;
    SceneObject* settings = nullptr;
    SceneObject* pause = nullptr;
    SceneObject* restartBtn = nullptr;
    // The recipe book's panel object. The controller is given the CanvasGroup on it and not the
    // object itself.
    SceneObject* book = nullptr;
    SceneObject* gamepadHint = nullptr;
    SceneObject* keyboardHint = nullptr;
    LocalizeStringEvent* zoomLabel = nullptr;
    LocalizeStringEvent* interactLabel = nullptr;
    GameScope scope;
    // Every reaction id in order of arrival, repeats included, so that Count can tell one event
    // from two. Build empties it.
    std::vector<std::string> reactions;
    // Refers to a member of scope, so scope must stay declared above it: members are initialized
    // in order of declaration.
    std::vector<std::string>& log = scope.log;
    // The id of the injected gamepad, which Pad sends its buttons to. It is -1 until Build has
    // added the device.
    int pad = -1;

    void SetUp() override {
        Build();
        Frame();
    }

    // Builds the scene afresh, as a scene load does, up to its first frame; the preference store
    // is kept. With `interfaceFirst` the interface updates before the player in every frame.
    void Build(bool interfaceFirst = false) {
        // Anything taken from the previous world is stale after this. A test that calls Build
        // itself must read again whatever pointers it had copied.
        scope.Restart();
        reactions.clear();
        scope.AddInterface(W, H);
        // The table is in place before the language controller and the labels are created, so that
        // they find their strings from the start.
        Localization::Initialize(WriteStringTable());
        // A static flag outlives the world it was set in; without this a test that ended in a menu
        // would leave the next player blocked.
        PlayerController::blockGlobal = false;
        pad = InputDevices::InjectGamepadAdded();

        World::Get().CreateObject("LanguageController")->AddComponent<LanguageController>();
        auto* rc = World::Get().CreateObject("Reactions")->AddComponent<ReactionController>();
        rc->reactionEvent.AddListener([this](std::string id) { reactions.push_back(id); });
        World::Get().CreateObject("Audio")->AddComponent<AudioController>();
        gm = World::Get().CreateObject("GameManager")->AddComponent<GameManager>();
        // Story is the starting point for all tests; those about other modes set the field
        // themselves before opening a screen.
        gm->gameMode = GameModes::Story;
        events = World::Get().CreateObject("EventSystem")->AddComponent<EventSystem>();

        canvas = World::Get().CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();

        SceneObject* phoneObj = Element("PhoneControls", W / 2.0f, H / 2.0f, W, H);
        phone = phoneObj->AddComponent<PhoneController>();
        // The component sits on the same object that it shows and hides as the phone's controls.
        phone->phoneControlls = phoneObj;
        phone->interactButton = PhoneButtonIn(phoneObj, "Interact");
        phone->dropButton = PhoneButtonIn(phoneObj, "Drop");
        phone->useButton = PhoneButtonIn(phoneObj, "Use");
        phone->changeColor = PhoneButtonIn(phoneObj, "ChangeColour");
        zoomLabel = Label(phoneObj, "ZoomLabel", "Zoom");
        interactLabel = Label(phoneObj, "InteractLabel", "Interact");
        phone->zoomText = zoomLabel;
        phone->interactText = interactLabel;

        crosshair = Element("Crosshair", W / 2.0f, H / 2.0f, 8, 8);
        crosshairFill = Element("CrosshairFill", W / 2.0f, H / 2.0f, 12, 12);
        // The fill and the name label start switched off, as when nothing is pointed at, so a test
        // that finds them on knows that something switched them.
        crosshairFill->SetActive(false);
        SceneObject* infoObj = Element("InteractableInfo", W / 2.0f, H / 2.0f - 40, 300, 30);
        infoText = infoObj->AddComponent<TextMeshUI>();
        infoObj->AddComponent<LocalizeStringEvent>();
        infoObj->AddComponent<LocalizeString>();
        // This label gets its components while it is switched on. The opposite order, where they
        // are added to a hidden object, has its own test in HudTest.
        infoObj->SetActive(false);

        mainMenu = Element("MainMenu", W / 2.0f, H / 2.0f, W, H);
        mainMenu->SetActive(false);
        settings = Element("Settings", W / 2.0f, H / 2.0f, W, H);
        settings->SetActive(false);
        pause = Element("Pause", W / 2.0f, H / 2.0f, W, H);
        // Created after its parent, because Element reads the parent's place on the screen to work
        // out the offset.
        restartBtn = Element("RestartEndless", W / 2.0f, 500, 200, 40, pause);
        pause->SetActive(false);
        // The component is added to a panel that is already hidden, so its button reference is set
        // before the panel is first shown.
        pause->AddComponent<PauseMenu>()->restartEndlessModeBtn = restartBtn;
        book = Element("CookBook", W / 2.0f, H / 2.0f, W, H);
        auto* bookScreen = book->AddComponent<CanvasGroup>();
        book->SetActive(false);
        gamepadHint = Element("GamepadHint", 100, 700, 50, 20);
        keyboardHint = Element("KeyboardHint", 100, 700, 50, 20);

        // Creation order decides update order, so the player is built on one side of the
        // controller or the other, never on both.
        if (!interfaceFirst) BuildPlayer();

        ui = World::Get().CreateObject("UIController")->AddComponent<UIController>();
        // The references are all set before the controller's first frame, which SetUp or the test
        // runs after Build.
        ui->interactableInfoText = infoText;
        ui->crosshair = crosshair;
        ui->crosshairFill = crosshairFill;
        ui->mainMenuScreen = mainMenu;
        ui->settingsScreen = settings;
        ui->pauseMenu = pause;
        ui->cookBook = bookScreen;
        ui->gamepadStuff = {Ref<SceneObject>(gamepadHint)};
        ui->keyboardStuff = {Ref<SceneObject>(keyboardHint)};
        // Has to follow the two hint lists, since it works on what they hold at the time of the
        // call.
        ui->RefreshGamepad();
        if (interfaceFirst) BuildPlayer();
    }

    // Hands the player the diner, as the end of the day screen does.
    void EnterPlay() {
        // The steps take effect without a frame; a test that needs the player to look at something
        // first must run one itself.
        PlayerController::blockGlobal = false;
        if (mainMenu) mainMenu->SetActive(false);
        ui->SetCrosshair(true);
        // The argument is false for play and true for the menu, so read it as the menu state and
        // not as a request to capture the cursor.
        player->LockCursor(false);
    }
    // The main menu over the diner, as the menu's opening leaves it.
    void EnterMainMenu() {
        // The block is what keeps the pause keys from acting behind the menu, as the test of a
        // blocked player shows.
        PlayerController::blockGlobal = true;
        ui->SetCrosshair(false);
        mainMenu->SetActive(true);
        player->LockCursor(true);
    }

    void Frame(int n = 1) { scope.InterfaceFrames(n); }
    // A press lasts one frame and the release takes a second, so what a test reads afterwards is
    // the state two frames on. A change made by the press must also survive the release frame.
    // Mouse and Pad work in the same way.
    void Key(KeyCode key) {
        InputDevices::InjectKey(key, true);
        Frame();
        InputDevices::InjectKey(key, false);
        Frame();
    }
    // Button 0 is the left one, which picks up and presses things; button 1 is the right one,
    // which drops, goes back and closes.
    void Mouse(int button) {
        InputDevices::InjectMouseButton(button, true);
        Frame();
        InputDevices::InjectMouseButton(button, false);
        Frame();
    }
    void Pad(GamepadButton button) {
        InputDevices::InjectGamepadButton(pad, button, true);
        Frame();
        InputDevices::InjectGamepadButton(pad, button, false);
        Frame();
    }
    // Counts exact matches since the last Build, not since the last call, so tests compare against
    // a running total.
    int Count(const std::string& reaction) const { return int(std::count(reactions.begin(), reactions.end(), reaction)); }
    bool Logged(const std::string& line) const { return scope.Logged(line); }
    // Reads a parameter of the main mixer in decibels. The 0 set here is what comes back if the
    // mixer writes nothing.
    static float Level(const char* parameter) {
        float db = 0;
        AudioMixer::Main().GetFloat(parameter, db);
        return db;
    }

    // An element centred at (x, y) in screen pixels (y up), w x h pixels, under `parent`.
    SceneObject* Element(const std::string& name, float x, float y, float w, float h, SceneObject* parent = nullptr) {
        SceneObject* o = World::Get().CreateObject(name, &(parent ? parent : canvas)->transform());
        auto* rt = o->AddComponent<RectTransform>();
        RectTransform* parentRt = (parent ? parent : canvas)->GetComponent<RectTransform>();
        // Offsets are measured from the parent's centre, so that centre is first found in screen
        // pixels. An element at (100, 100) under a full-screen panel gets the offset (100 - 640,
        // 100 - 360) = (-540, -260). The parent must have a RectTransform and already be in place,
        // because moving it later moves the child too.
        Vector2 origin = parent ? parentRt->screenMatrix() * parentRt->rect().center() : Vector2(W / 2.0f, H / 2.0f);
        rt->anchoredPosition = {x - origin.x, y - origin.y};
        rt->sizeDelta = {w, h};
        return o;
    }
    // A clickable menu button with the navigation helper.
    Button* MenuButton(const std::string& name, float x, float y, SceneObject* parent) {
        SceneObject* o = Element(name, x, y, 200, 40, parent);
        o->AddComponent<UIImage>();
        auto* b = o->AddComponent<Button>();
        o->AddComponent<ButtonHelper>();
        return b;
    }

private:
    static std::string WriteStringTable() {
        // The process id keeps test programs that run at the same time from writing over each
        // other's table. Repeated builds in one process reuse the directory and rewrite the file.
        auto dir = std::filesystem::path(NG_TEST_ARTIFACTS) / ("hud-loc" + std::string("-") + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream csv(dir / "LocTable.csv");
        csv << "Key,en,fr,de,ru,es,pt-BR,it,ja,zh-Hans,ko,pl,tr,uk,nl,ar,cs,sr-Cyrl\n";
        // Only the English column is filled, with the key in capitals. A label that reads "COFFEE
        // POT" for the key "Coffee Pot" has therefore been through the table and is not showing
        // the raw key.
        for (const char* key : {"Zoom", "Interact", "Drop", "Throw", "Coffee Pot"}) {
            std::string upper = key;
            // toupper is undefined for negative values, which a plain char can hold, hence the
            // cast to unsigned char.
            for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
            csv << key << "," << upper << ",,,,,,,,,,,,,,,,\n";
        }
        // Returns the directory, not the file. The stream is closed on the way out, so the table
        // is complete on disk before Initialize reads it.
        return dir.string();
    }
    static PhoneButton* PhoneButtonIn(SceneObject* parent, const char* name) {
        // These are plain child objects without a RectTransform; the tests look at whether they
        // are active and not at where they are.
        return World::Get().CreateObject(name, &parent->transform())->AddComponent<PhoneButton>();
    }
    static LocalizeStringEvent* Label(SceneObject* parent, const char* name, const char* entry) {
        auto* l = World::Get().CreateObject(name, &parent->transform())->AddComponent<LocalizeStringEvent>();
        l->entry = entry;
        return l;
    }
    // The position is the centre of the box. There is no Rigidbody, so physics does not move it.
    static SceneObject* Box(const char* name, Vector3 position, Vector3 size) {
        SceneObject* o = World::Get().CreateObject(name);
        o->transform().SetPosition(position);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    void BuildPlayer() {
        // The floor's top is at -0.5 + 0.5 = 0. The shelf reaches from height 0 to 1.5 and from z
        // 1.4 to 1.8, so things placed on it sit just below or at eye level.
        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        Box("Shelf", {0, 0.75f, 1.6f}, {3, 1.5f, 0.4f});
        SceneObject* body = World::Get().CreateObject("Player");
        // A controller 2 high centred at 1 has its feet at 0, exactly on the floor, so the player
        // does not fall in the first frames. The head 0.6 higher puts the eyes at 1.6, just over
        // the shelf's top.
        body->transform().SetPosition({0, 1.0f, 0});
        auto* controller = body->AddComponent<CharacterController>();
        controller->radius = 0.3f;
        controller->height = 2;
        SceneObject* headObj = World::Get().CreateObject("Head", &body->transform());
        headObj->transform().SetLocalPosition({0, 0.6f, 0});
        SceneObject* camObj = World::Get().CreateObject("Camera", &headObj->transform());
        auto* camera = camObj->AddComponent<Camera>();
        // The held object's place is a child of the camera, 0.8 ahead and slightly below the
        // centre, so it follows where the player looks.
        SceneObject* holdObj = World::Get().CreateObject("Hold", &camObj->transform());
        holdObj->transform().SetLocalPosition({0, -0.1f, 0.8f});
        player = body->AddComponent<PlayerController>();
        player->mainCamera = camera;
        player->recoilObj = &headObj->transform();
        player->grabHolder = &holdObj->transform();
        // One bit per layer: shifting 1 by a layer's number selects that layer, and the OR admits
        // both. An object on neither layer cannot be pressed or picked up.
        player->interactableMask = (1 << Interactable::kInteractableLayer) | (1 << Interactable::kHighlightLayer);
        player->pointMask = Physics::AllLayers;
        player->mouseSensitivity = 10;
    }
};
