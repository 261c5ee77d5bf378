// The renderer's settings bundle: the job's DOCDMODE and DEVDMODE built from the printer's stored
// settings (or ZUNTAR_C's defaults) and the public fields of the application's DEVMODE.
#pragma once

#include "common/settings/devmode_records.h"
#include "winplat/windows.h"

// BuildSelfDMode flags: size query, merge the given DEVMODE, copy the DOCDMODE out, copy the whole
// bundle out.
constexpr DWORD kSelfDModeQuerySize = 0;
constexpr DWORD kSelfDModeMerge = 0x8;
constexpr DWORD kSelfDModeMergeAlt = 0x2000;
constexpr DWORD kSelfDModeCopyDoc = 0x2;
constexpr DWORD kSelfDModeCopyAll = 0x1000;

// Flags 0 returns the bundle's size (9,288); otherwise 1, or 0 when the work bundle cannot be
// allocated. The settings built are brought into what the pages and dialogs offer as the printer
// interface brings every DEVMODE it hands on (ZUNTAR_U's Prc_NormalizeDMode beside this module; the
// image coding keeps its value), then into the fixed ranges (common/settings/settings_ranges.h).
int BuildSelfDMode(void* out, const DEVMODEW* in, HANDLE printer, LPCWSTR printerName, DWORD flags);
// The bundle's private settings brought into what the pages and dialogs offer, as BuildSelfDMode
// brings them: the lists and limits (ZUNTAR_U beside this module; the image coding keeps its value),
// the fixed ranges, a listed paper's own size and margins. For settings that reach the renderer by
// another road (ESC_SETOEMDEV).
void HoldSettingsToSheet(SELFDMODE* bundle, LPCWSTR printerName);
// The printer's stored settings into the bundle, or ZUNTAR_C's defaults when they are missing or
// not this driver's. 0 only for a null bundle.
int LoadSelfDMode(SELFDMODE* bundle, HANDLE printer, LPCWSTR printerName);
// Whether a DEVMODE is this driver's DOCDMODE (the driver version is not compared).
bool IsValidDocDMode(const DEVMODEW* dm);
// Takes an application DEVMODE's orientation, paper, media, copies, tray and resolution into the
// bundle's settings, then rewrites the public fields.
void MergePublicFields(SELFDMODE* bundle, const DEVMODEW* src, HANDLE printer, LPCWSTR printerName);
void UpdatePublicFields(SELFDMODE* bundle, HANDLE printer, LPCWSTR printerName);

// Index of the model row with that id, -1 when there is none (or no model).
int PaperIndexById(LONG id);
int TrayIndexById(LONG id);
int MediaIndexById(LONG id);

// Of the model's paper row at `index` (from PaperIndexById): its display name (null when there is
// no such row), its width and length, its four margins left, top, right, bottom (0.1 mm; false
// when there is no such row).
LPCWSTR GetPaperName(int index);
bool GetPaperSize(int index, LONG* width, LONG* length);
bool GetPaperMargins(int index, LONG margins[4]);
// The model's resolution rows: their number, and of row `index` the horizontal, vertical and third
// value (0 for a row that does not exist).
int GetResolutionCount();
SHORT GetResolutionH(int index);
SHORT GetResolutionV(int index);
SHORT GetResolutionHV(int index);
