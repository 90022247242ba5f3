/*
 * Walks the player by input alone: Steer posts turns and forward steps through BotHands towards
 * the corners that Plan has laid out, and plans again when the goal moves or the player gets
 * stuck. A search runs over grid cells that Free tests with CanStand on first need, and the cells
 * found are then pulled straight by ClearLine. The grid holds for one floor height and is dropped
 * when the feet leave it by more than 0.25. Between BeginThinking and EndThinking, obstacle
 * verdicts and finished searches are kept as well, which relies on the world standing still for
 * that time.
 */
#include "game/bot/BotNavigator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/bot/BotHands.h"
#include "game/core/PlayerController.h"

namespace {
// Free tests a cell while it reads kUnknown, so zero has to stay the value of an untouched cell.
constexpr uint8_t kUnknown = 0, kOpen = 1, kBlocked = 2;
// Room kept between the capsule and what it walks past.
constexpr float kClearance = 0.04f;
// Bounds the search when the goal cannot be reached but much open floor can. At 0.15 a cell, 20000
// cells cover 450 square units; past that the goal counts as unreachable.
constexpr int kMaxExpansions = 20000;
// The body turns this much a frame at most while walking, and walks only when facing the way.
constexpr float kMaxTurnPerFrame = 25;
// With a corner 90 degrees off, the errors run 90, 65, 40, 15 when the turns land in full: three
// frames of turning on the spot, then walking.
constexpr float kWalkFacing = 20;
constexpr float kCornerRadius = 0.12f;
// The stuck clock restarts whenever the feet have moved more than 0.08 from the last noted place.
constexpr float kStuckSeconds = 0.6f;
constexpr int kMaxStuck = 4;

CharacterController* Controller() {
    PlayerController* p = PlayerController::instance;
    return p ? p->characterController.get() : nullptr;
}

// What the walk has to go around: solid, and not something the player just pushes aside.
bool Obstacle(const Collider* c, const SceneObject* self) {
    // Triggers have no body to bump into, so they do not block.
    if (!c || c->isTrigger) return false;
    const SceneObject* o = &c->gameObject();
    // Whoever walks about (customers) is waited for, not planned around.
    for (const SceneObject* p = o; p; p = p->parentObject())
        if (p == self || p->GetComponent<NavMeshAgent>()) return false;
    // A collider without a rigidbody, or with a kinematic one, stands firm; a body moved by
    // physics gives way and is ignored.
    Rigidbody* rb = c->attachedRigidbody();
    return !(rb && !rb->isKinematic);
}
}  // namespace

// The bottom of the capsule: the controller's centre is an offset from the transform, and half the
// height lies below it. Without a controller a capsule of height 2 centred on the transform is
// assumed.
Vector3 BotNavigator::Feet() {
    PlayerController* p = PlayerController::instance;
    if (!p) return Vector3::zero;
    Vector3 pos = p->transform().position();
    if (CharacterController* cc = Controller()) return pos + cc->center - Vector3(0, cc->height * 0.5f, 0);
    return pos - Vector3(0, 1, 0);
}

Vector3 BotNavigator::Eye() {
    PlayerController* p = PlayerController::instance;
    if (!p) return Vector3::zero;
    if (Camera* cam = p->mainCamera.get()) return cam->transform().position();
    return p->transform().position();
}

float BotNavigator::Yaw() {
    PlayerController* p = PlayerController::instance;
    return p ? p->transform().eulerAngles().y : 0;
}

float BotNavigator::Pitch() {
    PlayerController* p = PlayerController::instance;
    return p ? p->xRotation : 0;
}

// Yaw 0 looks along +z, hence atan2(x, z), and pitch counts downward, hence -d.y: a point 1 ahead
// and 1 below the eye needs a pitch of 45. The pitch is clamped before the current one is taken
// off, so a point straight below asks for 84, not 90. DeltaAngle takes the short way round: from
// 350 to 10 is +20.
Vector2 BotNavigator::TurnsToLook(const Vector3& point) {
    Vector3 d = point - Eye();
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    float yaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
    float pitch = std::atan2(-d.y, flat) * Mathf::Rad2Deg;
    pitch = Mathf::Clamp(pitch, -84.0f, 84.0f);
    return {Mathf::DeltaAngle(Yaw(), yaw), pitch - Pitch()};
}

// Starts with both stores empty, since colliders and ways may have changed since the last
// thinking. The grid and the reach-over answers stay.
void BotNavigator::BeginThinking() {
    thinking_ = true;
    obstacles_.clear();
    found_.clear();
}

