// The precise float operations: e^x, ln x, 1 / (1 + e^-x) and tanh x, each correctly rounded (to
// nearest, ties to even) for every float input, on every tier, with the same bits.
//
// How. Each float is clamped in float lanes, widened exactly to a double, the function is
// evaluated in double lanes to within 2^-44 relative (the bounds are derived beside each step),
// and the double is narrowed to float by one IEEE conversion. That conversion gives the correctly
// rounded float unless the exact value and the double lie on two sides of a float rounding
// boundary (a midpoint between two floats, or the overflow threshold), which requires the double
// to lie within its error bound of that boundary. HardLanes below flags every lane whose double
// lies within 2^12 units in its last place (2^-41 relative or more) of a boundary, above every
// error bound here, and for a vector with a flagged lane each lane's input is looked up in the
// function's table of exceptions (precise_exceptions.h): the inputs on which some tier's double
// rounds to the wrong float, with their correctly rounded results. The exhaustive test
// (tests/exhaustive/precise.cpp) checks every tier on all 2^32 inputs against MPFR and writes that
// table. A lane is flagged with a probability of about 2^-16.
//
// The double evaluation differs between tiers only in whether MulAdd is fused: the bounds below
// hold for both. Every table index is masked into its table, so garbage lanes (NaN, infinities,
// negative logarithm arguments) compute garbage that a final select replaces, never a fault.
//
// Results assume the default floating-point environment (round to nearest, no flush-to-zero, no
// denormals-are-zero).
#ifndef ORVEX_SRC_PRECISE_H
#define ORVEX_SRC_PRECISE_H

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "frame.h"
#include "precise_exceptions.h"
#include "precise_tables.h"

