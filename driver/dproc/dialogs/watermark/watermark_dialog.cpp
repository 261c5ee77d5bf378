/*
 * Runs the watermark editor, in which each list row owns a WMLISTITEM record while the row at
 * wWmkListPos is edited in the sheet's WmkInfo. Init builds the rows from the sheet's order and
 * its two watermark lists, SyncCurrent loads the current record and LoadControls shows it. Control
 * changes go into WmkInfo and the preview, and SwitchCurrent stores WmkInfo in its row before
 * another row becomes current. DialogOk alone copies the rows into the sheet's lists; Destroy
 * frees them. The handlers share g_state, WmkInfo and the shared or personal flag in the sheet's
 * work area.
 */
#include "dproc/dialogs/watermark/watermark_dialog.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/system/field_text.h"
#include "common/system/printer_info.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/stamps/stamp_dlg_common.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/dialogs/watermark/watermark_ids.h"
#include "dproc/dialogs/watermark/watermark_view.h"
#include "dproc/exports.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/settings_file/setting_rec.h"
#include "dproc/sheet/carried_text.h"
#include "dproc/sheet/combo_tips.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/font_name_list.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/sheet/tool_tips.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/driver_facts.h"
#include "dproc/store/watermark_sets.h"
#include "dproc/store/watermark_store.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/watermark_lists.h"
#include "winplat/commdlg.h"

namespace {

constexpr LONG kSizeMin = kWmkSizeMin;
constexpr LONG kSizeMax = kWmkSizeMax;
constexpr LONG kAngleLimit = kWmkAngleLimit;
constexpr LONG kPosLimit = kWmkPosLimit;
// One more than the 60 characters Init allows at most in the name edit; the name buffers add
// another for the terminator.
constexpr int kNameChars = 61;
// The text edit is read whole up to what the record holds (its limit comes from the model's input
// rule and may exceed the name's), so that nothing typed is cut off unseen.
constexpr int kTextChars = static_cast<int>(sizeof(WMINFO::szWmkStr) / sizeof(WCHAR)) - 1;
// Lies in the byte above the 24-bit colour: a picked red 0x0000FF is kept as 0xFF0000FF and so
// differs from the plain value. PickColour sets the marker and LoadControls tests for it.
constexpr COLORREF kPickedMarker = 0xFF000000;
// MessageStr entries: the caption of every box (the product name) and "the value is out of range".
constexpr int kCaption = 0;
constexpr int kOutOfRange = 2;

// WM_HELP and WM_CONTEXTMENU: {control, help context} pairs ended by {0, 0}.
const DWORD kHelpMap[] = {IDC_WATERMARK_CURRENT_LABEL,
                          5250,
                          IDC_WATERMARK_LIST,
                          5250,
                          IDC_WATERMARK_UP,
                          5250,
                          IDC_WATERMARK_DOWN,
                          5250,
                          IDC_WATERMARK_NAME_LABEL,
                          5110,
                          IDC_WATERMARK_NAME,
                          5110,
                          IDC_WATERMARK_TEXT_LABEL,
                          5120,
                          IDC_WATERMARK_TEXT,
                          5120,
                          IDC_WATERMARK_ADD,
                          5260,
                          IDC_WATERMARK_DELETE,
                          5270,
                          IDC_WATERMARK_PICTURE_1,
                          5190,
                          IDC_WATERMARK_PICTURE_2,
                          5190,
                          IDC_WATERMARK_POS_Y_BAR,
                          5190,
                          IDC_WATERMARK_POS_X_BAR,
                          5190,
                          1698,
                          5190,
                          1699,
                          5190,
                          1700,
                          5190,
                          1701,
                          5190,
                          IDC_WATERMARK_POSITION_GROUP,
                          5200,
                          IDC_WATERMARK_POS_X_LABEL,
                          5210,
                          IDC_WATERMARK_POS_X,
                          5210,
                          IDC_WATERMARK_POS_X_SPIN,
                          5210,
                          1445,
                          5210,
                          IDC_WATERMARK_POS_Y_LABEL,
                          5220,
                          IDC_WATERMARK_POS_Y,
                          5220,
                          IDC_WATERMARK_POS_Y_SPIN,
                          5220,
                          1449,
                          5220,
                          IDC_WATERMARK_CENTER,
                          5230,
                          IDC_WATERMARK_ANGLE_LABEL,
                          5160,
                          IDC_WATERMARK_ANGLE,
                          5160,
                          IDC_WATERMARK_ANGLE_SPIN,
                          5160,
                          IDC_WATERMARK_ANGLE_UNIT,
                          5160,
                          IDC_WATERMARK_FONT_LABEL,
                          5130,
                          IDC_WATERMARK_FONT,
                          5130,
                          IDC_WATERMARK_STYLE_LABEL,
                          5150,
                          IDC_WATERMARK_STYLE,
                          5150,
                          IDC_WATERMARK_COLOR_LABEL,
                          5170,
                          IDC_WATERMARK_COLOR,
                          5170,
                          IDC_WATERMARK_SIZE_LABEL,
                          5140,
                          IDC_WATERMARK_SIZE,
                          5140,
                          IDC_WATERMARK_SIZE_SPIN,
                          5140,
                          IDC_WATERMARK_SIZE_RANGE,
                          5140,
                          IDC_WATERMARK_FRAME_LABEL,
                          5180,
                          IDC_WATERMARK_FRAME,
                          5180,
                          IDC_WATERMARK_DENSITY_LABEL,
                          5280,
                          IDC_WATERMARK_DENSITY_SAMPLE,
                          5280,
                          IDC_WATERMARK_DENSITY_LIGHT,
                          5280,
                          IDC_WATERMARK_DENSITY,
                          5280,
                          IDC_WATERMARK_DENSITY_DARK,
                          5280,
                          IDC_WATERMARK_SHARING,
                          5240,
                          IDC_WATERMARK_TRANSPARENT,
                          5030,
                          IDC_WATERMARK_FIRST_PAGE,
                          5040,
                          IDC_WATERMARK_REPEAT,
                          5050,
                          IDC_WATERMARK_DEFAULT,
                          9510,
                          IDC_WATERMARK_PREVIEW,
                          kNoHelpTopic,
                          1069,
                          kNoHelpTopic,
                          0,
                          0};

// What one open dialog keeps (one watermark dialog is open at a time in a process).
struct DialogState {
    // Made in Init before the tool tips are set, and handed to each DoConstraints call.
    HWND toolWnd = nullptr;
    WMARKVIEW* view = nullptr;  // the sheet's (the Watermarks/Forms page's), or the dialog's own
    // True when Init had to allocate the view. Only then does Destroy free it, since a view taken
    // from the sheet belongs to the sheet.
    bool ownView = false;
    // False until LoadControls has filled the edits, and again during each refill; FieldChanged
    // ignores changes meanwhile.
    bool started = false;
};
// Destroy resets it, so the next dialog starts without a view and with started false.
DialogState g_state;
// The colour chooser's 16 custom colours for a dialog opened without a sheet work area (the sheet
// keeps its own, made white by the Watermarks/Forms page).
COLORREF g_customColours[16];

// The work area is packed: its colours are copied through an aligned array.
BYTE* CustomColoursOf(HWND dialog)
{
    // The result points into the sheet's packed work area or at the process-wide array. It is
    // typed as bytes because the first need not be aligned for COLORREF, so copy the 16 colours
    // with memcpy instead of indexing them.
    SHEETWORK* work = GetSheetWork(GetDlgUIContext(dialog));
    return work ? reinterpret_cast<BYTE*>(work->aCustColors) : reinterpret_cast<BYTE*>(g_customColours);
}

// The colour chooser for "WM_ColorSetting", starting from the current colour: the chosen colour
// with the picked-colour marker, or false when the user cancelled.
bool PickColour(HWND dialog, COLORREF current, COLORREF* out)
{
    // The chooser works on 24-bit colours, so the marker byte comes off here and goes back on the
    // result: 0xFF336699 goes in as 0x336699.
    const COLORREF plain = current & 0xFFFFFF;
    BYTE* kept = CustomColoursOf(dialog);
    COLORREF custom[16];
    std::memcpy(custom, kept, sizeof custom);
    // A current colour missing from the 16 custom slots takes slot 0 and replaces what was there;
    // one already present leaves the slots as they are.
    if (std::find(std::begin(custom), std::end(custom), plain) == std::end(custom)) {
        custom[0] = plain;
    }
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = dialog;
    cc.rgbResult = plain;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;
    const BOOL chosen = ChooseColorW(&cc);
    // Copied back before the result is tested, so what the chooser left in the slots is kept after
    // a cancel too.
    std::memcpy(kept, custom, sizeof custom);
    if (!chosen) {
        return false;
    }
    *out = (cc.rgbResult & 0xFFFFFF) | 0xFF000000;
    return true;
}

// On these two DoConstraints results the callers put the old value back or keep the dialog open;
// any other result lets the change stand.
bool Refused(LONG r) { return r == 100 || r == 101; }
// Missing model information counts as not colour, and the dialog then offers the density trackbar
// in place of the colour combo.
bool IsColorModel()
{
    const MODELINFO* mi = GetModelInfo();
    return mi && mi->bColorDevice;
}

const UICONTEXT* Ctx(HWND dialog) { return GetDlgUIContext(dialog); }
OEMDEV* Oem(HWND dialog) { return GetSheetOEMDev(Ctx(dialog)); }
SHEETWORK* Work(HWND dialog) { return GetSheetWork(Ctx(dialog)); }

// Gives false for a personal watermark and also when there is no work area.
bool SharedState(HWND dialog)
{
    const SHEETWORK* w = Work(dialog);
    return w && (w->dwDlgMode & kWMarkSharedFlag);
}
// Both flags are cleared before one is set, so exactly one of them is on and the other bits of
// dwDlgMode survive. Without a work area nothing is stored.
void SetSharedState(HWND dialog, bool shared)
{
    if (SHEETWORK* w = Work(dialog)) {
        LONG mode = w->dwDlgMode & ~(kWMarkSharedFlag | kWMarkPersonalFlag);
        w->dwDlgMode = mode | (shared ? kWMarkSharedFlag : kWMarkPersonalFlag);
    }
}

HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_WATERMARK_LIST); }
int RowCount(HWND dialog) { return static_cast<int>(SendMessageW(List(dialog), LB_GETCOUNT, 0, 0)); }
int Selected(HWND dialog) { return static_cast<int>(SendMessageW(List(dialog), LB_GETCURSEL, 0, 0)); }
// Null means an index outside the list, a row whose record could not be allocated, or one already
// cleared by Destroy, so test the result before reading through it.
WMLISTITEM* Row(HWND dialog, int index)
{
    const LRESULT data = SendMessageW(List(dialog), LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    return data == LB_ERR ? nullptr : reinterpret_cast<WMLISTITEM*>(data);
}
// LB_SETCURSEL sends no LBN_SELCHANGE, so a selection made from code does not run
// SelectionChanged.
void Select(HWND dialog, int index) { SendMessageW(List(dialog), LB_SETCURSEL, static_cast<WPARAM>(index), 0); }

// Uses the index that LB_ADDSTRING returns, since a sorting list box may put the row elsewhere
// than last. A negative result means that no row was added and the record still belongs to the
// caller.
int AddRow(HWND dialog, LPCWSTR title, WMLISTITEM* item)
{
    const int at = static_cast<int>(SendMessageW(List(dialog), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title)));
    if (at >= 0) {
        SendMessageW(List(dialog), LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(item));
    }
    return at;
}

