#pragma once
#include <AL/al.h>
#include <AL/alc.h>

#include <string>

// Every OpenAL function the engine calls. The library is opened at run time when a sound device
// is asked for, so that a run with the null output (--headless, the tests) never loads it.
#define NG_OPENAL_FUNCTIONS(X)                                                                                    \
    X(alBufferData) X(alDeleteBuffers) X(alDeleteSources) X(alDistanceModel) X(alGenBuffers) X(alGenSources)      \
    X(alGetError) X(alGetSourcei) X(alListener3f) X(alListenerfv) X(alSource3f) X(alSourcePause) X(alSourcePlay) \
    X(alSourceStop) X(alSourcef) X(alSourcei) X(alcCloseDevice) X(alcCreateContext) X(alcDestroyContext)           \
    X(alcGetString) X(alcMakeContextCurrent) X(alcOpenDevice)

struct OpenAlLibrary {
#define NG_OPENAL_FIELD(name) decltype(&::name) name = nullptr;
    NG_OPENAL_FUNCTIONS(NG_OPENAL_FIELD)
#undef NG_OPENAL_FIELD

    // Opens the library on the first call; null, with the reason in `error`, when it or one of
    // its functions cannot be found (every later call gives the same answer).
    static const OpenAlLibrary* Open(std::string* error);
};

// The library opened by OpenAlLibrary::Open: only for code that runs while a device is open
// (Audio::isNullOutput() is false).
const OpenAlLibrary& OpenAl();
