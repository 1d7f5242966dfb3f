/*
 * Builds the run-time tables of kernels and entry points that the tests and tools read, and looks
 * rows up in them. Each table is a function-local static, built on its first call and kept for the
 * process, so returned references stay valid. The template-switch rows are expanded from an index
 * sequence, and each index is decoded into function, tier, variant and alignment. The named
 * variants' rows are then appended through the registry macros. Lookups scan linearly and throw
 * std::logic_error on a miss.
 */
#include "kernel_table.h"

#include <stdexcept>
#include <utility>

#include "orvex/orvex_c.h"

namespace NOrvex {
namespace NRegistry {
namespace {

// The suffix is "_" plus the variant's name, and "_aligned" only for the aligned form, as in
// "ExpAvx2_exact_aligned".
std::string VariantSuffix(EVariant variant, bool aligned) {
    return std::string("_") + Info(variant).name + (aligned ? "_aligned" : "");
}

template <EFunction F, ETier Tier, EVariant V, bool Aligned> KernelEntry VectorRow() {
    return {F,
            Tier,
            false,
            V,
            Aligned,
            KernelOf<F, Tier, V, Aligned, float>::value,
            KernelOf<F, Tier, V, Aligned, double>::value,
            std::string(Info(F).cppName) + Info(Tier).cppName + VariantSuffix(V, Aligned)};
}

template <EFunction F, EVariant V, bool Aligned> KernelEntry EntryRow() {
    return {F,
            ETier::Plain,
            true,
            V,
            Aligned,
            EntryOf<F, V, Aligned, float>::value,
            EntryOf<F, V, Aligned, double>::value,
            std::string(Info(F).cppName) + VariantSuffix(V, Aligned)};
}

// Switch variants get no infix, so each function has one plain name, such as "ExpPlain". A named
// variant adds its cppName before "Plain".
template <EFunction F, EVariant V> KernelEntry PlainRow() {
    return {F,
            ETier::Plain,
            false,
            V,
            false,
            KernelOf<F, ETier::Plain, V, false, float>::value,
            KernelOf<F, ETier::Plain, V, false, double>::value,
            std::string(Info(F).cppName) + (Info(V).named ? Info(V).cppName : "") + "Plain"};
}

// The variants of the template switch, in the orders the functions below promise, by index.
template <std::size_t I> KernelEntry SwitchVectorRow() {
    constexpr std::size_t kPerFunction = kVectorTierCount * kSwitchVariantCount * 2;
    constexpr auto F = static_cast<EFunction>(I / kPerFunction);
    constexpr auto Tier = static_cast<ETier>(kVectorTierCount - 1 - I % kPerFunction / (kSwitchVariantCount * 2));
    constexpr auto V = static_cast<EVariant>(I % (kSwitchVariantCount * 2) / 2);
    return VectorRow<F, Tier, V, I % 2 == 1>();
}
template <std::size_t I> KernelEntry SwitchEntryRow() {
    constexpr auto F = static_cast<EFunction>(I / (kSwitchVariantCount * 2));
    constexpr auto V = static_cast<EVariant>(I % (kSwitchVariantCount * 2) / 2);
    return EntryRow<F, V, I % 2 == 1>();
}
// EVariant{} is value 0, the variant that every plain switch row is stored under.
template <std::size_t I> KernelEntry SwitchPlainRow() { return PlainRow<static_cast<EFunction>(I), EVariant{}>(); }

template <std::size_t... I> std::vector<KernelEntry> VectorRows(std::index_sequence<I...>) {
    return {SwitchVectorRow<I>()...};
}
template <std::size_t... I> std::vector<KernelEntry> EntryRows(std::index_sequence<I...>) {
    return {SwitchEntryRow<I>()...};
}
template <std::size_t... I> std::vector<KernelEntry> PlainRows(std::index_sequence<I...>) {
    return {SwitchPlainRow<I>()...};
}

}  // namespace

// The named variants' rows follow those of the template switch.
#define ORVEX_TABLE_NAMED_TIER(Tier, name, Probe, requirement, Fn, Variant) \
    rows.push_back(VectorRow<EFunction::Fn, ETier::Tier, EVariant::Variant, false>());
#define ORVEX_TABLE_NAMED_VECTOR(Fn, fn, Variant, ...) ORVEX_FOR_EACH_VECTOR_TIER(ORVEX_TABLE_NAMED_TIER, Fn, Variant)
#define ORVEX_TABLE_NAMED_ENTRY(Fn, fn, Variant, ...) \
    rows.push_back(EntryRow<EFunction::Fn, EVariant::Variant, false>());
#define ORVEX_TABLE_NAMED_PLAIN(Fn, fn, Variant, ...) rows.push_back(PlainRow<EFunction::Fn, EVariant::Variant>());

// Switch rows come first, in index order, and the named variants' rows follow in
// ORVEX_FOR_EACH_NAMED_KERNEL's order.
const std::vector<KernelEntry>& VectorKernels() {
    static const std::vector<KernelEntry> table = [] {
        std::vector<KernelEntry> rows =
            VectorRows(std::make_index_sequence<kFunctionCount * kVectorTierCount * kSwitchVariantCount * 2>());
        ORVEX_FOR_EACH_NAMED_KERNEL(ORVEX_TABLE_NAMED_VECTOR)
        return rows;
    }();
    return table;
}

const std::vector<KernelEntry>& PlainKernels() {
    static const std::vector<KernelEntry> table = [] {
        std::vector<KernelEntry> rows = PlainRows(std::make_index_sequence<kFunctionCount>());
        ORVEX_FOR_EACH_NAMED_KERNEL(ORVEX_TABLE_NAMED_PLAIN)
        return rows;
    }();
    return table;
}

const std::vector<KernelEntry>& EntryPoints() {
    static const std::vector<KernelEntry> table = [] {
        std::vector<KernelEntry> rows = EntryRows(std::make_index_sequence<kFunctionCount * kSwitchVariantCount * 2>());
        ORVEX_FOR_EACH_NAMED_KERNEL(ORVEX_TABLE_NAMED_ENTRY)
        return rows;
    }();
    return table;
}

#undef ORVEX_TABLE_NAMED_TIER
#undef ORVEX_TABLE_NAMED_VECTOR
#undef ORVEX_TABLE_NAMED_ENTRY
#undef ORVEX_TABLE_NAMED_PLAIN

// For the plain tier, `aligned` is ignored and a switch variant is mapped to the single row stored
// under EVariant{}.
const KernelEntry& FindKernel(EFunction function, ETier tier, EVariant variant, bool aligned) {
    if (tier == ETier::Plain) {
        // One plain kernel serves all the variants of the template switch.
        const EVariant plainVariant = Info(variant).named ? variant : EVariant{};
        for (const KernelEntry& row : PlainKernels()) {
            if (row.function == function && row.variant == plainVariant) return row;
        }
        throw std::logic_error("no such plain kernel");
    }
    // Named variants have only unaligned rows, so an aligned request is folded onto that row
    // instead of failing.
    if (Info(variant).named) aligned = false;
    for (const KernelEntry& row : VectorKernels()) {
        if (row.function == function && row.tier == tier && row.variant == variant && row.aligned == aligned) {
            return row;
        }
    }
    throw std::logic_error("no such kernel");
}

const KernelEntry& FindEntryPoint(EFunction function, EVariant variant, bool aligned) {
    if (Info(variant).named) aligned = false;
    for (const KernelEntry& row : EntryPoints()) {
        if (row.function == function && row.variant == variant && row.aligned == aligned) return row;
    }
    throw std::logic_error("no such entry point");
}

namespace {
bool Always() { return true; }
}  // namespace

Probe TierProbe(ETier tier) {
#define ORVEX_TIER_PROBE(Name, name, Probe, ...) &Probe,
    // The vector tiers' probes come first, then Always, so Plain must be the last ETier value and
    // kTierCount must equal the vector tier count plus one.
    static constexpr Probe kProbes[kTierCount] = {ORVEX_FOR_EACH_VECTOR_TIER(ORVEX_TIER_PROBE) & Always};
#undef ORVEX_TIER_PROBE
    return kProbes[static_cast<std::size_t>(tier)];
}

bool TierRunnable(ETier tier) { return TierProbe(tier)(); }

ETier DispatchedTier() {
    ETier tier;
    // orvex_tier() reports the dispatch by name, and TierOfName maps that name back to an ETier.
    // An unknown name throws instead of returning an unset tier.
    if (!TierOfName(orvex_tier(), tier)) throw std::logic_error("orvex_tier() names no tier");
    return tier;
}

}  // namespace NRegistry
}  // namespace NOrvex
