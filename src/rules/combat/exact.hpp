#pragma once
// Exact fractions for the rules written as "a number times a decimal, rounded". Binary reals put a
// product such as 45 x 0.7 a hair under 31.5, so it rounds the wrong way; the same product as a
// fraction of whole numbers lands on the half and rounds away from zero as it should.

#include <cstdint>

/// A fraction of two 64-bit integers, kept reduced with a positive denominator. An operation whose
/// result does not fit (or a real that is not a short decimal) gives a fraction that is not ok(),
/// and every later operation on it stays not ok(): callers check once, at the end.
class Exact {
public:
    /// n / d; a zero denominator gives a fraction that is not ok().
    constexpr Exact(int64_t n = 0, int64_t d = 1) : num_(n), den_(d) { _reduce(); }

    /// The decimal with the fewest places (at most nine) that reads back as `v`, give or take the
    /// last digits a few real-number steps may have disturbed: 0.1 + 0.2 gives 3/10. Not ok() for
    /// values that are not finite, are too large or have no such short decimal (1/3).
    static Exact decimal(double v);

    bool ok() const { return den_ > 0; }
    int64_t num() const { return num_; }
    int64_t den() const { return den_; }

    Exact operator*(const Exact& o) const;
    Exact operator/(const Exact& o) const;
    Exact operator+(const Exact& o) const;
    Exact operator-(const Exact& o) const { return *this + Exact(-o.num_, o.den_); }

    /// Nearest integer, halves away from zero (0 when not ok()).
    int64_t rounded() const;
    /// Toward zero (0 when not ok()).
    int64_t truncated() const;
    /// As a real (0.0 when not ok()).
    double value() const { return ok() ? static_cast<double>(num_) / static_cast<double>(den_) : 0.0; }

private:
    constexpr void _reduce() {
        if (den_ == 0 || den_ == INT64_MIN || num_ == INT64_MIN) {
            num_ = 0;
            den_ = 0;
            return;
        }
        if (den_ < 0) {
            num_ = -num_;
            den_ = -den_;
        }
        int64_t a = num_ < 0 ? -num_ : num_, b = den_;
        while (b != 0) {
            int64_t t = a % b;
            a = b;
            b = t;
        }
        if (a > 1) {
            num_ /= a;
            den_ /= a;
        }
    }

    int64_t num_;
    int64_t den_;
};
