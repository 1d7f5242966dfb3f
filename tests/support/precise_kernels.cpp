#include "support/precise_kernels.h"

#include "orvex/orvex.h"
#include "orvex/orvex_c.h"

namespace NOrvexTest {

namespace {
bool Always() { return true; }
}  // namespace

#define ORVEX_PRECISE_ROWS(F, c)                                                                  \
    PreciseRow{EFunction::F, #F "PreciseAvx512", &NOrvex::F##PreciseAvx512, &NOrvex::HaveAvx512}, \
        PreciseRow{EFunction::F, #F "PreciseAvx2", &NOrvex::F##PreciseAvx2, &NOrvex::HaveAvx2},   \
        PreciseRow{EFunction::F, #F "PreciseAvx", &NOrvex::F##PreciseAvx, &NOrvex::HaveAvx},      \
        PreciseRow{EFunction::F, #F "PrecisePlain", &NOrvex::F##PrecisePlain, &Always},           \
        PreciseRow{EFunction::F, #F "Precise", &NOrvex::F##Precise, &Always}, PreciseRow {        \
        EFunction::F, "orvex_" #c "_precise_f32", &orvex_##c##_precise_f32, &Always               \
    }

const std::vector<PreciseRow>& PreciseKernels() {
    static const std::vector<PreciseRow> rows = {
        ORVEX_PRECISE_ROWS(Exp, exp),
        ORVEX_PRECISE_ROWS(Log, log),
        ORVEX_PRECISE_ROWS(Sigmoid, sigmoid),
        ORVEX_PRECISE_ROWS(Tanh, tanh),
    };
    return rows;
}

#undef ORVEX_PRECISE_ROWS

}  // namespace NOrvexTest
