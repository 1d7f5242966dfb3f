/*
 * Plans, allocates and fills the benchmark's buffers, then times each enabled kernel row of one
 * function and prints the best try of each row on stderr. RunBenchmarks drives the pass. It
 * validates the function name and alignment, then sizes the buffers with PlanBuffers. It refuses
 * sizes beyond AvailableMemory or beyond what LimitLeft reports for RLIMIT_AS and RLIMIT_DATA,
 * zero-fills the buffers, fills the inputs from one seeded generator and hands each row of RowsOf
 * to MeasureRun. VectorStart places every input and output pointer at the same offset modulo 32.
 * RunGuarded turns an escaping standard exception into a message and status 1.
 */
#include "driver.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <limits>
#include <new>
#include <stdexcept>
#include <tuple>

#include "baselines.h"
#include "orvex/orvex.h"

namespace NOrvexBench {

// Example: iters = 5 gives 2 + 1 = 3. iters = UINT64_MAX gives 2^63 without the wrap that iters +
// 1 would cause.
std::uint64_t HalfTries(std::uint64_t iters) {
    // iters * 0.5 rounded half away from zero; in integers so that no count loses precision.
    return iters / 2 + iters % 2;
}

// Scales a 64-bit draw by 2^-64 into [0, 1). Draws near 2^64 round up when converted to double:
// 2^64 - 1 becomes exactly 2^64, so u = 1.0. Such values are pulled back to the largest double
// below 1 to keep the interval half-open.
double UniformOf(std::uint64_t draw) {
    const double u = static_cast<double>(draw) * 0x1p-64;
    return u < 1.0 ? u : 0x1.fffffffffffffp-1;
}

// Each input starts from v = draw * 100 - 50, which is [-50, 50) for a draw in [0, 1), rounded
// once to T. Log inputs become exp of that value, positive and roughly between 2e-22 and 5e21, so
// they stay inside float range. Sigmoid and tanh inputs are divided by 10 in T, giving [-5, 5].
// Exp keeps the raw range.
template <class T> void FillInputs(std::mt19937_64& generator, EFunction function, T* dst, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const double v = DrawUniform(generator) * 100.0 - 50.0;
        T x = static_cast<T>(v);
        if (function == EFunction::Log) {
            x = static_cast<T>(std::exp(static_cast<double>(x)));
        } else if (function == EFunction::Sigmoid || function == EFunction::Tanh) {
            x = x / static_cast<T>(10);
        }
        dst[i] = x;
    }
}

// Explicit instantiations, so other units can call FillInputs for both element types through its
// declaration alone.
template void FillInputs<float>(std::mt19937_64&, EFunction, float*, size_t);
template void FillInputs<double>(std::mt19937_64&, EFunction, double*, size_t);

namespace {

using Buffer = std::vector<unsigned char>;

// Slack after each buffer's size elements. VectorStart moves the start by at most 31 bytes, so the
// elements still fit. The read of outputs[j][0] in MeasureRun also stays inside the buffer even
// when size is 0.
constexpr std::uint64_t kSpareBytes = 32;
// What each buffer costs besides its bytes: its vector object, its vector pointer and the
// allocator's header.
constexpr std::uint64_t kBufferBookkeeping = sizeof(Buffer) + sizeof(void*) + 16;

// Returned where no limit applies or the amount cannot be computed, so the caller's comparison
// never refuses on it.
constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

// The memory and swap this process can still get: MemAvailable plus SwapFree of /proc/meminfo
// (the memory that can be had without pushing other work out, and the swap still free), or, where
// /proc cannot be read, physical memory plus swap. Zero-filled buffers beyond that can never be
// held; on a machine without swap the out-of-memory killer would end the process instead.
std::uint64_t AvailableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::uint64_t available = 0;
    std::uint64_t swapFree = 0;
    int found = 0;
    std::string key;
    std::uint64_t kib;
    std::string unit;
    // Each meminfo line is read as a key and a KiB count. getline then drops the rest of the line,
    // so the next read starts at the next key.
    while (meminfo >> key >> kib) {
        std::getline(meminfo, unit);
        if (key == "MemAvailable:") {
            available = kib;
            // found collects one bit per key, 1 for MemAvailable and 2 for SwapFree. Only both
            // together (3) are used.
            found |= 1;
        } else if (key == "SwapFree:") {
            swapFree = kib;
            found |= 2;
        }
    }
    std::uint64_t bytes;
    // The KiB sum and its conversion to bytes are checked for overflow. An overflow or a missing
    // key falls through to sysinfo.
    if (found == 3 && !__builtin_add_overflow(available, swapFree, &kib) &&
        !__builtin_mul_overflow(kib, std::uint64_t{1024}, &bytes)) {
        return bytes;
    }
    struct sysinfo info;
    if (sysinfo(&info) != 0) {
        return kUnlimited;
    }
    std::uint64_t units;
    // sysinfo counts in units of mem_unit bytes, so RAM and swap are added first and then scaled.
    // Either overflow gives kUnlimited.
    if (__builtin_add_overflow(static_cast<std::uint64_t>(info.totalram), static_cast<std::uint64_t>(info.totalswap),
                               &units) ||
        __builtin_mul_overflow(units, static_cast<std::uint64_t>(info.mem_unit), &bytes)) {
        return kUnlimited;
    }
    return bytes;
}

