// Small services of the pages and dialogs for their controls: relabelling, focus, showing and
// enabling, edits that take numbers, the selections that several dialogs read, and the two calls
// that leave the driver (the device's web page, the help file).
#pragma once

#include "common/model/option_rows.h"
#include "winplat/windows.h"

struct DISPSTRING;

// Applies the common display table to a page or dialog (rows 1 to 5, the other captions of the
// preview's view button, skipped): every other row's text goes to each of its controls. Always 1.
BOOL ReplaceCmnDispString(HWND dialog, const DISPSTRING* rows);

// Control `id`'s rectangle in the dialog's client coordinates into `out`: TRUE; FALSE, with `out`
// untouched, when the dialog has no such control.
BOOL GetDlgItemClientRect(HWND dialog, int id, RECT* out);
// A rectangle in screen coordinates turned into `window`'s client coordinates, in place.
void ScreenToClientRect(HWND window, RECT* rect);
// Whether the dialog has control `id` (a window).
BOOL IsDlgItemWnd(HWND dialog, int id);

// Moves the focus to control `id` (WM_NEXTDLGCTL) unless it has it.
void SetFocusToDlgItem(HWND dialog, int id);
// Shows and enables (flag nonzero), or hides and disables, a window or a dialog's control.
void ShowAndEnableWindow(HWND window, BOOL flag);
void ShowAndEnableDlgItem(HWND dialog, int id, BOOL flag);
// Flag 0 disables; otherwise enables the control exactly when it is visible (its WS_VISIBLE
// style). Its visibility is left as it was.
void EnableWindowIfVisible(HWND window, BOOL flag);
void EnableDlgItemIfVisible(HWND dialog, int id, BOOL flag);
// 1 while the Enter key is down.
BOOL IsEnterKeyDown();
// Cuts `text` at its first character that is not a digit (nor an allowed "-" or "."), sets it into
// edit `id` and puts the caret at its end. A text without such a character is left as it is and
// nothing is sent. 1 when the text was cut.
BOOL TrimNumericEditText(HWND dialog, int id, LPWSTR text, BOOL allowMinus, BOOL allowDot);

// The record an item of list box `id` leads to (its item data); null for a missing list, an index
// outside it or an item without data.
const BYTE* GetListItemRecord(HWND dialog, int id, LRESULT index);
// The item data of the selected entry of the custom paper list (IDC_CUSTOM_PAPER_LIST); null when
// the control is missing or nothing is selected.
void* GetSelCustomPaper(HWND dialog);
// The SOURCETRAY row of the tray selected in the paper-source-tray setting dialog `window`; -1 when
// the window is not that dialog (the Device Options page has a tray list but no media combo boxes)
// or no tray is selected.
LONG SelectedSourceTray(HWND window);
// 1 when the option selected in the installable-option list (IDC_DEVOPT_OPTION_LIST) is
// "DevUserAuthentication" or "DevAccountTrack" of `options` (by option id).
BOOL IsAuthOptionSelected(HWND dialog, const DEVOPTIONDEF* options);
// 0 when the name in IDC_PROF_FILE_NAME, with the location (column 2) of the selected entry of
// IDC_PROF_DRIVER_LIST, equals (without regard to case) the name and location of another entry of
// that list or of any entry of IDC_PROF_DEVICE_LIST; 1 otherwise and when nothing is selected.
BOOL IsProfileNameUnique(HWND dialog);

// Opens a web page (the device's home page, the supplies page the model names): ShellExecuteW "open"
// with the current directory and SW_SHOW, for an "http://" or "https://" address only: a host of
// letters, digits, ".", "-", "_", ":", "[", "]" (at most 255 characters), then nothing or "/" and
// a path and query of URL characters (no spaces, quotes, angle brackets, backslashes or control
// characters); at most 2,048 characters. 1 when it was opened; 0 for any other text and when the
// shell fails.
BOOL ShellOpen(HWND window, LPCWSTR address);
// WinHelpW on "ZUNTAR__.HLP" in the directory of this library.
BOOL ShowDriverHelp(HWND window, UINT command, ULONG_PTR data);
// A help-id map's context ({control id, help context} pairs ended by {0, 0}) for a control without a
// topic.
constexpr DWORD kNoHelpTopic = 0xFFFFFFFF;

// Invalidates the page or dialog and its preview control without erasing, so that the preview
// repaints.
void InvalidateDlgWnd(HWND page);
