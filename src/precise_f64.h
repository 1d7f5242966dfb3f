// The correctly rounded double kernels ("precise" class): per lane a double-double evaluation
// with a proven relative error bound, a rounding test (does every value within the bound round to
// the same double?), and the accurate path of precise_f64_accurate.h for the lanes that fail it or
// lie outside the fast path's range. Every result is the value rounded to nearest, ties to even,
// so every tier gives the same bits.
//
// Written once over the width W: D512 (AVX-512), D256 / D128 (AVX2 with FMA, AVX without) and
// Scalar<double> (the plain tier). Without FMA the exact products come from
// Dekker's splitting; every other step is the same IEEE operation on every tier.
//
// Internal linkage like simd.h: each tier unit gets its own copy.
#ifndef ORVEX_SRC_PRECISE_F64_H
#define ORVEX_SRC_PRECISE_F64_H

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "frame.h"
#include "precise_f64_accurate.h"
#include "precise_f64_tables.h"
#include "simd.h"
#include "simd_scalar.h"

namespace NOrvex {
namespace {

// ---------------------------------------------------------------- double-double steps
template <class W> struct DD {
    using V = typename W::V;
    // a * b = p + e exactly (no overflow, no underflow of e): one FMA, or Dekker's product with
    // Veltkamp's splitting by 2^27 + 1.
    static ORVEX_INLINE void TwoProd(V a, V b, V& p, V& e) {
        p = W::Mul(a, b);
        if constexpr (W::Tier::kFma) {
            e = W::MulSub(a, b, p);
        } else {
            const V split = W::Splat(0x41A0000002000000);  // 134217729 = 2^27 + 1
            const V ca = W::Mul(a, split), cb = W::Mul(b, split);
            const V ah = W::Sub(ca, W::Sub(ca, a)), bh = W::Sub(cb, W::Sub(cb, b));
            const V al = W::Sub(a, ah), bl = W::Sub(b, bh);
            e = W::Add(W::Add(W::Add(W::Sub(W::Mul(ah, bh), p), W::Mul(ah, bl)), W::Mul(al, bh)), W::Mul(al, bl));
        }
    }
    // a + b = s + e exactly, any order of magnitude (Knuth).
    static ORVEX_INLINE void TwoSum(V a, V b, V& s, V& e) {
        s = W::Add(a, b);
        const V bb = W::Sub(s, a);
        e = W::Add(W::Sub(a, W::Sub(s, bb)), W::Sub(b, bb));
    }
    // a + b = s + e exactly when |a| >= |b| (Dekker).
    static ORVEX_INLINE void FastTwoSum(V a, V b, V& s, V& e) {
        s = W::Add(a, b);
        e = W::Sub(b, W::Sub(s, a));
    }
};

// Table rows of two doubles (hi, lo) at the row indices in the integer lanes idx.
template <class W>
ORVEX_INLINE void GatherPairs(const std::uint64_t (*table)[2], typename W::I idx, typename W::V& hi,
                              typename W::V& lo) {
    const double* base = reinterpret_cast<const double*>(table);
    if constexpr (W::kLanes == 4) {
        // Four 16-byte rows, then the hi and lo halves unpacked: fewer loads than two gathers, and
        // the same bits under qemu 7.2, whose AVX2 gathers of these kernels gave other values.
        alignas(32) std::uint64_t i[4];
        W::template Store<true>(reinterpret_cast<double*>(i), W::AsFloat(idx));
        const __m256d r02 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(base + 2 * i[0])),
                                                 _mm_loadu_pd(base + 2 * i[2]), 1);
        const __m256d r13 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(base + 2 * i[1])),
                                                 _mm_loadu_pd(base + 2 * i[3]), 1);
        hi = _mm256_unpacklo_pd(r02, r13);
        lo = _mm256_unpackhi_pd(r02, r13);
    } else if constexpr (W::kLanes == 2) {
        alignas(16) std::uint64_t i[2];
        W::template Store<true>(reinterpret_cast<double*>(i), W::AsFloat(idx));
        const __m128d r0 = _mm_loadu_pd(base + 2 * i[0]), r1 = _mm_loadu_pd(base + 2 * i[1]);
        hi = _mm_unpacklo_pd(r0, r1);
        lo = _mm_unpackhi_pd(r0, r1);
    } else {
        const auto twice = W::AddI(idx, idx);
        hi = W::Gather(base, twice);
        lo = W::Gather(base + 1, twice);
    }
}

