// The tab paper settings dialog (template 140): the tab paper of the per-page list the editor
// shows, edited in the working list: its size, the tabs of a bank, the spaces above and below the
// tabs, the gap between them and the shift of the tab text, with a picture of the tab sheet.
// Values typed out of range are never stored and are refused at OK; Cancel puts the block back
// as it was once the dialog had opened.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/model/model_info.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/constraints/pps_lists.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/per_page/per_page_dialogs.h"
#include "dproc/dialogs/per_page/sub_dlg_combos.h"
#include "dproc/dialogs/per_page/tab_paper_settings_ids.h"
#include "dproc/exports.h"
#include "dproc/preview/draw_3d_border.h"
#include "dproc/preview/paper_view/paper_view.h"
#include "dproc/sheet/combo_tips.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/per_page_attrs.h"
#include "dproc/store/per_page_lists.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"
#include "winplat/commctrl.h"

namespace {

constexpr UINT kItemHeight = 16;

// One edit with its spin and range text, the field it stores and its message at OK.
struct TabField {
    int edit;
    int spin;
    int range;
    LONG TABPAPER::*field;
    int message;
};
constexpr TabField kFields[] = {
    {IDC_TPS_ABOVE, IDC_TPS_ABOVE_SPIN, IDC_TPS_ABOVE_RANGE, &TABPAPER::nSpaceAbove, 60},
    {IDC_TPS_BELOW, IDC_TPS_BELOW_SPIN, IDC_TPS_BELOW_RANGE, &TABPAPER::nSpaceBelow, 61},
    {IDC_TPS_GAP, IDC_TPS_GAP_SPIN, IDC_TPS_GAP_RANGE, &TABPAPER::nGap, 62},
    {IDC_TPS_TEXTPOS, IDC_TPS_TEXTPOS_SPIN, IDC_TPS_TEXTPOS_RANGE, &TABPAPER::nTextPosition, 63},
};

const DWORD kHelpMap[] = {
    IDC_TPS_CAPTION,
    3800,
    IDC_TPS_PICTURE,
    3810,
    IDC_TPS_PAPER_GROUP,
    3820,
    IDC_TPS_SIZE_LABEL,
    3830,
    IDC_TPS_SIZE,
    3830,
    IDC_TPS_COUNT_LABEL,
    3840,
    IDC_TPS_COUNT,
    3840,
    IDC_TPS_ADJUST_GROUP,
    3850,
    IDC_TPS_ABOVE_LABEL,
    3860,
    IDC_TPS_ABOVE,
    3860,
    IDC_TPS_ABOVE_SPIN,
    3860,
    IDC_TPS_ABOVE_RANGE,
    3860,
    IDC_TPS_BELOW_LABEL,
    3870,
    IDC_TPS_BELOW,
    3870,
    IDC_TPS_BELOW_SPIN,
    3870,
    IDC_TPS_BELOW_RANGE,
    3870,
    IDC_TPS_GAP_LABEL,
    3880,
    IDC_TPS_GAP,
    3880,
    IDC_TPS_GAP_SPIN,
    3880,
    IDC_TPS_GAP_RANGE,
    3880,
    IDC_TPS_TEXTPOS_LABEL,
    3890,
    IDC_TPS_TEXTPOS,
    3890,
    IDC_TPS_TEXTPOS_SPIN,
    3890,
    IDC_TPS_TEXTPOS_RANGE,
    3890,
    IDC_TPS_DEFAULT,
    9510,
    1015,
    0xFFFFFFFF,
    1069,
    0xFFFFFFFF,
    0,
    0,
};
constexpr LONG kLockList[] = {
    IDC_TPS_CAPTION,     IDC_TPS_PAPER_GROUP,  IDC_TPS_SIZE_LABEL,    IDC_TPS_SIZE,       IDC_TPS_COUNT_LABEL,
    IDC_TPS_COUNT,       IDC_TPS_ADJUST_GROUP, IDC_TPS_ABOVE_LABEL,   IDC_TPS_ABOVE,      IDC_TPS_ABOVE_SPIN,
    IDC_TPS_ABOVE_RANGE, IDC_TPS_BELOW_LABEL,  IDC_TPS_BELOW,         IDC_TPS_BELOW_SPIN, IDC_TPS_BELOW_RANGE,
    IDC_TPS_GAP_LABEL,   IDC_TPS_GAP,          IDC_TPS_GAP_SPIN,      IDC_TPS_GAP_RANGE,  IDC_TPS_TEXTPOS_LABEL,
    IDC_TPS_TEXTPOS,     IDC_TPS_TEXTPOS_SPIN, IDC_TPS_TEXTPOS_RANGE, IDC_TPS_DEFAULT,    0,
};

// The dialog's state (one dialog at a time): the block as it was after opening, the caption's
// label, and whether a spin step is writing an edit's text.
struct TabPaperState {
    TABPAPER backup{};
    WCHAR label[kDispTextChars] = {};
    bool spinWriting = false;
};
TabPaperState g_state;

// The working list's tab paper as an aligned copy (the list's record is packed), and writing it back.
TABPAPER LoadTab()
{
    TABPAPER t{};
    if (const INTERSHEETLIST* list = GetEditedPerPageList()) {
        std::memcpy(&t, &list->TabPaper, sizeof t);
    }
    return t;
}
void StoreTab(const TABPAPER& t)
{
    if (INTERSHEETLIST* list = GetEditedPerPageList()) {
        std::memcpy(&list->TabPaper, &t, sizeof t);
    }
}

void Limits(const TABPAPER& t, const TabField& f, LONG* lower, LONG* upper)
{
    *lower = f.field == &TABPAPER::nTextPosition ? -kTabTextPositionLimit : 0;
    *upper = f.field == &TABPAPER::nTextPosition ? kTabTextPositionLimit
             : f.field == &TABPAPER::nGap        ? GetMaxTabGap(t)
                                                 : kTabSpaceMax;
}

const TABPAPERROW* SizeRow(LONG id)
{
    const MODELINFO* mi = GetModelInfo();
    for (const TABPAPERROW* r = mi ? mi->pTabPaperSize : nullptr; r && r->hd.szKey[0] != '\0'; ++r) {
        if (r->hd.nId == id) {
            return r;
        }
    }
    return nullptr;
}

// Selects the size; a size the model does not list is replaced by the default tab paper's.
void SelectSize(HWND dialog, TABPAPER& t)
{
    if (SelectOptionById(dialog, IDC_TPS_SIZE, t.nPaperSize)) {
        return;
    }
    const TABPAPER def = GetDefTabPaper();
    t.nPaperSize = def.nPaperSize;
    t.sizPaper_cx = def.sizPaper_cx;
    t.sizPaper_cy = def.sizPaper_cy;
    t.ofsHorzTab = def.ofsHorzTab;
    SelectOptionById(dialog, IDC_TPS_SIZE, t.nPaperSize);
}

void SetUpRanges(HWND dialog, const TABPAPER& t)
{
    for (const TabField& f : kFields) {
        LONG lower = 0;
        LONG upper = 0;
        Limits(t, f, &lower, &upper);
        WCHAR low[16];
        WCHAR high[16];
        const int longest = std::max(wsprintfW(low, u"%d", lower), wsprintfW(high, u"%d", upper));
        SendDlgItemMessageW(dialog, f.edit, EM_LIMITTEXT, static_cast<WPARAM>(std::max(longest, 1)), 0);
        WCHAR range[48];
        wsprintfW(range, u"mm [%d...%d]", lower, upper);
        SetDlgItemTextW(dialog, f.range, range);
        SendDlgItemMessageW(dialog, f.spin, UDM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
    }
}

// Shows a value; its edit's change handler stores it when it lies in range.
void ShowValue(HWND dialog, const TabField& f, LONG value)
{
    WCHAR text[16];
    wsprintfW(text, u"%d", value);
    SetDlgItemTextW(dialog, f.edit, text);
}

void ShowValues(HWND dialog, const TABPAPER& t)
{
    for (const TabField& f : kFields) {
        LONG value = t.*f.field;
        if (f.field == &TABPAPER::nGap) {
            value = std::clamp<LONG>(value, 0, GetMaxTabGap(t));
        }
        ShowValue(dialog, f, value);
    }
}

void ShowCaption(HWND dialog, const INTERSHEETLIST* list)
{
    WCHAR text[kDispTextChars + kInterSheetListNameChars + 2];
    wsprintfW(text, u"%s  %s", g_state.label, list ? list->szListName : u"");
    SetDlgItemTextW(dialog, IDC_TPS_CAPTION, text);
}

// The number an edit holds; FALSE when it is empty or not a whole number.
BOOL ReadNumber(HWND dialog, int edit, LONG* value)
{
    WCHAR text[16] = {};
    ReadDlgEditText(dialog, edit, text, static_cast<int>(std::size(text)));
    if (text[0] == 0) {
        return FALSE;
    }
    BOOL ok = FALSE;
    const INT n = static_cast<INT>(GetDlgItemInt(dialog, edit, &ok, TRUE));
    *value = n;
    return ok;
}

void OnEditChange(HWND dialog, const TabField& f)
{
    LONG value = 0;
    if (!GetEditedPerPageList() || !ReadNumber(dialog, f.edit, &value)) {
        return;
    }
    if (g_state.spinWriting) {
        g_state.spinWriting = false;
    } else {
        SendDlgItemMessageW(dialog, f.spin, UDM_SETPOS32, 0, static_cast<LPARAM>(value));
    }
    TABPAPER t = LoadTab();
    LONG lower = 0;
    LONG upper = 0;
    Limits(t, f, &lower, &upper);
    if (value >= lower && value <= upper) {
        t.*f.field = value;
        StoreTab(t);
        InvalidateRect(GetDlgItem(dialog, IDC_TPS_PICTURE), nullptr, FALSE);
    }
}

void AfterComboChange(HWND dialog, const TABPAPER& t)
{
    DispHintControl(dialog, GetDlgUIContext(dialog), IDD_TAB_PAPER_SETTINGS);
    SetUpRanges(dialog, t);
    ShowValue(dialog, kFields[2], std::clamp<LONG>(t.nGap, 0, GetMaxTabGap(t)));
    InvalidateDlgWnd(dialog);
}

void OnSizeChange(HWND dialog)
{
    TABPAPER t = LoadTab();
    const auto* row = reinterpret_cast<const TABPAPERROW*>(GetSelectedOption(dialog, IDC_TPS_SIZE));
    if (!row) {
        return;
    }
    const TABPAPER kept = t;
    t.nPaperSize = row->hd.nId;
    t.sizPaper_cx = row->aValue[0];
    t.sizPaper_cy = row->aValue[1];
    t.ofsHorzTab = row->aValue[2];
    StoreTab(t);
    const LONG result = DoConstraints(FALSE, dialog, nullptr, IDC_TPS_SIZE, -1);
    t = LoadTab();
    if (result == CST_DECLINED || result == CST_REFUSED) {
        t.nPaperSize = kept.nPaperSize;
        t.sizPaper_cx = kept.sizPaper_cx;
        t.sizPaper_cy = kept.sizPaper_cy;
        t.ofsHorzTab = kept.ofsHorzTab;
        StoreTab(t);
        SelectOptionById(dialog, IDC_TPS_SIZE, t.nPaperSize);
    }
    AfterComboChange(dialog, t);
}

void OnCountChange(HWND dialog)
{
    TABPAPER t = LoadTab();
    const OPTIONHEAD* row = GetSelectedOption(dialog, IDC_TPS_COUNT);
    if (!row) {
        return;
    }
    const LONG kept = t.nNumberOfTab;
    t.nNumberOfTab = row->nId;
    StoreTab(t);
    const LONG result = DoConstraints(FALSE, dialog, nullptr, IDC_TPS_COUNT, -1);
    t = LoadTab();
    if (result == CST_DECLINED || result == CST_REFUSED) {
        t.nNumberOfTab = kept;
        StoreTab(t);
        SelectOptionById(dialog, IDC_TPS_COUNT, t.nNumberOfTab);
    }
    AfterComboChange(dialog, t);
}

void OnSpin(HWND dialog, const NMUPDOWN* ud)
{
    for (const TabField& f : kFields) {
        if (static_cast<int>(ud->hdr.idFrom) == f.spin) {
            g_state.spinWriting = true;
            ShowValue(dialog, f, static_cast<LONG>(SpinStepPosition(ud)));
            return;
        }
    }
}

void OnOk(HWND dialog, WORD)
{
    const TABPAPER t = LoadTab();
    for (const TabField& f : kFields) {
        LONG lower = 0;
        LONG upper = 0;
        Limits(t, f, &lower, &upper);
        LONG value = 0;
        if (!ReadNumber(dialog, f.edit, &value) || value < lower || value > upper) {
            ShowMsgBoxNum(dialog, 1, 2, f.message, MB_OK | MB_ICONWARNING, lower, upper);
            SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, f.edit)), TRUE);
            return;
        }
    }
    EndDialog(dialog, IDOK);
}

