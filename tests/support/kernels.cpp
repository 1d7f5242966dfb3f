/*
 * Turns the registry's kernel entries into test rows. Each row gains the plain kernels of its
 * function and variant, plus its pass and vector widths. Also answers which tier this processor
 * should get and where an entry point routes. The row tables are built once, on first use, and
 * handed out by reference.
 */
#include "support/kernels.h"

#include <ostream>
#include <stdexcept>

namespace NOrvexTest {

namespace R = NOrvex::NRegistry;

const char* FuncName(EFunction fn) { return R::Info(fn).cppName; }

void PrintTo(const KernelRow& row, std::ostream* out) { *out << row.name; }

namespace {

// Rows keep the entries' order. An entry point at the AVX-512 tier still gets 32 vector bytes,
// because only non-entry AVX-512 rows get 64.
std::vector<KernelRow> Rows(const std::vector<KernelEntry>& entries) {
    std::vector<KernelRow> rows;
    for (const KernelEntry& entry : entries) {
        const KernelEntry& plain = R::FindKernel(entry.function, ETier::Plain, entry.variant, false);
        // Passes of two vectors for the logarithm and the precise class, four for the others.
        const bool twoPerPass = entry.function == EFunction::Log || entry.variant == EVariant::Precise;
        rows.push_back({entry, plain.f32, plain.f64, twoPerPass ? 2 : 4,
                        !entry.entryPoint && entry.tier == ETier::Avx512 ? 64 : 32});
    }
    return rows;
}

}  // namespace

const std::vector<KernelRow>& VectorKernels() {
    // A function-local static is built on the first call, so the returned reference stays valid
    // for the rest of the program.
    static const std::vector<KernelRow> rows = Rows(R::VectorKernels());
    return rows;
}

const std::vector<KernelRow>& Dispatchers() {
    static const std::vector<KernelRow> rows = Rows(R::EntryPoints());
    return rows;
}

// Linear search of the vector kernels, where the first match wins. A missing combination throws
// instead of returning a reference.
const KernelRow& FindRow(EFunction fn, ETier tier, EVariant variant, bool aligned) {
    for (const KernelRow& row : VectorKernels()) {
        if (row.function == fn && row.tier == tier && row.variant == variant && row.aligned == aligned) {
            return row;
        }
    }
    throw std::logic_error("no such kernel");
}

ETier ExpectedTier() {
    const CpuExpectation cpu = ExpectedCpu();
    // Takes the first tier, in kTiers' order, that the expected CPU offers. Plain always
    // qualifies, so any tiers listed after it are never reached.
    for (const R::TierInfo& tier : R::kTiers) {
        switch (tier.id) {
            case ETier::Avx512:
                if (cpu.avx512) return tier.id;
                break;
            case ETier::Avx2:
                if (cpu.avx2) return tier.id;
                break;
            case ETier::Avx:
                if (cpu.avx) return tier.id;
                break;
            case ETier::Plain: return tier.id;
        }
    }
    return ETier::Plain;
}

bool Runnable(const KernelRow& row) { return row.entryPoint || R::TierRunnable(row.tier); }

// Every tier except Avx, including Plain and Avx512, maps to the Avx2 model.
Tier ModelTier(ETier tier) { return tier == ETier::Avx ? Tier::Avx : Tier::Avx2; }

// If the dispatched tier is not plain and no vector kernel matches it, FindRow throws.
const KernelRow* RoutedRow(const KernelRow& entry) {
    const ETier tier = R::DispatchedTier();
    return tier == ETier::Plain ? nullptr : &FindRow(entry.function, tier, entry.variant, entry.aligned);
}

}  // namespace NOrvexTest