// The lanes of m, one double each (nonzero where set).
template <class W> ORVEX_INLINE void StoreMask(typename W::M m, double* out) {
    W::template Store<false>(out, W::Select(m, W::Splat(0x3FF0000000000000), W::Zero()));
}

// The lanes not in m.
template <class W> ORVEX_INLINE typename W::M NotMask(typename W::M m) {
    if constexpr (W::kLanes == 1) {
        return !m;
    } else if constexpr (sizeof(m) >= 16) {  // a vector of lane masks
        return W::AndNot(m, W::AsFloat(W::SplatI(~std::uint64_t{0})));
    } else {
        return static_cast<typename W::M>(~m);
    }
}

// A measuring build may count the lanes that take the scalar path (tools define it; the library
// does not).
#ifndef ORVEX_PRECISE_ON_SCALAR_LANE
#define ORVEX_PRECISE_ON_SCALAR_LANE()
#endif

// Replaces the lanes of r selected by m with scalar(x) of the same lane.
template <class W, class Scalar>
ORVEX_INLINE typename W::V PatchLanes(typename W::M m, typename W::V x, typename W::V r, Scalar scalar) {
    if constexpr (W::kLanes == 1) {
        if (!m) return r;
        ORVEX_PRECISE_ON_SCALAR_LANE();
        return scalar(x);
    } else {
        alignas(64) double xs[W::kLanes], rs[W::kLanes], ms[W::kLanes];
        W::template Store<true>(xs, x);
        W::template Store<true>(rs, r);
        StoreMask<W>(m, ms);
        for (int i = 0; i < W::kLanes; ++i) {
            if (ms[i] != 0) {
                ORVEX_PRECISE_ON_SCALAR_LANE();
                rs[i] = scalar(xs[i]);
            }
        }
        return W::Load(rs);
    }
}

// The input NaN quieted, sign and payload kept.
inline double QuietedNaN(double x) {
    return NAccurate::BitsDouble(NAccurate::DoubleBits(x) | (std::uint64_t{1} << 51));
}

// The rounding test: hi + lo is within eps |hi + lo| of the exact value, with eps <= 2^-74
// (4 times less than the 2^-72 |hi| used here). The value rounds to hi if fl(|lo| + 2^-72 |hi|)
// is below the half-ulp of hi on the side towards zero (the smaller one when hi is a power of 2):
// rounding is monotone and the half-ulp is a double, so the exact sum is then below it too, and
// no value within the bound reaches a rounding boundary. hi must be normal and finite.
// extra (>= 0) is added to the bound.
template <class W> ORVEX_INLINE typename W::M RoundsToHi(typename W::V hi, typename W::V lo, typename W::V extra) {
    const auto abs = W::Splat(0x7FFFFFFFFFFFFFFF);
    const auto absHi = W::And(hi, abs);
    // 2^e / 2^53 where 2^e is the exponent of |hi| (1 - 2^-53): the half-ulp below |hi|.
    const auto below = W::Mul(W::And(W::Mul(absHi, W::Splat(0x3FEFFFFFFFFFFFFF)), W::Splat(0x7FF0000000000000)),
                              W::Splat(0x3CA0000000000000));                        // 2^-53
    const auto bound = W::Add(W::Mul(absHi, W::Splat(0x3B70000000000000)), extra);  // 2^-72 |hi| + extra
    return W::CmpLt(W::Add(W::And(lo, abs), bound), below);
}
template <class W> ORVEX_INLINE typename W::M RoundsToHi(typename W::V hi, typename W::V lo) {
    return RoundsToHi<W>(hi, lo, W::Zero());
}

