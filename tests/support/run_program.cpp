/*
 * Runs a program as a child with posix_spawn and gathers its output and end state into a
 * ProgramRun. RunProgram gives the child /dev/null as standard input and one pipe each for stdout
 * and stderr. It drains both pipes with poll until they close, the deadline passes, or one stream
 * exceeds maxOutput. It then reaps the child, killing it if it outlives the deadline. A failure to
 * make a pipe or to spawn gives a run whose err holds the reason. operator<< prints a run with
 * each stream cut to kShownBytes.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace NOrvexTest {

namespace {

using Clock = std::chrono::steady_clock;

// Per-stream cap on what operator<< shows: a 10000-byte stdout prints 4000 bytes, then "[... 6000
// more bytes]".
constexpr std::size_t kShownBytes = 4000;

void ShowStream(std::ostream& os, const char* name, const std::string& text) {
    os << "\n--- " << name << "\n" << text.substr(0, kShownBytes);
    if (text.size() > kShownBytes) {
        os << "\n[... " << text.size() - kShownBytes << " more bytes]\n";
    }
}

// An entry with no '=' is its own name, since find gives npos and substr then takes the whole
// string.
std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// This process's environment with the extra entries in place of any of the same name.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> names;
    for (const std::string& entry : extra) {
        names.push_back(NameOf(entry));
    }
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // Drops every inherited entry whose name an extra entry sets. The extras are appended in
        // their given order, so two extras with one name both reach the child.
        if (std::find(names.begin(), names.end(), NameOf(entry)) == names.end()) {
            env.push_back(entry);
        }
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// The pointers alias the strings' buffers: words must stay alive and unchanged while the pointers
// are used. The trailing nullptr ends the argv or envp array, as posix_spawn requires.
std::vector<char*> Pointers(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// error is an errno value or posix_spawn's returned code; the run carries only the message in err.
ProgramRun NotStarted(const std::string& what, int error) {
    ProgramRun run;
    run.err = what + ": " + std::strerror(error);
    return run;
}

}  // namespace

// A child killed by a signal shows the signal and which limit caused the kill, if any; a run that
// never started shows only its reason.
std::ostream& operator<<(std::ostream& os, const ProgramRun& run) {
    if (!run.started) {
        return os << "not started: " << run.err;
    }
    os << "status " << run.status;
    if (!run.exited) {
        os << " (signal " << run.signal;
        if (run.timedOut) {
            os << ", killed at the deadline";
        } else if (run.tooMuchOutput) {
            os << ", killed for too much output";
        }
        os << ")";
    }
    ShowStream(os, "stdout", run.out);
    ShowStream(os, "stderr", run.err);
    return os << "\n---";
}

ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& argv, const RunOptions& options) {
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        return NotStarted("cannot make a pipe", errno);
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        // errno is saved first, because the close calls may change it.
        const int error = errno;
        close(outPipe[0]);
        close(outPipe[1]);
        return NotStarted("cannot make a pipe", error);
    }
    // The read ends are close-on-exec; dup2 gives the child write ends without the flag.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input comes from /dev/null, so a child that reads it gets end-of-file at once
    // instead of waiting.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // A copy, because Pointers needs mutable strings.
    std::vector<std::string> args = argv;
    std::vector<std::string> env = ChildEnvironment(options.extraEnv);
    pid_t pid = -1;
    // The vectors Pointers returns are temporaries that live until the end of this full
    // expression, which covers the call. posix_spawn returns its error code instead of setting
    // errno.
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, Pointers(args).data(), Pointers(env).data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copies of the write ends; otherwise read would never see end-of-file
    // after the child exits.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return NotStarted("cannot start " + path, spawned);
    }

    ProgramRun run;
    run.started = true;
    const auto deadline = Clock::now() + std::chrono::seconds(options.timeoutSeconds);
    bool killed = false;
    // Sends SIGKILL and sets the flag passed in as the reason. killed ends the read loop and makes
    // the later waitpid block.
    const auto killChild = [&](bool& reason) {
        kill(pid, SIGKILL);
        killed = true;
        reason = true;
    };

    // Both streams at once, so that a child filling one pipe never blocks on it.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0 && !killed) {
        // Milliseconds left until the deadline; the loop also ends once both streams are closed.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            killChild(run.timedOut);
            break;
        }
        // The wait is capped at one second, so the deadline is checked at least that often even
        // when the child stays silent.
        const int ready = poll(fds, 2, static_cast<int>(std::min<long long>(left, 1000)));
        // On EINTR, ready is negative, so the read loop below is skipped and the next turn polls
        // again.
        if (ready < 0 && errno != EINTR) {
            killChild(run.timedOut);  // cannot wait for output any more: end it rather than hang
            break;
        }
        for (int k = 0; k < 2 && ready > 0; ++k) {
            // A closed stream has fd -1; poll ignores negative descriptors and reports no events
            // for them.
            if (fds[k].fd < 0 || fds[k].revents == 0) {
                continue;
            }
            char buf[4096];
            const ssize_t n = read(fds[k].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[k]->append(buf, static_cast<std::size_t>(n));
                // The limit applies to each stream on its own, not to their sum.
                if (sinks[k]->size() > options.maxOutput) {
                    killChild(run.tooMuchOutput);
                }
            } else if (n == 0 || errno != EINTR) {
                close(fds[k].fd);
                fds[k].fd = -1;
                --open;
            }
        }
    }
    // Read ends still open after a kill or a timeout are closed here.
    for (const pollfd& p : fds) {
        if (p.fd >= 0) {
            close(p.fd);
        }
    }

    // Reaped in every case; a child that closed its streams but goes on still meets the deadline.
    int wstatus = 0;
    for (;;) {
        // After a kill, waitpid blocks until the child is gone. Before that, it checks without
        // blocking every millisecond until the deadline.
        const pid_t reaped = waitpid(pid, &wstatus, killed ? 0 : WNOHANG);
        if (reaped == pid) {
            break;
        }
        // On failure the run returns with the reason appended to err and no exit status decoded.
        if (reaped < 0 && errno != EINTR) {
            run.err += "\n[waitpid failed: " + std::string(std::strerror(errno)) + "]";
            return run;
        }
        if (reaped == 0) {
            // A child that closed its streams but runs on is killed here; the next turn then
            // blocks in waitpid.
            if (Clock::now() > deadline) {
                killChild(run.timedOut);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    run.exited = WIFEXITED(wstatus);
    if (run.exited) {
        run.status = WEXITSTATUS(wstatus);
    } else {
        run.signal = WTERMSIG(wstatus);
        // The shell convention: SIGKILL (9) gives status 137.
        run.status = 128 + run.signal;
    }
    return run;
}

}  // namespace NOrvexTest
