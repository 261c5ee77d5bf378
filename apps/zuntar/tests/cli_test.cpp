/*
 * Runs the zuntar program as a child process against a chosen state folder and gathers its exit
 * status, standard output and standard error for the tests. Arguments and environment are prepared
 * before the fork, and the child then only redirects its descriptors and executes the program. One
 * entry point waits for the child and reads its output back; the other returns at once with the
 * child still running. A dump of the state's database tables as one string lets tests compare the
 * state before and after a command.
 */
#include "zuntar/tests/cli_test.h"

#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <linux/capability.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace clitest {

namespace {

// The output files of a run beside the state folder: in the nearest folder above it that exists
// (the state path may run through a file or through folders never made).
std::string OutputFolder(const std::string& state)
{
    std::string dir = state.substr(0, state.find_last_of('/'));
    struct stat st {};
    // With a state of /tmp/a/file/state where /tmp/a/file is a regular file, the first candidate
    // fails S_ISDIR and the result is /tmp/a.
    while (dir.size() > 1 && (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
        dir = dir.substr(0, dir.find_last_of('/'));
    }
    return dir;
}

// Starts zuntar with its standard output in `outFile` and its standard error in `errFile`, or on
// the terminal named `terminalName` when there is one. The child's process id, -1 when none.
pid_t Launch(const std::string& state, std::vector<std::string> args, const RunOptions& options,
             const std::string& outFile, const std::string& errFile, const std::string& terminalName)
{
    args.insert(args.begin(),
                {ZUNTAR_EXE, "--driver-dir", options.driverDir.empty() ? testkit::DriverDir() : options.driverDir});
    // These pointers lead into the strings of `args`, so `args` must not change between here and
    // execve.
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> env = options.env;
    env.push_back("ZUNTAR_STATE_DIR=" + state);
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& own : env) {
            // The comparison includes the '=', so an own TZ=UTC replaces an inherited TZ=... but
            // leaves TZDIR=... alone.
            replaced = replaced || entry.compare(0, own.find('=') + 1, own, 0, own.find('=') + 1) == 0;
        }
        if (!replaced) {
            env.push_back(entry);
        }
    }
    std::vector<char*> envp;
    for (auto& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err = !terminalName.empty() ? open(terminalName.c_str(), O_WRONLY | O_NOCTTY)
                                              : open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        // Status 126 means the child's setup failed, 127 that execve did. _exit keeps the child
        // from flushing stdio buffers copied from the test process.
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
            _exit(126);
        }
        const int in = options.stdinFile.empty() ? 0 : open(options.stdinFile.c_str(), O_RDONLY);
        if (in < 0 || (in != 0 && dup2(in, 0) < 0)) {
            _exit(126);
        }
        // Root's capabilities are recomputed at execve within the bounding set, so the drop takes
        // effect in the program started below, not in the test process.
        if (options.modesBind && geteuid() == 0 && prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0) {
            _exit(126);
        }
        execve(ZUNTAR_EXE, argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

}  // namespace

Result Zuntar(const std::string& state, std::vector<std::string> args, const RunOptions& options)
{
    const std::string dir = OutputFolder(state);
    const std::string outFile = dir + "/cli.out", errFile = dir + "/cli.err";
    Result r;
    // The terminal's two sides: the command writes to the named side, the test reads the other.
    int terminal = -1, terminalSide = -1;
    std::string terminalName;
    if (options.stderrTerminal) {
        terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0 || !ptsname(terminal)) {
            return r;
        }
        terminalName = ptsname(terminal);
        // Held open here too, so that what the command wrote is still there once it has ended.
        terminalSide = open(terminalName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    const pid_t pid = Launch(state, std::move(args), options, outFile, errFile, terminalName);
    if (pid > 0) {
        int status = 0;
        bool killed = false;
        if (options.timeoutSeconds > 0) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
            // WNOHANG gives 0 while the child runs, so the loop polls every 5 ms. After SIGKILL
            // the blocking waitpid collects the child, which would otherwise stay a zombie.
            while (waitpid(pid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    kill(pid, SIGKILL);
                    waitpid(pid, &status, 0);
                    killed = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        } else {
            waitpid(pid, &status, 0);
        }
        // A child ended by a signal other than the timeout's kill has no exit status and counts as
        // -1.
        r.status = killed ? kTimedOut : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    r.out = testkit::ReadFileBytes(outFile);
    if (!options.stderrTerminal) {
        r.err = testkit::ReadFileBytes(errFile);
        return r;
    }
    // With the named side still open in this process, a read of the drained terminal would block
    // instead of reporting the end; non-blocking, it fails and ends the loop.
    fcntl(terminal, F_SETFL, fcntl(terminal, F_GETFL) | O_NONBLOCK);
    char buffer[4096];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) {
        r.err.append(buffer, static_cast<size_t>(n));
    }
    close(terminalSide);
    close(terminal);
    return r;
}

// The caller has to wait for the returned process. Its output files have names of their own, so a
// Zuntar call made meanwhile on the same state does not truncate them.
pid_t StartZuntar(const std::string& state, std::vector<std::string> args)
{
    const std::string dir = OutputFolder(state);
    return Launch(state, std::move(args), {}, dir + "/started.out", dir + "/started.err", "");
}

std::string StateDump(const std::string& state)
{
    std::string dump;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((state + "/zuntar.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails, so it is closed here too.
        sqlite3_close(db);
        return "(no database)";
    }
    for (const char* table :
         {"users", "reg_keys", "reg_values", "drivers", "ports", "printers", "user_devmodes", "forms"}) {
        sqlite3_stmt* s = nullptr;
        // Sorting by the first two columns keeps the dump from depending on the order in which
        // rows are stored.
        const std::string sql = std::string("SELECT * FROM ") + table + " ORDER BY 1, 2";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            dump += std::string("(no table ") + table + ")";
            continue;
        }
        dump += std::string("[") + table + "]";
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                // The blob is fetched before its size because the fetch may convert the value, a
                // number to text for instance. NULL gives a null pointer and size 0, so it dumps
                // like an empty text: a, NULL, 3 becomes "|a||3".
                const void* bytes = sqlite3_column_blob(s, c);
                dump += "|" + std::string(static_cast<const char*>(bytes ? bytes : ""),
                                          static_cast<size_t>(sqlite3_column_bytes(s, c)));
            }
            dump += "\n";
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return dump;
}

void CliTest::SetUp()
{
    root_ = testkit::MakeTempDir("zuntar-cli-");
    // Only the path is set; the folder is not made here, and output files land beside it in root_,
    // which TearDown removes.
    state_ = root_ + "/state";
}

void CliTest::TearDown() { testkit::RemoveTree(root_); }

}  // namespace clitest
