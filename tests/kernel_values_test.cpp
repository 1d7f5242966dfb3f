// Every vector kernel against the known bit patterns and, on many random inputs, against the
// scalar model of its per-lane sequence.
#include <gtest/gtest.h>

#include <vector>

#include "support/golden.h"
#include "support/inputs.h"
#include "support/kernels.h"
#include "support/model.h"

namespace {

using namespace NOrvexTest;

// Each known value through every tier that has it, the AVX-512 kernels with the AVX2 ones' values.
TEST(KernelValues, KnownBitPatterns) {
    const CpuExpectation cpu = ExpectedCpu();
    int checked = 0;
    for (const GoldenCase& c : GoldenCases()) {
        for (const auto& variant : NOrvex::NRegistry::kVariants) {
            const int v = static_cast<int>(variant.id);
            for (const auto& tier : NOrvex::NRegistry::kTiers) {
                // Vector tiers this processor cannot run are skipped, so on such a processor
                // checked can stay at zero.
                if (tier.id == ETier::Plain || !NOrvex::NRegistry::TierRunnable(tier.id)) continue;
                const int column = GoldenColumn(ModelTier(tier.id));
                // Only columns marked as known hold an expected pattern; the others have nothing
                // to compare against.
                if (!c.known[v][column]) continue;
                // Both the unaligned and the aligned kernel of each row are checked. The 64-byte
                // aligned local arrays below meet the aligned variants' destination promise.
                for (bool aligned : {false, true}) {
                    const KernelRow& row = FindRow(c.func, tier.id, variant.id, aligned);
                    // A full 512-bit vector of the input, so the main-loop path is exercised too.
                    alignas(64) float f32[16];
                    alignas(64) double f64[8];
                    std::uint64_t got, gotFull;
                    if (c.isDouble) {
                        const double x = F64(c.input);
                        got = Bits(Single(row.f64, x));
                        for (double& v : f64) v = x;
                        // The kernel runs in place over the filled vector. The last lane, 16
                        // floats or 8 doubles into the 64 bytes, must equal the single-element
                        // result.
                        row.f64(f64, 8, f64);
                        gotFull = Bits(f64[7]);
                    } else {
                        const float x = F32(static_cast<std::uint32_t>(c.input));
                        got = Bits(Single(row.f32, x));
                        for (float& v : f32) v = x;
                        row.f32(f32, 16, f32);
                        gotFull = Bits(f32[15]);
                    }
                    EXPECT_EQ(Hex(got), Hex(c.expected[v][column])) << row.name << " " << c.note;
                    EXPECT_EQ(Hex(gotFull), Hex(c.expected[v][column])) << row.name << " full vector, " << c.note;
                    ++checked;
                }
            }
        }
    }
    // Zero checks fail the test only on a processor with AVX, where at least one vector tier is
    // expected to run.
    if (cpu.avx) {
        EXPECT_GT(checked, 0);
    }
}

class ModelComparison : public ::testing::TestWithParam<KernelRow> {
protected:
    void SetUp() override {
        if (!Runnable(GetParam())) GTEST_SKIP() << "this processor lacks the kernel's instruction set";
    }
};

template <class T> void CompareWithModel(const KernelRow& row, const std::vector<T>& input) {
    const Tier tier = ModelTier(row.tier);
    // Eight spare elements let dst step forward to a 32-byte boundary, skipping at most seven
    // floats or three doubles, so the aligned kernels' promise holds.
    std::vector<T> out(input.size() + 8);
    T* dst = out.data();
    while (reinterpret_cast<std::uintptr_t>(dst) % 32 != 0) ++dst;
    Pick<T>(row)(input.data(), input.size(), dst);
    size_t mismatches = 0;
    for (size_t i = 0; i < input.size(); ++i) {
        const T want = ModelEval(row.function, tier, row.variant, input[i]);
        // Every mismatch is counted, but only the first five are reported in full; the final
        // expectation gives the total.
        if (Bits(dst[i]) != Bits(want) && ++mismatches <= 5) {
            ADD_FAILURE() << row.name << (sizeof(T) == 4 ? " f32(" : " f64(") << Hex(Bits(input[i]))
                          << ") = " << Hex(Bits(dst[i])) << ", model " << Hex(Bits(want));
        }
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST_P(ModelComparison, RandomBitPatternsAndRandomValues) {
    const KernelRow& row = GetParam();
    const size_t n = SampleSize(1 << 18);
    // Each element type gets two inputs: raw random bit patterns, and values from MixedInputs for
    // the row's function.
    CompareWithModel<float>(row, RandomBitPatterns<float>(n, 21));
    CompareWithModel<float>(row, MixedInputs<float>(row.function, n, 22, 1));
    CompareWithModel<double>(row, RandomBitPatterns<double>(n, 23));
    CompareWithModel<double>(row, MixedInputs<double>(row.function, n, 24, 1));
}

std::vector<KernelRow> UnalignedKernels() {
    std::vector<KernelRow> rows;
    for (const KernelRow& row : VectorKernels()) {
        // Aligned rows and the variants the model does not cover are left out. The frame test
        // compares each aligned kernel with its unaligned twin.
        if (!row.aligned && ModelCovers(row.variant)) rows.push_back(row);
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Kernels, ModelComparison, testing::ValuesIn(UnalignedKernels()), RowName());

}  // namespace
