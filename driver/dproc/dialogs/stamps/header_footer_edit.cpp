// The header and footer dialog: which of the device's header/footer presets a job names (with
// what the chosen preset prints, shown in a details list), whether the header and the footer are
// printed, the numbering start, the pages and the text colour. At opening it asks the device for
// its presets (hf_dev_presets.h). Cancel restores the settings as they were at opening (the
// sub-dialog backups; the nested distribution number dialog keeps its own copy).
#include <iterator>
#include <string>

#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/stamps/header_footer_edit_ids.h"
#include "dproc/dialogs/stamps/hf_dev_presets.h"
#include "dproc/dialogs/stamps/stamp_dlg_common.h"
#include "dproc/dialogs/stamps/stamps_launchers.h"
#include "dproc/dialogs/stamps/stamps_procs.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/store/stamp_formats.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/commctrl.h"

namespace {

// The context help of each control (kNoHelpTopic: none).
const DWORD kHelpMap[] = {
    IDD_HEADER_FOOTER_EDIT,
    4600,
    IDC_HFE_DEV,
    4610,
    IDC_HFE_DETAILS,
    4610,
    IDC_HFE_NUMBER_GROUP,
    4620,
    IDC_HFE_PRINT_HEADER,
    4630,
    IDC_HFE_STOP_HEADER,
    4630,
    IDC_HFE_PRINT_FOOTER,
    4640,
    IDC_HFE_STOP_FOOTER,
    4640,
    IDC_HFE_START_LABEL,
    4650,
    IDC_HFE_START,
    4650,
    IDC_HFE_START_EDIT,
    4660,
    IDC_HFE_PAGES_LABEL,
    4670,
    IDC_HFE_PAGES,
    4670,
    IDC_HFE_COLOR_LABEL,
    4680,
    IDC_HFE_COLOR,
    4680,
    IDC_HFE_STOP_COLOR,
    4680,
    IDC_HFE_DEV_LABEL,
    4690,
    IDC_HFE_DEFAULT,
    9510,
    0,
    0,
};

HWND g_toolWnd = nullptr;

// The text of a text-only row of the dialog's table; empty when the row is missing.
std::u16string RowText(const char* key)
{
    const DISPSTRING* rows = GetDispTable(DT_Dlg_HeaderFooterEdit);
    for (int i = 0; rows && !IsDispTableEnd(rows[i]); ++i) {
        if (std::string(rows[i].szKey) == key) {
            return std::u16string(rows[i].szText);
        }
    }
    return {};
}

void SetColumnText(HWND list, int item, int column, const std::u16string& text)
{
    std::u16string copy = text;
    LVITEMW lv = {};
    lv.iSubItem = column;
    lv.pszText = copy.data();
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
}

void FillHFDetailList(HWND dialog, const UICONTEXT* ctx, bool first)
{
    HWND list = GetDlgItem(dialog, IDC_HFE_DETAILS);
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!list || !oem) {
        return;
    }
    const HFDetailTexts texts = {RowText("HFE_Detail_ON"), RowText("HFE_Detail_OFF"), RowText("HFE_Detail_Unknown")};
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    if (first) {
        if (HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0))) {
            SetWindowLongPtrW(header, GWL_STYLE, GetWindowLongPtrW(header, GWL_STYLE) & ~HDS_BUTTONS);
        }
        RECT rc = {};
        GetClientRect(list, &rc);
        const char* titles[] = {"HFE_Detail_PrintItem", "HFE_Detail_Header", "HFE_Detail_Footer"};
        for (int c = 0; c < 3; ++c) {
            std::u16string title = RowText(titles[c]);
            LVCOLUMNW col = {};
            col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
            col.fmt = LVCFMT_LEFT;
            col.cx = (rc.right - rc.left) / 3;
            col.pszText = title.data();
            SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
        }
    }
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    const HFDetailCells cells = BuildHFDetailCells(oem->nHFE_DevSetting, texts);
    const char* rows[HFD_Count] = {"HFE_Detail_String", "HFE_Detail_DateTime", "HFE_Detail_SerialNum",
                                   "HFE_Detail_JobNum", "HFE_Detail_UserName"};
    for (int r = 0; r < HFD_Count; ++r) {
        std::u16string title = RowText(rows[r]);
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = r;
        item.pszText = title.data();
        const LRESULT at = SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        if (at >= 0) {
            SetColumnText(list, static_cast<int>(at), 1, cells[r][0]);
            SetColumnText(list, static_cast<int>(at), 2, cells[r][1]);
        }
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

void Permission(HWND dialog, const UICONTEXT* ctx)
{
    if (IsDocChangeAllowed(ctx)) {
        return;
    }
    for (int id : {IDC_HFE_DEV_LABEL, IDC_HFE_DEV, IDC_HFE_DETAILS, IDC_HFE_NUMBER_GROUP, IDC_HFE_PRINT_HEADER,
                   IDC_HFE_PRINT_FOOTER, IDC_HFE_START_LABEL, IDC_HFE_START, IDC_HFE_PAGES_LABEL, IDC_HFE_PAGES,
                   IDC_HFE_COLOR_LABEL, IDC_HFE_COLOR, IDC_HFE_DEFAULT}) {
        EnableWindow(GetDlgItem(dialog, id), FALSE);
    }
}

void ShowStart(HWND dialog, const OEMDEV& oem)
{
    SetDlgItemU16(dialog, IDC_HFE_START, FormatStartNumber(oem.dwHFE_StartNumber, oem.bHFE_Digit != 0));
}

void ShowAll(HWND dialog, const UICONTEXT* ctx, bool first)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    SelectOptionCombo(dialog, IDC_HFE_DEV, oem->nHFE_DevSetting);
    FillHFDetailList(dialog, ctx, first);
    CheckDlgButton(dialog, IDC_HFE_PRINT_HEADER, oem->bHFE_PrintHeader ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_HFE_PRINT_FOOTER, oem->bHFE_PrintFooter ? BST_CHECKED : BST_UNCHECKED);
    ShowStart(dialog, *oem);
    SelectOptionCombo(dialog, IDC_HFE_PAGES, oem->nHFE_PagetoPrint);
    SelectOptionCombo(dialog, IDC_HFE_COLOR, oem->nHFE_TextColor);
}

BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    ReplaceDlgDispStringCmnItem(dialog, GetDispTable(DT_Property_0), 0);
    ReplaceDlgDispString(dialog, GetDispTable(DT_Dlg_HeaderFooterEdit));
    StoreStopIconRect(dialog, GetStopIconTbl());
    QueryHFDevSettings(dialog, ctx);  // clears both flags when it gets no answer
    g_toolWnd = CreateToolWnd(dialog);
    FillOptionCombo(dialog, IDC_HFE_DEV, OT_HFE_SelectDevSetting);
    FillOptionCombo(dialog, IDC_HFE_PAGES, OT_HFE_PagetoPrint);
    FillOptionCombo(dialog, IDC_HFE_COLOR, OT_HFE_TextColor);
    ShowAll(dialog, ctx, true);
    Permission(dialog, ctx);
    DoConstraints(0, dialog, g_toolWnd, 0, -1);
    return FALSE;
}

bool Refused(LONG r) { return r == 100 || r == 101; }

template <class T>
void ListChanged(HWND dialog, const UICONTEXT* ctx, int id, PackedField<T> field)
{
    BOOL has = 0;
    const LONG v = SelectedOptionId(dialog, id, &has);
    if (has) {
        const T old = field.Get();
        field.Set(static_cast<T>(v));
        if (Refused(DoConstraints(0, dialog, g_toolWnd, static_cast<UINT>(id), -1))) {
            field.Set(old);
            SelectOptionCombo(dialog, id, old);
        }
    }
    if (id == IDC_HFE_DEV) {
        FillHFDetailList(dialog, ctx, false);
    }
    Permission(dialog, ctx);
}

void CheckChanged(HWND dialog, const UICONTEXT* ctx, int id, BYTE& field)
{
    const BYTE old = field;
    field = IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
    if (Refused(DoConstraints(0, dialog, g_toolWnd, static_cast<UINT>(id), -1))) {
        field = old;
        CheckDlgButton(dialog, id, old ? BST_CHECKED : BST_UNCHECKED);
    }
    Permission(dialog, ctx);
}

BOOL DrawOwnItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    const int id = static_cast<int>(item->CtlID);
    if (id == IDC_HFE_STOP_HEADER || id == IDC_HFE_STOP_FOOTER || id == IDC_HFE_STOP_COLOR) {
        ReqDrawStopInfoIcon(dialog, id, item, GetStopIconTbl());
        return TRUE;
    }
    FillItemBackground(item, 0);
    if (item->itemID == static_cast<UINT>(-1) || !item->itemData) {
        return TRUE;
    }
    const void* row = reinterpret_cast<const void*>(item->itemData);
    const auto* head = static_cast<const OPTIONHEADP*>(row);
    WCHAR text[49] = {};
    GetOptionRowTextAt(row, 48, text, 48);
    const UINT icon = head->nFlag ? head->dwIconId : 0;
    if (id == IDC_HFE_DEV) {
        // A preset the device has is drawn as "*" and its name.
        std::u16string shown = text;
        if (static_cast<const OPTIONROW145*>(row)->bByDevice) {
            shown = u"*" + shown;
        }
        DrawItemIconText(item, icon, shown.substr(0, 47).c_str());
    } else if (id == IDC_HFE_COLOR && !head->nFlag && ColourSwatchId(OptionRowIdAt(row))) {
        DrawItemBitmapText(item, ColourSwatchId(OptionRowIdAt(row)), kColourSwatchMask, 0, text, 16, 16);
    } else {
        DrawItemIconText(item, icon, text);
    }
    if (item->itemState & ODS_FOCUS) {
        DrawItemFocusRect(item, 0);
    }
    return TRUE;
}

