#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class LeaderboardSlot;
class Scrollbar;
class Transform;

// The scrollable list of the best Endless runs: 100 slots made from a template, filled best first
// from the runs kept in the preference database; a slot without a run keeps its template content.
class LeaderboardController : public Behaviour {
public:
    static constexpr int kSlotCount = 100;

    Ref<LeaderboardSlot> leaderboardSlotPrefab;
    Ref<Transform> leaderboardSlotHolder;
    Color firstPlace{1, 0.78f, 0.29f, 1};
    Color secondPlace{0.78f, 0.8f, 0.84f, 1};
    Color thirdPlace{0.8f, 0.52f, 0.3f, 1};
    // Alternating colours of the other places.
    Color basicOne{0.16f, 0.16f, 0.18f, 1};
    Color basicTwo{0.22f, 0.22f, 0.24f, 1};
    Ref<Scrollbar> scrollbar;
    // Divides the right stick's deflection into scrollbar steps.
    float sliderSensitivty = 40;

    void Start() override;
    void Update() override;

    void CheckRefresh();
    void SpawnSlots();
    void RefreshLeaderboard();
    // One page holds every kept run, so there is no other page to turn to.
    void NextLeaderboard() {}
    void PreviousLeaderboard() {}

    const std::vector<Ref<LeaderboardSlot>>& slots() const { return leaderboardSlots; }

private:
    Color PlaceColor(int index) const;

    std::vector<Ref<LeaderboardSlot>> leaderboardSlots;
};
