// XNNPACK's f32 sigmoid operator (xnn_create_sigmoid_nc_f32), the way an inference engine uses it:
// one operator per thread, created once with one channel, set up for an array (its size and its
// two pointers) and run. XNNPACK picks its own kernel for the processor at run time, so this unit
// is built for the x86-64 baseline.
//
// Single-threaded: setup and run are given no thread pool (a null pthreadpool_t), and XNNPACK then
// computes on the calling thread; no pool is ever created.
#include <xnnpack.h>

#include <cstdio>
#include <cstdlib>

#include "peers.h"

namespace NPeers {
namespace {

[[noreturn]] void Fail(const char* what, xnn_status status) {
    std::fprintf(stderr, "peers: XNNPACK cannot %s (status %d)\n", what, static_cast<int>(status));
    std::_Exit(1);
}

void Check(xnn_status status, const char* what) {
    if (status != xnn_status_success) Fail(what, status);
}

// The operator of the calling thread, with the array it was last set up for.
struct TThreadOperator {
    xnn_operator_t Op = nullptr;
    size_t Count = 0;
    const float* Src = nullptr;
    float* Dst = nullptr;

    TThreadOperator() {
        // XNNPACK's own initialisation runs once per process, whichever thread calls first.
        static const xnn_status initialised = xnn_initialize(nullptr);
        Check(initialised, "initialise");
        Check(xnn_create_sigmoid_nc_f32(1, 1, 1, 0, &Op), "create a sigmoid operator");
    }
    ~TThreadOperator() { xnn_delete_operator(Op); }
    TThreadOperator(const TThreadOperator&) = delete;
    TThreadOperator& operator=(const TThreadOperator&) = delete;

    void Setup(const float* src, size_t count, float* dst) {
        Check(xnn_setup_sigmoid_nc_f32(Op, count, src, dst, nullptr), "set up its sigmoid operator");
        Count = count;
        Src = src;
        Dst = dst;
    }
};

TThreadOperator& ThreadOperator() {
    thread_local TThreadOperator op;
    return op;
}

}  // namespace

void XnnpackSigmoid(const float* src, size_t count, float* dst) {
    if (count == 0) return;
    TThreadOperator& op = ThreadOperator();
    if (op.Count != count || op.Src != src || op.Dst != dst) op.Setup(src, count, dst);
    Check(xnn_run_operator(op.Op, nullptr), "run its sigmoid operator");
}

void XnnpackSetupSigmoid(const float* src, size_t count, float* dst) {
    if (count == 0) return;
    TThreadOperator& op = ThreadOperator();
    op.Setup(src, count, dst);
    Check(xnn_run_operator(op.Op, nullptr), "run its sigmoid operator");
}

}  // namespace NPeers
