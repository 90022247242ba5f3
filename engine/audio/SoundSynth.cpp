/*
 * Turns a JSON sound recipe into an AudioClip. The parser checks the text and fills a Recipe of
 * layers; synthesis then renders each layer's repeats into a scratch buffer, adds them to one mix,
 * folds the loop and scales the peak. Parsing happens on the calling thread so that errors are
 * reported at once, while the samples are normally made on another thread from a shared, constant
 * recipe. The clip is told its sample count up front, so that count has to agree with what
 * synthesis later makes. Random values come from generators seeded by the recipe, so the same
 * recipe gives the same sound.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <future>
#include <set>
#include <system_error>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/data/Content.h"
#include "engine/data/ContentJson.h"
#include "engine/data/LoadContext.h"

namespace {
using json = nlohmann::json;
constexpr float kTwoPi = 6.28318530718f;

// The recipe's own generator, so that synthesizing never disturbs the game's random sequence.
struct Rng {
    uint64_t s;
    // The added constant gives seed 0 a nonzero state; this shift-and-xor generator would return
    // zeros forever from a state of zero.
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return uint32_t(s >> 11);
    }
    // Takes 24 bits because a float holds every integer of that size exactly, so both 0 and 1 can
    // come out.
    float Uniform() { return float(Next() & 0xFFFFFF) / float(0xFFFFFF); }  // [0, 1]
    float Signed() { return Uniform() * 2.f - 1.f; }
};

// Level over a layer's time, in seconds from its start: either attack, decay, sustain and release,
// or a list of (time, level) points that replaces them altogether.
struct Envelope {
    bool usePoints = false;
    float attack = 0.005f, decay = 0, sustain = 1, release = 0.005f;
    std::vector<std::pair<float, float>> points;

    // The level before any release. With attack 0.1, decay 0.2 and sustain 0.5, t = 0.05 gives 0.5
    // on the way up, and t = 0.2 is halfway through the decay and gives 1 - 0.5 * 0.5 = 0.75. A
    // zero attack or decay is skipped without dividing by it.
    float Ads(float t) const {
        if (t < attack) return attack > 0 ? t / attack : 1.f;
        t -= attack;
        if (t < decay) return 1.f - (1.f - sustain) * (t / decay);
        return sustain;
    }
    float At(float t, float length) const {
        if (usePoints) {
            if (points.empty()) return 1;
            // Before the first point its level holds, and after the last point the last level
            // holds.
            if (t <= points.front().first) return points.front().second;
            for (size_t i = 1; i < points.size(); ++i)
                if (t <= points[i].first) {
                    auto [t0, v0] = points[i - 1];
                    auto [t1, v1] = points[i];
                    // Two points at the same time make a step: t exactly there gets the earlier
                    // level, and anything later starts from the second. The test on t1 > t0 keeps
                    // a zero span from being a divisor.
                    return t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
                }
            return points.back().second;
        }
        float relStart = length - release;
        // The release ends exactly at `length` and scales down the level reached when it began.
        // With length 1, release 0.2 and a sustain of 0.5, t = 0.9 gives 0.5 * 0.1 / 0.2 = 0.25.
        if (release > 0 && t > relStart) return Ads(std::max(0.f, relStart)) * std::max(0.f, (length - t) / release);
        return Ads(t);
    }
};

// A cutoffEnd that is not positive means no sweep: the cutoff stays put for the whole layer.
struct Filter {
    enum class Type { None, Lowpass, Highpass, Bandpass } type = Type::None;
    float cutoff = 1000, cutoffEnd = -1, q = 0.707f;
};

// One sound source in the recipe, with the defaults used for keys the file leaves out. A duration
// that is not positive means up to the end of the recipe, and a frequencyEnd that is not positive
// means no glide. Fields that belong to another type are accepted and have no effect.
struct Layer {
    enum class Type { Noise, Tone, Partials, Crackle } type = Type::Noise;
    float start = 0, duration = -1, gain = 1;
    enum class Color { White, Pink, Brown } color = Color::White;
    enum class Wave { Sine, Square, Saw, Triangle } wave = Wave::Sine;
    float frequency = 440, frequencyEnd = -1;
    float vibratoRate = 0, vibratoDepth = 0;
    float tremoloRate = 0, tremoloDepth = 0;
    std::vector<std::array<float, 3>> partials;
    float density = 100, popLength = 0.002f;
    Envelope envelope;
    Filter filter;
    int repeatCount = 1;
    float repeatInterval = 0, repeatJitter = 0, pitchJitter = 0;
};

// `duration` is the length before folding: a loopCrossfade above 0 shortens the finished clip by
// that much.
struct Recipe {
    int sampleRate = 22050;
    float duration = 0;
    uint64_t seed = 1;
    float peak = 0.9f;
    float loopCrossfade = 0;
    std::vector<Layer> layers;
};

// Reads JSON into the recipe structs. Each method returns false after recording the error in the
// context, and the Scope objects add the key or index being read to its path. The output may be
// half filled on failure, so callers pass the false straight up.
class Parser {
public:
    explicit Parser(LoadContext& ctx) : ctx_(ctx) {}

    bool Number(const json& v, float& out, float lo, float hi) {
        if (!v.is_number()) return ctx_.Fail("expected a number, found " + JsonTypeName(v));
        out = v.get<float>();
        // Written as a negated range test so that NaN, which fails every comparison, is rejected
        // too.
        if (!(out >= lo && out <= hi))
            return ctx_.Fail("must be between " + Fmt(lo) + " and " + Fmt(hi) + ", found " + Fmt(out));
        return true;
    }
    // Gives the position in `names`, which callers cast to an enum, so each list has to keep the
    // order of its enum.
    bool Choice(const json& v, const std::vector<std::string>& names, int& out) {
        if (!v.is_string()) return ctx_.Fail("expected a string, found " + JsonTypeName(v));
        auto it = std::find(names.begin(), names.end(), v.get<std::string>());
        if (it == names.end()) {
            std::string all;
            for (auto& n : names) all += (all.empty() ? "" : ", ") + n;
            return ctx_.Fail("unknown value \"" + v.get<std::string>() + "\" (expected one of " + all + ")");
        }
        out = int(it - names.begin());
        return true;
    }
    bool Object(const json& v, const std::set<std::string>& keys) {
        if (!v.is_object()) return ctx_.Fail("expected an object, found " + JsonTypeName(v));
        for (auto& [k, x] : v.items())
            if (!keys.count(k)) {
                // Puts the unknown key itself in the error's path.
                LoadContext::Scope s(ctx_, k);
                return ctx_.Fail("unknown key");
            }
        return true;
    }

    bool ReadEnvelope(const json& v, Envelope& e) {
        if (!Object(v, {"attack", "decay", "sustain", "release", "points"})) return false;
        for (auto& [k, x] : v.items()) {
            LoadContext::Scope s(ctx_, k);
            if (k == "points") {
                if (!x.is_array() || x.empty()) return ctx_.Fail("expected an array of [time, level] pairs");
                e.usePoints = true;
                float last = -1;
                for (size_t i = 0; i < x.size(); ++i) {
                    LoadContext::Scope si(ctx_, std::to_string(i));
                    if (!x[i].is_array() || x[i].size() != 2 || !x[i][0].is_number() || !x[i][1].is_number())
                        return ctx_.Fail("expected [time, level]");
                    float t = x[i][0].get<float>(), l = x[i][1].get<float>();
                    // Equal times are allowed: they make a step in the envelope.
                    if (t < last) return ctx_.Fail("times must not go backwards");
                    last = t;
                    e.points.emplace_back(t, l);
                }
            } else {
                // The last case can only be "release", because Object has already turned away
                // other keys. Sustain is a level up to 1, the rest are seconds up to 30.
                float* f = k == "attack" ? &e.attack : k == "decay" ? &e.decay : k == "sustain" ? &e.sustain : &e.release;
                if (!Number(x, *f, 0, k == "sustain" ? 1.f : 30.f)) return false;
            }
        }
        return true;
    }

    bool ReadFilter(const json& v, Filter& f) {
        if (!Object(v, {"type", "cutoff", "cutoffEnd", "q"})) return false;
        if (!v.contains("type")) return ctx_.Fail("missing field \"type\"");
        for (auto& [k, x] : v.items()) {
            LoadContext::Scope s(ctx_, k);
            if (k == "type") {
                int t = 0;
                if (!Choice(x, {"lowpass", "highpass", "bandpass"}, t)) return false;
                // Filter::Type starts with None, which the file cannot name, so the index moves up
                // by one: "lowpass" is 0 in the list and 1 in the enum.
                f.type = Filter::Type(t + 1);
            } else if (k == "q") {
                if (!Number(x, f.q, 0.1f, 30)) return false;
            } else if (!Number(x, k == "cutoff" ? f.cutoff : f.cutoffEnd, 20, 20000)) {
                return false;
            }
        }
        return true;
    }

    // Shared by vibrato and tremolo; a depth left at 0 switches the effect off in RenderLayer,
    // whatever the rate.
    bool ReadRate(const json& v, float& rate, float& depth, float maxDepth) {
        if (!Object(v, {"rate", "depth"})) return false;
        for (auto& [k, x] : v.items()) {
            LoadContext::Scope s(ctx_, k);
            if (!Number(x, k == "rate" ? rate : depth, 0, k == "rate" ? 200.f : maxDepth)) return false;
        }
        return true;
    }

    bool ReadLayer(const json& v, Layer& l) {
        if (!Object(v, {"type", "start", "duration", "gain", "color", "wave", "frequency", "frequencyEnd", "vibrato",
                        "tremolo", "partials", "density", "popLength", "envelope", "filter", "repeat"}))
            return false;
        if (!v.contains("type")) return ctx_.Fail("missing field \"type\"");
        for (auto& [k, x] : v.items()) {
            LoadContext::Scope s(ctx_, k);
            int c = 0;
            if (k == "type") {
                if (!Choice(x, {"noise", "tone", "partials", "crackle"}, c)) return false;
                l.type = Layer::Type(c);
            } else if (k == "color") {
                if (!Choice(x, {"white", "pink", "brown"}, c)) return false;
                l.color = Layer::Color(c);
            } else if (k == "wave") {
                if (!Choice(x, {"sine", "square", "saw", "triangle"}, c)) return false;
                l.wave = Layer::Wave(c);
            } else if (k == "start" || k == "duration") {
                if (!Number(x, k == "start" ? l.start : l.duration, 0, 30)) return false;
            } else if (k == "gain") {
                if (!Number(x, l.gain, 0, 10)) return false;
            } else if (k == "frequency" || k == "frequencyEnd") {
                if (!Number(x, k == "frequency" ? l.frequency : l.frequencyEnd, 1, 20000)) return false;
            } else if (k == "density") {
                if (!Number(x, l.density, 0, 20000)) return false;
            } else if (k == "popLength") {
                if (!Number(x, l.popLength, 0.0001f, 0.1f)) return false;
            } else if (k == "vibrato") {
                if (!ReadRate(x, l.vibratoRate, l.vibratoDepth, 1)) return false;
            } else if (k == "tremolo") {
                if (!ReadRate(x, l.tremoloRate, l.tremoloDepth, 1)) return false;
            } else if (k == "envelope") {
                if (!ReadEnvelope(x, l.envelope)) return false;
            } else if (k == "filter") {
                if (!ReadFilter(x, l.filter)) return false;
            } else if (k == "partials") {
                if (!x.is_array() || x.empty()) return ctx_.Fail("expected an array of [ratio, amplitude, decay]");
                for (size_t i = 0; i < x.size(); ++i) {
                    LoadContext::Scope si(ctx_, std::to_string(i));
                    const json& p = x[i];
                    // The ratio and decay are checked here because the decay is a divisor when the
                    // partial is rendered. The amplitude may be negative, which flips the wave.
                    if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number() ||
                        p[0].get<float>() <= 0 || p[2].get<float>() <= 0)
                        return ctx_.Fail("expected [ratio > 0, amplitude, decay seconds > 0]");
                    l.partials.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
                }
            } else if (k == "repeat") {
                if (!Object(x, {"count", "interval", "jitter", "pitchJitter"})) return false;
                for (auto& [rk, rv] : x.items()) {
                    LoadContext::Scope sr(ctx_, rk);
                    if (rk == "count") {
                        if (!rv.is_number_integer() || rv.get<int>() < 1 || rv.get<int>() > 200)
                            return ctx_.Fail("expected a count from 1 to 200");
                        l.repeatCount = rv.get<int>();
                    } else if (!Number(rv, rk == "interval" ? l.repeatInterval : rk == "jitter" ? l.repeatJitter : l.pitchJitter,
                                       0, rk == "pitchJitter" ? 1.f : 30.f)) {
                        return false;
                    }
                }
            }
        }
        // Checked after the loop because it needs both the type and the partials to have been
        // read.
        if (l.type == Layer::Type::Partials && l.partials.empty()) return ctx_.Fail("a partials layer needs \"partials\"");
        return true;
    }

    bool ReadRecipe(const json& doc, Recipe& r) {
        // "comment" is allowed here and matches no branch below, so it may hold any value.
        if (!Object(doc, {"sampleRate", "duration", "seed", "peak", "loopCrossfade", "layers", "comment"})) return false;
        if (!doc.contains("duration")) return ctx_.Fail("missing field \"duration\"");
        if (!doc.contains("layers")) return ctx_.Fail("missing field \"layers\"");
        for (auto& [k, x] : doc.items()) {
            LoadContext::Scope s(ctx_, k);
            if (k == "sampleRate") {
                if (!x.is_number_integer() || x.get<int>() < 8000 || x.get<int>() > 48000)
                    return ctx_.Fail("expected a sample rate from 8000 to 48000");
                r.sampleRate = x.get<int>();
            } else if (k == "duration") {
                if (!Number(x, r.duration, 0.001f, 30)) return false;
            } else if (k == "seed") {
                if (!x.is_number_integer()) return ctx_.Fail("expected an integer, found " + JsonTypeName(x));
                // A negative seed is accepted and wraps round to a large unsigned number.
                r.seed = x.get<uint64_t>();
            } else if (k == "peak") {
                if (!Number(x, r.peak, 0.01f, 1)) return false;
            } else if (k == "loopCrossfade") {
                if (!Number(x, r.loopCrossfade, 0, 5)) return false;
            } else if (k == "layers") {
                if (!x.is_array() || x.empty()) return ctx_.Fail("expected a non-empty array of layers");
                for (size_t i = 0; i < x.size(); ++i) {
                    LoadContext::Scope si(ctx_, std::to_string(i));
                    Layer l;
                    if (!ReadLayer(x[i], l)) return false;
                    r.layers.push_back(std::move(l));
                }
            }
        }
        // Needs both values, so it comes after the loop. It keeps the head and tail that
        // Synthesize blends from overlapping: a 2 s recipe may fold 0.5 s, but not 1 s.
        if (r.loopCrossfade * 2 >= r.duration) {
            LoadContext::Scope s(ctx_, "loopCrossfade");
            return ctx_.Fail("must be less than half the duration");
        }
        return true;
    }

private:
    static std::string Fmt(float f) {
        char b[32];
        snprintf(b, sizeof b, "%g", f);
        return b;
    }
    LoadContext& ctx_;
};

// RBJ biquad.
struct Biquad {
    // The defaults pass the input through unchanged. x1, x2, y1 and y2 are the last two inputs and
    // outputs.
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // Computes new coefficients and leaves the stored samples alone, so a sweep can call it in
    // mid-signal without a restart.
    void Set(Filter::Type type, float cutoff, float q, float sr) {
        // The upper limit stays below half the sample rate, where sin(w) would reach zero and the
        // filter would break down: at 22050 Hz a cutoff of 20000 becomes 9922.5.
        cutoff = std::clamp(cutoff, 20.f, sr * 0.45f);
        float w = kTwoPi * cutoff / sr, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
        float a0 = 1 + alpha;
        switch (type) {
        case Filter::Type::Lowpass: b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = (1 - cw) / 2; break;
        case Filter::Type::Highpass: b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = (1 + cw) / 2; break;
        case Filter::Type::Bandpass: b0 = alpha; b1 = 0; b2 = -alpha; break;
        case Filter::Type::None: b0 = a0; b1 = b2 = 0; break;
        }
        // Dividing everything by a0 here spares Run a division for each sample.
        b0 /= a0; b1 /= a0; b2 /= a0;
        a1 = -2 * cw / a0;
        a2 = (1 - alpha) / a0;
    }
    float Run(float x) {
        float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older values move first; the other way round would lose them.
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return y;
    }
};

// Renders one repeat of a layer into `out`, replacing what was there, in three passes: the raw
// signal, the filter, then envelope, gain and tremolo. The envelope comes last so that the
// filter's ringing fades with it. `rng` is left advanced, which makes the next repeat differ.
void RenderLayer(const Layer& l, float pitch, float length, int sr, Rng& rng, std::vector<float>& out) {
    size_t n = size_t(length * float(sr));
    out.assign(n, 0.f);
    double phase = 0;
    float pinkB[7] = {};
    float brown = 0;
    std::vector<std::pair<float, float>> pops;  // amplitude, age in samples
    float f0 = l.frequency * pitch, f1 = (l.frequencyEnd > 0 ? l.frequencyEnd : l.frequency) * pitch;
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / float(sr);
        float u = length > 0 ? t / length : 0;
        float v = 0;
        switch (l.type) {
        case Layer::Type::Noise: {
            float w = rng.Signed();
            if (l.color == Layer::Color::White) {
                v = w;
            } else if (l.color == Layer::Color::Pink) {
                // Sums several smoothed copies of the same white noise, each with its own speed,
                // to approximate pink noise's gentle fall towards high frequencies. pinkB[6] is
                // updated after the sum because it contributes the previous sample's noise.
                pinkB[0] = 0.99886f * pinkB[0] + w * 0.0555179f;
                pinkB[1] = 0.99332f * pinkB[1] + w * 0.0750759f;
                pinkB[2] = 0.96900f * pinkB[2] + w * 0.1538520f;
                pinkB[3] = 0.86650f * pinkB[3] + w * 0.3104856f;
                pinkB[4] = 0.55000f * pinkB[4] + w * 0.5329522f;
                pinkB[5] = -0.7616f * pinkB[5] - w * 0.0168980f;
                v = (pinkB[0] + pinkB[1] + pinkB[2] + pinkB[3] + pinkB[4] + pinkB[5] + pinkB[6] + w * 0.5362f) * 0.11f;
                pinkB[6] = w * 0.115926f;
            } else {
                // Accumulates the noise with a slight pull back to zero, so the sum cannot drift:
                // with inputs in [-1, 1] it stays in [-1, 1] as well. The factor below makes up
                // for how quiet that is.
                brown = (brown + 0.02f * w) / 1.02f;
                v = brown * 3.5f;
            }
            break;
        }
        case Layer::Type::Tone: {
            // Glides by equal ratios in equal times, as pitch is heard: from 220 to 880 Hz the
            // halfway point is 440, not 550.
            float f = f0 * std::pow(f1 / f0, u);
            if (l.vibratoDepth > 0) f *= 1 + l.vibratoDepth * std::sin(kTwoPi * l.vibratoRate * t);
            // Adds up the phase step by step instead of computing it from t, so a changing
            // frequency bends the wave without jumps. Dropping whole turns keeps the value small
            // and precise.
            phase += double(f) / double(sr);
            phase -= std::floor(phase);
            float p = float(phase);
            switch (l.wave) {
            case Layer::Wave::Sine: v = std::sin(kTwoPi * p); break;
            case Layer::Wave::Square: v = p < 0.5f ? 1.f : -1.f; break;
            case Layer::Wave::Saw: v = 2 * p - 1; break;
            // Runs from -1 at p = 0 up to 1 at p = 0.5 and back down.
            case Layer::Wave::Triangle: v = 1 - 4 * std::fabs(p - 0.5f); break;
            }
            break;
        }
        case Layer::Type::Partials:
            // Each partial is a sine at a multiple of the base frequency that falls to about 0.37
            // of its amplitude after `decay` seconds. Glide and vibrato do not apply here.
            for (auto& [ratio, amp, decay] : l.partials) v += amp * std::sin(kTwoPi * f0 * ratio * t) * std::exp(-t / decay);
            break;
        case Layer::Type::Crackle: {
            // One chance per sample of a new pop: a density of 100 at 22050 Hz is a probability of
            // about 0.0045, or 100 pops a second on average. Each gets a random sign and a
            // strength from 0.3 to 1.
            if (rng.Uniform() < l.density / float(sr)) pops.push_back({(0.3f + 0.7f * rng.Uniform()) * (rng.Uniform() < 0.5f ? -1.f : 1.f), 0});
            float popSamples = l.popLength * float(sr);
            for (auto& p : pops) {
                // The first sample of a pop is a full-strength click; the rest is noise dying away
                // over popLength.
                v += p.first * std::exp(-p.second / popSamples) * (p.second < 1 ? 1.f : rng.Signed());
                p.second += 1;
            }
            // After six pop lengths a pop is down to about 0.0025 of its strength, and dropping it
            // keeps the list short.
            std::erase_if(pops, [&](auto& p) { return p.second > popSamples * 6; });
            break;
        }
        }
        out[i] = v;
    }
    if (l.filter.type != Filter::Type::None) {
        Biquad bq;
        float c0 = l.filter.cutoff, c1 = l.filter.cutoffEnd > 0 ? l.filter.cutoffEnd : l.filter.cutoff;
        for (size_t i = 0; i < n; ++i) {
            // The coefficients are refreshed every 16 samples, since the trigonometry is too
            // costly for each one; i = 0 sets them before the first Run. The sweep moves by equal
            // ratios like the tone's glide, and the n > 1 test avoids dividing by zero for a
            // single sample.
            if (i % 16 == 0) bq.Set(l.filter.type, c0 * std::pow(c1 / c0, n > 1 ? float(i) / float(n - 1) : 0.f), l.filter.q, float(sr));
            out[i] = bq.Run(out[i]);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / float(sr);
        float a = l.envelope.At(t, length) * l.gain;
        // Starts at full level and dips to 1 - depth: a depth of 0.5 swings the level between 1
        // and 0.5.
        if (l.tremoloDepth > 0) a *= 1 - l.tremoloDepth * 0.5f * (1 - std::cos(kTwoPi * l.tremoloRate * t));
        out[i] *= a;
    }
}
// The recipe's samples: every layer rendered and mixed, the loop folded, the peak set.
std::vector<float> Synthesize(const Recipe& r) {
    int sr = r.sampleRate;
    // `part` lives outside the loops so that its memory is reused from one repeat to the next.
    std::vector<float> mix(size_t(r.duration * float(sr)), 0.f), part;
    for (size_t li = 0; li < r.layers.size(); ++li) {
        const Layer& l = r.layers[li];
        // Each layer has a generator of its own, seeded by its index, so changing the repeats or
        // type of one layer leaves the random values of the others as they were. Reordering layers
        // does change them.
        Rng rng(r.seed * 1000003ull + li);
        for (int k = 0; k < l.repeatCount; ++k) {
            // With start 0.1, interval 0.25 and jitter 0.05, the third repeat (k = 2) starts
            // between 0.55 and 0.65 s. Jitter that would lead before 0 is clamped below.
            float start = l.start + float(k) * l.repeatInterval + (l.repeatJitter > 0 ? rng.Signed() * l.repeatJitter : 0.f);
            start = std::max(0.f, start);
            float length = l.duration > 0 ? l.duration : r.duration - start;
            // A layer without its own duration has nothing to play when it starts at or past the
            // end.
            if (length <= 0) continue;
            float pitch = l.pitchJitter > 0 ? 1 + rng.Signed() * l.pitchJitter : 1.f;
            RenderLayer(l, pitch, length, sr, rng, part);
            size_t at = size_t(start * float(sr));
            // Whatever runs past the end of the mix is cut off.
            for (size_t i = 0; i < part.size() && at + i < mix.size(); ++i) mix[at + i] += part[i];
        }
    }
    if (r.loopCrossfade > 0) {
        // Fold the tail over the head so the end runs smoothly into the start.
        size_t xf = size_t(r.loopCrossfade * float(sr)), n = mix.size() - xf;
        // The first sample becomes mix[n], the one that followed the last sample kept, and over
        // the fold the head's own sound takes over. A 2 s recipe at 22050 Hz with a 0.5 s
        // crossfade folds 11025 samples and keeps 33075.
        for (size_t i = 0; i < xf; ++i) {
            float a = float(i) / float(xf);
            mix[i] = mix[i] * a + mix[n + i] * (1 - a);
        }
        mix.resize(n);
    }
    float peak = 0;
    for (float s : mix) peak = std::max(peak, std::fabs(s));
    // Scales up as well as down, so layer gains matter only relative to one another. A silent mix
    // is left alone, as there is no peak to divide by.
    if (peak > 0)
        for (float& s : mix) s *= r.peak / peak;
    return mix;
}

// How many samples Synthesize makes, known before it runs.
size_t SampleCount(const Recipe& r) {
    // Has to round exactly as Synthesize does, each product cut to a whole number before
    // subtracting; otherwise the clip's samples() would disagree with the size of its data().
    size_t n = size_t(r.duration * float(r.sampleRate));
    return r.loopCrossfade > 0 ? n - size_t(r.loopCrossfade * float(r.sampleRate)) : n;
}
}  // namespace

// Null, with the reason in `error` when it is given, if the text does not parse or the recipe is
// invalid. Synthesis starts only after the whole recipe has been accepted.
std::shared_ptr<AudioClip> SoundSynth::FromRecipe(const std::string& text, const std::string& name, const std::string& file,
                                                  std::string* error) {
    LoadContext ctx;
    ctx.file = file;
    json doc;
    std::string parseError;
    if (!ContentJson::Parse(text, file, doc, parseError)) {
        if (error) *error = parseError;
        return nullptr;
    }
    Recipe r;
    Parser p(ctx);
    if (!p.ReadRecipe(doc, r)) {
        if (error) *error = ctx.error;
        return nullptr;
    }
    // The samples are made on another thread; the clip waits for them where they are first read.
    auto recipe = std::make_shared<const Recipe>(std::move(r));
    std::shared_future<std::vector<float>> samples;
    try {
        // The lambda holds its own reference to the recipe, so the data outlives this call. A
        // future from std::async waits for its task when the last copy goes, so dropping a clip
        // early can still block until the samples are done.
        samples = std::async(std::launch::async, [recipe] { return Synthesize(*recipe); }).share();
    } catch (const std::system_error&) {
        // No thread to spare: make them here.
        std::promise<std::vector<float>> now;
        // Wrapping the finished samples in a promise gives the clip the same kind of future either
        // way.
        now.set_value(Synthesize(*recipe));
        samples = now.get_future().share();
    }
    return std::make_shared<AudioClip>(name, std::move(samples), int(SampleCount(*recipe)), recipe->sampleRate);
}

std::shared_ptr<AudioClip> SoundSynth::Load(const std::string& name, std::string* error) {
    // The name becomes part of a path, so it is checked before the path is built.
    if (!Content::IsSafeName(name)) {
        if (error) *error = "bad sound name \"" + name + "\" (names stay inside content/sounds)";
        return nullptr;
    }
    std::string file = Content::Path("sounds/" + name + ".json"), text;
    if (!Content::ReadFile(file, text, error)) return nullptr;
    return FromRecipe(text, name, file, error);
}
