// The block-and-tail frame shared by every vector kernel.
//
// 256-bit tiers (RunVectorFrame): the array is cut into passes of Op::kVectorsPerPass full 256-bit vectors, then tails of 64
// (only with four vectors per pass), 32, 16, 8 and 4 bytes, each run at most once, in that order.
// The 16-byte tail uses the 128-bit form of the operation; the 8- and 4-byte tails load into the
// low lanes of a 128-bit register whose spare lanes hold Op::kFiller, so nothing outside
// src[0..count) is read and nothing outside dst[0..count) is written. Each vector is loaded
// before it is stored, and no later load reads a stored position, so src == dst is fine.
//
// 512-bit tier (RunMaskedFrame): the same passes of Op::kVectorsPerPass vectors, then the
// remaining whole vectors, then at most one vector of the last count % lanes elements through a
// masked, fault-suppressing load and store whose spare lanes hold the filler and are never stored.
// Its aligned variants store no faster than the unaligned ones.
//
// The aligned variants of both frames fault on a misaligned dst at the same counts
// (FaultWhereAlignedStoresWould), so that a broken precondition shows on every vector tier alike,
// whatever the compiler made of the stores.
//
// One-lane widths of the plain tier (RunScalarFrame): one element after the other.
//
// Op supplies:  static constexpr int kVectorsPerPass;      4, or 2 for the logarithm
//               template <class T> static Filler<T>();        bit pattern of the spare-lane value
//                                                             (from ZeroFiller or OneFiller below)
//               template <class W> static W::V Apply(W::V);   the per-vector operation, one width
#ifndef ORVEX_SRC_FRAME_H
#define ORVEX_SRC_FRAME_H

#include <type_traits>

#include "simd.h"