// ================================================================ e^x
//
// x = k ln2/64 + r, k = round(64 x / ln2), j = k mod 64, e^x = 2^(k div 64) 2^(j/64) e^r.
// Fast path for -708.39 < x < 709.78 (normal results); error bound of y = 2^(j/64) e^r:
//   * |k| <= 2^16, and k * kExpStepHi is exact (36 + 17 bits); a = x - k kExpStepHi is exact
//     (a multiple of 2^-60 below 2^-7 when k != 0, x itself when k = 0).
//   * k kExpStepLo = bh + bl exactly; (rh, rl) = a - bh exactly, then rl - bl (error 2^-113).
//     r = rh + rl is within |k| 2^-99 + 2^-113 < 2^-82.9 of x - k ln2/64; |r| < 2^-7.52.
//   * e^r - 1 = r + r^2/2 + r^3 q(r), q the Taylor polynomial to r^8/8! (remainder < 2^-86.2).
//     rh^2 = sh + sl exactly; c = fl(fl(sh rh) q(rh)): |fl(sh rh) - rh^3| < 2^-74.56, q within
//     2^-54.9 (its constants and Horner roundings, fused or not), c's rounding < 2^-78.1, rl's
//     omission from the cubic part < 2^-77: |c - sum_{n>=3} r^n/n!| < 2^-75.4.
//     P = (rh + sh/2) [exact, Fast2Sum] + (Pl + rl + sl/2 + rh rl + c) [4 sums < 2^-75.9].
//     |P - (e^r - 1)| < 2^-74.6.
//   * y = (Th + Tl)(1 + P): Th Ph = mh + ml exactly; Th Pl (rounding < 2^-76.9), Tl Ph (< 2^-113),
//     Tl Pl omitted (< 2^-77.9); the table is within 2^-107.5 relative; Th + mh = yh + yl exactly;
//     the small terms summed smallest first (last rounding < 2^-76.8); hi + lo = yh + z exactly.
//   Since y >= 0.9946, the relative error of hi + lo is below
//     1.006 (2^-74.6 + 2^-76.9 + 2^-77.9 + 2^-76.8) + 2^-82.9 < 2^-73.9,
//   and the rounding test uses 2^-72. Scaling by 2^(k div 64) is exact for normal results.
// Every other input goes to ExpScalar: NaN, the infinities, overflow, underflow to subnormal or 0.

inline double ExpScalar(double x) {
    if (x != x) return QuietedNaN(x);
    if (x > 709.79) return HUGE_VAL;  // e^x > 2^1024 (1 - 2^-54): rounds to infinity
    if (x < -745.14) return 0.0;      // e^x < 2^-1075: rounds to +0
    if (x == 0) return 1.0;
    return NAccurate::Exp(x);
}

