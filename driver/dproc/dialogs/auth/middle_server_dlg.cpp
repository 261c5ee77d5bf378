// The middle-server login dialog: nodes, the in-memory template, layout, checks and saving.
#include "dproc/dialogs/auth/middle_server_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "common/crypto/cipher.h"
#include "common/settings/text_carry.h"
#include "common/system/printer_info.h"
#include "dproc/auth/middle_server_cache.h"
#include "dproc/auth/ms_cipher_fields.h"
#include "dproc/auth/ms_login_values.h"
#include "dproc/dialogs/auth/auth_launchers.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/exports.h"
#include "dproc/library/module_handles.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/actctx.h"

// Each row holds the shortest and longest text and the smallest and largest value. The row number
// is the field number used throughout: 0 year, 1 month, 2 day, 3 hour, 4 minute, 5 time-zone hour,
// 6 time-zone minute. The time-zone hour may be 3 characters long because of its sign, as in
// "-12".
const MsNumberRule kMsDateRules[kMsDateFields] = {
    {1, 4, 0, 9999}, {1, 2, 1, 12}, {1, 2, 1, 31}, {1, 2, 0, 23}, {1, 2, 0, 59}, {1, 3, -12, 12}, {1, 2, 0, 59},
};

namespace {

constexpr int kMsgCaption = 8;
constexpr int kMsgDefaultUsed = 281;
constexpr int kMsgCannotStore = 282;
constexpr int kMsgNoSetting = 423;

// Input attributes (any value but 2, 3 and 4 is an optional item; 1 is the one that says so).
constexpr BYTE kInputOptional = 1, kInputHidden = 2, kInputRequired = 3, kInputFixed = 4;
constexpr BYTE kDisplayHidden = 2;

// Kinds 1, 9 and 10 keep at most this many UTF-8 bytes: one more does not fit the 113-byte cipher
// buffer with the cipher's padding.
constexpr int kMaxTextBytes = 111;
// Kinds 5 and 6 (33-byte buffer).
constexpr size_t kMaxMidBytes = 31;

// Upper bounds for the template's memory. The longest label has 79 characters and a terminator,
// 160 bytes; with 18 bytes of item header, 4 of class, 2 of creation data and the alignment bytes
// that stays below 210. The dialog header takes 58 bytes, below 94.
constexpr size_t kBytesPerControl = 210;
constexpr size_t kFixedBytes = 94;

// Class ordinals of a plain template.
constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kCombo = 0x85;

// The whole signed 32-bit range; its longest text, "-2147483648", has 11 characters.
const MsNumberRule kNumberRule = {1, 11, -2147483648LL, 2147483647LL};

// ---------------------------------------------------------------- texts

// A device text of a field of `bytes` (not necessarily terminated) as UTF-16 into `out`, control
// characters shown as blanks.
void DeviceText(const char* field, size_t bytes, WCHAR* out, int outUnits)
{
    // The device field may lack a terminator, so it is copied into a longer buffer and ended there
    // before the conversion.
    char text[260] = {};
    const size_t n = std::min(bytes, sizeof text - 1);
    std::memcpy(text, field, n);
    text[n] = 0;
    out[0] = 0;
    // A text that does not fit makes the call return 0, so an overlong label is shown empty and
    // not cut in the middle.
    if (MultiByteToWideChar(CP_UTF8, 0, text, -1, out, outUnits) <= 0) {
        out[0] = 0;
    }
    out[outUnits - 1] = 0;
    for (int i = 0; out[i]; ++i) {
        if (out[i] < 0x20 || out[i] == 0x7F) {
            out[i] = u' ';
        }
    }
}

int Units(const WCHAR* s)
{
    // Counted by hand because WCHAR is char16_t here, as the u"" literals show, and wcslen takes
    // wchar_t.
    int n = 0;
    while (s[n]) {
        ++n;
    }
    return n;
}

// The item's label: its title, " *" after it for a required item (but a fixed text).
void ItemLabel(const MSITEM* item, WCHAR* out, int outUnits)
{
    // Two units are held back for the mark: with 80 units the title gets 78 including its
    // terminator, so at most 77 characters, and the final zero lands at index 79 at the latest.
    DeviceText(item->szTitle, sizeof item->szTitle, out, outUnits - 2);
    if (item->byInput == kInputRequired && item->byKind != MSK_Fixed) {
        const int n = Units(out);
        out[n] = u' ';
        out[n + 1] = u'*';
        out[n + 2] = 0;
    }
}

// The 8-bit (ANSI) text of a control, at most `size` - 1 bytes.
void AnsiText(HWND dialog, int id, char* out, size_t size)
{
    WCHAR wide[260] = {};
    GetDlgItemTextW(dialog, id, wide, static_cast<int>(std::size(wide)));
    out[0] = 0;
    // When the text does not fit, the call returns 0 and may leave the buffer full without an end,
    // so the last byte is set to zero for the callers' strlen.
    if (WideCharToMultiByte(CP_ACP, 0, wide, -1, out, static_cast<int>(size), nullptr, nullptr) <= 0) {
        out[size - 1] = 0;
    }
    WipeSecret(wide, sizeof wide);
}

// The UTF-8 text of a control; FALSE (out empty) when it is longer than `size` - 1 bytes.
BOOL Utf8Text(HWND dialog, int id, char* out, size_t size)
{
    WCHAR wide[260] = {};
    GetDlgItemTextW(dialog, id, wide, static_cast<int>(std::size(wide)));
    // Measured first, terminator included, so that a long text is refused as a whole and not cut.
    // SaveNode passes 112, which admits 111 bytes of text.
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    BOOL ok = n > 0 && static_cast<size_t>(n) <= size &&
              WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, static_cast<int>(size), nullptr, nullptr) > 0;
    if (!ok) {
        std::memset(out, 0, size);
    }
    WipeSecret(wide, sizeof wide);
    return ok;
}

// Whether the typed text of a control goes to the device (and, enciphered, into the job) as typed:
// no control character (common/settings/text_carry.h).
bool DeviceTakesText(HWND dialog, int id)
{
    WCHAR wide[260] = {};
    GetDlgItemTextW(dialog, id, wide, static_cast<int>(std::size(wide)));
    const bool takes = RefusedTextCharacter(wide, TextCarry::Device).empty();
    WipeSecret(wide, sizeof wide);
    return takes;
}

