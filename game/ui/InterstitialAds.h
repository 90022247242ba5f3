#pragma once
#include <string>

// The full-screen advertisement service. A desktop build has no advertisement network, so no
// advertisement is ever ready: a request only writes one error line and returns at once.
class InterstitialAds {
public:
    static bool isReady() { return false; }
    static void ShowInterstitialAd();
    // The line a request writes while nothing is ready.
    static const std::string& notReadyMessage();
};
