// The default watermarks' installation into a printer's data, with the export the printer
// interface calls at a printer's first-time initialization.
#include "dproc/store/watermark_store.h"

#include <cstring>

#include "common/system/scoped_handle.h"
#include "dproc/store/watermark_sets.h"

#include "dproc/exports.h"
#include "dproc/texts/watermark_lists.h"

BOOL WriteDefWMarkInfo(HANDLE printer)
{
    DWORD count = 0;
    DWORD type = 0;
    DWORD needed = 0;
    const DWORD status = GetPrinterDataW(printer, const_cast<LPWSTR>(u"WMInfoCnt"), &type,
                                         reinterpret_cast<LPBYTE>(&count), sizeof count, &needed);
    if (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        return TRUE;  // a set was stored once: it is the administrators', whatever its size
    }
    const WMINFO* records = GetDefaultWatermarks();
    DWORD n = 0;
    while (n < static_cast<DWORD>(kDefaultWatermarks) && records[n].szWmkTitle[0] != 0) {
        ++n;
    }
    return WritePublicWMarks(printer, records, n);
}

namespace {

LONG RegisterDefaults(LPCWSTR printerName)
{
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ScopedPrinter printer;
    if (!printerName || !OpenPrinterW(const_cast<LPWSTR>(printerName), printer.put(), &access)) {
        return 0;
    }
    return WriteDefWMarkInfo(printer.get()) ? 1 : 0;
}

}  // namespace

LONG WINAPI Prc_RegDefWMarkW(LPCWSTR printerName) { return RegisterDefaults(printerName); }

LONG WINAPI Prc_RegDefWMarkA(LPCSTR printerName)
{
    if (!printerName) {
        return 0;
    }
    WCHAR wide[MAX_PATH] = {};
    if (MultiByteToWideChar(CP_ACP, 0, printerName, -1, wide, MAX_PATH) == 0) {
        return 0;
    }
    return RegisterDefaults(wide);
}

WatermarkCounters& GetWatermarkCounters()
{
    static WatermarkCounters counters;
    return counters;
}
