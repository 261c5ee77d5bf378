// The authentication dialogs: the user setting dialog (secure print and box, template 132), the
// user authentication and account track dialog (2171) and the authentication server dialog (2178),
// each of the last two in a page variant (the Basic page's context) and a print-time variant (the
// request block of the printer interface, no property sheet).
//
// Passwords: an edit's text is enciphered into the settings form (EncryptDModePassword with the
// field's size) only at OK (and, in 2171, at the server button and Verify); a text that cannot be
// enciphered refuses OK with MessageStr 282 and the focus on the edit, and the stored ciphertext
// stays as it was. Every plaintext buffer is wiped, and the password edits are emptied when their
// dialog is destroyed. A model whose protection mode keeps passwords unprotected gets its password
// edits disabled with MessageStr 283 beside them, and no password is stored.
//
// The dialogs keep their working state in process-wide statics: one of them open at a time.
#pragma once

#include <cstddef>

#include "common/auth/auth_request.h"
#include "common/settings/devmode_records.h"
#include "common/sheet/sheet_instance.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/windows.h"

INT_PTR CALLBACK Prc_DlgUserSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Prc_DlgAuthenticationSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Prc_DlgPrintAuthenticProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Prc_DlgAuthenticationSVSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Prc_DlgPrintAuthenticSVProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The user authentication (158) and account track (160) settings of the Initialize page.
INT_PTR CALLBACK Prc_DlgUserAuthenticationSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Prc_DlgAccountTrackSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The e-mail address of the Initialize page (template 159).
INT_PTR CALLBACK Prc_DlgEmailAddressSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Whether an e-mail address is accepted: empty, or exactly one at sign that is neither its first
// nor its last byte (the trail byte of a double-byte character is not looked at).
BOOL IsValidEmailAddress(LPCSTR text);

// The print-time login (export): shows the print-time user authentication dialog, without an
// owner, on the request's settings. 1 after OK, 2 after Cancel, -1 when the dialog could not be
// created or the request is incomplete. Any result but 1 cancels the job.
DLLEXPORT int WINAPI Popup_UserAuthenticDlg(AUTHREQUEST* request);
// Whether Popup_UserAuthenticDlg is running.
BOOL IsPrintTimeAuthentic();

// ---------------------------------------------------------------- shared by the three dialogs

// Where a dialog's settings, device options and printer come from: the page's context (page
// variant; ctx set) or the request block in DWLP_USER (print-time variant; ctx null). Members are
// null when the dialog has neither.
struct AuthDlgView {
    bool printTime;
    const UICONTEXT* ctx;
    OEMDEV* oem;
    DEVOPTION* devOption;
    HANDLE printer;
};
AuthDlgView AuthViewOf(HWND dialog, bool printTime);

// The copy of the settings a print-time variant takes at opening and puts back at Cancel.
using AuthPrintBackup = BYTE[sizeof(OEMDEV)];
// WM_INITDIALOG's part the authentication dialog and the authentication server dialog share, once
// the dialog has its settings and asked the device: relabelled (the common table, then `table`),
// its tooltip window made (the result) and its stop icons placed; the page variant runs the
// constraints and shows the hint of `templateId`; the print-time variant copies the settings into
// `printBackup`.
HWND StartAuthDlg(HWND dialog, const AuthDlgView& v, DispTableId table, UINT templateId, AuthPrintBackup& printBackup);
// The commands both answer alike: without their settings (`usable` false) every command is taken
// and OK and Cancel end the dialog as cancelled; the print-time variant's Cancel puts the settings
// back from `printBackup` and ends the dialog (the page variant's is the sub-dialog backups').
// TRUE when the command was answered.
BOOL AnswerAuthDlgCancel(HWND dialog, const AuthDlgView& v, bool usable, WORD id, const AuthPrintBackup& printBackup);

// An edit and the limit its rule falls back on.
struct AuthEditLimit {
    int id;
    int limit;
};
// EN_UPDATE of one of `edits`: the input rule's filtering (CheckEditChange). FALSE for another id.
template <size_t N>
BOOL FilterAuthEdit(HWND dialog, const UICONTEXT* ctx, int id, const AuthEditLimit (&edits)[N]);