void OnDefault(HWND dialog)
{
    SetFocusToDlgItem(dialog, IDC_TPS_DEFAULT);
    if (GetDefaultTabPaper().nPaperSize != 0 && SizeRow(GetDefaultTabPaper().nPaperSize)) {
        StoreTab(GetDefTabPaper());
    }
    DoConstraints(FALSE, dialog, nullptr, 0, -1);
    ShowCaption(dialog, GetEditedPerPageList());
    TABPAPER t = LoadTab();
    SelectSize(dialog, t);
    StoreTab(t);
    SelectOptionById(dialog, IDC_TPS_COUNT, t.nNumberOfTab);
    SetUpRanges(dialog, t);
    ShowValues(dialog, t);
    InvalidateDlgWnd(dialog);
}

BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    g_state = TabPaperState{};
    INTERSHEETLIST* list = GetEditedPerPageList();
    RelabelSubDlg(dialog, ctx, IDD_TAB_PAPER_SETTINGS, DT_Dlg_TabPaperSettings);
    GetDlgItemTextW(dialog, IDC_TPS_CAPTION, g_state.label, kDispTextChars);
    const MODELINFO* mi = GetModelInfo();
    for (const TABPAPERROW* r = mi ? mi->pTabPaperSize : nullptr; r && r->hd.szKey[0] != '\0'; ++r) {
        const LRESULT i =
            SendDlgItemMessageW(dialog, IDC_TPS_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r->szText));
        SendDlgItemMessageW(dialog, IDC_TPS_SIZE, CB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(r));
    }
    const OPTIONROW* counts = GetOptionRows<OPTIONROW>(OT_TabPaperNumofTab);
    for (const OPTIONROW* r = counts; r && r->hd.szKey[0] != '\0'; ++r) {
        const LRESULT i =
            SendDlgItemMessageW(dialog, IDC_TPS_COUNT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r->szText));
        SendDlgItemMessageW(dialog, IDC_TPS_COUNT, CB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(r));
    }
    if (list) {
        TABPAPER t = LoadTab();
        SelectSize(dialog, t);
        StoreTab(t);
        SelectOptionById(dialog, IDC_TPS_COUNT, t.nNumberOfTab);
        for (const TabField& f : kFields) {
            SendDlgItemMessageW(dialog, f.spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(dialog, f.edit)), 0);
            SendDlgItemMessageW(dialog, f.spin, UDM_SETBASE, 10, 0);
        }
        SetUpRanges(dialog, t);
        ShowValues(dialog, t);
    }
    ShowCaption(dialog, list);
    LockSubDlg(dialog, ctx, kLockList);
    // Taken last: a replacement made while opening stays after Cancel.
    g_state.backup = LoadTab();
    return TRUE;
}