// The pointer is null until InitMsDlg has stored it, and messages can arrive before that, so the
// callers test the result.
MSDLGCTX* CtxOf(HWND dialog) { return reinterpret_cast<MSDLGCTX*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The user cannot fill in such an item, so the checks pass over it and a default used for it is
// not reported. SaveMsValues still writes its value.
bool Skipped(const MSITEM* item)
{
    return item->byDisplay == kDisplayHidden || item->byInput == kInputHidden || item->byInput == kInputFixed;
}

// For kinds 9 and 10 only: whatever is not kind 9 is read as Text10.
const MSTEXT2DATA* Text2Of(const MSITEM* item) { return item->byKind == MSK_Text9 ? &item->Text9 : &item->Text10; }

// Length bounds of a text item (kinds 1, 9, 10): its minimum and maximum, a maximum of 0 meaning 64.
void TextBounds(const MSITEM* item, int* minLen, int* maxLen, BYTE* charClass)
{
    if (item->byKind == MSK_Text) {
        *minLen = item->Text.byMinLen;
        *maxLen = item->Text.byMaxLen ? item->Text.byMaxLen : 64;
        *charClass = item->Text.byCharClass;
    } else {
        const MSTEXT2DATA* t = Text2Of(item);
        *minLen = t->byMinLen;
        *maxLen = t->byMaxLen ? t->byMaxLen : 64;
        *charClass = t->byCharClass;
    }
}

// What a date field shows for an item that takes the value entered last time when nothing was
// entered before: it stands for an empty field.
constexpr WCHAR kDatePlaceholder[] = u"--";

// Whether a date field is empty or shows only the placeholder.
bool DateFieldEmpty(HWND dialog, int id)
{
    WCHAR text[4] = {};
    // The full length is asked for because the buffer holds just 3 characters: a four-digit year
    // is cut in the copy, but its length of 4 already rules out the placeholder. The comparison
    // includes the terminator.
    const int n = GetWindowTextLengthW(GetDlgItem(dialog, id));
    GetDlgItemTextW(dialog, id, text, static_cast<int>(std::size(text)));
    return n == 0 || (n == 2 && std::memcmp(text, kDatePlaceholder, sizeof kDatePlaceholder) == 0);
}

// Which date fields a format uses: 1 Y-M-D-h-m, 2 Y-M-D, 3 h-m, other all seven.
bool DateFieldUsed(BYTE format, int field)
{
    switch (format) {
    case 1:
        return field < 5;
    case 2:
        return field < 3;
    case 3:
        return field == 3 || field == 4;
    default:
        return true;
    }
}

const MSCHOICES& ChoicesOf(const MSITEM* item) { return item->List.Choices; }
// The count comes with the setting, so it is held to the size of the choices array before it
// bounds a loop.
int ChoiceCount(const MSITEM* item) { return std::min<int>(ChoicesOf(item).byCount, kMsMaxChoices); }

// ---------------------------------------------------------------- the template writer

class TemplateWriter {
public:
    // The writer appends to a block of fixed size. The first value that does not fit clears ok_,
    // and from then on nothing is written, so the builder can make all its calls and ask Ok() once
    // at the end.
    TemplateWriter(BYTE* base, size_t size) : base_(base), size_(size) {}
    bool Ok() const { return ok_; }
    size_t Used() const { return at_; }
    void Align4()
    {
        // Each item of a dialog template must start on a four-byte boundary. The header here ends
        // at 58, so two zero bytes take the first item to 60. The test of ok_ is needed: after a
        // failed Put the position no longer moves and the loop would not end.
        while (ok_ && at_ % 4) {
            Put<BYTE>(0);
        }
    }
    template <class T>
    void Put(T v)
    {
        if (!ok_ || at_ + sizeof v > size_) {
            ok_ = false;
            return;
        }
        std::memcpy(base_ + at_, &v, sizeof v);
        at_ += sizeof v;
    }
    void Text(const WCHAR* s)
    {
        for (; s && *s; ++s) {
            Put<WCHAR>(*s);
        }
        Put<WCHAR>(0);
    }
    // One control of a predefined class.
    void Item(DWORD style, int id, WORD cls, const WCHAR* title)
    {
        // The order of these writes is the layout Windows reads: style, extended style, position,
        // size, id, class, title and the length of the creation data. The position and size are
        // mere fillers, since LayOut moves the controls later.
        Align4();
        Put<DWORD>(style);
        Put<DWORD>(0);
        Put<short>(0);
        Put<short>(0);
        Put<short>(10);
        Put<short>(10);
        Put<WORD>(static_cast<WORD>(id));
        // 0xFFFF announces that the class follows as an ordinal and not as a name.
        Put<WORD>(0xFFFF);
        Put<WORD>(cls);
        Text(title);
        Put<WORD>(0);
        ++count_;
    }
    WORD Count() const { return count_; }

private:
    BYTE* base_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
    WORD count_ = 0;
};

size_t ControlsOf(const MSITEMNODE& n)
{
    // These counts size the template and must cover the Item calls that BuildMsDlgTemplate makes
    // for each kind. A date has 12: seven edits, three separators, the label and the group box. A
    // control added there must be added here too.
    if (!n.controls) {
        return 0;
    }
    switch (n.kind) {
    case MSK_Text:
    case MSK_Number:
    case MSK_List:
    case MSK_Text9:
    case MSK_Text10:
        return 2;
    case MSK_YesNo:
        return 4;
    case MSK_Date:
        return 12;
    case MSK_Fixed:
        return 1;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------- layout

struct Layout {
    int x = 10, y = 37, right = 0, lowest = 37, limit = 0;
    // Places an item of w x h: a new column when it would end below the limit.
    POINT Place(int w, int h)
    {
        // The test against 37 keeps an item taller than the limit at the top of its column;
        // without it such an item would leave an empty column behind. A new column starts 20
        // beyond the rightmost edge so far, not beyond the last item.
        if (y + h > limit && y > 37) {
            x = right + 20;
            y = 37;
        }
        const POINT p{x, y};
        right = std::max(right, x + w);
        lowest = std::max(lowest, y + h);
        // Items stand 5 apart: a text item 34 high placed at 37 puts the next one at 76.
        y += h + 5;
        return p;
    }
};

void Move(HWND dialog, int id, int x, int y, int w, int h)
{
    // A control that does not exist is passed over. No repaint is asked for, as LayOut runs while
    // the dialog is being initialized.
    if (HWND c = GetDlgItem(dialog, id)) {
        MoveWindow(c, x, y, w, h, FALSE);
    }
}

int TextWidth(HWND dialog, int id, int extra)
{
    // An estimate of 13 pixels a character with no font measured: "Public user" has 11 characters,
    // so with the extra 30 for the check mark the box becomes 173 wide.
    WCHAR text[160] = {};
    GetDlgItemTextW(dialog, id, text, static_cast<int>(std::size(text)));
    return 13 * Units(text) + extra;
}

void LayOut(HWND dialog, const MSDLGCTX* ctx)
{
    RECT desk{};
    GetWindowRect(GetDesktopWindow(), &desk);
    Layout l;
    // The room for one column is the desktop height less a caption bar; a longer list of items
    // goes on in the next column.
    l.limit = (desk.bottom - desk.top) - GetSystemMetrics(SM_CYCAPTION);
    // The "Public user" box is as wide as its caption beside the check mark; the dialog is at least
    // as wide as the box.
    const int publicWidth = TextWidth(dialog, IDC_MS_PUBLIC, 30);
    Move(dialog, IDC_MS_PUBLIC, 10, 17, publicWidth, 15);
    for (size_t i = 0; i < ctx->count; ++i) {
        const MSITEMNODE& n = ctx->nodes[i];
        if (!n.controls) {
            continue;
        }
        const int lw = TextWidth(dialog, n.labelId, n.kind == MSK_Fixed ? 23 : 10);
        switch (n.kind) {
        case MSK_Fixed: {
            const POINT p = l.Place(lw, 15);
            Move(dialog, n.labelId, p.x, p.y, lw, 15);
            break;
        }
        case MSK_YesNo: {
            const int rw = std::max(TextWidth(dialog, n.firstId, 30), TextWidth(dialog, n.firstId + 1, 30));
            const int w = std::max(lw, rw) + 20;
            const POINT p = l.Place(w, 83);
            Move(dialog, n.groupId, p.x, p.y, w, 83);
            Move(dialog, n.labelId, p.x + 10, p.y + 14, lw, 15);
            Move(dialog, n.firstId, p.x + 10, p.y + 34, rw, 19);
            Move(dialog, n.firstId + 1, p.x + 10, p.y + 56, rw, 19);
            break;
        }
        case MSK_Date: {
            // Year / month / day, the time-zone fields, then hour : minute below.
            static constexpr int kWidth[kMsDateFields] = {44, 28, 28, 28, 28, 34, 28};
            // The first row adds up to 192: year, month and day with two separators, then the two
            // time-zone fields. With a margin of 10 on each side the group is at least 212 wide,
            // or wider for a long label.
            const int row1 = 44 + 10 + 28 + 10 + 28 + 6 + 34 + 4 + 28;
            const int w = std::max(lw, row1) + 20;
            const POINT p = l.Place(w, 94);
            Move(dialog, n.groupId, p.x, p.y, w, 94);
            Move(dialog, n.labelId, p.x + 10, p.y + 14, lw, 15);
            int x = p.x + 10;
            const int y1 = p.y + 36, y2 = p.y + 64;
            Move(dialog, n.firstId, x, y1, kWidth[0], 19);
            x += kWidth[0];
            Move(dialog, n.sepId, x, y1 + 2, 10, 15);
            x += 10;
            Move(dialog, n.firstId + 1, x, y1, kWidth[1], 19);
            x += kWidth[1];
            Move(dialog, n.sepId + 1, x, y1 + 2, 10, 15);
            x += 10;
            Move(dialog, n.firstId + 2, x, y1, kWidth[2], 19);
            x += kWidth[2] + 6;
            // The ids follow the field numbers, not the places on screen: the first row goes from
            // day, field 2, straight to the time-zone fields 5 and 6, and hour and minute, fields
            // 3 and 4, stand in the second row.
            Move(dialog, n.firstId + 5, x, y1, kWidth[5], 19);
            x += kWidth[5] + 4;
            Move(dialog, n.firstId + 6, x, y1, kWidth[6], 19);
            x = p.x + 10;
            Move(dialog, n.firstId + 3, x, y2, kWidth[3], 19);
            x += kWidth[3];
            Move(dialog, n.sepId + 2, x, y2 + 2, 10, 15);
            x += 10;
            Move(dialog, n.firstId + 4, x, y2, kWidth[4], 19);
            break;
        }
        default: {
            const int w = std::max(lw, 118);
            const POINT p = l.Place(w, 15 + 19);
            Move(dialog, n.labelId, p.x, p.y, lw, 15);
            Move(dialog, n.firstId, p.x, p.y + 15, 118, 19);
            break;
        }
        }
    }
    // The buttons are set from the right edge, so the width is settled first. At the smallest
    // width, 230, OK covers 45 to 125 and Cancel 135 to 215.
    const int width = std::max({230, l.right + 20, 10 + publicWidth + 10});
    const int buttonsY = l.lowest + 5;
    Move(dialog, IDOK, width - 185, buttonsY, 80, 19);
    Move(dialog, IDCANCEL, width - 95, buttonsY, 80, 19);
    RECT frame{0, 0, width, buttonsY + 19 + 10};
    // The figures so far describe the client area; this adds the caption and the borders, so that
    // the bottom row of buttons is not cut off.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE, 0);
    const int fw = frame.right - frame.left, fh = frame.bottom - frame.top;
    // Centred on the desktop. The top is held at 0 or more, so that a dialog taller than the
    // screen keeps its caption within reach.
    SetWindowPos(dialog, nullptr, desk.left + ((desk.right - desk.left) - fw) / 2,
                 desk.top + std::max(0, static_cast<int>((desk.bottom - desk.top) - fh) / 2), fw, fh, SWP_NOZORDER);
}

// ---------------------------------------------------------------- previous values

// The stored value of the item's key and kind in `oem`, or null.
const MSLOGINVALUE* StoredValue(const OEMDEV* oem, const MSITEM* item)
{
    const MSLOGINVALUES* v = MsLoginValuesOf(oem);
    // The stored count is clamped before it is used as a bound. Both kind and key must match: the
    // kind decides which cipher fields the value has, and the key is compared as 32 raw bytes, so
    // it needs no terminator. The result points into `oem` and lives as long as it does.
    const int n = std::clamp<int>(v->nCount, 0, kMsCachedItems);
    for (int i = 0; i < n; ++i) {
        if (v->Values[i].byKind == item->byKind && std::memcmp(v->Values[i].szKey, item->szKey, 32) == 0) {
            return &v->Values[i];
        }
    }
    return nullptr;
}

// Field `index` of a stored value deciphered into `out`; FALSE when it does not read back.
BOOL StoredText(HANDLE printer, const MSLOGINVALUE* value, size_t index, char* out, size_t size)
{
    const auto fields = MsValueFields(value->byKind);
    if (index >= fields.size()) {
        return FALSE;
    }
    return GetCipherText(printer, reinterpret_cast<const BYTE*>(value), fields[index], out, size);
}

void SetUtf8Text(HWND dialog, int id, const char* text)
{
    WCHAR wide[160] = {};
    if (MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, static_cast<int>(std::size(wide))) <= 0) {
        wide[0] = 0;
    }
    wide[std::size(wide) - 1] = 0;
    SetDlgItemTextW(dialog, id, wide);
    WipeSecret(wide, sizeof wide);
}

void FillItem(HWND dialog, const MSDLGCTX* ctx, const MSITEMNODE& n)
{
    const MSITEM* item = n.item;
    // InitMsDlg clears loadPrevious when the values belong to another setting; then nothing
    // earlier is shown.
    const MSLOGINVALUE* stored = ctx->loadPrevious ? StoredValue(ctx->oem, item) : nullptr;
    char text[160] = {};
    switch (n.kind) {
    case MSK_Text:
    case MSK_Text9:
    case MSK_Text10: {
        int minLen = 0, maxLen = 0;
        BYTE cls = 0;
        TextBounds(item, &minLen, &maxLen, &cls);
        // This limit counts characters, while the cipher buffer counts bytes. A text of characters
        // that take several bytes can pass here and is refused later by Utf8Text in SaveNode.
        SendDlgItemMessageW(dialog, n.firstId, EM_LIMITTEXT, std::min(maxLen, kMaxTextBytes), 0);
        if (stored && StoredText(ctx->printer, stored, 0, text, sizeof text)) {
            SetUtf8Text(dialog, n.firstId, text);
        }
        break;
    }
    case MSK_Number:
        SendDlgItemMessageW(dialog, n.firstId, EM_LIMITTEXT, 11, 0);
        if (stored && StoredText(ctx->printer, stored, 0, text, sizeof text)) {
            SetUtf8Text(dialog, n.firstId, text);
        }
        break;
    case MSK_YesNo: {
        // Yes is the choice unless a stored value reads back as 0. That matches SaveNode, which
        // writes "1" for the first button and "0" for the second.
        const bool zero = stored && StoredText(ctx->printer, stored, 0, text, sizeof text) && std::atoi(text) == 0;
        CheckRadioButton(dialog, n.firstId, n.firstId + 1, zero ? n.firstId + 1 : n.firstId);
        break;
    }
    case MSK_Date: {
        // Looked up without regard to loadPrevious. Dashes mean that nothing was ever stored for
        // this item; when a value exists but may not be loaded, the fields stay blank.
        const MSLOGINVALUE* any = StoredValue(ctx->oem, item);
        const bool dashes = item->Date.byPrevious == 1 && !any;
        for (int f = 0; f < kMsDateFields; ++f) {
            const int id = n.firstId + f;
            SendDlgItemMessageW(dialog, id, EM_LIMITTEXT, static_cast<WPARAM>(kMsDateRules[f].maxLen), 0);
            if (dashes) {
                SetDlgItemTextW(dialog, id, kDatePlaceholder);
            } else if (stored && StoredText(ctx->printer, stored, static_cast<size_t>(f), text, sizeof text)) {
                SetUtf8Text(dialog, id, text);
            }
        }
        break;
    }
    case MSK_List: {
        HWND combo = GetDlgItem(dialog, n.firstId);
        const bool have = stored && StoredText(ctx->printer, stored, 0, text, sizeof text);
        const int count = ChoiceCount(item);
        int selected = -1;
        for (int c = 0; c < count; ++c) {
            const MSCHOICE& ch = ChoicesOf(item).Choices[c];
            WCHAR shown[130] = {};
            DeviceText(ch.szText, sizeof ch.szText, shown, static_cast<int>(std::size(shown)));
            const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown));
            // The row carries the number of its choice, and SaveNode goes by that number and not
            // by the position in the list.
            SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), c);
            char key[33] = {};
            std::memcpy(key, ch.szKey, sizeof ch.szKey);
            // The stored text is the key of the choice, not its caption. The comparison ignores
            // case, and the first match wins when two keys are alike.
            if (have && selected < 0 && lstrcmpiA(key, text) == 0) {
                selected = static_cast<int>(at);
            }
        }
        // With no match this is -1, which leaves the list without a selection; CheckMsCombosAt
        // then keeps OK disabled if the item is required.
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
        break;
    }
    default:
        break;
    }
    WipeSecret(text, sizeof text);
}

