#pragma once
// One seedable generator type for every random draw of the game. Fights, maps and runs are replayed
// by seed, so the draws below are the only ones offered and their algorithms must never change.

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
