// The AVX unit's entries of the first warnings pass (unusual.h); call only on AVX processors.
#ifndef ORVEX_PYTHON_UNUSUAL_AVX_H
#define ORVEX_PYTHON_UNUSUAL_AVX_H

#include <cstddef>

namespace NOrvexPython::NAvx {
bool AnyUnusual(bool exp, const float* p, std::size_t n);
bool AnyUnusual(bool exp, const double* p, std::size_t n);
}  // namespace NOrvexPython::NAvx

#endif  // ORVEX_PYTHON_UNUSUAL_AVX_H