// Every control of an item, for showing and enabling.
template <class F>
void ForItemControls(const MSITEMNODE& n, F&& fn)
{
    // EnableMsItemControls shows and enables whatever is passed to `fn` here. The item controls
    // are created without WS_VISIBLE, so one that this function leaves out stays hidden.
    if (!n.controls) {
        return;
    }
    fn(n.labelId);
    switch (n.kind) {
    case MSK_YesNo:
        fn(n.firstId);
        fn(n.firstId + 1);
        fn(n.groupId);
        break;
    case MSK_Date: {
        // These conditions must agree with DateFieldUsed. Format 1 gives fields 0 to 4, format 2
        // fields 0 to 2, format 3 fields 3 and 4, any other all seven. A field checked but not
        // shown would keep OK disabled with no visible cause.
        const BYTE fmt = n.item->Date.byFormat;
        if (fmt != 3) {
            fn(n.firstId);
            fn(n.firstId + 1);
            fn(n.firstId + 2);
            fn(n.sepId);
            fn(n.sepId + 1);
        }
        if (fmt != 2) {
            fn(n.firstId + 3);
            fn(n.firstId + 4);
            fn(n.sepId + 2);
        }
        if (fmt != 1 && fmt != 2 && fmt != 3) {
            fn(n.firstId + 5);
            fn(n.firstId + 6);
        }
        fn(n.groupId);
        break;
    }
    case MSK_Fixed:
        break;
    default:
        fn(n.firstId);
        break;
    }
}

