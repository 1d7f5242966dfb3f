// Every kernel and public entry point, named at compile time by registry values:
//   KernelOf<F, Tier, V, AlignedOutput, T>::value   e.g. &ExpAvx2<true, false> for float,
//                                                   &ExpPlain for the plain tier
//   EntryOf<F, V, AlignedOutput, T>::value          e.g. &Exp<true, false>
// (a named variant's kernels and entry points, ExpPreciseAvx2 and ExpPrecise, whatever AlignedOutput)
// generated from the lists of registry.h, so that the dispatch and the kernel table never name a
// kernel by hand. Baseline code: only pointers to the kernels of orvex/orvex.h.
#ifndef ORVEX_SRC_KERNEL_OF_H
#define ORVEX_SRC_KERNEL_OF_H

#include <cstddef>

#include "orvex/orvex.h"
#include "registry.h"

namespace NOrvex {
namespace NRegistry {

template <class T> using Kernel = void (*)(const T* src, std::size_t count, T* dst);

template <EFunction F, ETier Tier, EVariant V, bool AlignedOutput, class T> struct KernelOf;
template <EFunction F, EVariant V, bool AlignedOutput, class T> struct EntryOf;

#define ORVEX_KERNEL_OF_VECTOR(Fn, fn, option, title, Tier)                                 \
    template <EVariant V, bool AlignedOutput, class T>                                      \
    struct KernelOf<EFunction::Fn, ETier::Tier, V, AlignedOutput, T> {                      \
        static constexpr Kernel<T> value = &NOrvex::Fn##Tier<Info(V).exact, AlignedOutput>; \
    };
#define ORVEX_KERNEL_OF_TIER(Tier, ...) ORVEX_FOR_EACH_FUNCTION(ORVEX_KERNEL_OF_VECTOR, Tier)
ORVEX_FOR_EACH_VECTOR_TIER(ORVEX_KERNEL_OF_TIER)

// One plain kernel serves every variant and both output alignments.
#define ORVEX_KERNEL_OF_PLAIN(Fn, ...)                                                                      \
    template <EVariant V, bool AlignedOutput, class T>                                                      \
    struct KernelOf<EFunction::Fn, ETier::Plain, V, AlignedOutput, T> {                                     \
        static constexpr Kernel<T> value = &NOrvex::Fn##Plain;                                              \
    };                                                                                                      \
    template <EVariant V, bool AlignedOutput, class T> struct EntryOf<EFunction::Fn, V, AlignedOutput, T> { \
        static constexpr Kernel<T> value = &NOrvex::Fn<Info(V).exact, AlignedOutput>;                       \
    };
ORVEX_FOR_EACH_FUNCTION(ORVEX_KERNEL_OF_PLAIN)

// The named variants: their own kernels and entry points, one for both alignments.
#define ORVEX_KERNEL_OF_NAMED_VECTOR(Tier, name, Probe, requirement, Fn, Variant)      \
    template <bool AlignedOutput, class T>                                             \
    struct KernelOf<EFunction::Fn, ETier::Tier, EVariant::Variant, AlignedOutput, T> { \
        static constexpr Kernel<T> value = &NOrvex::Fn##Variant##Tier;                 \
    };
#define ORVEX_KERNEL_OF_NAMED(Fn, fn, Variant, ...)                                                             \
    ORVEX_FOR_EACH_VECTOR_TIER(ORVEX_KERNEL_OF_NAMED_VECTOR, Fn, Variant)                                       \
    template <bool AlignedOutput, class T>                                                                      \
    struct KernelOf<EFunction::Fn, ETier::Plain, EVariant::Variant, AlignedOutput, T> {                         \
        static constexpr Kernel<T> value = &NOrvex::Fn##Variant##Plain;                                         \
    };                                                                                                          \
    template <bool AlignedOutput, class T> struct EntryOf<EFunction::Fn, EVariant::Variant, AlignedOutput, T> { \
        static constexpr Kernel<T> value = &NOrvex::Fn##Variant;                                                \
    };
ORVEX_FOR_EACH_NAMED_KERNEL(ORVEX_KERNEL_OF_NAMED)

#undef ORVEX_KERNEL_OF_VECTOR
#undef ORVEX_KERNEL_OF_TIER
#undef ORVEX_KERNEL_OF_PLAIN
#undef ORVEX_KERNEL_OF_NAMED_VECTOR
#undef ORVEX_KERNEL_OF_NAMED

}  // namespace NRegistry
}  // namespace NOrvex

#endif  // ORVEX_SRC_KERNEL_OF_H
