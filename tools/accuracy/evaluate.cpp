// The evaluation pass: points, references, the kernel call, relative errors, the report.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "accuracy.h"
#include "kernel_table.h"

namespace {

namespace R = NOrvex::NRegistry;
using R::EFunction;

template <class T> using Kernel = void (*)(const T* src, std::size_t count, T* dst);

// The kernel of the options (func and arch already validated): the registry's function and
// tier of those names, the unaligned form of its variant.
template <class T> Kernel<T> ChooseKernel(EFunction f, const std::string& arch, bool exact) {
    R::ETier tier = R::ETier::Plain;
    R::TierOfName(arch.c_str(), tier);
    return R::Pick<T>(R::FindKernel(f, tier, R::VariantOf(exact), false));
}

EFunction FunctionOf(const std::string& func) {
    EFunction f = EFunction::Tanh;
    R::FunctionOfOption(func.c_str(), f);
    return f;
}

// The system library's value at the (widened) input, in double precision.
double Reference(EFunction f, double x) {
    switch (f) {
        case EFunction::Exp: return std::exp(x);
        case EFunction::Log: return std::log(x);
        case EFunction::Sigmoid: return 1.0 / (std::exp(-x) + 1.0);
        case EFunction::Tanh: break;
    }
    return std::tanh(x);
}

template <class T> void Run(const AccuracyOptions& options, std::ostream& out) {
    const EFunction f = FunctionOf(options.func);
    const Kernel<T> kernel = ChooseKernel<T>(f, options.arch, options.exact);
    const float d = options.max - options.min;
    double maxError = 0.0;
    // count + 1 points (main refuses the count of 0 and the largest count, and a step beyond the
    // float range).
    for (std::uint64_t i = 0; i <= options.count; ++i) {
        // The step is rounded to float before the division.
        const float s = static_cast<float>(i) * d;
        const double p = static_cast<double>(s) / static_cast<double>(options.count) + static_cast<double>(options.min);
        const T point = static_cast<T>(p);
        const T x = f == EFunction::Log ? static_cast<T>(std::exp(static_cast<double>(point))) : point;
        // For sigm the negation is applied to x itself (exact, so the same in either precision).
        const T t = static_cast<T>(Reference(f, static_cast<double>(x)));
        T a;
        kernel(&x, 1, &a);
        const double r =
            std::fabs(static_cast<double>(a) - static_cast<double>(t)) / (std::fabs(static_cast<double>(t)) + 1e-100);
        if (r > maxError) maxError = r;  // a NaN error never wins
        if (options.print) {
            out << static_cast<double>(x) << '\t' << static_cast<double>(t) << '\t' << static_cast<double>(a) << '\t'
                << r << '\n';
        }
    }
    out << "Maximum relative error: " << maxError << '\n';
}

}  // namespace

void Evaluate(const AccuracyOptions& options, std::ostream& out) {
    if (options.print) out << "input\ttrue\tapprox\n";
    if (options.doublePrecision) {
        Run<double>(options, out);
    } else {
        Run<float>(options, out);
    }
}
