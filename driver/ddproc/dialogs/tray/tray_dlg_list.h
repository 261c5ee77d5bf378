// The tray list of the paper-source-tray setting dialog (control 1844) and its six media combos:
// one row per input tray of the model (the automatic tray never listed, at most the ten rows of the
// device option block), each with the media set for it in the block's SOURCETRAY row of the same
// index, and the combos that show and edit the selected tray's media.
#pragma once

#include "common/settings/devmode_records.h"
#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// The media combos: the list of the model's media list set each shows and the SOURCETRAY field it
// edits.
enum TrayDlgCombo : int { TDC_Size, TDC_Orient, TDC_Type, TDC_Weight, TDC_Color, TDC_Hole, TDC_Count };
// The control id of a combo.
int TrayDlgComboId(int combo);

// The device option block of the sheet of `ctx` (the printer interface's own sessions), or null.
DEVOPTION* GetTrayDlgDevOption(const UICONTEXT* ctx);
// Whether the user may change the settings of the sheet of `ctx` (TRUE outside an own session).
BOOL IsTrayDlgChangeAllowed(const UICONTEXT* ctx);

// The columns of 1844: the tray, size, orientation, type and, as the model supports them, weight,
// colour and pre-punched; the last column takes the rest of the list's width. Headings cannot be
// clicked.
void BuildTrayDlgColumns(HWND dialog);
// Rebuilds the rows; SOURCETRAY row n takes the key and id of the n-th tray listed. The number of
// rows.
int FillTrayDlgList(HWND dialog, const UICONTEXT* ctx);
// WM_DRAWITEM of 1844.
void DrawTrayDlgListItem(HWND dialog, const DRAWITEMSTRUCT* item);
void DrawTrayDlgListCells(HWND dialog, const DRAWITEMSTRUCT* item, HBRUSH brush, COLORREF text);
void DrawTrayDlgOrientIcon(HWND list, HDC dc, int left, int top, LONG paperDir);

// WM_DRAWITEM of a media combo: the background by state, the row's system icon when the row has
// one, its text, and the focus rectangle.
void DrawTrayDlgComboItem(const DRAWITEMSTRUCT* item);

// The combo `combo`: filled with its list (text, the row as item data); its item for the selected
// tray's field selected (none when no item has it); its choice written into the selected tray's
// field (nothing without a choice or a selected tray).
void FillTrayDlgCombo(HWND dialog, int combo);
void SelectTrayDlgCombo(HWND dialog, const UICONTEXT* ctx, int combo);
void StoreTrayDlgCombo(HWND dialog, const UICONTEXT* ctx, int combo);

// A SOURCETRAY field of `combo` read and written (PaperPrePunched: 8 bits).
LONG GetTrayDlgField(const SOURCETRAY& tray, int combo);
void SetTrayDlgField(SOURCETRAY& tray, int combo, LONG value);
// The selected row of 1844, or -1.
int GetTrayDlgSelection(HWND dialog);
