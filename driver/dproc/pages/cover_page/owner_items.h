// Routines the Cover Page, Layout and Finishing pages share for their owner-drawn lists.
#pragma once

#include "winplat/windows.h"

// An owner-drawn combo item whose item data is an option row (OPTIONHEAD, its display text at byte
// 48): for an item drawn or selected, the background, then the row's icon when the rules forbid the
// row (its flag set; no icon otherwise) and its text; the focus rectangle on a focus change, or when
// the item has the focus state and its combo the keyboard focus. Item -1 draws only the focus
// rectangle. `text` replaces the row's text when not null.
void DrawOwnerItemState(HWND page, const DRAWITEMSTRUCT* item, LPCWSTR text = nullptr);
// 0 when the print-type row "Booklet" carries the rules' mark, else 1.
int IsBookletUnmarked();
// 0 when any of the N-up rows "2x2", "3x3" and "4x4" carries the rules' mark, else 1.
int IsPosterUnmarked();
