// The kernel table of the library (src/kernel_table.h) as the tests use it: every vector kernel
// and every public entry point, with what the frame tests need besides, so that a test over
// "all kernels" is one loop and a new kernel is a row of the registry.
#ifndef ORVEX_TESTS_KERNELS_H
#define ORVEX_TESTS_KERNELS_H

#include <iosfwd>
#include <string>
#include <vector>

#include "kernel_table.h"
#include "support/model.h"
#include "support/test_util.h"

namespace NOrvexTest {

using NOrvex::NRegistry::ETier;
using NOrvex::NRegistry::KernelEntry;

// "Exp", "Sigmoid".
const char* FuncName(EFunction fn);

struct KernelRow : KernelEntry {
    KernelFn<float> plain32;  // the plain kernel of the same function
    KernelFn<double> plain64;
    int vectorsPerPass;  // 4, or 2 for the logarithm and the precise class
    int vectorBytes;     // 32, or 64 for the AVX-512 kernels
};

// What gtest prints for a row, in messages and test lists: its name.
void PrintTo(const KernelRow& row, std::ostream* out);
// The row's name as the name generator of INSTANTIATE_TEST_SUITE_P: stable ctest names such as
// Kernels/Frame.EveryCountMatchesElementAlone/ExpAvx2_fast.
struct RowName {
    template <class ParamInfo> std::string operator()(const ParamInfo& info) const { return info.param.name; }
};

// Every vector kernel (kernel_table.h's order) ...
const std::vector<KernelRow>& VectorKernels();
// ... and every public entry point.
const std::vector<KernelRow>& Dispatchers();

// The vector kernel with the same function, tier and variant.
const KernelRow& FindRow(EFunction fn, ETier tier, EVariant variant, bool aligned);

// The tier the processor of this run should get (ExpectedCpu()): the best one it offers.
ETier ExpectedTier();

// Whether this processor can run the row's instructions.
bool Runnable(const KernelRow& row);

// The tier of the scalar model that a vector kernel must match: the AVX-512 kernels give the AVX2
// kernels' bits.
Tier ModelTier(ETier tier);

using NOrvex::NRegistry::Pick;
template <class T> KernelFn<T> PickPlain(const KernelRow& row);
template <> inline KernelFn<float> PickPlain<float>(const KernelRow& row) { return row.plain32; }
template <> inline KernelFn<double> PickPlain<double>(const KernelRow& row) { return row.plain64; }

// The kernel row a public entry point routes to in this process (the tier orvex_tier() names),
// or nullptr when that is the plain kernel.
const KernelRow* RoutedRow(const KernelRow& entry);
// That kernel, the plain one included.
template <class T> KernelFn<T> Routed(const KernelRow& entry) {
    const KernelRow* row = RoutedRow(entry);
    return row != nullptr ? Pick<T>(*row) : PickPlain<T>(entry);
}

}  // namespace NOrvexTest

#endif  // ORVEX_TESTS_KERNELS_H