void BotNavigator::EndThinking() {
    thinking_ = false;
    obstacles_.clear();
    found_.clear();
}

// Outside of thinking the verdict is worked out afresh at every call. The store is keyed by
// collider alone, so a different `self` has to empty it first.
bool BotNavigator::IsObstacle(const Collider* c, const SceneObject* self) {
    if (!thinking_) return Obstacle(c, self);
    if (self != obstacleSelf_) {
        obstacles_.clear();
        obstacleSelf_ = self;
    }
    auto [it, fresh] = obstacles_.try_emplace(c, false);
    if (fresh) it->second = Obstacle(c, self);
    return it->second;
}

bool BotNavigator::CanStand(const Vector3& feet) {
    PlayerController* p = PlayerController::instance;
    CharacterController* cc = Controller();
    float radius = (cc ? cc->radius : 0.3f) + kClearance;
    float height = cc ? cc->height : 2.0f;
    float step = cc ? cc->stepOffset : 0.3f;
    const SceneObject* self = p ? &p->gameObject() : nullptr;

    // Three overlapping spheres stand in for the capsule. The lowest starts just above the step
    // height, so that ledges the controller can climb do not block. With the fallback sizes the
    // centres are at 0.66, 1.0 and 1.66 with radius 0.34, covering 0.32 to 2.0.
    const float heights[] = {step + radius + 0.02f, height * 0.5f, height - radius};
    for (float h : heights) {
        if (h < radius) h = radius;
        for (Collider* c : Physics::OverlapSphere(feet + Vector3(0, h, 0), radius, Physics::AllLayers, QueryTriggerInteraction::Ignore))
            if (IsObstacle(c, self)) return false;
    }
    // Floor counts from 0.4 above the feet to 0.4 below, with a slope up to about 45 degrees. All
    // hits are looked at, so a loose item lying on the floor neither hides it nor passes for it.
    for (const RaycastHit& hit : Physics::RaycastAll(feet + Vector3(0, 0.4f, 0), Vector3::down, 0.8f, Physics::AllLayers,
                                                     QueryTriggerInteraction::Ignore))
        if (IsObstacle(hit.collider, self) && hit.normal.y > 0.7f) return true;
    return false;
}

bool BotNavigator::CanReachOver(const Vector3& p, float reach) {
    // Places are told apart to 2 cm and reaches to 1 cm. The height of `p` is left out because the
    // stands are tested at floor height whatever it is.
    int64_t key = (int64_t(std::lround(p.x * 50)) << 40) ^ (int64_t(std::lround(p.z * 50)) << 16) ^ int64_t(std::lround(reach * 100));
    auto it = reachOver_.find(key);
    if (it != reachOver_.end()) return it->second;
    const float floorY = haveFloor_ ? floorY_ : Feet().y;
    bool ok = false;
    // Tries rings of 16 stands from the full reach inward in steps of 0.05. A reach of 0.2 or less
    // tests nothing and gives false.
    for (float r = reach; r > 0.2f && !ok; r -= 0.05f)
        for (int i = 0; i < 16 && !ok; ++i) {
            float a = 2 * Mathf::PI * float(i) / 16;
            ok = CanStand(Vector3(p.x + std::sin(a) * r, floorY, p.z + std::cos(a) * r));
        }
    reachOver_[key] = ok;
    return ok;
}

BotNavigator::Cell BotNavigator::CellOf(const Vector3& p) const {
    // Floor, not truncation: -0.05 belongs to cell -1 and 0.05 to cell 0, while truncating would
    // put both into cell 0.
    return {int(std::floor(p.x / kCell)), int(std::floor(p.z / kCell))};
}

Vector3 BotNavigator::CellCentre(int x, int z) const {
    return {(float(x) + 0.5f) * kCell, floorY_, (float(z) + 0.5f) * kCell};
}

bool BotNavigator::Free(int x, int z) {
    // The reference is written after CanStand has run, so CanStand must not touch the grid itself.
    uint8_t& c = cells_(x, z);
    if (c == kUnknown) c = CanStand(CellCentre(x, z)) ? kOpen : kBlocked;
    return c == kOpen;
}

bool BotNavigator::ClearLine(const Vector3& a, const Vector3& b) {
    Vector3 d = b - a;
    d.y = 0;
    float len = d.magnitude();
    // Samples lie at most half a cell apart: a length of 0.5 gives 7 steps and 6 samples. The two
    // ends are not tested, because the goal may lie in a blocked cell.
    int steps = std::max(1, int(std::ceil(len / (kCell * 0.5f))));
    for (int i = 1; i < steps; ++i) {
        Vector3 p = a + d * (float(i) / float(steps));
        Cell c = CellOf(p);
        if (!Free(c.x, c.z)) return false;
    }
    return true;
}

