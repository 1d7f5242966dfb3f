// The library's public entry points behind a C interface, for the module's tests (ctypes): the
// tests compute every case both ways and compare the bits.
#include <cstddef>

#include "kernel_table.h"

namespace {

namespace R = NOrvex::NRegistry;

template <bool Exact, class T> void Call(int function, const T* src, size_t count, T* dst) {
    if (function < 0 || static_cast<std::size_t>(function) >= R::kFunctionCount) return;
    const auto f = static_cast<R::EFunction>(function);
    R::Pick<T>(R::FindEntryPoint(f, R::VariantOf(Exact), false))(src, count, dst);
}

}  // namespace

// function: the registry's order (src/registry.h): 0 exp, 1 log, 2 sigmoid, 3 tanh.
extern "C" void orvex_reference_float(int function, int exact, const float* src, size_t count, float* dst) {
    exact ? Call<true>(function, src, count, dst) : Call<false>(function, src, count, dst);
}

extern "C" void orvex_reference_double(int function, int exact, const double* src, size_t count, double* dst) {
    exact ? Call<true>(function, src, count, dst) : Call<false>(function, src, count, dst);
}
