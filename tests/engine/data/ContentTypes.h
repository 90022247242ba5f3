/*
 * Holds the components and the record that the content tests load from JSON, with defaults chosen
 * so that a test can tell a value that was read from one left alone. Lamp mostly receives calls
 * and remembers them, Griddle mostly holds fields, and Tally counts live instances.
 */
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/SceneObject.h"

// Component types that exist only for the content tests.

// Registers them; every fixture of these tests calls it.
void RegisterContentTypes();

enum class Doneness { Raw = 1, Done = 2, Burned = 3 };

struct Topping {
    int id = 0;
    float amount = 0;
    std::string name;
    Ref<SceneObject> spot;
};

class Lamp : public Behaviour {
public:
    bool lit = false;
    float level = 0;
    // Raised by TurnOn but not by SetLit, so a test can tell which of them lit the lamp.
    int presses = 0;
    int count = 0;
    std::string said;
    Ref<SceneObject> held;
    int awakes = 0;

    void Awake() override { ++awakes; }
    void TurnOn() {
        lit = true;
        ++presses;
    }
    void SetLevel(float v) { level = v; }
    void SetLit(bool on) { lit = on; }
    void SetCount(int n) { count = n; }
    void Say(std::string s) { said = std::move(s); }
    void Hold(SceneObject* o) { held = o; }
};

class Griddle : public Behaviour {
public:
    int count = 0;
    float heat = 0;
    bool lit = false;
    std::string label;
    Vector2 size;
    Vector3 offset;
    Vector4 uv;
    Quaternion tilt;
    Color tint;
    Color glow;
    Doneness state = Doneness::Raw;
    Doneness byNumber = Doneness::Raw;
    std::vector<Topping> toppings;
    // The braces zero the array, so places a file leaves out read as 0.
    std::array<int, 3> slots{};
    std::vector<std::string> tags;
    Ref<SceneObject> door;
    Ref<Lamp> lamp;
    Ref<Transform> spot;
    Ref<Lamp> lampByType;
    Ref<SceneObject> prefab;
    UnityEvent onOpen;
    Event<float> onHeat;
};

// Counts the instances alive, to see when a scene's objects really go.
class Tally : public Behaviour {
public:
    // Shared by the whole process, so compare it with a value taken earlier, not with 0.
    static inline int alive = 0;
    Tally() { ++alive; }
    ~Tally() override { --alive; }
};
