// The N-up type list (combo 1025) that the Layout page and the N-up details dialog share, with the
// picture of each type, and the owner-drawn item routines of the Layout page's lists. The Quality
// and Finishing pages use the same routines.
//
// Every list item carries the address of its option row as item data; a list is filled from an
// option table, selects and reads by the row's option id (../../sheet/option_combo.h, included
// here).
#pragma once

#include "common/settings/oemdev.h"
#include "common/sheet/sheet_instance.h"
#include "dproc/sheet/option_combo.h"
#include "winplat/windows.h"

// The N-up type combo of the page and of the dialog.
constexpr int kNupTypeCombo = 1025;
// The host's string id for "no N-up" (the host's N-up item), and the host item named 464 that
// hosted sheets on Windows NT 4 also set.
constexpr WORD kHostNupOff = 64865;
constexpr WORD kHostNupNt4Item = 464;
// The host's public DEVMODE item of the N-up type.
constexpr BYTE kHostNupPubId = 16;

// The option row of an owner-drawn combo item whose picture is due (an item, not the empty combo's
// -1, drawn whole or on a change of its selection); null otherwise.
const BYTE* DrawnItemRow(const DRAWITEMSTRUCT* item);
// The focus rectangle where it is due: for the empty combo (item -1), else DrawItemFocusIfDue.
void DrawComboItemFocus(const DRAWITEMSTRUCT* item);

// Fills 1025 with the N-up table of the sheet (GetNupOptionTable), without the poster types 7 to 9
// when the model has no poster printing; items 32 pixels high.
void FillNupTypeCombo(HWND dialog, const UICONTEXT* ctx);
// Selects the item of 1025 whose option id equals nNup, or none.
void SelectNupTypeCombo(HWND dialog, const UICONTEXT* ctx);
// Stores the type selected in 1025: nNup and byPosterPages, and in hosted sheets the host's N-up
// item (the row's host string id when bNup is set, else kHostNupOff) and, on Windows NT 4, item
// 464 (the type 1 to 5 with bNup set, else 0). FALSE, with nothing stored, without a selection.
BOOL StoreNupTypeFromCombo(HWND dialog, const UICONTEXT* ctx);
// Tells a hosted sheet's host the N-up state: item 16 gets `hostString` and, on Windows NT 4, item
// 464 gets the type 1 to 5 when N-up is on with such a type, else 0. Nothing in the driver's own
// sheets.
void SetHostNupItems(const UICONTEXT* ctx, const OEMDEV& oem, WORD hostString);
// WM_DRAWITEM of 1025: the background, the N-up picture of the type (cell by type, orientation and
// whether the poster rows carry the constraint mark) and the row's text; the focus rectangle where
// due.
void DrawNupComboItem(HWND dialog, const DRAWITEMSTRUCT* item, const UICONTEXT* ctx);
// The picture cell of N-up type `type` in the N-up strip: 2 x type (+1 when not portrait) for 0 to 5,
// 16/18/20 (+1) for posters 7 to 9, or 22/24/26 (+1) when the poster rows are marked; 0 otherwise.
int NupPictureCell(LONG type, BYTE orientation, bool posterMarked);
