/*
 * Reads a text script of timed input and plays it into the game's input devices. Load checks the
 * file and passes its text to Parse, which turns each line into a Step through ParseLine; a single
 * bad line rejects the whole script. Start registers the script with the World and sends what the
 * first frame needs. From then on EndFrame posts the steps due in the coming frame, in file order.
 * A tap is split in two: its press goes out with the step, and its release waits in pending_ for
 * the next EndFrame.
 */
#include "game/bot/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/KeyCode.h"

namespace {
// A script is a hand-written text file; anything this large is a wrong path, not a script.
constexpr std::uintmax_t kMaxScriptBytes = 4u << 20;
// Pointer positions and motions beyond this would only overflow the view and the cursor.
constexpr double kMaxCoordinate = 1e6;
// How much of a bad line an error repeats.
constexpr size_t kMaxQuoted = 200;

// The cast matters: tolower is undefined for the negative values a plain char can hold.
std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The whole word must be a number, so "1.5x" fails, as do infinities and NaN. Empty text is
// refused first, because strtod would leave the end pointer on the terminator and it would pass as
// 0.
bool Number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// Length of the well-formed UTF-8 sequence at `i`, or 0.
size_t Utf8Length(const std::string& s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    // The lead byte gives the length: c2 to df start two bytes, e0 to ef three, f0 to f4 four.
    // Bytes 80 to c1 cannot start a sequence and give 0; those from f5 up fall into the three-byte
    // case and are refused on the next line.
    size_t n = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
    // The size test catches a sequence cut off by the end of the string, before its missing bytes
    // are read.
    if (n == 0 || c >= 0xf5 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xc0) != 0x80) return 0;
    return n;
}

// Control characters and bytes that are not UTF-8 written as \xNN, and a long line cut short,
// so that an error about a binary file stays one readable line.
std::string Printable(const std::string& s) {
    std::string out;
    // The limit is tested before each addition, so the output may pass it by a few bytes, but a
    // UTF-8 sequence or an escape is never cut in half.
    for (size_t i = 0; i < s.size() && out.size() < kMaxQuoted;) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += char(c);
            ++i;
        } else if (size_t n = c >= 0x80 ? Utf8Length(s, i) : 0) {
            out.append(s, i, n);
            i += n;
        } else {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            // High four bits first, then the low four: byte 0x07 becomes \x07.
            out += hex[c >> 4];
            out += hex[c & 15];
            ++i;
        }
    }
    if (out.size() >= kMaxQuoted) out += "...";
    return out;
}

// The exact control name is tried first; failing that, the names of all key codes are compared
// without regard to case. Codes with an empty name are skipped.
KeyCode KeyNamed(const std::string& name) {
    KeyCode k = KeyFromControlName(name);
    if (k != KeyCode::None) return k;
    std::string want = Lower(name);
    for (int i = 1; i < kKeyCodeCount; ++i) {
        std::string n = KeyControlName(KeyCode(i));
        if (!n.empty() && Lower(n) == want) return KeyCode(i);
    }
    return KeyCode::None;
}

// Takes a word or a single digit below kMouseButtonCount, so "right" and "1" both give 1. Anything
// else gives -1.
int MouseButtonNamed(const std::string& name) {
    std::string n = Lower(name);
    if (n == "left") return 0;
    if (n == "right") return 1;
    if (n == "middle") return 2;
    if (n.size() == 1 && n[0] >= '0' && n[0] < char('0' + kMouseButtonCount)) return n[0] - '0';
    return -1;
}

