// The references of float and double inputs.
#include "reference.h"

#include <cmath>
#include <cstring>

namespace NOrvexUlp {

const char* FunctionName(EFunction f) { return NOrvex::NRegistry::Info(f).option; }

bool FunctionOf(const std::string& name, EFunction& f) { return NOrvex::NRegistry::FunctionOfOption(name.c_str(), f); }

double FloatReference(EFunction f, float x) {
    const double w = x;
    switch (f) {
        case EFunction::Exp: return std::exp(w);
        case EFunction::Log: return std::log(w);
        case EFunction::Sigmoid: return 1.0 / (1.0 + std::exp(-w));
        case EFunction::Tanh: break;
    }
    return std::tanh(w);
}

bool NearestFloatIfFar(double r, std::uint32_t& bits) {
    const double a = std::fabs(r);
    float f = static_cast<float>(r);  // to nearest: right whenever r is off the margin
    std::memcpy(&bits, &f, sizeof bits);
    if (a == 0 || !(a < 0x1p128)) return true;  // zeros and infinities
    // For |r| >= 2^-126 the boundaries are where the low 29 significand bits of r are 2^28, in
    // units of 2^-29 s; below, the low 29 bits of |r| + 2^-126 count |r| in units of
    // 2^-178 = 2^-29 s (the addition rounds by at most 2^-30 s).
    const double t = a < 0x1p-126 ? a + 0x1p-126 : a;
    std::uint64_t u;
    std::memcpy(&u, &t, sizeof u);
    const std::uint64_t low = u & 0x1FFFFFFFu;
    const std::uint64_t distance = low > 0x10000000u ? low - 0x10000000u : 0x10000000u - low;
    return distance > (std::uint64_t{1} << 13);  // 2^-16 s
}

ExactFloat CorrectlyRoundedByMpfr(EFunction f, float x) {
    // 200 bits: no float input's exact value but 0, 1/2 and 1 (all floats) comes anywhere near
    // 2^-150 of a float rounding boundary.
    mpfr_t v, t;
    mpfr_init2(v, 200);
    mpfr_init2(t, 200);
    mpfr_set_flt(t, x, MPFR_RNDN);
    switch (f) {
        case EFunction::Exp: mpfr_exp(v, t, MPFR_RNDN); break;
        case EFunction::Log: mpfr_log(v, t, MPFR_RNDN); break;
        case EFunction::Tanh: mpfr_tanh(v, t, MPFR_RNDN); break;
        case EFunction::Sigmoid:
            mpfr_neg(t, t, MPFR_RNDN);
            mpfr_exp(t, t, MPFR_RNDN);
            mpfr_add_ui(t, t, 1, MPFR_RNDN);
            mpfr_ui_div(v, 1, t, MPFR_RNDN);
            break;
    }
    ExactFloat result{0, 0.5};
    float y;
    if (mpfr_inf_p(v) || mpfr_zero_p(v)) {
        y = mpfr_get_flt(v, MPFR_RNDN);
    } else {
        // 24 bits, then the float exponent range: the subnormal grid and overflow to infinity.
        const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
        mpfr_t r;
        mpfr_init2(r, 24);
        int inexact = mpfr_set(r, v, MPFR_RNDN);
        mpfr_set_emin(-148);
        mpfr_set_emax(128);
        inexact = mpfr_check_range(r, inexact, MPFR_RNDN);
        mpfr_subnormalize(r, inexact, MPFR_RNDN);
        y = mpfr_get_flt(r, MPFR_RNDN);
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
        mpfr_clear(r);
        // |v| / s - floor(|v| / s) - 1/2, s the float spacing at |v| in [2^(e-1), 2^e).
        mpfr_abs(t, v, MPFR_RNDN);
        const long e = mpfr_get_exp(t);
        mpfr_mul_2si(t, t, -(e - 1 < -126 ? -149 : e - 1 - 23), MPFR_RNDN);
        mpfr_frac(t, t, MPFR_RNDN);
        mpfr_sub_d(t, t, 0.5, MPFR_RNDN);
        result.distance = std::fabs(mpfr_get_d(t, MPFR_RNDN));
    }
    std::memcpy(&result.bits, &y, sizeof y);
    mpfr_clear(v);
    mpfr_clear(t);
    // Called from any thread, rarely (only near a rounding boundary): MPFR's per-thread caches
    // of constants are released at once, so that no thread ends with them still allocated.
    mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
    return result;
}

std::uint32_t CorrectlyRoundedFloat(EFunction f, float x, double r) {
    std::uint32_t bits;
    return NearestFloatIfFar(r, bits) ? bits : CorrectlyRoundedByMpfr(f, x).bits;
}

void DoubleReference(EFunction f, double x, mpfr_t r, mpfr_t scratch) {
    switch (f) {
        case EFunction::Exp:
            mpfr_set_d(scratch, x, MPFR_RNDN);
            mpfr_exp(r, scratch, MPFR_RNDN);
            return;
        case EFunction::Log:
            mpfr_set_d(scratch, x, MPFR_RNDN);
            mpfr_log(r, scratch, MPFR_RNDN);  // NaN below 0, -infinity at +-0
            return;
        case EFunction::Sigmoid:
            mpfr_set_d(scratch, -x, MPFR_RNDN);
            mpfr_exp(scratch, scratch, MPFR_RNDN);  // +infinity beyond MPFR's range: the sigmoid is then 0
            mpfr_add_ui(scratch, scratch, 1, MPFR_RNDN);
            mpfr_ui_div(r, 1, scratch, MPFR_RNDN);
            return;
        case EFunction::Tanh: break;
    }
    mpfr_set_d(scratch, x, MPFR_RNDN);
    mpfr_tanh(r, scratch, MPFR_RNDN);
}

std::uint64_t CorrectlyRoundedDouble(EFunction f, double x, const mpfr_t r) {
    constexpr mpfr_prec_t kMaxPrecision = 1 << 16;
    constexpr int kDoubleBits = 53;
    constexpr mpfr_exp_t kMinNormalExp = -1021;  // mpfr_get_exp of 2^-1022
    mpfr_t approx, scratch;
    mpfr_init2(approx, mpfr_get_prec(r));
    mpfr_set(approx, r, MPFR_RNDN);
    mpfr_init2(scratch, mpfr_get_prec(r));
    for (;;) {
        if (!mpfr_regular_p(approx)) break;  // zero or infinite: exact (log 1, exp -inf) or far out
        const mpfr_exp_t e = mpfr_get_exp(approx);
        // Bits of the double at this magnitude: 53 for normal results, fewer below 2^-1022.
        const mpfr_exp_t bits = e >= kMinNormalExp ? kDoubleBits : kDoubleBits - (kMinNormalExp - e);
        const mpfr_prec_t precision = mpfr_get_prec(approx);
        // Error below 2^(e - precision + 2): three roundings of the sigmoid, one of the others.
        if (bits < 2 || precision >= kMaxPrecision ||
            mpfr_can_round(approx, precision - 2, MPFR_RNDN, MPFR_RNDN, static_cast<mpfr_prec_t>(bits))) {
            break;
        }
        mpfr_set_prec(approx, precision * 4);
        mpfr_set_prec(scratch, precision * 4);
        DoubleReference(f, x, approx, scratch);
    }
    const double y = mpfr_get_d(approx, MPFR_RNDN);
    mpfr_clear(scratch);
    mpfr_clear(approx);
    std::uint64_t bits;
    std::memcpy(&bits, &y, sizeof bits);
    return bits;
}

}  // namespace NOrvexUlp
