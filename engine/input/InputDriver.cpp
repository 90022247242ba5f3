/*
 * Feeds SDL events into the device state and drives one input frame. PollSdl turns each SDL event
 * into an InputEvent in the engine's own codes and coordinates and posts it; BeginFrame then
 * applies the queue one event at a time and updates the actions after each. Injected events wait
 * in the same queue, so they take the same path even when Init was told to use no devices. Window,
 * quit and focus events are the exception and act at once during polling. Init comes before the
 * first BeginFrame that should read devices, and Shutdown closes the controllers that polling
 * opened.
 */
#include "engine/input/InputDriver.h"

#include <map>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Cursor.h"
#include "engine/input/Input.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputDevices.h"
#include "engine/platform/SdlLibrary.h"
#include "engine/platform/Window.h"

namespace {
// Open controllers by SDL instance id. Each handle here is owned: it is closed once, either when
// its pad is removed or in Shutdown.
std::map<SDL_JoystickID, SDL_GameController*>& Controllers() {
    static std::map<SDL_JoystickID, SDL_GameController*> c;
    return c;
}
// Maps SDL's finger ids to small slot numbers for the fingers now down; FingerSlot fills it and a
// finger's up event erases its entry.
std::map<SDL_FingerID, int>& Fingers() {
    static std::map<SDL_FingerID, int> f;
    return f;
}

// Works from the keycode, so keys follow the user's keyboard layout and not the physical position.
// The range checks need both SDL and KeyCode to number the run without gaps: SDLK_c is SDLK_a + 2
// and becomes KeyCode::A + 2. Keys without a counterpart give None, which PollSdl drops.
KeyCode TranslateKey(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return KeyCode(int(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (sym - SDLK_F1));
    // Keypad 0 has its own case below because SDL numbers it after keypad 9, outside this run.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return KeyCode(int(KeyCode::Keypad1) + (sym - SDLK_KP_1));
    switch (sym) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_PAUSE: return KeyCode::Pause;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_QUOTE: return KeyCode::Quote;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_BACKSLASH: return KeyCode::Backslash;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_KP_0: return KeyCode::Keypad0;
    case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_KP_EQUALS: return KeyCode::KeypadEquals;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    default: return KeyCode::None;
    }
}

// SDL counts left, middle, right; here right is 1 and middle is 2, the order that Mouse0 to Mouse4
// mirror. Unknown buttons give -1 and are not posted.
int TranslateMouseButton(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

int TranslatePadButton(Uint8 b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return int(GamepadButton::South);
    case SDL_CONTROLLER_BUTTON_B: return int(GamepadButton::East);
    case SDL_CONTROLLER_BUTTON_X: return int(GamepadButton::West);
    case SDL_CONTROLLER_BUTTON_Y: return int(GamepadButton::North);
    case SDL_CONTROLLER_BUTTON_BACK: return int(GamepadButton::Select);
    case SDL_CONTROLLER_BUTTON_GUIDE: return int(GamepadButton::Guide);
    case SDL_CONTROLLER_BUTTON_START: return int(GamepadButton::Start);
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return int(GamepadButton::LeftStickPress);
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return int(GamepadButton::RightStickPress);
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return int(GamepadButton::LeftShoulder);
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return int(GamepadButton::RightShoulder);
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return int(GamepadButton::DpadUp);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return int(GamepadButton::DpadDown);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return int(GamepadButton::DpadLeft);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return int(GamepadButton::DpadRight);
    default: return -1;
    }
}

// Window points to drawable pixels with the origin at the bottom left.
Vector2 ToScreen(float x, float y) {
    Window* w = Window::Get();
    // A missing or zero-sized window would break the divisions below.
    if (!w || w->width() <= 0 || w->height() <= 0) return {x, y};
    float sx = float(w->drawableWidth()) / float(w->width());
    float sy = float(w->drawableHeight()) / float(w->height());
    // With an 800x600 window on a 1600x1200 drawable, the point (100, 50) becomes (200, 1100):
    // both are doubled, then y is measured from the bottom.
    return {x * sx, float(w->drawableHeight()) - y * sy};
}

// Scales like ToScreen, but a movement has no origin, so y only changes sign: (10, 5) in that
// window becomes (20, -10).
Vector2 DeltaToScreen(float dx, float dy) {
    Window* w = Window::Get();
    if (!w || w->width() <= 0 || w->height() <= 0) return {dx, -dy};
    return {dx * float(w->drawableWidth()) / float(w->width()), -dy * float(w->drawableHeight()) / float(w->height())};
}

// Gives the finger's slot, or the lowest free one when `create` is set. With slots 0 and 2 taken,
// a new finger gets 1. Without `create` an unknown finger gives -1, so a motion or up whose down
// was not recorded is ignored.
int FingerSlot(SDL_FingerID id, bool create) {
    auto& f = Fingers();
    auto it = f.find(id);
    if (it != f.end()) return it->second;
    if (!create) return -1;
    int slot = 0;
    for (bool used = true; used; ++slot) {
        used = false;
        for (auto& [k, v] : f)
            if (v == slot) used = true;
        // Leaving by break skips the loop's ++slot, so `slot` still names the free one.
        if (!used) break;
    }
    f[id] = slot;
    return slot;
}
}  // namespace

