/*
 * Owns the one OpenAL device and context and moves the registered sources on once a frame. Init
 * either completes the whole setup or drops to the null output, and EndFrame checks isNullOutput
 * before it touches OpenAL. Sources register by raw pointer through AudioSystem, so they have to
 * be removed before they are destroyed. Shutdown resets the output, after which Init can run
 * again.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {
struct Output {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool initialized = false;
    bool null = true;
    std::string name = "null";
};
Output& Out() {
    static Output o;
    return o;
}
std::vector<AudioSource*>& Sources() {
    static std::vector<AudioSource*> s;
    return s;
}

void UseNull(const std::string& why) {
    auto& o = Out();
    o.null = true;
    o.name = "null";
    Debug::Log("Audio: " + why + ", sounds play into the null output");
}
}  // namespace

// The last argument of setenv keeps a value that is already set, so a log level chosen in the
// shell wins.
void Audio::QuietLibraryLog() {
    // OpenAL's own complaints about missing sound cards would repeat our one line on stderr.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
}

void Audio::Init(bool nullOutput) {
    auto& o = Out();
    if (o.initialized) return;
    // Set before any attempt, so a failed start is not tried again until Shutdown.
    o.initialized = true;
    if (nullOutput) {
        UseNull("headless run");
        return;
    }
    QuietLibraryLog();
    std::string missing;
    if (!OpenAlLibrary::Open(&missing)) {
        UseNull("no audio library (" + missing + ")");
        return;
    }
    o.device = OpenAl().alcOpenDevice(nullptr);
    if (!o.device) {
        UseNull("no audio device");
        return;
    }
    const ALCchar* name = OpenAl().alcGetString(o.device, ALC_DEVICE_SPECIFIER);
    std::string deviceName = name ? name : "";
    // OpenAL Soft falls back to its own silent backend when nothing else opens.
    if (deviceName == "No Output") {
        OpenAl().alcCloseDevice(o.device);
        o.device = nullptr;
        UseNull("no audio device");
        return;
    }
    o.context = OpenAl().alcCreateContext(o.device, nullptr);
    if (!o.context || !OpenAl().alcMakeContextCurrent(o.context)) {
        // The context has to go first: OpenAL will not close a device that still has one.
        if (o.context) OpenAl().alcDestroyContext(o.context);
        OpenAl().alcCloseDevice(o.device);
        o.context = nullptr;
        o.device = nullptr;
        UseNull("cannot start the audio device " + deviceName);
        return;
    }
    OpenAl().alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Reached only with an open device and a current context; each earlier return leaves the
    // output null.
    o.null = false;
    o.name = deviceName;
}

void Audio::Shutdown() {
    auto& o = Out();
    if (!o.initialized) return;
    // Voices first, then buffers, then the context: OpenAL refuses to delete a buffer that a
    // source still uses, and deleting one needs a current context.
    for (AudioSource* s : Sources()) s->ReleaseVoice();
    AudioClip::ClearLibrary();
    if (o.context) {
        OpenAl().alcMakeContextCurrent(nullptr);
        OpenAl().alcDestroyContext(o.context);
    }
    if (o.device) OpenAl().alcCloseDevice(o.device);
    o = Output();
}

bool Audio::isNullOutput() { return Out().null; }
namespace {
// Kept apart from Output, so the reset in Shutdown leaves the switch as it was.
bool logPlays_ = false;
}
void Audio::SetLogPlays(bool on) { logPlays_ = on; }
bool Audio::logPlays() { return logPlays_; }
bool Audio::initialized() { return Out().initialized; }
const std::string& Audio::deviceName() { return Out().name; }

AudioSystem& AudioSystem::Get() {
    static AudioSystem s;
    return s;
}

void AudioSystem::Add(AudioSource* s) { Sources().push_back(s); }
void AudioSystem::Remove(AudioSource* s) { std::erase(Sources(), s); }
size_t AudioSystem::sourceCount() const { return Sources().size(); }

void AudioSystem::EndFrame() {
    float dt = Time::unscaledDeltaTime();
    if (!Audio::isNullOutput()) {
        if (AudioListener* l = AudioListener::main()) {
            Vector3 p = l->transform().position();
            Vector3 f = l->transform().forward();
            Vector3 u = l->transform().up();
            // Our space is left-handed, OpenAL's right-handed: mirror z.
            OpenAl().alListener3f(AL_POSITION, p.x, p.y, -p.z);
            // Forward first, then up, as AL_ORIENTATION expects. A listener facing (0, 0, 1) is
            // passed on as (0, 0, -1).
            ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
            OpenAl().alListenerfv(AL_ORIENTATION, orientation);
        }
    }
    // A copy, so that Add or Remove during the loop cannot invalidate the iteration; a source
    // added meanwhile is first advanced next frame.
    auto sources = Sources();
    for (AudioSource* s : sources) {
        s->Advance(dt);
        if (!Audio::isNullOutput()) s->Sync();
    }
}
