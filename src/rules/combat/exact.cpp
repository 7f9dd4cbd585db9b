#include "combat/exact.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace {

constexpr Exact BAD(0, 0);

// |value| below this keeps a product of a numerator and a power of ten exact in a double.
constexpr double DECIMAL_LIMIT = 1e15;

bool mul_fits(int64_t a, int64_t b, int64_t& out) { return !__builtin_mul_overflow(a, b, &out); }

}  // namespace

Exact Exact::decimal(double v) {
    if (!std::isfinite(v)) return BAD;
    double scale = 1.0;
    for (int places = 0; places <= 9; ++places, scale *= 10.0) {
        const double scaled = v * scale;
        if (std::fabs(scaled) >= DECIMAL_LIMIT) return BAD;
        const double whole = std::round(scaled);
        // A few real-number steps leave errors of some units in the last place; a genuine
        // non-decimal such as 1/3 misses every short decimal by far more.
        if (std::fabs(whole / scale - v) <= 1e-12 * std::max(1.0, std::fabs(v)))
            return Exact(static_cast<int64_t>(whole), static_cast<int64_t>(scale));
    }
    return BAD;
}

Exact Exact::operator*(const Exact& o) const {
    if (!ok() || !o.ok()) return BAD;
    // Cross-reduce first, so that products of reduced fractions overflow only when they must.
    const int64_t g1 = std::gcd(num_, o.den_), g2 = std::gcd(o.num_, den_);
    const int64_t a = g1 ? num_ / g1 : num_, d = g1 ? o.den_ / g1 : o.den_;
    const int64_t c = g2 ? o.num_ / g2 : o.num_, b = g2 ? den_ / g2 : den_;
    int64_t n = 0, m = 0;
    if (!mul_fits(a, c, n) || !mul_fits(b, d, m)) return BAD;
    return Exact(n, m);
}

Exact Exact::operator/(const Exact& o) const {
    if (!ok() || !o.ok() || o.num_ == 0) return BAD;
    return *this * Exact(o.den_, o.num_);
}

Exact Exact::operator+(const Exact& o) const {
    if (!ok() || !o.ok()) return BAD;
    const int64_t g = std::gcd(den_, o.den_);
    int64_t l = 0, x = 0, y = 0, n = 0;
    if (!mul_fits(den_ / g, o.den_, l) || !mul_fits(num_, o.den_ / g, x) || !mul_fits(o.num_, den_ / g, y) ||
        __builtin_add_overflow(x, y, &n))
        return BAD;
    return Exact(n, l);
}

int64_t Exact::rounded() const {
    if (!ok()) return 0;
    const int64_t q = num_ / den_, r = num_ % den_;
    // |r| / den >= 1/2, written without a sum that could overflow.
    const int64_t ar = r < 0 ? -r : r;
    if (ar >= den_ - ar) return num_ < 0 ? q - 1 : q + 1;
    return q;
}

int64_t Exact::truncated() const { return ok() ? num_ / den_ : 0; }
