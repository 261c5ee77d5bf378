// The version texts that the version dialog and the Version page show, and the dialog's procedure.
#pragma once

#include "dproc/texts/disp_strings.h"
#include "winplat/windows.h"

// Characters of the part-version text (three lines in all) and of the version caption line.
constexpr int kVersionPartsChars = 290;
constexpr int kVersionCaptionChars = 260;
// The versions of the program's core and of its sub-module.
inline constexpr char16_t kCoreVersion[] = u"2.02.05-0.11c";
inline constexpr char16_t kSubVersion[] = u"1.0.0";

// Fills the version controls of `window` (its context in DWLP_USER gives the printer): 1225 the
// printer's driver name; 1170 the version caption, a blank and the driver version; 2227 one line
// "label<TAB>: value" for each of the rows "Version_Core", "Version_Sub" and "Version_VPD" that
// `table` has (the label the row's text; the values the core and sub-module versions and the model
// files' versions joined by points), CR LF between lines, with one tab stop 4 x the longest
// label's characters + 4 dialog units; 1171, 1172 and 1174 the three notice lines. Every text is
// cut to its control's bound; the model's texts are only ever arguments.
void FillVersionInfo(HWND window, const DISPSTRING* table);

// The version dialog (template 186).
INT_PTR CALLBACK Prc_DlgVersionInfoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
