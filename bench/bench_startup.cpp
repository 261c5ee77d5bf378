// Start-up of the settings core: loading ZUNTAR_U.DLL, whose process attach reads the key setting,
// loads its neighbours and ZUNTAR_F, and reads the model files into the model record and the tables
// every caller needs (the pages' texts and the constraint tables wait for their first reader), then
// freeing it again (detach frees all of it). Reported in microseconds per load. Then
// the default settings of a printer as every DEVMODE request begins them: Prc_ResetDocDMode, whose
// reads of the printer (driver name, stored settings, and in EXCEL.EXE the Excel rule) go to the
// database.
// Then whole commands, each run as a process of its own on a warm state: `zuntar help`,
// `zuntar printer caps`, `zuntar printer defaults` and `zuntar settings import` of the printer's
// exported settings, and the floor under every driver command
// (startup_floor: the modules mapped and the database read, no driver code run), each with its
// time as a ratio to help's and to the floor's, measured beside it in the same iterations.
// The state folder is a fresh temporary one with one printer of the sample model; the commands'
// state is made by one `zuntar printer defaults`, whose default printer is stored with its
// settings as any new printer is. The driver folder is the build's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/bench_main.h"
#include "common/settings/oemdev.h"
#include "dproc/exports.h"
#include "platctl/control.h"
#include "winplat/windows.h"

