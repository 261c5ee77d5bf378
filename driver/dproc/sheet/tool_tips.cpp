/*
 * Builds tip texts from the message tables and registers them as tools in a tooltip window that
 * the caller supplies. Both public routes read their entries, turn the line breaks and end in
 * RegisterTool, which also sets the window's width and times. Watermark entries pass through
 * FormatWatermarkTip on the way. A control's tool is updated when it exists already, while a panel
 * cell is added as a new tool.
 */
#include "dproc/sheet/tool_tips.h"

#include <iterator>
#include <vector>

#include "common/settings/oemdev.h"
#include "common/sheet/common_ids.h"
#include "common/system/field_text.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/text_utils.h"
#include "dproc/texts/msg_tables.h"
#include "winplat/commctrl.h"

namespace {

constexpr int kTipWidth = 1024;
constexpr int kTipShownMillis = 30000;
constexpr int kWatermarkTipGrowth = 32;

// Registers `text` as a tool of `window` (id 0) on `rect` in `tip`; with `replace`, a tool the
// window has already is given the text and the rectangle instead.
void RegisterTool(HWND tip, HWND window, const RECT& rect, LPWSTR text, bool replace)
{
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    // The tooltip window subclasses `window` to see its mouse messages, so nobody has to relay
    // them.
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = window;
    ti.uId = 0;
    ti.rect = rect;
    // The query writes into this copy and leaves `ti` intact. The text pointer is set only
    // afterwards, so the query never gets the caller's text as its output buffer.
    TTTOOLINFOW known = ti;
    const BOOL registered = replace && SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&known)) != 0;
    ti.lpszText = text;
    SendMessageW(tip, registered ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    // Updating the text does not move the tool, so the rectangle needs a message of its own.
    if (registered) {
        SendMessageW(tip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
    }
    // A maximum width is what makes a tooltip honour line breaks. Width and delays belong to the
    // whole tooltip window, not to this tool.
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, kTipWidth);
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, kTipShownMillis);
}

// True when every conversion of the text is "%s" or "%%".
bool OnlyTextConversions(LPCWSTR format)
{
    for (LPCWSTR p = format; *p; ++p) {
        if (*p != u'%') {
            continue;
        }
        // A "%" at the very end fails here, because p[1] is then the terminator, and so the step
        // below cannot pass the end.
        if (p[1] != u's' && p[1] != u'%') {
            return false;
        }
        ++p;
    }
    return true;
}

}  // namespace

int FormatWatermarkTip(LPCWSTR format, LPCWSTR title, LPWSTR out, int cchOut)
{
    if (!out || cchOut <= 0) {
        return 0;
    }
    out[0] = 0;
    if (!format) {
        return 0;
    }
    if (OnlyTextConversions(format)) {
        return wnsprintfW(out, cchOut, format, title ? title : u"");
    }
    lstrcpynW(out, format, cchOut);
    return lstrlenW(out);
}

void SetToolTipMsg(HWND control, HWND tip, int index)
{
    if (!tip || !control || index == -1) {
        return;
    }
    WCHAR text[kMsgEntryChars] = {};
    GetMsgText(MSGT_ToolChipStr, index, text, kMsgEntryChars);
    TurnMsgLineBreaks(text);
    RECT rect{};
    // The rectangle is a snapshot: after the control changes size, another call brings the tool up
    // to date.
    GetClientRect(control, &rect);
    RegisterTool(tip, control, rect, text, true);
}

void AddViewTipTool(HWND dialog, HWND tip, const RECT& cell, const int* numbers, int count)
{
    if (!tip || !numbers || count <= 0) {
        return;
    }
    RECT panel{};
    GetDlgItemClientRect(dialog, IDC_PAGE_FUNCTION_ICONS, &panel);
    RECT rect = cell;
    OffsetRect(&rect, panel.left, panel.top);

    // Room for every entry with its line break, and the growth of each formatted one.
    const UICONTEXT* ctx = GetWindowLongPtrW(dialog, DWLP_USER) ? GetDlgUIContext(dialog) : nullptr;
    const OEMDEV* oem = ctx ? GetSheetOEMDev(ctx) : nullptr;
    // One character more than the field, which leaves room for a terminator after a title that
    // fills it.
    WCHAR title[sizeof(WMINFO::szWmkTitle) / sizeof(WCHAR) + 1] = {};
    if (oem) {
        GetFieldTextW(oem->WmkInfo.szWmkTitle, sizeof oem->WmkInfo.szWmkTitle, title, std::size(title));
    }
    size_t capacity = 1;
    for (int k = 0; k < count; ++k) {
        const bool watermark = numbers[k] == kViewTipWatermarkTitle || numbers[k] == kViewTipWatermarkTitle2;
        capacity += kMsgEntryChars + 2 + (watermark ? kWatermarkTipGrowth : 0);
    }
    std::vector<WCHAR> text(capacity, 0);
    for (int k = 0; k < count; ++k) {
        WCHAR entry[kMsgEntryChars] = {};
        GetMsgText(MSGT_ViewTipsStr, numbers[k], entry, kMsgEntryChars);
        if (numbers[k] == kViewTipWatermarkTitle || numbers[k] == kViewTipWatermarkTitle2) {
            // Skipped before anything is appended, so the missing entry leaves no blank line.
            if (!oem) {
                continue;
            }
            WCHAR formatted[kViewTipTitleChars + 1] = {};
            FormatWatermarkTip(entry, title, formatted, kViewTipTitleChars + 1);
            AppendMsgLine(text.data(), text.size(), formatted);
        } else {
            AppendMsgLine(text.data(), text.size(), entry);
        }
    }
    TurnMsgLineBreaks(text.data());
    // All cells share the dialog as window and the id 0, so a replacing call would find an earlier
    // cell and overwrite it. The tooltip copies the text, so the local vector may go afterwards.
    RegisterTool(tip, dialog, rect, text.data(), false);
}