// e^x = 2^(k div 64) (hi + lo) for -708.39 < x < 709.78, hi + lo within 2^-73.9 relative (the
// bound above); the scale 2^(k div 64) as the bits (k div 64) << 52, to be added to a double's.
template <class W>
ORVEX_INLINE void ExpDoubleDouble(typename W::V x, typename W::V& hi, typename W::V& lo, typename W::I& scale) {
    using V = typename W::V;
    using D = DD<W>;
    const V shifter = W::Splat(0x4338000000000000);  // 1.5 * 2^52
    const V t = W::Add(W::Mul(x, W::Splat(kExpInvStep)), shifter);
    const V kd = W::Sub(t, shifter);
    const V a = W::Sub(x, W::Mul(kd, W::Splat(kExpStepHi)));
    V bh, bl, rh, rl;
    D::TwoProd(kd, W::Splat(kExpStepLo), bh, bl);
    D::TwoSum(a, W::Sub(W::Zero(), bh), rh, rl);
    rl = W::Sub(rl, bl);

    // P = e^r - 1.
    V sh, sl;
    D::TwoProd(rh, rh, sh, sl);
    V q = W::Splat(0x3EFA01A01A01A01A);                  // 1/8! = 2.48015873015873e-05
    q = W::MulAdd(q, rh, W::Splat(0x3F2A01A01A01A01A));  // 1/7! = 1.984126984126984e-04
    q = W::MulAdd(q, rh, W::Splat(0x3F56C16C16C16C17));  // 1/6! = 1.388888888888889e-03
    q = W::MulAdd(q, rh, W::Splat(0x3F81111111111111));  // 1/5! = 8.333333333333333e-03
    q = W::MulAdd(q, rh, W::Splat(0x3FA5555555555555));  // 1/4! = 4.166666666666666e-02
    q = W::MulAdd(q, rh, W::Splat(0x3FC5555555555555));  // 1/3! = 1.666666666666667e-01
    const V c = W::Mul(W::Mul(sh, rh), q);
    const V half = W::Splat(0x3FE0000000000000);
    V ph, pl;
    D::FastTwoSum(rh, W::Mul(sh, half), ph, pl);
    pl = W::Add(W::Add(W::Add(W::Add(pl, rl), W::Mul(sl, half)), W::Mul(rh, rl)), c);

    // y = T (1 + P).
    const auto idx = W::AsInt(W::And(t, W::Splat(63)));
    V th, tl;
    GatherPairs<W>(kExp2Table, idx, th, tl);
    V mh, ml, yh, yl;
    D::TwoProd(th, ph, mh, ml);
    D::FastTwoSum(th, mh, yh, yl);
    const V z = W::Add(W::Add(W::Add(yl, tl), W::Add(ml, W::Mul(tl, ph))), W::Mul(th, pl));
    D::FastTwoSum(yh, z, hi, lo);

    // (k - j) << 46 is (k div 64) << 52, the shifter's bits shifted out.
    scale = W::template ShlI<46>(W::AsInt(W::AndNot(W::Splat(63), t)));
}

struct ExpPreciseF64Op : ZeroFiller {
    static constexpr int kVectorsPerPass = 2;
    template <class W> static ORVEX_INLINE typename W::V Apply(typename W::V x) {
        typename W::V hi, lo;
        typename W::I scale;
        ExpDoubleDouble<W>(x, hi, lo, scale);
        const auto result = W::AsFloat(W::AddI(W::AsInt(hi), scale));
        const auto inRange = W::MaskAnd(W::CmpGt(x, W::Splat(0xC086231EB851EB85)),   // -708.39
                                        W::CmpLt(x, W::Splat(0x40862E3D70A3D70A)));  // 709.78
        const auto good = W::MaskAnd(inRange, RoundsToHi<W>(hi, lo));
        if (W::AllLanes(good)) return result;
        return PatchLanes<W>(NotMask<W>(good), x, result, [](double v) { return ExpScalar(v); });
    }
};

// ================================================================ 1 / (1 + e^-x)
//
// Fast path for -708.39 < x <= 37.5: E = e^-x = Eh + El within 2^-73.9 relative (the exp
// bound; scaling by a power of 2 is exact, El's possible underflow when E < 2^-969 is far below
// 1 + E's last bit); D = 1 + E = dh + dl (TwoSum, then dl + El: rounding < 2^-105 D), within
// 2^-73.9 D since E <= D. q = fl(1 / dh); the residual 1 - q dh is exact (FMA, or Dekker's product
// whose two parts sum exactly to it); rem = (1 - q dh) - q dl, |rem| < 2^-51, rounding < 2^-104;
// 1 / D = q (1 + rem + rem^2 + ...) = q + q rem with rem^2 < 2^-102 omitted, q rem rounded
// (< 2^-104 relative). Total below 2^-73.8 relative; the test uses 2^-72. Results are normal
// (>= 2^-1022) in this range. x > 37.5 gives 1 (1 - e^-x is within 2^-54.1 of 1, below the
// half-ulp under 1). Every other input goes to SigmoidScalar.

inline double SigmoidScalar(double x) {
    if (x != x) return NAccurate::BitsDouble(NAccurate::DoubleBits(QuietedNaN(x)) ^ (std::uint64_t{1} << 63));
    if (x > 37.5) return 1.0;
    if (x < -745.2) return 0.0;  // below e^x < 2^-1075
    if (x == 0) return 0.5;
    return NAccurate::Sigmoid(x);
}

