// What the authentication dialogs share: their password edits, 8-bit edits, help, ZUNTAR_D's hook
// and the server list's device names.
#include <cstring>
#include <iterator>

#include "common/auth/vlnt_records.h"
#include "common/crypto/cipher.h"
#include "common/crypto/password_protect.h"
#include "common/sheet/common_ids.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/auth/auth_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/carried_text.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"

namespace {

// kMsgCaption titles both the boxes shown here and those CheckEditCarried raises, so a refusal
// looks the same whichever check found it.
constexpr int kMsgCaption = 8;
constexpr int kMsgCannotProtect = 282;
constexpr int kMsgUnprotected = 283;
constexpr int kMsgNotAsTyped = 285;
// Taken from PendingPassword, so the size checks and the local buffers follow when its array
// changes. The plaintext buffers add one element for a terminator.
constexpr DWORD kMaxPasswordField = sizeof(PendingPassword::bytes);
// Counts UTF-16 units with the terminator, so a row holds at most 47 units of name. It must match
// the width of the rows' text, since the rows are written and read with it.
constexpr DWORD kServerTextChars = 48;

}  // namespace

bool PasswordsUnprotected()
{
    // Asked afresh at every call, nothing is cached here.
    UIENCRYPTION enc{};
    GetUIEncryptionSettings(&enc);
    return enc.nMode == kPasswordPlain;
}

// The lists end at 0, so 0 cannot serve as an edit's id. With protection on, only the note is
// hidden: edits disabled elsewhere are not enabled again.
void ApplyPasswordProtection(HWND dialog, const int* ids, int noteId)
{
    const bool off = PasswordsUnprotected();
    if (off) {
        WCHAR note[kMsgBoxTextChars] = {};
        GetMessageStr(kMsgUnprotected, note, kMsgBoxTextChars);
        SetDlgItemTextW(dialog, noteId, note);
        for (const int* id = ids; *id; ++id) {
            SetDlgItemTextW(dialog, *id, u"");
            EnableWindow(GetDlgItem(dialog, *id), FALSE);
        }
    }
    ShowWindow(GetDlgItem(dialog, noteId), off ? SW_SHOW : SW_HIDE);
}

// Deciphers in a local copy, so the stored field stays ciphertext. An oversized field, a zero
// length, unprotected passwords or a failed decipherment all leave `wide` empty, and the edit is
// then cleared instead of keeping older text.
void ShowPasswordField(HWND dialog, int id, HANDLE printer, const BYTE* field, DWORD size, WORD length)
{
    char plain[kMaxPasswordField + 1] = {};
    WCHAR wide[kMaxPasswordField + 1] = {};
    if (size <= kMaxPasswordField && length > 0 && !PasswordsUnprotected()) {
        std::memcpy(plain, field, size);
        if (DecryptDModePassword(printer, plain, length, size) > 0) {
            // One unit less than the buffer is offered, so the last one stays 0 and ends the text.
            MultiByteToWideChar(CP_ACP, 0, plain, -1, wide, static_cast<int>(std::size(wide)) - 1);
        }
    }
    SetDlgItemTextW(dialog, id, wide);
    WipeSecret(plain, sizeof plain);
    WipeSecret(wide, sizeof wide);
}

// `out` is zeroed first, so TRUE with length 0 stands for an empty edit or no protection;
// StorePendingPassword then clears the field. The caller's field is not touched here, which lets a
// dialog encipher several edits and store them only when all succeed.
BOOL EncipherPasswordEdit(HWND dialog, int id, HANDLE printer, DWORD size, PendingPassword* out)
{
    std::memset(out, 0, sizeof *out);
    if (size > kMaxPasswordField || PasswordsUnprotected()) {
        return TRUE;
    }
    WCHAR wide[256] = {};
    char plain[kMaxPasswordField + 1] = {};
    GetDlgItemTextW(dialog, id, wide, static_cast<int>(std::size(wide)));
    bool ok = true;
    if (wide[0] != 0) {
        // A character the ANSI code page lacks would reach the cipher as the default character: a
        // password other than the one typed. Refused, as is a text longer than the edit reads.
        BOOL lossy = FALSE;
        WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, &lossy);
        if (lossy || GetWindowTextLengthW(GetDlgItem(dialog, id)) >= static_cast<int>(std::size(wide))) {
            WipeSecret(wide, sizeof wide);
            RefuseEditText(dialog, id);
            return FALSE;
        }
        // The text must fit the field with its terminator before the cipher sees it.
        const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
        // The count includes the terminator: 80 single-byte characters give 81 bytes and pass for
        // a field of 81, while 81 characters give 82 and are refused.
        ok = bytes > 0 && static_cast<DWORD>(bytes) <= size &&
             WideCharToMultiByte(CP_ACP, 0, wide, -1, plain, static_cast<int>(size), nullptr, nullptr) > 0;
        if (ok) {
            // Works in place: `plain` holds the ciphertext afterwards, and n, not a terminator,
            // says how many bytes count.
            const int n = EncryptDModePassword(printer, plain, size);
            ok = n > 0 && static_cast<DWORD>(n) <= size;
            if (ok) {
                std::memcpy(out->bytes, plain, static_cast<size_t>(n));
                out->length = static_cast<WORD>(n);
            }
        }
    }
    // Wiped before the message box below, which waits for the user; the plaintext would otherwise
    // stay in memory as long as the box is open.
    WipeSecret(wide, sizeof wide);
    WipeSecret(plain, sizeof plain);
    if (!ok) {
        WipeSecret(out, sizeof *out);
        ShowMsgBoxNum(dialog, kMsgCaption, kMsgCannotProtect, 0, MB_OK | MB_ICONWARNING, 0, 0);
        SetFocusToDlgItem(dialog, id);
        SendDlgItemMessageW(dialog, id, EM_SETSEL, 0, -1);
        return FALSE;
    }
    return TRUE;
}