void Focus(HWND dialog, int id, BOOL moveFocus)
{
    if (moveFocus) {
        SetFocusToDlgItem(dialog, id);
    }
}

// A check that control `id` fails: its id into *failing (when asked), the focus moved to it when
// asked. FALSE.
BOOL Refused(HWND dialog, int id, BOOL moveFocus, int* failing)
{
    if (failing) {
        *failing = id;
    }
    Focus(dialog, id, moveFocus);
    return FALSE;
}

// A stored value's text: FALSE (a message shown) when it cannot be stored enciphered.
BOOL Store(HWND dialog, const MSDLGCTX* ctx, MSLOGINVALUE* value, size_t index, const char* text, int focusId)
{
    // An empty value is an empty field (length 0, no bytes): it reads back as empty.
    if (text[0] == 0 || SetMsLoginValueText(ctx->printer, value, index, text)) {
        return TRUE;
    }
    ShowMsgBoxNum(dialog, kMsgCaption, kMsgCannotStore, 0, MB_OK | MB_ICONWARNING, 0, 0);
    // A fixed text passes 0 here, having no control that could take the focus.
    if (focusId) {
        SetFocusToDlgItem(dialog, focusId);
    }
    return FALSE;
}

// The first `max` bytes of a UTF-8 text, not splitting a character.
void CutUtf8(char* text, size_t max)
{
    size_t n = std::strlen(text);
    if (n <= max) {
        return;
    }
    n = max;
    // Bytes of the form 10xxxxxx continue a character. With a limit of 31 and a two-byte character
    // at 30 and 31, byte 31 is such a byte, so the cut moves back to 30 and the whole character
    // goes.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
        --n;
    }
    text[n] = 0;
}

// The value of one date field: typed when it passes its rule (or the item is required), else the
// previous value or the default (*stoodIn set for a field the format uses); clamped and printed with
// "%d".
void DateFieldValue(HWND dialog, const MSDLGCTX* ctx, const MSITEMNODE& n, int f, bool* stoodIn, char* out, size_t size)
{
    const MSITEM* item = n.item;
    const MsNumberRule& rule = kMsDateRules[f];
    char typed[16] = {};
    if (!DateFieldEmpty(dialog, n.firstId + f)) {
        AnsiText(dialog, n.firstId + f, typed, sizeof typed);
    }
    long long v = 0;
    // Text in a required item is taken here even when it breaks the rule, and the clamp below
    // brings it into range: a month of 13 would become 12. In an optional item the same text
    // counts as no entry.
    if (IsIntegerText(typed, rule) || (item->byInput == kInputRequired && typed[0])) {
        v = std::strtoll(typed, nullptr, 10);
    } else {
        *stoodIn = *stoodIn || DateFieldUsed(item->Date.byFormat, f);
        char prev[20] = {};
        // Earlier values are read from the copy made when the dialog opened, not from the live
        // settings.
        const MSLOGINVALUE* was = StoredValue(&ctx->saved, item);
        if (ctx->loadPrevious && item->Date.byPrevious == 1 && was &&
            StoredText(ctx->printer, was, static_cast<size_t>(f), prev, sizeof prev)) {
            v = std::strtoll(prev, nullptr, 10);
        } else if (f == 0) {
            v = item->Date.nYear;
        } else {
            // Entry 0 is null because the year is a number and was dealt with in the branch above.
            const char* fieldsOf[] = {nullptr,
                                      item->Date.szMonth,
                                      item->Date.szDay,
                                      item->Date.szHour,
                                      item->Date.szMinute,
                                      item->Date.szTzHour,
                                      item->Date.szTzMinute};
            char d[9] = {};
            std::memcpy(d, fieldsOf[f], 8);
            v = std::strtoll(d, nullptr, 10);
        }
    }
    v = std::clamp(v, rule.min, rule.max);
    // The time-zone minute is kept as 0 or 30 only: 16 to 45 give 30, so 20 becomes 30, while 15
    // and 46 both become 0.
    if (f == 6) {
        v = v >= 16 && v <= 45 ? 30 : 0;
    }
    std::snprintf(out, size, "%d", static_cast<int>(v));
}