struct SigmoidPreciseF64Op : ZeroFiller {
    static constexpr int kVectorsPerPass = 2;
    template <class W> static ORVEX_INLINE typename W::V Apply(typename W::V x) {
        using V = typename W::V;
        using D = DD<W>;
        const V one = W::Splat(0x3FF0000000000000);
        V eh, el;
        typename W::I scale;
        ExpDoubleDouble<W>(W::Sub(W::Zero(), x), eh, el, scale);
        const V factor = W::AsFloat(W::AddI(W::AsInt(one), scale));  // 2^(k div 64)
        eh = W::Mul(eh, factor);
        el = W::Mul(el, factor);
        V dh, dl;
        D::TwoSum(one, eh, dh, dl);
        dl = W::Add(dl, el);
        const V q = W::Div(one, dh);
        V residual;
        if constexpr (W::Tier::kFma) {
            residual = W::Sub(W::Zero(), W::MulSub(q, dh, one));
        } else {
            V p, pe;
            D::TwoProd(q, dh, p, pe);
            residual = W::Sub(W::Sub(one, p), pe);
        }
        const V rem = W::Sub(residual, W::Mul(q, dl));
        V hi, lo;
        D::FastTwoSum(q, W::Mul(q, rem), hi, lo);

        const auto saturated = W::CmpGt(x, W::Splat(0x4042C00000000000));  // 37.5
        const auto inRange = W::CmpGt(x, W::Splat(0xC086231EB851EB85));    // -708.39
        const V result = W::Select(saturated, one, hi);
        const auto good = W::MaskOr(saturated, W::MaskAnd(inRange, RoundsToHi<W>(hi, lo)));
        if (W::AllLanes(good)) return result;
        return PatchLanes<W>(NotMask<W>(good), x, result, [](double v) { return SigmoidScalar(v); });
    }
};

// ================================================================ ln x
//
// x = 2^e m, m in [0.6875, 1.375) (subnormal x scaled by 2^52 first); c = kLogTable[i] from the
// top 8 bits of m's cell, r = m c - 1 exact (the generator checks every cell: |r| < 2^-7.95, a
// multiple of 2^-61 below 2^-8 or of 2^-60 below 2^-7; c = 1 in the two cells next to 1);
// ln x = e ln2 + (-ln c) + ln(1 + r). Error bound of hi + lo:
//   * e kLn2Hi exact (42 + 11 bits); e kLn2Lo rounded (< 2^-85), ln2 - kLn2Hi - kLn2Lo < 2^-97
//     times |e| < 2^11 (< 2^-86); -ln c = hi + lo within 2^-106 relative (< 2^-107).
//   * ln(1 + r) = r - r^2/2 + r^3 q(r), q the Taylor polynomial to r^10/10: the remainder is below
//     |r|^11/11 < 2^-83 |r|. r^2 = sh + sl exactly; (ph, pl) = r - sh/2 exactly (Fast2Sum);
//     r^3 q computed as fl(fl(sh r) q(r)): its constants, Horner steps (fused or not), two
//     products and the two sums into pl are each within a few 2^-53 of |r|^3 / 3: below
//     2^-50 |r|^3 in all, the second term of the rounding test's bound.
//   * e ln2 + (-ln c) = ah + al and + ph = bh + bl exactly (TwoSum); the small terms al, bl, lo of
//     the table, e kLn2Lo, pl summed in double: |ah| < 745, so al, bl < 2^-43 and the sum's
//     roundings are below 2^-93 when e != 0 (where |ln x| > 0.31), and below 2^-105 when e = 0
//     (al = 0; |ln x| > 2^-9.1 outside the cells next to 1, where -ln c = 0 and the result is
//     ln(1 + r) with every error relative to r).
//   So |hi + lo - ln x| < 2^-74 |ln x| + 2^-50 |r|^3, and the test uses 2^-72 |hi| + 2^-50 |r|^3.
// Every other input goes to LogScalar: x <= 0, +inf, NaN and x = 1 (ln 1 = +0 is decided there).

