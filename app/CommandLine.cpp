/*
 * Turns the program's arguments into an Options record, or into an error line for the first
 * problem met. ParseCommandLine walks the arguments once: it splits off an inline value, then the
 * matching branch fetches a value through need or refuses one through flag, checks it and stores
 * it. Rules that join two switches wait until the walk is over, so the order of switches on the
 * line does not matter to them. After a failure the record may be partly filled, and main does not
 * go on to use it.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {
bool ParseDouble(const std::string& s, double& out) {
    // On empty text strtod stops at the terminator at once, which the end test below would take
    // for a valid 0.
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    // The whole text must be consumed, so "1.5s" fails at the s. An overflow such as "1e999" sets
    // errno, while "inf" and "nan" parse and are turned away by isfinite.
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

bool ParseLong(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    // Base 10 only: "0x10" stops at the x and fails. The result is written to out even when the
    // function then returns false.
    out = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}
}  // namespace

const char* UsageText() {
    return "usage: nightgrill [--headless] [--fixed-dt S] [--seed N] [--scene NAME] [--mode story|endless|relax]\n"
           "                  [--day N] [--autoplay] [--ending knife|gift|none] [--input-script FILE] [--max-seconds S]\n"
           "                  [--max-frames N] [--dump-state FILE|-] [--dump-state-on REACTION] [--quit-on REACTION]\n"
           "                  [--screenshot T:FILE] [--data-dir DIR] [--bench] [--log-sounds]\n"
           "                  [--version]";
}

// A switch given twice keeps its last value, except --dump-state-on, --quit-on and --screenshot,
// which add to their lists.
bool ParseCommandLine(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        std::string value;
        bool inlineValue = false;
        // Splits at the first '=' only, so "--screenshot=2:a=b.png" keeps "2:a=b.png" as its
        // value. The name must start with two dashes.
        if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
            inlineValue = true;
        }
        auto need = [&](std::string& v) {
            // An inline value may be empty, as in "--scene=", so branches that cannot use an empty
            // one test for it themselves.
            if (inlineValue) { v = value; return true; }
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // Moving i past the value keeps the loop from reading it as a switch. It is taken as
            // it stands, so "--day -1" reaches the range check.
            v = args[++i];
            return true;
        };
        auto flag = [&]() {
            if (inlineValue) {
                error = a + " takes no value";
                return false;
            }
            return true;
        };
        std::string v;
        if (a == "--headless") { if (!flag()) return false; o.headless = true; }
        else if (a == "--autoplay") { if (!flag()) return false; o.autoplay = true; }
        else if (a == "--bench") { if (!flag()) return false; o.bench = true; }
        else if (a == "--log-sounds") { if (!flag()) return false; o.logSounds = true; }
        else if (a == "--version") { if (!flag()) return false; o.version = true; }
        else if (a == "--help" || a == "-h") { o.help = true; }
        else if (a == "--fixed-dt") {
            if (!need(v)) return false;
            if (!ParseDouble(v, o.fixedDt) || o.fixedDt <= 0 || o.fixedDt > 1) { error = "--fixed-dt wants seconds in (0, 1], got \"" + v + "\""; return false; }
        } else if (a == "--seed") {
            if (!need(v)) return false;
            long long n;
            // The upper bound is the largest uint32_t, so the cast below loses nothing.
            if (!ParseLong(v, n) || n < 0 || n > 0xffffffffLL) { error = "--seed wants an integer 0..4294967295, got \"" + v + "\""; return false; }
            o.seed = uint32_t(n);
            // Tells "--seed 0" apart from no seed at all, for which App::Init picks one itself.
            o.seedSet = true;
        } else if (a == "--scene") {
            if (!need(v)) return false;
            if (v.empty() || v.find('/') != std::string::npos || v.find("..") != std::string::npos) { error = "--scene wants a scene name, got \"" + v + "\""; return false; }
            o.scene = v;
        } else if (a == "--mode") {
            if (!need(v)) return false;
            if (v != "story" && v != "endless" && v != "relax") { error = "--mode wants story, endless or relax, got \"" + v + "\""; return false; }
            o.mode = v;
        } else if (a == "--day") {
            if (!need(v)) return false;
            long long n;
            // Zero is a valid day, which is why the unset value in Options is -1.
            if (!ParseLong(v, n) || n < 0 || n > 1000) { error = "--day wants a day number from 0, got \"" + v + "\""; return false; }
            o.day = int(n);
        } else if (a == "--ending") {
            if (!need(v)) return false;
            if (v != "knife" && v != "gift" && v != "none") { error = "--ending wants knife, gift or none, got \"" + v + "\""; return false; }
            o.ending = v;
        } else if (a == "--dump-state-on") {
            if (!need(v)) return false;
            if (v.empty()) { error = "--dump-state-on wants a reaction id"; return false; }
            o.dumpStateOn.push_back(v);
        } else if (a == "--quit-on") {
            if (!need(v)) return false;
            if (v.empty()) { error = "--quit-on wants a reaction id"; return false; }
            o.quitOn.push_back(v);
        } else if (a == "--input-script") {
            if (!need(v)) return false;
            o.inputScript = v;
        } else if (a == "--max-seconds") {
            if (!need(v)) return false;
            if (!ParseDouble(v, o.maxSeconds) || o.maxSeconds < 0) { error = "--max-seconds wants seconds, got \"" + v + "\""; return false; }
        } else if (a == "--max-frames") {
            if (!need(v)) return false;
            if (!ParseLong(v, o.maxFrames) || o.maxFrames < 0) { error = "--max-frames wants a frame count, got \"" + v + "\""; return false; }
        } else if (a == "--dump-state") {
            if (!need(v)) return false;
            if (v.empty()) { error = "--dump-state wants a file or -"; return false; }
            o.dumpState = v;
        } else if (a == "--screenshot") {
            if (!need(v)) return false;
            auto colon = v.find(':');
            const bool byFrame = !v.empty() && v[0] == '@';
            double t = 0;
            long long frame = -1;
            // Cuts out the text before the first colon, without the '@': "@120:out.png" has its
            // colon at 4, so substr(1, 3) gives "120". Without a colon it stays empty and fails to
            // parse.
            const std::string when = colon == std::string::npos ? "" : v.substr(byFrame ? 1 : 0, colon - (byFrame ? 1 : 0));
            const bool good = byFrame ? ParseLong(when, frame) && frame >= 1 : ParseDouble(when, t) && t >= 0;
            if (colon == std::string::npos || !good || colon + 1 >= v.size()) {
                error = "--screenshot wants T:FILE or @FRAME:FILE (game seconds or a frame number, and a PNG path), got \"" + v + "\"";
                return false;
            }
            // "2.5:out.png" leaves frame at -1, which makes App::TakeDueScreenshots go by time
            // instead. The path is all that follows the first colon and may hold more of them.
            o.screenshots.push_back({t, v.substr(colon + 1), frame});
        } else if (a == "--data-dir") {
            if (!need(v)) return false;
            if (v.empty()) { error = "--data-dir wants a folder"; return false; }
            o.dataDir = v;
        } else {
            // Quotes the argument as typed, since a has lost any "=value" part by now.
            error = "unknown switch \"" + args[i] + "\"";
            return false;
        }
    }
    if (o.day >= 0 && o.mode != "story") {
        error = "--day goes with --mode story";
        return false;
    }
    if (!o.ending.empty() && !o.autoplay) {
        error = "--ending goes with --autoplay";
        return false;
    }
    // The numbered snapshots take their names from the --dump-state file, so they need one.
    if (!o.dumpStateOn.empty() && o.dumpState.empty()) {
        error = "--dump-state-on goes with --dump-state";
        return false;
    }
    return true;
}