// The value of one node into `value`; *stoodIn set when a default or an earlier value stood in for
// what the item's shown field left empty or invalid. FALSE when it cannot be stored.
BOOL SaveNode(HWND dialog, const MSDLGCTX* ctx, const MSITEMNODE& n, MSLOGINVALUE* value, bool* stoodIn)
{
    const MSITEM* item = n.item;
    // Starting from zeros means that a field which is not stored below has length 0 and reads back
    // as empty.
    std::memset(value, 0, sizeof *value);
    std::memcpy(value->szKey, item->szKey, sizeof value->szKey);
    value->byKind = item->byKind;
    const bool required = item->byInput == kInputRequired;
    char text[kMaxTextBytes + 2] = {};
    BOOL ok = TRUE;
    switch (n.kind) {
    case MSK_Text:
    case MSK_Text9:
    case MSK_Text10: {
        // An item without controls skips the reading and keeps the empty text, so an optional one
        // goes on to its default.
        if (n.controls && !Utf8Text(dialog, n.firstId, text, sizeof text - 1)) {
            // Longer than the cipher buffer can hold: refused, never cut.
            ShowMsgBoxNum(dialog, kMsgCaption, kMsgCannotStore, 0, MB_OK | MB_ICONWARNING, 0, 0);
            SetFocusToDlgItem(dialog, n.firstId);
            return FALSE;
        }
        if (!required && text[0] == 0) {
            const char* def = n.kind == MSK_Text ? item->Text.szDefault : Text2Of(item)->szDefault;
            std::memcpy(text, def, std::min<size_t>(128, kMaxTextBytes));
            text[kMaxTextBytes] = 0;
            CutUtf8(text, kMaxTextBytes);
            *stoodIn = true;
        }
        ok = Store(dialog, ctx, value, 0, text, n.firstId);
        break;
    }
    case MSK_Number:
        if (n.controls) {
            AnsiText(dialog, n.firstId, text, 16);
        }
        if (!required && text[0] == 0) {
            std::snprintf(text, sizeof text, "%ld", static_cast<long>(item->Number.nDefault));
            *stoodIn = true;
        }
        ok = Store(dialog, ctx, value, 0, text, n.firstId);
        break;
    case MSK_YesNo:
        ok = Store(dialog, ctx, value, 0, !n.controls || Checked(dialog, n.firstId) ? "1" : "0", n.firstId);
        break;
    case MSK_Date: {
        reinterpret_cast<BYTE*>(value)[kMsValueFormatAt] = item->Date.byFormat;
        // Stops at the first field that cannot be stored; Store has by then shown its message and
        // moved the focus to that field.
        for (int f = 0; f < kMsDateFields && ok; ++f) {
            DateFieldValue(dialog, ctx, n, f, stoodIn, text, sizeof text);
            ok = Store(dialog, ctx, value, static_cast<size_t>(f), text, n.firstId + f);
        }
        break;
    }
    case MSK_Fixed:
        std::memcpy(text, item->szFixed, std::min(sizeof item->szFixed, kMaxMidBytes));
        CutUtf8(text, kMaxMidBytes);
        ok = Store(dialog, ctx, value, 0, text, 0);
        break;
    case MSK_List: {
        const int count = ChoiceCount(item);
        const LRESULT sel = n.controls ? SendDlgItemMessageW(dialog, n.firstId, CB_GETCURSEL, 0, 0) : CB_ERR;
        int choice = -1;
        if (sel != CB_ERR) {
            // The item data gives the choice's number. If it cannot be read, the result is CB_ERR,
            // which is negative and fails the range test below.
            choice = static_cast<int>(SendDlgItemMessageW(dialog, n.firstId, CB_GETITEMDATA, sel, 0));
        } else if (!required && count > 0) {
            *stoodIn = true;
            // An optional list without a selection takes the choice whose key is the default key,
            // or the first choice when none matches. A required one keeps -1 and stores nothing;
            // CheckMsCombos is there to stop OK before that.
            choice = 0;
            for (int c = 0; c < count; ++c) {
                if (std::memcmp(ChoicesOf(item).Choices[c].szKey, item->List.szDefaultKey, 32) == 0) {
                    choice = c;
                    break;
                }
            }
        }
        if (choice >= 0 && choice < count) {
            std::memcpy(text, ChoicesOf(item).Choices[choice].szKey, 32);
            text[32] = 0;
            ok = Store(dialog, ctx, value, 0, text, n.firstId);
        }
        break;
    }
    default:
        break;
    }
    WipeSecret(text, sizeof text);
    return ok;
}

}  // namespace

// ---------------------------------------------------------------- nodes and template

BOOL BuildMsNodes(MSDLGCTX* ctx)
{
    // Nodes, items and stored values share one index, so each item gets a node, even a kind with
    // no controls. A missing setting, a count of 0 or less, or more items than the node array is
    // meant for gives FALSE before any node is written.
    ctx->count = 0;
    const MSSETTING* s = ctx->setting;
    if (!s || s->nCount <= 0 || s->nCount > kMsCachedItems) {
        return FALSE;
    }
    // Each kind takes its ids from its own range. OnCommand recognizes the yes and no buttons by
    // their range alone, so the ranges must not overlap.
    int label = IDC_MS_LABEL0, text = IDC_MS_TEXT0, number = IDC_MS_NUMBER0, yesNo = IDC_MS_YESNO0, date = IDC_MS_DATE0,
        list = IDC_MS_LIST0, text9 = IDC_MS_TEXT9_0, text10 = IDC_MS_TEXT10_0;
    for (int i = 0; i < s->nCount; ++i) {
        const MSITEM* item = &s->Items[i];
        MSITEMNODE& n = ctx->nodes[ctx->count++];
        // The node points into the setting and does not copy the item, so the setting has to
        // outlive the context.
        n = MSITEMNODE{item->byKind, 0, 0, 0, 0, false, false, item};
        switch (item->byKind) {
        case MSK_Text:
            n.labelId = label++;
            n.firstId = text++;
            // Styles 1 and 2 give an edit, 2 a password edit. With any other style the ids are
            // used up all the same but no control is made, and saving falls back on the item's
            // default.
            n.controls = item->Text.byEditStyle == 1 || item->Text.byEditStyle == 2;
            n.password = item->Text.byEditStyle == 2;
            break;
        case MSK_Number:
            n.labelId = label++;
            n.firstId = number++;
            n.controls = item->Number.byEditStyle == 1 || item->Number.byEditStyle == 2;
            n.password = item->Number.byEditStyle == 2;
            break;
        case MSK_YesNo:
            n.labelId = label++;
            n.groupId = label++;
            n.firstId = yesNo;
            yesNo += 2;
            n.controls = true;
            break;
        case MSK_Date:
            n.labelId = label++;
            n.groupId = label++;
            // A date takes five ids from the label range: the label, the group box and three
            // separators.
            n.sepId = label;
            label += 3;
            n.firstId = date;
            date += kMsDateFields;
            n.controls = true;
            break;
        case MSK_Fixed:
            n.labelId = label++;
            n.firstId = n.labelId;
            n.controls = true;
            break;
        case MSK_List:
            n.labelId = label++;
            n.firstId = list++;
            n.controls = true;
            break;
        case MSK_Text9:
            n.labelId = label++;
            n.firstId = text9++;
            n.controls = true;
            break;
        case MSK_Text10:
            n.labelId = label++;
            n.firstId = text10++;
            n.controls = true;
            break;
        default:  // kinds 7 and 8, and kinds the dialog does not know: no controls
            break;
        }
    }
    return ctx->count > 0;
}

