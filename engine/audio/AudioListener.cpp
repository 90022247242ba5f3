/*
 * Keeps the enabled listeners in one list, in the order they were enabled, so that main() answers
 * with the last and falls back to the one before it when that goes.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "engine/data/Reflect.h"

NG_TYPE(AudioListener, Behaviour) {}

namespace {
std::vector<AudioListener*>& Listeners() {
    static std::vector<AudioListener*> l;
    return l;
}
}  // namespace

AudioListener* AudioListener::main() { return Listeners().empty() ? nullptr : Listeners().back(); }

void AudioListener::OnEnable() {
    // Erasing first keeps one entry per listener, moved to the back.
    std::erase(Listeners(), this);
    Listeners().push_back(this);
}

void AudioListener::OnDisable() { std::erase(Listeners(), this); }
void AudioListener::OnDestroy() { std::erase(Listeners(), this); }
