// The AVX-512 unit's entries of the first warnings pass (unusual.h); call only where the library runs on its AVX-512 tier.
#ifndef ORVEX_PYTHON_UNUSUAL_AVX512_H
#define ORVEX_PYTHON_UNUSUAL_AVX512_H

#include <cstddef>

namespace NOrvexPython::NAvx512 {
bool AnyUnusual(bool exp, const float* p, std::size_t n);
bool AnyUnusual(bool exp, const double* p, std::size_t n);
}  // namespace NOrvexPython::NAvx512

#endif  // ORVEX_PYTHON_UNUSUAL_AVX512_H