bool BotNavigator::FindPath(const Vector3& from, const Vector3& goal, std::vector<Vector3>& out) {
    Cell s = CellOf(from), g = CellOf(goal);
    CellMap<PathStep>& steps = steps_;
    steps.Clear();
    PathQueue& open = open_;
    open.Clear();
    // The cost of the way on an empty grid, so it does not overestimate: 3 cells across and 1
    // along is (4 - 0.586) * 0.15, about 0.51.
    auto h = [&](int x, int z) {
        float dx = float(std::abs(x - g.x)), dz = float(std::abs(z - g.z));
        return (dx + dz + (1.41421356f - 2) * std::min(dx, dz)) * kCell;
    };
    steps(s.x, s.z).cost = 0;
    open.push({h(s.x, s.z), s.x, s.z});
    int expansions = 0;
    bool found = false;
    while (!open.empty() && expansions < kMaxExpansions) {
        PathNode n = open.top();
        open.pop();
        int64_t nk = Key(n.x, n.z);
        float nc = steps(n.x, n.z).cost;
        // A cell reached more cheaply is pushed again and its old entry stays in the heap. The old
        // one shows by its higher f and is skipped; the margin absorbs rounding.
        if (n.f > nc + h(n.x, n.z) + 1e-4f) continue;
        if (n.x == g.x && n.z == g.z) {
            found = true;
            break;
        }
        ++expansions;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                if (dx == 0 && dz == 0) continue;
                int x = n.x + dx, z = n.z + dz;
                bool isGoal = x == g.x && z == g.z;
                // The goal cell may be blocked, for instance when it is partly covered by
                // furniture.
                if (!isGoal && !Free(x, z)) continue;
                // A diagonal step needs both cells beside it free, or the capsule would cut the
                // corner of an obstacle.
                if (dx != 0 && dz != 0 && (!Free(n.x + dx, n.z) || !Free(n.x, n.z + dz))) continue;
                float c = nc + (dx != 0 && dz != 0 ? 1.41421356f : 1.0f) * kCell;
                PathStep* known = steps.Find(x, z);
                if (known && known->cost <= c) continue;
                *(known ? known : &steps(x, z)) = {c, nk};
                open.push({c + h(x, z), x, z});
            }
    }
    if (!found) return false;

    std::vector<Vector3> cells;
    // Follows the links back from the goal, leaving out the start. The low half of the key goes
    // through int32_t to get the sign of z back: -1 is stored as 0xffffffff.
    for (int64_t k = Key(g.x, g.z); k != Key(s.x, s.z);) {
        int x = int(k >> 32), z = int(int32_t(uint32_t(k & 0xffffffff)));
        k = steps(x, z).came;
        cells.push_back(CellCentre(x, z));
    }
    std::reverse(cells.begin(), cells.end());
    // The last cell gives way to the exact goal, which may lie off its centre. The list is empty
    // when start and goal share a cell.
    if (!cells.empty()) cells.back() = Vector3(goal.x, floorY_, goal.z);
    else cells.push_back(Vector3(goal.x, floorY_, goal.z));

    // Pull the path straight: from each corner go to the farthest point still in clear view.
    out.clear();
    Vector3 at = Vector3(from.x, floorY_, from.z);
    size_t i = 0;
    while (i < cells.size()) {
        size_t far = i;
        // If no farther point is in view, `far` stays at `i` and the next cell is taken, so the
        // loop moves on each time.
        for (size_t j = cells.size(); j-- > i + 1;)
            if (ClearLine(at, cells[j])) {
                far = j;
                break;
            }
        out.push_back(cells[far]);
        at = cells[far];
        i = far + 1;
    }
    return true;
}

