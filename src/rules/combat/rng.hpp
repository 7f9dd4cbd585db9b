#pragma once
// One seedable generator type for every random draw of the game. Fights, maps and runs are replayed
// by seed, so the draws below are the only ones offered and their algorithms must never change.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class Rng {
public:
    /// Seeds with `seed`; the same seed always yields the same sequence.
    explicit Rng(uint64_t seed = 0) { seed_with(seed); }

    /// Restarts the sequence from `seed`.
    void seed_with(uint64_t seed);

    /// Seeds from an unpredictable source (the OS entropy and the clock).
    void randomize();

    /// The whole state, so that a saved run goes on with the very draws it would have made.
    std::array<uint64_t, 4> state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    /// Restores a state from `state`; false (and no change) for the all-zero state, which never moves.
    bool set_state(const std::array<uint64_t, 4>& state) {
        if ((state[0] | state[1] | state[2] | state[3]) == 0) return false;
        for (size_t i = 0; i < 4; ++i) s_[i] = state[i];
        return true;
    }

    /// Next raw 64-bit value.
    uint64_t next_u64();

    /// Uniform integer in a..b, both ends included; returns a when b < a.
    int64_t randi_range(int64_t a, int64_t b);

    /// Uniform real in [0, 1).
    double randf();

    /// Uniform index in 0..n-1; 0 when n is 0.
    size_t pick_index(size_t n);

    /// Shuffles in place: for each position from the last down to the second, swaps it with a
    /// uniformly chosen position from the first to itself.
    template <class T>
    void shuffle(std::vector<T>& items) {
        for (size_t i = items.size(); i-- > 1;) {
            size_t j = static_cast<size_t>(randi_range(0, static_cast<int64_t>(i)));
            using std::swap;
            swap(items[i], items[j]);
        }
    }

private:
    uint64_t s_[4]{};
};
