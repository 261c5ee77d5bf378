// The balance (148), other settings (149) and figure object (162) pages of the colour adjustment
// dialog. The fields they edit are those of the dialog's current mode and object
// (ColAdjBalanceFields, ColAdjOthersFields); the figure page's two fields belong to no mode.
#include "dproc/dialogs/colour/col_adj_pages.h"

#include <cstring>
#include <iterator>
#include <string_view>

#include "dproc/constraints/feature_table.h"
#include "dproc/dialogs/colour/col_adj_dialog.h"
#include "dproc/dialogs/colour/color_adjust_ids.h"
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/stamps/copy_protect_common.h"
#include "dproc/dialogs/stamps/stamp_dlg_common.h"
#include "dproc/exports.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/res_texts.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/store/edit_limits.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"
#include "winplat/commctrl.h"

namespace {

constexpr LONG kBalanceMin = kColAdjBalanceMin;
constexpr LONG kBalanceMax = kColAdjBalanceMax;
// GetDlgItemTextW counts the terminating zero in this number, so at most 63 characters are read
// into a buffer of 65, and the text is always terminated.
constexpr int kEditChars = 64;

// ---------------------------------------------------------------- shared pieces

// The text of edit `id` as a signed number: an optional "-" and one to three digits, nothing
// else. False for anything else (a lone "-", an empty edit, other characters).
bool ReadSignedEdit(HWND page, int id, LONG* out)
{
    // Zeroed first, so that a read that fails leaves an empty text, which the digit count below
    // turns into false.
    WCHAR text[kEditChars + 1] = {};
    GetDlgItemTextW(page, id, text, kEditChars);
    const WCHAR* p = text;
    const bool negative = *p == u'-';
    if (negative) {
        ++p;
    }
    LONG value = 0;
    int digits = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p, ++digits) {
        // A fourth digit is refused before it is added, so the value stays within 999 and cannot
        // overflow. Leading zeros count as digits: "012" gives 12, but "0012" is refused.
        if (digits == 3) {
            return false;
        }
        value = value * 10 + (*p - u'0');
    }
    // The loop stops at the first character that is not a digit, so anything but the terminator
    // there is trailing text. "-12" ends at the terminator with 12 and becomes -12; "5a" stops at
    // the "a" and fails. `*out` is written on success only.
    if (digits == 0 || *p != 0) {
        return false;
    }
    *out = negative ? -value : value;
    return true;
}

// The page's context and settings; null settings when either is missing.
OEMDEV* PageSettings(HWND page, const UICONTEXT** ctx)
{
    *ctx = GetDlgUIContext(page);
    // Callers test this result alone: when it is not null, `*ctx` is not null either.
    return *ctx ? GetSheetOEMDev(*ctx) : nullptr;
}

void RefreshDialog(HWND page, const UICONTEXT* ctx)
{
    // The whole dialog is refreshed when its window is known; otherwise the page itself stands in
    // for it.
    RefreshColorAdjustState(GetColAdjWork().hColAdjDlg ? GetColAdjWork().hColAdjDlg : page, ctx);
}

void Relabel(HWND page, const UICONTEXT* ctx, LONG templateId, DispTableId table)
{
    // The common texts come from the property table, the page's own from `table`. This runs on
    // each refresh of a page, not once when it is created.
    ReplaceDlgDispStringCmnItem(page, GetDispTable(DT_Property_0), templateId);
    ReplaceDlgDispString(page, GetDispTable(table));
    DispHintControl(page, ctx, templateId);
}

void LockPage(HWND page, const UICONTEXT* ctx, const LONG* lockList)
{
    // The list must end with 0. Nothing is unlocked here: when changes are allowed the controls
    // keep the state they have, so callers do their own enabling first and lock last.
    if (!IsDocChangeAllowed(ctx)) {
        LockSubDlg(page, ctx, lockList);
    }
}

// An owner-drawn option combo's item: the background, the row's icon when it flags one, its text
// and the focus rectangle.
void DrawOptionItem(const DRAWITEMSTRUCT* item)
{
    FillItemBackground(item, 0);
    // Windows sends itemID -1 for a combo with no item to show, such as one without a selection;
    // it then gets only the background and, if focused, the rectangle. For a real item, itemData
    // is used as a pointer to the option row.
    if (item->itemID != static_cast<UINT>(-1) && item->itemData) {
        const void* row = reinterpret_cast<const void*>(item->itemData);
        WCHAR text[48] = {};
        GetOptionRowTextAt(row, 48, text, 48);
        // The cast relies on every option row starting with the OPTIONHEADP members. Icon id 0
        // stands for a row without an icon.
        const auto* head = static_cast<const OPTIONHEADP*>(row);
        DrawItemIconText(item, head->nFlag ? head->dwIconId : 0, text);
    }
    if (item->itemState & ODS_FOCUS) {
        DrawItemFocusRect(item, 0);
    }
}

bool MeasureCombo(LPARAM lParam)
{
    // The height is fixed at 16 pixels for each combo item. Any other control type gives false,
    // and the message then counts as not handled by the page.
    auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (m && m->CtlType == ODT_COMBOBOX) {
        m->itemHeight = 16;
        return true;
    }
    return false;
}

