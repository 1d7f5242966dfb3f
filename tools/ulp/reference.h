// The functions and their exact values: the system library in double precision for float inputs,
// MPFR for double inputs.
#ifndef ORVEX_TOOLS_ULP_REFERENCE_H
#define ORVEX_TOOLS_ULP_REFERENCE_H

#include <mpfr.h>

#include <cstdint>
#include <string>

#include "registry.h"

namespace NOrvexUlp {

using NOrvex::NRegistry::EFunction;

// The --func values of the registry: "exp", "log", "sigm", "tanh"; FunctionOf returns false for
// any other name.
const char* FunctionName(EFunction f);
bool FunctionOf(const std::string& name, EFunction& f);

// The reference for a float input: exp, log and tanh of the system library in double precision,
// the sigmoid as 1 / (1 + exp(-x)) in double. Each is within a few double ulps of the exact value:
// glibc's published bounds for exp, log and tanh are 1 to 2 ulps, and the sigmoid adds a rounded
// sum and a rounded quotient to the error of exp(-x), which 1 + exp(-x) carries at most in
// proportion. A double ulp is 2^-29 of a float ulp at the same magnitude, and for a float result
// in the subnormal range less still, so the reference moves a reported error by less than about
// 2^-26 float ulp, far below its printed digits. The exact result of
// a NaN input or outside the domain (log of a negative number) is NaN, of log(0) -infinity.
double FloatReference(EFunction f, float x);

// The correctly rounded float of a float input, from its reference r = FloatReference(f, x).
// Let s be the float spacing at r (2^-149 below 2^-126) and m the float rounding boundary nearest
// r (a midpoint between two floats, or 2^128 - 2^103 where float overflows). When
// |r - m| > 2^-16 s, the float nearest r is the correctly rounded value: r is within 3 double ulps
// of the exact value (see FloatReference), 3 2^-52 |r| < 3 2^-52 2^24 s = 2^-26.4 s (below 2^-126,
// |r| < 2^23 s), 2^10 times less than that margin, so the exact value lies on r's side of m; a
// power of two between them changes nothing, the boundary next to it lying s/4 or s/2 away.
// NearestFloatIfFar gives that float, or false within the margin, where MPFR decides.
bool NearestFloatIfFar(double r, std::uint32_t& bits);

// The correctly rounded float of a float input whose exact value is defined (no NaN input, no
// logarithm of a negative number), by MPFR, and the distance of the exact value to the nearest
// float rounding boundary in units of the float spacing there (0.5 where the value is a float).
struct ExactFloat {
    std::uint32_t bits;
    double distance;
};
ExactFloat CorrectlyRoundedByMpfr(EFunction f, float x);

// Both: the correctly rounded float of x, given r = FloatReference(f, x).
std::uint32_t CorrectlyRoundedFloat(EFunction f, float x, double r);

// Precision of the double reference, in bits.
constexpr mpfr_prec_t kReferencePrecision = 128;

// The exact value for a double input, correctly rounded to r's precision by MPFR (the sigmoid as
// 1 / (1 + exp(-x)) with each of its three steps rounded to r's precision: a relative error of
// about 2^-126, nothing at the scale of a double ulp). `scratch` is a temporary of the same
// precision.
void DoubleReference(EFunction f, double x, mpfr_t r, mpfr_t scratch);

// The correctly rounded double of a double input x whose exact value is defined (no NaN input, no
// logarithm of a negative number), given r = DoubleReference(f, x, ...) at kReferencePrecision:
// r is within 2^-125 |r| of the exact value (exp, log and tanh are rounded once at r's precision,
// the sigmoid three times), and where that does not decide the rounding (mpfr_can_round), the
// value is evaluated again at 4 times the precision, up to 2^16 bits; the exact value of an
// input that needs more (a result within 2^-65000 of a rounding boundary) is not a known case of
// any of these functions. Results below 2^-1073 in magnitude, where the double spacing leaves
// fewer than 2 bits, are r rounded by mpfr_get_d.
std::uint64_t CorrectlyRoundedDouble(EFunction f, double x, const mpfr_t r);

}  // namespace NOrvexUlp

#endif  // ORVEX_TOOLS_ULP_REFERENCE_H