inline double LogScalar(double x) {
    if (x != x) return QuietedNaN(x);
    if (x < 0) return NAccurate::BitsDouble(0xFFF8000000000000);  // the default quiet NaN
    if (x == 0) return -HUGE_VAL;
    if (x == HUGE_VAL) return HUGE_VAL;
    if (x == 1) return 0.0;
    return NAccurate::Log(x);
}

struct LogPreciseF64Op : OneFiller {
    static constexpr int kVectorsPerPass = 2;
    template <class W> static ORVEX_INLINE typename W::V Apply(typename W::V x) {
        using V = typename W::V;
        using D = DD<W>;
        const V one = W::Splat(0x3FF0000000000000);
        // Subnormal x: times 2^52, and 52 off the exponent.
        const auto subnormal = W::CmpLt(x, W::Splat(0x0010000000000000));                 // 2^-1022
        const V xs = W::Select(subnormal, W::Mul(x, W::Splat(0x4330000000000000)), x);    // 2^52
        const V eAdjust = W::Select(subnormal, W::Splat(0x404A000000000000), W::Zero());  // 52

        const auto tmp = W::AddI(W::AsInt(xs), W::SplatI(0xC01A000000000000));  // bits - bits(0.6875)
        const auto idx = W::template ShlI<2>(W::AsInt(W::And(W::AsFloat(W::template ShrI<44>(tmp)), W::Splat(255))));
        const V m = W::AsFloat(
            W::AddI(W::AsInt(W::And(W::AsFloat(tmp), W::Splat(0x000FFFFFFFFFFFFF))), W::SplatI(0x3FE6000000000000)));
        // e = (tmp >> 52, arithmetic) as a double: biased by 1023 into 0..2047, then through 2^52.
        const auto biased = W::template ShrI<52>(W::AddI(tmp, W::SplatI(0x3FF0000000000000)));
        const V e = W::Sub(W::Sub(W::Or(W::AsFloat(biased), W::Splat(0x4330000000000000)),
                                  W::Splat(0x43300000000003FF)),  // 2^52 + 1023
                           eAdjust);

        const double* base = reinterpret_cast<const double*>(kLogTable);
        const V c = W::Gather(base, idx);
        const V th = W::Gather(base + 1, idx);
        const V tl = W::Gather(base + 2, idx);
        V r;
        if constexpr (W::Tier::kFma) {
            r = W::MulSub(m, c, one);
        } else {
            V p, pe;
            D::TwoProd(m, c, p, pe);
            r = W::Add(W::Sub(p, one), pe);
        }

        // ln(1 + r) = ph + pl.
        V sh, sl;
        D::TwoProd(r, r, sh, sl);
        V q = W::Splat(0xBFB999999999999A);                 // -1/10
        q = W::MulAdd(q, r, W::Splat(0x3FBC71C71C71C71C));  // 1/9
        q = W::MulAdd(q, r, W::Splat(0xBFC0000000000000));  // -1/8
        q = W::MulAdd(q, r, W::Splat(0x3FC2492492492492));  // 1/7
        q = W::MulAdd(q, r, W::Splat(0xBFC5555555555555));  // -1/6
        q = W::MulAdd(q, r, W::Splat(0x3FC999999999999A));  // 1/5
        q = W::MulAdd(q, r, W::Splat(0xBFD0000000000000));  // -1/4
        q = W::MulAdd(q, r, W::Splat(0x3FD5555555555555));  // 1/3
        const V r3 = W::Mul(sh, r);
        const V minusHalf = W::Splat(0xBFE0000000000000);
        V ph, pl;
        D::FastTwoSum(r, W::Mul(sh, minusHalf), ph, pl);
        pl = W::Add(W::Add(pl, W::Mul(sl, minusHalf)), W::Mul(r3, q));

        // e ln2 + (-ln c) + ph + pl.
        V ah, al, bh, bl, hi, lo;
        D::TwoSum(W::Mul(e, W::Splat(kLn2Hi)), th, ah, al);
        D::TwoSum(ah, ph, bh, bl);
        const V low = W::Add(W::Add(W::Add(al, bl), W::Add(tl, W::Mul(e, W::Splat(kLn2Lo)))), pl);
        D::FastTwoSum(bh, low, hi, lo);

        const auto inRange = W::MaskAnd(W::CmpGt(x, W::Zero()), W::CmpLt(x, W::Splat(0x7FF0000000000000)));
        const V extra = W::Mul(W::And(r3, W::Splat(0x7FFFFFFFFFFFFFFF)), W::Splat(0x3CD0000000000000));  // 2^-50 |r|^3
        const auto good = W::MaskAnd(inRange, RoundsToHi<W>(hi, lo, extra));
        if (W::AllLanes(good)) return hi;
        return PatchLanes<W>(NotMask<W>(good), x, hi, [](double v) { return LogScalar(v); });
    }
};

