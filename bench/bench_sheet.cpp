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
//   BM_OpenDocumentSheetWithForms  BM_OpenDocumentSheet (/held:0) with /forms overlay form files of
//                          /mib MiB each in the user's form list (each one image of that size, a
//                          drawing the driver's form check takes): the sheet lists each form by its
//                          header, whatever its size.
// Run with --benchmark_repetitions=N to get medians. The state folder is a fresh temporary one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "platctl/store_control.h"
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

// Sheet cycles timed by `part`; with `hold`, ZUNTAR_C is kept loaded by the program.
void Sheet(benchmark::State& state, Part part, bool hold)
{
    HMODULE held = hold ? LoadLibraryW(DriverFile("ZUNTAR_C.DLL").c_str()) : nullptr;
    if (hold && !held) {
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

// ---------------------------------------------------------------- overlay forms listed

std::string g_stateDir;

// Writes a form file of `bytes` bytes at `path`: its header, then BeginImage, one ReadImage with the
// rest as its data (a hole of the file, which reads as zeros) and EndImage. False when it cannot.
bool WriteLargeForm(const std::string& path, size_t bytes)
{
    std::string head(96, '\0');
    head.replace(0, 8, std::string("VFO1\x01\x00\x60\x00", 8));
    head.replace(16, 5, "Large");
    // BeginImage: ColorMapping 0, ColorDepth 3, SourceWidth 1024, SourceHeight 1, DestinationSize.
    head += std::string("\xC0\x00\xF8\x64\xC0\x03\xF8\x62\xC1\x00\x04\xF8\x6C\xC1\x01\x00\xF8\x6B"
                        "\xD1\x00\x04\x01\x00\xF8\x67\xB0",
                        26);
    // ReadImage: StartLine 0, BlockHeight 1, CompressMode 0, then the data's length.
    head += std::string("\xC1\x00\x00\xF8\x6D\xC1\x01\x00\xF8\x63\xC0\x00\xF8\x65\xB1\xFA", 16);
    const size_t data = bytes - head.size() - 4 - 1;
    for (int i = 0; i < 4; ++i) {
        head.push_back(static_cast<char>(data >> (8 * i)));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << head;
    out.seekp(static_cast<std::streamoff>(head.size() + data));
    out << '\xB2';  // EndImage
    return static_cast<bool>(out);
}

// Lists `count` forms of `mib` MiB in the user's form list of the printer (made once each); false
// when the files or the list cannot be written.
bool ListLargeForms(int count, int mib)
{
    HKEY key = nullptr;
    const std::u16string path =
        u"Software\\VORANTHEX\\" + std::u16string(ZPLAT_SAMPLE_DRIVER_NAME) + u"\\" + std::u16string(kPrinter);
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    bool ok = true;
    for (int i = 1; ok && i <= count; ++i) {
        const std::string file = g_stateDir + "/form" + std::to_string(i) + "-" + std::to_string(mib) + ".vfo";
        ok = (FileBytes(file) == (static_cast<long long>(mib) << 20) ||
              WriteLargeForm(file, static_cast<size_t>(mib) << 20));
        const std::u16string windows = WindowsPathOf(file);
        const std::string number = std::to_string(i);
        const std::u16string name = u"Form" + std::u16string(number.begin(), number.end());
        ok = ok && RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(windows.c_str()),
                                  static_cast<DWORD>((windows.size() + 1) * sizeof(WCHAR))) == ERROR_SUCCESS;
    }
    const DWORD listed = ok ? static_cast<DWORD>(count) : 0;
    ok = RegSetValueExW(key, u"FormCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&listed), sizeof listed) ==
             ERROR_SUCCESS &&
         ok;
    RegCloseKey(key);
    return ok;
}

void BM_OpenDocumentSheetWithForms(benchmark::State& state)
{
    const int forms = static_cast<int>(state.range(0));
    const int mib = static_cast<int>(state.range(1));
    if (!ListLargeForms(forms, mib)) {
        state.SkipWithError("the overlay forms could not be written or listed");
        return;
    }
    Sheet(state, Part::Open, false);
    ListLargeForms(0, mib);
}

void BM_OpenDocumentSheet(benchmark::State& state) { Sheet(state, Part::Open, state.range(0) != 0); }
void BM_SwitchPage(benchmark::State& state) { Sheet(state, Part::Switch, state.range(0) != 0); }
void BM_DocumentSheetCycle(benchmark::State& state) { Sheet(state, Part::Whole, state.range(0) != 0); }
BENCHMARK(BM_OpenDocumentSheet)->ArgName("held")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();
// A switch is a small part of its cycle (each page is made on its first switch, so every sheet is a
// new one): a fixed number of cycles, or the library would run thousands of sheets to fill its
// minimum time with switches.
BENCHMARK(BM_SwitchPage)->ArgName("held")->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);
BENCHMARK(BM_DocumentSheetCycle)->ArgName("held")->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_OpenDocumentSheetWithForms)
    ->ArgNames({"forms", "mib"})
    ->Args({6, 60})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithTempState(argc, argv, [](const char* dir) {
        g_stateDir = dir;
        return AddSamplePrinter(kPrinter, std::string(dir) + "/bench.prn");
    });
}