bool BotNavigator::KnownOrFindPath(const Vector3& from, const Vector3& goal, std::vector<Vector3>& out) {
    if (!thinking_) return FindPath(from, goal, out);
    auto same = [](const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    for (const FoundPath& f : found_)
        if (same(f.from, from) && same(f.goal, goal)) {
            // A search that fails leaves `out` as it was.
            if (f.found) out = f.way;
            return f.found;
        }
    bool found = FindPath(from, goal, out);
    // Failures are kept too, so an unreachable goal is not searched for twice in one thinking.
    found_.push_back({from, goal, found, found ? out : std::vector<Vector3>{}});
    return found;
}

bool BotNavigator::Plan(const Vector3& goal) {
    Vector3 feet = Feet();
    // The cells were tested at floorY_, so on another level their answers do not hold.
    if (!haveFloor_ || std::fabs(feet.y - floorY_) > 0.25f) {
        cells_.Clear();
        ForgetFoundPaths();
        floorY_ = feet.y;
        haveFloor_ = true;
    }
    goal_ = goal;
    next_ = 0;
    havePath_ = KnownOrFindPath(feet, goal, path_);
    return havePath_;
}

// Works on a list of its own, so asking leaves the path being walked untouched.
float BotNavigator::PathLength(const Vector3& goal) {
    Vector3 feet = Feet();
    if (!haveFloor_ || std::fabs(feet.y - floorY_) > 0.25f) {
        cells_.Clear();
        ForgetFoundPaths();
        floorY_ = feet.y;
        haveFloor_ = true;
    }
    std::vector<Vector3> way;
    if (!KnownOrFindPath(feet, goal, way)) return -1;
    float len = 0;
    Vector3 at(feet.x, floorY_, feet.z);
    for (const Vector3& p : way) {
        len += Vector3::Distance(at, p);
        at = p;
    }
    return len;
}

void BotNavigator::Abandon() {
    havePath_ = false;
    path_.clear();
    stuckTime_ = 0;
    stuckCount_ = 0;
}

void BotNavigator::Reset() {
    Abandon();
    cells_.Clear();
    ForgetFoundPaths();
    reachOver_.clear();
    haveFloor_ = false;
}

BotNavigator::Result BotNavigator::Steer(BotHands& hands, const Vector3& goal, float radius) {
    Vector3 feet = Feet();
    Vector3 flat = goal - feet;
    flat.y = 0;
    if (flat.magnitude() <= radius) {
        hands.Stop();
        Abandon();
        return Result::Arrived;
    }
    // A goal that drifts by 0.05 or less keeps the path. The stuck count restarts here but not in
    // the replanning below, which would otherwise go on without end.
    if (!havePath_ || Vector3::Distance(goal, goal_) > 0.05f) {
        stuckCount_ = 0;
        if (!Plan(goal)) {
            hands.Stop();
            return Result::Failed;
        }
        lastProgressPos_ = feet;
        stuckTime_ = 0;
    }

    // Drops corners already reached but keeps the last one, so there is a point left to head for.
    while (next_ + 1 < path_.size()) {
        Vector3 d = path_[next_] - feet;
        d.y = 0;
        if (d.magnitude() > kCornerRadius) break;
        ++next_;
    }
    Vector3 to = path_[std::min(next_, path_.size() - 1)] - feet;
    to.y = 0;
    float dist = to.magnitude();
    float want = std::atan2(to.x, to.z) * Mathf::Rad2Deg;
    float err = Mathf::DeltaAngle(Yaw(), want);
    // Turns the yaw alone; the pitch is left to the caller, which may tilt the view during the
    // walk.
    hands.Turn(Mathf::Clamp(err, -kMaxTurnPerFrame, kMaxTurnPerFrame), 0);

    PlayerController* p = PlayerController::instance;
    float speed = p ? p->movementSpeed : 10;
    float step = speed * Time::deltaTime();
    // Close to the last point a full step would overshoot: strafe the rest in small taps.
    bool last = next_ + 1 >= path_.size();
    if (std::fabs(err) > kWalkFacing || (last && dist < step * 0.5f)) hands.Stop();
    else hands.Walk({0, 1});

    stuckTime_ += Time::deltaTime();
    if (Vector3::Distance(feet, lastProgressPos_) > 0.08f) {
        lastProgressPos_ = feet;
        stuckTime_ = 0;
    } else if (stuckTime_ > kStuckSeconds && std::fabs(err) <= kWalkFacing) {
        // Something the grid did not see is in the way: mark it and look for another way.
        Vector3 ahead = feet + (to.magnitude() > 0 ? to.normalized() : Vector3::forward) * kCell;
        Cell c = CellOf(ahead);
        // Overrides an earlier kOpen and holds until the grid is cleared. Remembered ways may lead
        // through this cell, so they go too.
        cells_(c.x, c.z) = kBlocked;
        ForgetFoundPaths();
        stuckTime_ = 0;
        lastProgressPos_ = feet;
        // The fifth time stuck on the same goal gives up.
        if (++stuckCount_ > kMaxStuck || !Plan(goal)) {
            hands.Stop();
            Abandon();
            return Result::Failed;
        }
    }
    return Result::Walking;
}
