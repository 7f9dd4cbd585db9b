/*
 * Expands a 64-bit seed into four state words and turns them into raw values, ranged integers,
 * reals and indexes. Every draw goes through next_u64 and moves the shared state, so the order of
 * calls decides what a seed replays.
 */
#include "combat/rng.hpp"

#include <chrono>
#include <random>

namespace {

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Rng::seed_with(uint64_t seed) {
    uint64_t x = seed;
    for (uint64_t& word : s_) word = splitmix64(x);
}

void Rng::randomize() {
    std::random_device device;
    uint64_t seed = (static_cast<uint64_t>(device()) << 32) ^ device();
    seed ^= static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    seed_with(seed);
}

// xoshiro256**: fast, small state, and good enough for a game's dice.
uint64_t Rng::next_u64() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int64_t Rng::randi_range(int64_t a, int64_t b) {
    if (b <= a) return a;
    // Unsigned arithmetic, because b - a can exceed the signed range; the full range has 2^64
    // values and wraps to 0.
    const uint64_t span = static_cast<uint64_t>(b) - static_cast<uint64_t>(a) + 1;
    if (span == 0) return static_cast<int64_t>(next_u64());  // the full 64-bit range
    // Rejection keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // For a span of 6 the top four raw values are redrawn, so one call may use several raw values.
    uint64_t r = next_u64();
    while (r >= limit) r = next_u64();
    return static_cast<int64_t>(static_cast<uint64_t>(a) + r % span);
}

double Rng::randf() { return static_cast<double>(next_u64() >> 11) * 0x1.0p-53; }

size_t Rng::pick_index(size_t n) {
    if (n == 0) return 0;
    return static_cast<size_t>(randi_range(0, static_cast<int64_t>(n) - 1));
}