void DrawPicture(const DRAWITEMSTRUCT* item)
{
    const INTERSHEETLIST* list = GetEditedPerPageList();
    const RECT& r = item->rcItem;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    HDC dc = CreateCompatibleDC(item->hDC);
    HBITMAP bmp = CreateCompatibleBitmap(item->hDC, w, h);
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT in{2, 2, w - 2, h - 2};
    DrawPreviewBackdrop(dc, in, GetSheetOEMDev(GetDlgUIContext(GetParent(item->hwndItem))));
    SetStretchBltMode(dc, COLORONCOLOR);
    if (list) {
        const LONG n = LoadTab().nNumberOfTab;
        const UINT image = n == 2   ? IDB_TPS_TABS2
                           : n == 3 ? IDB_TPS_TABS3
                           : n == 4 ? IDB_TPS_TABS4
                           : n == 5 ? IDB_TPS_TABS5
                                    : IDB_TPS_TABS_OTHER;
        DrawBitmapPair(dc, image, IDB_TPS_TABS_MASK, in, FALSE);
        LOGFONTW lf{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
        lf.lfWeight = FW_BOLD;
        lf.lfHeight = -MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72);
        HFONT font = CreateFontIndirectW(&lf);
        HGDIOBJ oldFont = SelectObject(dc, font);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        auto text = [&](int x, int y, LPCWSTR s) {
            ExtTextOutW(dc, in.left + x, in.top + y, ETO_CLIPPED, &in, s, static_cast<UINT>(lstrlenW(s)), nullptr);
        };
        WCHAR labels[5][32];
        GetTabPaperViewLabels(n, labels);
        const int step = n == 2 ? 50 : n == 3 ? 30 : n == 4 ? 22 : 18;
        int x = 55;
        SIZE first{};
        for (int i = 0; i < 5; ++i) {
            if (!labels[i][0]) {
                continue;
            }
            SIZE size{};
            GetTextExtentPoint32W(dc, labels[i], lstrlenW(labels[i]), &size);
            if (i == 0) {
                first = size;
            } else if (n >= 10 && size.cx > first.cx) {
                x -= size.cx - first.cx;
                first = size;
            }
            text(x, 35 + step * i, labels[i]);
        }
        // The distances' names: space above, space below, gap (beside the tabs) and text position.
        static constexpr const char* kKeys[] = {"TabPaperViewTopSpace", "TabPaperViewBtmSpace", "TabPaperViewGap",
                                                "TabPaperViewTextPos"};
        static constexpr POINT kAt[] = {{120, 20}, {120, 116}, {120, 0}, {75, 150}};
        for (int k = 0; k < 4; ++k) {
            const LPCWSTR caption = FindCaptionText(CT_TabPaperView, kKeys[k]);
            const int y = k == 2 ? (n == 2 ? 70 : n == 3 ? 55 : n == 4 ? 49 : 45) : kAt[k].y;
            text(kAt[k].x, y, caption ? caption : u"");
        }
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }
    Draw3DBorder(dc, all);
    BitBlt(item->hDC, r.left, r.top, w, h, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldBmp);
    DeleteObject(bmp);
    DeleteDC(dc);
}

