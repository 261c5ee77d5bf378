// The hint line of the pages and dialogs: an icon (IDC_PAGE_HINT_ICON) and a text
// (IDC_PAGE_HINT_TEXT) that say why settings are as they are. The texts are HintStr entries: the
// numbers the constraint rules chose for the dialog (its HINTLIST row) after a fixed hint that
// some dialogs show under their own conditions.
//
// The export DispHintControl is declared in exports.h.
#pragma once

#include <cstddef>

#include "common/sheet/sheet_instance.h"
#include "dproc/texts/hint_list.h"
#include "winplat/windows.h"

// Where a dialog's hint controls go (its HINTLIST row's layout block), recorded once per dialog id
// for the life of the process: a second dialog with the same id takes the first one's rectangles.
struct HINTLAYOUT {
    LONG bLaidOut;
    RECT rcIcon;  // IDC_PAGE_HINT_ICON, in dialog client coordinates
    RECT rcText;  // IDC_PAGE_HINT_TEXT
};
static_assert(sizeof(HINTLAYOUT) == kHintLayoutBytes);

// Characters of the hint text, the terminator included.
constexpr int kHintTextChars = 2048;
// Characters of a fixed hint buffer (one HintStr entry).
constexpr int kFixedHintChars = 290;

// The fixed hint of dialog `dialogId` (page and dialog ids; a dialog without fixed hints has none)
// when its condition holds, appended to `buffer` (`capacity` characters, AppendMsgLine): 1 when a
// fixed hint applies.
BOOL GetDlgSpecialHint(HWND dialog, const UICONTEXT* ctx, LONG dialogId, LPWSTR buffer, size_t capacity);
// Records the layout of a dialog id once (the text control's rectangle; the icon's rectangle
// centred on the icon control, as large as the control or the hint picture, whichever is larger).
// ShowHintControls moves both controls onto it, HideHintControls onto an empty rectangle at (0, 0).
// Neither does anything for a dialog id without a HINTLIST row or without a layout block.
void ShowHintControls(HWND dialog, LONG dialogId);
void HideHintControls(HWND dialog, LONG dialogId);
// Owner drawing of the hint icon: the hint picture centred in the item, through its mask.
void DrawHintIcon(HWND dialog, const DRAWITEMSTRUCT* item);
// Sets the text of control `id`: `text`, or for a value below 0x10000 that string resource of
// ZUNTAR_U, cut to `bufferBytes` bytes with its terminator, every backslash-n pair turned into
// CR LF.
void SetHintDlgItemText(HWND dialog, int id, LPCWSTR text, size_t bufferBytes);
// Every backslash-n pair of the text turned into CR LF, in place.
void TurnHintLineBreaks(LPWSTR text);
