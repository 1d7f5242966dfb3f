// The C interface: every one of its functions gives exactly the bits of the C++ entry point it
// names, and orvex_tier names the tier the entry points route to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvex/orvex.h"
#include "orvex/orvex_c.h"
#include "support/inputs.h"
#include "support/kernels.h"

namespace {

using namespace NOrvexTest;

struct CRow {
    EFunction fn;
    const char* name32;
    KernelFn<float> c32, cpp32;
    const char* name64;
    KernelFn<double> c64, cpp64;
};

// Every function of the registry in every variant, unaligned and aligned.
#define ORVEX_C_ROW(func, Func_, cInfix, E, aligned, A)                                                      \
    CRow{EFunction::Func_,     "orvex_" #func #cInfix "_f32" #aligned, &orvex_##func##cInfix##_f32##aligned, \
         &NOrvex::Func_<E, A>, "orvex_" #func #cInfix "_f64" #aligned, &orvex_##func##cInfix##_f64##aligned, \
         &NOrvex::Func_<E, A>},
#define ORVEX_C_ROWS(Variant, name, E, cInfix, Func_, func) \
    ORVEX_C_ROW(func, Func_, cInfix, E, , false) ORVEX_C_ROW(func, Func_, cInfix, E, _aligned, true)
#define ORVEX_C_FUNCTION_ROWS(Func_, func, ...) ORVEX_FOR_EACH_VARIANT(ORVEX_C_ROWS, Func_, func)

// A named variant's C functions, each the C++ entry point of that name (orvex_exp_precise_f32 and
// ExpPrecise).
#define ORVEX_C_NAMED_ROW(Func_, func, Variant, cInfix, ...)                                  \
    CRow{EFunction::Func_,        "orvex_" #func #cInfix "_f32", &orvex_##func##cInfix##_f32, \
         &NOrvex::Func_##Variant, "orvex_" #func #cInfix "_f64", &orvex_##func##cInfix##_f64, \
         &NOrvex::Func_##Variant},

const CRow kRows[] = {ORVEX_FOR_EACH_FUNCTION(ORVEX_C_FUNCTION_ROWS) ORVEX_FOR_EACH_NAMED_KERNEL(ORVEX_C_NAMED_ROW)};

template <class T> void CheckSameBits(const char* name, EFunction fn, KernelFn<T> c, KernelFn<T> cpp) {
    // Special values and ordinary ones of the function's range, then random bit patterns; an
    // odd count, so that every kernel's tail runs too.
    std::vector<T> input = MixedInputs<T>(fn, 3001, 21, 2);
    const std::vector<T> random = RandomBitPatterns<T>(1000, 22);
    input.insert(input.end(), random.begin(), random.end());
    alignas(32) static T got[4001];
    alignas(32) static T want[4001];
    c(input.data(), input.size(), got);
    cpp(input.data(), input.size(), want);
    for (size_t i = 0; i < input.size(); ++i) {
        ASSERT_EQ(Hex(Bits(got[i])), Hex(Bits(want[i]))) << name << " input " << Hex(Bits(input[i]));
    }
}

TEST(CInterface, EveryFunctionGivesItsEntryPointsBits) {
    for (const CRow& row : kRows) {
        CheckSameBits<float>(row.name32, row.fn, row.c32, row.cpp32);
        CheckSameBits<double>(row.name64, row.fn, row.c64, row.cpp64);
    }
}

TEST(CInterface, TierIsTheDispatchedOne) {
    EXPECT_EQ(std::string(orvex_tier()), NOrvex::NRegistry::Info(ExpectedTier()).name);
}

}  // namespace
