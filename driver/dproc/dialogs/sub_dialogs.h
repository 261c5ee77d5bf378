// The sub-dialog service: every modal dialog that a page or another dialog opens goes through one
// launcher table (template, display table, procedure) and MyDialogBox, and every dialog that edits
// the sheet's settings keeps its own backup of them, so that its Cancel restores the settings as
// they were when that dialog opened, however deeply dialogs are nested.
//
// The backups: a stack in the sheet's work area (SHEETWORK::pDlgBackups), one 7,808-byte copy of
// OEMDEV per open dialog, pushed at its WM_INITDIALOG and dropped when it ends. The sheet's single
// backup (GetSheetOEMDevBackup) also receives each pushed copy, for readers that look there.
#pragma once

#include "common/sheet/sheet_instance.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/windows.h"

// ---------------------------------------------------------------- what a dialog edits

// SHEETWORK::dwDlgMode bits that an opener sets before it opens a dialog that serves several
// purposes.
enum : LONG {
    kDlgModeUpdating = 0x1,      // the user paper dialog is writing its own edits: ignore their changes
    kDlgModeOutputPaper = 0x2,   // the user paper dialog edits the output paper size
    kDlgModeOutputPaper2 = 0x4,  // treated by the user paper dialog like kDlgModeOutputPaper
    kDlgModeSecurePrint = 0x8,   // the user setting dialog edits the secure-print id and password
    kDlgModeBoxSave = 0x10,      // the user setting dialog edits the box settings
};

// ---------------------------------------------------------------- settings backups

// At a dialog's WM_INITDIALOG: keeps `ctx` in the dialog's DWLP_USER and pushes a copy of the
// sheet's settings for this dialog. FALSE (nothing pushed) without a context, settings or memory.
BOOL PushSubDlgBackup(HWND dialog, const UICONTEXT* ctx);
// Cancel: puts this dialog's own copy back over the sheet's settings, drops it (and any copy of a
// dialog opened after it) and ends the dialog with IDCANCEL (2).
void CancelSubDlg(HWND dialog);
// OK: drops this dialog's copy (the edited settings stay) and ends the dialog with IDOK (1).
void ConfirmSubDlg(HWND dialog);
// Drops this dialog's copy without restoring anything (the dialog is being destroyed); nothing
// when it has none.
void DropSubDlgBackup(HWND dialog);
// How many backups the sheet of `ctx` holds (open dialogs that took one).
size_t CountSubDlgBackups(const UICONTEXT* ctx);

// The convention of every sub-dialog procedure that edits the settings, for it to call first:
// WM_INITDIALOG pushes (lParam is the page context), IDCANCEL cancels (TRUE: handled), WM_DESTROY
// drops a copy left behind. IDOK is the procedure's own: it checks its fields, then calls
// ConfirmSubDlg.
BOOL SubDlgBackupHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------- the launchers

// Every dialog a launcher opens, in the order of the launcher table.
enum class SubDlg : BYTE {
    SaveEasySet,
    EditEasySet,
    EasySetOpt,
    UserPaper,
    UserSetting,
    PrintAuthentic,
    PrintAuthenticSV,
    AuthenticationSetting,
    AuthenticationSVSetting,
    SetNupStyle,
    SetBindShift,
    SetImgShiftMFP,
    SetBookletStyle,
    PrintPosition,
    OverlayInfo,
    ManageOvlForm,
    Watermark,
    DateTimePageEdit,
    HeaderFooterEdit,
    CopyProtectEdit,
    DateTimeFormat,
    CPE_CP_ColorSetting,
    CPE_SS_ColorSetting,
    DistributionNumEdit,
    ColorAdjust,
    FontSetting,
    ICM,
    ColorSetting,
    ManageProfile,
    MediaType,
    MediaTypeAuto,
    PerPageSetting,
    PerPageEditListName,
    PerPagePunch,
    PerPageStaple,
    TabPaperSettings,
    TabTextDetails,
    Consumables,
    AcquisitionSetting,
    CustomPaper,
    InitSub158,
    InitSub160,
    InitSub159,
    Version,
    Count
};

// One row of the launcher table. A dialog not built yet has no procedure: its launcher answers
// IDCANCEL and opens nothing.
struct SUBDLGROW {
    LPCSTR launcher;  // the launcher's name ("PopupVersionDlg")
    UINT templateId;  // 0: chosen when opened (the colour setting dialog, ColorSettingTemplate)
    DispTableId table;
    DLGPROC proc;
};
const SUBDLGROW& GetSubDlgRow(SubDlg dialog);
// Gives the service its table (SubDlg::Count rows, kept): sub_dlg_rows.cpp, as the library loads.
// Until then every row is empty (no procedure).
void SetSubDlgRows(const SUBDLGROW* rows);

// The template of the colour setting dialog: in the printer interface's own sheets colour class 1
// or 3 gives 123, any other 125; in hosted sheets class 1 gives 122, class 3 gives 128, any other
// 124.
UINT ColorSettingTemplateFor(BOOL ownSheet, int colourClass);
// The same for the sheet of `ctx` and the model's colour class.
UINT ColorSettingTemplate(const UICONTEXT* ctx);

// Opens `dialog` from the template library with MyDialogBox: the dialog's result; IDCANCEL for a
// dialog without a procedure.
INT_PTR LaunchSubDlg(SubDlg dialog, HWND owner, LPARAM param);

// A modeless child dialog (a tab page of a dialog) from template `templateId` of the template
// library, with `proc` and the init parameter: the page's window, or null. On the older platforms
// the template's font is rewritten first (LoadDlgTemplate); a template that cannot be copied is
// made as stored.
HWND CreateChildDlg(HWND owner, UINT templateId, DLGPROC proc, LPARAM param);
