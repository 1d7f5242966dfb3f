// The accurate path of the correctly rounded double kernels: exp, log, sigmoid and tanh of one
// double, evaluated in fixed point with 64-bit integer limbs, each with an error bound counted as
// it is computed, in a loop that raises the precision until the rounding of the value is decided
// (both ends of [value - bound, value + bound] round to the same double).
//
// Why the loop ends: for a finite nonzero double x (a rational number), e^x, ln x (x != 1),
// 1 / (1 + e^-x) and tanh x are transcendental, so none of them is a double or a midpoint between
// two doubles, and a bound small enough separates it from every rounding boundary. Precision
// grows from 128 to 2560 fractional bits. For exp and log, the published hardest binary64 cases
// lie no closer than about 2^-(53+67) (relative) to a boundary, and the 128-bit pass, whose bound
// stays below 2^-114 relative for exp (2^-110 for log outside [1/2, 2]), already decides nearly
// all of them; the larger passes decide the rest. For sigmoid and tanh no table of worst cases is
// published; an input undecided at 2560 bits would need its value within 2^-2500 of a rounding
// boundary, which the final pass then rounds from its centre.
//
// Only integer arithmetic and exact double operations are used (ldexp of an integer below 2^54,
// the conversion of a double's bits), so every tier and compiler gives the same bits. The one
// libm call, log() as the starting point of the logarithm, affects only how fast it converges.
//
// Everything has internal linkage: each tier unit gets its own copy.
#ifndef ORVEX_SRC_PRECISE_F64_ACCURATE_H
#define ORVEX_SRC_PRECISE_F64_ACCURATE_H

#include <cmath>
#include <cstdint>
#include <cstring>

#include "precise_f64_tables.h"

