// Start-up of the settings core: loading ZUNTAR_U.DLL, whose process attach reads the key setting,
// loads its neighbours and ZUNTAR_F, and reads the four model files into the model record and its
// tables, then freeing it again (detach frees all of it). Reported in microseconds per load. Then
// the default settings of a printer as every DEVMODE request begins them: Prc_ResetDocDMode, whose
// reads of the printer (driver name, stored settings, Excel rule) go to the database.
// The state folder is a fresh temporary one with one printer of the sample model; the driver
// folder is the build's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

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

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithTempState(
        argc, argv, [](const char* dir) { return AddSamplePrinter(kPrinter, std::string(dir) + "/bench.prn"); });
}
