#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "game/bot/CellMap.h"

class BotHands;
class Collider;
class PlayerController;
class SceneObject;

// Walks the player over the floor: a path over a grid of places where the player's capsule fits,
// found with A* and pulled straight where the way is clear, followed by turning the body
// towards the next corner and walking forward. Cells are tested against the physics world the
// first time they are needed and remembered for the scene.
class BotNavigator {
public:
    enum class Result { Walking, Arrived, Failed };

    // Steers the player towards the floor point `goal` (its feet there). Arrived once within
    // `radius`; Failed when no way is found or the player keeps getting stuck.
    Result Steer(BotHands& hands, const Vector3& goal, float radius);
    // Forgets the path (not the grid); the next Steer plans again.
    void Abandon();
    // Forgets everything known about the scene.
    void Reset();

    // Whether the player's capsule fits with its feet at `feet` on solid floor.
    bool CanStand(const Vector3& feet);
    // The bot only reads the game while it thinks (its hands post input for the next frame), so
    // from here to EndThinking what each collider is to the walk is worked out once.
    void BeginThinking();
    void EndThinking();
    // Whether the player can stand within `reach` of `p` on the floor, as it must to let
    // something fall onto `p`. Remembered for the scene.
    bool CanReachOver(const Vector3& p, float reach);
    // The length of the way from the player to `goal`, or a negative number without one.
    float PathLength(const Vector3& goal);
    // The corners of the way Steer follows now (empty without one).
    const std::vector<Vector3>& plannedPath() const { return path_; }

    static Vector3 Feet();
    static Vector3 Eye();
    // Body yaw and camera pitch (down positive), in degrees.
    static float Yaw();
    static float Pitch();
    // Turns that bring the view onto `point`: right yaw and downward pitch, in degrees.
    static Vector2 TurnsToLook(const Vector3& point);

private:
    struct Cell {
        int x, z;
    };
    int64_t Key(int x, int z) const { return (int64_t(x) << 32) ^ int64_t(uint32_t(z)); }
    bool Free(int x, int z);
    Vector3 CellCentre(int x, int z) const;
    Cell CellOf(const Vector3& p) const;
    bool Plan(const Vector3& goal);
    bool ClearLine(const Vector3& a, const Vector3& b);
    bool IsObstacle(const Collider* c, const SceneObject* self);
    bool FindPath(const Vector3& from, const Vector3& goal, std::vector<Vector3>& out);
    // FindPath, answered from the ways already found in this thinking: the grid and the world
    // stand still while the bot thinks, so the same ends give the same way.
    bool KnownOrFindPath(const Vector3& from, const Vector3& goal, std::vector<Vector3>& out);
    void ForgetFoundPaths() { found_.clear(); }

    static constexpr float kCell = 0.15f;
    CellMap<uint8_t> cells_;
    // The search's own tables, kept between searches so that their memory is made once: the
    // cheapest way yet to each cell and the cell it came from.
    struct PathStep {
        float cost = 0;
        int64_t came = 0;
    };
    CellMap<PathStep> steps_;
    // The open list: a binary heap in a vector kept between searches, handled as
    // std::priority_queue handles its own, so that cells of equal cost come out in the same order.
    struct PathNode {
        float f;
        int x, z;
        bool operator<(const PathNode& o) const { return f > o.f; }
    };
    struct PathQueue {
        std::vector<PathNode> heap;
        bool empty() const { return heap.empty(); }
        const PathNode& top() const { return heap.front(); }
        void push(const PathNode& n) {
            heap.push_back(n);
            std::push_heap(heap.begin(), heap.end(), std::less<PathNode>());
        }
        void pop() {
            std::pop_heap(heap.begin(), heap.end(), std::less<PathNode>());
            heap.pop_back();
        }
        void Clear() { heap.clear(); }
    } open_;
    std::unordered_map<int64_t, bool> reachOver_;
    bool haveFloor_ = false;
    float floorY_ = 0;
    std::vector<Vector3> path_;
    size_t next_ = 0;
    Vector3 goal_;
    bool havePath_ = false;
    float stuckTime_ = 0;
    Vector3 lastProgressPos_;
    int stuckCount_ = 0;
    bool thinking_ = false;
    const SceneObject* obstacleSelf_ = nullptr;
    std::unordered_map<const Collider*, bool> obstacles_;
    struct FoundPath {
        Vector3 from, goal;
        bool found;
        std::vector<Vector3> way;
    };
    std::vector<FoundPath> found_;
};