// Whether the model's protection mode keeps passwords unprotected (no password is then taken).
bool PasswordsUnprotected();
// The password edits `ids` (0-ended) disabled, and the note `noteId` showing why, when passwords
// are unprotected; the note hidden otherwise.
void ApplyPasswordProtection(HWND dialog, const int* ids, int noteId);
// Shows the deciphered password of a settings field in edit `id` (empty when it does not read
// back); the plaintext is wiped.
void ShowPasswordField(HWND dialog, int id, HANDLE printer, const BYTE* field, DWORD size, WORD length);
// A password enciphered from an edit, not yet stored.
struct PendingPassword {
    BYTE bytes[81];
    WORD length;
};
// Enciphers the text of edit `id` for a field of `size` bytes (at most 81) into `out`. FALSE when a
// text that is not empty cannot be enciphered as typed: with a character the ANSI code page lacks
// MessageStr 285 has been shown, when it is too long for the cipher or there is no key MessageStr
// 282; the focus is on the edit. Unprotected passwords give an empty result.
BOOL EncipherPasswordEdit(HWND dialog, int id, HANDLE printer, DWORD size, PendingPassword* out);
// Stores it: the field zeroed and the bytes copied, the length set; the pending copy wiped.
void StorePendingPassword(PendingPassword* pending, BYTE* field, DWORD size, WORD* length);
// The edits `ids` (0-ended) emptied (their text wiped), at WM_DESTROY.
void WipePasswordEdits(HWND dialog, const int* ids);
// The text of an 8-bit edit into a field of `size` bytes (zeroed, cut to `limit` characters).
void ReadAnsiEdit(HWND dialog, int id, CHAR* field, DWORD size, DWORD limit);
// Whether the text of edit `id` goes into an 8-bit field of `size` bytes as typed: every character
// in the ANSI code page, the terminator within the field. When not, MessageStr 285 is shown and the
// focus and selection put on the edit (RefuseEditText).
BOOL CheckAnsiEditFits(HWND dialog, int id, DWORD size);
// MessageStr 285 (the text cannot be kept as typed), the focus on edit `id`, its text selected.
void RefuseEditText(HWND dialog, int id);
// An 8-bit edit whose text goes between the quotes of a PJL line: CheckAnsiEditFits, then no
// quotation mark or control character (CheckEditCarried, MessageStr 286).
BOOL CheckJobTextEdit(HWND dialog, int id, DWORD size);
// The user name: a PJL text (CheckEditCarried), and every character in the ANSI code page, which
// the device's login takes it through (MessageStr 285 otherwise): the name the device checks is the
// name the job carries.
BOOL CheckUserNameEdit(HWND dialog, int id);
// The edit's limit by its input rule (LimitEditByRule), held to the `fieldChars` characters its
// field stores: a model's rule never lets the edit take more than the field keeps.
void LimitAuthEdit(HWND dialog, const UICONTEXT* ctx, int id, int fieldChars);

// ---------------------------------------------------------------- the server list

// Applies a device's server list (the capability's count, at most 20 entries) to the ServerSetting
// rows: in one forward walk, row i takes the next entry whose server number is i + 1 (its name
// from UTF-8, bounded to the row's 48 units, and the device mark); entries out of ascending order
// end the walk. Rows not named keep what they hold.
void ApplyDeviceServerNames(const void* servers, WORD count);
// The combo item text of a ServerSetting row: "*" before a device's name, at most 47 characters;
// empty for a device row without a name (left out of the list).
void ServerItemText(const void* row, LPWSTR out, DWORD cch);

template <size_t N>
BOOL FilterAuthEdit(HWND dialog, const UICONTEXT* ctx, int id, const AuthEditLimit (&edits)[N])
{
    for (const AuthEditLimit& e : edits) {
        if (e.id == id) {
            return CheckEditChange(dialog, ctx, id, FALSE, 0, 0, e.limit);
        }
    }
    return FALSE;
}
