// The public entry points: each reads the tier chosen for this process (tier_choice.h) and
// tail-calls exactly one kernel with its arguments unchanged. Baseline code.
#include <cstddef>

#include "kernel_of.h"
#include "orvex/orvex.h"
#include "tier_choice.h"

namespace NOrvex {
namespace NDetail {

std::atomic<unsigned char> chosenTier{NRegistry::kTierCount};

__attribute__((noinline, cold)) NRegistry::ETier ChooseTier() {
#define ORVEX_TIER_PROBE(Name, name, Probe, ...) &Probe,
    static constexpr bool (*kProbes[])() = {ORVEX_FOR_EACH_VECTOR_TIER(ORVEX_TIER_PROBE)};
#undef ORVEX_TIER_PROBE
    std::size_t tier = 0;
    while (tier < NRegistry::kVectorTierCount && !kProbes[tier]()) ++tier;
    chosenTier.store(static_cast<unsigned char>(tier), std::memory_order_relaxed);
    return static_cast<NRegistry::ETier>(tier);
}

}  // namespace NDetail

namespace {

using namespace NRegistry;

// The tiers are tested best first, so the machines that matter most pay one compare; an unset
// choice matches none of them, is made, and the call starts over.
template <EFunction F, EVariant V, bool AlignedOutput, class T, std::size_t I = 0>
inline __attribute__((always_inline)) void Route(unsigned char tier, const T* src, size_t count, T* dst) {
    if constexpr (I < kTierCount) {
        if (tier == I) return KernelOf<F, static_cast<ETier>(I), V, AlignedOutput, T>::value(src, count, dst);
        return Route<F, V, AlignedOutput, T, I + 1>(tier, src, count, dst);
    } else {
        NDetail::ChooseTier();
        return EntryOf<F, V, AlignedOutput, T>::value(src, count, dst);
    }
}

}  // namespace

#define ORVEX_INSTANTIATE_ENTRY(Variant, name, Exact, cInfix, T, Fn) \
    template void Fn<Exact, false>(const T*, size_t, T*);            \
    template void Fn<Exact, true>(const T*, size_t, T*);
#define ORVEX_DEFINE_ENTRY(T, type, Fn)                                                     \
    template <bool Exact, bool AlignedOutput> void Fn(const T* src, size_t count, T* dst) { \
        return Route<EFunction::Fn, VariantOf(Exact), AlignedOutput>(                       \
            NDetail::chosenTier.load(std::memory_order_relaxed), src, count, dst);          \
    }                                                                                       \
    ORVEX_FOR_EACH_VARIANT(ORVEX_INSTANTIATE_ENTRY, T, Fn)
#define ORVEX_DEFINE_ENTRIES(Fn, ...) ORVEX_FOR_EACH_TYPE(ORVEX_DEFINE_ENTRY, Fn)

ORVEX_FOR_EACH_FUNCTION(ORVEX_DEFINE_ENTRIES)

// The named variants' entry points, e.g. ExpPrecise.
#define ORVEX_DEFINE_NAMED_ENTRY(T, type, Fn, Variant)                                                             \
    void Fn##Variant(const T* src, size_t count, T* dst) {                                                         \
        return Route<EFunction::Fn, EVariant::Variant, false>(NDetail::chosenTier.load(std::memory_order_relaxed), \
                                                              src, count, dst);                                    \
    }
#define ORVEX_DEFINE_NAMED_ENTRIES(Fn, fn, Variant, ...) ORVEX_FOR_EACH_TYPE(ORVEX_DEFINE_NAMED_ENTRY, Fn, Variant)

ORVEX_FOR_EACH_NAMED_KERNEL(ORVEX_DEFINE_NAMED_ENTRIES)

#undef ORVEX_INSTANTIATE_ENTRY
#undef ORVEX_DEFINE_ENTRY
#undef ORVEX_DEFINE_ENTRIES
#undef ORVEX_DEFINE_NAMED_ENTRY
#undef ORVEX_DEFINE_NAMED_ENTRIES

}  // namespace NOrvex
