// The property-sheet instances of ZUNTAR_C: one SHEETINSTANCE (common/sheet/sheet_instance.h) per
// open sheet, on a private heap of its own, with the sheet's page table and its two bundles.
#pragma once

#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// Page flags of a page-table row.
constexpr LONG kPageHasHelp = 0x1;
constexpr LONG kPageUseIconId = 0x2;
constexpr LONG kPageOwnTemplates = 0x4;
// dwState of a complete instance.
constexpr DWORD kSheetComplete = 256;

// A new instance for a document sheet (`doc`) or, with `doc` null, a device sheet (`dev`): kind,
// permission, printer, both bundles, the page table, the user's "ExcelJobCtrl" and the help path.
// Null when the heap or the instance cannot be had, eight instances are open already, or both
// headers are missing.
SHEETINSTANCE* CreateSheetInstance(const DOCUMENTPROPERTYHEADER* doc, const DEVICEPROPERTYHEADER* dev);
// Clears the instance's scratch and frees it with its heap. Nothing for an invalid instance.
void DestroySheetInstance(SHEETINSTANCE* inst);
// True only for an instance this module made and has not destroyed, whose self pointers and size
// are intact. Nothing is read through a pointer this module did not hand out.
bool IsValidSheetInstance(const SHEETINSTANCE* inst);
// Zeroes the two settings copies, the flag words from 43,706 to 43,891 (the word at 43,718 is 1
// for the per-user default and the device sheet) and the SHEETWORK.
void ClearSheetScratch(SHEETINSTANCE* inst, LONG kind);
// The page rows of the kind (seven document pages; two device pages) with their thunks, titles
// and help flag; the help file name "ZUNTAR__.HLP".
void BuildPageTable(SHEETINSTANCE* inst, LONG kind);
// The rows' titles from the model's display strings through ZUNTAR_U's SetDispStringSingle (at
// most 47 characters); a title the model lacks, or a missing ZUNTAR_U, leaves the title empty.
void LoadPageTitles(SHEETPAGEROW* rows, LONG count);