HGLOBAL BuildMsDlgTemplate(const MSDLGCTX* ctx, size_t* size)
{
    // The result is a movable memory block that the caller frees; null means that there was no
    // memory or the template did not fit. The nodes must have been built before.
    size_t controls = 0;
    for (size_t i = 0; i < ctx->count; ++i) {
        controls += ControlsOf(ctx->nodes[i]);
    }
    // The three extra controls are the public-user box, OK and CANCEL. Two text items give 4
    // controls and so 210 * 7 + 94 = 1564 bytes.
    const size_t bytes = kBytesPerControl * (controls + 3) + kFixedBytes;
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* base = memory ? static_cast<BYTE*>(GlobalLock(memory)) : nullptr;
    if (!base) {
        if (memory) {
            GlobalFree(memory);
        }
        return nullptr;
    }
    TemplateWriter w(base, bytes);
    // The header has a fixed order too. DS_SETFONT obliges the template to give a point size and a
    // font name after the title, which are the 9 and the name written below.
    w.Put<DWORD>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME);
    w.Put<DWORD>(0);
    w.Put<WORD>(0);  // the control count, set below
    w.Put<short>(22);
    w.Put<short>(17);
    w.Put<short>(180);
    w.Put<short>(23);
    w.Put<WORD>(0);  // no menu
    w.Put<WORD>(0);  // the default class
    w.Text(u"???");
    w.Put<WORD>(9);
    w.Text(u"MS Shell Dlg");

    w.Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, IDC_MS_PUBLIC, kButton, u"Public user");
    // SS_NOPREFIX shows an ampersand in a device's label as it is and does not turn it into an
    // underlined access key. Neither this style nor the edit style has WS_VISIBLE:
    // EnableMsItemControls decides what appears.
    constexpr DWORD kLabel = WS_CHILD | SS_LEFT | SS_NOPREFIX;
    constexpr DWORD kEditStyle = WS_CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    for (size_t i = 0; i < ctx->count; ++i) {
        const MSITEMNODE& n = ctx->nodes[i];
        if (!n.controls) {
            continue;
        }
        WCHAR label[80] = {};
        ItemLabel(n.item, label, static_cast<int>(std::size(label)));
        switch (n.kind) {
        case MSK_Text:
        case MSK_Number:
        case MSK_Text9:
        case MSK_Text10:
            w.Item(kEditStyle | (n.password ? ES_PASSWORD : 0), n.firstId, kEdit, u"");
            w.Item(kLabel, n.labelId, kStatic, label);
            break;
        case MSK_YesNo: {
            WCHAR yes[40] = {}, no[40] = {};
            DeviceText(n.item->YesNo.szLabel1, sizeof n.item->YesNo.szLabel1, yes, static_cast<int>(std::size(yes)));
            DeviceText(n.item->YesNo.szLabel0, sizeof n.item->YesNo.szLabel0, no, static_cast<int>(std::size(no)));
            w.Item(WS_CHILD | BS_GROUPBOX, n.groupId, kButton, u"");
            // WS_GROUP on the first button alone makes the two one group, so the arrow keys move
            // between them.
            w.Item(WS_CHILD | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, n.firstId, kButton, yes);
            w.Item(WS_CHILD | BS_AUTORADIOBUTTON, n.firstId + 1, kButton, no);
            w.Item(kLabel, n.labelId, kStatic, label);
            break;
        }
        case MSK_Date:
            for (int f = 0; f < kMsDateFields; ++f) {
                w.Item(kEditStyle, n.firstId + f, kEdit, u"");
            }
            w.Item(WS_CHILD | SS_CENTER, n.sepId, kStatic, u"/");
            w.Item(WS_CHILD | SS_CENTER, n.sepId + 1, kStatic, u"/");
            w.Item(WS_CHILD | SS_CENTER, n.sepId + 2, kStatic, u":");
            w.Item(kLabel, n.labelId, kStatic, label);
            w.Item(WS_CHILD | BS_GROUPBOX, n.groupId, kButton, u"");
            break;
        case MSK_Fixed:
            w.Item(kLabel, n.labelId, kStatic, label);
            break;
        case MSK_List:
            w.Item(WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, n.firstId, kCombo, u"");
            w.Item(kLabel, n.labelId, kStatic, label);
            break;
        default:
            break;
        }
    }
    w.Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, kButton, u"OK");
    w.Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, kButton, u"CANCEL");
    // One test covers all the writes above, because a failed one blocks those after it. The
    // half-built block is freed here, since the caller gets no handle to it.
    if (!w.Ok()) {
        GlobalUnlock(memory);
        GlobalFree(memory);
        return nullptr;
    }
    const WORD count = w.Count();
    // The control count sits at offset 8, behind the two style words, and is known only now that
    // the items are written.
    std::memcpy(base + 8, &count, sizeof count);
    if (size) {
        *size = w.Used();
    }
    GlobalUnlock(memory);
    return memory;
}

// ---------------------------------------------------------------- the procedure

BOOL InitMsDlg(HWND dialog, MSDLGCTX* ctx)
{
    // Must come first: EnableMsItemControls and UpdateMsOkButton find the context through the
    // window.
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    // Earlier values fit only the setting they were entered for. With another id they are neither
    // shown nor used to stand in for an empty date field.
    if (MsLoginValuesOf(ctx->oem)->dwSettingId != ctx->settingId) {
        ctx->loadPrevious = FALSE;
    }
    // The captions are put in place before LayOut, which works out the widths from the texts it
    // reads back from the controls.
    ReplaceDlgDispString(dialog, GetDispTable(DT_Dlg_InterimAuthenticSetting));
    LayOut(dialog, ctx);
    CheckDlgButton(dialog, IDC_MS_PUBLIC, ctx->oem->byUserType == 0 ? BST_CHECKED : BST_UNCHECKED);
    for (size_t i = 0; i < ctx->count; ++i) {
        const MSITEMNODE& n = ctx->nodes[i];
        if (!n.controls) {
            continue;
        }
        FillItem(dialog, ctx, n);
        // Each input control knows its item's position (1-10) and whether the item is required, for
        // whoever answers the dialog.
        const int span = n.kind == MSK_Date ? kMsDateFields : n.kind == MSK_YesNo ? 2 : n.kind == MSK_Fixed ? 0 : 1;
        // The third item, if required, gets 3 with the kMsRequiredItem bit added. UpdateMsOkButton
        // passes the tag on to the OK button.
        const LONG_PTR tag = static_cast<LONG_PTR>(i + 1) | (n.item->byInput == kInputRequired ? kMsRequiredItem : 0);
        for (int f = 0; f < span; ++f) {
            SetWindowLongPtrW(GetDlgItem(dialog, n.firstId + f), GWLP_USERDATA, tag);
        }
    }
    // The order matters: the check of the lists looks at whether each one is shown and enabled,
    // which this call settles.
    EnableMsItemControls(dialog, Checked(dialog, IDC_MS_PUBLIC));
    UpdateMsOkButton(dialog);
    return TRUE;
}

void EnableMsItemControls(HWND dialog, BOOL publicUser)
{
    const MSDLGCTX* ctx = CtxOf(dialog);
    if (!ctx) {
        return;
    }
    const bool unprotected = PasswordsUnprotected();
    for (size_t i = 0; i < ctx->count; ++i) {
        const MSITEMNODE& n = ctx->nodes[i];
        const MSITEM* item = n.item;
        const bool hidden = item->byDisplay == kDisplayHidden || item->byInput == kInputHidden;
        // A control is usable when its item is neither hidden nor fixed, the user is not the
        // public one, and it is not a password edit while passwords are unprotected. Choosing the
        // public user disables the items but leaves them in view; hiding depends on the item
        // alone.
        const bool enable = !hidden && item->byInput != kInputFixed && !publicUser && !(n.password && unprotected);
        ForItemControls(n, [&](int id) {
            HWND c = GetDlgItem(dialog, id);
            ShowWindow(c, hidden ? SW_HIDE : SW_SHOW);
            EnableWindow(c, enable ? TRUE : FALSE);
        });
    }
}

BOOL IsIntegerText(LPCSTR text, const MsNumberRule& rule)
{
    if (!text) {
        return FALSE;
    }
    // The minus sign counts toward the length. "-5" passes a rule from -12 to 12; "-" alone, "+5"
    // and "--" fail. Leading zeros are accepted, so "07" is a valid month.
    const int len = static_cast<int>(std::strlen(text));
    if (len < rule.minLen || len > rule.maxLen) {
        return FALSE;
    }
    const char* p = text[0] == '-' ? text + 1 : text;
    if (*p == 0) {
        return FALSE;
    }
    for (const char* q = p; *q; ++q) {
        if (*q < '0' || *q > '9') {
            return FALSE;
        }
    }
    // The length test has already bounded the text: with at most 11 characters, as in the rules of
    // this file, the value cannot overflow 64 bits.
    const long long v = std::strtoll(text, nullptr, 10);
    return v >= rule.min && v <= rule.max;
}

BOOL CheckMsItemInput(HWND dialog, const MSITEMNODE* node, int id)
{
    const MSITEM* item = node->item;
    const bool required = item->byInput == kInputRequired;
    char text[260] = {};
    AnsiText(dialog, id, text, sizeof text);
    BOOL ok = TRUE;
    switch (node->kind) {
    case MSK_Text:
    case MSK_Text9:
    case MSK_Text10: {
        // An empty text is decided by whether the item is required; the minimum length applies
        // once something has been typed.
        if (text[0] == 0) {
            ok = !required;
            break;
        }
        int minLen = 0, maxLen = 0;
        BYTE cls = 0;
        TextBounds(item, &minLen, &maxLen, &cls);
        // The length is counted in bytes of the ANSI text, so a double-byte character counts as 2
        // against both bounds.
        const int len = static_cast<int>(std::strlen(text));
        ok = len >= minLen && len <= maxLen && DeviceTakesText(dialog, id);
        for (int i = 0; ok && i < len; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            // Class 2 allows printable ASCII, class 3 ASCII letters and digits. Any other class
            // adds no restriction beyond DeviceTakesText.
            if (cls == 2) {
                ok = c >= 0x20 && c <= 0x7E;
            } else if (cls == 3) {
                ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            }
        }
        break;
    }
    case MSK_Number: {
        if (text[0] == 0) {
            ok = !required;
            break;
        }
        MsNumberRule rule = kNumberRule;
        // The item's own range counts only when its minimum is below its maximum; with 0 and 0 the
        // full 32-bit range stays in force.
        if (item->Number.nMin < item->Number.nMax) {
            rule.min = item->Number.nMin;
            rule.max = item->Number.nMax;
        }
        ok = IsIntegerText(text, rule);
        break;
    }
    case MSK_Date:
        if (required) {
            const int f = id - node->firstId;
            ok = f >= 0 && f < kMsDateFields && IsIntegerText(text, kMsDateRules[f]);
        }
        break;
    default:
        break;
    }
    WipeSecret(text, sizeof text);
    return ok;
}

