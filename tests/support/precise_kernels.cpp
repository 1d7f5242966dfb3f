/*
 * Builds, on the first call, the table of precise float kernels that PreciseKernels returns. Only
 * functions with a Precise variant get rows. Each such function gets one row per tier's kernel,
 * then its public entry point, then any named C functions for it. The row names live in a static
 * deque, so the const char* kept in each row stays valid for the whole process.
 */
#include "support/precise_kernels.h"

#include <deque>
#include <string>

#include "kernel_table.h"
#include "orvex/orvex_c.h"

namespace NOrvexTest {

namespace R = NOrvex::NRegistry;

const std::vector<PreciseRow>& PreciseKernels() {
    // A deque, because push_back keeps references to existing elements valid, so the c_str
    // pointers already stored in rows never dangle.
    static std::deque<std::string> names;  // the rows' names, kept for the process
    static const std::vector<PreciseRow> rows = [] {
// Each named kernel becomes one initializer: the text "orvex_" + fn + cInfix + "_f32" and the
// address of the C function with that name.
#define ORVEX_PRECISE_C_FUNCTION(Fn, fn, Variant, cInfix, ...) \
    {R::EFunction::Fn, "orvex_" #fn #cInfix "_f32", &orvex_##fn##cInfix##_f32},
        struct CFunction {
            R::EFunction fn;
            const char* name;
            KernelFn<float> f32;
        };
        static constexpr CFunction kCFunctions[] = {ORVEX_FOR_EACH_NAMED_KERNEL(ORVEX_PRECISE_C_FUNCTION)};
#undef ORVEX_PRECISE_C_FUNCTION
        std::vector<PreciseRow> all;
        for (const R::FunctionInfo& f : R::kFunctions) {
            if (!R::HasVariant(f.id, R::EVariant::Precise)) continue;
            for (const R::TierInfo& tier : R::kTiers) {
                const R::KernelEntry& k = R::FindKernel(f.id, tier.id, R::EVariant::Precise, false);
                names.push_back(std::string(f.cppName) + "Precise" + tier.cppName);
                // Tier kernels take their tier's probe; the entry point and the C functions take
                // the plain-tier probe.
                all.push_back({f.id, names.back().c_str(), k.f32, R::TierProbe(tier.id)});
            }
            names.push_back(std::string(f.cppName) + "Precise");
            all.push_back({f.id, names.back().c_str(), R::FindEntryPoint(f.id, R::EVariant::Precise, false).f32,
                           R::TierProbe(R::ETier::Plain)});
            for (const CFunction& c : kCFunctions) {
                if (c.fn == f.id) all.push_back({f.id, c.name, c.f32, R::TierProbe(R::ETier::Plain)});
            }
        }
        return all;
    }();
    return rows;
}

}  // namespace NOrvexTest
