// One-lane widths for the plain tier: the primitives of the vector widths (simd.h) on a single
// float (FScalar) or double (DScalar), compiled for the x86-64 baseline. An algorithm written once
// over the widths thereby also yields the plain kernels, with the same IEEE operations in the same
// order. There is no FMA on the baseline: MulAdd and MulSub round the product and the sum
// separately, as on the AVX tier. Masks are bools.
//
// Everything here has internal linkage, like simd.h.
#ifndef ORVEX_SRC_SIMD_SCALAR_H
#define ORVEX_SRC_SIMD_SCALAR_H

#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "simd.h"

namespace NOrvex {
namespace {

struct TierPlain {
    static constexpr bool kFma = false;
    static constexpr bool kInt256 = false;
};

template <class T> struct ScalarWidening {};
// The wider working type of a float: the double it converts to exactly, and back with one rounding.
template <> struct ScalarWidening<float> {
    static ORVEX_INLINE double Widen(float a) { return static_cast<double>(a); }
    static ORVEX_INLINE float Narrow(double d) { return static_cast<float>(d); }
};

template <class Elem> struct Scalar : ScalarWidening<Elem> {
    using Tier = TierPlain;
    using T = Elem;
    using V = T;
    using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    using I = Bits;
    using M = bool;
    static constexpr int kLanes = 1;
    static constexpr int kMantissaBits = sizeof(T) == 4 ? 23 : 52;

    static ORVEX_INLINE V Load(const T* p) { return *p; }
    template <bool Aligned> static ORVEX_INLINE void Store(T* p, V v) { *p = v; }

    static ORVEX_INLINE V Splat(Bits bits) { return AsFloat(bits); }
    static ORVEX_INLINE I SplatI(Bits v) { return v; }
    static ORVEX_INLINE V Zero() { return T(0); }

    static ORVEX_INLINE V Add(V a, V b) { return a + b; }
    static ORVEX_INLINE V Sub(V a, V b) { return a - b; }
    static ORVEX_INLINE V Mul(V a, V b) { return a * b; }
    static ORVEX_INLINE V Div(V a, V b) { return a / b; }
    // The x86 rules of the vector widths: a NaN in a yields b.
    static ORVEX_INLINE V Min(V a, V b) { return a < b ? a : b; }
    static ORVEX_INLINE V Max(V a, V b) { return a > b ? a : b; }
    static ORVEX_INLINE V Floor(V a) { return std::floor(a); }
    static ORVEX_INLINE V MulAdd(V a, V b, V c) { return a * b + c; }
    static ORVEX_INLINE V MulSub(V a, V b, V c) { return a * b - c; }

    static ORVEX_INLINE V And(V a, V b) { return AsFloat(AsInt(a) & AsInt(b)); }
    static ORVEX_INLINE V AndNot(V a, V b) { return AsFloat(~AsInt(a) & AsInt(b)); }  // ~a & b
    static ORVEX_INLINE V Or(V a, V b) { return AsFloat(AsInt(a) | AsInt(b)); }
    static ORVEX_INLINE V AndOr(V a, V b, V c) { return Or(And(a, b), c); }

    static ORVEX_INLINE M CmpGt(V a, V b) { return a > b; }
    static ORVEX_INLINE M CmpLt(V a, V b) { return a < b; }
    static ORVEX_INLINE M CmpEq(V a, V b) { return a == b; }
    static ORVEX_INLINE M CmpUnord(V a, V b) { return std::isnan(a) || std::isnan(b); }
    static ORVEX_INLINE M MaskAnd(M a, M b) { return a && b; }
    static ORVEX_INLINE M MaskOr(M a, M b) { return a || b; }
    static ORVEX_INLINE bool AnyLane(M m) { return m; }
    static ORVEX_INLINE bool AllLanes(M m) { return m; }
    static ORVEX_INLINE M SignMask(V a) { return (AsInt(a) >> (8 * sizeof(T) - 1)) != 0; }
    static ORVEX_INLINE bool AllPositiveFinite(V x, V plusInf) { return x > T(0) && x < plusInf; }
    static ORVEX_INLINE V Select(M m, V a, V b) { return m ? a : b; }
    static ORVEX_INLINE V ZeroUnless(M m, V a) { return m ? a : T(0); }
    static ORVEX_INLINE V AddWhere(M m, V a, V b) { return m ? a + b : a; }
    static ORVEX_INLINE V AddUnless(M m, V a, V b) { return m ? a : a + b; }

    static ORVEX_INLINE I AsInt(V a) {
        Bits bits;
        std::memcpy(&bits, &a, sizeof bits);
        return bits;
    }
    static ORVEX_INLINE V AsFloat(I a) {
        V v;
        std::memcpy(&v, &a, sizeof v);
        return v;
    }
    static ORVEX_INLINE I AddI(I a, I b) { return a + b; }
    static ORVEX_INLINE I CmpEqI(I a, I b) { return a == b ? ~Bits{0} : Bits{0}; }
    static ORVEX_INLINE M CmpEqIMask(I a, I b) { return a == b; }
    template <int N> static ORVEX_INLINE I ShlI(I a) { return a << N; }
    template <int N> static ORVEX_INLINE I ShrI(I a) { return a >> N; }
    // Arithmetic shift of each 32-bit half, as the vector widths do.
    template <int N> static ORVEX_INLINE I SraI32(I a) {
        const auto sra = [](std::uint32_t h) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(h) >> N); };
        if constexpr (sizeof(T) == 4) {
            return sra(a);
        } else {
            return (Bits{sra(static_cast<std::uint32_t>(a >> 32))} << 32) | sra(static_cast<std::uint32_t>(a));
        }
    }
    static ORVEX_INLINE V AddToExponent(V m, I i) { return AsFloat(AsInt(m) + (i << kMantissaBits)); }
    // Integral float to its 32-bit integer, with the vector conversion's result out of range.
    static ORVEX_INLINE I IntegralToInt(V n) {
        static_assert(sizeof(T) == 4, "float only");
        return static_cast<Bits>(_mm_cvtss_si32(_mm_set_ss(n)));
    }
    static ORVEX_INLINE V IntToFloat(I i) {
        static_assert(sizeof(T) == 4, "float only");
        return static_cast<float>(static_cast<std::int32_t>(i));
    }
    static ORVEX_INLINE V Gather(const T* table, I index) { return table[index]; }
};

using FScalar = Scalar<float>;
using DScalar = Scalar<double>;

template <> struct Widths<float, TierPlain> { using Full = FScalar; };
template <> struct Widths<double, TierPlain> { using Full = DScalar; };
template <> struct WiderOf<FScalar> {
    using type = DScalar;
    static constexpr int kParts = 1;
};

}  // namespace
}  // namespace NOrvex

#endif  // ORVEX_SRC_SIMD_SCALAR_H
