// The table of every kernel and public entry point, at run time, for the tests and the tools
// (ulp, accuracy, peers): one row per function, tier, variant and output alignment, named and
// ordered the same way for all of them. Built from registry.h and kernel_of.h; not part of the
// library (the static library orvex_kernel_table), so it adds no exported symbol.
#ifndef ORVEX_SRC_KERNEL_TABLE_H
#define ORVEX_SRC_KERNEL_TABLE_H

#include <string>
#include <vector>

#include "kernel_of.h"
#include "registry.h"

namespace NOrvex {
namespace NRegistry {

struct KernelEntry {
    EFunction function;
    ETier tier;       // the tier whose instructions it runs; Plain for an entry point
    bool entryPoint;  // a public entry point, which dispatches to ChosenTier()'s kernel
    EVariant variant;
    bool aligned;  // the AlignedOutput form
    Kernel<float> f32;
    Kernel<double> f64;
    std::string name;  // "ExpAvx2_exact_aligned", "ExpPlain", "Exp_fast"
};

template <class T> Kernel<T> Pick(const KernelEntry& entry);
template <> inline Kernel<float> Pick<float>(const KernelEntry& entry) { return entry.f32; }
template <> inline Kernel<double> Pick<double>(const KernelEntry& entry) { return entry.f64; }

// Every vector kernel: by function, then tier from the lowest to the best, then variant of the
// template switch, the unaligned form before the aligned one; then the named variants' kernels
// (one form, aligned = false), in ORVEX_FOR_EACH_NAMED_KERNEL's order, best tier first.
const std::vector<KernelEntry>& VectorKernels();
// The plain kernels: one per function for all the variants of the template switch (variant
// Fast), then one per named variant's function.
const std::vector<KernelEntry>& PlainKernels();
// The public entry points: by function, then variant, unaligned first; then the named ones.
const std::vector<KernelEntry>& EntryPoints();

// The kernel of a function in a tier; for the plain tier its plain kernel of that variant
// whatever the alignment. A named variant has one form, whatever `aligned` asks.
const KernelEntry& FindKernel(EFunction function, ETier tier, EVariant variant, bool aligned);
const KernelEntry& FindEntryPoint(EFunction function, EVariant variant, bool aligned);

// The tier's probe from orvex/orvex.h (HaveAvx2), or one that is always true for the plain tier.
using Probe = bool (*)();
Probe TierProbe(ETier tier);
// Whether this processor runs the tier.
bool TierRunnable(ETier tier);
// The tier the public entry points use in this process, as orvex_tier() names it.
ETier DispatchedTier();

}  // namespace NRegistry
}  // namespace NOrvex

#endif  // ORVEX_SRC_KERNEL_TABLE_H
