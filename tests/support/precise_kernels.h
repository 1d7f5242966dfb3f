// The precise float kernels of every tier, the public entry points and the C functions, as one
// table, so that a test over "every precise kernel" is one loop.
#ifndef ORVEX_TESTS_PRECISE_KERNELS_H
#define ORVEX_TESTS_PRECISE_KERNELS_H

#include <ostream>
#include <vector>

#include "support/model.h"
#include "support/test_util.h"

namespace NOrvexTest {

struct PreciseRow {
    EFunction fn;
    const char* name;  // e.g. "ExpPreciseAvx2", "ExpPrecise", "orvex_exp_precise_f32"
    KernelFn<float> f32;
    bool (*runnable)();  // whether this processor has the row's instruction set
};

// What gtest prints for a row: its name.
inline void PrintTo(const PreciseRow& row, std::ostream* out) { *out << row.name; }

// Per function: the AVX-512, AVX2, AVX and plain kernels, the public entry point and the C
// function, in that order.
const std::vector<PreciseRow>& PreciseKernels();

}  // namespace NOrvexTest

#endif  // ORVEX_TESTS_PRECISE_KERNELS_H