BOOL OnDrawItem(const DRAWITEMSTRUCT* item)
{
    if (!item) {
        return FALSE;
    }
    if (item->CtlID == IDC_TPS_PICTURE) {
        DrawPicture(item);
        return TRUE;
    }
    if (item->CtlID != IDC_TPS_SIZE && item->CtlID != IDC_TPS_COUNT) {
        return FALSE;
    }
    const auto* head = reinterpret_cast<const OPTIONHEAD*>(item->itemData);
    const bool row = item->itemID != static_cast<UINT>(-1) && head && item->itemData != static_cast<ULONG_PTR>(CB_ERR);
    DrawOptionComboItem(item, !row                          ? u""
                              : item->CtlID == IDC_TPS_SIZE ? reinterpret_cast<const TABPAPERROW*>(head)->szText
                                                            : reinterpret_cast<const OPTIONROW*>(head)->szText);
    return TRUE;
}

// Cancel: the tab paper as it was once the dialog had opened.
void OnCancel(HWND dialog, WORD)
{
    if (GetEditedPerPageList()) {
        StoreTab(g_state.backup);
    }
    EndDialog(dialog, IDCANCEL);
}

BOOL OnCommand(HWND dialog, WORD id, WORD code)
{
    if (!GetEditedPerPageList()) {
        return FALSE;
    }
    if (id == IDC_TPS_DEFAULT) {
        OnDefault(dialog);
    } else if (id == IDC_TPS_SIZE && code == CBN_SELENDOK) {
        OnSizeChange(dialog);
    } else if (id == IDC_TPS_COUNT && code == CBN_SELENDOK) {
        OnCountChange(dialog);
    } else {
        return FALSE;
    }
    return TRUE;
}