struct Named {
    const char* name;
    int value;
};
// Names in these tables must be lower case, because Find lowers the word it looks for and not the
// entry.
constexpr Named kPadButtons[] = {
    {"south", int(GamepadButton::South)}, {"east", int(GamepadButton::East)}, {"west", int(GamepadButton::West)},
    {"north", int(GamepadButton::North)}, {"leftshoulder", int(GamepadButton::LeftShoulder)},
    {"rightshoulder", int(GamepadButton::RightShoulder)}, {"start", int(GamepadButton::Start)},
    {"select", int(GamepadButton::Select)}, {"leftstickpress", int(GamepadButton::LeftStickPress)},
    {"rightstickpress", int(GamepadButton::RightStickPress)}, {"dpadup", int(GamepadButton::DpadUp)},
    {"dpaddown", int(GamepadButton::DpadDown)}, {"dpadleft", int(GamepadButton::DpadLeft)},
    {"dpadright", int(GamepadButton::DpadRight)}, {"guide", int(GamepadButton::Guide)},
};
constexpr Named kPadAxes[] = {
    {"leftx", int(GamepadAxis::LeftX)}, {"lefty", int(GamepadAxis::LeftY)}, {"rightx", int(GamepadAxis::RightX)},
    {"righty", int(GamepadAxis::RightY)}, {"lefttrigger", int(GamepadAxis::LeftTrigger)},
    {"righttrigger", int(GamepadAxis::RightTrigger)},
};
constexpr Named kPhases[] = {
    {"began", int(TouchPhase::Began)}, {"moved", int(TouchPhase::Moved)}, {"stationary", int(TouchPhase::Stationary)},
    {"ended", int(TouchPhase::Ended)}, {"canceled", int(TouchPhase::Canceled)},
};

// Returns the entry's value, or -1 for an unknown name; callers treat a negative result as an
// error.
template <size_t N> int Find(const Named (&table)[N], const std::string& name) {
    std::string n = Lower(name);
    for (const Named& e : table)
        if (n == e.name) return e.value;
    return -1;
}

// Joins the table's names with commas for error messages, so a new entry shows up there by itself.
template <size_t N> std::string Choices(const Named (&table)[N]) {
    std::string s;
    for (const Named& e : table) s += (s.empty() ? "" : ", ") + std::string(e.name);
    return s;
}

InputEvent Event(InputEvent::Type type) {
    InputEvent e;
    e.type = type;
    return e;
}
}  // namespace

InputScript& InputScript::Get() {
    static InputScript script;
    return script;
}

// Returns false and fills in the error, if one was asked for, when the path is no regular file, is
// too large or does not parse.
bool InputScript::Load(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = path + ": " + what;
        return false;
    };
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return fail("cannot be read");
    if (!std::filesystem::is_regular_file(status)) return fail("is not a file (an input script is a text file)");
    // Shifting by 20 turns bytes into MiB, so the message follows the constant: 4u << 20 gives "4
    // MiB".
    const std::string limit = std::to_string(kMaxScriptBytes >> 20) + " MiB";
    if (std::filesystem::file_size(path, ec) > kMaxScriptBytes)
        return fail("is larger than " + limit + "; an input script is a short text file");
    // Binary mode leaves the bytes as they are, so Parse removes the carriage returns itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot be read");
    // Read no more than the limit even if the file grows meanwhile.
    std::string text(size_t(kMaxScriptBytes) + 1, '\0');
    // The buffer is one byte larger than the limit: if that byte gets filled, the file is too
    // large. A shorter file ends the read early, and gcount tells how much of the buffer is real.
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    if (text.size() > kMaxScriptBytes) return fail("is larger than " + limit + "; an input script is a short text file");
    return Parse(text, path, error);
}