// LPTR zeroes the memory, so a new record is personal and empty until its fields are set. It has
// to be freed with LocalFree.
WMLISTITEM* NewItem()
{
    return static_cast<WMLISTITEM*>(LocalAlloc(LPTR, sizeof(WMLISTITEM)));  // owned by its list row
}

void Repaint(HWND dialog) { InvalidateRect(GetDlgItem(dialog, IDC_WATERMARK_PREVIEW), nullptr, FALSE); }
void Hint(HWND dialog) { DispHintControl(dialog, Ctx(dialog), IDD_WATERMARK); }

// Enables or disables a control (enabled only while visible). A control that holds the keyboard
// focus hands it on first, to the next enabled tab stop (`backwards`: the previous one), so the
// keyboard user is never left on a dead control.
void EnableItem(HWND dialog, int id, bool enable, bool backwards = false)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        return;
    }
    // GetNextDlgTabItem can come round to the control itself when there is no other enabled tab
    // stop; the focus then stays where it is.
    if (!enable && IsWindowEnabled(control) && GetFocus() == control) {
        if (HWND next = GetNextDlgTabItem(dialog, control, backwards ? TRUE : FALSE); next && next != control) {
            SetFocus(next);
        }
    }
    EnableDlgItemIfVisible(dialog, id, enable ? TRUE : FALSE);
}

// The view gets the current record before the repaint, so that the preview drawn next works from
// it.
void RefreshView(HWND dialog)
{
    if (const OEMDEV* oem = Oem(dialog)) {
        SetWMarkViewFont(g_state.view, oem->WmkInfo);
    }
    Repaint(dialog);
}

// ---------------------------------------------------------------- numbers

bool ReadNumber(HWND dialog, int id, LONG lo, LONG hi, LONG* out)
{
    // An empty edit, a lone minus, any other character that is not a digit, or a value outside lo
    // to hi gives false and leaves the caller's variable untouched, so a half-typed number changes
    // nothing.
    WCHAR text[16] = {};
    GetDlgItemTextW(dialog, id, text, static_cast<int>(std::size(text)));
    if (text[0] == 0) {
        return false;
    }
    LONG v = 0;
    int i = text[0] == u'-' ? 1 : 0;
    if (text[i] == 0) {
        return false;
    }
    for (; text[i]; ++i) {
        // The test on v comes before the multiplication, so v reaches at most 100000 x 10 + 9 =
        // 1000009 and cannot overflow a LONG. The range test after the loop decides about what is
        // left.
        if (text[i] < u'0' || text[i] > u'9' || v > 100000) {
            return false;
        }
        v = v * 10 + (text[i] - u'0');
    }
    v = text[0] == u'-' ? -v : v;
    if (v < lo || v > hi) {
        return false;
    }
    *out = v;
    return true;
}

// TRUE makes the value signed again: -45 cast to UINT shows as -45 and not as 4294967251. Setting
// the text also raises EN_CHANGE, through which FieldChanged stores the number.
void SetNumber(HWND dialog, int id, LONG v) { SetDlgItemInt(dialog, id, static_cast<UINT>(v), TRUE); }

// ---------------------------------------------------------------- enabled states

void RefreshState(HWND dialog)
{
    const UICONTEXT* ctx = Ctx(dialog);
    const OEMDEV* oem = Oem(dialog);
    if (!oem) {
        return;
    }
    // Counted from the rows and not from the sheet's lists, which keep their old content until OK.
    // A row without a record is in neither count.
    int pub = 0;
    int per = 0;
    for (int i = 0; i < RowCount(dialog); ++i) {
        if (const WMLISTITEM* r = Row(dialog, i)) {
            (r->bPublic ? pub : per) += 1;
        }
    }
    // Personal comes first and shared second. AddWMark reads nSecond as the shared count, so this
    // function must have run since the rows last changed.
    GetWatermarkCounters() = WatermarkCounters{per, pub};
    const bool p = HasWMarkAdminRight(ctx) != 0;
    const bool empty = RowCount(dialog) == 0;
    const bool shared = SharedState(dialog);
    // ResetToDefault looks the key up in the default table. A shared watermark that has one can be
    // neither deleted nor made personal.
    const bool builtIn = oem->WmkInfo.szKey[0] != 0;
    // Personal watermarks can be edited without the right, shared ones only with it; an empty list
    // leaves nothing to edit.
    const bool fields = !empty && (!shared || p);
    for (int id : {IDC_WATERMARK_NAME, IDC_WATERMARK_TEXT, IDC_WATERMARK_FONT, IDC_WATERMARK_STYLE, IDC_WATERMARK_COLOR,
                   IDC_WATERMARK_DENSITY, IDC_WATERMARK_SIZE, IDC_WATERMARK_SIZE_SPIN, IDC_WATERMARK_ANGLE,
                   IDC_WATERMARK_ANGLE_SPIN, IDC_WATERMARK_FRAME, IDC_WATERMARK_POS_Y_BAR, IDC_WATERMARK_POS_X_BAR,
                   IDC_WATERMARK_POS_X, IDC_WATERMARK_POS_X_SPIN, IDC_WATERMARK_POS_Y, IDC_WATERMARK_POS_Y_SPIN,
                   IDC_WATERMARK_CENTER}) {
        EnableItem(dialog, id, fields);
    }
    // The change needs room on the side it goes to: a shared watermark needs a free personal place
    // and no key, a personal one a free shared place. The right is required both ways.
    const bool sharing =
        !empty && p &&
        (shared ? (per < static_cast<int>(kMaxPrivateWMarks) && !builtIn) : pub < static_cast<int>(kMaxPublicWMarks));
    EnableItem(dialog, IDC_WATERMARK_SHARING, sharing);
    // With the right, room on either side is enough, because AddWMark makes a personal watermark
    // when the shared places are full. Without it only the personal places count.
    const bool add = p ? (pub < static_cast<int>(kMaxPublicWMarks) || per < static_cast<int>(kMaxPrivateWMarks))
                       : per < static_cast<int>(kMaxPrivateWMarks);
    EnableItem(dialog, IDC_WATERMARK_ADD, add);
    EnableItem(dialog, IDC_WATERMARK_DELETE, !empty && (!shared || (p && !builtIn)));
    EnableItem(dialog, IDC_WATERMARK_UP, oem->wWmkListPos >= 1);
    // With three rows the last position is 2, and 2 + 1 < 3 is false, so the button goes off
    // there. Its focus is handed to the previous tab stop.
    EnableItem(dialog, IDC_WATERMARK_DOWN, oem->wWmkListPos + 1 < pub + per, true);
    for (int id : {IDC_WATERMARK_TRANSPARENT, IDC_WATERMARK_FIRST_PAGE, IDC_WATERMARK_REPEAT, IDC_WATERMARK_DEFAULT}) {
        EnableItem(dialog, id, !empty);
    }
    // Comes last so that it overrides what was enabled above. EnableItem passes over ids that have
    // no control, and IDOK and IDCANCEL lie below 1000 and are not touched.
    if (!IsDocChangeAllowed(ctx)) {
        for (int id = 1000; id < 2300; ++id) {
            if (id != IDC_WATERMARK_PREVIEW) {
                EnableItem(dialog, id, false);
            }
        }
    }
}

