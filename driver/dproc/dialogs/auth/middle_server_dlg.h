// The middle-server login dialog: the items of the printer's cached middle-server setting
// (middle_server_cache.h), or the public user. It has no template in the template library: the
// dialog is built in memory from the setting each time it opens and laid out by its own procedure.
// OK writes the user type and the values block (MSLOGINVALUES) into the live settings; Cancel puts
// the settings back as they were when the dialog opened.
//
// Device texts (titles, labels, choices) are shown as plain texts, cut to their fields; at most 10
// items and 20 choices a list are read. Values are stored enciphered only: a value whose cipher
// buffer cannot hold it refuses OK with a message, nothing is stored with a length of 0, and every
// plaintext buffer (and the working copy of the values block) is wiped. Password items are shown
// in password-style edits, emptied when the dialog is destroyed; under a model that keeps
// passwords unprotected they stay disabled.
#pragma once

#include <cstddef>

#include "common/settings/devmode_records.h"
#include "dproc/auth/ms_records.h"
#include "dproc/dialogs/auth/auth_dialogs.h"
#include "dproc/dialogs/auth/interim_authentic_setting_ids.h"
#include "winplat/windows.h"

// Control ids of the built dialog. The GWLP_USERDATA of every input control is the position (1-10)
// of its item in the setting, with kMsRequiredItem added for an item that must be filled (its label
// shows " *"); that of OK is the same tag of the item that keeps OK disabled (0 while none does).
enum : int {
    IDC_MS_CAPTION_ROW = 998,  // the caption row of the display table (no control)
    IDC_MS_PUBLIC = 999,       // "Public user"
    IDC_MS_LABEL0 = 1000,      // labels, group boxes and separators, in item order
    IDC_MS_TEXT0 = 1500,       // kind 1 edits
    IDC_MS_NUMBER0 = 2000,     // kind 2 edits
    IDC_MS_YESNO0 = 2500,      // kind 3 radio pairs (two ids each)
    IDC_MS_DATE0 = 3000,       // kind 4 fields (seven ids each)
    IDC_MS_LIST0 = 3500,       // kind 6 lists
    IDC_MS_TEXT9_0 = 4500,     // kind 9 edits
    IDC_MS_TEXT10_0 = 5000     // kind 10 edits
};
// The public-user box is how the dialog, which has no template, is known (its _ids.h).
static_assert(IDC_MS_PUBLIC == IDC_INTERIM_PUBLIC_USER);
constexpr LONG_PTR kMsRequiredItem = 0x100;
constexpr int kMsDateFields = 7;  // year, month, day, hour, minute, time-zone hour and minute

// The rule of a number text: its length in characters and its range.
struct MsNumberRule {
    int minLen;
    int maxLen;
    long long min;
    long long max;
};
// The rules of the date fields, in field order.
extern const MsNumberRule kMsDateRules[kMsDateFields];

// One item of the setting and its controls.
struct MSITEMNODE {
    BYTE kind;
    int firstId;    // the first input control (kind 5: its label); 0 without one
    int labelId;    // 0 without a label
    int groupId;    // kinds 3 and 4; 0 otherwise
    int sepId;      // kind 4: the first of its three separators
    bool controls;  // whether the template holds the item's controls
    bool password;  // a password-style edit
    const MSITEM* item;
};

// The dialog's context, the creation parameter and the dialog's user data.
struct MSDLGCTX {
    HANDLE printer;
    OEMDEV* oem;   // the live settings
    OEMDEV saved;  // the settings as the dialog opened (Cancel)
    const MSSETTING* setting;
    BOOL loadPrevious;  // values entered earlier are shown and stand in for empty fields
    DWORD settingId;    // the cache's id
    size_t count;       // nodes in use
    MSITEMNODE nodes[kMsCachedItems];
};

// The print-time login (export): the dialog without an owner on the request's settings. 1 when the
// user confirmed, else 2 (no valid cache: MessageStr 423 first).
DLLEXPORT int WINAPI Popup_MiddleServerAuthenticDlg(AUTHREQUEST* request);
// RunMiddleServerDlg over a setting read from the cache, the load-previous flag set only with an
// owner. 1 or 2.
int OpenMiddleServerDlg(HWND owner, HANDLE printer, OEMDEV* oem);
// Builds the nodes of `setting` into `ctx` (FALSE: none, or more than 10 items), copies the live
// settings, builds the template and runs it modally. 1 or 2.
int RunMiddleServerDlg(HWND owner, BOOL loadPrevious, HANDLE printer, DWORD settingId, OEMDEV* oem,
                       const MSSETTING* setting);
// The node list of a setting: FALSE without items or with more than 10.
BOOL BuildMsNodes(MSDLGCTX* ctx);
// The in-memory template (GlobalAlloc, movable; the caller frees it) and its size; null when it
// cannot be allocated.
HGLOBAL BuildMsDlgTemplate(const MSDLGCTX* ctx, size_t* size);

INT_PTR CALLBACK MiddleServerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL InitMsDlg(HWND dialog, MSDLGCTX* ctx);
void EnableMsItemControls(HWND dialog, BOOL publicUser);
BOOL CheckMsItemInput(HWND dialog, const MSITEMNODE* node, int id);
BOOL CheckAllMsItems(HWND dialog, BOOL moveFocus);
BOOL CheckMsCombos(HWND dialog, BOOL moveFocus);
BOOL IsIntegerText(LPCSTR text, const MsNumberRule& rule);
void UpdateMsOkButton(HWND dialog);
// Writes the result into the live settings. FALSE (nothing written, a message shown, the focus on
// the item) when a value cannot be stored enciphered.
BOOL SaveMsValues(HWND dialog);