// Parses one line into a step. The line must begin with a non-blank character, as Parse ensures,
// since the first word is indexed at once. The clock carries the time of the last timed line from
// call to call. On failure the message is in `what` and the step may be half filled, so the caller
// must drop it.
bool InputScript::ParseLine(const std::string& raw, int number, double& clock, Step& out, std::string& what) {
    std::istringstream words(raw);
    std::string when;
    words >> when;
    out.line = number;
    if (when[0] == '@') {
        double f = 0;
        if (!Number(when.substr(1), f) || f < 0 || f != std::floor(f)) {
            what = "\"" + when + "\" is not a frame number (write @120)";
            return false;
        }
        // A frame line leaves the clock alone, so a "+0.5" after it counts from the last line that
        // had a time.
        out.byFrame = true;
        out.frame = (long long)f;
    } else if (when[0] == '+') {
        double d = 0;
        if (!Number(when.substr(1), d) || d < 0) {
            what = "\"" + when + "\" is not a number of seconds after the line before (write +0.5)";
            return false;
        }
        // After a line at 1.5, "+0.5" moves the clock to 2.0, and the next relative line counts
        // from there.
        clock += d;
        out.time = clock;
    } else {
        double t = 0;
        if (!Number(when, t) || t < 0) {
            what = "\"" + when + "\" is not a moment (seconds of game time like 1.5, +0.5, or a frame like @120)";
            return false;
        }
        // Steps are released in file order, so times may not run backwards; an equal time is
        // allowed and falls in the same frame.
        if (t < clock) {
            what = "time " + when + " comes before the line above it";
            return false;
        }
        clock = t;
        out.time = t;
    }

    std::string device;
    if (!(words >> device)) {
        what = "an event is missing after \"" + when + "\"";
        return false;
    }
    device = Lower(device);
    std::vector<std::string> args;
    // Text is taken before the line is split into words, so its inner spaces and any # are typed
    // as written: "text a # b" types "a # b". Only the blanks in front are dropped.
    if (device == "text") {
        std::string rest;
        std::getline(words, rest);
        size_t start = rest.find_first_not_of(" \t");
        if (start == std::string::npos) {
            what = "text needs something to type";
            return false;
        }
        InputEvent e = Event(InputEvent::Type::Text);
        e.text = rest.substr(start);
        out.now.push_back(e);
        return true;
    }
    for (std::string a; words >> a;) {
        // A # that begins a word starts a comment to the end of the line; one inside a word is
        // part of that word.
        if (a[0] == '#') break;
        args.push_back(a);
    }
    // Checks for an exact number of words, so surplus ones are an error too and the message shows
    // the expected form.
    auto need = [&](size_t n, const char* shape) {
        if (args.size() == n) return true;
        what = std::string("expected \"") + shape + "\"";
        return false;
    };
    auto num = [&](const std::string& s, double& v, const char* of) {
        if (!Number(s, v)) {
            what = "\"" + s + "\" is not a number for " + of;
            return false;
        }
        // The bound applies to both signs and also keeps the later conversions to float and int in
        // range.
        if (std::fabs(v) > kMaxCoordinate) {
            what = s + " is out of range for " + of + " (at most 1000000 either way)";
            return false;
        }
        return true;
    };
    // down, up, or both a frame apart.
    auto press = [&](InputEvent e, const std::string& how, const char* tapWord) {
        std::string h = Lower(how);
        if (h == "down" || h == "up") {
            e.down = h == "down";
            out.now.push_back(e);
            return true;
        }
        // The event is a copy, so it can be stored twice: pressed in `now`, and released in
        // `later` for the following frame. The tap word depends on the device, "click" for the
        // mouse and "tap" for keys and pads.
        if (h == tapWord) {
            e.down = true;
            out.now.push_back(e);
            e.down = false;
            out.later.push_back(e);
            return true;
        }
        what = "\"" + how + "\" should be down, up or " + tapWord;
        return false;
    };

    if (device == "key") {
        if (!need(2, "key <name> down|up|tap")) return false;
        KeyCode k = KeyNamed(args[0]);
        if (k == KeyCode::None) {
            what = "unknown key \"" + args[0] + "\"";
            return false;
        }
        InputEvent e = Event(InputEvent::Type::Key);
        e.code = int(k);
        return press(e, args[1], "tap");
    }
    if (device == "mouse") {
        // Motion is recognised before buttons because it takes three words, not two. "move" makes
        // a relative MouseDelta and "to" makes a MouseMove with the position.
        if (!args.empty() && (Lower(args[0]) == "move" || Lower(args[0]) == "to")) {
            bool move = Lower(args[0]) == "move";
            if (!need(3, move ? "mouse move <dx> <dy>" : "mouse to <x> <y>")) return false;
            double x = 0, y = 0;
            if (!num(args[1], x, "x") || !num(args[2], y, "y")) return false;
            InputEvent e = Event(move ? InputEvent::Type::MouseDelta : InputEvent::Type::MouseMove);
            e.vec = Vector2(float(x), float(y));
            out.now.push_back(e);
            return true;
        }
        if (!need(2, "mouse <left|right|middle|0-4> down|up|click, mouse move <dx> <dy> or mouse to <x> <y>")) return false;
        int b = MouseButtonNamed(args[0]);
        if (b < 0) {
            what = "unknown mouse button \"" + args[0] + "\" (left, right, middle or 0 to 4)";
            return false;
        }
        InputEvent e = Event(InputEvent::Type::MouseButton);
        e.code = b;
        return press(e, args[1], "click");
    }
    if (device == "wheel") {
        if (!need(2, "wheel <dx> <dy>")) return false;
        double x = 0, y = 0;
        if (!num(args[0], x, "dx") || !num(args[1], y, "dy")) return false;
        InputEvent e = Event(InputEvent::Type::MouseWheel);
        e.vec = Vector2(float(x), float(y));
        out.now.push_back(e);
        return true;
    }
    if (device == "pad") {
        if (args.empty()) {
            what = "expected \"pad add|remove\", \"pad <button> down|up|tap\" or \"pad axis <axis> <value>\"";
            return false;
        }
        std::string what0 = Lower(args[0]);
        if (what0 == "add") {
            // Adding and removing set flags instead of making events, since the pad must be
            // connected when the step is sent, not when it is parsed.
            out.addsPad = true;
            // The name may have several words: they are joined with single spaces, so "pad add My
            // Pad" names it "My Pad".
            for (size_t i = 1; i < args.size(); ++i) out.padName += (i > 1 ? " " : "") + args[i];
            if (out.padName.empty()) out.padName = "Script Gamepad";
            return true;
        }
        if (what0 == "remove") {
            if (!need(1, "pad remove")) return false;
            out.removesPad = true;
            return true;
        }
        // Marks the step as needing a pad, so that Send connects one if the script has not done
        // so.
        out.usesPad = true;
        if (what0 == "axis") {
            if (!need(3, "pad axis <axis> <value>")) return false;
            int a = Find(kPadAxes, args[1]);
            if (a < 0) {
                what = "unknown gamepad axis \"" + args[1] + "\" (" + Choices(kPadAxes) + ")";
                return false;
            }
            double v = 0;
            if (!num(args[2], v, "the axis")) return false;
            bool trigger = a == int(GamepadAxis::LeftTrigger) || a == int(GamepadAxis::RightTrigger);
            // Triggers run from 0 to 1 and sticks from -1 to 1, so -0.5 is accepted for leftx and
            // refused for lefttrigger.
            if (v < (trigger ? 0 : -1) || v > 1) {
                what = "axis value " + args[2] + (trigger ? " is outside 0 to 1" : " is outside -1 to 1");
                return false;
            }
            InputEvent e = Event(InputEvent::Type::GamepadAxis);
            e.code = a;
            e.value = float(v);
            out.now.push_back(e);
            return true;
        }
        if (!need(2, "pad <button> down|up|tap")) return false;
        int b = Find(kPadButtons, args[0]);
        if (b < 0) {
            what = "unknown gamepad button \"" + args[0] + "\" (" + Choices(kPadButtons) + ")";
            return false;
        }
        InputEvent e = Event(InputEvent::Type::GamepadButton);
        e.code = b;
        return press(e, args[1], "tap");
    }
    if (device == "touch") {
        if (!need(4, "touch <finger> began|moved|stationary|ended|canceled <x> <y>")) return false;
        double f = 0, x = 0, y = 0;
        // Finger numbers are whole and not negative; num has already limited them to 1000000, so
        // the conversion to int below fits.
        if (!num(args[0], f, "the finger") || f < 0 || f != std::floor(f)) {
            what = "\"" + args[0] + "\" is not a finger number";
            return false;
        }
        int phase = Find(kPhases, args[1]);
        if (phase < 0) {
            what = "unknown touch phase \"" + args[1] + "\" (" + Choices(kPhases) + ")";
            return false;
        }
        if (!num(args[2], x, "x") || !num(args[3], y, "y")) return false;
        InputEvent e = Event(InputEvent::Type::Touch);
        e.code = int(f);
        e.phase = TouchPhase(phase);
        e.vec = Vector2(float(x), float(y));
        out.now.push_back(e);
        return true;
    }
    what = "unknown event \"" + device + "\" (key, mouse, wheel, text, pad or touch)";
    return false;
}

