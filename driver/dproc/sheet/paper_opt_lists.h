// The two paper lists through which every document page of a sheet offers papers: the paper list
// (paper-size feature) and the output-paper list (output-paper-size feature). Each is one
// zero-initialised LocalAlloc'd block of PAPEROPT rows ended by an all-zero row; a row begins with
// the head of every option row, so the generic option-list code walks them like the model's lists.
//
// Paper list, in this order:
//   1. the model's paper-size rows (key, id, flag and icon of the row; its display text, code =
//      option id, size and margins);
//   2. the custom papers in record order (key "CustomPaper", id and code = the record's code);
//   3. with server forms: the printer's forms that IsValidCustomPaper accepts, in enumeration order
//      (key "OutServerPaper", id and code = 0x1000 | the form's 1-based position in the whole
//      enumeration, margins the model's default ones).
// Output-paper list: the model's output-paper-size rows (head, display text and code only), the
// custom papers with key "OutCustomPaper", then copies of the paper list's server-form rows.
// Sizes and margins are in tenths of a millimetre: a custom paper's or a form's thousandths / 100,
// truncated toward zero.
#pragma once

#include <cstddef>

#include "common/model/option_rows.h"
#include "common/settings/devmode_records.h"
#include "common/sheet/sheet_instance.h"
#include "dproc/devmode/custom_paper.h"
#include "winplat/windows.h"

// One row of a page paper list (176 bytes; the row size field holds that).
struct PAPEROPT {
    OPTIONHEAD hd;
    WCHAR szText[48];  // display name, at most 47 characters
    LONG nPaperCode;
    LONG nWidth;
    LONG nLength;
    LONG aMargin[4];  // left, top, right, bottom
    SHORT nUnit;      // 0 millimetres, 1 inches (readers take the low byte)
};
static_assert(sizeof(PAPEROPT) == 176 && offsetof(PAPEROPT, nPaperCode) == 144 && offsetof(PAPEROPT, aMargin) == 156 &&
              offsetof(PAPEROPT, nUnit) == 172);

// The paper list of the process's model for printer `printerName` (null: no server forms), with
// the custom papers of `data` (null: none) and, when `withForms` is set, the printer's accepted
// forms. The number of rows; the list (or null when it could not be allocated) in *out, which the
// caller frees with LocalFree.
DWORD BuildPaperOptList(LPCWSTR printerName, const CUSTOMPAPERDATA* data, BOOL withForms, PAPEROPT** out);
// The output-paper list, with the server-form rows of `paperList` (null: none). `withForms` is not
// used: the forms come from the paper list.
DWORD BuildOutPaperOptList(LPCWSTR printerName, const CUSTOMPAPERDATA* data, BOOL withForms, const PAPEROPT* paperList,
                           PAPEROPT** out);

// What a sheet knows that decides its lists.
struct PaperOptSheet {
    HANDLE printer;              // the sheet's printer
    BOOL uiCoreInstance;         // the printer interface's own sheet (else hosted by another program)
    BOOL hostFlag;               // the sheet's host flag
    const DEVOPTION* devOption;  // the sheet's device option block, or null
};

// A sheet's lists and its working copy of the custom papers. Zero-initialised: not built.
struct PaperOptLists {
    CUSTOMPAPERDATA custom;
    BOOL built;
    PAPEROPT* paperList;
    DWORD paperCount;
    PAPEROPT* outPaperList;
    DWORD outPaperCount;
};

// Builds the lists once per sheet: the custom papers are read from the printer only for the
// printer interface's own sheet; server forms only without the host flag and with UseServerForm on
// in the device option block. A list that could not be built stays null (count 0) and is not tried
// again until FreePaperOptLists. 1 when it built; 0 for null `lists` or lists already built.
BOOL InitPaperOptLists(PaperOptLists* lists, const PaperOptSheet& sheet);
// Frees both lists and marks them not built.
void FreePaperOptLists(PaperOptLists* lists);

// The page hook of a sheet's lists, called by the document pages for every message: at
// WM_INITDIALOG (lParam: the page context) the lists are built once per sheet and kept in its work
// area (SHEETWORK pPaperLists, bPaperListsBuilt set) and the paper feature rows redirected to them;
// at WM_DESTROY they are freed and the rows restored (the first page destroyed frees them, later
// pages find nothing). Other messages do nothing.
void PaperListPageHook(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Points the option lists of the process's runtime feature rows "PaperSize" and "OutPaperSize" at
// the sheet's lists, so that the constraint engine and every control filled from those features see
// the sheet's papers; null `lists`, or a list not built, points them back at the model's tables. The
// hook redirects at the build and restores at the free.
void RedirectPaperFeatureRows(const PaperOptLists* lists);
// The sheet's lists; null before a page built them and for null.
const PaperOptLists* GetSheetPaperOptLists(const UICONTEXT* ctx);

// The lists and their row counts (borrowed; null and 0 for null `lists` or a list not built).
const PAPEROPT* GetPaperOptList(const PaperOptLists* lists);
const PAPEROPT* GetOutPaperOptList(const PaperOptLists* lists);
DWORD GetPaperOptCount(const PaperOptLists* lists);
DWORD GetOutPaperOptCount(const PaperOptLists* lists);