// ================================================================ tanh x
//
// tanh x = sign(x) (1 - E) / (1 + E), E = e^-2|x|, on the fast path for 2^-6 <= |x| <= 19.1:
// E = Eh + El within 2^-73.9 E (the exp bound; -2|x| is exact); N = 1 - E and D = 1 + E as
// TwoSum plus the low parts (roundings < 2^-105); N's error is then below 2^-73.9 E and D's below
// 2^-73.9 D. q = fl(Nh / Dh), Nh - q Dh exact (FMA, or Dekker's product: Nh - p is exact by
// Sterbenz and the whole residual is a double), the correction (residual + Nl - q Dl) / Dh
// rounded (< 2^-104 relative). So |hi + lo - tanh| < 2^-73.9 tanh (1 + E / N) + 2^-100 tanh,
// and tanh E / N = E / D <= E: the test uses 2^-72 |hi| + 2^-72 E.
// For 2^-28 <= |x| < 2^-6 the odd series instead: tanh x = x (1 + u Q(u)), u = x^2 < 2^-12,
// Q = -1/3 + 2/15 u - ... + 21844/6081075 u^5 (the rest below 2^-81 |x|). u = uh + ul exactly;
// Q = c0h + (c0l + u Q2(u)) with Q2 in double (constants and Horner steps within 2^-55; times
// u < 2^-12 and rounded: < 2^-66.4 absolute, 2^-64.8 relative to |Q| > 0.33); v = u Q as a
// double-double product (TwoProd plus the cross terms, < 2^-100 of it), |v| < 2^-13.5, so v is
// within 2^-78.3 absolute; x (1 + v) = x + x v with x vh exact (TwoProd), two Fast2Sums: the
// relative error is below 2^-78, and the same rounding test (2^-72 |hi|) applies.
// |x| > 19.1 gives +-1 (1 - tanh |x| < 2 e^-38.2 < 2^-54.1); |x| < 2^-28 gives x (|x|^3 / 3 is
// below the half-ulp under |x|); NaN and the failing lanes go to TanhScalar.

inline double TanhScalar(double x) {
    if (x != x) return QuietedNaN(x);
    const double a = std::fabs(x);
    if (a > 19.1) return std::copysign(1.0, x);
    if (a < 0x1p-28) return x;
    return NAccurate::Tanh(x);
}

