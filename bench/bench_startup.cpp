// Start-up of the settings core: loading ZUNTAR_U.DLL, whose process attach reads the key setting,
// loads its neighbours and ZUNTAR_F, and reads the four model files into the model record and its
// tables, then freeing it again (detach frees all of it). Reported in microseconds per load.
// The state folder is a fresh temporary one; the driver folder is the build's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/bench_main.h"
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

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithTempState(argc, argv); }