// The three owner-drawn lists' rows.
BOOL MeasureRow(HWND, MEASUREITEMSTRUCT* m)
{
    if (m && (m->CtlID == IDC_HFE_DEV || m->CtlID == IDC_HFE_PAGES || m->CtlID == IDC_HFE_COLOR)) {
        m->itemHeight = 16;
    }
    return TRUE;
}

// OK: each list needs a selection (the focus goes to the first without one); the lists and the
// check boxes stored.
OkRefusal OnOk(HWND dialog)
{
    OEMDEV* oem = GetSheetOEMDev(GetDlgUIContext(dialog));
    BOOL has = 0;
    const LONG dev = SelectedOptionId(dialog, IDC_HFE_DEV, &has);
    if (!has) {
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
        return {IDC_HFE_DEV, 0};
    }
    oem->nHFE_DevSetting = static_cast<SHORT>(dev);
    oem->bHFE_PrintHeader = IsDlgButtonChecked(dialog, IDC_HFE_PRINT_HEADER) == BST_CHECKED ? 1 : 0;
    oem->bHFE_PrintFooter = IsDlgButtonChecked(dialog, IDC_HFE_PRINT_FOOTER) == BST_CHECKED ? 1 : 0;
    const LONG pages = SelectedOptionId(dialog, IDC_HFE_PAGES, &has);
    if (!has) {
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
        return {IDC_HFE_PAGES, 0};
    }
    oem->nHFE_PagetoPrint = static_cast<BYTE>(pages);
    const LONG colour = SelectedOptionId(dialog, IDC_HFE_COLOR, &has);
    if (!has) {
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
        return {IDC_HFE_COLOR, 0};
    }
    oem->nHFE_TextColor = static_cast<SHORT>(colour);
    return kOkAccepted;
}

void OnDefault(HWND dialog, const OEMDEV& defaults)
{
    const UICONTEXT* ctx = GetDlgUIContext(dialog);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    oem->nHFE_DevSetting = defaults.nHFE_DevSetting;
    oem->bHFE_PrintHeader = defaults.bHFE_PrintHeader;
    oem->bHFE_PrintFooter = defaults.bHFE_PrintFooter;
    oem->dwHFE_StartNumber = defaults.dwHFE_StartNumber;
    oem->bHFE_Digit = defaults.bHFE_Digit;
    oem->nHFE_PagetoPrint = defaults.nHFE_PagetoPrint;
    oem->nHFE_TextColor = defaults.nHFE_TextColor;
    ShowAll(dialog, ctx, false);
    DoConstraints(0, dialog, g_toolWnd, 0, -1);
    Permission(dialog, ctx);
}

BOOL OnCommand(HWND dialog, WORD id, WORD code)
{
    const UICONTEXT* ctx = GetDlgUIContext(dialog);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    switch (id) {
    case IDC_HFE_DEV:
        if (code == CBN_SELENDOK) {
            ListChanged(dialog, ctx, id, ZUNTAR_PACKED_FIELD(*oem, OEMDEV, nHFE_DevSetting));
        }
        return TRUE;
    case IDC_HFE_PAGES:
        if (code == CBN_SELENDOK) {
            ListChanged(dialog, ctx, id, ZUNTAR_PACKED_FIELD(*oem, OEMDEV, nHFE_PagetoPrint));
        }
        return TRUE;
    case IDC_HFE_COLOR:
        if (code == CBN_SELENDOK) {
            ListChanged(dialog, ctx, id, ZUNTAR_PACKED_FIELD(*oem, OEMDEV, nHFE_TextColor));
        }
        return TRUE;
    case IDC_HFE_PRINT_HEADER:
        if (code == BN_CLICKED) {
            CheckChanged(dialog, ctx, id, oem->bHFE_PrintHeader);
        }
        return TRUE;
    case IDC_HFE_PRINT_FOOTER:
        if (code == BN_CLICKED) {
            CheckChanged(dialog, ctx, id, oem->bHFE_PrintFooter);
        }
        return TRUE;
    case IDC_HFE_START_EDIT:
        if (SHEETWORK* work = GetSheetWork(ctx)) {
            work->nStartNumberTarget = kTargetStamp;
        }
        if (PopupDistributionNumEditDlg(dialog, reinterpret_cast<LPARAM>(ctx)) == IDOK) {
            ShowStart(dialog, *oem);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// clang-format off
const SubDlgClass kDialog{.frame = {.templateId = IDD_HEADER_FOOTER_EDIT}, .onInit = OnInit, .helpContext = 4600,
    .onCommand = OnCommand, .onMeasure = MeasureRow, .drawOwn = DrawOwnItem, .helpMap = kHelpMap, .onOk = OnOk,
    .defaultId = IDC_HFE_DEFAULT, .onDefault = OnDefault};
// clang-format on

}  // namespace

INT_PTR CALLBACK Prc_DlgHeaderFooterEditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
