// Tool tips of single controls and of the cells of the preview's function-icon panel, with their
// texts from the model's ToolChipStr and ViewTipsStr tables.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

// ViewTipsStr entries that are formats of the watermark's title.
constexpr int kViewTipWatermarkTitle = 151;
constexpr int kViewTipWatermarkTitle2 = 152;
// Characters of such an entry once formatted.
constexpr int kViewTipTitleChars = 322;

// ToolChipStr entry `index` (-1: none) as the tip of `control` in the tooltip window `tip` (one tool
// on the control's client rectangle, tip width 1,024, no initial delay, shown 30 s), its
// backslash-n pairs turned into a blank and a line feed. Nothing without a tooltip window.
void SetToolTipMsg(HWND control, HWND tip, int index);

// The tip of one cell of the function-icon panel (IDC_PAGE_FUNCTION_ICONS): a tool of `dialog` in
// `tip` on `cell` (relative to the panel) moved by the panel's position in the dialog, with the
// ViewTipsStr entries `numbers` (`count` of them) joined by CR LF. The two watermark entries are
// formats that take the settings' watermark title (FormatWatermarkTip); without a page context
// they add nothing. Tip width 1,024, no initial delay, shown 30 s. Nothing without a tooltip
// window.
void AddViewTipTool(HWND dialog, HWND tip, const RECT& cell, const int* numbers, int count);
// A watermark entry of ViewTipsStr (`format`) with the watermark title into `out` (`cchOut`
// characters): through the checked formatter when the format's only conversions are "%s" (and
// "%%"); any other conversion makes it show as it stands, uninterpreted. The length written.
int FormatWatermarkTip(LPCWSTR format, LPCWSTR title, LPWSTR out, int cchOut);