// A combo's choice stored in `field`, checked by the constraint engine (put back and reselected
// when declined or refused); the preset becomes untitled when the value changed.
void ComboChosen(HWND page, const UICONTEXT* ctx, int combo, int8_t* field, LONG templateId)
{
    BOOL has = FALSE;
    const LONG id = SelectedOptionId(page, combo, &has);
    if (!has) {
        return;
    }
    // The new value has to be in the settings while the constraint engine runs, so the old one is
    // kept here for putting back.
    const int8_t old = *field;
    *field = static_cast<int8_t>(id);
    if (ConstraintUndoes(DoConstraints(0, page, nullptr, static_cast<UINT>(combo), -1))) {
        *field = old;
        // The combo already shows the user's new choice at this point, so restoring the field
        // alone would leave the screen and the settings apart.
        SelectOptionCombo(page, combo, old);
    }
    DispHintControl(page, ctx, templateId);
    // Compared only after the constraints have run. If the old value is 1, the choice is 2 and the
    // change is declined, the field is 1 again and the preset keeps its name.
    if (*field != old) {
        SetEasySetUntitled(page, GetSheetOEMDev(ctx));
    }
}

// After a page's Default: constraints, hint and preset mark when something was copied, the
// dialog's state and a repaint of the page.
void AfterDefault(HWND page, const UICONTEXT* ctx, const OEMDEV& oem, bool changed, LONG templateId)
{
    // This and the refresh at the end run even when nothing was copied; only the constraints, the
    // hint and the preset mark depend on `changed`.
    ResyncColorAdjustObject(oem);
    if (changed) {
        DoConstraints(0, page, nullptr, 0, -1);
        DispHintControl(page, ctx, templateId);
        SetEasySetUntitled(page, GetSheetOEMDev(ctx));
    }
    RefreshColorAdjustState(page, ctx);
    InvalidateDlgWnd(page);
}

template <class T>
bool CopyIfDifferent(T& to, const T& from)
{
    // Compares raw bytes, so T must be a plain structure without pointers to owned data, and a
    // difference in padding alone would also count as a change.
    if (std::memcmp(&to, &from, sizeof(T)) == 0) {
        return false;
    }
    std::memcpy(&to, &from, sizeof(T));
    return true;
}

// Default: the block of `fields` copied from the printer defaults where it differs. In mode 1 the
// object selected in the dialog's list decides (text or photo; any other: nothing), in mode 0 the
// all-object block. True when something was copied.
template <class Block>
bool CopyDefaultBlock(OEMDEV& oem, OEMDEV& defaults, Block* (*fields)(OEMDEV&))
{
    COLORADJUSTMFP& a = oem.ColorAdjustMFP;
    BYTE object = a.nMatchType;
    if (a.nMatchSettings == 1) {
        // The dialog's list decides here, not the stored nMatchType, which may name another
        // object. With nothing selected, or an object other than text and photo, neither settings
        // block is touched.
        const LONG picked = ColAdjSelectedObject();
        if (picked != kColAdjText && picked != kColAdjPhoto) {
            return false;
        }
        object = static_cast<BYTE>(picked);
    }
    // `fields` picks its block from the mode and object stored in the settings, so the object is
    // switched for the two lookups and then restored. With figure stored and photo picked,
    // nMatchType is photo during the lookup and figure again afterwards.
    const BYTE kept = a.nMatchType;
    a.nMatchType = object;
    // The defaults must carry the same mode and object, or `from` would point to a different block
    // than `to`. They are the caller's local copy, so these two fields need no restoring.
    defaults.ColorAdjustMFP.nMatchSettings = a.nMatchSettings;
    defaults.ColorAdjustMFP.nMatchType = object;
    Block* to = fields(oem);
    const Block* from = fields(defaults);
    a.nMatchType = kept;
    // Either lookup may give null when the mode and object have no such block; nothing is copied
    // then and the caller sees no change.
    return to && from && CopyIfDifferent(*to, *from);
}

// ---------------------------------------------------------------- the balance page

struct BalanceRow {
    int picture;
    UINT image;
    int track;
    int edit;
    int spin;
    int minLabel;
    int maxLabel;
    // The message SaveBalance shows, together with the allowed range, when this colour's edit
    // holds no valid number.
    int message;
    // A pointer to member, so that one loop can serve all four colours in whichever settings block
    // is current.
    int8_t COLORBALANCEADJ::*field;
};
// In save order: cyan, magenta, yellow, black.
const BalanceRow kBalance[] = {
    {IDC_COLADJ_CYAN_PICTURE, IDB_COLADJ_CYAN, IDC_COLADJ_CYAN_TRACK, IDC_COLADJ_CYAN_EDIT, IDC_COLADJ_CYAN_SPIN,
     IDC_COLADJ_CYAN_MIN, IDC_COLADJ_CYAN_MAX, 85, &COLORBALANCEADJ::nCyan},
    {IDC_COLADJ_MAGENTA_PICTURE, IDB_COLADJ_MAGENTA, IDC_COLADJ_MAGENTA_TRACK, IDC_COLADJ_MAGENTA_EDIT,
     IDC_COLADJ_MAGENTA_SPIN, IDC_COLADJ_MAGENTA_MIN, IDC_COLADJ_MAGENTA_MAX, 84, &COLORBALANCEADJ::nMagenta},
    {IDC_COLADJ_YELLOW_PICTURE, IDB_COLADJ_YELLOW, IDC_COLADJ_YELLOW_TRACK, IDC_COLADJ_YELLOW_EDIT,
     IDC_COLADJ_YELLOW_SPIN, IDC_COLADJ_YELLOW_MIN, IDC_COLADJ_YELLOW_MAX, 83, &COLORBALANCEADJ::nYellow},
    {IDC_COLADJ_BLACK_PICTURE, IDB_COLADJ_BLACK, IDC_COLADJ_BLACK_TRACK, IDC_COLADJ_BLACK_EDIT, IDC_COLADJ_BLACK_SPIN,
     IDC_COLADJ_BLACK_MIN, IDC_COLADJ_BLACK_MAX, 86, &COLORBALANCEADJ::nBlack},
};