// ---------------------------------------------------------------- the fields

void LoadControls(HWND dialog)
{
    OEMDEV* oem = Oem(dialog);
    if (!oem) {
        return;
    }
    // A copy, so that nothing set off by filling one control can alter the values the later ones
    // are filled from.
    const WMINFO w = oem->WmkInfo;
    g_state.started = false;  // the edits' change handlers must not write while they are filled
    WCHAR text[130];
    GetFieldTextW(w.szWmkTitle, sizeof w.szWmkTitle, text, 32);
    SetDlgItemTextW(dialog, IDC_WATERMARK_NAME, text);
    GetFieldTextW(w.szWmkStr, sizeof w.szWmkStr, text, 130);
    SetDlgItemTextW(dialog, IDC_WATERMARK_TEXT, text);
    GetFieldTextW(w.szFontName, sizeof w.szFontName, text, 32);
    // A face the combo lacks gives CB_ERR, and CB_SETCURSEL with -1 clears the selection. The name
    // in the record stays until another face is chosen.
    const LRESULT face = SendDlgItemMessageW(dialog, IDC_WATERMARK_FONT, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(text));
    SendDlgItemMessageW(dialog, IDC_WATERMARK_FONT, CB_SETCURSEL, static_cast<WPARAM>(face), 0);
    SetNumber(dialog, IDC_WATERMARK_SIZE, w.wSize);
    SelectOptionCombo(dialog, IDC_WATERMARK_STYLE, w.nStyle);
    SetNumber(dialog, IDC_WATERMARK_ANGLE, w.nAngle);
    if (IsColorModel()) {
        // A colour the combo does not take, but which carries the picked marker, selects the entry
        // with value -1, the one that opens the chooser in ChoiceChanged.
        if (!SelectOptionCombo(dialog, IDC_WATERMARK_COLOR, static_cast<LONG>(w.crColor)) &&
            (w.crColor & kPickedMarker) == kPickedMarker) {
            SelectOptionCombo(dialog, IDC_WATERMARK_COLOR, -1);
        }
    } else {
        // The bar runs against the grey value: grey 200 gives position 55, and BarMoved turns 55
        // back into 200. Red stands for all three parts, which are equal in the greys made there.
        SendDlgItemMessageW(dialog, IDC_WATERMARK_DENSITY, TBM_SETPOS, TRUE, 255 - GetRValue(w.crColor));
    }
    SelectOptionCombo(dialog, IDC_WATERMARK_FRAME, w.wFrame);
    SetNumber(dialog, IDC_WATERMARK_POS_X, w.ptWmkPos.x);
    SendDlgItemMessageW(dialog, IDC_WATERMARK_POS_X_BAR, TBM_SETPOS, TRUE, w.ptWmkPos.x);
    SetNumber(dialog, IDC_WATERMARK_POS_Y, w.ptWmkPos.y);
    // The Y bar holds the offset with its sign turned round: 30 in the edit is -30 on the bar.
    // FieldChanged, BarMoved and SpinTurned keep the same rule.
    SendDlgItemMessageW(dialog, IDC_WATERMARK_POS_Y_BAR, TBM_SETPOS, TRUE, -w.ptWmkPos.y);
    CheckDlgButton(dialog, IDC_WATERMARK_SHARING, SharedState(dialog) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_WATERMARK_TRANSPARENT, w.bBkGrnd ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_WATERMARK_FIRST_PAGE, w.bFstPg ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_WATERMARK_REPEAT, w.bMultiStamp ? BST_CHECKED : BST_UNCHECKED);
    // EN_CHANGE is sent during the calls above and not posted, so all of it has gone by when the
    // flag is set again.
    g_state.started = true;
    RefreshState(dialog);
}

// The name must be there and differ from every other row's title; then every field is read back.
// 0, or the control to put the focus on.
int CollectControls(HWND dialog)
{
    // Only the name, the text and the four numbers are read here. The font, style, colour, frame
    // and check boxes are written to the record by their own handlers as they change.
    OEMDEV* oem = Oem(dialog);
    WCHAR name[kNameChars + 1] = {};
    GetDlgItemTextW(dialog, IDC_WATERMARK_NAME, name, kNameChars + 1);
    if (name[0] == 0) {
        ShowMsgBoxNum(dialog, kCaption, 140, 0, MB_OK | MB_ICONWARNING, 0, 0);
        return IDC_WATERMARK_NAME;
    }
    WCHAR cut[32];
    CopyWideCut(cut, 32, name);
    for (int i = 0; i < RowCount(dialog); ++i) {
        // The edited row is passed over, or its own title would count as a duplicate. Titles have
        // to differ because FillList finds a record by the title in its order entry.
        if (i == oem->wWmkListPos) {
            continue;
        }
        WCHAR other[64] = {};
        // A title of 64 or more units is not fetched, which keeps the copy inside the buffer. The
        // empty text left in that case matches no name, since an empty name was refused above.
        if (SendMessageW(List(dialog), LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) < 64) {
            SendMessageW(List(dialog), LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(other));
        }
        if (lstrcmpW(other, cut) == 0) {
            ShowMsgBoxStr(dialog, kCaption, 180, 0, MB_OK | MB_ICONWARNING, cut, nullptr);
            return IDC_WATERMARK_NAME;
        }
    }
    SetFieldTextW(oem->WmkInfo.szWmkTitle, sizeof oem->WmkInfo.szWmkTitle, cut);
    WCHAR text[kTextChars + 1] = {};
    GetDlgItemTextW(dialog, IDC_WATERMARK_TEXT, text, kTextChars + 1);
    if (text[0] == 0) {
        ShowMsgBoxNum(dialog, kCaption, 141, 0, MB_OK | MB_ICONWARNING, 0, 0);
        return IDC_WATERMARK_TEXT;
    }
    SetFieldTextW(oem->WmkInfo.szWmkStr, sizeof oem->WmkInfo.szWmkStr, text);
    LONG v = 0;
    // Each number is stored as soon as it passes, and the first that fails ends the reading with
    // its control's id. No box is shown for numbers here; DialogOk tests them beforehand and shows
    // its own.
    if (!ReadNumber(dialog, IDC_WATERMARK_SIZE, kSizeMin, kSizeMax, &v)) {
        return IDC_WATERMARK_SIZE;
    }
    oem->WmkInfo.wSize = static_cast<WORD>(v);
    if (!ReadNumber(dialog, IDC_WATERMARK_ANGLE, -kAngleLimit, kAngleLimit, &v)) {
        return IDC_WATERMARK_ANGLE;
    }
    oem->WmkInfo.nAngle = static_cast<SHORT>(v);
    if (!ReadNumber(dialog, IDC_WATERMARK_POS_X, -kPosLimit, kPosLimit, &v)) {
        return IDC_WATERMARK_POS_X;
    }
    oem->WmkInfo.ptWmkPos.x = v;
    if (!ReadNumber(dialog, IDC_WATERMARK_POS_Y, -kPosLimit, kPosLimit, &v)) {
        return IDC_WATERMARK_POS_Y;
    }
    oem->WmkInfo.ptWmkPos.y = v;
    return 0;
}

