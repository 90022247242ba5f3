#pragma once
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Values by cell of the floor grid: a dense window around the first cell stored since the last
// Clear, a hash map for cells beyond it. A path search looks cells up tens of thousands of times,
// and a hash lookup each time cost more than the search itself. Clear is O(1) for the window.
template <class T> class CellMap {
public:
    // The cell's value, or null when nothing was stored there since the last Clear.
    T* Find(int x, int z) {
        if (size_t i; InWindow(x, z, i)) return window_[i].stamp == gen_ ? &window_[i].value : nullptr;
        auto it = far_.find(Key(x, z));
        return it != far_.end() ? &it->second : nullptr;
    }
    // The cell's value, value-initialised when nothing was stored there yet.
    T& operator()(int x, int z) {
        if (!anchored_) Anchor(x, z);
        if (size_t i; InWindow(x, z, i)) {
            Slot& s = window_[i];
            if (s.stamp != gen_) s = {T{}, gen_};
            return s.value;
        }
        return far_[Key(x, z)];
    }
    void Clear() {
        anchored_ = false;
        far_.clear();
        if (++gen_ == 0) {
            for (Slot& s : window_) s.stamp = 0;
            gen_ = 1;
        }
    }

    // Cells on each side of the window's first cell that the window holds.
    static constexpr int kHalf = 128;

private:
    static constexpr int kSide = 2 * kHalf;
    static int64_t Key(int x, int z) { return (int64_t(x) << 32) ^ int64_t(uint32_t(z)); }
    void Anchor(int x, int z) {
        anchored_ = true;
        ox_ = x - kHalf;
        oz_ = z - kHalf;
        if (window_.empty()) window_.resize(size_t(kSide) * kSide);
    }
    bool InWindow(int x, int z, size_t& i) const {
        if (!anchored_) return false;
        int64_t dx = int64_t(x) - ox_, dz = int64_t(z) - oz_;
        if (dx < 0 || dz < 0 || dx >= kSide || dz >= kSide) return false;
        i = size_t(dz) * kSide + size_t(dx);
        return true;
    }

    bool anchored_ = false;
    int ox_ = 0, oz_ = 0;
    // A cell holds a value only if its stamp is the current generation; Clear moves that on.
    struct Slot {
        T value{};
        uint32_t stamp = 0;
    };
    uint32_t gen_ = 1;
    std::vector<Slot> window_;
    std::unordered_map<int64_t, T> far_;
};
