// The entry points of every class of the Python module (kernels.h) behind a C interface, for the
// module's tests (ctypes): the tests compute every case both ways and compare the bits.
#include "kernels.h"

#include <cstddef>

using namespace NOrvexPython;

// klass: 0 default, 1 fast, 2 exact; function: 0 exp, 1 log, 2 sigmoid, 3 tanh.
extern "C" void orvex_reference_float(int klass, int function, const float* src, size_t count, float* dst) {
    kKernels[klass][function].Float(src, count, dst);
}

extern "C" void orvex_reference_double(int klass, int function, const double* src, size_t count, double* dst) {
    kKernels[klass][function].Double(src, count, dst);
}