namespace NOrvex {
namespace {
namespace NAccurate {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr int kMaxFrac = 40;  // fractional limbs of the last pass: 2560 bits
static_assert(kMaxFrac < kLn2LimbCount, "ln 2 must be known beyond the last pass");

// A fixed-point number: w[0] the integer limb (two's complement over the whole array), w[i] the
// fraction bits of weight 2^(-64 i), i = 1..F. One "ulp" below is 2^(-64 F).
struct Fix {
    u64 w[kMaxFrac + 1];
};

inline u64 DoubleBits(double d) {
    u64 b;
    std::memcpy(&b, &d, 8);
    return b;
}
inline double BitsDouble(u64 b) {
    double d;
    std::memcpy(&d, &b, 8);
    return d;
}

inline void SetZero(Fix& a, int f) {
    for (int i = 0; i <= f; ++i) a.w[i] = 0;
}
inline bool IsNegative(const Fix& a) { return (a.w[0] >> 63) != 0; }
inline bool IsZero(const Fix& a, int f) {
    for (int i = 0; i <= f; ++i) {
        if (a.w[i] != 0) return false;
    }
    return true;
}
inline void Add(Fix& r, const Fix& a, const Fix& b, int f) {
    u64 carry = 0;
    for (int i = f; i >= 0; --i) {
        const u128 s = static_cast<u128>(a.w[i]) + b.w[i] + carry;
        r.w[i] = static_cast<u64>(s);
        carry = static_cast<u64>(s >> 64);
    }
}
inline void Sub(Fix& r, const Fix& a, const Fix& b, int f) {
    u64 borrow = 0;
    for (int i = f; i >= 0; --i) {
        const u64 ai = a.w[i], bi = b.w[i];
        const u64 d = ai - bi - borrow;
        borrow = (ai < bi || (ai == bi && borrow)) ? 1 : 0;
        r.w[i] = d;
    }
}
inline void Negate(Fix& a, int f) {
    Fix zero;
    SetZero(zero, f);
    Sub(a, zero, a, f);
}
// a + n ulps (n >= 0) and a - n ulps.
inline void AddUlps(Fix& r, const Fix& a, u64 n, int f) {
    Fix e{};
    SetZero(e, f);
    e.w[f] = n;
    Add(r, a, e, f);
}
inline void SubUlps(Fix& r, const Fix& a, u64 n, int f) {
    Fix e{};
    SetZero(e, f);
    e.w[f] = n;
    Sub(r, a, e, f);
}
// Unsigned comparison of two nonnegative numbers.
inline bool Less(const Fix& a, const Fix& b, int f) {
    for (int i = 0; i <= f; ++i) {
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i];
    }
    return false;
}

// |a| * |b|, truncated toward zero to F fractional limbs (error below 1 ulp), with the sign of
// the exact product. The integer part of the product must stay below 2^63.
inline void Mul(Fix& r, const Fix& a, const Fix& b, int f) {
    Fix ma = a, mb = b;
    const bool na = IsNegative(a), nb = IsNegative(b);
    if (na) Negate(ma, f);
    if (nb) Negate(mb, f);
    // prod[q] has weight 2^(-64 (q - 1)); the product of limbs i and j lands on q = i + j, i + j + 1.
    u64 prod[2 * kMaxFrac + 3];
    for (int q = 0; q <= 2 * f + 1; ++q) prod[q] = 0;
    for (int i = f; i >= 0; --i) {
        u64 carry = 0;
        for (int j = f; j >= 0; --j) {
            const u128 t = static_cast<u128>(ma.w[i]) * mb.w[j] + prod[i + j + 1] + carry;
            prod[i + j + 1] = static_cast<u64>(t);
            carry = static_cast<u64>(t >> 64);
        }
        prod[i] = carry;
    }
    for (int m = 0; m <= f; ++m) r.w[m] = prod[m + 1];
    if (na != nb) Negate(r, f);
}
// a * n exactly, a >= 0; the product must stay below 2^63.
inline void MulSmall(Fix& r, const Fix& a, u64 n, int f) {
    u64 carry = 0;
    for (int i = f; i >= 0; --i) {
        const u128 t = static_cast<u128>(a.w[i]) * n + carry;
        r.w[i] = static_cast<u64>(t);
        carry = static_cast<u64>(t >> 64);
    }
}
// a / n, a >= 0, truncated (error below 1 ulp).
inline void DivSmall(Fix& r, const Fix& a, u64 n, int f) {
    u64 rem = 0;
    for (int i = 0; i <= f; ++i) {
        const u128 cur = (static_cast<u128>(rem) << 64) | a.w[i];
        r.w[i] = static_cast<u64>(cur / n);
        rem = static_cast<u64>(cur % n);
    }
}
// a * 2^-s, a >= 0, s >= 0, truncated (error below 1 ulp).
inline void ShiftRight(Fix& r, const Fix& a, int s, int f) {
    const int limbs = s / 64, bits = s % 64;
    for (int i = f; i >= 0; --i) {
        const int src = i - limbs;
        u64 v = 0;
        if (src >= 0) {
            v = a.w[src] >> bits;
            if (bits != 0 && src >= 1) v |= a.w[src - 1] << (64 - bits);
        }
        r.w[i] = v;
    }
}
// a / b for a >= 0, b >= 1/4 and a / b < 8, truncated (error below 1 ulp), one quotient bit at a
// time.
inline void Div(Fix& q, const Fix& a, const Fix& b, int f) {
    Fix rem = a;
    SetZero(q, f);
    u64 whole = 0;
    while (!Less(rem, b, f)) {
        Sub(rem, rem, b, f);
        ++whole;
    }
    q.w[0] = whole;
    for (int i = 1; i <= f; ++i) {
        u64 limb = 0;
        for (int bit = 63; bit >= 0; --bit) {
            Add(rem, rem, rem, f);  // rem < b < 4, so 2 rem fits
            if (!Less(rem, b, f)) {
                Sub(rem, rem, b, f);
                limb |= u64{1} << bit;
            }
        }
        q.w[i] = limb;
    }
}
// The double d (|d| < 2^62) in fixed point; bits below 2^(-64 F) are truncated toward zero
// (error below 1 ulp, none when d is a multiple of the ulp).
inline void FromDouble(Fix& r, double d, int f) {
    SetZero(r, f);
    const u64 bits = DoubleBits(d);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    u64 mant = bits & ((u64{1} << 52) - 1);
    int e;  // d = mant * 2^e
    if (biased == 0) {
        e = -1074;
    } else {
        mant |= u64{1} << 52;
        e = biased - 1075;
    }
    // Bit k of mant has weight 2^(e + k), placed one bit at a time.
    for (int k = 0; k < 53; ++k) {
        if (((mant >> k) & 1) == 0) continue;
        const int weight = e + k;  // the bit is 2^weight
        if (weight >= 0) {
            r.w[0] |= u64{1} << weight;
        } else {
            const int p = -weight;  // 2^-p, p >= 1: limb (p - 1) / 64 + 1, bit 63 - (p - 1) % 64
            const int limb = (p - 1) / 64 + 1;
            if (limb > f) continue;
            r.w[limb] |= u64{1} << (63 - (p - 1) % 64);
        }
    }
    if ((bits >> 63) != 0) Negate(r, f);
}
inline void Ln2(Fix& r, int f) {
    r.w[0] = 0;
    for (int i = 1; i <= f; ++i) r.w[i] = kLn2Limbs[i - 1];
}

// Round to nearest, ties to even, of the nonnegative a read as an integer of F + 1 limbs, times
// 2^scale: value = (sum of a.w[i] 2^(64 (F - i))) * 2^scale.
inline double RoundInteger(const Fix& a, int f, int scale) {
    int top = -1;  // index of the highest set bit, counted from the least significant
    for (int i = 0; i <= f; ++i) {
        if (a.w[i] != 0) {
            top = (f - i) * 64 + 63 - __builtin_clzll(a.w[i]);
            break;
        }
    }
    if (top < 0) return 0.0;
    const long exponent = static_cast<long>(top) + scale;  // the value is in [2^exponent, 2^(exponent+1))
    if (exponent > 1023) return HUGE_VAL;
    // Bits kept: 53, fewer below 2^-1022 (the last kept bit has weight 2^-1074), none below 2^-1075.
    long keep = exponent >= -1022 ? 53 : exponent + 1075;
    if (keep < 0) return 0.0;
    auto bitAt = [&](long pos) -> u64 {  // bit pos (from the least significant) of the integer
        if (pos < 0) return 0;
        const long limb = f - pos / 64;
        return (a.w[limb] >> (pos % 64)) & 1;
    };
    u64 q = 0;
    for (long k = 0; k < keep; ++k) q = (q << 1) | bitAt(top - k);
    const long roundPos = top - keep;
    const u64 roundBit = bitAt(roundPos);
    bool sticky = false;
    if (roundPos >= 1) {  // any bit below the round bit
        const long below = roundPos - 1;
        const long limb = f - below / 64;
        const int bit = static_cast<int>(below % 64);
        const u64 mask = bit == 63 ? ~u64{0} : (u64{2} << bit) - 1;
        sticky = (a.w[limb] & mask) != 0;
        for (long i = limb + 1; i <= f && !sticky; ++i) sticky = a.w[i] != 0;
    }
    if (roundBit && (sticky || (q & 1))) ++q;
    // value = q * 2^(exponent - keep + 1), q <= 2^53: exact unless it overflows to infinity.
    return std::ldexp(static_cast<double>(q), static_cast<int>(exponent - keep + 1));
}

// Round to nearest of v * 2^scale, v signed fixed point.
inline double RoundFix(const Fix& v, int f, int scale) {
    Fix m = v;
    const bool negative = IsNegative(v);
    if (negative) Negate(m, f);
    const double r = RoundInteger(m, f, scale - 64 * f);
    return negative ? -r : r;
}

// Whether v +- err ulps (times 2^scale) round to the same double; if so, stores it.
inline bool Decided(const Fix& v, u64 err, int f, int scale, double& result) {
    Fix lo{}, hi{};
    SubUlps(lo, v, err, f);
    AddUlps(hi, v, err, f);
    if (IsNegative(lo) != IsNegative(hi)) return false;
    const double a = RoundFix(lo, f, scale), b = RoundFix(hi, f, scale);
    if (DoubleBits(a) != DoubleBits(b)) return false;
    result = a;
    return true;
}

// e^x = 2^k * s for |x| <= 746: s in [0.70, 1.42] within err ulps.
//   k = round(x / ln2); r = x - k ln2 from x (truncation < 1 ulp) and ln 2 truncated (< 1 ulp,
//   times |k|), so |r| <= 0.35 within (1 + |k|) ulps. e^r by its Taylor series: term n is
//   term(n-1) * r / n, each product and quotient truncated (< 2 ulps per term), so a term's error
//   d(n) <= 0.35 d(n-1) + 2 < 3.1 ulps; the series stops at the first term that truncates to
//   zero, whose exact value is then below 3.1 ulps and the tail below 3.1 / 0.65 < 5 ulps.
//   The error of r moves e^r by at most e^0.36 (1 + |k|) < 1.44 (1 + |k|) ulps.
//   Total: 3.1 N + 5 + 1.44 (1 + |k|) <= 4 N + 6 + 2 |k| ulps over N terms.
inline void ExpCore(double x, int f, Fix& s, int& k, u64& err) {
    const double kd = std::nearbyint(x * 1.4426950408889634);
    k = static_cast<int>(kd);
    Fix r, t, ln2;
    FromDouble(r, x, f);
    Ln2(ln2, f);
    const u64 ak = static_cast<u64>(k < 0 ? -k : k);
    MulSmall(t, ln2, ak, f);
    if (k > 0) {
        Sub(r, r, t, f);
    } else {
        Add(r, r, t, f);
    }
    // s = 1 + r + r^2/2 + ...
    SetZero(s, f);
    s.w[0] = 1;
    Add(s, s, r, f);
    t = r;
    u64 terms = 1;
    for (u64 n = 2;; ++n) {
        Mul(t, t, r, f);
        const bool neg = IsNegative(t);
        if (neg) Negate(t, f);
        DivSmall(t, t, n, f);
        const bool zero = IsZero(t, f);
        if (neg) Negate(t, f);
        if (zero) break;
        Add(s, s, t, f);
        ++terms;
    }
    err = 4 * terms + 6 + 2 * ak;
}

// The precision passes: fractional limbs.
constexpr int kPasses[] = {2, 3, 4, 6, 8, 12, 16, 24, 32, kMaxFrac};

// e^x for finite x with |x| <= 746 (callers handle the rest).
inline double Exp(double x) {
    double result = 0;
    for (int f : kPasses) {
        Fix s;
        int k;
        u64 err;
        ExpCore(x, f, s, k, err);
        if (Decided(s, err, f, k, result)) return result;
        if (f == kMaxFrac) return RoundFix(s, f, k);
    }
    return result;
}

// ln x for finite x > 0, x != 1.
//   y0 ~ ln x (a double); u = x e^-y0 = 1 + t with |t| tiny; ln x = y0 + ln(1 + t), the series
//   t - t^2/2 + ... . With e^-y0 = 2^k s (err E), x = M 2^e: u = M s 2^(e + k), shifted right
//   (< 1 ulp), so u is within 1.43 E + 1 ulps (M 2^(e+k) = u / s <= 1.43 u). Powers of t are
//   truncated products (error d(n) <= d(n-1) |t| + 1 < 1.01 ulps), each divided by n (< 1 ulp
//   more): under 2 ulps per term over N terms, the tail after the first power that truncates to
//   zero below 1.1 ulps, and t's error passes through ln(1 + t) times at most 1.0001. y0 in
//   fixed point: below 1 ulp. Total: 2 N + 1.44 E + 4 <= 2 N + 2 E + 4 ulps.
inline double Log(double x) {
    double y0 = std::log(x);
    u64 bits = DoubleBits(x);
    int e;
    u64 mant;
    if ((bits >> 52) == 0) {
        mant = bits;
        e = -1074;
    } else {
        mant = (bits & ((u64{1} << 52) - 1)) | (u64{1} << 52);
        e = static_cast<int>(bits >> 52) - 1075;
    }
    double result = 0;
    for (int f : kPasses) {
        for (;;) {
            Fix s, u, t{};
            int k;
            u64 err;
            ExpCore(-y0, f, s, k, err);
            MulSmall(u, s, mant, f);  // s * M < 1.42 * 2^53
            const int shift = -(e + k);
            if (shift < 0 || shift > 64 * f + 60) {
                y0 = std::log(x);  // unreachable for a sane y0; start again from the library's
                continue;
            }
            ShiftRight(u, u, shift, f);
            Fix one;
            SetZero(one, f);
            one.w[0] = 1;
            Sub(t, u, one, f);
            // |t| < 2^-20, else move y0 by t (a Newton step) and start again.
            Fix mag = t;
            if (IsNegative(mag)) Negate(mag, f);
            if (mag.w[0] != 0 || (mag.w[1] >> 44) != 0) {
                y0 += RoundFix(t, f, 0);
                continue;
            }
            Fix sum = t, power = t, term;
            u64 terms = 1;
            for (u64 n = 2;; ++n) {
                Mul(power, power, t, f);
                const bool neg = IsNegative(power);
                term = power;
                if (neg) Negate(term, f);
                if (IsZero(term, f)) break;
                DivSmall(term, term, n, f);
                if ((n % 2 == 0) != neg) Negate(term, f);  // (-1)^(n+1) t^n / n
                Add(sum, sum, term, f);
                ++terms;
            }
            Fix y;
            FromDouble(y, y0, f);
            Add(sum, sum, y, f);
            const u64 total = 2 * terms + 2 * err + 4;
            if (Decided(sum, total, f, 0, result)) return result;
            if (f == kMaxFrac) return RoundFix(sum, f, 0);
            break;
        }
    }
    return result;
}

// 1 / (1 + e^-x) for finite x != 0 with |x| <= 746.
//   With a = |x|: e^-a = 2^k s (err E, k <= 0); w = s 2^k shifted (E + 1 ulps); D = 1 + w >= 1.
//   x > 0: 1 / D, truncated (1 ulp), D's error passing through at most 1: E + 2 ulps.
//   x < 0: e^x / (1 + e^x) = 2^k (s / D): 1 ulp for the quotient, E / D <= E for s, and
//   s (E + 1) / D^2 <= 1.42 (E + 1) for D: below 3 E + 4 ulps, then scaled by 2^k.
inline double Sigmoid(double x) {
    const double a = std::fabs(x);
    double result = 0;
    for (int f : kPasses) {
        Fix s, w, d, q, one;
        int k;
        u64 err;
        ExpCore(-a, f, s, k, err);
        ShiftRight(w, s, -k, f);
        SetZero(one, f);
        one.w[0] = 1;
        Add(d, one, w, f);
        u64 total;
        int scale;
        if (x > 0) {
            Div(q, one, d, f);
            total = err + 2;
            scale = 0;
        } else {
            Div(q, s, d, f);
            total = 3 * err + 4;
            scale = k;
        }
        if (Decided(q, total, f, scale, result)) return result;
        if (f == kMaxFrac) return RoundFix(q, f, scale);
    }
    return result;
}

// tanh x for 2^-28 <= |x| < 20 (beyond, callers return x or +-1); odd, so computed for a = |x|.
//   a < 1/4: with z = -2a, h = (e^z - 1) / z = sum z^(n-1) / n! in (0.6, 1] (terms truncated:
//   d(n) <= d(n-1) / 2 + 2 < 4 ulps, tail < 8 ulps: E = 4 N + 8); tanh a = a h / (1 - a h):
//   G = a h (E / 4 + 1), Q = h / (1 - G) with 1 - G >= 3/4 (1 + 1.34 E + 1.78 (E / 4 + 1)
//   <= 1.8 E + 3 ulps), tanh a = a Q, truncated (Q's error times a < 1, plus 1): 2 E + 5 ulps.
//   a >= 1/4: w = e^-2a = 2^k s shifted (E + 1 ulps); (1 - w) / (1 + w): 1 ulp for the quotient,
//   (E + 1) for the numerator, (E + 1) N / D^2 <= E + 1 for the denominator: 2 E + 3 ulps.
inline double Tanh(double x) {
    const double a = std::fabs(x);
    double result = 0;
    for (int f : kPasses) {
        Fix r, one;
        SetZero(one, f);
        one.w[0] = 1;
        u64 total;
        if (a < 0.25) {
            Fix z, h, term, av, g, den;
            FromDouble(z, -2 * a, f);
            h = one;
            term = one;
            u64 terms = 1;
            for (u64 n = 2;; ++n) {
                Mul(term, term, z, f);
                const bool neg = IsNegative(term);
                if (neg) Negate(term, f);
                DivSmall(term, term, n, f);
                const bool zero = IsZero(term, f);
                if (neg) Negate(term, f);
                if (zero) break;
                Add(h, h, term, f);
                ++terms;
            }
            const u64 err = 4 * terms + 8;
            FromDouble(av, a, f);
            Mul(g, av, h, f);
            Sub(den, one, g, f);
            Fix q;
            Div(q, h, den, f);
            Mul(r, q, av, f);
            total = 2 * err + 5;
        } else {
            Fix s, w, num{}, den;
            int k;
            u64 err;
            ExpCore(-2 * a, f, s, k, err);
            ShiftRight(w, s, -k, f);
            Sub(num, one, w, f);
            Add(den, one, w, f);
            Div(r, num, den, f);
            total = 2 * err + 3;
        }
        if (Decided(r, total, f, 0, result)) return std::copysign(result, x);
        if (f == kMaxFrac) return std::copysign(RoundFix(r, f, 0), x);
    }
    return result;
}

}  // namespace NAccurate
}  // namespace
}  // namespace NOrvex

#endif  // ORVEX_SRC_PRECISE_F64_ACCURATE_H