// Builds the steps in a local list and swaps them in only after the last line has parsed, so a
// faulty script leaves the loaded one as it was, still running if it ran.
bool InputScript::Parse(const std::string& text, const std::string& fileName, std::string* error) {
    std::vector<Step> steps;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    double clock = 0;
    while (std::getline(in, line)) {
        ++number;
        // Lines from a file with Windows line ends still carry their carriage return, which would
        // otherwise stick to the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        // Blank and comment lines make no step but have been counted, so the numbers in errors
        // match the file.
        if (start == std::string::npos || line[start] == '#') continue;
        Step s;
        std::string what;
        if (!ParseLine(line.substr(start), number, clock, s, what)) {
            // Errors read as file, line number and message; the message may quote raw bytes of the
            // script, hence Printable.
            if (error) *error = fileName + ":" + std::to_string(number) + ": " + Printable(what);
            return false;
        }
        steps.push_back(std::move(s));
    }
    // Playing stops before the list is replaced, because next_ is an index into the old one. A
    // newly loaded script needs Start to play.
    Stop();
    steps_ = std::move(steps);
    next_ = 0;
    return true;
}

// Plays from the first step, also when already running: it rewinds without registering with the
// World a second time. `firstStep` is the expected length of the first frame, used to tell which
// timed steps fall into it.
void InputScript::Start(float firstStep) {
    next_ = 0;
    pending_.clear();
    pad_ = -1;
    if (!running_) World::Get().AddSystem(this);
    running_ = true;
    // Whatever is due in the first frame goes out before it starts.
    Release(Time::time() + firstStep + Time::kDueSlack, (long long)Time::frameCount() + 1);
}

