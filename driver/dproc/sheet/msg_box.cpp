/*
 * Shows message boxes whose caption and text are looked up by entry number or by character offset.
 * By number, GetMessageStr fetches each entry and turns its line breaks, and the joined text then
 * serves as the format for two numbers or two strings. By offset, both texts are copied straight
 * out of the locked table and shown unformatted.
 */
#include "dproc/sheet/msg_box.h"

#include <cstring>

#include "common/system/field_text.h"
#include "common/system/heap_block.h"
#include "dproc/texts/msg_tables.h"

namespace {

// Caption and text of a box, each kMsgBoxTextChars, and the formatted text.
struct MsgBoxTexts {
    WCHAR caption[kMsgBoxTextChars];
    WCHAR text[kMsgBoxTextChars];
    WCHAR shown[WSPRINTF_MAX_CHARS];
};

// The caption and the joined text entries, line breaks turned: false when the buffers cannot be
// had.
bool LoadBoxTexts(LocalBlock<MsgBoxTexts>& t, int captionEntry, int textEntry, int extraEntry)
{
    if (!t.Allocate(1)) {
        return false;
    }
    GetMessageStr(captionEntry, t->caption, kMsgBoxTextChars);
    GetMessageStr(textEntry, t->text, kMsgBoxTextChars);
    if (extraEntry > 0) {
        WCHAR extra[kMsgBoxTextChars];
        GetMessageStr(extraEntry, extra, kMsgBoxTextChars);
        // GetMessageStr leaves at most 289 characters, so there is room for at least the
        // terminator: a text of 100 leaves 190 for the extra entry, terminator included.
        const int used = lstrlenW(t->text);
        CopyWideCut(t->text + used, static_cast<DWORD>(kMsgBoxTextChars - used), extra);
    }
    return true;
}

// The box of the caption and text entries, the text formatted with the two arguments.
template <class A>
int ShowFormattedBox(HWND owner, int captionEntry, int textEntry, int extraEntry, UINT type, A a1, A a2)
{
    LocalBlock<MsgBoxTexts> t;
    if (!LoadBoxTexts(t, captionEntry, textEntry, extraEntry)) {
        return IDCANCEL;
    }
    // The extra entry is part of the format too: its conversions take whichever arguments the
    // first entry's left over.
    wsprintfW(t->shown, t->text, a1, a2);
    return MessageBoxW(owner, t->shown, t->caption, type);
}

}  // namespace

void GetMessageStr(int index, LPWSTR buf, int count)
{
    if (!buf || count <= 0) {
        return;
    }
    std::memset(buf, 0, static_cast<size_t>(count) * sizeof(WCHAR));
    GetMsgText(MSGT_MessageStr, index, buf, static_cast<DWORD>(count));
    TurnMsgLineBreaks(buf);
}

int ShowMsgBoxNum(HWND owner, int captionEntry, int textEntry, int extraEntry, UINT type, LONG n1, LONG n2)
{
    return ShowFormattedBox(owner, captionEntry, textEntry, extraEntry, type, n1, n2);
}

int ShowMsgBoxStr(HWND owner, int captionEntry, int textEntry, int extraEntry, UINT type, LPCWSTR s1, LPCWSTR s2)
{
    return ShowFormattedBox(owner, captionEntry, textEntry, extraEntry, type, s1, s2);
}

BOOL MsgBoxFromMsgBlock(HWND owner, DWORD captionOffset, DWORD textOffset, UINT type)
{
    constexpr DWORD kBlockChars = static_cast<DWORD>(kMsgEntries) * kMsgEntryChars;
    HGLOBAL block = GetMessageStrBlock();
    // The offsets must be below kBlockChars before the subtractions further down, which are
    // unsigned and would wrap to a huge length.
    if (!block || captionOffset >= kBlockChars || textOffset >= kBlockChars) {
        return FALSE;
    }
    const auto* chars = static_cast<const WCHAR*>(GlobalLock(block));
    if (!chars) {
        return FALSE;
    }
    WCHAR caption[kMsgBoxTextChars];
    WCHAR text[kMsgBoxTextChars];
    // Copies let the block be unlocked before MessageBoxW, which returns only once the user has
    // answered.
    CopyWideTextCut(caption, kMsgBoxTextChars, chars + captionOffset, kBlockChars - captionOffset);
    CopyWideTextCut(text, kMsgBoxTextChars, chars + textOffset, kBlockChars - textOffset);
    GlobalUnlock(block);
    if (!caption[0] || !text[0]) {
        return FALSE;
    }
    MessageBoxW(owner, text, caption, type);
    return TRUE;
}