InputDriver& InputDriver::Get() {
    static InputDriver d;
    return d;
}

void InputDriver::Init(bool useDevices) {
    useDevices_ = useDevices;
    if (!useDevices) return;
    std::string missing;
    if (!SdlLibrary::Open(&missing)) {
        Debug::LogWarning("Input: no devices: " + missing);
        // Keeps BeginFrame from polling through a library that did not load; injected input goes
        // on working.
        useDevices_ = false;
        return;
    }
    // The first two hints stop SDL from making mouse events out of touches and touches out of
    // mouse events, which would report one action twice. The third keeps pads quiet while the
    // window has no focus.
    Sdl().SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    Sdl().SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    Sdl().SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
    // A failure here costs only the gamepads. useDevices_ stays true, so keyboard, mouse and touch
    // are still polled.
    if (Sdl().SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Debug::LogWarning(std::string("Input: no game controller support: ") + Sdl().SDL_GetError());
    else
        controllersOpen_ = true;
    Cursor::Apply();
}

void InputDriver::Shutdown() {
    // Handles are closed before their subsystem quits. When no devices were used the map is empty
    // and Sdl() is not called.
    for (auto& [id, gc] : Controllers()) Sdl().SDL_GameControllerClose(gc);
    Controllers().clear();
    Fingers().clear();
    // SDL counts subsystem starts, so quit only if Init's own start succeeded.
    if (controllersOpen_) Sdl().SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    controllersOpen_ = false;
    useDevices_ = false;
}

void InputDriver::PollSdl() {
    Window* window = Window::Get();
    // Read once for the whole poll; it decides whether mouse motion is posted as a delta or as a
    // position.
    bool relative = Sdl().SDL_GetRelativeMouseMode() == SDL_TRUE;
    SDL_Event ev;
    while (Sdl().SDL_PollEvent(&ev)) {
        InputEvent e;
        switch (ev.type) {
        case SDL_QUIT:
            if (window) window->NotifyCloseRequested();
            Application::Quit();
            break;
        case SDL_WINDOWEVENT:
            if (!window) break;
            switch (ev.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                window->NotifyCloseRequested();
                Application::Quit();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Works on the device state directly, not through the queue. The update that
                // follows lets actions see the release before the window is told that focus is
                // gone.
                InputDevices::ReleaseAll();
                InputAction::UpdateAll();
                window->NotifyFocus(false);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                window->NotifyFocus(true);
                Cursor::Apply();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                window->NotifyResized(ev.window.data1, ev.window.data2);
                break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Held keys repeat as further key downs, which carry no new state. Repeated characters
            // still arrive as text input.
            if (ev.key.repeat) break;
            e.type = InputEvent::Type::Key;
            e.code = int(TranslateKey(ev.key.keysym.sym));
            e.down = ev.type == SDL_KEYDOWN;
            if (e.code != 0) InputDevices::Post(e);
            break;
        case SDL_TEXTINPUT:
            e.type = InputEvent::Type::Text;
            e.text = ev.text.text;
            InputDevices::Post(e);
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            // In relative mode the cursor is locked and only the movement means anything.
            // Otherwise the position is posted, and InputDevices::Apply works out the delta from
            // the previous one.
            if (relative) {
                e.type = InputEvent::Type::MouseDelta;
                e.vec = DeltaToScreen(float(ev.motion.xrel), float(ev.motion.yrel));
            } else {
                e.type = InputEvent::Type::MouseMove;
                e.vec = ToScreen(float(ev.motion.x), float(ev.motion.y));
            }
            InputDevices::Post(e);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID) break;
            e.type = InputEvent::Type::MouseButton;
            e.code = TranslateMouseButton(ev.button.button);
            e.down = ev.type == SDL_MOUSEBUTTONDOWN;
            if (e.code >= 0) InputDevices::Post(e);
            break;
        case SDL_MOUSEWHEEL: {
            if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
            // SDL reports flipped ("natural") scrolling with the opposite sign, so a y of 1 marked
            // as flipped is posted as -1.
            float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            e.type = InputEvent::Type::MouseWheel;
            e.vec = Vector2(ev.wheel.preciseX * flip, ev.wheel.preciseY * flip);
            InputDevices::Post(e);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* gc = Sdl().SDL_GameControllerOpen(ev.cdevice.which);
            if (!gc) break;
            // For an added device `which` is a device index, while the removal, button and axis
            // events carry the instance id. The id has to be asked for here so that later events
            // find this pad.
            SDL_JoystickID id = Sdl().SDL_JoystickInstanceID(Sdl().SDL_GameControllerGetJoystick(gc));
            // SDL can announce a pad that is already open. Opening it again only raised its
            // reference count, so this close drops that extra reference and leaves the stored
            // handle valid.
            if (Controllers().count(id)) {
                Sdl().SDL_GameControllerClose(gc);
                break;
            }
            Controllers()[id] = gc;
            e.type = InputEvent::Type::GamepadAdded;
            e.device = id;
            const char* name = Sdl().SDL_GameControllerName(gc);
            e.text = name ? name : "Gamepad";
            InputDevices::Post(e);
            Debug::Log("Gamepad connected: " + e.text);
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = Controllers().find(ev.cdevice.which);
            if (it == Controllers().end()) break;
            // Close first, as erasing the entry would lose the handle.
            Sdl().SDL_GameControllerClose(it->second);
            Controllers().erase(it);
            e.type = InputEvent::Type::GamepadRemoved;
            e.device = ev.cdevice.which;
            InputDevices::Post(e);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            e.type = InputEvent::Type::GamepadButton;
            e.device = ev.cbutton.which;
            e.code = TranslatePadButton(ev.cbutton.button);
            e.down = ev.type == SDL_CONTROLLERBUTTONDOWN;
            if (e.code >= 0) InputDevices::Post(e);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            // The raw range is -32768 to 32767, so the lowest value would divide to slightly below
            // -1 without the max.
            float v = std::max(-1.f, float(ev.caxis.value) / 32767.f);
            e.type = InputEvent::Type::GamepadAxis;
            e.device = ev.caxis.which;
            switch (ev.caxis.axis) {
            case SDL_CONTROLLER_AXIS_LEFTX: e.code = int(GamepadAxis::LeftX); break;
            // SDL's stick y grows downward and the engine's upward: a stick pushed fully up reads
            // -32768, becomes -1, and is posted as 1.
            case SDL_CONTROLLER_AXIS_LEFTY: e.code = int(GamepadAxis::LeftY); v = -v; break;
            case SDL_CONTROLLER_AXIS_RIGHTX: e.code = int(GamepadAxis::RightX); break;
            case SDL_CONTROLLER_AXIS_RIGHTY: e.code = int(GamepadAxis::RightY); v = -v; break;
            case SDL_CONTROLLER_AXIS_TRIGGERLEFT: e.code = int(GamepadAxis::LeftTrigger); break;
            case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: e.code = int(GamepadAxis::RightTrigger); break;
            default: e.code = -1;
            }
            e.value = v;
            if (e.code >= 0) InputDevices::Post(e);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int slot = FingerSlot(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            Window* w = Window::Get();
            float dw = w ? float(w->drawableWidth()) : 1.f, dh = w ? float(w->drawableHeight()) : 1.f;
            e.type = InputEvent::Type::Touch;
            e.code = slot;
            // SDL gives finger positions as fractions of the window from the top left. On a
            // 1600x1200 drawable, (0.25, 0.25) becomes (400, 900).
            e.vec = Vector2(ev.tfinger.x * dw, (1.f - ev.tfinger.y) * dh);
            e.phase = ev.type == SDL_FINGERDOWN ? TouchPhase::Began
                    : ev.type == SDL_FINGERUP   ? TouchPhase::Ended
                                                : TouchPhase::Moved;
            // Frees the slot for the next finger. The event already holds the slot number, so the
            // up still reaches the right touch.
            if (ev.type == SDL_FINGERUP) Fingers().erase(ev.tfinger.fingerId);
            InputDevices::Post(e);
            break;
        }
        default:
            break;
        }
    }
}

void InputDriver::BeginFrame() {
    // Must run before any event is applied, as it would wipe the new edges. Events injected since
    // the last frame are already queued and so are applied ahead of the ones polled next.
    InputDevices::BeginFrame();
    if (useDevices_) PollSdl();
    InputEvent e;
    // Actions are updated after each event and not once at the end, so a key pressed and released
    // within one frame shows them both states. Updating only at the end would show the key as not
    // held. Events posted while this loop runs are also applied in this frame.
    while (InputDevices::PopEvent(e)) {
        InputDevices::Apply(e);
        InputAction::UpdateAll();
    }
    // Actions enabled since the last frame make their initial state check here.
    InputAction::UpdateAll();
    // Runs last, so listeners see the whole frame's input after the actions have settled.
    Input::RunFrameListeners();
}
