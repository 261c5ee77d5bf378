// The zuntar command run as a program, for the command's tests.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

#include "testkit/testkit.h"

namespace clitest {

struct Result {
    int status = -1;
    std::string out, err;
};

// How a run differs from the plain one.
struct RunOptions {
    // The driver folder; empty: the build's.
    std::string driverDir;
    // Extra environment entries ("NAME=value"), taking the place of the test's own.
    std::vector<std::string> env;
    // When the test runs as root: run without the right to override file modes (CAP_DAC_OVERRIDE),
    // so that they bind the command as they bind any user. Ignored otherwise.
    bool modesBind = false;
    // Standard error is a pseudo-terminal (standard output stays a file); what the command
    // writes there comes back in Result::err, line ends as the terminal turns them ("\r\n").
    bool stderrTerminal = false;
    // The file that standard input reads; empty: the test's own standard input.
    std::string stdinFile;
    // When not 0: a run that has not ended after this many seconds is killed and its status is
    // kTimedOut (a command that waits for ever, on a FIFO say, fails its test instead of hanging it).
    int timeoutSeconds = 0;
};

// The status of a run that was killed at its timeout.
constexpr int kTimedOut = -2;

// Runs zuntar with the state folder `state` and the build's driver folder; its output is kept in
// files beside `state`.
Result Zuntar(const std::string& state, std::vector<std::string> args, const RunOptions& options = {});

// Starts zuntar as Zuntar does, without waiting for it (its output goes to "started.out" and
// "started.err" beside the state folder): its process id, which the caller waits for (waitpid).
pid_t StartZuntar(const std::string& state, std::vector<std::string> args);

// The state in folder `state` as its database holds it, every table but the job history, row by
// row; "(no database)" when it cannot be opened.
std::string StateDump(const std::string& state);

// A temporary folder for each test, with the state folder "state" inside it (made on first use).
class CliTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    Result Run(std::vector<std::string> args, const RunOptions& options = {})
    {
        return Zuntar(state_, std::move(args), options);
    }
    std::string root_, state_;
};

}  // namespace clitest