void StorePendingPassword(PendingPassword* pending, BYTE* field, DWORD size, WORD* length)
{
    std::memset(field, 0, size);
    // A length beyond the field stores an empty password, not a cut one: part of a ciphertext
    // would not decipher to what was typed.
    const DWORD n = pending->length <= size ? pending->length : 0;
    std::memcpy(field, pending->bytes, n);
    *length = static_cast<WORD>(n);
    WipeSecret(pending, sizeof *pending);
}

void WipePasswordEdits(HWND dialog, const int* ids)
{
    for (const int* id = ids; *id; ++id) {
        SetDlgItemTextW(dialog, *id, u"");
    }
}

// The && stops at the first check that fails, so the user gets one message box, not two.
BOOL CheckJobTextEdit(HWND dialog, int id, DWORD size)
{
    return CheckAnsiEditFits(dialog, id, size) && CheckEditCarried(dialog, id, TextCarry::PjlString, kMsgCaption);
}

BOOL CheckUserNameEdit(HWND dialog, int id)
{
    // The login's buffer of the name in the ANSI code page (three bytes for each of its characters).
    constexpr DWORD kLoginNameAnsiBytes = 243;
    // The limit covers the terminator, which leaves 242 bytes for the name itself.
    return CheckEditCarried(dialog, id, TextCarry::PjlString, kMsgCaption) &&
           CheckAnsiEditFits(dialog, id, kLoginNameAnsiBytes);
}

void RefuseEditText(HWND dialog, int id)
{
    // The box comes first because closing it moves the focus back to the dialog; the edit is
    // focused and its whole text selected afterwards, so typing replaces it.
    ShowMsgBoxNum(dialog, kMsgCaption, kMsgNotAsTyped, 0, MB_OK | MB_ICONWARNING, 0, 0);
    SetFocusToDlgItem(dialog, id);
    SendDlgItemMessageW(dialog, id, EM_SETSEL, 0, -1);
}

BOOL CheckAnsiEditFits(HWND dialog, int id, DWORD size)
{
    WCHAR wide[256] = {};
    GetDlgItemTextW(dialog, id, wide, static_cast<int>(std::size(wide)));
    BOOL lossy = FALSE;
    // Only measures: with no output buffer the call returns the bytes needed, terminator included.
    // An empty edit gives 1 and so fits any field of at least one byte.
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, &lossy);
    // The window's own length is compared too, because the read above silently cuts at 255 units
    // and the cut text might fit.
    const bool fits = bytes > 0 && static_cast<DWORD>(bytes) <= size && !lossy &&
                      GetWindowTextLengthW(GetDlgItem(dialog, id)) < static_cast<int>(std::size(wide));
    WipeSecret(wide, sizeof wide);
    if (!fits) {
        RefuseEditText(dialog, id);
    }
    return fits ? TRUE : FALSE;
}

// The rule goes first and the field's size only tightens it: with fieldChars 64, a rule of 100
// ends at 64 and one of 32 stays. A fieldChars of 0 leaves the rule's limit alone.
void LimitAuthEdit(HWND dialog, const UICONTEXT* ctx, int id, int fieldChars)
{
    LimitEditByRule(dialog, ctx, id, fieldChars);
    const LRESULT limit = SendDlgItemMessageW(dialog, id, EM_GETLIMITTEXT, 0, 0);
    if (fieldChars > 0 && (limit <= 0 || limit > fieldChars)) {
        SendDlgItemMessageW(dialog, id, EM_LIMITTEXT, static_cast<WPARAM>(fieldChars), 0);
    }
}

void ReadAnsiEdit(HWND dialog, int id, CHAR* field, DWORD size, DWORD limit)
{
    WCHAR wide[256] = {};
    GetDlgItemTextW(dialog, id, wide, static_cast<int>(std::size(wide)));
    std::memset(field, 0, size);
    // Room for the limit and a terminator, but never more than the field: limit 8 in 65 bytes
    // gives 9, limit 64 in 64 bytes gives 64, so 63 bytes of text.
    const DWORD room = limit + 1 < size ? limit + 1 : size;
    if (WideCharToMultiByte(CP_ACP, 0, wide, -1, field, static_cast<int>(room), nullptr, nullptr) <= 0) {
        // Cut where the field ends.
        field[room - 1] = 0;
    }
    field[size - 1] = 0;
}

