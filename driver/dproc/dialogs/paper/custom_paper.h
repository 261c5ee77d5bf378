// The custom paper dialog (template 115, opened by PopupCustomPaperDlg from the Printer Settings
// page): the printer's custom papers ("CustomPaperData", devmode/custom_paper.h) and their mirrors
// among the print server's forms.
#pragma once

#include "dproc/devmode/custom_paper.h"
#include "winplat/windows.h"

// The paper codes a custom paper takes, kept for its life.
constexpr int kCustomPaperCodeFirst = 512;
constexpr int kCustomPaperCodeLast = 522;

// The list line of an entry: its name, a tab and its size in its unit, "(210 x 297mm)",
// "(8.27 x 11.69inch)"; with `mfp` (the model's paper figure is "MFP") a tenth of a millimetre or a
// thousandth of an inch more: "(210.0 x 297.0mm)", "(8.268 x 11.693inch)". Cut to `count` - 1.
void FormatCustomPaperLine(const CUSTOMPAPER& paper, BOOL mfp, LPWSTR out, int count);
// The lowest code of 512 to 522 that none of the `count` codes is; 0 when all are taken.
int LowestFreeCustomPaperCode(const SHORT* codes, int count);

// The dialog procedure; the init parameter is the page's context. OK checks the edited entry (its
// input rules, its name against the model's papers, the other entries and foreign server forms)
// and every entry's size against the model's extents, stores the list and only then replaces the
// server forms (those of the names the dialog opened with and of the names stored) by one user
// form per entry; in a hosted sheet no form is touched. A store that fails keeps the dialog open
// with a message; the old data and forms stay. Cancel changes nothing.
INT_PTR CALLBACK Prc_DlgCustomPaperProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
