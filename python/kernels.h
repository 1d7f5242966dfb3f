// The C++ entry points behind each ufunc of the Python module, one row per accuracy class: the
// module (orvex_module.cpp) builds its ufuncs from this table, and the tests' reference library
// (tests/reference.cpp) calls the same rows, so that every class is compared with exactly the
// entry points it names.
#ifndef ORVEX_PYTHON_KERNELS_H
#define ORVEX_PYTHON_KERNELS_H

#include <cstddef>

#include "kernel_of.h"
#include "orvex/orvex.h"
#include "registry.h"

namespace NOrvexPython {

namespace NR = NOrvex::NRegistry;

template <class T> using TKernel = NR::Kernel<T>;

// The registry's functions, in its order.
enum EFunction { Exp, Log, Sigmoid, Tanh, FunctionCount };
static_assert(FunctionCount == NR::kFunctionCount, "the module's functions are the registry's");
static_assert(static_cast<int>(NR::EFunction::Tanh) == Tanh, "in the registry's order");
enum EClass { Default, Fast, Exact, ClassCount };

// The Python names of the classes: the default class is the package itself, orvex.exp.
inline constexpr const char* kClassNames[ClassCount] = {"", "fast", "exact"};

struct TKernels {
    TKernel<float> Float;
    TKernel<double> Double;
    // The registry's names of the variants of the float32 and float64 entry points ("exact").
    const char* FloatVariant;
    const char* DoubleVariant;
};

template <EFunction F, NR::EVariant FloatVariant, NR::EVariant DoubleVariant> constexpr TKernels Row() {
    constexpr NR::EFunction f = static_cast<NR::EFunction>(F);
    return {NR::EntryOf<f, FloatVariant, false, float>::value, NR::EntryOf<f, DoubleVariant, false, double>::value,
            NR::Info(FloatVariant).name, NR::Info(DoubleVariant).name};
}

template <NR::EVariant FloatVariant, NR::EVariant DoubleVariant>
constexpr TKernels kClass[FunctionCount] = {
    Row<Exp, FloatVariant, DoubleVariant>(), Row<Log, FloatVariant, DoubleVariant>(),
    Row<Sigmoid, FloatVariant, DoubleVariant>(), Row<Tanh, FloatVariant, DoubleVariant>()};

// The default class is the most accurate one: the correctly rounded entry points
// (NOrvex::ExpPrecise and its siblings), in both types.
inline constexpr TKernels kPrecise[FunctionCount] = {
    {NOrvex::ExpPrecise, NOrvex::ExpPrecise, "precise", "precise"},
    {NOrvex::LogPrecise, NOrvex::LogPrecise, "precise", "precise"},
    {NOrvex::SigmoidPrecise, NOrvex::SigmoidPrecise, "precise", "precise"},
    {NOrvex::TanhPrecise, NOrvex::TanhPrecise, "precise", "precise"},
};

inline constexpr const TKernels* kKernels[ClassCount] = {
    kPrecise,
    kClass<NR::EVariant::Fast, NR::EVariant::Fast>,
    kClass<NR::EVariant::Exact, NR::EVariant::Exact>,
};

// The registry's name of function f ("sigmoid").
inline const char* FunctionName(int f) { return NR::kFunctions[f].name; }

}  // namespace NOrvexPython

#endif  // ORVEX_PYTHON_KERNELS_H
