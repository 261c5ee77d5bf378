// Driving and reading the common controls, property sheets and common dialogs, for the command
// line and tests (driver code never uses these). The test kit wraps them in its script
// (platform/testkit/include/testkit/ui.h).
#pragma once

#include "platctl/user_control.h"

// ---------------------------------------------------------------- modal windows

// The modal handler of platctl/user_control.h gets these in place of a template id for the
// modal windows that come from no dialog template of the caller (template ids are 16-bit, so
// they never collide), and the ZPLAT_UI_DIALOG records carry them as their type.
#define ZPLAT_MODAL_PROPSHEET 0x00010001u    // PropertySheetW (and CommonPropertySheetUIW)
#define ZPLAT_MODAL_OPENFILE 0x00010002u     // GetOpenFileNameW
#define ZPLAT_MODAL_SAVEFILE 0x00010003u     // GetSaveFileNameW
#define ZPLAT_MODAL_CHOOSECOLOR 0x00010004u  // ChooseColorW

// ---------------------------------------------------------------- control ids

// A property sheet: its tab control and buttons (OK IDOK, Cancel IDCANCEL, Help IDHELP).
#define ZPLAT_PSHEET_TAB 0x3020
#define ZPLAT_PSHEET_APPLY 0x3021

// The sheet messages that find a page by its template (no driver code sends them): the index of
// the page made from a template (lParam: the resource id, or the in-memory template of a
// PSP_DLGINDIRECT page), -1 for none; the template of page wParam, 0 for none.
#define PSM_IDTOINDEX (WM_USER + 133)
#define PSM_INDEXTOID (WM_USER + 134)

// The file dialog: the file name edit, the file list (a list box of the folder's files that
// match the filter), the folder shown, the file type combo box with its label, the read-only
// check box and the help button; IDOK is Open or Save, IDCANCEL Cancel. A custom child template
// puts its placeholder (ZPLAT_FILEDLG_PLACEHOLDER) where the standard controls go.
#define ZPLAT_FILEDLG_NAME 1152
#define ZPLAT_FILEDLG_NAMELABEL 1090
#define ZPLAT_FILEDLG_LIST 1120
#define ZPLAT_FILEDLG_FOLDER 1088
#define ZPLAT_FILEDLG_TYPELABEL 1089
#define ZPLAT_FILEDLG_TYPE 1136
#define ZPLAT_FILEDLG_READONLY 1040
#define ZPLAT_FILEDLG_HELP 1038
#define ZPLAT_FILEDLG_PLACEHOLDER 1119

// The colour dialog: red, green and blue edits (0 to 255), hue, saturation and luminance edits
// (0 to 240), the sample of the current colour, "Add to Custom Colors", the 48 basic colours and
// the 16 custom colours (each a grid the user clicks; ZPlat_ColorGridCell gives a cell's point).
#define ZPLAT_COLORDLG_HUE 703
#define ZPLAT_COLORDLG_SAT 704
#define ZPLAT_COLORDLG_LUM 705
#define ZPLAT_COLORDLG_RED 706
#define ZPLAT_COLORDLG_GREEN 707
#define ZPLAT_COLORDLG_BLUE 708
#define ZPLAT_COLORDLG_CURRENT 709
#define ZPLAT_COLORDLG_ADD 712
#define ZPLAT_COLORDLG_BASIC 720
#define ZPLAT_COLORDLG_CUSTOM 721

// ---------------------------------------------------------------- tool tips

// What a tool-tip window holds, for tests (tool tips are never shown by the mouse here: there
// are no mouse moves; a tracking tool is shown while TTM_TRACKACTIVATE has it active).
typedef struct ZPLAT_TOOLTIP_STATE {
    BOOL active;  // TTM_ACTIVATE (TRUE at creation)
    int toolCount;
    int maxTipWidth;   // TTM_SETMAXTIPWIDTH, -1 when not set
    int delayInitial;  // TTM_SETDELAYTIME, milliseconds
    int delayAutoPop;
    int delayReshow;
    BOOL tracking;      // a tracking tool is active (TTM_TRACKACTIVATE TRUE)
    HWND trackedOwner;  // that tool
    UINT_PTR trackedId;
    POINT trackPosition;  // TTM_TRACKPOSITION (screen coordinates)
    BOOL shown;           // the tip window is visible
} ZPLAT_TOOLTIP_STATE;

typedef struct ZPLAT_TOOLTIP_TOOL {
    HWND owner;   // TTTOOLINFOW.hwnd
    UINT_PTR id;  // TTTOOLINFOW.uId
    UINT flags;
    RECT rect;
    BOOL callbackText;  // LPSTR_TEXTCALLBACKW: the text comes from TTN_GETDISPINFOW
    WCHAR text[1024];   // cut to 1023 characters
} ZPLAT_TOOLTIP_TOOL;

// FALSE for a window that is not a tool tip.
WINBASEAPI BOOL ZPlat_ToolTipState(HWND tooltip, ZPLAT_TOOLTIP_STATE* out);
// The tools in the order they were added; FALSE past the last one.
WINBASEAPI BOOL ZPlat_ToolTipTool(HWND tooltip, int index, ZPLAT_TOOLTIP_TOOL* out);

// ---------------------------------------------------------------- colour dialog

// The point (client coordinates of the grid control) of a cell of the colour dialog's basic
// (48 cells, 8 x 6) or custom (16 cells, 8 x 2) colour grid; FALSE for another window or index.
WINBASEAPI BOOL ZPlat_ColorGridCell(HWND grid, int index, POINT* out);