struct TanhPreciseF64Op : ZeroFiller {
    static constexpr int kVectorsPerPass = 2;
    template <class W> static ORVEX_INLINE typename W::V Apply(typename W::V x) {
        using V = typename W::V;
        using D = DD<W>;
        const V one = W::Splat(0x3FF0000000000000);
        const V signBit = W::Splat(0x8000000000000000);
        const V a = W::AndNot(signBit, x);
        V eh, el;
        typename W::I scale;
        ExpDoubleDouble<W>(W::Mul(a, W::Splat(0xC000000000000000)), eh, el, scale);  // -2|x|
        const V factor = W::AsFloat(W::AddI(W::AsInt(one), scale));
        eh = W::Mul(eh, factor);
        el = W::Mul(el, factor);
        V nh, nl, dh, dl;
        D::TwoSum(one, W::Sub(W::Zero(), eh), nh, nl);
        nl = W::Sub(nl, el);
        D::TwoSum(one, eh, dh, dl);
        dl = W::Add(dl, el);
        const V q = W::Div(nh, dh);
        V residual;
        if constexpr (W::Tier::kFma) {
            residual = W::Sub(W::Zero(), W::MulSub(q, dh, nh));
        } else {
            V p, pe;
            D::TwoProd(q, dh, p, pe);
            residual = W::Sub(W::Sub(nh, p), pe);
        }
        const V corr = W::Div(W::Sub(W::Add(residual, nl), W::Mul(q, dl)), dh);
        V hi, lo;
        D::FastTwoSum(q, corr, hi, lo);

        const V twoTo6 = W::Splat(0x3F90000000000000);  // 2^-6
        const auto series = W::CmpLt(a, twoTo6);
        if (W::AnyLane(series)) {
            // tanh |x| = a (1 + u Q(u)) for the lanes below 2^-6.
            V uh, ul, vh, vl, wh, wl, sh, sl;
            D::TwoProd(a, a, uh, ul);
            V q2 = W::Splat(0x3F6D6D3D0E157DE0);                   // 21844/6081075
            q2 = W::MulAdd(q2, uh, W::Splat(0xBF8226E355E6C23D));  // -1382/155925
            q2 = W::MulAdd(q2, uh, W::Splat(0x3F9664F4882C10FA));  // 62/2835
            q2 = W::MulAdd(q2, uh, W::Splat(0xBFABA1BA1BA1BA1C));  // -17/315
            q2 = W::MulAdd(q2, uh, W::Splat(0x3FC1111111111111));  // 2/15
            const V qh = W::Splat(0xBFD5555555555555);             // -1/3 = qh + c0l
            const V ql = W::Add(W::Splat(0xBC75555555555555), W::Mul(uh, q2));
            D::TwoProd(uh, qh, vh, vl);
            vl = W::Add(vl, W::Add(W::Mul(uh, ql), W::Mul(ul, qh)));
            D::TwoProd(a, vh, wh, wl);
            wl = W::Add(wl, W::Mul(a, vl));
            D::FastTwoSum(a, wh, sh, sl);
            D::FastTwoSum(sh, W::Add(sl, wl), sh, sl);
            hi = W::Select(series, sh, hi);
            lo = W::Select(series, sl, lo);
        }
        const auto saturated = W::CmpGt(a, W::Splat(0x403319999999999A));                        // 19.1
        const auto small = W::CmpLt(a, W::Splat(0x3E30000000000000));                            // 2^-28
        const auto inRange = W::MaskAnd(W::CmpGt(a, W::Splat(0x3E30000000000000)),               // 2^-28
                                        W::CmpLt(a, W::Splat(0x4033200000000000)));              // 19.125
        const V extra = W::Select(series, W::Zero(), W::Mul(eh, W::Splat(0x3B70000000000000)));  // 2^-72 E
        V result = W::Or(W::Select(saturated, one, hi), W::And(x, signBit));
        result = W::Select(small, x, result);
        const auto good = W::MaskOr(W::MaskOr(saturated, small), W::MaskAnd(inRange, RoundsToHi<W>(hi, lo, extra)));
        if (W::AllLanes(good)) return result;
        return PatchLanes<W>(NotMask<W>(good), x, result, [](double v) { return TanhScalar(v); });
    }
};

// The kernels' bodies: the frame over the tier's widths, or one lane at a time.
template <class Op, class Tier> ORVEX_INLINE void RunPrecise(const double* src, size_t count, double* dst) {
    if constexpr (std::is_same_v<Tier, TierPlain>) {
        for (size_t i = 0; i < count; ++i) dst[i] = Op::template Apply<Scalar<double>>(src[i]);
    } else {
        RunFrame<Op, Tier, false>(src, count, dst);
    }
}

}  // namespace
}  // namespace NOrvex

#endif  // ORVEX_SRC_PRECISE_F64_H
