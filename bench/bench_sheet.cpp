// The document sheet as an application opens it: DocumentPropertiesW with DM_IN_PROMPT on a printer
// of the sample model, with the build's ZUNTAR_C, ZUNTAR_U, ZUNTAR_S, ZUNTAR_R and ZUNTAR_D. Three
// timings of the same cycle (open, a click on every other page's tab in turn, OK):
//   BM_OpenDocumentSheet   from the call until the sheet is up with its first page; /held:0 as the
//                          spooler runs it (it loads the printer interface, and that its
//                          neighbours, for the call and frees them after), /held:1 with ZUNTAR_C kept
//                          loaded by the program (the modules then stay mapped between calls);
//   BM_SwitchPage          one tab click until its page is in front, averaged over the pages of one
//                          sheet (each page is made when it is first shown, as a user meets it);
//   BM_DocumentSheetCycle  the whole call, OK included.
// Run with --benchmark_repetitions=N to get medians. The state folder is a fresh temporary one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "platctl/ui_actions.h"
#include "platctl/user_control.h"
#include "winplat/windows.h"

namespace {

constexpr char16_t kPrinter[] = u"Bench printer";
using Clock = std::chrono::steady_clock;

// One sheet: when it came up, how long the page switches took, whether it ended with OK.
struct Cycle {
    Clock::time_point up;
    double switchSeconds = 0;
    int switches = 0;
    bool ok = false;
};

void DriveSheet(void* context, HWND sheet, UINT templateId)
{
    auto* cycle = static_cast<Cycle*>(context);
    if (templateId != ZPLAT_MODAL_PROPSHEET) {
        return;
    }
    cycle->up = Clock::now();
    HWND tab = platctl::SheetTab(sheet);
    const int pages = tab ? static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0)) : 0;
    for (int i = 1; i < pages; ++i) {
        const auto start = Clock::now();
        const bool shown =
            platctl::PickTab(sheet, i) &&
            SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(platctl::SheetPage(sheet)), 0) == i;
        cycle->switchSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (!shown) {
            return;  // the platform cancels the sheet
        }
        ++cycle->switches;
    }
    cycle->ok = pages > 1 && platctl::PressSheetButton(sheet, PSBTN_OK);
}

// One open, switch and OK of the document sheet; false when any of it failed.
bool RunCycle(Cycle& cycle, Clock::time_point& start, Clock::time_point& end)
{
    std::u16string name = kPrinter;
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) {
        return false;
    }
    const LONG size = DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0);
    std::vector<BYTE> out(size > 0 ? static_cast<size_t>(size) : 1);
    ZPlat_UserSetModalHandler(DriveSheet, &cycle);
    start = Clock::now();
    const LONG result = DocumentPropertiesW(nullptr, printer, name.data(), reinterpret_cast<DEVMODEW*>(out.data()),
                                            nullptr, DM_IN_PROMPT | DM_OUT_BUFFER);
    end = Clock::now();
    ZPlat_UserSetModalHandler(nullptr, nullptr);
    ClosePrinter(printer);
    return result == IDOK && cycle.ok;
}

enum class Part { Open, Switch, Whole };

void Sheet(benchmark::State& state, Part part)
{
    HMODULE held = state.range(0) ? LoadLibraryW(DriverFile("ZUNTAR_C.DLL").c_str()) : nullptr;
    if (state.range(0) && !held) {
        state.SkipWithError("ZUNTAR_C.DLL did not load");
        return;
    }
    int switches = 0;
    for (auto _ : state) {
        Cycle cycle;
        Clock::time_point start, end;
        if (!RunCycle(cycle, start, end)) {
            state.SkipWithError("the document sheet did not open, switch its pages and end with OK");
            break;
        }
        switches = cycle.switches;
        const double seconds = part == Part::Open     ? std::chrono::duration<double>(cycle.up - start).count()
                               : part == Part::Switch ? cycle.switchSeconds / cycle.switches
                                                      : std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
    }
    state.counters["page_switches"] = switches;
    if (held) {
        FreeLibrary(held);
    }
}

void BM_OpenDocumentSheet(benchmark::State& state) { Sheet(state, Part::Open); }
void BM_SwitchPage(benchmark::State& state) { Sheet(state, Part::Switch); }
void BM_DocumentSheetCycle(benchmark::State& state) { Sheet(state, Part::Whole); }
BENCHMARK(BM_OpenDocumentSheet)->ArgName("held")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();
// A switch is a small part of its cycle (each page is made on its first switch, so every sheet is a
// new one): a fixed number of cycles, or the library would run thousands of sheets to fill its
// minimum time with switches.
BENCHMARK(BM_SwitchPage)->ArgName("held")->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);
BENCHMARK(BM_DocumentSheetCycle)->ArgName("held")->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithTempState(
        argc, argv, [](const char* dir) { return AddSamplePrinter(kPrinter, std::string(dir) + "/bench.prn"); });
}
