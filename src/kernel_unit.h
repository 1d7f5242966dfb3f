// Defines one vector kernel family, float and double, in every variant of registry.h and both
// AlignedOutput forms, on top of the frame. Used by the tier units under avx/, avx2/ and avx512/,
// which are built with their tier's flags; everything the definitions call has internal linkage.
//
//   ORVEX_DEFINE_KERNEL(ExpAvx2, ExpOp, TierAvx2)   defines NOrvex::ExpAvx2<Exact, AlignedOutput>
//                                                   as RunFrame<ExpOp<variant of Exact>, TierAvx2, ...>
#ifndef ORVEX_SRC_KERNEL_UNIT_H
#define ORVEX_SRC_KERNEL_UNIT_H

#include "frame.h"
#include "orvex/orvex.h"
#include "registry.h"

#define ORVEX_INSTANTIATE_KERNEL(Variant, name, Exact, cInfix, T, type, Name) \
    template void Name<Exact, false>(const T*, size_t, T*);                   \
    template void Name<Exact, true>(const T*, size_t, T*);
#define ORVEX_DEFINE_KERNEL_TYPE(T, type, Name, Op, Tier)                                     \
    template <bool Exact, bool AlignedOutput> void Name(const T* src, size_t count, T* dst) { \
        RunFrame<Op<NRegistry::VariantOf(Exact)>, Tier, AlignedOutput>(src, count, dst);      \
    }                                                                                         \
    ORVEX_FOR_EACH_VARIANT(ORVEX_INSTANTIATE_KERNEL, T, type, Name)
#define ORVEX_DEFINE_KERNEL(Name, Op, Tier) ORVEX_FOR_EACH_TYPE(ORVEX_DEFINE_KERNEL_TYPE, Name, Op, Tier)

// The precise kernels of a function on a tier, float and double (the registry's named variant
// Precise), e.g.
//   ORVEX_DEFINE_PRECISE_KERNELS(Exp, Avx2)   defines NOrvex::ExpPreciseAvx2 for float and double
// from the operations ExpPreciseOp (precise.h) and ExpPreciseF64Op (precise_f64.h), which the unit
// includes: through the frame, with unaligned stores whatever dst's alignment (the plain tier's
// double kernel one lane at a time).
#define ORVEX_DEFINE_PRECISE_KERNELS(Fn, TierName)                             \
    void Fn##Precise##TierName(const float* src, size_t count, float* dst) {   \
        RunFrame<Fn##PreciseOp, Tier##TierName, false>(src, count, dst);       \
    }                                                                          \
    void Fn##Precise##TierName(const double* src, size_t count, double* dst) { \
        RunPrecise<Fn##PreciseF64Op, Tier##TierName>(src, count, dst);         \
    }

#endif  // ORVEX_SRC_KERNEL_UNIT_H
