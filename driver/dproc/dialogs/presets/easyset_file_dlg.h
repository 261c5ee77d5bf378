// Preset files: the import and export file dialogs (the system's open and save dialogs with the
// child template 169 showing the preset's name and comment) and the export's file writing.
//
// An imported file is outside input: it is read once, through the bounded settings-file reader,
// into the preset the import takes, and the child dialog refuses, in this order, a file that does not read (message 89), an empty name (30),
// a name a personal preset of the edit dialog has (31), a record version other than 1 or another
// user-interface language (89), another driver (256), another system (87); a file of another
// driver version is taken only when the user says Yes (88, No the default). A check that cannot be
// completed (a message box that cannot be shown) refuses the file.
#pragma once

#include "common/sheet/sheet_instance.h"
#include "dproc/presets/easyset_list.h"
#include "winplat/windows.h"

// One file dialog call.
struct EASYSETFILEDLG {
    LONG bImport;  // 1 import, 0 export
    LPCWSTR pszVendor;
    LPCWSTR pszPrinter;
    HWND hOwner;                      // the edit dialog
    WCHAR szPath[MAX_PATH];           // the chosen file
    WCHAR szName[kEasySetNameChars];  // export: shown; import: what the user typed
    WCHAR szComment[kEasySetCommentChars];
    HANDLE hPrinter;
    HWND hEditDlg;  // its entries' names are checked
    // Import: the preset made of the accepted file (its one read, under the file's own name and
    // comment); the caller's to free (FreeEasySetNode), also when the dialog returns FALSE.
    EASYSETNODE* pImported;
};

// Fills `dlg` for the sheet of `ctx` and the edit dialog `editDlg`: FALSE when the sheet has no
// printer name.
BOOL InitEasySetFileDlg(EASYSETFILEDLG* dlg, BOOL import, const UICONTEXT* ctx, HWND editDlg);
// The open (import) or save (export) dialog: nonzero when a file was chosen and accepted; the path
// (import: and name, comment and the preset read) are then in `dlg`.
BOOL RunEasySetFileDialog(EASYSETFILEDLG* dlg);
// The child dialog's procedure: the file dialog's hook.
UINT_PTR CALLBACK EasySetFileDlgHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The path the file dialog names: `path` itself when it names an existing file (not a folder);
// else, with ".VSF" appended when that stays under MAX_PATH characters, when that names one. FALSE
// when neither does (`path` unchanged).
BOOL ResolveEasySetFilePath(LPWSTR path);
// Writes the preset's settings text as the file `path` in UTF-8, whole or not at all (the old file
// is kept on failure), without the carried-only user and account values. FALSE on failure.
BOOL WriteEasySetFile(const EASYSETNODE* node, LPCWSTR path);

// The MessageStr entries of the import checks.
enum : int {
    kMsgImportNoName = 30,
    kMsgImportNameTaken = 31,
    kMsgImportOtherSystem = 87,
    kMsgImportOtherVersion = 88,
    kMsgImportUnreadable = 89,
    kMsgImportOtherDriver = 256,
};
