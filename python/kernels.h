// The C++ entry points behind each ufunc of the Python module, one row per accuracy class: the
// module (orvex_module.cpp) builds its ufuncs from this table, and the tests' reference library
// (tests/reference.cpp) calls the same rows, so that every class is compared with exactly the
// entry points it names.
#ifndef ORVEX_PYTHON_KERNELS_H
#define ORVEX_PYTHON_KERNELS_H

#include <orvex/orvex.h>

#include <cstddef>

namespace NOrvexPython {

template <class T> using TKernel = void (*)(const T*, size_t, T*);

enum EFunction { Exp, Log, Sigmoid, Tanh, FunctionCount };
enum EClass { Default, Fast, Exact, ClassCount };

inline constexpr const char* kFunctionNames[FunctionCount] = {"exp", "log", "sigmoid", "tanh"};
// The Python names of the classes: the default class is the package itself, orvex.exp.
inline constexpr const char* kClassNames[ClassCount] = {"", "fast", "exact"};

struct TKernels {
    TKernel<float> Float;
    TKernel<double> Double;
    // What the float32 and float64 entry points of this row are, for the docstrings.
    const char* FloatClass;
    const char* DoubleClass;
};

// The default (precise, correctly rounded) class runs the exact class's entry points until the
// correctly rounded ones exist in the library.
inline constexpr TKernels kKernels[ClassCount][FunctionCount] = {
    {
        {NOrvex::Exp<true, false>, NOrvex::Exp<true, false>, "exact", "exact"},
        {NOrvex::Log<true, false>, NOrvex::Log<true, false>, "exact", "exact"},
        {NOrvex::Sigmoid<true, false>, NOrvex::Sigmoid<true, false>, "exact", "exact"},
        {NOrvex::Tanh<true, false>, NOrvex::Tanh<true, false>, "exact", "exact"},
    },
    {
        {NOrvex::Exp<false, false>, NOrvex::Exp<false, false>, "fast", "fast"},
        {NOrvex::Log<false, false>, NOrvex::Log<false, false>, "fast", "fast"},
        {NOrvex::Sigmoid<false, false>, NOrvex::Sigmoid<false, false>, "fast", "fast"},
        {NOrvex::Tanh<false, false>, NOrvex::Tanh<false, false>, "fast", "fast"},
    },
    {
        {NOrvex::Exp<true, false>, NOrvex::Exp<true, false>, "exact", "exact"},
        {NOrvex::Log<true, false>, NOrvex::Log<true, false>, "exact", "exact"},
        {NOrvex::Sigmoid<true, false>, NOrvex::Sigmoid<true, false>, "exact", "exact"},
        {NOrvex::Tanh<true, false>, NOrvex::Tanh<true, false>, "exact", "exact"},
    },
};

}  // namespace NOrvexPython

#endif  // ORVEX_PYTHON_KERNELS_H
