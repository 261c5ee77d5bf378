// The colour matching page of the colour adjustment dialog (template 147).
#include "dproc/dialogs/colour/col_adj_matching_page.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "dproc/dialogs/colour/col_adj_dialog.h"
#include "dproc/dialogs/colour/col_adj_matching_ids.h"
#include "dproc/dialogs/colour/col_adj_protocol.h"
#include "dproc/dialogs/colour/col_adj_sample.h"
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
#include "winplat/commctrl.h"

namespace {

// One number of the page: its controls, range, field, warning and sample picture.
struct Adjustment {
    // Control ids on the page, looked up with GetDlgItem or the SendDlgItemMessage family; the
    // number itself is held in COLORMATCHADJ and not here.
    int label, bar, edit, spin, minLabel, maxLabel, unit, sample, stop;
    // The range comes from functions that are called at every use, so the controls, the check in
    // ReadInRange and the warning text share one source.
    LONG (*minimum)();
    LONG (*maximum)();
    // A pointer to member lets one loop serve all three numbers. The field is an int8_t, so a
    // range has to lie within -128..127, or the casts on storing would change the value.
    int8_t COLORMATCHADJ::*field;
    int message;  // MessageStr entry of the range warning
    UINT image, mask;
};

// The row order is also the checking order: StoreNumbers stops at the first bad number, so with
// both brightness and saturation wrong the user is warned about brightness only.
const Adjustment kAdjustments[] = {
    {IDC_COLADJ_BRIGHTNESS_LABEL, IDC_COLADJ_BRIGHTNESS_BAR, IDC_COLADJ_BRIGHTNESS, IDC_COLADJ_BRIGHTNESS_SPIN,
     IDC_COLADJ_BRIGHTNESS_MIN, IDC_COLADJ_BRIGHTNESS_MAX, IDC_COLADJ_BRIGHTNESS_UNIT, IDC_COLADJ_BRIGHTNESS_SAMPLE,
     IDC_COLADJ_BRIGHTNESS_STOP, GetColAdjBrightnessMin, GetColAdjBrightnessMax, &COLORMATCHADJ::nBrightness, 80,
     IDB_COLADJ_BRIGHTNESS_SAMPLE, IDB_COLADJ_BRIGHTNESS_SAMPLE_MASK},
    {IDC_COLADJ_CONTRAST_LABEL, IDC_COLADJ_CONTRAST_BAR, IDC_COLADJ_CONTRAST, IDC_COLADJ_CONTRAST_SPIN,
     IDC_COLADJ_CONTRAST_MIN, IDC_COLADJ_CONTRAST_MAX, IDC_COLADJ_CONTRAST_UNIT, IDC_COLADJ_CONTRAST_SAMPLE,
     IDC_COLADJ_CONTRAST_STOP, GetColAdjContrastMin, GetColAdjContrastMax, &COLORMATCHADJ::nContrast, 81,
     IDB_COLADJ_CONTRAST_SAMPLE, IDB_COLADJ_CONTRAST_SAMPLE_MASK},
    {IDC_COLADJ_SATURATION_LABEL, IDC_COLADJ_SATURATION_BAR, IDC_COLADJ_SATURATION, IDC_COLADJ_SATURATION_SPIN,
     IDC_COLADJ_SATURATION_MIN, IDC_COLADJ_SATURATION_MAX, IDC_COLADJ_SATURATION_UNIT, IDC_COLADJ_SATURATION_SAMPLE,
     IDC_COLADJ_SATURATION_STOP, GetColAdjSaturationMin, GetColAdjSaturationMax, &COLORMATCHADJ::nSaturation, 82,
     IDB_COLADJ_SATURATION_SAMPLE, IDB_COLADJ_SATURATION_SAMPLE_MASK},
};

constexpr int kMsgCaption = 1;
constexpr int kMsgRangeLead = 2;

// clang-format off
const DWORD kHelpMap[] = {
    IDC_COLADJ_MATCH_TYPE_LABEL, 6180, IDC_COLADJ_MATCH_TYPE, 6180, IDC_COLADJ_MATCH_TYPE_STOP, 6180,
    IDC_COLADJ_BRIGHTNESS_LABEL, 6190, IDC_COLADJ_BRIGHTNESS_BAR, 6190, IDC_COLADJ_BRIGHTNESS_MIN, 6190,
    IDC_COLADJ_BRIGHTNESS_MAX, 6190, IDC_COLADJ_BRIGHTNESS, 6190, IDC_COLADJ_BRIGHTNESS_SPIN, 6190,
    IDC_COLADJ_BRIGHTNESS_UNIT, 6190,
    IDC_COLADJ_CONTRAST_LABEL, 6310, IDC_COLADJ_CONTRAST_BAR, 6310, IDC_COLADJ_CONTRAST_MIN, 6310,
    IDC_COLADJ_CONTRAST_MAX, 6310, IDC_COLADJ_CONTRAST, 6310, IDC_COLADJ_CONTRAST_SPIN, 6310,
    IDC_COLADJ_CONTRAST_UNIT, 6310,
    IDC_COLADJ_SATURATION_LABEL, 6320, IDC_COLADJ_SATURATION_BAR, 6320, IDC_COLADJ_SATURATION_MIN, 6320,
    IDC_COLADJ_SATURATION_MAX, 6320, IDC_COLADJ_SATURATION, 6320, IDC_COLADJ_SATURATION_SPIN, 6320,
    IDC_COLADJ_SATURATION_UNIT, 6320,
    IDC_COLADJ_MATCHING_DEFAULT, 9510,
    0, 0,
};

// Controls disabled by EnableColAdjMatchingPage while the document may not be changed. The stop
// icons, the samples and the unit labels are not listed, so the lock leaves them as they are.
const int kLockList[] = {
    IDC_COLADJ_MATCH_TYPE_LABEL, IDC_COLADJ_MATCH_TYPE,
    IDC_COLADJ_BRIGHTNESS_LABEL, IDC_COLADJ_BRIGHTNESS_BAR, IDC_COLADJ_BRIGHTNESS_MIN, IDC_COLADJ_BRIGHTNESS_MAX,
    IDC_COLADJ_BRIGHTNESS, IDC_COLADJ_BRIGHTNESS_SPIN,
    IDC_COLADJ_CONTRAST_LABEL, IDC_COLADJ_CONTRAST_BAR, IDC_COLADJ_CONTRAST_MIN, IDC_COLADJ_CONTRAST_MAX,
    IDC_COLADJ_CONTRAST, IDC_COLADJ_CONTRAST_SPIN,
    IDC_COLADJ_SATURATION_LABEL, IDC_COLADJ_SATURATION_BAR, IDC_COLADJ_SATURATION_MIN, IDC_COLADJ_SATURATION_MAX,
    IDC_COLADJ_SATURATION, IDC_COLADJ_SATURATION_SPIN,
    IDC_COLADJ_MATCHING_DEFAULT,
};

// What a hosted sheet hides: everything of the three numbers.
const int kHostedHidden[] = {
    IDC_COLADJ_BRIGHTNESS_SAMPLE, IDC_COLADJ_BRIGHTNESS_STOP, IDC_COLADJ_BRIGHTNESS_LABEL, IDC_COLADJ_BRIGHTNESS_BAR,
    IDC_COLADJ_BRIGHTNESS_MIN, IDC_COLADJ_BRIGHTNESS_MAX, IDC_COLADJ_BRIGHTNESS, IDC_COLADJ_BRIGHTNESS_SPIN,
    IDC_COLADJ_BRIGHTNESS_UNIT,
    IDC_COLADJ_CONTRAST_SAMPLE, IDC_COLADJ_CONTRAST_STOP, IDC_COLADJ_CONTRAST_LABEL, IDC_COLADJ_CONTRAST_BAR,
    IDC_COLADJ_CONTRAST_MIN, IDC_COLADJ_CONTRAST_MAX, IDC_COLADJ_CONTRAST, IDC_COLADJ_CONTRAST_SPIN,
    IDC_COLADJ_CONTRAST_UNIT,
    IDC_COLADJ_SATURATION_SAMPLE, IDC_COLADJ_SATURATION_STOP, IDC_COLADJ_SATURATION_LABEL, IDC_COLADJ_SATURATION_BAR,
    IDC_COLADJ_SATURATION_MIN, IDC_COLADJ_SATURATION_MAX, IDC_COLADJ_SATURATION, IDC_COLADJ_SATURATION_SPIN,
    IDC_COLADJ_SATURATION_UNIT,
};
// clang-format on

const int kStopIcons[] = {IDC_COLADJ_BRIGHTNESS_STOP, IDC_COLADJ_CONTRAST_STOP, IDC_COLADJ_SATURATION_STOP,
                          IDC_COLADJ_MATCH_TYPE_STOP};

// The matching fields of the current mode and object; null with the figure object or an unknown
// mode or object.
COLORMATCHADJ* MatchFields(OEMDEV* oem)
{
    // InitPage and DrawSample hand over the result of GetSheetOEMDev unchecked, so null has to be
    // accepted here.
    if (!oem) {
        return nullptr;
    }
    COLORADJUSTMFP& a = oem->ColorAdjustMFP;
    // In mode 0 the object is ignored: mode 0 with nMatchType 1 still gives MatchAll, not the
    // photo fields.
    if (a.nMatchSettings == 0) {
        return &a.MatchAll;
    }
    if (a.nMatchSettings == 1 && a.nMatchType == 0) {
        return &a.EachText.Match;
    }
    if (a.nMatchSettings == 1 && a.nMatchType == 1) {
        return &a.EachPhoto.Match;
    }
    // Callers take null as "nothing to edit": ShowFields clears the type, SavePage accepts,
    // EditChanged and BarMoved store nothing.
    return nullptr;
}

// The edit's number when it is one and lies in the adjustment's range.
bool ReadInRange(HWND page, const Adjustment& a, LONG* out)
{
    LONG v = 0;
    // Both limits are allowed values. On failure `out` is left untouched, so callers must not use
    // it unless the answer is true.
    if (!ReadDlgEditSigned(page, a.edit, &v) || v < a.minimum() || v > a.maximum()) {
        return false;
    }
    *out = v;
    return true;
}

// `format` must take exactly one int. The longest text, a plus sign before the lowest 32-bit
// number, needs 12 characters and the terminator, so 16 are enough.
void SetNumberText(HWND page, int id, const char* format, LONG v)
{
    char text[16] = {};
    std::snprintf(text, sizeof text, format, static_cast<int>(v));
    // Each char is widened to one UTF-16 unit, which is right only because the formats used here
    // give plain ASCII digits and signs.
    SetDlgItemU16(page, id, std::u16string(text, text + std::char_traits<char>::length(text)));
}

// No background erase is asked for, because DrawSample fills the whole rectangle itself; erasing
// first would only add flicker.
void InvalidateSample(HWND page, const Adjustment& a) { InvalidateRect(GetDlgItem(page, a.sample), nullptr, FALSE); }

// Shows the type and the three numbers of the fields; with no fields, no type is selected.
void ShowFields(HWND page, const COLORMATCHADJ* fields)
{
    // The selection is also cleared when the stored type cannot be selected in the list, so the
    // combo does not go on showing an earlier type.
    if (!fields || !SelectOptionCombo(page, IDC_COLADJ_MATCH_TYPE, fields->nType)) {
        SendDlgItemMessageW(page, IDC_COLADJ_MATCH_TYPE, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
    // Without fields the numbers keep what they showed before; only the type is cleared.
    if (!fields) {
        return;
    }
    for (const Adjustment& a : kAdjustments) {
        // The value is taken once before the controls are touched: changing the edit's text raises
        // EN_CHANGE, which brings EditChanged in to store into the same field during this loop.
        const LONG v = fields->*a.field;
        SendDlgItemMessageW(page, a.spin, UDM_SETPOS32, 0, v);
        SetNumberText(page, a.edit, "%d", v);
        SendDlgItemMessageW(page, a.bar, TBM_SETPOS, TRUE, v);
        InvalidateSample(page, a);
    }
}

// The controls' ranges, the range labels, the type list, then the values of the fields.
void InitPage(HWND page, const UICONTEXT* ctx)
{
    for (const Adjustment& a : kAdjustments) {
        const LONG low = a.minimum();
        const LONG high = a.maximum();
        // The limit is worked out from both ends of the range, as a minus sign can make the low
        // end the longer text.
        SendDlgItemMessageW(page, a.edit, EM_LIMITTEXT, static_cast<WPARAM>(GetNumTextLimit(low, high)), 0);
        // The ranges must be set before ShowFields sets positions, because an up-down or trackbar
        // forces a position into the range it has at that moment.
        SendDlgItemMessageW(page, a.spin, UDM_SETRANGE32, static_cast<WPARAM>(low), high);
        // The redraw flag is FALSE here and TRUE for the maximum, so the bar is redrawn once, with
        // both ends in place.
        SendDlgItemMessageW(page, a.bar, TBM_SETRANGEMIN, FALSE, low);
        SendDlgItemMessageW(page, a.bar, TBM_SETRANGEMAX, TRUE, high);
        SendDlgItemMessageW(page, a.bar, TBM_SETTICFREQ, 1, 0);
        SendDlgItemMessageW(page, a.bar, TBM_SETLINESIZE, 0, 1);
        // Page size equals line size: a click in the channel moves the bar by one step, just as an
        // arrow key does.
        SendDlgItemMessageW(page, a.bar, TBM_SETPAGESIZE, 0, 1);
        SetNumberText(page, a.minLabel, "%d", low);
        // The plus sign is part of the format, so a maximum of 5 reads "+5"; the minimum brings
        // its own minus sign.
        SetNumberText(page, a.maxLabel, "+%d", high);
        // A single entry, step 1 from second 0, replaces the up-down's default acceleration:
        // holding the arrow down keeps counting by ones.
        UDACCEL accel{0, 1};
        SendDlgItemMessageW(page, a.spin, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
    }
    // The list has to be filled before ShowFields, which selects the stored type in it.
    FillOptionCombo(page, IDC_COLADJ_MATCH_TYPE, OT_ColAdj_ColorMatchType);
    ShowFields(page, MatchFields(GetSheetOEMDev(ctx)));
}

// Runs on WM_COLADJ_REFRESH, not at creation: the texts and hints are set first, then InitPage
// loads ranges and values from the current mode and object.
void RefreshPage(HWND page, const UICONTEXT* ctx)
{
    ReplaceCmnDispString(page, GetDispTable(DT_Property_0));
    ReplaceDlgDispString(page, GetDispTable(DT_Dlg_ColorAdjust_Matching));
    DispHintControl(page, ctx, IDD_COLOR_ADJUST_MATCHING);
    InitPage(page, ctx);
}

// A typed number: cut at the first character that is neither a digit nor a minus; stored, with
// the trackbar and the sample following, only when it is a number in the range.
void EditChanged(HWND page, const Adjustment& a, COLORMATCHADJ* fields)
{
    WCHAR text[65] = {};
    ReadDlgEditText(page, a.edit, text, 65);
    // ReadInRange below reads the edit again and does not use `text`, so the cut has to be made
    // first.
    TrimNumericEditText(page, a.edit, text, TRUE, FALSE);
    LONG v = 0;
    // No warning while typing: a lone "-" on the way to "-3" is not a number yet, so the field
    // keeps its last valid value. StoreNumbers gives the warning later.
    if (!fields || !ReadInRange(page, a, &v)) {
        return;
    }
    // The narrowing cast relies on the range check just made.
    fields->*a.field = static_cast<int8_t>(v);
    // TBM_SETPOS sends no WM_HSCROLL, so this does not come back through BarMoved.
    SendDlgItemMessageW(page, a.bar, TBM_SETPOS, TRUE, v);
    InvalidateSample(page, a);
}

// The trackbar moved: its position into the up-down (whose buddy edit follows, step above), then
// the edit's number stored when valid.
void BarMoved(HWND page, const Adjustment& a, COLORMATCHADJ* fields)
{
    // The position is asked from the bar because WM_HSCROLL carries it only for thumb moves; this
    // way keys and channel clicks work too.
    const LRESULT pos = SendDlgItemMessageW(page, a.bar, TBM_GETPOS, 0, 0);
    // The sample is not invalidated here: the changed text of the buddy edit raises EN_CHANGE, and
    // EditChanged redraws it.
    SendDlgItemMessageW(page, a.spin, UDM_SETPOS32, 0, pos);
    LONG v = 0;
    if (fields && ReadInRange(page, a, &v)) {
        fields->*a.field = static_cast<int8_t>(v);
    }
}

// Checks and stores the three numbers in order: false, after the first refused number's warning
// with the focus on its edit, when one is not a number in its range.
bool StoreNumbers(HWND page, COLORMATCHADJ* fields)
{
    // Numbers ahead of a refused one are already stored when this returns false: with a bad
    // contrast, the new brightness is kept while contrast and saturation stay as they were.
    // `fields` must not be null; both callers check it.
    for (const Adjustment& a : kAdjustments) {
        LONG v = 0;
        if (!ReadInRange(page, a, &v)) {
            ShowMsgBoxNum(page, kMsgCaption, kMsgRangeLead, a.message, MB_ICONWARNING, a.minimum(), a.maximum());
            SetFocusToDlgItem(page, a.edit);
            return false;
        }
        fields->*a.field = static_cast<int8_t>(v);
    }
    return true;
}

// Answers 1 to accept and 0 to refuse; OnMessage passes the answer on to the sender of
// WM_COLADJ_SAVE.
LRESULT SavePage(HWND page, OEMDEV* oem)
{
    COLORMATCHADJ* fields = MatchFields(oem);
    // With no fields there is nothing on this page to check, so it must not hold up the save.
    if (!fields) {
        return 1;
    }
    if (!StoreNumbers(page, fields)) {
        return 0;
    }
    BOOL has = 0;
    // Reached only when all three numbers were accepted. With no row selected the stored type
    // stays.
    const LONG type = SelectedOptionId(page, IDC_COLADJ_MATCH_TYPE, &has);
    if (has) {
        fields->nType = static_cast<BYTE>(type);
    }
    return 1;
}

// Stores the numbers and the new type, has the constraint engine judge the type, and rolls it back
// if refused. The numbers stored on the way are not rolled back.
void TypeChosen(HWND page, const UICONTEXT* ctx, OEMDEV* oem)
{
    COLORMATCHADJ* fields = MatchFields(oem);
    if (fields) {
        const BYTE old = fields->nType;
        if (!StoreNumbers(page, fields)) {
            // The settings still hold the old type at this point, so the combo, which already
            // shows the new one, is put back to match.
            SelectOptionCombo(page, IDC_COLADJ_MATCH_TYPE, old);
            return;
        }
        BOOL has = 0;
        const LONG chosen = SelectedOptionId(page, IDC_COLADJ_MATCH_TYPE, &has);
        if (has) {
            fields->nType = static_cast<BYTE>(chosen);
        }
        // The rules know one matching type, the all-objects one: for an object's type they see the
        // object's value there, and the all-objects value comes back after.
        COLORADJUSTMFP& adjust = oem->ColorAdjustMFP;
        // Told by address: MatchFields returns &MatchAll only in mode 0, so any other pointer is
        // the text or photo object's.
        const bool eachObject = fields != &adjust.MatchAll;
        const BYTE allType = adjust.MatchAll.nType;
        // For example, with text type 2 and all-objects type 0, the rules see 2 in MatchAll while
        // they run, and 0 is back there afterwards.
        if (eachObject) {
            adjust.MatchAll.nType = fields->nType;
        }
        // The type must already be stored when the rules run, since they judge the settings and
        // not the combo; hence the old value is kept for the way back.
        if (ConstraintUndoes(DoConstraints(0, page, nullptr, IDC_COLADJ_MATCH_TYPE, -1))) {
            fields->nType = old;
            SelectOptionCombo(page, IDC_COLADJ_MATCH_TYPE, old);
        }
        DispHintControl(page, ctx, IDD_COLOR_ADJUST_MATCHING);
        // Comes after DispHintControl too, so the hints are worked out while the borrowed value is
        // still in place. Leaving this out would overwrite the user's all-objects type with one
        // object's.
        if (eachObject) {
            adjust.MatchAll.nType = allType;
        }
        // Choosing the same type again, or a refused one, leaves the field equal to `old` and does
        // not mark the easy set as changed.
        if (fields->nType != old) {
            SetEasySetUntitled(page, oem);
        }
    }
    RefreshColAdjPageState(page, ctx, EnableColAdjMatchingPage);
}

// The object chosen in the dialog's object list: its option id, or -1 without a list or selection.
LONG DialogObject(HWND page)
{
    HWND dialog = GetParent(page);
    const LRESULT index = SendDlgItemMessageW(dialog, IDC_COLADJ_OBJECT_LIST, LB_GETCURSEL, 0, 0);
    const auto* row = reinterpret_cast<const OPTIONROW*>(GetListItemRecord(dialog, IDC_COLADJ_OBJECT_LIST, index));
    // Ids, not row positions, are returned, so callers compare with 0 for text and 1 for photo
    // whatever the order of the list.
    return row ? row->hd.nId : -1;
}

// The dialog's mode buttons and object list from the settings.
void SyncDialog(HWND page, const OEMDEV& oem)
{
    HWND dialog = GetParent(page);
    const BYTE mode = oem.ColorAdjustMFP.nMatchSettings;
    if (IsDlgItemWnd(dialog, IDC_COLADJ_ALL_OBJECTS)) {
        // Both buttons are set each time, as CheckDlgButton does not clear the other one of a
        // pair. A mode other than 0 or 1 leaves both unchecked.
        CheckDlgButton(dialog, IDC_COLADJ_ALL_OBJECTS, mode == 0 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_COLADJ_EACH_OBJECT, mode == 1 ? BST_CHECKED : BST_UNCHECKED);
    }
    HWND list = GetDlgItem(dialog, IDC_COLADJ_OBJECT_LIST);
    if (list) {
        // LB_GETCOUNT gives -1 on an error, and then the loop does not run.
        const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            const auto* row = reinterpret_cast<const OPTIONROW*>(GetListItemRecord(dialog, IDC_COLADJ_OBJECT_LIST, i));
            if (row && row->hd.nId == oem.ColorAdjustMFP.nMatchType) {
                // LB_SETCURSEL sends the dialog no LBN_SELCHANGE, so this does not act like an
                // object change made by the user.
                SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            }
        }
    }
}

// Default: the fields of the mode (in mode 1 of the object chosen in the dialog) from the printer's
// defaults, each that differs copied.
void DefaultPage(HWND page, const UICONTEXT* ctx, OEMDEV* oem)
{
    SetFocusToDlgItem(page, IDC_COLADJ_MATCHING_DEFAULT);
    OEMDEV defaults;
    // Without the printer's defaults nothing is changed, neither settings nor controls.
    if (!GetSheetDefaultOEMDev(ctx, &defaults)) {
        return;
    }
    COLORADJUSTMFP& now = oem->ColorAdjustMFP;
    const COLORADJUSTMFP& from = defaults.ColorAdjustMFP;
    COLORMATCHADJ* target = nullptr;
    const COLORMATCHADJ* source = nullptr;
    // The list's selection decides, not nMatchType. For the figure object or no selection `target`
    // stays null: nothing is copied, but the dialog and the page are still brought in line with
    // the settings.
    if (now.nMatchSettings == 1) {
        const LONG object = DialogObject(page);
        if (object == 0) {
            target = &now.EachText.Match;
            source = &from.EachText.Match;
        } else if (object == 1) {
            target = &now.EachPhoto.Match;
            source = &from.EachPhoto.Match;
        }
    } else {
        target = &now.MatchAll;
        source = &from.MatchAll;
    }
    bool copied = false;
    if (target) {
        // Compared before the copy, since afterwards the two are equal; the result decides whether
        // the constraints run and the easy set is marked.
        copied = target->nType != source->nType || target->nBrightness != source->nBrightness ||
                 target->nContrast != source->nContrast || target->nSaturation != source->nSaturation;
        *target = *source;
    }
    // The dialog goes first, then the page shows the fields of the settings' own object, so list
    // and numbers agree.
    SyncDialog(page, *oem);
    ShowFields(page, MatchFields(oem));
    if (copied) {
        DoConstraints(0, page, nullptr, 0, -1);
        DispHintControl(page, ctx, IDD_COLOR_ADJUST_MATCHING);
        SetEasySetUntitled(page, oem);
    }
    RefreshColAdjPageState(page, ctx, EnableColAdjMatchingPage);
    InvalidateRect(page, nullptr, TRUE);
}

void DrawTypeItem(const DRAWITEMSTRUCT* item)
{
    FillItemBackground(item, 0);
    // itemID is -1 when the combo has no row to draw, as after ShowFields clears the selection;
    // then only the background and the focus are drawn.
    if (item->itemID != static_cast<UINT>(-1) && item->itemData) {
        const auto* row = reinterpret_cast<const OPTIONROW*>(item->itemData);
        DrawItemIconText(item, row->hd.nFlag ? row->hd.dwIconId : 0, row->szText);
    }
    // Drawn last so that the icon and text do not cover it.
    if (item->itemState & ODS_FOCUS) {
        DrawItemFocusRect(item, 0);
    }
}

// A sample picture: the page's background, then the picture with its own adjustment only.
void DrawSample(HWND page, const DRAWITEMSTRUCT* item, const Adjustment& a)
{
    // Needed even when no picture follows: samples are invalidated without erasing, and an old
    // picture would stay visible.
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
    const COLORMATCHADJ* fields = MatchFields(GetSheetOEMDev(GetDlgUIContext(page)));
    if (!fields) {
        return;
    }
    // The value comes from the settings, not from the edit, so a number being typed shows in the
    // sample only once EditChanged has stored it.
    const int v = fields->*a.field;
    // The other two values are passed as 0: with contrast 3 and saturation 5, the contrast sample
    // is drawn with 0, 3, 0.
    DrawColAdjSample(item->hDC, item->rcItem, a.image, a.mask, a.field == &COLORMATCHADJ::nBrightness ? v : 0,
                     a.field == &COLORMATCHADJ::nContrast ? v : 0, a.field == &COLORMATCHADJ::nSaturation ? v : 0);
}

void DrawPageItem(HWND page, const DRAWITEMSTRUCT* item)
{
    const int id = static_cast<int>(item->CtlID);
    if (id == IDC_COLADJ_MATCH_TYPE) {
        DrawTypeItem(item);
        return;
    }
    for (const Adjustment& a : kAdjustments) {
        if (id == a.sample) {
            DrawSample(page, item, a);
            return;
        }
    }
    for (int stop : kStopIcons) {
        if (id == stop) {
            ReqDrawStopInfoIcon(page, id, item, GetStopIconTbl());
        }
    }
}

void InitDialog(HWND page, const UICONTEXT* ctx)
{
    // Put in place before the other steps, so that the page's context is there for whatever
    // messages follow.
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    STOPICONINFO* icons = GetStopIconTbl();
    StoreStopIconRect(page, icons);
    for (int stop : kStopIcons) {
        RecreateStopIconTip(page, stop, icons);
    }
    // Runs the constraints for the page as a whole, with no control id. The values are not loaded
    // here; that waits for WM_COLADJ_REFRESH.
    DoConstraints(0, page, nullptr, 0, -1);
}

}  // namespace

// The steps go from general to strict, and a later one overrides an earlier: the icons follow
// `show`, a hosted sheet then hides them again with the numbers, and a locked document disables
// what is left.
void EnableColAdjMatchingPage(HWND page, BOOL show)
{
    const UICONTEXT* ctx = GetDlgUIContext(page);
    // Only the icons of the three numbers follow `show`; the matching type's icon is not touched
    // here.
    for (int stop : {IDC_COLADJ_BRIGHTNESS_STOP, IDC_COLADJ_CONTRAST_STOP, IDC_COLADJ_SATURATION_STOP}) {
        ShowAndEnableDlgItem(page, stop, show);
    }
    if (!IsUICoreInstance(ctx)) {
        for (int id : kHostedHidden) {
            ShowAndEnableDlgItem(page, id, FALSE);
        }
    }
    // This step only disables; the controls stay visible so that the settings can still be read.
    if (!IsDocChangeAllowed(ctx)) {
        for (int id : kLockList) {
            EnableWindow(GetDlgItem(page, id), FALSE);
        }
    }
}

namespace {

BOOL OnInit(HWND page, const UICONTEXT* ctx)
{
    InitDialog(page, ctx);
    return TRUE;
}

// The type combo's rows are 16 high; every row is answered.
BOOL OnMeasure(HWND, MEASUREITEMSTRUCT* item)
{
    if (item && static_cast<int>(item->CtlID) == IDC_COLADJ_MATCH_TYPE) {
        item->itemHeight = 16;
    }
    return TRUE;
}

BOOL OnDraw(HWND page, const DRAWITEMSTRUCT* item)
{
    DrawPageItem(page, item);
    return TRUE;
}

// Without the sheet's settings only the enabling is answered.
BOOL OnCommand(HWND page, WORD id, WORD code)
{
    const UICONTEXT* ctx = GetDlgUIContext(page);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return FALSE;
    }
    if (id == IDC_COLADJ_MATCHING_DEFAULT) {
        DefaultPage(page, ctx, oem);
        return TRUE;
    }
    if (id == IDC_COLADJ_MATCH_TYPE) {
        // CBN_SELENDOK comes when a choice is accepted, so moving through the open list or
        // cancelling it does not run the constraints.
        if (code == CBN_SELENDOK) {
            TypeChosen(page, ctx, oem);
        }
        return TRUE;
    }
    for (const Adjustment& a : kAdjustments) {
        if (id == a.edit && code == EN_CHANGE) {
            // The fields may be null here; EditChanged still cuts the text and then stores
            // nothing.
            EditChanged(page, a, MatchFields(oem));
            return TRUE;
        }
    }
    return FALSE;
}

BOOL OnMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result)
{
    // Handled before the settings are looked up, because the enabling step works without them.
    if (message == WM_COLADJ_ENABLE) {
        EnableColAdjMatchingPage(page, static_cast<BOOL>(wParam));
        *result = TRUE;
        return TRUE;
    }
    if (message != WM_COLADJ_REFRESH && message != WM_COLADJ_SAVE && message != WM_HSCROLL) {
        return FALSE;
    }
    const UICONTEXT* ctx = GetDlgUIContext(page);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return FALSE;
    }
    if (message == WM_COLADJ_REFRESH) {
        RefreshPage(page, ctx);
        *result = TRUE;
        return TRUE;
    }
    if (message == WM_COLADJ_SAVE) {
        const LRESULT accepted = SavePage(page, oem);
        // A dialog procedure's return value only says that the message was handled, so the answer
        // for SendMessage has to go through DWLP_MSGRESULT.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, accepted);
        *result = accepted;
        return TRUE;
    }
    for (const Adjustment& a : kAdjustments) {
        // lParam is the handle of the trackbar that moved; a scroll from any other window is
        // answered without a change.
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(page, a.bar)) {
            BarMoved(page, a, MatchFields(oem));
        }
    }
    *result = TRUE;
    return TRUE;
}

// A tab of the colour adjustment dialog: the device hook alone.
constexpr SubDlgClass kPage{
    .frame = {.templateId = IDD_COLOR_ADJUST_MATCHING, .editsNoSettings = true},
    .onInit = OnInit,
    .onCommand = OnCommand,
    .onMeasure = OnMeasure,
    .drawOwn = OnDraw,
    .helpMap = kHelpMap,
    .ownHelpButton = true,
    .onMessage = OnMessage,
};

}  // namespace

INT_PTR CALLBACK Prc_DlgColAdjMatchingProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The shared frame runs the page from the table above and calls its handlers; the page keeps
    // no state of its own beyond the context in DWLP_USER.
    return RunSubDlgProc(kPage, page, message, wParam, lParam);
}