// What the soft limit `resource` still leaves this process, given what it uses of it now (`used`
// pages of /proc/self/statm: 0 the total size, 5 data and stack); kUnlimited without a limit.
std::uint64_t LimitLeft(int resource, int statmField) {
    struct rlimit limit;
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return kUnlimited;
    }
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    // Reads fields 0 through statmField in turn, keeping the last one read in pages. For field 5
    // the loop reads six numbers.
    for (int i = 0; i <= statmField && statm >> pages; ++i) {
    }
    // A failed read leaves the stream false. Nothing is then counted as used, and the whole soft
    // limit is reported as left.
    const std::uint64_t used = statm ? pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
    const std::uint64_t cap = static_cast<std::uint64_t>(limit.rlim_cur);
    // Use at or above the limit gives 0 left instead of wrapping.
    return cap > used ? cap - used : 0;
}

// First address at or after start whose remainder modulo 32 is alignment.
template <class T> T* VectorStart(Buffer& buffer, std::uint64_t alignment) {
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(buffer.data());
    // Example: address % 32 = 8 with alignment 4 gives (4 + 32 - 8) % 32 = 28, and address + 28 is
    // 4 modulo 32. RunBenchmarks keeps alignment below 32, so the offset is at most 31 and fits in
    // kSpareBytes.
    const std::uintptr_t offset = (alignment + 32 - address % 32) % 32;
    return reinterpret_cast<T*>(buffer.data() + offset);
}

enum class ETries { One, Half, Full };

// One try for the slow references, half the iterations for the plain rows, all of them for the
// rest. Full leaves the switch and returns iters.
std::uint64_t TriesOf(ETries tries, std::uint64_t iters) {
    switch (tries) {
        case ETries::One: return 1;
        case ETries::Half: return HalfTries(iters);
        case ETries::Full: break;
    }
    return iters;
}

template <class T> struct Row {
    const char* label;
    ETries tries;
    Operation<T> operation;
    bool enabled;
};

// The rows of one function in report order; a disabled row is skipped without output.
template <class T> std::vector<Row<T>> RowsOf(EFunction function, std::uint64_t size, std::uint64_t alignment) {
    using namespace NOrvex;
    switch (function) {
        case EFunction::Exp: {
            // The float baseline needs 16-byte aligned blocks of four.
            const bool fmath = size % 4 == 0 && (alignment == 0 || alignment == 16);
            // The AVX2 rows run only on a processor with AVX2. The avx rows carry no such test.
            const bool avx2 = HaveAvx2();
            return {
                {"slow exp", ETries::One, SlowExp, true},
                {"plain fast exp", ETries::Half, ExpPlain, true},
                {"fmath exp", ETries::Full, FmathExp, fmath},
                {"avx fast exp", ETries::Full, ExpAvx<false, false>, true},
                {"avx fast exact exp", ETries::Full, ExpAvx<true, false>, true},
                {"dispatched fast exp", ETries::Full, Exp<false, false>, true},
                {"avx2 fast exp", ETries::Full, ExpAvx2<false, false>, avx2},
                {"avx2 fast exact exp", ETries::Full, ExpAvx2<true, false>, avx2},
            };
        }
        case EFunction::Log: {
            // The log baseline needs size to be a multiple of 4; no alignment condition is set.
            const bool fmath = size % 4 == 0;
            const bool avx2 = HaveAvx2();
            return {
                {"slow log", ETries::One, SlowLog, true},
                {"plain fast log", ETries::Half, LogPlain, true},
                {"fmath log", ETries::Full, FmathLog, fmath},
                {"avx fast log", ETries::Full, LogAvx<false, false>, true},
                {"dispatched fast log", ETries::Full, Log<false, false>, true},
                {"avx fast exact log", ETries::Full, LogAvx<true, false>, true},
                {"avx2 fast log", ETries::Full, LogAvx2<false, false>, avx2},
                {"avx2 fast exact log", ETries::Full, LogAvx2<true, false>, avx2},
            };
        }
        case EFunction::Sigmoid: {
            const bool avx2 = HaveAvx2();
            return {
                {"slow sigmoid", ETries::One, SlowSigmoid, true},
                {"plain fast sigmoid", ETries::Half, SigmoidPlain, true},
                {"avx fast sigmoid", ETries::Full, SigmoidAvx<false, false>, true},
                {"avx fast exact sigmoid", ETries::Full, SigmoidAvx<true, false>, true},
                {"dispatched fast sigmoid", ETries::Full, Sigmoid<false, false>, true},
                {"avx2 fast sigmoid", ETries::Full, SigmoidAvx2<false, false>, avx2},
                {"avx2 fast exact sigmoid", ETries::Full, SigmoidAvx2<true, false>, avx2},
            };
        }
        // Tanh leaves the switch and takes the list after it.
        case EFunction::Tanh: break;
    }
    const bool avx2 = HaveAvx2();
    return {
        {"slow tanh", ETries::One, SlowTanh, true},
        {"plain fast tanh", ETries::Half, TanhPlain, true},
        {"avx fast tanh", ETries::Full, TanhAvx<false, false>, true},
        {"avx fast exact tanh", ETries::Full, TanhAvx<true, false>, true},
        {"dispatched fast tanh", ETries::Full, Tanh<false, false>, true},
        {"avx2 fast tanh", ETries::Full, TanhAvx2<false, false>, avx2},
        {"avx2 fast exact tanh", ETries::Full, TanhAvx2<true, false>, avx2},
    };
}

