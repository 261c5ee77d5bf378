// Printing through a printer DC on a printer of the sample model: a document of 100 pages of 200
// rectangles each, from CreateDCW to the job's bytes in the port file. Reported as pages per
// second, with the bytes a page takes. The state folder is a fresh temporary one; the driver
// folder is the build's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/bench_main.h"
#include "platctl/control.h"
#include "platctl/store_control.h"
#include "winplat/windows.h"

namespace {

constexpr int kPages = 100;
constexpr int kRectangles = 200;
constexpr char16_t kPrinter[] = u"Bench printer";

std::string g_portFile;

bool PrintDocument()
{
    HDC dc = CreateDCW(nullptr, kPrinter, nullptr, nullptr);
    if (!dc) {
        return false;
    }
    DOCINFOW di{sizeof(DOCINFOW), u"Benchmark", nullptr, nullptr, 0};
    bool ok = StartDocW(dc, &di) > 0;
    for (int p = 0; ok && p < kPages; ++p) {
        ok = StartPage(dc) > 0;
        for (int i = 0; ok && i < kRectangles; ++i) {
            const int top = 100 + (i % 100) * 60;
            const int left = 100 + (i / 100) * 200;
            ok = Rectangle(dc, left, top, left + 100, top + 50) != FALSE;
        }
        ok = ok && EndPage(dc) > 0;
    }
    ok = ok && EndDoc(dc) > 0;
    DeleteDC(dc);
    return ok;
}

void BM_PrintRectanglePages(benchmark::State& state)
{
    long long bytes = 0;
    for (auto _ : state) {
        if (!PrintDocument()) {
            state.SkipWithError("the document did not print");
            break;
        }
        bytes = FileBytes(g_portFile);
    }
    state.counters["pages_per_second"] = benchmark::Counter(
        static_cast<double>(kPages) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes_per_page"] = static_cast<double>(bytes) / kPages;
}
BENCHMARK(BM_PrintRectanglePages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithTempState(argc, argv, [](const char* dir) {
        g_portFile = std::string(dir) + "/bench.prn";
        return AddSamplePrinter(kPrinter, g_portFile);
    });
}
