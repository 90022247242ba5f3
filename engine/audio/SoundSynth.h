#pragma once
#include <memory>
#include <string>

class AudioClip;

// Makes a clip from a recipe: layers of noise, tones, bell-like partials and crackle, each with
// an envelope, an optional swept filter, tremolo and repeats, mixed and normalized.
//
//   {"sampleRate": 22050, "duration": 0.3, "seed": 1, "peak": 0.9, "loopCrossfade": 0.05,
//    "layers": [{"type": "tone", "wave": "sine", "frequency": 900, "frequencyEnd": 500,
//                "start": 0, "duration": 0.1, "gain": 1,
//                "envelope": {"attack": 0.002, "decay": 0.08, "sustain": 0, "release": 0},
//                "filter": {"type": "lowpass", "cutoff": 4000, "cutoffEnd": 1000, "q": 0.7},
//                "tremolo": {"rate": 20, "depth": 1}, "vibrato": {"rate": 6, "depth": 0.02},
//                "repeat": {"count": 3, "interval": 0.1, "jitter": 0.01, "pitchJitter": 0.05}}]}
//
// Layer types: "noise" ("color": white, pink, brown), "tone" ("wave": sine, square, saw,
// triangle), "partials" ("frequency" and "partials": [[ratio, amplitude, decay seconds], ...]),
// "crackle" ("density" pops a second, "popLength" seconds). Envelopes are ADSR as above or
// "points": [[time, level], ...]. Errors name the file and the JSON pointer.
class SoundSynth {
public:
    static std::shared_ptr<AudioClip> FromRecipe(const std::string& text, const std::string& name, const std::string& file,
                                                 std::string* error);
    // content/sounds/<name>.json
    static std::shared_ptr<AudioClip> Load(const std::string& name, std::string* error);
};
