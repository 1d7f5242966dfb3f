// The extension module orvex._orvex: the library's four functions as numpy ufuncs, one per
// function and accuracy class (kernels.h). numpy's own machinery does the rest: type resolution,
// broadcasting, out=, where=, casting, __array_ufunc__ dispatch, memory overlap and pickling.
//
// The loops hand every float32 or float64 element to the public entry point of its class, so a
// result is bit for bit what the C++ call gives for that element. Dense runs go to the entry point
// directly; strided runs pass through a small buffer on the stack. Objects numpy cannot turn into
// a number type by itself (Python integers beyond int64, Fraction, Decimal) arrive in the object
// loop, which converts each to float64 as float() does.
//
// Floating-point warnings: the kernels leave the processor's exception flags in whatever state
// their instructions put them, which says nothing about the results. Each loop therefore restores
// the flags it found and raises those numpy's own np.exp and np.log would raise: overflow in exp,
// divide-by-zero and invalid in log, none in sigmoid and tanh. numpy then turns them into
// warnings or errors as np.errstate asks. Finding them costs one pass over each block of inputs
// while it is still in the level-1 cache, a running maximum (exp) or minimum (log) in the widest
// vectors of the processor; only a block with an input beyond the ordinary range is looked at
// element by element.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <numpy/ufuncobject.h>

#include <orvex/orvex_c.h>

#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "kernels.h"
#include "unusual.h"
#include "unusual_avx.h"
#include "unusual_avx512.h"

