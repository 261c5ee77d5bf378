// The setting export, import and default-setting exports of ZUNTAR_U (SPRINST_*, exports.h) and
// the steps they are made of. Each export opens the printer, works on its own copies and closes it
// again; nothing is kept between calls but the message texts (texts/sprinst_errmsg.h).
//
// A settings file is outside input. The import reads and checks all of it before anything is
// stored: the file is read once through the reader of files users name, the document is parsed with
// its counts and texts bounded (settings_docs.h), the header is checked, every value is held to what
// the document sheet offers (devmode/settings_ranges.h: a value outside refuses the file with 7,
// each one named in the log), the private settings are brought in line with the driver's fix-ups
// and the new lists and passed through the printer interface as an application's DEVMODE would be. Only then are the
// stores written; the previous value of every store is kept in memory, and a store that fails puts
// back every store this import had already written, so an import applies whole or not at all.
//
// What a settings file carries: the private settings (without the job's credentials, secure-print,
// box and expense-code fields, which no settings file carries, and with the legacy user and account
// fields left empty), the per-page lists, overlay list, watermarks, device options and custom
// papers. It holds no password; it is written whole (new file, flushed, renamed over the old one).
#pragma once

#include "common/settings/devmode_records.h"
#include "common/settings/oemdev.h"
#include "dproc/settings_file/ini_doc.h"
#include "dproc/settings_file/setting_rec.h"
#include "winplat/windows.h"

// Result codes of the setting exports; SPRINST_GetErrorMsg gives the text of each.
enum SprinstResult : LONG {
    SPRINST_OK = 0,
    SPRINST_NoPrinter = 1,       // the printer cannot be opened (with the access the export needs)
    SPRINST_NoDevMode = 2,       // no current DEVMODE, or none with private settings
    SPRINST_StoreDevMode = 3,    // storing the DEVMODE as a default failed
    SPRINST_ReadDevDMode = 4,    // the stored device settings exist but cannot be read
    SPRINST_WriteDevDMode = 5,   // the device settings cannot be read or written back (administrator)
    SPRINST_NoMemory = 6,        // out of memory
    SPRINST_ReadFile = 7,        // the file cannot be loaded, parsed or read (or its path is too long)
    SPRINST_WriteFile = 8,       // the document cannot be built or written (or the path is too long)
    SPRINST_StoreDefaults = 9,   // the default settings cannot be stored as printer data
    SPRINST_OtherModel = 10,     // the file was written by another driver
    SPRINST_OtherLanguage = 11,  // the file's language is not the driver's
    SPRINST_Unused = 12,         // no export returns it
    SPRINST_BadVersion = 13,     // the file's format version is not 1
    SPRINST_BadValue = 14,       // a personal-information value fails its input rule
};

// Characters a printer name or a path may have (the terminator not counted); a longer one is
// refused, never cut.
constexpr int kSprinstNameChars = 259;

// The private settings block inside a DEVMODE: the first position p from the end of the public
// part (dmSize) with p < dmDriverExtra - 12 where the block's header {7808, "SPLX", 1} starts.
// Null with ERROR_INVALID_PARAMETER for null, ERROR_INVALID_DATA when there is none (always for a
// dmDriverExtra of 12 or less).
OEMDEV* FindOEMDevBlock(DEVMODEW* dm);

// 0, or the first of 13 (format version not 1), 10 (model text not the printer's driver name,
// exact comparison) and 11 (language tag not the driver's, case ignored) the header gives.
LONG CheckSettingFileHeader(HANDLE printer, const SETTINGREC* rec);

// The stored device settings ("Private DevMode01" and "02") into `out`: 0, or 4 with the read's
// error in *error when they cannot be had as a whole (ERROR_FILE_NOT_FOUND when none are stored).
LONG ReadDevDModeData(HANDLE printer, DEVDMODE* out, DWORD* error);
// The stored device option block, or the model's defaults when none is stored: 0; 4 for any other
// failure.
LONG ReadDevOptionOrDefault(HANDLE printer, DEVOPTION* out);
// Writes both chunks of the device settings, or neither (a failed second write puts the first
// back): 0, or 5.
LONG WriteDevDModeData(HANDLE printer, const DEVDMODE* data);
// Stores the DEVMODE as the user's default and, with `admin`, as the printer's default: 0, or 3
// with both defaults as they were before.
LONG SetPrinterDevModes(HANDLE printer, BOOL admin, DEVMODEW* dm);

// A printer name or path from the system code page into `out` (kSprinstNameChars + 1 characters):
// false for null, an empty text, a text that does not convert or one longer than kSprinstNameChars.
bool SprinstWideName(LPCSTR text, WCHAR (&out)[kSprinstNameChars + 1]);

// The printer's current DEVMODE (DocumentPropertiesW, no window, no input) in a new LocalAlloc
// block in *out, with its private settings in *oem: 0, 2 or 6.
LONG FetchCurrentDevMode(HANDLE printer, LPWSTR printerName, DEVMODEW** out, OEMDEV** oem);

// What an import would do, without storing anything: every step up to the stores (the file read
// and checked, the private settings fixed up), then a report of the private settings that would
// change, one line "KEY: OLD -> NEW" each, and of the lists, in `report` (at most reportBytes - 1
// bytes, terminated). The result code the import would have before storing; when values of the
// file lie outside what the sheet offers, 7 with one line each in `report` ("nOrientation 77 is out
// of range (1 to 2)").
LONG SprinstCheckImport(LPCSTR printerName, LPCSTR path, LPSTR report, DWORD reportBytes);

// Whether the document holds every section a full settings document is written with: a file
// without one of them, or whose "OEMDEV" section lacks a key of the private settings (cut short, or
// not made by an export), is refused before it is read.
bool HasFullDocSections(const INIDOC* doc);
// The same for a preset document as a preset file holds it: the header sections, every key of
// "OEMDEV", and the overlay and watermark sections the preset writer always writes (the last of them
// "Watermark_Order"): a file cut short is refused before a preset is made of it.
bool HasPresetDocSections(const INIDOC* doc);