// clang-format off
const DWORD kBalanceHelp[] = {
    IDC_COLADJ_CYAN_PICTURE, 6220, IDC_COLADJ_CYAN_LABEL, 6220, IDC_COLADJ_CYAN_TRACK, 6220,
    IDC_COLADJ_CYAN_EDIT, 6220, IDC_COLADJ_CYAN_SPIN, 6220, IDC_COLADJ_CYAN_MIN, 6220, IDC_COLADJ_CYAN_MAX, 6220,
    IDC_COLADJ_CYAN_OTHER, 6220,
    IDC_COLADJ_MAGENTA_PICTURE, 6230, IDC_COLADJ_MAGENTA_LABEL, 6230, IDC_COLADJ_MAGENTA_TRACK, 6230,
    IDC_COLADJ_MAGENTA_EDIT, 6230, IDC_COLADJ_MAGENTA_SPIN, 6230, IDC_COLADJ_MAGENTA_MIN, 6230,
    IDC_COLADJ_MAGENTA_MAX, 6230, IDC_COLADJ_MAGENTA_OTHER, 6230,
    IDC_COLADJ_YELLOW_PICTURE, 6240, IDC_COLADJ_YELLOW_LABEL, 6240, IDC_COLADJ_YELLOW_TRACK, 6240,
    IDC_COLADJ_YELLOW_EDIT, 6240, IDC_COLADJ_YELLOW_SPIN, 6240, IDC_COLADJ_YELLOW_MIN, 6240,
    IDC_COLADJ_YELLOW_MAX, 6240, IDC_COLADJ_YELLOW_OTHER, 6240,
    IDC_COLADJ_BLACK_PICTURE, 6250, IDC_COLADJ_BLACK_LABEL, 6250, IDC_COLADJ_BLACK_TRACK, 6250,
    IDC_COLADJ_BLACK_EDIT, 6250, IDC_COLADJ_BLACK_SPIN, 6250, IDC_COLADJ_BLACK_MIN, 6250, IDC_COLADJ_BLACK_MAX, 6250,
    IDC_COLADJ_BLACK_OTHER, 6250,
    IDC_COLADJ_DEFAULT, 9510, 0, 0,
};
// The list ends with 0. The page's stop icon is not in it; WM_COLADJ_ENABLE shows or hides that
// separately.
const LONG kBalanceLock[] = {
    IDC_COLADJ_CYAN_PICTURE, IDC_COLADJ_CYAN_LABEL, IDC_COLADJ_CYAN_TRACK, IDC_COLADJ_CYAN_MIN, IDC_COLADJ_CYAN_MAX,
    IDC_COLADJ_CYAN_EDIT, IDC_COLADJ_CYAN_SPIN, IDC_COLADJ_MAGENTA_PICTURE, IDC_COLADJ_MAGENTA_LABEL,
    IDC_COLADJ_MAGENTA_TRACK, IDC_COLADJ_MAGENTA_MIN, IDC_COLADJ_MAGENTA_MAX, IDC_COLADJ_MAGENTA_EDIT,
    IDC_COLADJ_MAGENTA_SPIN, IDC_COLADJ_YELLOW_PICTURE, IDC_COLADJ_YELLOW_LABEL, IDC_COLADJ_YELLOW_TRACK,
    IDC_COLADJ_YELLOW_MIN, IDC_COLADJ_YELLOW_MAX, IDC_COLADJ_YELLOW_EDIT, IDC_COLADJ_YELLOW_SPIN,
    IDC_COLADJ_BLACK_PICTURE, IDC_COLADJ_BLACK_LABEL, IDC_COLADJ_BLACK_TRACK, IDC_COLADJ_BLACK_MIN,
    IDC_COLADJ_BLACK_MAX, IDC_COLADJ_BLACK_EDIT, IDC_COLADJ_BLACK_SPIN, IDC_COLADJ_DEFAULT, 0,
};
// clang-format on

void ShowBalanceValue(HWND page, const BalanceRow& r, LONG value)
{
    SendDlgItemMessageW(page, r.spin, UDM_SETPOS32, 0, value);
    // TRUE makes the number signed: -3 appears as "-3" and not as a large unsigned value. Changing
    // the text also raises EN_CHANGE, which brings control to BalanceEdited before this call
    // returns.
    SetDlgItemInt(page, r.edit, static_cast<UINT>(value), TRUE);
}

