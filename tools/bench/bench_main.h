// What the benchmark programs share: the path of a file of the build's driver folder, and the main
// of a program whose code uses the platform's state (a fresh temporary state folder for the run,
// removed afterwards).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platctl/control.h"
#include "platctl/store_control.h"
#include "winplat/windows.h"

// Whether a reported run is one to compare: without repetitions each run, with repetitions only
// the median of each benchmark; never a run that failed.
inline bool IsRunToCompare(const benchmark::BenchmarkReporter::Run& r)
{
    using Run = benchmark::BenchmarkReporter::Run;
    if (r.error_occurred) {
        return false;
    }
    if (r.repetitions > 1) {
        return r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
    }
    return r.run_type == Run::RT_Iteration;
}

// The Windows form of a POSIX path.
inline std::u16string WindowsPathOf(const std::string& posix)
{
    WCHAR buf[1024];
    const DWORD n = ZPlat_ToWindowsPath(posix.c_str(), buf, 1024);
    return std::u16string(buf, n);
}

// The size of a file in bytes; -1 when it cannot be opened.
inline long long FileBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    return f ? static_cast<long long>(f.tellg()) : -1;
}

// Ghostscript's pxlcolor job, at 600 dpi, of a PostScript page written to `dir`/`name`.ps: the
// size in bytes of `dir`/`name`.pxl, or -1 when gs failed.
inline long long GhostscriptPxlcolorBytes(const std::string& dir, const std::string& name,
                                          const std::string& postscript)
{
    const std::string in = dir + "/" + name + ".ps", out = dir + "/" + name + ".pxl";
    std::ofstream(in, std::ios::binary) << postscript;
    const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -r600 -sDEVICE=pxlcolor -sOutputFile='" + out + "' '" +
                                in + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? FileBytes(out) : -1;
}

// The counters of a printed page: pages per second and the job's bytes.
inline void ReportPages(benchmark::State& state, long long bytes)
{
    state.counters["pages_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes_per_page"] = static_cast<double>(bytes);
}

// Ghostscript's bytes for the same page and the ratio of `bytes` to them; an error when gs failed.
inline void ReportAgainstGhostscript(benchmark::State& state, long long bytes, long long gsBytes)
{
    if (gsBytes <= 0) {
        state.SkipWithError("Ghostscript (gs, installed by scripts/deps) did not print the page");
        return;
    }
    state.counters["gs_pxlcolor_bytes"] = static_cast<double>(gsBytes);
    state.counters["bytes_ratio_to_gs"] = static_cast<double>(bytes) / static_cast<double>(gsBytes);
}

// Runs `gsBytes` (a page through Ghostscript) as the benchmark's body: pages per second.
template <typename GsBytes>
void RunGhostscriptPages(benchmark::State& state, GsBytes&& gsBytes)
{
    for (auto _ : state) {
        if (gsBytes() <= 0) {
            state.SkipWithError("Ghostscript did not print the page");
            return;
        }
    }
    state.counters["pages_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

#ifdef ZUNTAR_DRIVER_DIR
// The Windows-form path of `name` in the build's driver folder.
inline std::u16string DriverFile(const char* name)
{
    WCHAR buf[1024];
    const std::string path = std::string(ZUNTAR_DRIVER_DIR) + "/" + name;
    const DWORD n = ZPlat_ToWindowsPath(path.c_str(), buf, 1024);
    return std::u16string(buf, n);
}

// Adds `printer`, of the sample model from the build's driver folder, printing to `portFile`.
inline bool AddSamplePrinter(const char16_t* printer, const std::string& portFile)
{
    return ZPlat_AddSamplePrinter(printer, WindowsPathOf(ZUNTAR_DRIVER_DIR).c_str(), WindowsPathOf(portFile).c_str()) !=
           FALSE;
}
#endif

// `prepare`, when given, runs in the new state before the benchmarks (with the folder's path); the
// program fails when it returns false. `reporter`, when given, reports the runs instead of the
// console's.
inline int RunBenchmarksWithTempState(int argc, char** argv, bool (*prepare)(const char* dir) = nullptr,
                                      benchmark::BenchmarkReporter* reporter = nullptr)
{
    char dir[] = "/tmp/zuntar-bench-XXXXXX";
    if (!mkdtemp(dir) || !ZPlat_SetStateDir(dir) || (prepare && !prepare(dir))) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    const bool argumentsKnown = !benchmark::ReportUnrecognizedArguments(argc, argv);
    if (argumentsKnown) {
        benchmark::RunSpecifiedBenchmarks(reporter);
    }
    benchmark::Shutdown();
    const std::string remove = std::string("rm -rf ") + dir;
    return std::system(remove.c_str()) == 0 && argumentsKnown ? 0 : 1;
}
