#include "kernel_table.h"

#include <stdexcept>
#include <utility>

#include "orvex/orvex_c.h"

namespace NOrvex {
namespace NRegistry {
namespace {

std::string VariantSuffix(EVariant variant, bool aligned) {
    return std::string("_") + Info(variant).name + (aligned ? "_aligned" : "");
}

// Row I of the vector kernels, in the order VectorKernels() promises.
template <std::size_t I> KernelEntry VectorRow() {
    constexpr std::size_t kPerFunction = kVectorTierCount * kVariantCount * 2;
    constexpr auto F = static_cast<EFunction>(I / kPerFunction);
    constexpr auto Tier = static_cast<ETier>(kVectorTierCount - 1 - I % kPerFunction / (kVariantCount * 2));
    constexpr auto V = static_cast<EVariant>(I % (kVariantCount * 2) / 2);
    constexpr bool kAligned = I % 2 == 1;
    return {F, Tier, false, V, kAligned, KernelOf<F, Tier, V, kAligned, float>::value,
            KernelOf<F, Tier, V, kAligned, double>::value,
            std::string(Info(F).cppName) + Info(Tier).cppName + VariantSuffix(V, kAligned)};
}

template <std::size_t I> KernelEntry EntryRow() {
    constexpr auto F = static_cast<EFunction>(I / (kVariantCount * 2));
    constexpr auto V = static_cast<EVariant>(I % (kVariantCount * 2) / 2);
    constexpr bool kAligned = I % 2 == 1;
    return {F, ETier::Plain, true, V, kAligned, EntryOf<F, V, kAligned, float>::value,
            EntryOf<F, V, kAligned, double>::value, std::string(Info(F).cppName) + VariantSuffix(V, kAligned)};
}

template <std::size_t I> KernelEntry PlainRow() {
    constexpr auto F = static_cast<EFunction>(I);
    return {F, ETier::Plain, false, EVariant{}, false, KernelOf<F, ETier::Plain, EVariant{}, false, float>::value,
            KernelOf<F, ETier::Plain, EVariant{}, false, double>::value, std::string(Info(F).cppName) + "Plain"};
}

template <std::size_t... I> std::vector<KernelEntry> VectorRows(std::index_sequence<I...>) { return {VectorRow<I>()...}; }
template <std::size_t... I> std::vector<KernelEntry> EntryRows(std::index_sequence<I...>) { return {EntryRow<I>()...}; }
template <std::size_t... I> std::vector<KernelEntry> PlainRows(std::index_sequence<I...>) { return {PlainRow<I>()...}; }

}  // namespace

const std::vector<KernelEntry>& VectorKernels() {
    static const std::vector<KernelEntry> rows =
        VectorRows(std::make_index_sequence<kFunctionCount * kVectorTierCount * kVariantCount * 2>());
    return rows;
}

const std::vector<KernelEntry>& PlainKernels() {
    static const std::vector<KernelEntry> rows = PlainRows(std::make_index_sequence<kFunctionCount>());
    return rows;
}

const std::vector<KernelEntry>& EntryPoints() {
    static const std::vector<KernelEntry> rows = EntryRows(std::make_index_sequence<kFunctionCount * kVariantCount * 2>());
    return rows;
}

const KernelEntry& FindKernel(EFunction function, ETier tier, EVariant variant, bool aligned) {
    if (tier == ETier::Plain) return PlainKernels().at(static_cast<std::size_t>(function));
    for (const KernelEntry& row : VectorKernels()) {
        if (row.function == function && row.tier == tier && row.variant == variant && row.aligned == aligned) {
            return row;
        }
    }
    throw std::logic_error("no such kernel");
}

const KernelEntry& FindEntryPoint(EFunction function, EVariant variant, bool aligned) {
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
    static constexpr Probe kProbes[kTierCount] = {ORVEX_FOR_EACH_VECTOR_TIER(ORVEX_TIER_PROBE) & Always};
#undef ORVEX_TIER_PROBE
    return kProbes[static_cast<std::size_t>(tier)];
}

bool TierRunnable(ETier tier) { return TierProbe(tier)(); }

ETier DispatchedTier() {
    ETier tier;
    if (!TierOfName(orvex_tier(), tier)) throw std::logic_error("orvex_tier() names no tier");
    return tier;
}

}  // namespace NRegistry
}  // namespace NOrvex