namespace {

// One attach and model load of ZUNTAR_U, and its detach.
void BM_AttachAndModelLoad(benchmark::State& state)
{
    const std::u16string path = DriverFile("ZUNTAR_U.DLL");
    for (auto _ : state) {
        HMODULE module = LoadLibraryW(path.c_str());
        if (!module) {
            state.SkipWithError("ZUNTAR_U.DLL did not load");
            break;
        }
        FreeLibrary(module);
    }
}
BENCHMARK(BM_AttachAndModelLoad)->Unit(benchmark::kMicrosecond)->UseRealTime();

constexpr char16_t kPrinter[] = u"Bench printer";

// Prc_ResetDocDMode of the loaded ZUNTAR_U for the benchmark's printer.
void BM_ResetDocDMode(benchmark::State& state)
{
    HMODULE module = LoadLibraryW(DriverFile("ZUNTAR_U.DLL").c_str());
    auto reset =
        module ? reinterpret_cast<decltype(&Prc_ResetDocDMode)>(GetProcAddress(module, "Prc_ResetDocDMode")) : nullptr;
    if (!reset) {
        state.SkipWithError("Prc_ResetDocDMode not found in ZUNTAR_U.DLL");
    } else {
        DEVMODEW dm{};
        OEMDEV oem{};
        for (auto _ : state) {
            reset(&dm, &oem, 0, kPrinter);
            benchmark::DoNotOptimize(dm);
        }
    }
    if (module) {
        FreeLibrary(module);
    }
}
BENCHMARK(BM_ResetDocDMode)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The state folder of the commands: made by one `zuntar printer defaults` before the benchmarks.
std::string g_commandState;

// Runs the program of all[0] with the arguments that follow, on the commands' state with its
// output discarded: its time to its end in seconds, or a negative number when it failed to start or
// did not exit with 0.
double RunProgram(std::vector<std::string> all)
{
    std::vector<char*> argv;
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::string state = "ZUNTAR_STATE_DIR=" + g_commandState;
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("ZUNTAR_STATE_DIR=", 0) != 0) {
            env.push_back(*e);
        }
    }
    env.push_back(state.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (!started || waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// Runs `zuntar ARGS` (see RunProgram).
double RunZuntar(const std::vector<std::string>& args)
{
    std::vector<std::string> all{ZUNTAR_EXE, "--driver-dir", ZUNTAR_DRIVER_DIR};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(std::move(all));
}

// Runs startup_floor over the build's driver folder and the commands' state (see RunProgram).
double RunFloor() { return RunProgram({STARTUP_FLOOR_EXE, ZUNTAR_DRIVER_DIR, g_commandState}); }

// One whole command. Each iteration runs `zuntar help`, then startup_floor, then the command, so
// that all three see the same load: the iteration's time is the command's, "x_help" and "x_floor"
// are the command's total time over that of the help and floor runs. An empty command is
// startup_floor itself (its x_floor is 1).
void BM_Command(benchmark::State& state, std::vector<std::string> args)
{
    double command = 0, help = 0, floor = 0;
    for (auto _ : state) {
        const double h = RunZuntar({"help"});
        const double f = RunFloor();
        const double c = args.empty() ? f : RunZuntar(args);
        if (h < 0 || f < 0 || c < 0) {
            state.SkipWithError(h < 0 || c < 0 ? "zuntar failed" : "startup_floor failed");
            break;
        }
        state.SetIterationTime(c);
        command += c;
        help += h;
        floor += f;
    }
    if (help > 0 && floor > 0) {
        const double n = static_cast<double>(state.iterations());
        state.counters["help_ms"] = help * 1e3 / n;
        state.counters["floor_ms"] = floor * 1e3 / n;
        state.counters["x_help"] = command / help;
        state.counters["x_floor"] = command / floor;
    }
}
BENCHMARK_CAPTURE(BM_Command, help, std::vector<std::string>{"help"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(50);
// The floor under every driver command: the driver modules mapped and the database read, no
// driver code run.
BENCHMARK_CAPTURE(BM_Command, floor_modules_and_database, std::vector<std::string>{})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(50);
BENCHMARK_CAPTURE(BM_Command, printer_caps, std::vector<std::string>{"printer", "caps"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(50);
BENCHMARK_CAPTURE(BM_Command, printer_defaults, std::vector<std::string>{"printer", "defaults"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(50);

// `zuntar settings import` of the printer's own settings, exported to a file before the benchmarks
// (the settings file of a printer as it is made: private settings, per-page lists, watermarks,
// device options, custom papers), stored again in one transaction each time.
std::string g_settingsFile;
void BM_SettingsImport(benchmark::State& state)
{
    BM_Command(state, {"settings", "import", "VORANTHEX QLM720_2ND", g_settingsFile});
}
BENCHMARK(BM_SettingsImport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

// Prints the usual table, then each command's time with its ratios to help's and to the floor's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (!IsRunToCompare(r)) {
                continue;
            }
            auto counter = [&](const char* name) {
                auto it = r.counters.find(name);
                return it == r.counters.end() ? -1.0 : it->second.value;
            };
            const Result result{r.GetAdjustedRealTime(), counter("help_ms"), counter("floor_ms"), counter("x_help"),
                                counter("x_floor")};
            if (result.helpMs >= 0 && result.floorMs >= 0 && result.xHelp >= 0 && result.xFloor >= 0) {
                results_[r.benchmark_name()] = result;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (results_.empty()) {
            return;
        }
        std::printf("\n%-66s %9s %9s %9s %9s %9s\n", "command (warm state)", "ms", "help ms", "floor ms", "x help",
                    "x floor");
        for (const auto& [name, r] : results_) {
            std::printf("%-66s %9.2f %9.2f %9.2f %8.2fx %8.2fx\n", name.c_str(), r.ms, r.helpMs, r.floorMs, r.xHelp,
                        r.xFloor);
        }
        std::fflush(stdout);
    }

private:
    struct Result {
        double ms, helpMs, floorMs, xHelp, xFloor;
    };
    std::map<std::string, Result> results_;
};

}  // namespace

int main(int argc, char** argv)
{
    static RatioReporter reporter;
    return RunBenchmarksWithTempState(
        argc, argv,
        [](const char* dir) {
            g_commandState = std::string(dir) + "/commands";
            g_settingsFile = std::string(dir) + "/settings.ini";
            return AddSamplePrinter(kPrinter, std::string(dir) + "/bench.prn") &&
                   RunZuntar({"printer", "defaults"}) >= 0 &&
                   RunZuntar({"settings", "export", "VORANTHEX QLM720_2ND", g_settingsFile}) >= 0;
        },
        &reporter);
}
