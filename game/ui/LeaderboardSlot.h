#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class RawImage;
class TextGraphic;
struct Image;

// One row of the leaderboard: rank, name, points and avatar.
class LeaderboardSlot : public Behaviour {
public:
    Ref<RawImage> avatarImage;
    Ref<TextGraphic> rankText;
    // Carries a localized-string binding for the "Empty" entry.
    Ref<TextGraphic> userNameText;
    Ref<TextGraphic> pointsText;

    // A name of "Empty" shows the localized "Empty" entry; `tempPoints` are seconds.
    void SetSlot(int tempRank, const std::string& tempUserName, float tempPoints, const Image* tempAvatarTexture, Color tempColor);
    // "mm:ss", or "hh:mm:ss" from one hour on.
    static std::string getTimeFormat(float tempTime);
};
