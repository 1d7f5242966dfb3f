// The aligned variants with a dst that breaks their precondition: every vector tier faults at the
// same counts, so that code tested on one tier fails the same way on another, whichever compiler
// built it: on a dst that is not 32-byte aligned from 8 floats or 4 doubles on, and on one that is
// not 16-byte aligned from 4 floats or 2 doubles on. (The stores alone fault only on some tiers and
// with some compilers: Clang stores the AVX tier's fast exponential in 16-byte halves.) Each call
// runs in a child process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "support/kernels.h"

namespace {

using namespace NOrvexTest;

// Whether kernel(src, count, dst + offset bytes) faults, in a child process. The child's own
// handler ends it with a status of its own, whatever a sanitizer would do with the fault.
template <class T> bool Faults(KernelFn<T> kernel, std::size_t count, std::size_t offset) {
    const pid_t pid = fork();
    if (pid == 0) {
        struct sigaction action {};
        action.sa_handler = [](int) { _exit(77); };
        sigaction(SIGSEGV, &action, nullptr);
        sigaction(SIGBUS, &action, nullptr);
        alignas(64) static T src[64];
        alignas(64) static unsigned char dst[64 * sizeof(T) + 32];
        for (T& x : src) x = T(0.5);
        kernel(src, count, reinterpret_cast<T*>(dst + offset));
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

template <class T> void CheckRow(const KernelRow& row) {
    for (std::size_t offset : {std::size_t{0}, sizeof(T), std::size_t{16}, std::size_t{24}}) {
        for (std::size_t count : {1, 2, 3, 4, 5, 7, 8, 9, 16, 31, 33, 64}) {
            const bool expected =
                (offset % 32 != 0 && count * sizeof(T) >= 32) || (offset % 16 != 0 && count * sizeof(T) >= 16);
            EXPECT_EQ(Faults<T>(Pick<T>(row), count, offset), expected)
                << row.name << (sizeof(T) == 4 ? " float" : " double") << ", count " << count << ", dst at " << offset
                << " bytes from a 32-byte boundary";
        }
    }
}

TEST(AlignedOutput, EveryVectorTierFaultsAtTheSameCounts) {
    int checked = 0;
    for (const KernelRow& row : VectorKernels()) {
        if (!row.aligned || !Runnable(row)) continue;
        // One function per tier in full; the frame is the same for every function of a tier.
        if (row.function != VectorKernels().front().function) continue;
        CheckRow<float>(row);
        CheckRow<double>(row);
        ++checked;
    }
    if (checked == 0) GTEST_SKIP() << "no vector tier runs here";
}

}  // namespace
