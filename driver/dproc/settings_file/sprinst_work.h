// What the setting exports share inside the library: the printer's names, an open printer and a
// record that frees its lists, and the exports' bodies (sprinst_*.cpp).
#pragma once

#include <cstring>
#include <string>

#include "common/system/heap_block.h"

#include "dproc/settings_file/section_io.h"
#include "dproc/settings_file/setting_rec.h"
#include "dproc/settings_file/sprinst.h"
#include "dproc/store/driver_facts.h"
#include "winplat/spooler.h"

void FreeSettingRecLists(SETTINGREC* rec);

// The names the per-user stores of the printer are kept under.
struct SprinstNames {
    WCHAR printer[kSprinstNameChars + 1] = {};
    WCHAR driver[MAX_PATH] = {};
};

// A printer opened for one call and closed with it.
struct SprinstPrinter {
    HANDLE handle = nullptr;
    SprinstPrinter() = default;
    SprinstPrinter(const SprinstPrinter&) = delete;
    SprinstPrinter& operator=(const SprinstPrinter&) = delete;
    ~SprinstPrinter()
    {
        if (handle) {
            ClosePrinter(handle);
        }
    }
    // Opens the printer with `access` and notes its driver name in `names`.
    bool Open(SprinstNames& names, ACCESS_MASK access)
    {
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
        if (!OpenPrinterW(names.printer, &handle, &defaults)) {
            handle = nullptr;
            return false;
        }
        lstrcpynW(names.driver, GetPrinterDriverName(handle), MAX_PATH);
        return true;
    }
};

// A settings record whose lists are freed with it.
struct SprinstRecord {
    SETTINGREC rec{};
    SprinstRecord() = default;
    SprinstRecord(const SprinstRecord&) = delete;
    SprinstRecord& operator=(const SprinstRecord&) = delete;
    ~SprinstRecord() { FreeSettingRecLists(&rec); }
};

// What each export starts with: the names, the file's path, the printer open and its current
// DEVMODE with the private settings in it.
struct SprinstCall {
    SprinstNames names;
    WCHAR file[kSprinstNameChars + 1] = {};
    SprinstPrinter printer;
    BOOL admin = FALSE;  // the printer opened with the first access asked for
    LocalBlock<BYTE> devMode;
    OEMDEV* oem = nullptr;
    DEVMODEW* Dm() const { return reinterpret_cast<DEVMODEW*>(devMode.Get()); }
};
// Converts the names (1 for the printer's, `pathCode` for the path's), opens the printer with
// `access` (when refused and `fallback` is nonzero, with `fallback`, `admin` then FALSE) and fetches
// its current DEVMODE (2 or 6): 0 when all is there.
LONG BeginSprinstCall(LPCSTR printerName, LPCSTR path, LONG pathCode, ACCESS_MASK access, ACCESS_MASK fallback,
                      SprinstCall& call);

// The header of an exported file: "VXES", version 1, "DD-SETTING", the printer's driver name, the
// driver version, the print environment and the user-interface language.
void FillSprinstHeader(HANDLE printer, EASYSETHDR* hdr);

LONG SprinstExport(LPCSTR printerName, LPCSTR path);
LONG SprinstImport(LPCSTR printerName, LPCSTR path);
LONG SprinstDefault(LPCSTR printerName, LPCSTR path);
LONG SprinstPersonalInfo(LPCSTR printerName, LPCSTR path);

// A settings value as the check and the log show it: UTF-8 of the text as the file has it, each
// control character (C0, DEL, C1, the line and paragraph separators) and an unpaired surrogate as
// '?', so that a value never breaks its line.
std::string ShownSettingsValue(const WCHAR* text);

// The lines of `zuntar settings check`: each private setting that differs between `before` and
// `after` ("OEMDEV KEY: OLD -> NEW", values as ShownSettingsValue shows them), then what the lists
// become, into `report` (UTF-8, at most bytes - 1 bytes, terminated; lines past the end are left
// out).
void SprinstReportChanges(const OEMDEV& before, const OEMDEV& after, const SETTINGREC& rec, DWORD overlays,
                          LPSTR report, DWORD bytes);
