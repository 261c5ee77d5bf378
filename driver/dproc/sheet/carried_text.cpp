/*
 * Reads the edit's text into a local buffer, lets RefusedTextCharacter judge it, and returns FALSE
 * only after showing the reason and sending the user back to the edit.
 */
#include "dproc/sheet/carried_text.h"

#include <string>

#include "common/crypto/cipher.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/msg_box.h"

namespace {

constexpr int kMsgNotCarried = 286;

}  // namespace

BOOL CheckEditCarried(HWND dialog, int id, TextCarry carry, int captionEntry)
{
    HWND edit = GetDlgItem(dialog, id);
    if (!edit) {
        return TRUE;
    }
    const int length = GetWindowTextLengthW(edit);
    // One unit more than the length, since GetWindowTextW counts the terminator in its size: "abc"
    // needs 4.
    std::u16string text(static_cast<size_t>(length > 0 ? length : 0) + 1, u'\0');
    const int got = GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    const std::string refused = RefusedTextCharacter(text, carry);
    // Comes before the test so that both returns wipe the buffer.
    WipeSecret(text.data(), text.size() * sizeof(char16_t));
    if (refused.empty()) {
        return TRUE;
    }
    // The reason is ASCII.
    const std::u16string reason(refused.begin(), refused.end());
    ShowMsgBoxStr(dialog, captionEntry, kMsgNotCarried, 0, MB_OK | MB_ICONWARNING, reason.c_str(), nullptr);
    SetFocusToDlgItem(dialog, id);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    return FALSE;
}
