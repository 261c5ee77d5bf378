// The colour matching page of the colour adjustment dialog (template 147): the matching type and
// the brightness, contrast and saturation of the dialog's current mode and object, each number with
// a trackbar, an edit with its up-down and a sample picture (col_adj_sample.h).
//
// The fields: ColorAdjustMFP.MatchAll in mode 0 (all objects), EachText.Match or EachPhoto.Match in
// mode 1 with the text or photo object; with the figure object (or a mode other than 0 and 1) the
// page shows and stores nothing. Every valid keystroke, trackbar move and type choice writes the
// settings at once; a number that is not valid yet (a lone "-", "12") is not stored while typing
// and is refused when the page is saved.
//
// The page keeps the colour adjustment dialog's page protocol (col_adj_protocol.h):
// WM_COLADJ_REFRESH fills the controls from the settings; WM_COLADJ_SAVE checks brightness,
// contrast and saturation in that order and stores them with the type: DWLP_MSGRESULT 1 (and the
// answer 1) when accepted; 0 when a number is refused, after the number's warning (MessageStr 1, 2
// and 80, 81 or 82 with the range) with the focus on its edit.
#pragma once

#include "winplat/windows.h"

INT_PTR CALLBACK Prc_DlgColAdjMatchingProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The page's enabling step, which the dialog runs with the page's show flag after each change: the
// stop icons of the three numbers shown and enabled with the flag; in a hosted sheet everything but
// the matching type hidden; the lock list disabled when the user may not change the document's
// settings.
void EnableColAdjMatchingPage(HWND page, BOOL show);
