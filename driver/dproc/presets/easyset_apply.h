// Applying a preset to a sheet, previewing it, telling whether the sheet's settings are still what
// a preset gives, and selecting the preset the settings remember.
#pragma once

#include "common/settings/oemdev.h"
#include "common/sheet/sheet_instance.h"
#include "dproc/presets/easyset_list.h"
#include "winplat/windows.h"

// Remembered preset kinds (OEMDEV byEasySetKind); kEasySetUntitled is none.
constexpr BYTE kEasySetKindDefault = 0;
constexpr BYTE kEasySetKindShared = 1;
constexpr BYTE kEasySetKindPersonal = 2;
// byEasySetKind of settings that no preset describes.
constexpr BYTE kEasySetUntitled = 3;

// The settings remember no preset: byEasySetKind kEasySetUntitled, szEasySetName empty (null:
// nothing). The sheet's preset combo follows through SetEasySetUntitled (easyset_page.h).
void ForgetRememberedEasySet(OEMDEV* oem);

// Applies the preset to the sheet: the whole preset text is read first (a text that does not read
// changes nothing: FALSE with the last error); then the private settings take its OEMDEV section
// (the groups whose content flags are off, and the carried-only user and account fields, stay), the
// per-page lists it holds (flag 4), its overlays (flag 3: the sheet's overlay list emptied and
// refilled, form files only when they still read as forms), its watermarks (flag 5; the shared ones too with flag 6 when the
// user may administer the printer) with the merged watermark order; the remembered preset becomes
// this one (the built-in Default keeps the sheet's default output method); the fix-ups, the
// watermark selection, the list positions and the public DEVMODE follow. TRUE when applied.
BOOL ApplyEasySet(const EASYSETNODE* node, const UICONTEXT* ctx);
// The preset's OEMDEV section into `oem` with the fix-ups, nothing else: 1 when applied.
LONG PreviewEasySet(const UICONTEXT* ctx, const EASYSETNODE* node, OEMDEV* oem);
// 1 when the sheet's private settings are what applying the preset gives them (compared after the
// same fix-ups on both); 0 otherwise and when the preset does not read.
LONG IsEasySetMatching(const UICONTEXT* ctx, const EASYSETNODE* node);
// Selects the preset the sheet's settings remember (byEasySetKind, szEasySetName); with `check` it
// is applied again when the settings match it and nothing is selected when they do not.
void SelectRememberedEasySet(const UICONTEXT* ctx, EASYSETLIST* list, BOOL check);

// The overlay position becomes 0 when it is not below the overlay count (or negative), and with no
// overlays bOverlay 0 and the position -1; a watermark position not below the number of watermarks
// becomes 0, and then 1 is returned (else 0). The first form counts the sheet's lists.
LONG ClampListPositions(const UICONTEXT* ctx, OEMDEV* oem);
LONG ClampListPositionsByCount(DWORD overlayCount, DWORD publicWMarkCount, DWORD privateWMarkCount, OEMDEV* oem);
