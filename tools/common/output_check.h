// A program's output that could not be written is a failure: at exit, standard output and standard
// error are flushed and checked, and an exit that would report success reports status 1 instead
// (with a line on standard error, where that still can be written). Installed as an exit handler,
// so that it also covers TCLAP's --help and --version, which end the process themselves.
#ifndef ORVEX_TOOLS_COMMON_OUTPUT_CHECK_H
#define ORVEX_TOOLS_COMMON_OUTPUT_CHECK_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace NOrvexTools {

namespace NDetail {

inline const char*& CheckedProgramName() {
    static const char* name = "";
    return name;
}

inline void CheckOutputAtExit() {
    std::cout.flush();
    std::cerr.flush();
    const bool outFailed = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout);
    const bool errFailed = !std::cerr || std::fflush(stderr) != 0 || std::ferror(stderr);
    if (!outFailed && !errFailed) return;
    if (outFailed && !errFailed) {
        std::fprintf(stderr, "%s: cannot write to standard output\n", CheckedProgramName());
        std::fflush(stderr);
    }
    // The status the program meant to exit with is not known here; a failed write is a failure
    // whatever it was. _exit: this handler runs inside exit(), which must not be called again.
    _exit(1);
}

}  // namespace NDetail

// Call once, first thing in main.
inline void CheckOutputAtExit(const char* programName) {
    NDetail::CheckedProgramName() = programName;
    std::atexit(NDetail::CheckOutputAtExit);
}

}  // namespace NOrvexTools

#endif  // ORVEX_TOOLS_COMMON_OUTPUT_CHECK_H