void InitBalance(HWND page, const UICONTEXT* ctx)
{
    // Sets up the controls as well as the values, and runs again on each refresh and after
    // Default, because the current mode and object may then lead to a different block.
    Relabel(page, ctx, IDD_COLOR_ADJUST_BALANCE, DT_Dlg_ColorAdjust_Balance);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    const COLORBALANCEADJ* fields = oem ? ColAdjBalanceFields(*oem) : nullptr;
    for (const BalanceRow& r : kBalance) {
        // Limits typing only; text set by the program is not cut. Out-of-range numbers that still
        // fit are caught when the edit is read.
        SendDlgItemMessageW(page, r.edit, EM_LIMITTEXT, static_cast<WPARAM>(GetNumTextLimit(kBalanceMin, kBalanceMax)),
                            0);
        SendDlgItemMessageW(page, r.spin, UDM_SETRANGE32, static_cast<WPARAM>(kBalanceMin), kBalanceMax);
        SendDlgItemMessageW(page, r.track, TBM_SETRANGE, TRUE, MAKELPARAM(kBalanceMin, kBalanceMax));
        // TBM_SETRANGE packs both ends into 16-bit words; this message passes the lower end again
        // at full width, with its sign.
        SendDlgItemMessageW(page, r.track, TBM_SETRANGEMIN, TRUE, kBalanceMin);
        SendDlgItemMessageW(page, r.track, TBM_SETTICFREQ, 1, 0);
        // Line and page steps are both 1, so an arrow key and a click beside the thumb each move
        // the value by one.
        SendDlgItemMessageW(page, r.track, TBM_SETLINESIZE, 0, 1);
        SendDlgItemMessageW(page, r.track, TBM_SETPAGESIZE, 0, 1);
        SetDlgItemInt(page, r.minLabel, static_cast<UINT>(kBalanceMin), TRUE);
        // Written as a fixed text because SetDlgItemInt puts no plus sign before a positive
        // number. It does not follow kBalanceMax, so a new maximum needs a new text here too.
        SetDlgItemTextW(page, r.maxLabel, u"+9");
        // A single step of 1 from second 0 on, in place of the control's default acceleration:
        // holding an arrow down keeps counting by one.
        UDACCEL accel = {0, 1};
        SendDlgItemMessageW(page, r.spin, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
        // Without a block for the current mode and object the sliders show 0, and the change
        // handler then finds no field to store it in.
        const LONG value = fields ? fields->*r.field : 0;
        SendDlgItemMessageW(page, r.track, TBM_SETPOS, TRUE, value);
        ShowBalanceValue(page, r, value);
    }
}

// A valid number typed: stored, and the trackbar follows.
void BalanceEdited(HWND page, const UICONTEXT* ctx, const BalanceRow& r)
{
    WCHAR text[kEditChars + 1] = {};
    GetDlgItemTextW(page, r.edit, text, kEditChars);
    // The trimming is given the edit as well as the text, so the number is read afresh from the
    // edit below and not taken from `text`.
    TrimNumericEditText(page, r.edit, text, TRUE, FALSE);
    LONG value = 0;
    OEMDEV* oem = GetSheetOEMDev(ctx);
    COLORBALANCEADJ* fields = oem ? ColAdjBalanceFields(*oem) : nullptr;
    // Unfinished input such as an empty edit or a lone "-" passes through here while the user
    // types. It is ignored without a message, the last valid value stays stored, and SaveBalance
    // does the complaining.
    if (!fields || !ReadSignedEdit(page, r.edit, &value) || value < kBalanceMin || value > kBalanceMax) {
        return;
    }
    fields->*r.field = static_cast<int8_t>(value);
    // TBM_SETPOS sends no scroll message back, so the edit and the trackbar do not set each other
    // off in a loop.
    SendDlgItemMessageW(page, r.track, TBM_SETPOS, TRUE, value);
}

void BalanceScrolled(HWND page, const UICONTEXT* ctx, const BalanceRow& r)
{
    // Asked from the trackbar itself, because WM_HSCROLL carries a position only for thumb
    // movements and not for keys or page clicks.
    const LONG pos = static_cast<LONG>(SendDlgItemMessageW(page, r.track, TBM_GETPOS, 0, 0));
    ShowBalanceValue(page, r, pos);  // the edit's change handler stores it
    // Reads back the text just written and stores that number; the trackbar is set to the position
    // it already has.
    BalanceEdited(page, ctx, r);
}

LRESULT SaveBalance(HWND page, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    COLORBALANCEADJ* fields = oem ? ColAdjBalanceFields(*oem) : nullptr;
    if (!fields) {
        // No block means nothing to save, which counts as accepted, so that the page does not hold
        // up the dialog.
        return 1;
    }
    // All four edits are checked before any is stored, so this save writes either all values or
    // none. With cyan "3" and magenta "-", message 84 appears, the focus goes to the magenta edit,
    // 0 is returned and the 3 is not written here.
    LONG values[std::size(kBalance)] = {};
    for (size_t i = 0; i < std::size(kBalance); ++i) {
        const BalanceRow& r = kBalance[i];
        if (!ReadSignedEdit(page, r.edit, &values[i]) || values[i] < kBalanceMin || values[i] > kBalanceMax) {
            ShowMsgBoxNum(page, 1, 2, r.message, MB_ICONWARNING, kBalanceMin, kBalanceMax);
            SetFocusToDlgItem(page, r.edit);
            return 0;
        }
    }
    for (size_t i = 0; i < std::size(kBalance); ++i) {
        fields->*kBalance[i].field = static_cast<int8_t>(values[i]);
    }
    return 1;
}

void BalanceDefault(HWND page, const UICONTEXT* ctx)
{
    SetFocusToDlgItem(page, IDC_COLADJ_DEFAULT);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    OEMDEV defaults = {};
    // `defaults` is a local copy, which CopyDefaultBlock needs because it overwrites the mode and
    // object in it.
    if (!oem || !GetSheetDefaultOEMDev(ctx, &defaults)) {
        return;
    }
    const bool changed = CopyDefaultBlock(*oem, defaults, ColAdjBalanceFields);
    // Runs even when nothing was copied, so that unfinished text in an edit is replaced by the
    // stored value.
    InitBalance(page, ctx);
    AfterDefault(page, ctx, *oem, changed, IDD_COLOR_ADJUST_BALANCE);
}

// The balance page's pictures: 1:1 at the top of the item, centred horizontally.
void DrawColAdjBitmap(const DRAWITEMSTRUCT* item, UINT image)
{
    HBITMAP bitmap = LoadBitmapW(GetImgResInst(), MAKEINTRESOURCEW(image));
    if (!bitmap) {
        return;
    }
    BITMAP info = {};
    GetObjectW(bitmap, sizeof info, &info);
    HDC memory = CreateCompatibleDC(item->hDC);
    // The previous bitmap must be selected back before the clean-up below, since GDI does not
    // delete a bitmap that is still selected into a device context. The picture is loaded and
    // freed on each draw.
    HGDIOBJ old = SelectObject(memory, bitmap);
    const RECT& r = item->rcItem;
    // An item from 10 to 110 and a bitmap 40 wide give 10 + 50 - 20 = 40 as the left edge.
    const int x = r.left + (r.right - r.left) / 2 - info.bmWidth / 2;
    BitBlt(item->hDC, x, r.top, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

INT_PTR BalanceCommand(HWND page, const UICONTEXT* ctx, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    if (id == IDC_COLADJ_DEFAULT) {
        BalanceDefault(page, ctx);
        return TRUE;
    }
    // EN_CHANGE comes both from typing and from the program's own SetDlgItemInt; the two take the
    // same path.
    if (HIWORD(wParam) == EN_CHANGE) {
        for (const BalanceRow& r : kBalance) {
            if (r.edit == id) {
                BalanceEdited(page, ctx, r);
                return TRUE;
            }
        }
    }
    return FALSE;
}

// ---------------------------------------------------------------- the other settings page

struct OtherRow {
    int combo;
    OptionTableId table;
    int8_t COLOROTHERSADJ::*field;
};
const OtherRow kOther[] = {
    {IDC_COLADJ_PURE_BLACK, OT_ColAdj_PureBlack, &COLOROTHERSADJ::nPureBlack},
    {IDC_COLADJ_SCREEN, OT_ColAdj_Screen, &COLOROTHERSADJ::nScreen},
    {IDC_COLADJ_SMOOTHING, OT_ColAdj_Smoothing, &COLOROTHERSADJ::nSmoothing},
};
// Pairs of control id and help id, ended by a pair of zeros. A label and its combo share one
// topic, and so does the pure black stop icon.
const DWORD kOtherHelp[] = {
    IDC_COLADJ_PURE_BLACK_LABEL,
    6260,
    IDC_COLADJ_PURE_BLACK,
    6260,
    IDC_COLADJ_PURE_BLACK_STOP,
    6260,
    IDC_COLADJ_SCREEN_LABEL,
    6270,
    IDC_COLADJ_SCREEN,
    6270,
    IDC_COLADJ_SMOOTHING_LABEL,
    6280,
    IDC_COLADJ_SMOOTHING,
    6280,
    IDC_COLADJ_DEFAULT,
    9510,
    0,
    0,
};
const LONG kOtherLock[] = {
    IDC_COLADJ_PURE_BLACK_LABEL, IDC_COLADJ_PURE_BLACK, IDC_COLADJ_SCREEN_LABEL, IDC_COLADJ_SCREEN,
    IDC_COLADJ_SMOOTHING_LABEL,  IDC_COLADJ_SMOOTHING,  IDC_COLADJ_DEFAULT,      0};

void SelectOthers(HWND page, OEMDEV& oem)
{
    const COLOROTHERSADJ* fields = ColAdjOthersFields(oem);
    for (const OtherRow& r : kOther) {
        if (fields) {
            SelectOptionCombo(page, r.combo, fields->*r.field);
        } else {
            // Index -1 clears the selection, so that a choice belonging to another object does not
            // stay on show when the current one has no such block.
            SendDlgItemMessageW(page, r.combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        }
    }
}

void RefreshOthers(HWND page, const UICONTEXT* ctx)
{
    Relabel(page, ctx, IDD_COLOR_ADJUST_OTHER, DT_Dlg_ColorAdjust_Other);
    for (const OtherRow& r : kOther) {
        // The lists must be filled before SelectOthers, which looks for the stored option among
        // their items.
        FillOptionCombo(page, r.combo, r.table);
    }
    if (OEMDEV* oem = GetSheetOEMDev(ctx)) {
        SelectOthers(page, *oem);
    }
}

// The constraint engine's rules disable smoothing (its runtime row's rule state).
bool SmoothingRuledOut()
{
    const FEATUREITEM* table = GetFeatureItemTbl();
    // The row number is used only when positive, and the row's name is compared as well, so an
    // index that points to some other feature does not switch smoothing off. In each doubtful case
    // the answer is false.
    const LONG row = GetFeatureShortcuts()[FS_ColAdj_Smoothing];
    return table && row > 0 && std::u16string_view(table[row].szFeature) == u"ColAdj_Smoothing" &&
           table[row].bRestricted == 1;
}

void EnableOthers(HWND page, const UICONTEXT* ctx, BOOL show)
{
    ShowAndEnableDlgItem(page, IDC_COLADJ_OTHER_STOP, show);
    if (show) {
        const OEMDEV* oem = GetSheetOEMDev(ctx);
        // Missing settings are treated as mode 0.
        const BYTE mode = oem ? oem->ColorAdjustMFP.nMatchSettings : 0;
        const LONG object = ColAdjSelectedObject();
        // In mode 1 with no object selected the smoothing controls keep the state they had, as
        // there is no object to judge by.
        if (mode != 1 || object >= 0) {
            // Smoothing is off for text in mode 1 and wherever the rules disable it. Photo in mode
            // 1 and every object in mode 0 depend on the rules alone.
            const BOOL on = !SmoothingRuledOut() && !(mode == 1 && object == kColAdjText);
            EnableDlgItemIfVisible(page, IDC_COLADJ_SMOOTHING_LABEL, on);
            EnableDlgItemIfVisible(page, IDC_COLADJ_SMOOTHING, on);
        }
    }
    // Last, so that a locked document wins over the enabling above. It also runs when `show` is
    // FALSE.
    LockPage(page, ctx, kOtherLock);
}

void OthersDefault(HWND page, const UICONTEXT* ctx)
{
    SetFocusToDlgItem(page, IDC_COLADJ_DEFAULT);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    OEMDEV defaults = {};
    if (!oem || !GetSheetDefaultOEMDev(ctx, &defaults)) {
        return;
    }
    const bool changed = CopyDefaultBlock(*oem, defaults, ColAdjOthersFields);
    // Only the selections change; the lists are left as the last refresh filled them.
    SelectOthers(page, *oem);
    AfterDefault(page, ctx, *oem, changed, IDD_COLOR_ADJUST_OTHER);
}

INT_PTR OthersCommand(HWND page, const UICONTEXT* ctx, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    if (id == IDC_COLADJ_DEFAULT) {
        OthersDefault(page, ctx);
        return TRUE;
    }
    // CBN_SELENDOK comes when the user confirms a choice; a list closed by cancelling does not get
    // here.
    if (HIWORD(wParam) != CBN_SELENDOK) {
        return FALSE;
    }
    for (const OtherRow& r : kOther) {
        if (r.combo == id) {
            OEMDEV* oem = GetSheetOEMDev(ctx);
            if (COLOROTHERSADJ* fields = oem ? ColAdjOthersFields(*oem) : nullptr) {
                ComboChosen(page, ctx, id, &(fields->*r.field), IDD_COLOR_ADJUST_OTHER);
            }
            // Also needed when the choice was undone, because the constraint engine has run and
            // other controls may depend on its result.
            RefreshDialog(page, ctx);
            return TRUE;
        }
    }
    return FALSE;
}

LRESULT SaveOthers(HWND page, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (COLOROTHERSADJ* fields = oem ? ColAdjOthersFields(*oem) : nullptr) {
        for (const OtherRow& r : kOther) {
            BOOL has = FALSE;
            const LONG id = SelectedOptionId(page, r.combo, &has);
            // A combo without a selection leaves its field alone. The ids come from the option
            // table, so no range check is made and the save is always accepted.
            if (has) {
                fields->*r.field = static_cast<int8_t>(id);
            }
        }
    }
    return 1;
}

// ---------------------------------------------------------------- the figure object page

struct EachRow {
    int combo;
    OptionTableId table;
    // A member of EachEtc, the one block this page edits whatever the mode, so no lookup that
    // could give null is needed.
    int8_t COLORETCADJ::*field;
};
const EachRow kEach[] = {
    {IDC_COLADJ_MATCH_BALANCE, OT_ColAdj_MatchBalance, &COLORETCADJ::nMatchBalance},
    {IDC_COLADJ_SCREEN_SMOOTH, OT_ColAdj_ScreenSmooth, &COLORETCADJ::nScreenSmooth},
};
const DWORD kEachHelp[] = {
    IDC_COLADJ_MATCH_BALANCE_LABEL,
    6290,
    IDC_COLADJ_MATCH_BALANCE,
    6290,
    IDC_COLADJ_SCREEN_SMOOTH_LABEL,
    6300,
    IDC_COLADJ_SCREEN_SMOOTH,
    6300,
    IDC_COLADJ_DEFAULT,
    9510,
    0,
    0,
};
const LONG kEachLock[] = {IDC_COLADJ_MATCH_BALANCE_LABEL,
                          IDC_COLADJ_SCREEN_SMOOTH_LABEL,
                          IDC_COLADJ_MATCH_BALANCE,
                          IDC_COLADJ_SCREEN_SMOOTH,
                          IDC_COLADJ_DEFAULT,
                          0};

void SelectEach(HWND page, const OEMDEV& oem)
{
    for (const EachRow& r : kEach) {
        SelectOptionCombo(page, r.combo, oem.ColorAdjustMFP.EachEtc.*r.field);
    }
}

void RefreshEach(HWND page, const UICONTEXT* ctx)
{
    Relabel(page, ctx, IDD_COLOR_ADJUST_FIGURE, DT_Dlg_ColorAdjust_Figure);
    for (const EachRow& r : kEach) {
        FillOptionCombo(page, r.combo, r.table);
    }
    if (const OEMDEV* oem = GetSheetOEMDev(ctx)) {
        SelectEach(page, *oem);
    }
    // This page is locked on refresh as well as on WM_COLADJ_ENABLE; the other settings page is
    // locked on the latter only.
    LockPage(page, ctx, kEachLock);
}

void EachDefault(HWND page, const UICONTEXT* ctx)
{
    SetFocusToDlgItem(page, IDC_COLADJ_DEFAULT);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    OEMDEV defaults = {};
    if (!oem || !GetSheetDefaultOEMDev(ctx, &defaults)) {
        return;
    }
    const LONG object = ColAdjSelectedObject();
    bool changed = false;
    // The counterpart of CopyDefaultBlock: in mode 1 that one handles text and photo, this one the
    // remaining objects. With no selection, or in another mode, nothing is copied.
    if (oem->ColorAdjustMFP.nMatchSettings == 1 && object >= 0 && object != kColAdjText && object != kColAdjPhoto) {
        changed = CopyIfDifferent(oem->ColorAdjustMFP.EachEtc, defaults.ColorAdjustMFP.EachEtc);
    }
    SelectEach(page, *oem);
    AfterDefault(page, ctx, *oem, changed, IDD_COLOR_ADJUST_FIGURE);
}

INT_PTR EachCommand(HWND page, const UICONTEXT* ctx, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    if (id == IDC_COLADJ_DEFAULT) {
        EachDefault(page, ctx);
        return TRUE;
    }
    if (HIWORD(wParam) != CBN_SELENDOK) {
        return FALSE;
    }
    for (const EachRow& r : kEach) {
        if (r.combo == id) {
            OEMDEV* oem = GetSheetOEMDev(ctx);
            // `oem` is used without a test because ComboPage::Command calls this only after
            // PageSettings has found the settings.
            ComboChosen(page, ctx, id, &(oem->ColorAdjustMFP.EachEtc.*r.field), IDD_COLOR_ADJUST_FIGURE);
            RefreshDialog(page, ctx);
            return TRUE;
        }
    }
    return FALSE;
}

LRESULT SaveEach(HWND page, const UICONTEXT* ctx)
{
    if (OEMDEV* oem = GetSheetOEMDev(ctx)) {
        for (const EachRow& r : kEach) {
            BOOL has = FALSE;
            const LONG id = SelectedOptionId(page, r.combo, &has);
            if (has) {
                oem->ColorAdjustMFP.EachEtc.*r.field = static_cast<int8_t>(id);
            }
        }
    }
    return 1;
}

// ---------------------------------------------------------------- the common frame

// Every page runs the kit's frame of a child page (the device hook alone), keeps its context at
// WM_INITDIALOG and answers nothing but help without the sheet's settings.
BOOL KeepContext(HWND page, LPARAM lParam, const UICONTEXT** ctx)
{
    // Stored before PageSettings runs, since that looks the context up from the page window.
    SetWindowLongPtrW(page, DWLP_USER, lParam);
    return PageSettings(page, ctx) ? TRUE : FALSE;
}

// A save's answer: returned and put in DWLP_MSGRESULT.
INT_PTR Answer(HWND page, LRESULT accepted)
{
    // The sender of a message to a dialog gets its answer from DWLP_MSGRESULT, so the return value
    // alone would not carry a refused save.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, accepted);
    return accepted;
}

// The pages made of option combos (other settings, figure object): what differs between them.
struct ComboPageDef {
    UINT templateId;
    const DWORD* helpMap;
    void (*init)(HWND page);  // WM_INITDIALOG, after the context is kept
    void (*refresh)(HWND page, const UICONTEXT* ctx);
    // 1 accepts, 0 refuses and keeps the user on the page.
    LRESULT (*save)(HWND page, const UICONTEXT* ctx);
    void (*enable)(HWND page, const UICONTEXT* ctx, BOOL show);
    // Nonzero when the command was handled.
    INT_PTR (*command)(HWND page, const UICONTEXT* ctx, WPARAM wParam);
};

void InitOthers(HWND page)
{
    // Kept in the dialog's shared work data, where code outside this page can find the window.
    GetColAdjWork().hColAdjOtherPage = page;
    StoreStopIconRect(page, GetStopIconTbl());
    RecreateStopIconTip(page, IDC_COLADJ_OTHER_STOP, GetStopIconTbl());
    RecreateStopIconTip(page, IDC_COLADJ_PURE_BLACK_STOP, GetStopIconTbl());
}
void InitEach(HWND page) { GetColAdjWork().hColAdjEachPage = page; }
// The flag is ignored: this page has no stop icon to show or hide, so only the lock remains.
void EnableEach(HWND page, const UICONTEXT* ctx, BOOL) { LockPage(page, ctx, kEachLock); }

// A template argument by reference needs an object with static storage, so these definitions must
// stay at namespace level.
constexpr ComboPageDef kOtherPage = {IDD_COLOR_ADJUST_OTHER, kOtherHelp,   InitOthers, RefreshOthers, SaveOthers,
                                     EnableOthers,           OthersCommand};
constexpr ComboPageDef kEachPage = {
    IDD_COLOR_ADJUST_FIGURE, kEachHelp, InitEach, RefreshEach, SaveEach, EnableEach, EachCommand};

// The handlers of a page made of option combos, each with its own ComboPageDef.
template <const ComboPageDef& D>
struct ComboPage {
    static BOOL Init(HWND page, LPARAM lParam)
    {
        const UICONTEXT* ctx = nullptr;
        if (!KeepContext(page, lParam, &ctx)) {
            return FALSE;
        }
        D.init(page);
        // Follows the page's own init. The combos are not filled here; that waits for
        // WM_COLADJ_REFRESH.
        DoConstraints(0, page, nullptr, 0, -1);
        return TRUE;
    }
    static BOOL Command(HWND page, WORD id, WORD code)
    {
        const UICONTEXT* ctx = nullptr;
        // The frame delivers id and code apart; they are packed again because the page handlers
        // take them as WM_COMMAND does.
        return PageSettings(page, &ctx) && D.command(page, ctx, MAKEWPARAM(id, code)) ? TRUE : FALSE;
    }
    static BOOL Measure(HWND page, MEASUREITEMSTRUCT* item)
    {
        const UICONTEXT* ctx = nullptr;
        return PageSettings(page, &ctx) && MeasureCombo(reinterpret_cast<LPARAM>(item)) ? TRUE : FALSE;
    }
    static BOOL Draw(HWND page, const DRAWITEMSTRUCT* item)
    {
        const UICONTEXT* ctx = nullptr;
        if (!PageSettings(page, &ctx)) {
            return FALSE;
        }
        // The owner-drawn statics of these pages are stop icons; whatever else arrives is drawn as
        // an option combo item, with itemData read as a row.
        if (item->CtlType == ODT_STATIC) {
            ReqDrawStopInfoIcon(page, static_cast<LONG>(item->CtlID), item, GetStopIconTbl());
        } else {
            DrawOptionItem(item);
        }
        return TRUE;
    }
    static BOOL Message(HWND page, UINT message, WPARAM wParam, LPARAM, INT_PTR* result)
    {
        const UICONTEXT* ctx = nullptr;
        if (!PageSettings(page, &ctx)) {
            return FALSE;
        }
        switch (message) {
        case WM_COLADJ_REFRESH:
            D.refresh(page, ctx);
            *result = TRUE;
            return TRUE;
        case WM_COLADJ_SAVE:
            *result = Answer(page, D.save(page, ctx));
            // TRUE only says that the message was handled. The answer travels in `*result`, so a
            // refused save (0) is not mistaken for an unknown message.
            return TRUE;
        case WM_COLADJ_ENABLE:
            D.enable(page, ctx, static_cast<BOOL>(wParam));
            *result = TRUE;
            return TRUE;
        default:
            return FALSE;
        }
    }
    static constexpr SubDlgClass kPage{
        .frame = {.templateId = D.templateId, .editsNoSettings = true},
        .onInitParam = Init,
        .onCommand = Command,
        .onMeasure = Measure,
        .drawOwn = Draw,
        .helpMap = D.helpMap,
        .ownHelpButton = true,
        .onMessage = Message,
    };
};

// ---------------------------------------------------------------- the balance page

BOOL InitBalancePage(HWND page, LPARAM lParam)
{
    const UICONTEXT* ctx = nullptr;
    if (!KeepContext(page, lParam, &ctx)) {
        return FALSE;
    }
    // No values are shown yet; InitBalance fills the controls at the first WM_COLADJ_REFRESH.
    StoreStopIconRect(page, GetStopIconTbl());
    RecreateStopIconTip(page, IDC_COLADJ_BALANCE_STOP, GetStopIconTbl());
    return TRUE;
}

BOOL BalancePageCommand(HWND page, WORD id, WORD code)
{
    const UICONTEXT* ctx = nullptr;
    return PageSettings(page, &ctx) && BalanceCommand(page, ctx, MAKEWPARAM(id, code)) ? TRUE : FALSE;
}

BOOL DrawBalanceItem(HWND page, const DRAWITEMSTRUCT* item)
{
    const UICONTEXT* ctx = nullptr;
    if (!PageSettings(page, &ctx)) {
        return FALSE;
    }
    if (item->CtlID == IDC_COLADJ_BALANCE_STOP) {
        ReqDrawStopInfoIcon(page, IDC_COLADJ_BALANCE_STOP, item, GetStopIconTbl());
        return TRUE;
    }
    // Each colour's picture is found by its control id; other items are left to the frame.
    for (const BalanceRow& r : kBalance) {
        if (static_cast<int>(item->CtlID) == r.picture) {
            DrawColAdjBitmap(item, r.image);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL BalanceMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result)
{
    const UICONTEXT* ctx = nullptr;
    if (!PageSettings(page, &ctx)) {
        return FALSE;
    }
    switch (message) {
    case WM_COLADJ_REFRESH:
        // The message is answered with TRUE even when this test fails and the controls stay as
        // they are.
        if (IsUICoreInstance(ctx)) {
            InitBalance(page, ctx);
        }
        *result = TRUE;
        return TRUE;
    case WM_COLADJ_SAVE:
        *result = Answer(page, SaveBalance(page, ctx));
        return TRUE;
    case WM_COLADJ_ENABLE:
        ShowAndEnableDlgItem(page, IDC_COLADJ_BALANCE_STOP, static_cast<BOOL>(wParam));
        LockPage(page, ctx, kBalanceLock);
        *result = TRUE;
        return TRUE;
    case WM_HSCROLL:
        // lParam is the window of the control that scrolled. It is compared with each trackbar, so
        // scroll messages from other controls remain unhandled.
        for (const BalanceRow& r : kBalance) {
            if (reinterpret_cast<HWND>(lParam) == GetDlgItem(page, r.track)) {
                BalanceScrolled(page, ctx, r);
                *result = TRUE;
                return TRUE;
            }
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// No onMeasure here: the items this page draws are pictures and a stop icon, not combo rows.
constexpr SubDlgClass kBalancePage{
    .frame = {.templateId = IDD_COLOR_ADJUST_BALANCE, .editsNoSettings = true},
    .onInitParam = InitBalancePage,
    .onCommand = BalancePageCommand,
    .drawOwn = DrawBalanceItem,
    .helpMap = kBalanceHelp,
    .ownHelpButton = true,
    .onMessage = BalanceMessage,
};

}  // namespace

INT_PTR CALLBACK Prc_DlgColAdjBalanceProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kBalancePage, page, message, wParam, lParam);
}

INT_PTR CALLBACK Prc_DlgColAdjOtherProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Each ComboPageDef gives its own instance of ComboPage and so its own constant kPage, which
    // outlives every call.
    return RunSubDlgProc(ComboPage<kOtherPage>::kPage, page, message, wParam, lParam);
}

INT_PTR CALLBACK Prc_DlgColAdjEachProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(ComboPage<kEachPage>::kPage, page, message, wParam, lParam);
}