// Takes the script off the World's systems; a call when it is not running changes nothing there.
void InputScript::Stop() {
    if (running_) World::Get().RemoveSystem(this);
    running_ = false;
}

void InputScript::PostAll(std::vector<InputEvent>& events) {
    for (InputEvent& e : events) {
        // The pad's number is known only once it is connected, so it is filled in here and not at
        // parse time.
        if (e.type == InputEvent::Type::GamepadButton || e.type == InputEvent::Type::GamepadAxis) e.device = pad_;
        InputDevices::Post(e);
    }
}

// The order matters: the pad is connected before the step's events are posted, so they carry a
// valid number. The script has one pad at a time, and a second "pad add" is ignored while one is
// connected.
void InputScript::Send(Step& s) {
    if (s.addsPad && pad_ < 0) pad_ = InputDevices::InjectGamepadAdded(s.padName);
    if (s.removesPad && pad_ >= 0) {
        InputDevices::InjectGamepadRemoved(pad_);
        pad_ = -1;
    }
    if (s.usesPad && pad_ < 0) pad_ = InputDevices::InjectGamepadAdded("Script Gamepad");
    PostAll(s.now);
    // Releases wait here until the next EndFrame posts them.
    for (InputEvent& e : s.later) pending_.push_back(e);
}

// Sends steps until the first that is not yet due. That one holds back all behind it: after
// "@120", a line at 1.0 waits for frame 120 even if its time has passed. Several due steps go out
// together.
void InputScript::Release(double time, long long frame) {
    while (next_ < steps_.size()) {
        Step& s = steps_[next_];
        bool due = s.byFrame ? s.frame <= frame : s.time <= time;
        if (!due) break;
        Send(s);
        ++next_;
    }
}

// Posts input for the coming frame. A tap meant for frame 10 is pressed at the end of frame 9 and
// released at the end of frame 10.
void InputScript::EndFrame() {
    if (!running_) return;
    // Releases of last frame's taps go out first, so a tap lasts exactly one frame.
    std::vector<InputEvent> later = std::move(pending_);
    // A moved-from vector has no guaranteed content, so it is emptied before Release adds the
    // releases of new taps.
    pending_.clear();
    PostAll(later);
    // The next frame is expected to be as long as this one.
    Release(Time::time() + Time::deltaTime() + Time::kDueSlack, (long long)Time::frameCount() + 1);
}