// A typed value of one of the four rows, whether or not there is a list.
void OnFieldEdit(HWND dialog, WORD id)
{
    OnEditChange(
        dialog, *std::find_if(std::begin(kFields), std::end(kFields), [&](const TabField& x) { return x.edit == id; }));
}

BOOL DrawOwnItem(HWND, const DRAWITEMSTRUCT* item) { return OnDrawItem(item); }

constexpr DlgCommandRow kCommands[] = {
    {IDOK, kAnyNotification, OnOk},          {IDCANCEL, kAnyNotification, OnCancel},
    {IDC_TPS_ABOVE, EN_CHANGE, OnFieldEdit}, {IDC_TPS_BELOW, EN_CHANGE, OnFieldEdit},
    {IDC_TPS_GAP, EN_CHANGE, OnFieldEdit},   {IDC_TPS_TEXTPOS, EN_CHANGE, OnFieldEdit},
};
constexpr int kRowCombos[] = {IDC_TPS_SIZE, IDC_TPS_COUNT, 0};
constexpr int kSpins[] = {IDC_TPS_ABOVE_SPIN, IDC_TPS_BELOW_SPIN, IDC_TPS_GAP_SPIN, IDC_TPS_TEXTPOS_SPIN, 0};

// clang-format off
const SubDlgClass kDialog{
    .frame = {.templateId = IDD_TAB_PAPER_SETTINGS, .comboTips = true, .keepsOwnBackup = true, .idleUntilInit = true},
    .onInit = OnInit, .helpContext = IDH_TAB_PAPER_SETTINGS, .commands = kCommands, .commandCount = std::size(kCommands),
    .onCommand = OnCommand, .spins = kSpins, .onSpin = OnSpin, .rowHeight = kItemHeight, .rowCombos = kRowCombos,
    .drawOwn = DrawOwnItem, .helpMap = kHelpMap};
// clang-format on

}  // namespace

void GetTabPaperViewLabels(LONG n, WCHAR (&labels)[5][32])
{
    for (auto& l : labels) {
        l[0] = 0;
    }
    const LONG shown = std::clamp<LONG>(n, 0, 5);
    for (LONG i = 0; i < shown; ++i) {
        const LONG tab = n > 5 ? (i < 2 ? i + 1 : i == 2 ? 0 : n - (4 - i)) : i + 1;
        if (tab > 0) {
            wsprintfW(labels[i], u"%d/%d", tab, n);
        }
    }
}

INT_PTR CALLBACK Prc_DlgTabPaperSettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
