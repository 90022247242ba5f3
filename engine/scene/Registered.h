#pragma once
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

class SceneObject;

namespace registered {
// On an active object of the world's active or persistent scene: where FindObjectsOfType looks.
bool IsLive(const SceneObject& o);
// The object's place in the hierarchy: the active scene before the persistent one, then the
// sibling index of every object from its root down (so that comparing keys orders depth first).
std::vector<int> HierarchyKey(const SceneObject& o);
}  // namespace registered

// Every instance of a component type, kept as instances are made and destroyed, so that the
// systems that visit all of them each frame need no search of the whole scene (each search is
// a cast of every component). A type joins by deriving from Registered<Itself>.
template <class T> class Registered {
public:
    // The instances FindObjectsOfType<T> would find, in no particular order.
    static std::vector<T*> Live() {
        std::vector<T*> out;
        for (Registered* r : list()) {
            T* t = static_cast<T*>(r);
            if (registered::IsLive(t->gameObject())) out.push_back(t);
        }
        return out;
    }
    // The same, in the order FindObjectsOfType<T> returns them.
    static std::vector<T*> LiveInHierarchyOrder() {
        std::vector<T*> live = Live();
        std::vector<std::pair<std::vector<int>, T*>> keyed;
        keyed.reserve(live.size());
        for (T* t : live) keyed.emplace_back(registered::HierarchyKey(t->gameObject()), t);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); ++i) live[i] = keyed[i].second;
        return live;
    }

protected:
    Registered() { Join(); }
    Registered(const Registered&) { Join(); }
    Registered& operator=(const Registered&) { return *this; }
    ~Registered() {
        auto& v = list();
        v[index_] = v.back();
        v[index_]->index_ = index_;
        v.pop_back();
    }

private:
    static std::vector<Registered*>& list() {
        static std::vector<Registered*> v;
        return v;
    }
    void Join() {
        index_ = list().size();
        list().push_back(this);
    }
    size_t index_ = 0;
};