bool FunctionOf(const std::string& name, EFunction* function) {
    return NOrvex::NRegistry::FunctionOfOption(name.c_str(), *function);
}

}  // namespace

bool PlanBuffers(std::uint64_t vecs, std::uint64_t size, std::size_t elementSize, BufferPlan* plan) {
    std::uint64_t bufferBytes;
    std::uint64_t perVector;
    std::uint64_t total;
    // bufferBytes = size * elementSize + kSpareBytes; perVector adds kBufferBookkeeping; total
    // covers vecs input plus vecs output buffers. Example: 1000 floats give 4032 bytes per buffer.
    // Any overflow returns false and leaves plan unchanged.
    if (__builtin_mul_overflow(size, static_cast<std::uint64_t>(elementSize), &bufferBytes) ||
        __builtin_add_overflow(bufferBytes, kSpareBytes, &bufferBytes) ||
        __builtin_add_overflow(bufferBytes, kBufferBookkeeping, &perVector) ||
        __builtin_mul_overflow(perVector, vecs, &total) || __builtin_mul_overflow(total, std::uint64_t{2}, &total)) {
        return false;
    }
    plan->bufferBytes = bufferBytes;
    plan->totalBytes = total;
    return true;
}

template <class T>
void MeasureRun(const std::vector<T*>& inputs, const std::vector<T*>& outputs, size_t count, std::uint64_t tries,
                const std::string& label, Operation<T> operation) {
    if (tries == 0) {
        std::cerr << label << ": no tries" << std::endl;
        return;
    }
    // The first output is compared with this value after each call. A match throws
    // std::runtime_error, which RunGuarded prints before returning 1.
    const T sentinel = static_cast<T>(43432432);
    // Only the best try is reported, so only the best is kept.
    double best = std::numeric_limits<double>::infinity();
    // Each try times one call per buffer pair, all vecs of them, on a monotonic clock. The minimum
    // over the tries is printed in seconds.
    for (std::uint64_t attempt = 0; attempt < tries; ++attempt) {
        const auto start = std::chrono::steady_clock::now();
        for (size_t j = 0; j < inputs.size(); ++j) {
            operation(inputs[j], count, outputs[j]);
            if (outputs[j][0] == sentinel) {
                throw std::runtime_error("requirement outV[0] != 43432432 failed");
            }
        }
        const auto stop = std::chrono::steady_clock::now();
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count();
        const double seconds = static_cast<double>(nanoseconds) / 1000000000.0;
        if (seconds < best) {
            best = seconds;
        }
    }
    std::cerr << label << ": " << best << std::endl;
}

template void MeasureRun<float>(const std::vector<float*>&, const std::vector<float*>&, size_t, std::uint64_t,
                                const std::string&, Operation<float>);
template void MeasureRun<double>(const std::vector<double*>&, const std::vector<double*>&, size_t, std::uint64_t,
                                 const std::string&, Operation<double>);

