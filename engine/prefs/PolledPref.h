#pragma once

#include <cstdint>
#include <string>

#include "engine/prefs/PlayerPrefs.h"

// An int preference read by something that looks at it every frame: it is read from the store
// again only after the store has changed, instead of a database query a frame.
class PolledPrefInt {
public:
    PolledPrefInt(std::string key, int def) : key_(std::move(key)), def_(def) {}

    int get() {
        const uint64_t now = PlayerPrefs::Store().revision();
        if (now != revision_) {
            value_ = PlayerPrefs::GetInt(key_, def_);
            revision_ = now;
        }
        return value_;
    }

private:
    std::string key_;
    int def_;
    int value_ = 0;
    uint64_t revision_ = 0;  // the store starts at 1: the first get() reads
};