// ---------------------------------------------------------------- the list

void FillList(HWND dialog)
{
    const SHEETWORK* w = Work(dialog);
    if (!w || !w->pWMarkOrder) {
        return;
    }
    // LB_RESETCONTENT does not free the records behind the rows, so this may run only while no row
    // owns one, as when Init calls it.
    SendMessageW(List(dialog), LB_RESETCONTENT, 0, 0);
    const WMORDER* order = w->pWMarkOrder;
    // The order list gives the sequence of the rows, and bPublic tells which of the two lists
    // holds the content. An entry whose title is not found there keeps its title and a zeroed
    // record.
    for (DWORD i = 0; i < w->dwWMarkOrderCount; ++i) {
        WMORDER e;
        // Copied bytewise, so the entry's address needs no particular alignment; DialogOk writes
        // the entries in the same way.
        std::memcpy(&e, &order[i], sizeof e);
        WMLISTITEM* item = NewItem();
        if (item) {
            item->bPublic = e.bPublic ? 1 : 0;
            const WMINFO* set = e.bPublic ? w->pPublicWMarks : w->pPrivateWMarks;
            const DWORD n = e.bPublic ? w->dwPublicWMarkCount : w->dwPrivateWMarkCount;
            for (DWORD j = 0; set && j < n; ++j) {
                if (FieldTextEqualsW(set[j].szWmkTitle, sizeof set[j].szWmkTitle, e.szName)) {
                    item->info = set[j];
                    break;
                }
            }
        }
        WCHAR title[32];
        GetFieldTextW(e.szName, sizeof e.szName, title, 32);
        AddRow(dialog, title, item);
    }
}

// Makes the row at wWmkListPos current (the settings from its record).
void SyncCurrent(HWND dialog)
{
    OEMDEV* oem = Oem(dialog);
    // Works from the row to the settings: WmkInfo and the shared flag are replaced by what the row
    // holds. The edits and combos are not filled here, so callers follow with LoadControls where
    // the controls must change too.
    const int rows = RowCount(dialog);
    if (rows > 0) {
        // A position past the end, say 5 with three rows, falls back to row 0. That alters the
        // sheet's settings, so the sheet is told of a change.
        if (oem->wWmkListPos >= rows) {
            oem->wWmkListPos = 0;
            SendMessageW(GetParent(dialog), PSM_CHANGED, reinterpret_cast<WPARAM>(dialog), 0);
            SetEasySetUntitled(dialog, oem);
        }
        if (const WMLISTITEM* r = Row(dialog, oem->wWmkListPos)) {
            if (std::memcmp(&oem->WmkInfo, &r->info, sizeof(WMINFO)) != 0) {
                oem->WmkInfo = r->info;
            }
            SetSharedState(dialog, r->bPublic != 0);
        }
        Select(dialog, oem->wWmkListPos);
    }
    RefreshState(dialog);
}

// Stores the edited watermark in its row and makes the selected row current. False when the
// fields do not pass (the focus is on the faulty one).
bool SwitchCurrent(HWND dialog)
{
    OEMDEV* oem = Oem(dialog);
    // An empty list has nothing to store and counts as success, while rows without a selection
    // leave nothing to switch to and count as failure.
    if (RowCount(dialog) == 0) {
        return true;
    }
    const int sel = Selected(dialog);
    if (sel < 0) {
        return false;
    }
    if (const int failed = CollectControls(dialog)) {
        SetFocusToDlgItem(dialog, failed);
        return false;
    }
    // The outgoing row is stored before the selected one overwrites the settings; the other order
    // would lose the edits. When both are the same row, this just saves the edits in it.
    if (WMLISTITEM* cur = Row(dialog, oem->wWmkListPos)) {
        cur->info = oem->WmkInfo;
        cur->bPublic = SharedState(dialog) ? 1 : 0;
    }
    if (const WMLISTITEM* next = Row(dialog, sel)) {
        oem->WmkInfo = next->info;
        SetSharedState(dialog, next->bPublic != 0);
    }
    // Moved last, because CollectControls and the store above go by the old position.
    oem->wWmkListPos = static_cast<WORD>(sel);
    return true;
}

// The selected row made current, then the rules asked about the list: a switch the fields refuse
// selects the old row again; a refused or declined rule puts the remembered row back. False when
// the switch failed.
bool SwitchAndCheck(HWND dialog)
{
    OEMDEV* oem = Oem(dialog);
    // Taken before SwitchCurrent moves the position, so that a refusal by the rules can go back to
    // it.
    const WORD remembered = oem->wWmkListPos;
    if (!SwitchCurrent(dialog)) {
        SyncCurrent(dialog);
        return false;
    }
    // The rules are asked with the new row already current. The function returns true even when
    // the old row was put back, and SelectionChanged then fills the controls from that row.
    if (Refused(DoConstraints(0, dialog, g_state.toolWnd, IDC_WATERMARK_LIST, -1))) {
        oem->wWmkListPos = remembered;
        SyncCurrent(dialog);
    }
    Hint(dialog);
    return true;
}

// After a failed switch the controls are left alone, so the entry can be corrected in the field
// that has the focus.
void SelectionChanged(HWND dialog)
{
    if (SwitchAndCheck(dialog)) {
        RefreshView(dialog);
        LoadControls(dialog);
    }
}

void AddWMark(HWND dialog)
{
    OEMDEV* oem = Oem(dialog);
    // The watermark being edited must pass its checks and be stored in its row first, because the
    // new one takes its place in the settings.
    if (!SwitchAndCheck(dialog)) {
        return;
    }
    WMLISTITEM* item = NewItem();
    if (!item) {
        return;
    }
    const auto& counters = GetWatermarkCounters();
    // Shared when the user has the right and a shared place is free, otherwise personal.
    item->bPublic = HasWMarkAdminRight(Ctx(dialog)) && counters.nSecond < static_cast<LONG>(kMaxPublicWMarks) ? 1 : 0;
    item->info = GetNewWatermarkTemplate();
    const int at = AddRow(dialog, u"", item);
    // No row took the record, so it is still owned here and has to be freed.
    if (at < 0) {
        LocalFree(item);
        return;
    }
    oem->wWmkListPos = static_cast<WORD>(at);
    Select(dialog, at);
    // Brings the template from the new row into the settings and counts the rows again with the
    // new one included.
    SyncCurrent(dialog);
    RefreshView(dialog);
    LoadControls(dialog);
    // Posted, so the focus moves only after the current command has been dealt with. TRUE says
    // that wParam is a control's handle and not a direction.
    PostMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_WATERMARK_NAME)), TRUE);
    DoConstraints(0, dialog, g_state.toolWnd, IDC_WATERMARK_LIST, -1);
}