template <class T> int RunBenchmarks(const BenchOptions& options) {
    EFunction function;
    if (!FunctionOf(options.func, &function)) {
        std::cerr << "requirement isExp || isLog || isSigm || isTanh failed" << std::endl;
        return 1;
    }
    std::cerr << "Preparing data. Vector size: " << options.size << "\tnumber of vectors: " << options.vecs
              << "\tnumber of tries: " << options.iters << std::endl;
    // Fixed seed, so the same options draw the same inputs on every run.
    std::mt19937_64 generator(15);
    // Both alignment checks run before any allocation. The second keeps each element naturally
    // aligned; for example, alignment 4 is refused for double.
    if (options.alignment > 31) {
        std::cerr << "requirement alignment < 32 failed" << std::endl;
        return 1;
    }
    if (options.alignment % sizeof(T) != 0) {
        std::cerr << "requirement on natural alignment failed: alignment should be multiple of " << sizeof(T)
                  << std::endl;
        return 1;
    }

    // Everything is allocated, and the impossible refused, before the first input is drawn.
    BufferPlan plan;
    if (!PlanBuffers(options.vecs, options.size, sizeof(T), &plan)) {
        std::cerr << "cannot allocate the buffers: 2 x " << options.vecs << " buffers of " << options.size
                  << " elements overflow a 64-bit byte count" << std::endl;
        return 1;
    }
    // Each refusal prints the bytes needed and returns 1 before any buffer exists.
    const std::uint64_t memory = AvailableMemory();
    if (plan.totalBytes > memory) {
        std::cerr << "cannot allocate the buffers: " << plan.totalBytes << " bytes needed, more than the " << memory
                  << " bytes of memory and swap" << std::endl;
        return 1;
    }
    // The process's own limits on its address space and its data, beyond what it uses already.
    for (const auto& [resource, field, name] :
         {std::tuple{RLIMIT_AS, 0, "RLIMIT_AS"}, std::tuple{RLIMIT_DATA, 5, "RLIMIT_DATA"}}) {
        const std::uint64_t left = LimitLeft(resource, field);
        if (plan.totalBytes > left) {
            std::cerr << "cannot allocate the buffers: " << plan.totalBytes << " bytes needed, more than the " << left
                      << " bytes this process may still allocate (" << name << ")" << std::endl;
            return 1;
        }
    }
    std::vector<Buffer> inputBuffers;
    std::vector<Buffer> outputBuffers;
    std::vector<T*> inputs;
    std::vector<T*> outputs;
    try {
        // assign writes zeros into each buffer, so its memory is written before the first timed
        // try.
        inputBuffers.resize(options.vecs);
        outputBuffers.resize(options.vecs);
        inputs.reserve(options.vecs);
        outputs.reserve(options.vecs);
        for (std::uint64_t i = 0; i < options.vecs; ++i) {
            inputBuffers[i].assign(plan.bufferBytes, 0);
            outputBuffers[i].assign(plan.bufferBytes, 0);
            inputs.push_back(VectorStart<T>(inputBuffers[i], options.alignment));
            outputs.push_back(VectorStart<T>(outputBuffers[i], options.alignment));
        }
    } catch (const std::bad_alloc&) {
        std::cerr << "cannot allocate the buffers: " << plan.totalBytes << " bytes needed" << std::endl;
        return 1;
    } catch (const std::length_error&) {
        std::cerr << "cannot allocate the buffers: " << plan.totalBytes << " bytes needed" << std::endl;
        return 1;
    }
    // Inputs are filled in buffer order from one generator, so each buffer's values depend on the
    // buffers before it. Output buffers stay zero until a kernel writes them.
    for (T* input : inputs) {
        FillInputs<T>(generator, function, input, options.size);
    }

    std::cerr << "Running" << std::endl;
    // Rows run in report order, and a disabled row prints nothing.
    for (const Row<T>& row : RowsOf<T>(function, options.size, options.alignment)) {
        if (row.enabled) {
            MeasureRun<T>(inputs, outputs, options.size, TriesOf(row.tries, options.iters), row.label, row.operation);
        }
    }
    return 0;
}

template int RunBenchmarks<float>(const BenchOptions&);
template int RunBenchmarks<double>(const BenchOptions&);

int RunGuarded(const std::function<int()>& body) {
    try {
        // bad_alloc is caught before std::exception because it derives from it. Exceptions not
        // derived from std::exception still propagate.
        return body();
    } catch (const std::bad_alloc&) {
        std::cerr << "cannot allocate memory" << std::endl;
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
    }
    return 1;
}

}  // namespace NOrvexBench