// The view only borrows its pointers. Without a request or a context, callers must expect null
// members.
AuthDlgView AuthViewOf(HWND dialog, bool printTime)
{
    AuthDlgView v{printTime, nullptr, nullptr, nullptr, nullptr};
    if (printTime) {
        if (auto* req = reinterpret_cast<AUTHREQUEST*>(GetWindowLongPtrW(dialog, DWLP_USER))) {
            v.oem = req->pOemDev;
            v.devOption = req->pDevOption;
            v.printer = req->phPrinter ? *req->phPrinter : nullptr;
        }
    } else {
        v.ctx = GetDlgUIContext(dialog);
        v.oem = GetSheetOEMDev(v.ctx);
        v.devOption = GetSheetDevOption(v.ctx);
        v.printer = GetSheetPrinter(v.ctx);
    }
    return v;
}

// Rows and entries advance separately. With entries numbered 2 and 5, row 0 is passed over, row 1
// takes the first entry, rows 2 and 3 are passed over and row 4 takes the second.
void ApplyDeviceServerNames(const void* servers, WORD count)
{
    auto* rows = GetOptionRows<OPTIONROW145>(OT_ServerSetting);
    if (!rows || !servers) {
        return;
    }
    const auto* entries = static_cast<const VLNTSERVER*>(servers);
    const WORD used = count < kVlntMaxServers ? count : kVlntMaxServers;
    WORD next = 0;
    for (int i = 0; next < used && rows[i].hd.szKey[0] != 0; ++i) {
        VLNTSERVER entry;
        std::memcpy(&entry, &entries[next], sizeof entry);
        if (entry.nServerNo != i + 1) {
            continue;
        }
        // One byte longer than the entry's field, since a name may fill that field without a
        // terminator.
        char name[sizeof entry.szServerName + 1] = {};
        std::memcpy(name, entry.szServerName, sizeof entry.szServerName);
        WCHAR text[kServerTextChars] = {};
        const int units = MultiByteToWideChar(CP_UTF8, 0, name, -1, text, static_cast<int>(kServerTextChars));
        // A name that does not convert or fit becomes empty; as the row is still marked bByDevice,
        // ServerItemText then gives no item text for it.
        if (units <= 0) {
            text[0] = 0;
        }
        text[kServerTextChars - 1] = 0;
        rows[i].bByDevice = 1;
        SetOptionRowTextAt(&rows[i], kServerTextChars, text);
        ++next;
    }
}

void ServerItemText(const void* row, LPWSTR out, DWORD cch)
{
    if (!out || cch == 0) {
        return;
    }
    out[0] = 0;
    WCHAR text[kServerTextChars + 1] = {};
    GetOptionRowTextAt(row, kServerTextChars, text, kServerTextChars);
    const bool byDevice = static_cast<const OPTIONROW145*>(row)->bByDevice != 0;
    if (byDevice && text[0] == 0) {
        return;
    }
    WCHAR shown[kServerTextChars + 2] = {};
    size_t at = 0;
    if (byDevice) {
        shown[at++] = u'*';
    }
    // The 47 includes the star, so a device name of 47 units shows its first 46.
    for (size_t i = 0; text[i] != 0 && at < 47; ++i) {
        shown[at++] = text[i];
    }
    shown[at] = 0;
    const size_t copy = at < cch - 1 ? at : cch - 1;
    std::memcpy(out, shown, copy * sizeof(WCHAR));
    out[copy] = 0;
}

// The common table is applied before the dialog's own, so the dialog's text stays where both name
// a control.
HWND StartAuthDlg(HWND dialog, const AuthDlgView& v, DispTableId table, UINT templateId, AuthPrintBackup& printBackup)
{
    ReplaceDlgDispStringCmnItem(dialog, GetDispTable(DT_Property_0), 0);
    ReplaceDlgDispString(dialog, GetDispTable(table));
    HWND toolWnd = CreateToolWnd(dialog);
    StoreStopIconRect(dialog, GetStopIconTbl());
    // Both calls belong to the property sheet; at print time there is none and v.ctx is null.
    if (!v.printTime) {
        DoConstraints(FALSE, dialog, toolWnd, 0, -1);
        DispHintControl(dialog, v.ctx, templateId);
    }
    if (v.printTime) {
        // printBackup is a reference to an array, so sizeof gives the full OEMDEV, not a pointer's
        // size.
        std::memcpy(printBackup, v.oem, sizeof printBackup);
    }
    return toolWnd;
}

BOOL AnswerAuthDlgCancel(HWND dialog, const AuthDlgView& v, bool usable, WORD id, const AuthPrintBackup& printBackup)
{
    // Answered before anything reads v.oem, which may be null here.
    if (!usable) {
        if (id == IDCANCEL || id == IDOK) {
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    }
    if (id != IDCANCEL) {
        return FALSE;
    }
    std::memcpy(static_cast<void*>(v.oem), printBackup, sizeof printBackup);
    EndDialog(dialog, IDCANCEL);
    return TRUE;
}