void DeleteWMark(HWND dialog)
{
    OEMDEV* oem = Oem(dialog);
    const int sel = Selected(dialog);
    if (sel < 0) {
        return;
    }
    WCHAR title[64] = {};
    if (SendMessageW(List(dialog), LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0) < 64) {
        SendMessageW(List(dialog), LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(title));
    }
    if (ShowMsgBoxStr(dialog, kCaption, 320, 0, MB_YESNO | MB_ICONQUESTION, title, nullptr) != IDYES) {
        return;
    }
    // The record has to go while its row still exists; after the deletion the same index names the
    // following row.
    LocalFree(Row(dialog, sel));
    SendMessageW(List(dialog), LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
    const int rows = RowCount(dialog);
    // There is no row left for SyncCurrent to load, so the template becomes the current watermark.
    if (rows == 0) {
        oem->wWmkListPos = 0;
        oem->WmkInfo = GetNewWatermarkTemplate();
    } else {
        // The following row moves up into the gap and becomes current, or the one before it when
        // the last row went. Of three rows, deleting index 0 leaves 0 current and deleting index 2
        // gives 1.
        oem->wWmkListPos = static_cast<WORD>(sel < rows ? sel : rows - 1);
        SyncCurrent(dialog);
    }
    RefreshView(dialog);
    LoadControls(dialog);
    DoConstraints(0, dialog, g_state.toolWnd, 0, -1);
    Hint(dialog);
    RefreshState(dialog);
    DoConstraints(0, dialog, g_state.toolWnd, IDC_WATERMARK_LIST, -1);
}

// The record pointer moves together with the title, so nothing is allocated or freed, and WmkInfo
// goes on describing the same watermark at its new position.
void MoveRow(HWND dialog, int by)
{
    OEMDEV* oem = Oem(dialog);
    const int sel = Selected(dialog);
    const int to = sel + by;
    // The selection is tested on its own because -1 moved down by one would give 0, a valid index.
    if (sel < 0 || to < 0 || to >= RowCount(dialog)) {
        return;
    }
    WCHAR title[64] = {};
    if (SendMessageW(List(dialog), LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0) < 64) {
        SendMessageW(List(dialog), LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(title));
    }
    WMLISTITEM* item = Row(dialog, sel);
    SendMessageW(List(dialog), LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
    // With the row already taken out, the target index is right in both directions: moving A down
    // in A B C gives B C and then B A C, moving C up gives A B and then A C B.
    SendMessageW(List(dialog), LB_INSERTSTRING, static_cast<WPARAM>(to), reinterpret_cast<LPARAM>(title));
    SendMessageW(List(dialog), LB_SETITEMDATA, static_cast<WPARAM>(to), reinterpret_cast<LPARAM>(item));
    Select(dialog, to);
    oem->wWmkListPos = static_cast<WORD>(to);
    RefreshState(dialog);
}

void ResetToDefault(HWND dialog)
{
    OEMDEV* oem = Oem(dialog);
    // Every field goes back to the template except the name and the text, which are read from the
    // edits and put in again.
    WMINFO w = GetNewWatermarkTemplate();
    WCHAR text[kTextChars + 1] = {};
    GetDlgItemTextW(dialog, IDC_WATERMARK_NAME, text, kNameChars + 1);
    SetFieldTextW(w.szWmkTitle, sizeof w.szWmkTitle, text);
    GetDlgItemTextW(dialog, IDC_WATERMARK_TEXT, text, kTextChars + 1);
    SetFieldTextW(w.szWmkStr, sizeof w.szWmkStr, text);
    // A shared watermark with a key gets the complete default record of that key instead, name and
    // text included. Keys are compared without regard to case, the search ends at the first entry
    // without a key, and with no match the template stands.
    if (SharedState(dialog) && oem->WmkInfo.szKey[0] != 0) {
        const WMINFO* table = GetDefaultWatermarks();
        for (int i = 0; i < kDefaultWatermarks && table[i].szKey[0] != 0; ++i) {
            if (lstrcmpiA(table[i].szKey, oem->WmkInfo.szKey) == 0) {
                w = table[i];
                break;
            }
        }
    }
    // Only the settings change here; the row receives them at the next SwitchCurrent.
    oem->WmkInfo = w;
    DoConstraints(0, dialog, g_state.toolWnd, 0, -1);
    Hint(dialog);
    RefreshView(dialog);
    LoadControls(dialog);
}

// The state is held twice, as a flag in the work area and as bPublic in the row. Both change
// before the rules are asked, so the rules see the new state, and a refusal puts back both and the
// check box.
void SharingClicked(HWND dialog)
{
    OEMDEV* oem = Oem(dialog);
    const bool old = SharedState(dialog);
    WMLISTITEM* cur = Row(dialog, oem->wWmkListPos);
    const LONG oldRow = cur ? cur->bPublic : 0;
    const bool now = IsDlgButtonChecked(dialog, IDC_WATERMARK_SHARING) == BST_CHECKED;
    SetSharedState(dialog, now);
    if (cur) {
        cur->bPublic = now ? 1 : 0;
    }
    if (Refused(DoConstraints(0, dialog, g_state.toolWnd, IDC_WATERMARK_SHARING, -1))) {
        SetSharedState(dialog, old);
        if (cur) {
            cur->bPublic = oldRow;
        }
        CheckDlgButton(dialog, IDC_WATERMARK_SHARING, old ? BST_CHECKED : BST_UNCHECKED);
    }
    Hint(dialog);
    // The row's icon depends on bPublic, so the list must be painted again.
    InvalidateRect(List(dialog), nullptr, TRUE);
    RefreshState(dialog);
}

// OK: the text's rule and characters, the numbers in range, the current watermark into its row, then the rows
// into the sheet's lists in list order.
void DialogOk(HWND dialog)
{
    const UICONTEXT* ctx = Ctx(dialog);
    // The limit of 60 or 30 characters is the one Init gives the edit, chosen by the same host
    // flag. A failed check leaves the dialog open and the sheet's lists as they were.
    if (!CheckEditInput(dialog, ctx, IDC_WATERMARK_TEXT, FALSE, 0, 0, GetSheetHostFlag(ctx) ? 60 : 30) ||
        !CheckEditCarried(dialog, IDC_WATERMARK_TEXT, TextCarry::Drawn, kCaption)) {
        return;
    }
    // These are the ranges that Init sets on the up-down controls, which do not stop a value
    // outside them from being typed.
    const struct {
        int id;
        LONG lo;
        LONG hi;
        int entry;
    } numbers[] = {{IDC_WATERMARK_SIZE, kSizeMin, kSizeMax, 70},
                   {IDC_WATERMARK_ANGLE, -kAngleLimit, kAngleLimit, 71},
                   {IDC_WATERMARK_POS_X, -kPosLimit, kPosLimit, 72},
                   {IDC_WATERMARK_POS_Y, -kPosLimit, kPosLimit, 72}};
    // Each number is put to the rules first (their own warning or question comes up then), then
    // read. A value the rules refuse or the user declines keeps the dialog open on its edit, so
    // nothing of it reaches the sheet's lists.
    for (const auto& n : numbers) {
        const LONG rules = DoConstraints(0, dialog, g_state.toolWnd, static_cast<UINT>(n.id), -1);
        LONG v = 0;
        // The range is tested before the rules' answer is acted on, so an unusable number brings
        // up the range box whatever the rules returned.
        if (!ReadNumber(dialog, n.id, n.lo, n.hi, &v)) {
            ShowMsgBoxNum(dialog, kCaption, kOutOfRange, n.entry, MB_OK | MB_ICONWARNING, n.lo, n.hi);
            SetFocusToDlgItem(dialog, n.id);
            return;
        }
        if (Refused(rules)) {
            SetFocusToDlgItem(dialog, n.id);
            return;
        }
    }
    // With the current row selected this stores the edits in it; without it the loop below would
    // copy the row's earlier record.
    if (!SwitchAndCheck(dialog)) {
        return;
    }
    SHEETWORK* w = GetSheetWork(ctx);
    const int rows = RowCount(dialog);
    if (w && rows > 0 && w->pPublicWMarks && w->pPrivateWMarks && w->pWMarkOrder) {
        WMINFO* pub = w->pPublicWMarks;
        WMINFO* per = w->pPrivateWMarks;
        WMORDER* order = w->pWMarkOrder;
        DWORD np = 0;
        DWORD nv = 0;
        DWORD no = 0;
        // The rows are split by kind, each list keeping its sequence, and the order entries record
        // how the two interleave: shared A, personal B and shared C give the lists A C and B and
        // the order A B C.
        for (int i = 0; i < rows; ++i) {
            const WMLISTITEM* r = Row(dialog, i);
            if (!r) {
                continue;
            }
            // Keeps each list within its maximum. A row beyond it gets no order entry either, so
            // the order count equals np + nv.
            if (r->bPublic ? np >= kMaxPublicWMarks : nv >= kMaxPrivateWMarks) {
                continue;
            }
            (r->bPublic ? pub[np++] : per[nv++]) = r->info;
            WMORDER e{};
            e.bPublic = r->bPublic ? 1 : 0;
            // The entry carries just the kind and the title, by which FillList finds the record
            // again.
            std::memcpy(e.szName, r->info.szWmkTitle, sizeof e.szName);
            std::memcpy(&order[no++], &e, sizeof e);
        }
        w->dwPublicWMarkCount = np;
        w->dwPrivateWMarkCount = nv;
        w->dwWMarkOrderCount = no;
    }
    ConfirmSubDlg(dialog);
}

// ---------------------------------------------------------------- field changes

void FieldChanged(HWND dialog, int id)
{
    OEMDEV* oem = Oem(dialog);
    if (!g_state.started || !oem) {
        return;
    }
    // A reference, so an accepted change goes straight into the settings. A number that does not
    // read yet, such as a lone minus, leaves the last good value in place.
    WMINFO& w = oem->WmkInfo;
    LONG v = 0;
    WCHAR text[16] = {};
    GetDlgItemTextW(dialog, id, text, static_cast<int>(std::size(text)));
    switch (id) {
    case IDC_WATERMARK_TEXT: {
        const UICONTEXT* ctx = Ctx(dialog);
        CheckEditChange(dialog, ctx, id, FALSE, 0, 0, GetSheetHostFlag(ctx) ? 60 : 30);
        WCHAR t[kTextChars + 1] = {};
        GetDlgItemTextW(dialog, id, t, kTextChars + 1);
        SetFieldTextW(w.szWmkStr, sizeof w.szWmkStr, t);
        SetWMarkViewText(g_state.view, t);
        break;
    }
    case IDC_WATERMARK_SIZE:
        if (ReadNumber(dialog, id, kSizeMin, kSizeMax, &v)) {
            w.wSize = static_cast<WORD>(v);
            RefreshView(dialog);
        }
        break;
    case IDC_WATERMARK_ANGLE:
        // ReadNumber reads the edit afresh below, so it sees the text as this call left it and not
        // the copy taken above.
        TrimNumericEditText(dialog, id, text, TRUE, FALSE);
        if (ReadNumber(dialog, id, -kAngleLimit, kAngleLimit, &v)) {
            w.nAngle = static_cast<SHORT>(v);
            RefreshView(dialog);
        }
        break;
    case IDC_WATERMARK_POS_X:
        TrimNumericEditText(dialog, id, text, TRUE, FALSE);
        if (ReadNumber(dialog, id, -kPosLimit, kPosLimit, &v)) {
            w.ptWmkPos.x = v;
            // TBM_SETPOS sends no scroll message, so moving the bar here does not come back
            // through BarMoved.
            SendDlgItemMessageW(dialog, IDC_WATERMARK_POS_X_BAR, TBM_SETPOS, TRUE, v);
        }
        break;
    case IDC_WATERMARK_POS_Y:
        TrimNumericEditText(dialog, id, text, TRUE, FALSE);
        if (ReadNumber(dialog, id, -kPosLimit, kPosLimit, &v)) {
            w.ptWmkPos.y = v;
            SendDlgItemMessageW(dialog, IDC_WATERMARK_POS_Y_BAR, TBM_SETPOS, TRUE, -v);
        }
        break;
    case IDC_WATERMARK_NAME: {
        WCHAR name[kNameChars + 1] = {};
        GetDlgItemTextW(dialog, id, name, kNameChars + 1);
        // The row's title follows the typing, while the record's own title is set later by
        // CollectControls. A list box cannot change a row's text in place, so the row is deleted
        // and inserted again at the same index, and its record pointer and the selection, both
        // lost with the deletion, are put back.
        const int sel = Selected(dialog);
        WCHAR old[64] = {};
        if (sel >= 0 && SendMessageW(List(dialog), LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0) < 64) {
            SendMessageW(List(dialog), LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(old));
            if (lstrcmpW(old, name) != 0) {
                WMLISTITEM* item = Row(dialog, sel);
                SendMessageW(List(dialog), LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
                SendMessageW(List(dialog), LB_INSERTSTRING, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(name));
                SendMessageW(List(dialog), LB_SETITEMDATA, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(item));
                Select(dialog, sel);
            }
        }
        return;
    }
    default:
        return;
    }
    Repaint(dialog);
}

void ChoiceChanged(HWND dialog, int id)
{
    OEMDEV* oem = Oem(dialog);
    WMINFO& w = oem->WmkInfo;
    // The whole record is kept, so one assignment undoes any of the choices below when the rules
    // refuse it.
    const WMINFO old = w;
    BOOL has = 0;
    // Style, colour and frame are written only when an option was found. The font goes by the
    // combo's text instead, because FillFaces adds plain names.
    const LONG value = SelectedOptionId(dialog, id, &has);
    switch (id) {
    case IDC_WATERMARK_FONT: {
        WCHAR face[LF_FACESIZE] = {};
        GetDlgItemTextW(dialog, id, face, LF_FACESIZE);
        SetFieldTextW(w.szFontName, sizeof w.szFontName, face);
        break;
    }
    case IDC_WATERMARK_STYLE:
        if (has) {
            w.nStyle = static_cast<SHORT>(value);
        }
        break;
    case IDC_WATERMARK_COLOR:
        if (has) {
            COLORREF picked = 0;
            // The entry with value -1, which is 0xFFFFFFFF as a colour, opens the chooser; any
            // other value is itself the colour.
            if (static_cast<COLORREF>(value) != 0xFFFFFFFF) {
                w.crColor = static_cast<COLORREF>(value);
            } else if (PickColour(dialog, w.crColor, &picked)) {
                w.crColor = picked;
            } else {
                LoadControls(dialog);  // cancelled: the current colour's item again
                return;
            }
        }
        break;
    case IDC_WATERMARK_FRAME:
        if (has) {
            w.wFrame = static_cast<WORD>(value);
        }
        break;
    default:
        return;
    }
    if (Refused(DoConstraints(0, dialog, g_state.toolWnd, static_cast<UINT>(id), -1))) {
        w = old;
        LoadControls(dialog);
    }
    Hint(dialog);
    RefreshView(dialog);
    RefreshState(dialog);
}

void CheckClicked(HWND dialog, int id)
{
    OEMDEV* oem = Oem(dialog);
    // Any id other than the first two is taken for the repeat box, so callers must pass only these
    // three controls.
    BYTE& flag = id == IDC_WATERMARK_TRANSPARENT  ? oem->WmkInfo.bBkGrnd
                 : id == IDC_WATERMARK_FIRST_PAGE ? oem->WmkInfo.bFstPg
                                                  : oem->WmkInfo.bMultiStamp;
    const BYTE old = flag;
    flag = IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
    if (Refused(DoConstraints(0, dialog, g_state.toolWnd, static_cast<UINT>(id), -1))) {
        flag = old;
        CheckDlgButton(dialog, id, old ? BST_CHECKED : BST_UNCHECKED);
    }
    Hint(dialog);
    // After a refusal the flag equals its old value again, and the sheet is not marked as changed.
    if (flag != old) {
        SendMessageW(GetParent(dialog), PSM_CHANGED, reinterpret_cast<WPARAM>(dialog), 0);
        SetEasySetUntitled(dialog, oem);
        if (id != IDC_WATERMARK_FIRST_PAGE) {
            RefreshView(dialog);
        }
    }
    RefreshState(dialog);
}

void BarMoved(HWND dialog, HWND bar)
{
    OEMDEV* oem = Oem(dialog);
    const LONG pos = static_cast<LONG>(SendMessageW(bar, TBM_GETPOS, 0, 0));
    const int id = GetDlgCtrlID(bar);
    if (id == IDC_WATERMARK_POS_X_BAR) {
        // Setting the edit is enough: its EN_CHANGE takes the value through FieldChanged into the
        // record and the preview.
        SetNumber(dialog, IDC_WATERMARK_POS_X, pos);
    } else if (id == IDC_WATERMARK_POS_Y_BAR) {
        SetNumber(dialog, IDC_WATERMARK_POS_Y, -pos);
    } else if (id == IDC_WATERMARK_DENSITY) {
        // Position 0 gives white (255) and position 255 black (0). The density has no edit to pass
        // the value on, so the record, the view, the sample and the preview are all updated here.
        const BYTE g = static_cast<BYTE>(255 - std::clamp<LONG>(pos, 0, 255));
        oem->WmkInfo.crColor = RGB(g, g, g);
        SetWMarkViewColor(g_state.view, oem->WmkInfo.crColor);
        InvalidateRect(GetDlgItem(dialog, IDC_WATERMARK_DENSITY_SAMPLE), nullptr, FALSE);
        Repaint(dialog);
    }
}

// An up-down arrow of a position: its trackbar follows at once (the edit's change does the rest).
void SpinTurned(HWND dialog, const NMUPDOWN* ud)
{
    const int id = static_cast<int>(ud->hdr.idFrom);
    // UDN_DELTAPOS arrives before the position changes, so the coming value is worked out: 10 with
    // a step of -1 gives 9, which is -9 on the Y bar. The trackbar holds a value past its range at
    // its end.
    const LONG to = ud->iPos + ud->iDelta;
    if (id == IDC_WATERMARK_POS_X_SPIN) {
        SendDlgItemMessageW(dialog, IDC_WATERMARK_POS_X_BAR, TBM_SETPOS, TRUE, to);
    } else if (id == IDC_WATERMARK_POS_Y_SPIN) {
        SendDlgItemMessageW(dialog, IDC_WATERMARK_POS_Y_BAR, TBM_SETPOS, TRUE, -to);
    }
}

// ---------------------------------------------------------------- start-up and drawing

// The faces of the sheet's font list (the display's TrueType faces, which the Watermarks/Forms page
// keeps; a list of the dialog's own, freed at once, when the sheet has none); the model's watermark
// faces when there are none.
void FillFaces(HWND dialog, const SHEETWORK* work)
{
    FONTNAMELIST* own = work->pFontNames ? nullptr : FontNameList_Create();
    AddTTFontFaces(own, dialog);
    // When the sheet has no list and none could be created, this is null, the loop adds nothing
    // and the model's faces fill the combo.
    const FONTNAMELIST* list = own ? own : work->pFontNames;
    for (const FONTNAMENODE* n = list ? list->pFirst : nullptr; n; n = n->pNext) {
        SendDlgItemMessageW(dialog, IDC_WATERMARK_FONT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n->szFace));
    }
    FontNameList_Destroy(own, 1);
    if (SendDlgItemMessageW(dialog, IDC_WATERMARK_FONT, CB_GETCOUNT, 0, 0) > 0) {
        return;
    }
    const WCHAR(*faces)[kWmFontChars] = GetWatermarkFaces();
    // The first empty slot ends the list, even if a later one holds a face.
    for (int i = 0; i < kWmFontSlots && faces[i][0]; ++i) {
        SendDlgItemMessageW(dialog, IDC_WATERMARK_FONT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(faces[i]));
    }
}

// Combos, limits and ranges must be ready before SyncCurrent and LoadControls set values in them.
// Until LoadControls ends, started is false, so changes raised on the way write nothing. Without
// the sheet's record or work area only the texts, the tool window and the tips are set up.
void Init(HWND dialog, const UICONTEXT* ctx)
{
    ReplaceDlgDispStringCmnItem(dialog, GetDispTable(DT_Property_0), 0);
    ReplaceDlgDispString(dialog, GetDispTable(DT_Dlg_Watermark));
    g_state.toolWnd = CreateToolWnd(dialog);
    StoreStopIconRect(dialog, GetStopIconTbl());
    SetToolTipMsg(GetDlgItem(dialog, IDC_WATERMARK_PICTURE_1), g_state.toolWnd, 180);
    SetToolTipMsg(GetDlgItem(dialog, IDC_WATERMARK_PICTURE_2), g_state.toolWnd, 181);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    SHEETWORK* work = GetSheetWork(ctx);
    if (!oem || !work) {
        return;
    }
    // An empty order list leaves SyncCurrent no row to load, so the template becomes the current
    // watermark here.
    if (work->dwWMarkOrderCount == 0) {
        oem->WmkInfo = GetNewWatermarkTemplate();
    }
    g_state.view = work->pWMarkView;
    g_state.ownView = !g_state.view;
    if (g_state.ownView) {
        g_state.view = AllocWMarkView();
    }
    const DEVMODEW* dm = GetSheetDevMode(ctx);
    SIZE paper{oem->sizPaper.cx, oem->sizPaper.cy};
    // Without a DEVMODE the paper is taken as upright.
    SetWMarkViewPaper(g_state.view, !dm || dm->dmOrientation != DMORIENT_LANDSCAPE, paper);
    SetWMarkViewFont(g_state.view, oem->WmkInfo);
    const bool colour = IsColorModel();
    // Either the density group or the colour group is shown, never both, matching the branch that
    // LoadControls fills.
    for (int id : {IDC_WATERMARK_DENSITY_LABEL, IDC_WATERMARK_DENSITY_SAMPLE, IDC_WATERMARK_DENSITY_LIGHT,
                   IDC_WATERMARK_DENSITY_DARK, IDC_WATERMARK_DENSITY}) {
        ShowAndEnableDlgItem(dialog, id, !colour);
    }
    for (int id : {IDC_WATERMARK_COLOR_LABEL, IDC_WATERMARK_COLOR}) {
        ShowAndEnableDlgItem(dialog, id, colour);
    }
    // Both limits lie below the 64 units into which titles are read from the list, so a typed name
    // fits there.
    const int limit = GetSheetHostFlag(ctx) ? 60 : 30;
    SendDlgItemMessageW(dialog, IDC_WATERMARK_NAME, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
    LimitEditByRule(dialog, ctx, IDC_WATERMARK_TEXT, limit);
    FillList(dialog);
    FillFaces(dialog, work);
    const struct {
        int edit;
        int spin;
        int limit;
        LONG lo;
        LONG hi;
    } numbers[] = {{IDC_WATERMARK_SIZE, IDC_WATERMARK_SIZE_SPIN, 3, kSizeMin, kSizeMax},
                   {IDC_WATERMARK_ANGLE, IDC_WATERMARK_ANGLE_SPIN, 4, -kAngleLimit, kAngleLimit},
                   {IDC_WATERMARK_POS_X, IDC_WATERMARK_POS_X_SPIN, 4, -kPosLimit, kPosLimit},
                   {IDC_WATERMARK_POS_Y, IDC_WATERMARK_POS_Y_SPIN, 4, -kPosLimit, kPosLimit}};
    for (const auto& n : numbers) {
        SendDlgItemMessageW(dialog, n.edit, EM_LIMITTEXT, static_cast<WPARAM>(n.limit), 0);
        SendDlgItemMessageW(dialog, n.spin, UDM_SETBASE, 10, 0);
        SendDlgItemMessageW(dialog, n.spin, UDM_SETRANGE32, static_cast<WPARAM>(n.lo), n.hi);
    }
    FillOptionCombo(dialog, IDC_WATERMARK_STYLE, OT_WM_Style);
    FillOptionCombo(dialog, IDC_WATERMARK_FRAME, OT_WM_Box);
    if (colour) {
        FillOptionCombo(dialog, IDC_WATERMARK_COLOR, OT_WM_Color);
    } else {
        SendDlgItemMessageW(dialog, IDC_WATERMARK_DENSITY, TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
        SendDlgItemMessageW(dialog, IDC_WATERMARK_DENSITY, TBM_SETPAGESIZE, 0, 32);
        SendDlgItemMessageW(dialog, IDC_WATERMARK_DENSITY, TBM_SETTICFREQ, 32, 0);
    }
    for (int id : {IDC_WATERMARK_POS_X_BAR, IDC_WATERMARK_POS_Y_BAR}) {
        // Only the second call redraws the bar, when both ends of the range are set.
        SendDlgItemMessageW(dialog, id, TBM_SETRANGEMIN, FALSE, -kPosLimit);
        SendDlgItemMessageW(dialog, id, TBM_SETRANGEMAX, TRUE, kPosLimit);
        SendDlgItemMessageW(dialog, id, TBM_SETPAGESIZE, 0, 10);
        SendDlgItemMessageW(dialog, id, TBM_SETLINESIZE, 0, 1);
    }
    // This order is needed: SyncCurrent brings the row's record into the settings, from which
    // LoadControls fills the controls.
    SyncCurrent(dialog);
    LoadControls(dialog);
    DoConstraints(0, dialog, g_state.toolWnd, 0, -1);
    DoConstraints(0, dialog, g_state.toolWnd, IDC_WATERMARK_LIST, -1);
    Hint(dialog);
}

// A row of the list: the shared (upper) or personal (lower) icon of the strip, then the title, in
// the colour of the row's state.
void DrawListRow(const DRAWITEMSTRUCT* item)
{
    // An item id of -1 stands for an empty list that has the focus; there is no row to draw.
    if (item->itemID == static_cast<UINT>(-1)) {
        return;
    }
    FillItemBackground(item, 0);
    WCHAR title[64] = {};
    if (SendMessageW(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0) < 64) {
        SendMessageW(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(title));
    }
    const auto* row = reinterpret_cast<const WMLISTITEM*>(item->itemData);
    SetTextColor(item->hDC, GetSysColor((item->itemState & ODS_SELECTED)   ? COLOR_HIGHLIGHTTEXT
                                        : (item->itemState & ODS_DISABLED) ? COLOR_GRAYTEXT
                                                                           : COLOR_WINDOWTEXT));
    SetBkMode(item->hDC, TRANSPARENT);
    // Image 0 of the strip is the shared icon and image 1 the personal one. A row without a record
    // passes 0 in place of the strip's id.
    DrawItemBitmapText(item, row ? IDB_WATERMARK_ROW_ICONS : 0, IDB_WATERMARK_ROW_MASK, row && !row->bPublic ? 1 : 0,
                       title, 16, 16);
    if (item->itemState & ODS_FOCUS) {
        DrawItemFocusRect(item, 0);
    }
}

void DrawItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    const int id = static_cast<int>(item->CtlID);
    switch (id) {
    case IDC_WATERMARK_LIST:
        DrawListRow(item);
        return;
    case IDC_WATERMARK_PREVIEW:
        DrawWMarkPreview(g_state.view, dialog, id, Oem(dialog), Ctx(dialog));
        return;
    case IDC_WATERMARK_PICTURE_1:
    case IDC_WATERMARK_PICTURE_2: {
        HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
        FillRect(item->hDC, &item->rcItem, face);
        const bool first = id == IDC_WATERMARK_PICTURE_1;
        DrawBitmapPair(item->hDC, first ? IDB_WATERMARK_PICTURE_1 : IDB_WATERMARK_PICTURE_2,
                       first ? IDB_WATERMARK_PICTURE_1_MASK : IDB_WATERMARK_PICTURE_2_MASK, item->rcItem, TRUE);
        return;
    }
    case IDC_WATERMARK_STOP_1:
    case IDC_WATERMARK_STOP_2:
    case IDC_WATERMARK_STOP_3:
        ReqDrawStopInfoIcon(dialog, id, item, GetStopIconTbl());
        return;
    case IDC_WATERMARK_DENSITY_SAMPLE: {
        const OEMDEV* oem = Oem(dialog);
        // The marker byte is masked off because GDI does not read the high byte of a COLORREF as
        // part of the RGB value. Without settings the sample is black.
        HBRUSH brush = CreateSolidBrush(oem ? oem->WmkInfo.crColor & 0xFFFFFF : 0);
        HGDIOBJ oldBrush = SelectObject(item->hDC, brush);
        HGDIOBJ oldPen = SelectObject(item->hDC, GetStockObject(BLACK_PEN));
        Rectangle(item->hDC, item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom);
        // The old brush goes back first, since a GDI object must not be deleted while it is
        // selected into a device context.
        SelectObject(item->hDC, oldPen);
        SelectObject(item->hDC, oldBrush);
        DeleteObject(brush);
        return;
    }
    // These three combos share the row drawing after the switch.
    case IDC_WATERMARK_STYLE:
    case IDC_WATERMARK_FRAME:
    case IDC_WATERMARK_COLOR:
        break;
    default:
        return;
    }
    FillItemBackground(item, 0);
    // An id of -1 is a combo with nothing selected: it gets the background and, when it has the
    // focus, the focus frame, but no text.
    if (item->itemID != static_cast<UINT>(-1) && item->itemData) {
        WCHAR text[48] = {};
        GetOptionRowTextAt(reinterpret_cast<const void*>(item->itemData), 48, text, 48);
        DrawItemIconText(item, 0, text);
    }
    if (item->itemState & ODS_FOCUS) {
        DrawItemFocusRect(item, 0);
    }
}

void Destroy(HWND dialog)
{
    // Each row's data is cleared as soon as its record is freed, so a later draw or lookup finds
    // null and not a dangling pointer.
    for (int i = 0; i < RowCount(dialog); ++i) {
        LocalFree(Row(dialog, i));
        SendMessageW(List(dialog), LB_SETITEMDATA, static_cast<WPARAM>(i), 0);
    }
    if (g_state.ownView) {
        LocalFree(g_state.view);
    }
    g_state = DialogState{};
}

BOOL InitDialog(HWND dialog, const UICONTEXT* ctx)
{
    Init(dialog, ctx);
    return FALSE;
}

// Every row of every owner-drawn list is 16 high.
BOOL MeasureRow(HWND, MEASUREITEMSTRUCT* m)
{
    if (m) {
        m->itemHeight = 16;
    }
    return TRUE;
}

// The dialog draws every owner-drawn item itself.
BOOL DrawAnyItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    DrawItem(dialog, item);
    return TRUE;
}

BOOL Notify(HWND dialog, const NMHDR* hdr)
{
    // Taken from any up-down control; SpinTurned ignores all but the two position ones.
    if (hdr && hdr->code == UDN_DELTAPOS) {
        SpinTurned(dialog, reinterpret_cast<const NMUPDOWN*>(hdr));
    }
    return FALSE;
}

// The trackbars and the dialog's own selection change.
BOOL OwnMessage(HWND dialog, UINT message, WPARAM, LPARAM lParam, INT_PTR* result)
{
    switch (message) {
    // Both messages carry the trackbar's handle in lParam, by which BarMoved tells the bars apart.
    case WM_HSCROLL:
    case WM_VSCROLL:
        BarMoved(dialog, reinterpret_cast<HWND>(lParam));
        break;
    // Takes the same path as a new selection in the list, but without Command's test for an
    // unchanged row.
    case WMARK_DLG_SELCHANGE:
        SelectionChanged(dialog);
        break;
    default:
        return FALSE;
    }
    *result = TRUE;
    return TRUE;
}

const DlgCommandRow kCommands[] = {
    {IDOK, kAnyNotification, [](HWND dialog, WORD) { DialogOk(dialog); }},
    {IDC_WATERMARK_ADD, kAnyNotification, [](HWND dialog, WORD) { AddWMark(dialog); }},
    {IDC_WATERMARK_DELETE, kAnyNotification, [](HWND dialog, WORD) { DeleteWMark(dialog); }},
    {IDC_WATERMARK_UP, kAnyNotification, [](HWND dialog, WORD) { MoveRow(dialog, -1); }},
    {IDC_WATERMARK_DOWN, kAnyNotification, [](HWND dialog, WORD) { MoveRow(dialog, 1); }},
    {IDC_WATERMARK_DEFAULT, kAnyNotification, [](HWND dialog, WORD) { ResetToDefault(dialog); }},
    {IDC_WATERMARK_SHARING, kAnyNotification, [](HWND dialog, WORD) { SharingClicked(dialog); }},
    {IDC_WATERMARK_CENTER, kAnyNotification,
     [](HWND dialog, WORD) {
         // The record, both bars and the preview follow through the EN_CHANGE that each edit
         // sends.
         SetNumber(dialog, IDC_WATERMARK_POS_X, 0);
         SetNumber(dialog, IDC_WATERMARK_POS_Y, 0);
     }},
};

// The commands that depend on their notification: each control's other notifications are taken
// and ignored, and an edit's change is read at once.
BOOL Command(HWND dialog, WORD id, WORD code)
{
    switch (id) {
    case IDC_WATERMARK_LIST:
        // A notification that leaves the current row selected is ignored, which saves checking and
        // reloading its fields.
        if (code == LBN_SELCHANGE && Selected(dialog) != Oem(dialog)->wWmkListPos) {
            SelectionChanged(dialog);
        }
        return TRUE;
    case IDC_WATERMARK_TRANSPARENT:
    case IDC_WATERMARK_FIRST_PAGE:
    case IDC_WATERMARK_REPEAT:
        if (code == BN_CLICKED) {
            CheckClicked(dialog, id);
        }
        return TRUE;
    case IDC_WATERMARK_FONT:
    case IDC_WATERMARK_STYLE:
    case IDC_WATERMARK_COLOR:
    case IDC_WATERMARK_FRAME:
        if (code == CBN_SELENDOK) {
            ChoiceChanged(dialog, id);
        }
        return TRUE;
    default:
        // The change of any edit arrives here, and FieldChanged picks out the ids it knows.
        if (code == EN_CHANGE) {
            FieldChanged(dialog, id);
            return TRUE;
        }
        return FALSE;
    }
}

// Its clean-up frees the rows' data before anything else, the device hook included.
const SubDlgClass kWatermark = {
    .frame = {.templateId = IDD_WATERMARK,
              .comboTips = true,
              .onDestroy = Destroy,
              .ownReadyState = true,
              .destroyBeforeHook = true},
    .onInit = InitDialog,
    .helpContext = 5000,
    .commands = kCommands,
    .commandCount = std::size(kCommands),
    .onCommand = Command,
    .onNotify = Notify,
    .onMeasure = MeasureRow,
    .drawOwn = DrawAnyItem,
    .helpMap = kHelpMap,
    .onMessage = OwnMessage,
};

}  // namespace

// A missing printer handle or a name that cannot be read counts as no right. A user who may
// administer the printer is still refused in one case, a document's sheet on a printer connection;
// the same user gets TRUE there from a sheet that is not a document's.
BOOL HasWMarkAdminRight(const UICONTEXT* ctx)
{
    const HANDLE printer = GetSheetPrinter(ctx);
    WCHAR name[MAX_PATH] = {};
    if (!printer || !GetPrinterNameByHandle(printer, name, MAX_PATH) || !CanAdministerPrinter(name)) {
        return FALSE;
    }
    return !(IsDocumentSheet(ctx) && IsPrinterConnection(printer));
}

// Keeps no logic of its own: each message goes to RunSubDlgProc together with the kWatermark
// table, which names this dialog's handlers.
INT_PTR CALLBACK Prc_DlgWatermarkProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kWatermark, dialog, message, wParam, lParam);
}
