// A search for larger errors than a sample of double inputs found. Uniform samples see a narrow
// peak of the error only by luck; the search looks where the error grows instead:
//
// 1. Regions: the function's useful range cut into 256 cells, 64 inputs each; the 8 cells with the
//    largest error (and the 8 with the largest error over normal results) are cut into 8 each and
//    sampled again, and so on, until the cells are a few thousand doubles wide or a quarter of the
//    search's inputs is spent.
// 2. Hill climbing over bit patterns: 1024 climbers start at the worst inputs of the sample and of
//    the regions; each tries the doubles 2^k positions above and below its own (k from 0 to 40) and
//    moves to a better one, widening its step after a success and narrowing it after a failure. A
//    climber whose step falls below one position starts again at the best input found so far with
//    a step drawn at random, so the neighbourhood of the worst inputs is searched at every scale.
//
// Everything is fixed by the inputs: the same sample and budget give the same inputs, whatever the
// number of threads. The search is a search: its maximum is the largest error found, never a bound.
#ifndef ORVEX_TOOLS_ULP_SEARCH_H
#define ORVEX_TOOLS_ULP_SEARCH_H

#include <cstdint>

#include "measure.h"
#include "ulp_error.h"

namespace NOrvexUlp {

// Evaluates `budget` inputs of f chosen as above, starting from the worst inputs of `sampled`, and
// returns their stats (inputs = the inputs evaluated, at most budget). Throws as Measure does.
UlpStats SearchDouble(EFunction f, TKernel<double> kernel, const UlpStats& sampled, std::uint64_t budget,
                      unsigned threads);

}  // namespace NOrvexUlp

#endif  // ORVEX_TOOLS_ULP_SEARCH_H