namespace {

// CheckAllMsItems, with the failing control's id into *failing (when given).
BOOL CheckAllMsItemsAt(HWND dialog, BOOL moveFocus, int* failing)
{
    const MSDLGCTX* ctx = CtxOf(dialog);
    if (!ctx) {
        return FALSE;
    }
    for (size_t i = 0; i < ctx->count; ++i) {
        const MSITEMNODE& n = ctx->nodes[i];
        // Items the user cannot edit are passed over, as a bad value there could not be corrected
        // in the dialog.
        if (!n.controls || Skipped(n.item)) {
            continue;
        }
        switch (n.kind) {
        case MSK_Text:
        case MSK_Number:
        case MSK_Text9:
        case MSK_Text10:
            if (!CheckMsItemInput(dialog, &n, n.firstId)) {
                return Refused(dialog, n.firstId, moveFocus, failing);
            }
            break;
        case MSK_Date: {
            // The placeholder of a field without an earlier value counts as empty: an optional
            // item may keep it, a required one must be filled.
            int firstEmpty = 0;
            for (int f = 0; f < kMsDateFields; ++f) {
                if (DateFieldUsed(n.item->Date.byFormat, f) && DateFieldEmpty(dialog, n.firstId + f) && !firstEmpty) {
                    firstEmpty = n.firstId + f;
                }
            }
            if (firstEmpty) {
                if (n.item->byInput == kInputRequired) {
                    return Refused(dialog, firstEmpty, moveFocus, failing);
                }
                // This leaves the switch and goes on to the next item. One empty field makes an
                // optional date acceptable as it stands: with the month blank and the day 99, OK
                // stays available, and DateFieldValue puts an earlier or default value in both.
                break;
            }
            for (int f = 0; f < kMsDateFields; ++f) {
                char text[16] = {};
                AnsiText(dialog, n.firstId + f, text, sizeof text);
                if (DateFieldUsed(n.item->Date.byFormat, f) && !IsIntegerText(text, kMsDateRules[f])) {
                    return Refused(dialog, n.firstId + f, moveFocus, failing);
                }
            }
            break;
        }
        default:
            break;
        }
    }
    return TRUE;
}

// CheckMsCombos, with the failing list's id into *failing (when given).
BOOL CheckMsCombosAt(HWND dialog, BOOL moveFocus, int* failing)
{
    const MSDLGCTX* ctx = CtxOf(dialog);
    if (!ctx) {
        return FALSE;
    }
    for (size_t i = 0; i < ctx->count; ++i) {
        const MSITEMNODE& n = ctx->nodes[i];
        if (n.kind != MSK_List || !n.controls || n.item->byInput != kInputRequired) {
            continue;
        }
        HWND combo = GetDlgItem(dialog, n.firstId);
        // The style bit is read, not IsWindowVisible, because that also asks whether the parent is
        // visible, and the dialog itself is not yet shown when InitMsDlg makes this check. A list
        // that is hidden or disabled is not held against the user.
        const bool shown = (GetWindowLongPtrW(combo, GWL_STYLE) & WS_VISIBLE) != 0;
        if (shown && IsWindowEnabled(combo) && SendMessageW(combo, CB_GETCURSEL, 0, 0) == CB_ERR) {
            return Refused(dialog, n.firstId, moveFocus, failing);
        }
    }
    return TRUE;
}

}  // namespace

BOOL CheckAllMsItems(HWND dialog, BOOL moveFocus) { return CheckAllMsItemsAt(dialog, moveFocus, nullptr); }

BOOL CheckMsCombos(HWND dialog, BOOL moveFocus) { return CheckMsCombosAt(dialog, moveFocus, nullptr); }

void UpdateMsOkButton(HWND dialog)
{
    int failing = 0;
    // Runs after each change, so it is told not to move the focus, which would pull the caret away
    // while the user types. The public user needs no entries and skips both checks. The lists are
    // checked only once the items pass, so `failing` names the first obstacle.
    const BOOL on = Checked(dialog, IDC_MS_PUBLIC) ||
                    (CheckAllMsItemsAt(dialog, FALSE, &failing) && CheckMsCombosAt(dialog, FALSE, &failing));
    HWND ok = GetDlgItem(dialog, IDOK);
    EnableWindow(ok, on);
    // OK carries the tag of the control whose item keeps it disabled (0 when none does), so that
    // whoever answers the dialog can name that item.
    SetWindowLongPtrW(ok, GWLP_USERDATA,
                      !on && failing ? GetWindowLongPtrW(GetDlgItem(dialog, failing), GWLP_USERDATA) : 0);
}

BOOL SaveMsValues(HWND dialog)
{
    const MSDLGCTX* ctx = CtxOf(dialog);
    if (!ctx) {
        return FALSE;
    }
    const bool publicUser = Checked(dialog, IDC_MS_PUBLIC);
    // Everything is built in a working copy first: a value that cannot be stored changes nothing.
    auto work = std::make_unique<MSLOGINVALUES>();
    // Starting from the stored values means that choosing the public user keeps the earlier
    // entries for another time; only the setting's id, head and tail are renewed.
    std::memcpy(work.get(), MsLoginValuesOf(ctx->oem), sizeof *work);
    std::memset(work->Tail, 0, sizeof work->Tail);
    std::memcpy(work->Tail, ctx->setting->szTail, sizeof ctx->setting->szTail);
    work->dwSettingId = ctx->settingId;
    std::memset(work->szHead, 0, sizeof work->szHead);
    // One byte less than the field is copied, so the zeroed last byte always ends the text.
    std::memcpy(work->szHead, ctx->setting->szHead, sizeof work->szHead - 1);
    BOOL ok = TRUE;
    bool stoodIn = false;
    if (!publicUser) {
        for (size_t i = 0; i < ctx->count && ok; ++i) {
            const MSITEMNODE& n = ctx->nodes[i];
            bool nodeStoodIn = false;
            ok = SaveNode(dialog, ctx, n, &work->Values[i], &nodeStoodIn);
            // Only where the user saw an entry of an optional item.
            stoodIn = stoodIn || (nodeStoodIn && n.controls && !Skipped(n.item) && n.item->byInput == kInputOptional);
        }
        // Entries past the last item are cleared, so nothing of an earlier, longer login remains
        // in the job.
        for (size_t i = ctx->count; i < kMsCachedItems; ++i) {
            std::memset(&work->Values[i], 0, sizeof work->Values[i]);
        }
        work->nCount = static_cast<SHORT>(ctx->count);
    }
    // The settings change only after every value has been stored, and the values and the user type
    // change together. On failure both keep what they had and the dialog stays open.
    if (ok) {
        std::memcpy(MsLoginValuesOf(ctx->oem), work.get(), sizeof *work);
        ctx->oem->byUserType = publicUser ? 0 : 1;
    }
    WipeSecret(work.get(), sizeof *work);
    // A notice, not a refusal: the values are already saved and the dialog closes afterwards.
    if (ok && stoodIn) {
        ShowMsgBoxNum(dialog, kMsgCaption, kMsgDefaultUsed, 0, MB_OK | MB_ICONWARNING, 0, 0);
    }
    return ok;
}

