// The bit-exact results the vector kernels are known to give, one row per input.
#ifndef ORVEX_TESTS_GOLDEN_H
#define ORVEX_TESTS_GOLDEN_H

#include <cstdint>
#include <vector>

#include "support/model.h"

namespace NOrvexTest {

struct GoldenCase {
    EFunction func;
    bool isDouble;
    std::uint64_t input;  // bit pattern; a float in the low 32 bits
    // [variant][column: 0 = the AVX kernels' bits, 1 = the AVX2 (and AVX-512) kernels' bits];
    // a variant's slots stay unknown until its rows give them.
    bool known[NOrvex::NRegistry::kVariantCount][2];
    std::uint64_t expected[NOrvex::NRegistry::kVariantCount][2];  // bit patterns, same indexing
    const char* note;  // what the row checks, e.g. "e^1", "threshold sqrt(1/2)"
};

// Every row has at least one known slot. Rows whose slots differ between the tiers are the ones
// that tell a fused from an unfused sequence.
const std::vector<GoldenCase>& GoldenCases();

// The column of a tier's kernels in GoldenCase::known and expected.
inline int GoldenColumn(Tier tier) { return tier == Tier::Avx2 ? 1 : 0; }

}  // namespace NOrvexTest

#endif  // ORVEX_TESTS_GOLDEN_H
