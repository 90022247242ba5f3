/*
 * Writes one leaderboard entry into the widgets of a row. SetSlot skips a widget that is not set,
 * so a row may carry only some of them. The name goes either through the localization binding or
 * straight into the text, and the seconds pass through getTimeFormat.
 */
#include "game/ui/LeaderboardSlot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/data/Reflect.h"
#include "engine/loc/LocalizeStringEvent.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UIImage.h"
#include "game/ui/LanguageController.h"

NG_TYPE(LeaderboardSlot, Behaviour) {
    t.Field("avatarImage", &LeaderboardSlot::avatarImage);
    t.Field("rankText", &LeaderboardSlot::rankText);
    t.Field("userNameText", &LeaderboardSlot::userNameText);
    t.Field("pointsText", &LeaderboardSlot::pointsText);
}

namespace {
// At least two digits, the sign in front.
std::string TwoDigits(int v) {
    char buf[16];
    // The sign is printed apart because %02d counts it in the width: -5 gives "-05" here, where
    // the plain format would give "-5".
    std::snprintf(buf, sizeof buf, "%s%02d", v < 0 ? "-" : "", std::abs(v));
    return buf;
}
}  // namespace

// Fractions of a second are cut off, not rounded. 3725 splits into 1 hour, 2 minutes and 5 seconds
// and gives "01:02:05"; 125.9 gives "02:05".
std::string LeaderboardSlot::getTimeFormat(float tempTime) {
    int h = int(std::floor(tempTime / 3600.0f));
    int m = int(std::floor(std::fmod(tempTime, 3600.0f) / 60.0f));
    int s = int(std::floor(std::fmod(tempTime, 60.0f)));
    if (h >= 1) return TwoDigits(h) + ":" + TwoDigits(m) + ":" + TwoDigits(s);
    return TwoDigits(m) + ":" + TwoDigits(s);
}

void LeaderboardSlot::SetSlot(int tempRank, const std::string& tempUserName, float tempPoints, const Image* tempAvatarTexture,
                              Color tempColor) {
    if (TextGraphic* rank = rankText.get()) rank->SetText(std::to_string(tempRank));
    if (TextGraphic* name = userNameText.get()) {
        LocalizeStringEvent* binding = name->GetComponent<LocalizeStringEvent>();
        LanguageController* lc = LanguageController::instance;
        if (tempUserName == "Empty") {
            if (binding) {
                // An earlier call with a real name may have switched the binding off, so it is
                // switched on before the entry is set.
                binding->SetEnabled(true);
                binding->SetReference("LocTable", "Empty");
                binding->RefreshString();
            } else {
                name->SetText("Empty");
            }
        } else {
            // A name is shown as it is; the binding would write "Empty" over it on a language change.
            if (binding) binding->SetEnabled(false);
            name->SetText(tempUserName);
            // Passing true takes the default UI font whatever the language.
            if (lc) name->font = lc->GetCurrentFontUi(true);
        }
    }
    if (TextGraphic* points = pointsText.get()) points->SetText(getTimeFormat(tempPoints));
    if (RawImage* avatar = avatarImage.get()) {
        avatar->texture = tempAvatarTexture;
        // A row without a picture shows a grey area; white leaves a picture's own colours
        // unchanged.
        avatar->color = tempAvatarTexture ? Color::white : Color(0.5f, 0.5f, 0.5f, 1);
    }
    // The background is an image on the row's own object, not a separate reference.
    if (UIImage* background = GetComponent<UIImage>()) background->color = tempColor;
}
