/*
 * Answers an advertisement request by logging one error while isReady returns false, and shows
 * nothing.
 */
#include "game/ui/InterstitialAds.h"

#include "engine/core/Log.h"

const std::string& InterstitialAds::notReadyMessage() {
    static const std::string message = "Interstitial ad is not ready yet";
    return message;
}

void InterstitialAds::ShowInterstitialAd() {
    if (!isReady()) Debug::LogError(notReadyMessage());
}
