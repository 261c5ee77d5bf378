#include "dproc/dialogs/kit/dlg_values.h"

#include <algorithm>
#include <cstring>

#include "common/system/field_text.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"

void RelabelSubDlg(HWND dialog, const UICONTEXT* ctx, UINT templateId, DispTableId table)
{
    ReplaceDlgDispStringCmnItem(dialog, GetDispTable(DT_Property_0), static_cast<LONG>(templateId), ctx);
    ReplaceDlgDispString(dialog, GetDispTable(table));
}

BOOL LockSubDlg(HWND dialog, const UICONTEXT* ctx, const LONG* lockList)
{
    if (IsDocChangeAllowed(ctx)) {
        return FALSE;
    }
    for (const LONG* id = lockList; id && *id > 0; ++id) {
        EnableDlgItemIfVisible(dialog, static_cast<int>(*id), FALSE);
    }
    return TRUE;
}

void ReadDlgEditText(HWND dialog, int id, LPWSTR text, int count)
{
    if (!text || count <= 0) {
        return;
    }
    std::memset(text, 0, sizeof(WCHAR) * static_cast<size_t>(count));
    if (GetDlgItem(dialog, id)) {
        GetDlgItemTextW(dialog, id, text, count);
    }
    text[count - 1] = 0;
}

bool ReadDlgEditSigned(HWND dialog, int id, LONG* out)
{
    WCHAR text[65] = {};
    ReadDlgEditText(dialog, id, text, 65);
    const WCHAR* p = text;
    const bool negative = *p == u'-';
    p += negative ? 1 : 0;
    LONG v = 0;
    int digits = 0;
    for (; *p >= u'0' && *p <= u'9' && digits < 9; ++p, ++digits) {
        v = v * 10 + (*p - u'0');
    }
    if (digits == 0 || *p != 0) {
        return false;
    }
    *out = negative ? -v : v;
    return true;
}

SHORT ClampToShort(int64_t value) { return static_cast<SHORT>(std::clamp<int64_t>(value, -32768, 32767)); }

int64_t ClampToRange(int64_t value, int64_t lower, int64_t upper)
{
    if (value > upper) {
        value = upper;
    }
    return value < lower ? lower : value;
}

int64_t SpinStepPosition(const NMUPDOWN* ud)
{
    int lower = 0;
    int upper = 0;
    SendMessageW(ud->hdr.hwndFrom, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    return ClampToRange(static_cast<int64_t>(ud->iPos) + ud->iDelta, lower, upper);
}

int ShowRangeMessage(HWND dialog, int unitEntry, const LONG* numbers, int count)
{
    WCHAR caption[kMsgBoxTextChars];
    WCHAR part[kMsgBoxTextChars];
    WCHAR format[kMsgBoxTextChars * 2 + 4];
    WCHAR shown[WSPRINTF_MAX_CHARS];
    GetMessageStr(1, caption, kMsgBoxTextChars);
    GetMessageStr(2, part, kMsgBoxTextChars);
    // A single backslash in these texts also breaks the line: it becomes a line feed and the
    // character after it a blank.
    for (WCHAR* c = part; *c; ++c) {
        if (*c == u'\\') {
            *c = u'\n';
            if (c[1]) {
                *++c = u' ';
            }
        }
    }
    CopyWideCut(format, kMsgBoxTextChars, part);
    const int used = lstrlenW(format);
    CopyWideCut(format + used, static_cast<DWORD>(std::size(format) - static_cast<size_t>(used)), u"\n\n");
    GetMessageStr(unitEntry, part, kMsgBoxTextChars);
    const int joined = lstrlenW(format);
    CopyWideCut(format + joined, static_cast<DWORD>(std::size(format) - static_cast<size_t>(joined)), part);
    LONG n[4] = {};
    for (int i = 0; i < count && i < 4; ++i) {
        n[i] = numbers[i];
    }
    if (count <= 2) {
        wsprintfW(shown, format, n[0], n[1]);
    } else {
        wsprintfW(shown, format, n[0], n[1], n[2], n[3]);
    }
    return MessageBoxW(dialog, shown, caption, MB_OK | MB_ICONWARNING);
}

void DrawPicturePair(const DRAWITEMSTRUCT* item, UINT imageId, UINT maskId)
{
    if (!item) {
        return;
    }
    const COLORREF text = SetTextColor(item->hDC, RGB(0, 0, 0));
    const COLORREF back = SetBkColor(item->hDC, RGB(255, 255, 255));
    DrawBitmapPair(item->hDC, imageId, maskId, item->rcItem, FALSE);
    SetTextColor(item->hDC, text);
    SetBkColor(item->hDC, back);
}