namespace NOrvex {
namespace {

// The main loop of both frames: whole passes of Op::kVectorsPerPass vectors of width W, one
// vector after the other. Advances src and dst past them and returns the elements left over.
template <class Op, class W, bool AlignedOutput, class T>
ORVEX_INLINE size_t RunPasses(const T*& src, size_t count, T*& dst) {
    constexpr size_t kLanes = W::kLanes;
    constexpr size_t kPass = Op::kVectorsPerPass * kLanes;
    static_assert(Op::kVectorsPerPass == 2 || Op::kVectorsPerPass == 4, "passes of two or four vectors");

    const size_t passEnd = count - count % kPass;
    for (size_t i = 0; i < passEnd; i += kPass) {
#pragma GCC unroll 4
        for (size_t j = 0; j < kPass; j += kLanes) {
            W::template Store<AlignedOutput>(dst + i + j, Op::template Apply<W>(W::Load(src + i + j)));
        }
    }
    src += passEnd;
    dst += passEnd;
    return count - passEnd;
}

// Every vector tier's aligned variants fault on a dst that is not 32-byte aligned from 8 floats or
// 4 doubles on, and on one that is not even 16-byte aligned from 4 floats or 2 doubles on: where
// the 256-bit tiers' aligned stores of whole vectors and of the 16-byte tail would. Their stores
// alone do not make that certain (a compiler may store a 256-bit result as two aligned 16-byte
// halves, as Clang does in the AVX tier's fast exponential, and the AVX-512 stores need no
// alignment at all), so the aligned variants begin with an aligned load of the start of dst, which
// the caller hands over for at least that many bytes; nothing is written. The instruction is
// written out so that no compiler can turn it into an unaligned one.
// The register types are members of a template, so they depend on T and a compiler checks the
// operands only where a vector frame is instantiated, in the vector units, and not in baseline
// units that include this header.
template <class T> struct FaultRegisters {
    using V256 = __m256;
    using V128 = __m128;
};

template <class T> ORVEX_INLINE void FaultWhereAlignedStoresWould(const T* dst, size_t count) {
    using V256 = typename FaultRegisters<T>::V256;
    using V128 = typename FaultRegisters<T>::V128;
    if (count >= 32 / sizeof(T)) {
        V256 v;
        asm volatile("vmovaps %1, %0" : "=x"(v) : "m"(*reinterpret_cast<const V256*>(dst)));
    } else if (count >= 16 / sizeof(T)) {
        V128 v;
        asm volatile("vmovaps %1, %0" : "=x"(v) : "m"(*reinterpret_cast<const V128*>(dst)));
    }
}

template <class Op, class Full, class Half, bool AlignedOutput, class T>
ORVEX_INLINE void RunVectorFrame(const T* src, size_t count, T* dst) {
    constexpr size_t kLanes = Full::kLanes;
    if constexpr (AlignedOutput) {
        FaultWhereAlignedStoresWould(dst, count);
    }
    const size_t rest = RunPasses<Op, Full, AlignedOutput>(src, count, dst);

    if constexpr (Op::kVectorsPerPass == 4) {
        if (rest & (2 * kLanes)) {
            Full::template Store<AlignedOutput>(dst, Op::template Apply<Full>(Full::Load(src)));
            Full::template Store<AlignedOutput>(dst + kLanes, Op::template Apply<Full>(Full::Load(src + kLanes)));
            src += 2 * kLanes;
            dst += 2 * kLanes;
        }
    }
    if (rest & kLanes) {
        Full::template Store<AlignedOutput>(dst, Op::template Apply<Full>(Full::Load(src)));
        src += kLanes;
        dst += kLanes;
    }
    // Only whole vectors precede the 16-byte tail, so with an aligned dst it is aligned too.
    if (rest & (kLanes / 2)) {
        Half::template Store<AlignedOutput>(dst, Op::template Apply<Half>(Half::Load(src)));
        src += kLanes / 2;
        dst += kLanes / 2;
    }
    const auto filler = Half::Splat(Op::template Filler<T>());
    constexpr size_t k8Bytes = 8 / sizeof(T);
    if (rest & k8Bytes) {
        Half::Store8Bytes(dst, Op::template Apply<Half>(Half::Load8Bytes(src, filler)));
        src += k8Bytes;
        dst += k8Bytes;
    }
    if constexpr (sizeof(T) == 4) {
        if (rest & 1) {
            Half::Store4Bytes(dst, Op::template Apply<Half>(Half::Load4Bytes(src, filler)));
        }
    }
    // Leave no dirty upper register halves behind for legacy SSE code, on every path.
    _mm256_zeroupper();
}

template <class Op, class W, bool AlignedOutput, class T>
ORVEX_INLINE void RunMaskedFrame(const T* src, size_t count, T* dst) {
    constexpr size_t kLanes = W::kLanes;
    if constexpr (AlignedOutput) {
        FaultWhereAlignedStoresWould(dst, count);
    }
    size_t rest = RunPasses<Op, W, AlignedOutput>(src, count, dst);
    while (rest >= kLanes) {
        W::template Store<AlignedOutput>(dst, Op::template Apply<W>(W::Load(src)));
        src += kLanes;
        dst += kLanes;
        rest -= kLanes;
    }
    if (rest != 0) {
        const auto lanes = W::FirstLanes(rest);
        const auto filler = W::Splat(Op::template Filler<T>());
        W::StoreFirst(dst, lanes, Op::template Apply<W>(W::LoadFirst(src, lanes, filler)));
    }
    _mm256_zeroupper();
}

// One-lane widths (the plain tier, simd_scalar.h): element by element, in increasing order.
template <class Op, class W, class T> ORVEX_INLINE void RunScalarFrame(const T* src, size_t count, T* dst) {
    for (size_t i = 0; i < count; ++i) {
        dst[i] = Op::template Apply<W>(src[i]);
    }
}

template <class Op, class Tier, bool AlignedOutput, class T>
ORVEX_INLINE void RunFrame(const T* src, size_t count, T* dst) {
    using Full = typename Widths<T, Tier>::Full;
    if constexpr (Full::kLanes == 1) {
        RunScalarFrame<Op, Full>(src, count, dst);
    } else if constexpr (Full::kLanes * sizeof(T) == 64) {
        RunMaskedFrame<Op, Full, AlignedOutput>(src, count, dst);
    } else {
        RunVectorFrame<Op, Full, typename Widths<T, Tier>::Half, AlignedOutput>(src, count, dst);
    }
}

// Spare-lane fillers.
struct ZeroFiller {
    template <class T> static constexpr std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t> Filler() {
        return 0;
    }
};
struct OneFiller {
    template <class T> static constexpr std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t> Filler() {
        if constexpr (sizeof(T) == 4) {
            return 0x3F800000u;  // 1.0f
        } else {
            return 0x3FF0000000000000ull;  // 1.0
        }
    }
};

}  // namespace
}  // namespace NOrvex

#endif  // ORVEX_SRC_FRAME_H