namespace {

BOOL OnInit(HWND dialog, LPARAM lParam) { return InitMsDlg(dialog, reinterpret_cast<MSDLGCTX*>(lParam)); }

BOOL OnCommand(HWND dialog, WORD id, WORD code)
{
    MSDLGCTX* ctx = CtxOf(dialog);
    if (!ctx) {
        return FALSE;
    }
    if (id == IDOK) {
        // Checked once more, now with the focus moving to the control that fails. The public user
        // goes straight to saving. EndDialog is reached only if the values were saved.
        if ((Checked(dialog, IDC_MS_PUBLIC) || (CheckAllMsItems(dialog, TRUE) && CheckMsCombos(dialog, TRUE))) &&
            SaveMsValues(dialog)) {
            EndDialog(dialog, IDOK);
        }
        return TRUE;
    }
    if (id == IDCANCEL) {
        // Cancel puts back the whole settings structure as it was when the dialog opened, not just
        // the login values.
        std::memcpy(ctx->oem, &ctx->saved, sizeof(OEMDEV));
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    if (id == IDC_MS_PUBLIC) {
        EnableMsItemControls(dialog, Checked(dialog, IDC_MS_PUBLIC));
        UpdateMsOkButton(dialog);
        return TRUE;
    }
    if (id >= IDC_MS_YESNO0 && id < IDC_MS_DATE0 && code == BN_CLICKED) {
        // The pairs start at an even distance from the start of the range. The button at distance
        // 3 belongs to the pair starting at 2, so 2 and 3 are switched together.
        const int first = id - ((id - IDC_MS_YESNO0) % 2);
        CheckRadioButton(dialog, first, first + 1, id);
        return TRUE;
    }
    if (code == EN_CHANGE || code == CBN_SELCHANGE) {
        UpdateMsOkButton(dialog);
        return TRUE;
    }
    return FALSE;
}

// Typed values are secrets: no edit keeps one after the dialog.
void OnDestroy(HWND dialog)
{
    if (const MSDLGCTX* ctx = CtxOf(dialog)) {
        for (size_t i = 0; i < ctx->count; ++i) {
            const MSITEMNODE& n = ctx->nodes[i];
            const int span = n.kind == MSK_Date ? kMsDateFields : 1;
            // Left out are the kinds that hold no typed text: the fixed text, the two buttons and
            // the list. A date has seven edits to empty, the other kinds one.
            if (n.controls && n.kind != MSK_Fixed && n.kind != MSK_YesNo && n.kind != MSK_List) {
                for (int f = 0; f < span; ++f) {
                    SetDlgItemTextW(dialog, n.firstId + f, u"");
                }
            }
        }
    }
}

// It has no help: F1 and the context menu go on to the default handling.
BOOL OnMessage(HWND, UINT message, WPARAM, LPARAM, INT_PTR* result)
{
    if (message != WM_HELP && message != WM_CONTEXTMENU) {
        return FALSE;
    }
    *result = FALSE;
    return TRUE;
}

// Built in memory, its context its own (MSDLGCTX, with its copy of the settings for Cancel): no
// template, so no device hook; no backup.
const SubDlgClass kDialog{
    .frame = {.onDestroy = OnDestroy, .editsNoSettings = true},
    .onInitParam = OnInit,
    .onCommand = OnCommand,
    .ownHelpButton = true,
    .onMessage = OnMessage,
};

}  // namespace

INT_PTR CALLBACK MiddleServerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}

// ---------------------------------------------------------------- opening

int RunMiddleServerDlg(HWND owner, BOOL loadPrevious, HANDLE printer, DWORD settingId, OEMDEV* oem,
                       const MSSETTING* setting)
{
    if (!oem || !setting) {
        return IDCANCEL;
    }
    // On the heap because the context holds a full copy of the settings besides the nodes. The
    // allocation reports failure by null, which ends as a cancel like the other failures here.
    auto ctx = std::unique_ptr<MSDLGCTX>(new (std::nothrow) MSDLGCTX{});
    if (!ctx) {
        return IDCANCEL;
    }
    ctx->printer = printer;
    ctx->oem = oem;
    ctx->setting = setting;
    ctx->loadPrevious = loadPrevious;
    ctx->settingId = settingId;
    if (!BuildMsNodes(ctx.get())) {
        return IDCANCEL;
    }
    // Taken before the dialog can change anything, since both Cancel and the earlier date values
    // rely on it. The early returns above happen before this copy exists and so have nothing to
    // wipe.
    std::memcpy(&ctx->saved, oem, sizeof(OEMDEV));
    HGLOBAL memory = BuildMsDlgTemplate(ctx.get(), nullptr);
    INT_PTR result = IDCANCEL;
    if (memory) {
        ULONG_PTR cookie = 0;
        ActivateActCtx(nullptr, &cookie);
        const auto* tmpl = static_cast<LPCDLGTEMPLATEW>(GlobalLock(memory));
        // The call is modal, so the context and the template need to live only until it returns.
        // The cookie then undoes the activation made just before.
        result = DialogBoxIndirectParamW(GetPrcModuleInst(), tmpl, owner, MiddleServerDlgProc,
                                         reinterpret_cast<LPARAM>(ctx.get()));
        GlobalUnlock(memory);
        DeactivateActCtx(0, cookie);
        GlobalFree(memory);
    }
    WipeSecret(&ctx->saved, sizeof ctx->saved);
    // Whatever is not IDOK, a dialog that could not be created included, is reported as a cancel.
    return result == IDOK ? IDOK : IDCANCEL;
}

int OpenMiddleServerDlg(HWND owner, HANDLE printer, OEMDEV* oem)
{
    if (!oem) {
        return IDCANCEL;
    }
    auto setting = std::unique_ptr<MSSETTING>(new (std::nothrow) MSSETTING{});
    if (!setting) {
        return IDCANCEL;
    }
    DWORD id = 0;
    if (!ReadControlInfo(printer, &id, setting.get())) {
        ShowMsgBoxNum(owner, kMsgCaption, kMsgNoSetting, 0, MB_OK | MB_ICONWARNING, 0, 0);
        return IDCANCEL;
    }
    if (setting->nCount > kMsCachedItems) {
        // No message (a login of more items than the dialog takes is not the user's to mend), but
        // the log says why no login was shown.
        WCHAR name[MAX_PATH] = {};
        if (!GetPrinterNameByHandle(printer, name, MAX_PATH)) {
            name[0] = 0;
        }
        name[MAX_PATH - 1] = 0;
        // The 160 units beyond the longest name hold the fixed words and the two numbers.
        WCHAR line[MAX_PATH + 160];
        wsprintfW(line,
                  u"ZUNTAR_U: %s: the middle-server login cannot be shown: the device's setting has %d items, "
                  u"and the login shows at most %d",
                  name, static_cast<int>(setting->nCount), static_cast<int>(kMsCachedItems));
        OutputDebugStringW(line);
        return IDCANCEL;
    }
    // Earlier values are offered only when there is an owner window.
    // Popup_MiddleServerAuthenticDlg passes none and so starts without them.
    return RunMiddleServerDlg(owner, owner ? TRUE : FALSE, printer, id, oem, setting.get());
}

INT_PTR PopupMiddleServerAuthDlg(HWND owner, OEMDEV* oem, DEVOPTION*, HANDLE printer)
{
    return OpenMiddleServerDlg(owner, printer, oem);
}

DLLEXPORT int WINAPI Popup_MiddleServerAuthenticDlg(AUTHREQUEST* request)
{
    // 1 means that the login was confirmed and saved. A request with a missing part gives 2, the
    // same as a cancel, so the caller cannot tell the two apart.
    if (!request || !request->pOemDev || !request->phPrinter) {
        return 2;
    }
    return OpenMiddleServerDlg(nullptr, *request->phPrinter, request->pOemDev) == IDOK ? 1 : 2;
}