namespace {

using namespace NOrvexPython;

// MXCSR exception flags.
constexpr unsigned kInvalid = 0x01;
constexpr unsigned kDivide = 0x04;
constexpr unsigned kOverflow = 0x08;
constexpr unsigned kUnderflow = 0x10;
constexpr unsigned kAllFlags = 0x3F;

// Elements per block: the results of a block are still in the level-1 cache when the warnings
// pass reads them, and a strided run's buffers fit on the stack.
constexpr npy_intp kBlock = 1024;

struct TLoopData {
    EFunction Function;
    TKernels Kernels;
};

template <class T> TKernel<T> KernelOf(const TKernels& k);
template <> TKernel<float> KernelOf<float>(const TKernels& k) { return k.Float; }
template <> TKernel<double> KernelOf<double>(const TKernels& k) { return k.Double; }

// Baseline (SSE2) vectors for the first warnings pass (unusual.h) on processors without AVX.
template <class T> struct TSse2;
template <> struct TSse2<float> {
    using V = __m128;
    static constexpr size_t Width = 4;
    static V Load(const float* p) { return _mm_loadu_ps(p); }
    static void Store(float* p, V v) { _mm_storeu_ps(p, v); }
    static V Set(float v) { return _mm_set1_ps(v); }
    static V Min(V a, V b) { return _mm_min_ps(a, b); }
    static V Max(V a, V b) { return _mm_max_ps(a, b); }
};
template <> struct TSse2<double> {
    using V = __m128d;
    static constexpr size_t Width = 2;
    static V Load(const double* p) { return _mm_loadu_pd(p); }
    static void Store(double* p, V v) { _mm_storeu_pd(p, v); }
    static V Set(double v) { return _mm_set1_pd(v); }
    static V Min(V a, V b) { return _mm_min_pd(a, b); }
    static V Max(V a, V b) { return _mm_max_pd(a, b); }
};

#define ORVEX_PYTHON_UNUSUAL_PASS
#include "unusual.h"

enum class EVectors { Sse2, Avx, Avx512 };

// The library's own choice of tier, made once: the pass runs in that tier's widest vectors.
EVectors Vectors() {
    const char* tier = orvex_tier();
    return std::strcmp(tier, "avx512") == 0  ? EVectors::Avx512
           : std::strcmp(tier, "plain") == 0 ? EVectors::Sse2
                                             : EVectors::Avx;
}

template <class T> bool AnyUnusual(EFunction function, const T* p, npy_intp n) {
    static const EVectors vectors = Vectors();
    const size_t count = static_cast<size_t>(n);
    switch (vectors) {
        case EVectors::Avx512: return NAvx512::AnyUnusual(function == Exp, p, count);
        case EVectors::Avx: return NAvx::AnyUnusual(function == Exp, p, count);
        case EVectors::Sse2: break;
    }
    return AnyUnusualWith<TSse2<T>>(function == Exp, p, count);
}

// The flags numpy's np.exp and np.log raise for these inputs and results: exp overflows where a
// finite input gives +inf; log divides by zero at +-0 and is invalid below 0, -inf included. The
// first pass (unusual.h) looks for inputs no ordinary block has; only a block with one is looked
// at element by element. (numpy's exp also raises underflow, which its default errstate ignores;
// orvex does not.)
template <class T> unsigned Flags(EFunction function, const T* src, const T* dst, npy_intp n) {
    unsigned flags = 0;
    if (function == Exp && AnyUnusual(Exp, src, n)) {
        for (npy_intp i = 0; i < n; ++i) {
            flags |= std::isfinite(src[i]) && std::isinf(dst[i]) ? kOverflow : 0;
        }
    } else if (function == Log && AnyUnusual(Log, src, n)) {
        for (npy_intp i = 0; i < n; ++i) {
            flags |= src[i] == 0 ? kDivide : src[i] < 0 ? kInvalid : 0;
        }
    }
    return flags;
}

// One dense block: the entry point, then the flags numpy's function would have raised on it.
template <class T> void Block(const TLoopData& d, const T* src, T* dst, npy_intp n) {
    const unsigned csr = _mm_getcsr();
    KernelOf<T>(d.Kernels)(src, static_cast<size_t>(n), dst);
    const unsigned flags = d.Function == Exp || d.Function == Log ? Flags(d.Function, src, dst, n) : 0;
    _mm_setcsr(csr | flags);
}

template <class T> void Loop(char** args, const npy_intp* dimensions, const npy_intp* steps, void* data) {
    const TLoopData& d = *static_cast<const TLoopData*>(data);
    const npy_intp n = dimensions[0];
    const npy_intp is = steps[0], os = steps[1];
    const char* in = args[0];
    char* out = args[1];
    if (is == sizeof(T) && os == sizeof(T)) {
        for (npy_intp i = 0; i < n; i += kBlock) {
            const npy_intp m = n - i < kBlock ? n - i : kBlock;
            Block(d, reinterpret_cast<const T*>(in) + i, reinterpret_cast<T*>(out) + i, m);
        }
        return;
    }
    // Strided (a view, a broadcast input, an out of another layout): gather, compute, scatter.
    // Every input of the block is read before any result is written, so in == out works too.
    alignas(64) T src[kBlock];
    alignas(64) T dst[kBlock];
    for (npy_intp i = 0; i < n; i += kBlock) {
        const npy_intp m = n - i < kBlock ? n - i : kBlock;
        for (npy_intp j = 0; j < m; ++j) {
            std::memcpy(&src[j], in + (i + j) * is, sizeof(T));
        }
        Block(d, src, dst, m);
        for (npy_intp j = 0; j < m; ++j) {
            std::memcpy(out + (i + j) * os, &dst[j], sizeof(T));
        }
    }
}

// One Python object as float64, as float() converts it (None gives NaN, as numpy's conversion
// of an object array does). Strings are refused, as numpy's own functions refuse them.
bool ToDouble(PyObject* object, double* value) {
    if (object == Py_None) {
        *value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (PyUnicode_Check(object) || PyBytes_Check(object) || PyByteArray_Check(object)) {
        PyErr_Format(PyExc_TypeError, "orvex: cannot compute on a %s (%R); only real numbers are accepted",
                     Py_TYPE(object)->tp_name, object);
        return false;
    }
    PyObject* number = PyNumber_Float(object);
    if (number == nullptr) {
        return false;
    }
    *value = PyFloat_AS_DOUBLE(number);
    Py_DECREF(number);
    return true;
}

// Objects in, float64 out. numpy holds the interpreter lock for loops over objects and checks
// for an exception afterwards.
void ObjectLoop(char** args, const npy_intp* dimensions, const npy_intp* steps, void* data) {
    const TLoopData& d = *static_cast<const TLoopData*>(data);
    const npy_intp n = dimensions[0];
    const npy_intp is = steps[0], os = steps[1];
    double src[kBlock];
    double dst[kBlock];
    for (npy_intp i = 0; i < n; i += kBlock) {
        const npy_intp m = n - i < kBlock ? n - i : kBlock;
        for (npy_intp j = 0; j < m; ++j) {
            PyObject* object;
            std::memcpy(&object, args[0] + (i + j) * is, sizeof(object));
            if (!ToDouble(object, &src[j])) {
                return;
            }
        }
        Block(d, src, dst, m);
        for (npy_intp j = 0; j < m; ++j) {
            std::memcpy(args[1] + (i + j) * os, &dst[j], sizeof(double));
        }
    }
}

constexpr int kLoopCount = 3;
PyUFuncGenericFunction kLoops[kLoopCount] = {Loop<float>, Loop<double>, ObjectLoop};
char kTypes[2 * kLoopCount] = {NPY_FLOAT, NPY_FLOAT, NPY_DOUBLE, NPY_DOUBLE, NPY_OBJECT, NPY_DOUBLE};

TLoopData gLoopData[ClassCount][FunctionCount];
void* gLoopDataPointers[ClassCount][FunctionCount][kLoopCount];
std::string gDocs[ClassCount][FunctionCount];

// ---- Docstrings: numpy puts the signature line in front of each. ----

const char* const kSummaries[FunctionCount] = {
    "e**x, elementwise.",
    "Natural logarithm, elementwise.",
    "Logistic sigmoid 1 / (1 + e**-x), elementwise.",
    "Hyperbolic tangent, elementwise.",
};

const char* const kClassTexts[ClassCount] = {
    "The default class: the most accurate results, correctly rounded where the library has "
    "correctly rounded entry points (see below). orvex.fast and orvex.exact hold the other classes.",
    "The fast class: the library's fast variant, a few parts in a million.",
    "The exact class: the library's more accurate, slower variant.",
};

// Accuracy by entry-point class, function and dtype (float32, float64).
struct TAccuracy {
    const char* Class;
    const char* Text[FunctionCount][2];
    const char* Specials[FunctionCount];
};

const TAccuracy kAccuracy[] = {
    {"fast",
     {{"relative error about 3.4e-6 near 0, up to 7e-6; results below 2**-126 are crude, below half that +0",
       "relative error up to 3.3e-6; results below 2**-1022 are crude, below half that +0"},
      {"relative error about 9.3e-6; subnormal inputs crude", "relative error about 9.2e-6; subnormal inputs crude"},
      {"within 1e-5 of the true sigmoid", "within 1e-5 of the true sigmoid"},
      {"2 / (1 + e**-2x) - 1, within 2.5e-6 absolute; tiny inputs give +0",
       "2 / (1 + e**-2x) - 1, within 2.5e-6 absolute; tiny inputs give +0"}},
     {"NaN gives +inf, +inf gives +inf, -inf gives +0, +-0 give exactly 1",
      "+-0 give -inf, +inf gives +inf, 1 gives +0, a NaN is returned bit for bit, negative inputs give "
      "the negative quiet NaN",
      "NaN gives +0; saturates to exactly 1 from x = 16.64 (float32) / 36.74 (float64), to +0 below "
      "-88.72 / -709.78",
      "NaN gives -1; not odd-symmetric in the last bits, tiny inputs give +0, never -0"}},
    {"exact",
     {{"about 1.1e-7 for |x| <= 1, growing to 3.8e-6 near |x| = 88, at most 64.5 ulp",
       "about 9e-13, at most 8305 ulp; correctly rounded subnormal results"},
      {"about 3e-7, at most 4.4 ulp", "about 4.6e-9, at most 4.1e7 ulp"},
      {"within 2e-6, at most 65 ulp over normal results", "within 2e-12, at most 8319 ulp over normal results"},
      {"2 / (1 + e**-2x) - 1, within 3e-7 absolute; tiny inputs give +0",
       "2 / (1 + e**-2x) - 1, within 1e-12 absolute; tiny inputs give +0"}},
     {"NaN gives the NaN, quieted; +inf gives +inf, -inf gives +0, +-0 give exactly 1",
      "+-0 give -inf, +inf gives +inf, 1 gives +0, a NaN is returned bit for bit, negative inputs give "
      "the negative quiet NaN",
      "NaN gives the NaN, quieted; saturates to exactly 1 from x = 16.64 (float32) / 36.74 (float64), to "
      "+0 below -88.72 / -709.78",
      "NaN gives the NaN, quieted; not odd-symmetric in the last bits, tiny inputs give +0, never -0"}},
    {"precise",
     {{"correctly rounded", "correctly rounded"},
      {"correctly rounded", "correctly rounded"},
      {"correctly rounded", "correctly rounded"},
      {"correctly rounded", "correctly rounded"}},
     {"a NaN gives that NaN quieted, payload kept; +inf from x = 88.7228394 (float32) / 709.78 (float64) on, "
      "subnormal results correctly rounded; -inf gives +0, +inf gives +inf, +-0 give exactly 1",
      "+-0 give -inf, negative inputs (-inf included) give the negative quiet NaN, +inf gives +inf, 1 gives "
      "+0; a NaN gives that NaN quieted",
      "exactly 1 from x = 17.32868 (float32) on, +0 from -103.972084 (float32) down; -inf gives +0, +inf "
      "gives 1; a NaN gives that NaN quieted, its sign flipped",
      "odd: -0 gives -0, exactly +-1 from |x| = 9.01091385 (float32) on; a NaN gives that NaN quieted"}},
};

const TAccuracy& AccuracyOf(const char* entryClass) {
    for (const TAccuracy& a : kAccuracy) {
        if (std::strcmp(a.Class, entryClass) == 0) {
            return a;
        }
    }
    return kAccuracy[0];
}

const char* const kWarnings[FunctionCount] = {
    "Warnings as from np.exp: overflow where a finite x gives inf (not underflow, which numpy's "
    "default errstate ignores).",
    "Warnings as from np.log: divide by zero at +-0, invalid below 0.",
    "No floating-point warnings.",
    "No floating-point warnings.",
};

std::string Doc(EClass c, EFunction f) {
    const TKernels& k = kKernels[c][f];
    const TAccuracy& af = AccuracyOf(k.FloatVariant);
    const TAccuracy& ad = AccuracyOf(k.DoubleVariant);
    std::string doc = kSummaries[f];
    doc += "\n\n";
    doc += kClassTexts[c];
    doc += "\n\nfloat32 (the library's " + std::string(k.FloatVariant) + " entry point): " + af.Text[f][0] + ".";
    doc += "\nfloat64 (the library's " + std::string(k.DoubleVariant) + " entry point): " + ad.Text[f][1] + ".";
    if (af.Specials[f] == ad.Specials[f]) {
        doc += "\nSpecial values: " + std::string(af.Specials[f]) + ".";
    } else {
        doc += "\nSpecial values, float32: " + std::string(af.Specials[f]) + ".";
        doc += "\nSpecial values, float64: " + std::string(ad.Specials[f]) + ".";
    }
    doc += "\n";
    doc += kWarnings[f];
    doc +=
        "\n\nEvery result is bit for bit what the C++ entry point gives for that element on this "
        "processor's tier (orvex.tier()). float32 and float64 are computed in their own precision; "
        "other input is converted by numpy's rules (integers and booleans to the smallest of the two "
        "that holds them safely), Python integers beyond int64, Fraction and Decimal as float() "
        "converts them.";
    return doc;
}

PyObject* Tier(PyObject*, PyObject*) { return PyUnicode_FromString(orvex_tier()); }

PyMethodDef kMethods[] = {
    {"tier", Tier, METH_NOARGS,
     "tier()\n--\n\nThe instruction-set tier the functions run on in this process: \"avx512\" (AVX-512 F, CD, BW, "
     "DQ and VL), \"avx2\" (AVX2 and FMA3), \"avx\" or \"plain\" (the x86-64 baseline), chosen once from the "
     "processor and the operating system. \"avx512\" and \"avx2\" give the same bits."},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef kModule = {
    PyModuleDef_HEAD_INIT,
    "orvex._orvex",
    "The ufuncs of orvex, one per function and accuracy class; import them from orvex, orvex.fast "
    "and orvex.exact.",
    -1,
    kMethods,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

PyMODINIT_FUNC PyInit__orvex() {
    import_array();
    import_umath();
    PyObject* module = PyModule_Create(&kModule);
    if (module == nullptr) {
        return nullptr;
    }
    if (PyModule_AddStringConstant(module, "__version__", orvex_version()) < 0) {
        Py_DECREF(module);
        return nullptr;
    }
    for (int c = 0; c < ClassCount; ++c) {
        for (int f = 0; f < FunctionCount; ++f) {
            gLoopData[c][f] = {static_cast<EFunction>(f), kKernels[c][f]};
            for (void*& p : gLoopDataPointers[c][f]) {
                p = &gLoopData[c][f];
            }
            gDocs[c][f] = Doc(static_cast<EClass>(c), static_cast<EFunction>(f));
            PyObject* ufunc = PyUFunc_FromFuncAndData(kLoops, gLoopDataPointers[c][f], kTypes, kLoopCount, 1, 1,
                                                      PyUFunc_None, FunctionName(f), gDocs[c][f].c_str(), 0);
            // The default class as exp, the others as fast_exp, exact_exp; orvex, orvex.fast and
            // orvex.exact give them their public names.
            const std::string name =
                c == Default ? FunctionName(f) : std::string(kClassNames[c]) + "_" + FunctionName(f);
            if (ufunc == nullptr || PyModule_AddObject(module, name.c_str(), ufunc) < 0) {
                Py_XDECREF(ufunc);
                Py_DECREF(module);
                return nullptr;
            }
        }
    }
    return module;
}
