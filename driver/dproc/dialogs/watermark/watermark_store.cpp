// The default watermarks' installation into a printer's data, with the export the printer
// interface calls at a printer's first-time initialization.
#include "dproc/dialogs/watermark/watermark_store.h"

#include <cstring>
#include <string>

#include "dproc/exports.h"
#include "dproc/texts/watermark_lists.h"

namespace {

// "WaterMark" followed by `number` in decimal.
std::u16string WatermarkValueName(int number)
{
    std::u16string name = u"WaterMark";
    for (char c : std::to_string(number)) {
        name.push_back(static_cast<char16_t>(c));
    }
    return name;
}

}  // namespace

void WriteDefaultWatermarks(HANDLE printer)
{
    DWORD count = 0;
    DWORD type = 0;
    DWORD needed = 0;
    const DWORD status = GetPrinterDataW(printer, const_cast<LPWSTR>(u"WMInfoCnt"), &type,
                                         reinterpret_cast<LPBYTE>(&count), sizeof count, &needed);
    if (status == ERROR_SUCCESS && count >= static_cast<DWORD>(kDefaultWatermarkCount)) {
        return;
    }
    const WMINFO* records = GetDefaultWatermarks();
    int n = 0;
    while (n < kDefaultWatermarks && records[n].szWmkTitle[0] != 0) {
        ++n;
    }
    DWORD newCount = static_cast<DWORD>(n);
    SetPrinterDataW(printer, const_cast<LPWSTR>(u"WMInfoCnt"), REG_DWORD, reinterpret_cast<LPBYTE>(&newCount),
                    sizeof newCount);
    for (int i = 0; i < n; ++i) {
        std::u16string name = WatermarkValueName(i + 1);
        WMINFO record = records[i];
        SetPrinterDataW(printer, name.data(), REG_BINARY, reinterpret_cast<LPBYTE>(&record), sizeof record);
    }
}

LONG WINAPI Prc_RegDefWMarkW(LPCWSTR printerName)
{
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, &access)) {
        return 0;
    }
    WriteDefaultWatermarks(printer);
    return ClosePrinter(printer);
}

WatermarkCounters& GetWatermarkCounters()
{
    static WatermarkCounters counters;
    return counters;
}
