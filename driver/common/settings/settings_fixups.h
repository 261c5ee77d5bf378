// Settings fix-ups (the variants that work on a private settings block directly) and the facts of
// the user's locale and of the printer that the settings defaults follow.
//
// After a change that can leave a block inconsistent with itself (an orientation, N-up or
// print-type change, a merged application DEVMODE, a loaded preset), a fix-up moves one dependent
// field to a value that is valid for the new state. Each returns 1 when it changed the block and 0
// when it left it alone.
#pragma once

#include "common/model/model_info.h"
#include "common/settings/oemdev.h"
#include "winplat/windows.h"

// nBinding valid for the sheet: 10 and 11 are always kept. Without the model's binding-edge variant
// flag 14-17 are kept and any other value becomes 14 (automatic). With it, on a portrait sheet
// (IsNupSheetLandscape 0) 0, 1, 6, 7 are kept and 2, 3, 4, 5 become 0, 1, 6, 7 (anything else 0);
// on a landscape sheet 2-5 are kept and 0, 1, 6, 7 become 2, 3, 4, 5 (anything else 2); an unknown
// N-up code keeps the value.
BOOL FixBindingEdgeDM(const MODELINFO* mi, OEMDEV* oem);
// nPageLayout valid for the N-up class: 2-up on a portrait page keeps 0 and 1 (3 becomes 1, else
// 0); 2-up on a landscape page keeps 2 and 3 (1 becomes 3, else 2); 4- to 16-up keeps 4-7 (else 4).
BOOL FixNupStyleDM(OEMDEV* oem);
// nStapleMode (nPunchNum) substituted for the binding edge (left 15, right 16, top 17) when the
// model's staple (hole-punch) row of that id has the edge's fix flag set: it becomes the row's
// replacement option for that edge (the per-edge block of FINISHROW, option_rows.h). A code the
// list lacks is left alone.
BOOL FixStapleOpDM(const MODELINFO* mi, OEMDEV* oem);
BOOL FixHolePunchOpDM(const MODELINFO* mi, OEMDEV* oem);
// nBookletOrder in the pair of the page orientation: 1 and 2 on a portrait page, 3 and 4 on a
// landscape page (1 <-> 3, 2 <-> 4); any other value becomes 1 or 3.
BOOL FixBookletBindingDM(OEMDEV* oem);

// The resolution pair (h, v) of an application's DEVMODE into nResoH, nResoV and nResoHV: only a
// pair the model's resolution list has. Several rows may share a pair (one per bit depth) and the
// public fields carry neither the bit depth nor the third value, so settings that already hold the
// pair keep their row; otherwise the row taken is the one of byResolution when it has the pair, else
// the first row of the pair with nResoBit bits, else the first row of the pair. 1 when the block
// changed.
BOOL MergeResolutionDM(const MODELINFO* mi, LONG h, LONG v, OEMDEV* oem);

// What the fix-ups of a sheet hosted by another program know of the host and the printer: the
// printer spools RAW only (IsPrinterRawOnly), and the host's option item that rules out posters
// and booklets selects 1 (Windows 2000 and later).
struct HostedSheetFacts {
    BOOL rawOnly;
    BOOL hostRefuses;
};
// A poster layout (nNup 7-9) becomes the template's nNup when the printer spools RAW only, the
// model lacks the poster feature or the host refuses it.
BOOL FixPosterNupDM(const MODELINFO* mi, OEMDEV* oem, const OEMDEV& tmpl, const HostedSheetFacts& host);
// A booklet (nDuplex 3) becomes the template's nDuplex when the printer spools RAW only or the host
// refuses it.
BOOL FixBookletPrintTypeDM(OEMDEV* oem, const OEMDEV& tmpl, const HostedSheetFacts& host);
// The fix-ups applied to a whole settings block (a preset or a settings file being applied), in
// this order: for a hosted sheet (`host` given) FixPosterNupDM and FixBookletPrintTypeDM; then
// FixBindingEdgeDM on models with the binding-edge variant flag, FixNupStyleDM, FixStapleOpDM and
// FixBookletBindingDM. The hole punch is not among them. 1 when any of them changed the block.
BOOL FixDModeAllDM(const MODELINFO* mi, OEMDEV* oem, const OEMDEV& tmpl, const HostedSheetFacts* host);

// ---------------------------------------------------------------- locale

// The user default locale's country code (LOCALE_ICOUNTRY as a number; 0 when it cannot be read).
LONG GetUserCountryCode();
// The locale's default paper code: 1 (Letter) for countries 1 (U.S.) and 2 (Canada), else 9 (A4).
LONG GetLocaleDefaultPaperCode();
// 1 when the user locale measures in U.S. units (LOCALE_IMEASURE reads 1).
BOOL IsUSMeasureLocale();

// ---------------------------------------------------------------- printer

// 1 when the printer's driver name (PRINTER_INFO_2) ends, case-sensitively, with "Mono". Without a
// handle the printer is opened by name and closed again; without either, 0.
BOOL IsMonoDriver(HANDLE printer, LPCWSTR printerName);
// nColorMode = 1 (grayscale) when IsMonoDriver; returns that test.
BOOL ApplyMonoDriverColor(OEMDEV* oem, HANDLE printer, LPCWSTR printerName);
// 1 when the printer spools RAW only (PRINTER_INFO_2 Attributes has 0x1000).
BOOL IsPrinterRawOnly(HANDLE printer);