namespace NOrvex {
namespace {
namespace NPreciseOps {

using namespace NPrecise;

constexpr std::uint64_t kOneD = 0x3FF0000000000000ull;          // 1.0
constexpr std::uint64_t kTwoD = 0x4000000000000000ull;          // 2.0
constexpr std::uint64_t kSignD = 0x8000000000000000ull;         // the sign bit
constexpr std::uint64_t kAbsD = 0x7FFFFFFFFFFFFFFFull;          // all but the sign bit
constexpr std::uint64_t kPlusInfD = 0x7FF0000000000000ull;      // +inf
constexpr std::uint64_t kMinusInfD = 0xFFF0000000000000ull;     // -inf
constexpr std::uint64_t kQuietD = 0x0008000000000000ull;        // a NaN's quiet bit
constexpr std::uint64_t kNegQuietNaND = 0xFFF8000000000000ull;  // narrows to the float 0xFFC00000
constexpr std::uint64_t kMinNormalF = 0x3810000000000000ull;    // 2^-126, the smallest normal float

// Clamps of the exponential's argument, applied in float lanes. e^-104 = 6.8e-46 < 2^-150 rounds
// to +0, e^89 = 4.5e38 overflows float; e^104 = 1.5e45 is still a normal double. tanh 10 =
// 1 - 4.1e-9 rounds to 1.
constexpr std::uint32_t kMinus104F = 0xC2D00000u;       // -104
constexpr std::uint32_t kPlus89F = 0x42B20000u;         // 89
constexpr std::uint32_t kPlus104F = 0x42D00000u;        // 104
constexpr std::uint32_t kPlus20F = 0x41A00000u;         // 20 = 2 * 10
constexpr std::uint32_t kMinus87F = 0xC2AE0000u;        // -87: e^-87 = 1.6e-38 > 2^-126
constexpr std::uint32_t kTwoToMinus123F = 0x02000000u;  // 2^-123
constexpr std::uint32_t kNeverTiny = 0xFF800000u;       // -inf: no input gives a result below 2^-126
constexpr std::uint32_t kQuietF = 0x00400000u;          // a float NaN's quiet bit
constexpr std::uint32_t kSignF = 0x80000000u;           // the float sign bit
constexpr std::uint32_t kAbsF = 0x7FFFFFFFu;            // all but the sign bit

// ---------------------------------------------------------------- e^z = scale * (1 + q)
// z = k ln2/16 + r, k = round(z 16/ln2), |r| <= ln2/32 (1 + 2^-40) = 0.021662.
// scale = 2^(k >> 4) * kExp2Hi[j], j = k & 15, q = r + r^2 (1/2 + r/6 + ... + r^4/720).
// Error of scale (1 + q) relative to e^z, for -104 <= z <= 104 (|k| <= 2401):
//   kExp2Hi[j]: 2^(j/16) rounded, within 2^-53 relative.
//   r: z - k hi is exact (k hi has at most 12 + 38 bits; z and k hi are multiples of 2^-42 below
//      2^-4 apart, or k = 0), so only r = that - k lo rounds: |error| <= 2^-53 |r| + |k| 2^-53
//      |lo| <= 2^-58.5 absolute, the same relative error in e^z.
//   truncation of the series after r^6/720: r^7/5040 e^|r| <= 2^-50.98 (relative to q itself,
//      r^6/5040 <= 2^-45.5, for the tanh's k = 0).
//   rounding inside q: the Horner steps each add at most 2^-53 of their terms, which are below
//      2^-12 but for r itself; altogether below 2^-53 |q| + 2^-63.
// So e^z = scale (1 + q)(1 + d) with |d| < 2^-50.5 + 2^-53 |q|, |q| <= 0.022: far inside what
// the rounding test needs (2^-41, below), and tight enough that few inputs round the wrong way.
//
// The 16-entry tables: one two-register permutation per lookup on the AVX-512 tier, loads
// elsewhere (Lookup16 below).
// table[index], lane by lane. The AVX2 tier loads each lane on its own instead of gathering:
// qemu 7.2, which the tests use to emulate an AVX2 processor, gets some of its gathers wrong (the
// same lookups, same bits, for the AVX-512 tier, which runs natively only).
template <class DW, std::size_t N>
ORVEX_INLINE typename DW::V Lookup(const std::uint64_t (&table)[N], typename DW::I index) {
    const double* entries = reinterpret_cast<const double*>(table);
    if constexpr (std::is_same_v<typename DW::Tier, TierAvx2>) {
        alignas(64) std::uint64_t at[DW::kLanes];
        alignas(64) double value[DW::kLanes];
        DW::template Store<false>(reinterpret_cast<double*>(at), DW::AsFloat(index));
        for (int i = 0; i < DW::kLanes; ++i) value[i] = entries[at[i]];
        return DW::Load(value);
    } else {
        return DW::Gather(entries, index);
    }
}

// The same for a 16-entry table: a permutation of two registers where the width has one.
template <class DW, class = void> struct HasLookup16 : std::false_type {};
template <class DW> struct HasLookup16<DW, std::void_t<decltype(DW::kLookup16)>> : std::true_type {};

template <class DW> ORVEX_INLINE typename DW::V Lookup16(const std::uint64_t (&table)[16], typename DW::I index) {
    if constexpr (HasLookup16<DW>::value) {
        return DW::Lookup16(reinterpret_cast<const double*>(table), index);
    } else {
        return Lookup<DW>(table, index);
    }
}

template <class DW> struct ExpParts {
    typename DW::V scale;
    typename DW::V q;
};

template <class DW> ORVEX_INLINE ExpParts<DW> ExpCore(typename DW::V z) {
    using V = typename DW::V;
    const V shift = DW::Splat(kRoundShift);
    // t = 1.5 2^52 + k: k in the low bits of t's pattern.
    const V t = DW::MulAdd(z, DW::Splat(kExpInvStep), shift);
    const V kd = DW::Sub(t, shift);
    V r = DW::MulAdd(kd, DW::Splat(kExpMinusStepHi), z);  // exact, fused or not
    r = DW::MulAdd(kd, DW::Splat(kExpMinusStepLo), r);
    const auto tBits = DW::AsInt(t);
    const auto j = DW::AsInt(DW::And(t, DW::AsFloat(DW::SplatI((1u << kExpBits) - 1))));
    const V hi = Lookup16<DW>(kExp2Hi, j);
    // (t's pattern >> 4) << 52 puts k >> 4 (two's complement, modulo 2^12) into the exponent field.
    const V scale = DW::AddToExponent(hi, DW::template ShrI<kExpBits>(tBits));
    V p = DW::MulAdd(r, DW::Splat(kExpC6), DW::Splat(kExpC5));
    p = DW::MulAdd(r, p, DW::Splat(kExpC4));
    p = DW::MulAdd(r, p, DW::Splat(kExpC3));
    p = DW::MulAdd(r, p, DW::Splat(kExpC2));
    const V q = DW::MulAdd(DW::Mul(r, r), p, r);
    return {scale, q};
}

// e^z for -104 <= z <= 104: scale + scale q, one rounding more: within 2^-50.4 relative, fused or
// not (unfused, the product's rounding adds 2^-53 |q|).
template <class DW> ORVEX_INLINE typename DW::V ExpOfClamped(typename DW::V z) {
    const ExpParts<DW> e = ExpCore<DW>(z);
    return DW::MulAdd(e.scale, e.q, e.scale);
}

// ---------------------------------------------------------------- the rounding test
// Whether any lane of y lies within 2^12 units in its last place of a float rounding boundary,
// that is within 2^-41 relative or more: above every error bound here (at most 2^-44.7), so a lane
// whose double rounds to the wrong float is always flagged.
// A float boundary of a normal double y is where its low 29 significand bits are 2^28 (a midpoint
// between two floats, or 2^128 - 2^103 where float overflows). Below 2^-126 the float spacing is
// 2^-149 whatever y's exponent, so the test reads |y| + 2^-126 instead, whose low 29 bits are the
// bits of |y| below 2^-149 in units of 2^-178 (the addition rounds at 2^-178, far below the
// threshold). Such lanes are rare (exp and sigmoid below -87.3, tanh of tiny inputs), so each
// function says below which clamped input it may give one (F::kTinyBelow), and only then
// is the correction made. Flagged: low bits in [2^28 - 2^12, 2^28 + 2^12).
template <class DW> ORVEX_INLINE bool HardLanes(typename DW::V y, bool mayBeTiny) {
    using V = typename DW::V;
    V s = y;
    if (__builtin_expect(mayBeTiny, 0)) {
        const V a = DW::And(y, DW::Splat(kAbsD));
        const V minNormal = DW::Splat(kMinNormalF);
        s = DW::Select(DW::CmpLt(a, minNormal), DW::Add(a, minNormal), y);
    }
    const auto shifted = DW::AddI(DW::AsInt(s), DW::SplatI(0x0000000000001000ull - 0x0000000010000000ull));
    const V low = DW::And(DW::AsFloat(shifted), DW::AsFloat(DW::SplatI(0x1FFFE000ull)));
    return DW::AnyLane(DW::CmpEqIMask(DW::AsInt(low), DW::SplatI(0)));
}

// The exception of the input with pattern x, if there is one; else r.
template <std::size_t N>
ORVEX_INLINE std::uint32_t LookUp(const PreciseException (&table)[N], std::uint32_t x, std::uint32_t r) {
    std::size_t lo = 0, hi = N;
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (table[mid].input < x) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo < N && table[lo].input == x ? table[lo].result : r;
}

// Each lane of r replaced by its input's exception, where it has one. Rare: one vector in some
// thousands comes here.
template <class W, std::size_t N>
__attribute__((noinline, cold)) typename W::V FixLanes(const PreciseException (&table)[N], typename W::V x,
                                                       typename W::V r) {
    alignas(64) float in[W::kLanes];
    alignas(64) float out[W::kLanes];
    W::template Store<false>(in, x);
    W::template Store<false>(out, r);
    for (int i = 0; i < W::kLanes; ++i) {
        std::uint32_t xb, rb;
        std::memcpy(&xb, &in[i], sizeof xb);
        std::memcpy(&rb, &out[i], sizeof rb);
        rb = LookUp(table, xb, rb);
        std::memcpy(&out[i], &rb, sizeof rb);
    }
    return W::Load(out);
}

// The function over the float vector x: F::Prepare<W> clamps x in float lanes, a lane of that
// below F::kTinyBelow may give a result below 2^-126, F::Eval<DW> evaluates each double
// part, F::Finish<W>(x, r) sets the sign and the NaN lanes of the narrowed result, and the
// exceptions replace the lanes of a vector whose double parts were flagged.
template <class F, class W> ORVEX_INLINE typename W::V Precisely(typename W::V x) {
    using DW = Wider<W>;
    bool hard = false;
    struct Part {
        bool& hard;
        bool mayBeTiny;
        ORVEX_INLINE typename DW::V operator()(typename DW::V zd) const {
            const typename DW::V y = F::template Eval<DW>(zd);
            hard |= HardLanes<DW>(y, mayBeTiny);
            return y;
        }
    };
    const typename W::V z = F::template Prepare<W>(x);
    bool mayBeTiny = false;
    if constexpr (F::kTinyBelow != kNeverTiny) mayBeTiny = W::AnyLane(W::CmpLt(z, W::Splat(F::kTinyBelow)));
    const typename W::V r = F::template Finish<W>(x, ApplyWide<W>(z, Part{hard, mayBeTiny}));
    return hard ? FixLanes<W>(F::kExceptions, x, r) : r;
}

// x's NaN quieted, payload kept (log's lanes, in double). The vector widenings quiet it already;
// the plain tier's widening and narrowing of a lone float may be folded away by the compiler, so
// the quiet bit is set here.
template <class DW> ORVEX_INLINE typename DW::V Quiet(typename DW::V x) { return DW::Or(x, DW::Splat(kQuietD)); }

// a with its sign bit flipped, NaN or not (a subtraction would keep a NaN's sign).
template <class W> ORVEX_INLINE typename W::V FlipSign(typename W::V a) {
    const typename W::V sign = W::Splat(kSignF);
    return W::Or(W::AndNot(a, sign), W::AndNot(sign, a));
}

// r with its NaN lanes set from x: x quieted, payload kept, its sign flipped where `flipSign`
// (the sigmoid, whose formula negates x). The quiet bit is set here for the plain tier, as above.
template <class W, bool flipSign = false> ORVEX_INLINE typename W::V WithNaNs(typename W::V x, typename W::V r) {
    typename W::V nan = W::Or(x, W::Splat(kQuietF));
    if constexpr (flipSign) nan = FlipSign<W>(nan);
    return W::Select(W::CmpUnord(x, x), nan, r);
}

// ---------------------------------------------------------------- the four functions
// Max(NaN, c) and Min(NaN, c) are c (x86 rules, and the plain tier's): the NaN lanes compute
// garbage from a finite value, and Finish sets them.
struct ExpF {
    static constexpr const auto& kExceptions = kExpExceptions;
    template <class W> static ORVEX_INLINE typename W::V Prepare(typename W::V x) {
        return W::Min(W::Max(x, W::Splat(kMinus104F)), W::Splat(kPlus89F));
    }
    static constexpr std::uint32_t kTinyBelow = kMinus87F;  // e^z < 2^-126 needs z < -87.33
    template <class DW> static ORVEX_INLINE typename DW::V Eval(typename DW::V z) { return ExpOfClamped<DW>(z); }
    template <class W> static ORVEX_INLINE typename W::V Finish(typename W::V x, typename W::V r) {
        return WithNaNs<W>(x, r);
    }
};

// 1 / (1 + e^-x) = 1 / (1 + E) for x >= 0 and E / (1 + E) for x < 0, E = e^-|x| in (0, 1]. E
// within 2^-50.4 relative; its error reaches 1 + E scaled by E / (1 + E) <= 1/2, and E / (1 + E)
// scaled by 1 / (1 + E) <= 1; 1 + E and the division round once each: within 2^-50.1 relative.
// x is clamped to [-104, 104]: e^-104 < 2^-150 / 1.03, so the sigmoid of -104 and below rounds
// to +0 and of 104 and above to 1. A NaN comes back with its sign flipped, as the formula
// negates x.
struct SigmoidF {
    static constexpr const auto& kExceptions = kSigmoidExceptions;
    template <class W> static ORVEX_INLINE typename W::V Prepare(typename W::V x) {
        return W::Min(W::Max(x, W::Splat(kMinus104F)), W::Splat(kPlus104F));
    }
    // The sigmoid of z is below 2^-126 only for z < -87.33 (it exceeds e^z / 1.0001 there).
    static constexpr std::uint32_t kTinyBelow = kMinus87F;
    template <class DW> static ORVEX_INLINE typename DW::V Eval(typename DW::V z) {
        using V = typename DW::V;
        const V one = DW::Splat(kOneD);
        const V e = ExpOfClamped<DW>(DW::Or(z, DW::Splat(kSignD)));  // e^-|z|
        return DW::Div(DW::Select(DW::CmpLt(z, DW::Zero()), e, one), DW::Add(one, e));
    }
    template <class W> static ORVEX_INLINE typename W::V Finish(typename W::V x, typename W::V r) {
        return WithNaNs<W, true>(x, r);
    }
};

// tanh |x| = E / (E + 2), E = e^(2|x|) - 1 = (scale - 1) + scale q; the sign of x copied. 2|x| is
// exact in float (or +inf, clamped): tanh 10 rounds to 1 in float, so 2|x| is clamped to 20.
// scale - 1 is exact for scale <= 2 (scale >= 1 as 2|x| >= 0) and within 2^-53 of E otherwise.
// Where k = 0 (scale = 1) E = q, within 2^-45.5 + 2^-52 of itself. Else E >= e^0.02166 - 1 = 0.0219
// and the errors of scale q, 2^-50.4 of e^z <= 1.03 scale, reach at most 48 times that relative to
// E: 2^-44.8. E / (E + 2) carries E's relative error scaled by 2 / (E + 2) <= 1; E + 2 and the
// division round once each: within 2^-44.7 relative. +-0 gives +-0 (E = q = 0).
struct TanhF {
    static constexpr const auto& kExceptions = kTanhExceptions;
    template <class W> static ORVEX_INLINE typename W::V Prepare(typename W::V x) {
        const typename W::V a = W::And(x, W::Splat(kAbsF));
        return W::Min(W::Add(a, a), W::Splat(kPlus20F));
    }
    // z = 2|x|; tanh |x| >= |x| (1 - x^2 / 3) is at least 2^-126 once |x| >= 2^-124.
    static constexpr std::uint32_t kTinyBelow = kTwoToMinus123F;
    template <class DW> static ORVEX_INLINE typename DW::V Eval(typename DW::V z) {
        using V = typename DW::V;
        const ExpParts<DW> e = ExpCore<DW>(z);
        const V big = DW::MulAdd(e.scale, e.q, DW::Sub(e.scale, DW::Splat(kOneD)));
        return DW::Div(big, DW::Add(big, DW::Splat(kTwoD)));
    }
    template <class W> static ORVEX_INLINE typename W::V Finish(typename W::V x, typename W::V r) {
        return WithNaNs<W>(x, W::Or(r, W::And(x, W::Splat(kSignF))));
    }
};

// ln x = e ln2 + ln(1/c) + ln(1 + r). The double x = 2^e m with m in [0.6979, 1.3958): with
// b = x's pattern + (1.0's pattern - kLogOffset), e = (b >> 52) - 1023 and m's pattern is
// kLogOffset + (b's low 52 bits); subinterval j = those bits >> 48 (16 of them, looked up by one
// permutation on the AVX-512 tier). c = kLogC[j] has 20 significant bits and m at most 24, so
// r = m c - 1 is exact (m c within 2^-5 of 1): |r| <= 0.0306, and |r| <= 1/48 in subinterval 9,
// where c = 1 (it holds 1 - 1/48 to 1 + 1/48).
//   hi = e ln2hi + kLogMinusLnCHi[j]: exact (multiples of 2^-44 below 2^7).
//   lo = e ln2lo + kLogMinusLnCLo[j]: below 2^-37, its error below 2^-89.
//   ln(1 + r) - r = r^2 (-1/2 + r/3 - ... + r^7/9) + t, the truncation |t| <= |r|^10 / 10 / (1 - |r|):
//      relative to |ln x| that is |r|^9 / 9.8 <= 2^-53.5 in subinterval 9; elsewhere with e = 0
//      |ln x| >= ln(1 + 1/48) = 0.0206 and |t| <= 2^-55.4 (2^-48.5 relative); for e != 0
//      |ln x| >= 0.34 and |t| below 2^-52 of it. Rounding in the polynomial: 2^-53 of r^2/2.
//   y = (hi + r) + (lo + r^2 p): two roundings. Where j = 9 and e = 0, hi = lo = 0 and y is within
//      0.5 + 2^-5 units of r + r^2 p; elsewhere |hi + r| <= 3.6 |y|, so the first rounding costs at
//      most 3.6 units of y: within 2^-48.4 relative in all.
// Zero, negative, infinite and NaN lanes are set apart at the end (rarely taken branch).
struct LogF {
    static constexpr const auto& kExceptions = kLogExceptions;
    template <class W> static ORVEX_INLINE typename W::V Prepare(typename W::V x) { return x; }
    // |ln x| >= ln(1 + 2^-23) > 2^-24 for every float x but 1, whose logarithm is exactly 0; the
    // special lanes give infinities and NaNs, which the test reads as far from a boundary.
    static constexpr std::uint32_t kTinyBelow = kNeverTiny;
    template <class DW> static ORVEX_INLINE typename DW::V Eval(typename DW::V x) {
        using V = typename DW::V;
        const auto b = DW::AddI(DW::AsInt(x), DW::SplatI(kOneD - kLogOffset));
        const V low = DW::And(DW::AsFloat(b), DW::AsFloat(DW::SplatI(0x000FFFFFFFFFFFFFull)));
        const auto j = DW::template ShrI<52 - kLogBits>(DW::AsInt(low));
        const V m = DW::AsFloat(DW::AddI(DW::AsInt(low), DW::SplatI(kLogOffset)));
        // e + 2^52 + 1023 as a double: the biased exponent in the low bits of 2^52's pattern.
        const V e = DW::Sub(DW::AsFloat(DW::AddI(DW::template ShrI<52>(b), DW::SplatI(0x4330000000000000ull))),
                            DW::Splat(0x4330000000000000ull + 0x3FF));  // 2^52 + 1023
        const V c = Lookup16<DW>(kLogC, j);
        const V lnHi = Lookup16<DW>(kLogMinusLnCHi, j);
        const V lnLo = Lookup16<DW>(kLogMinusLnCLo, j);
        const V r = DW::MulSub(m, c, DW::Splat(kOneD));  // exact, fused or not
        const V hi = DW::MulAdd(e, DW::Splat(kLn2Hi), lnHi);
        const V lo = DW::MulAdd(e, DW::Splat(kLn2Lo), lnLo);
        V p = DW::MulAdd(r, DW::Splat(kLogC9), DW::Splat(kLogC8));
        p = DW::MulAdd(r, p, DW::Splat(kLogC7));
        p = DW::MulAdd(r, p, DW::Splat(kLogC6));
        p = DW::MulAdd(r, p, DW::Splat(kLogC5));
        p = DW::MulAdd(r, p, DW::Splat(kLogC4));
        p = DW::MulAdd(r, p, DW::Splat(kLogC3));
        p = DW::MulAdd(r, p, DW::Splat(kLogC2));
        V y = DW::Add(DW::Add(hi, r), DW::MulAdd(DW::Mul(r, r), p, lo));
        if (__builtin_expect(!DW::AllPositiveFinite(x, DW::Splat(kPlusInfD)), 0)) {
            y = DW::Select(DW::CmpEq(x, DW::Zero()), DW::Splat(kMinusInfD), y);
            y = DW::Select(DW::CmpLt(x, DW::Zero()), DW::Splat(kNegQuietNaND), y);
            y = DW::Select(DW::CmpEq(x, DW::Splat(kPlusInfD)), x, y);
            y = DW::Select(DW::CmpUnord(x, x), Quiet<DW>(x), y);
        }
        return y;
    }
    template <class W> static ORVEX_INLINE typename W::V Finish(typename W::V x, typename W::V r) {
        (void)x;
        return r;
    }
};

// The frame's operations.
template <class F, class Fill> struct PreciseOp : Fill {
    static constexpr int kVectorsPerPass = 2;
    template <class W> static ORVEX_INLINE typename W::V Apply(typename W::V x) { return Precisely<F, W>(x); }
};

}  // namespace NPreciseOps

using ExpPreciseOp = NPreciseOps::PreciseOp<NPreciseOps::ExpF, ZeroFiller>;
using LogPreciseOp = NPreciseOps::PreciseOp<NPreciseOps::LogF, OneFiller>;
using SigmoidPreciseOp = NPreciseOps::PreciseOp<NPreciseOps::SigmoidF, ZeroFiller>;
using TanhPreciseOp = NPreciseOps::PreciseOp<NPreciseOps::TanhF, ZeroFiller>;

}  // namespace
}  // namespace NOrvex

#endif  // ORVEX_SRC_PRECISE_H
