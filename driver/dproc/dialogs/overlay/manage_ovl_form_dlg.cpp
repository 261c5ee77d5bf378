// The device overlay list (template 127): the overlays the device reports beside the driver's own
// list of taken overlays, moved between them, typed in by hand and renamed. Only the two list views
// change until OK, which rebuilds the sheet's device list from them; the page saves it.
#include <cstring>
#include <new>

#include "common/model/model_info.h"
#include "common/settings/settings_defaults.h"
#include "common/sheet/common_ids.h"
#include "common/system/field_text.h"
#include "common/system/printer_info.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/list_view_kit.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/overlay/manage_ovl_form_ids.h"
#include "dproc/dialogs/overlay/overlay_procs.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/combo_tips.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/sheet/text_utils.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/ui_startup.h"
#include "dproc/store/ovl_form_list.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/commctrl.h"

namespace {

constexpr int kLists[] = {IDC_OVLMAN_AVAILABLE, IDC_OVLMAN_DRV_LIST};
constexpr int kIdChars = 12;
constexpr int kNameChars = 30;
// Set while the dialog writes the edits itself: their EN_CHANGE is not an edit of the user.
constexpr const WCHAR* kFillingProp = u"ZuntarOvlFilling";

const DWORD kHelpMap[] = {
    1562, 4300, 1563, 4300, 1564, 4310,       1565, 4320,       1566, 4330,       1567, 4340, 1568, 4340,
    1569, 4350, 1570, 4260, 1571, 4380,       1572, 4380,       1573, 4360,       1574, 4360, 1617, 4370,
    1643, 4370, 1619, 4370, 1016, 0xFFFFFFFF, 1015, 0xFFFFFFFF, 1069, 0xFFFFFFFF, 0,    0,
};

const UICONTEXT* Context(HWND dialog) { return GetDlgUIContext(dialog); }
DevOvlList* DevList(HWND dialog)
{
    SHEETWORK* work = GetSheetWork(Context(dialog));
    return work && work->pOvlForms ? work->pOvlForms->pDevOvls : nullptr;
}
HWND List(HWND dialog, int id) { return GetDlgItem(dialog, id); }
DevOvlNode* NodeAt(HWND list, int index)
{
    LPARAM data = 0;
    return GetListItemData(list, index, &data) ? reinterpret_cast<DevOvlNode*>(data) : nullptr;
}
// The id and name edits emptied (or set) by the dialog itself.
void SetEntryEdits(HWND dialog, const WCHAR* id, const WCHAR* name)
{
    static const int kEdits[] = {IDC_OVLMAN_ID, IDC_OVLMAN_NAME};
    const WCHAR* texts[] = {id, name};
    SetEditTextsQuietly(dialog, kFillingProp, kEdits, texts, 2);
}

// ---------------------------------------------------------------- locations

void LocationName(LONG kind, WCHAR (&out)[48])
{
    out[0] = 0;
    const MODELINFO* mi = GetModelInfo();
    for (const OUTTRAYROW* row = mi ? mi->pOvlFormLocation : nullptr; row && row->hd.szKey[0]; ++row) {
        if (row->hd.nId == kind) {
            GetFieldTextW(row->szText, sizeof row->szText, out, std::size(out));
            return;
        }
    }
}

void FillLocations(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, IDC_OVLMAN_LOCATION);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const MODELINFO* mi = GetModelInfo();
    for (const OUTTRAYROW* row = mi ? mi->pOvlFormLocation : nullptr; row && row->hd.szKey[0]; ++row) {
        WCHAR text[48];
        GetFieldTextW(row->szText, sizeof row->szText, text, std::size(text));
        const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (at >= 0) {
            SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), row->hd.nId);
        }
    }
}

void SelectLocation(HWND dialog, LONG kind)
{
    HWND combo = GetDlgItem(dialog, IDC_OVLMAN_LOCATION);
    const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        if (SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == kind) {
            SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
    }
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// ---------------------------------------------------------------- the list views

void ItemTexts(const DevOvlNode* node, WCHAR (&id)[32], WCHAR (&name)[80], WCHAR (&location)[48])
{
    std::memset(id, 0, sizeof id);
    std::memset(name, 0, sizeof name);
    MultiByteToWideChar(CP_ACP, 0, node->szId, static_cast<int>(FieldTextLengthA(node->szId, sizeof node->szId)), id,
                        31);
    MultiByteToWideChar(CP_ACP, 0, node->szName, static_cast<int>(FieldTextLengthA(node->szName, sizeof node->szName)),
                        name, 79);
    LocationName(node->nKind, location);
}

void SetItemTexts(HWND list, int index, const DevOvlNode* node)
{
    WCHAR id[32];
    WCHAR name[80];
    WCHAR location[48];
    ItemTexts(node, id, name, location);
    const WCHAR* texts[] = {id, name, location};
    SetListRowTexts(list, index, texts, 3);
}

// Appends a copy of `node` (the list view owns it) and gives its index; -1 without memory.
int AppendItem(HWND list, const DevOvlNode& node)
{
    auto* copy = new (std::nothrow) DevOvlNode(node);
    if (!copy) {
        return -1;
    }
    copy->pNext = copy->pPrev = nullptr;
    const int at = AppendListItem(list, reinterpret_cast<LPARAM>(copy));
    if (at < 0) {
        delete copy;
        return -1;
    }
    SetItemTexts(list, at, copy);
    return at;
}

// Each column at least as wide as its caption; the id and name columns as wide as their widest text
// (the id with the device icon's 16 pixels), at least 50; the location as wide as its widest name.
void SizeColumns(HWND list)
{
    int widest[3] = {50, 50, 0};
    for (int column = 0; column < 3; ++column) {
        WCHAR caption[48] = {};
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT;
        c.pszText = caption;
        c.cchTextMax = 48;
        if (SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c))) {
            const int w = ListTextWidth(list, caption) + 16;
            widest[column] = w > widest[column] ? w : widest[column];
        }
    }
    const int n = CountListItems(list);
    for (int i = 0; i < n; ++i) {
        const DevOvlNode* node = NodeAt(list, i);
        if (!node) {
            continue;
        }
        WCHAR id[32];
        WCHAR name[80];
        WCHAR location[48];
        ItemTexts(node, id, name, location);
        const int w[3] = {ListTextWidth(list, id) + 22, ListTextWidth(list, name) + 6,
                          ListTextWidth(list, location) + 6};
        for (int column = 0; column < 3; ++column) {
            widest[column] = w[column] > widest[column] ? w[column] : widest[column];
        }
    }
    SetListColumnWidths(list, widest, 3);
}

void InsertColumns(HWND list)
{
    static const ListColumn kColumns[] = {{"OvlForm_FileNameList", u"File Name"},
                                          {"OvlForm_FormNameList", u"Overlay Name"},
                                          {"OvlForm_LocationList", u"Location"}};
    InsertListColumns(list, DT_Dlg_ManageOvlForm, kColumns, 3, 12);
}

void FillLists(HWND dialog)
{
    for (int id : kLists) {
        SendMessageW(List(dialog, id), LVM_DELETEALLITEMS, 0, 0);
    }
    for (const DevOvlNode* d = GetDevOvlListHead(DevList(dialog)); d; d = d->pNext) {
        if (d->bTaken) {
            AppendItem(List(dialog, IDC_OVLMAN_DRV_LIST), *d);
        } else if (d->bFound) {
            AppendItem(List(dialog, IDC_OVLMAN_AVAILABLE), *d);
        }
    }
    SetEntryEdits(dialog, u"", u"");
    for (int id : kLists) {
        SizeColumns(List(dialog, id));
    }
}

// ---------------------------------------------------------------- validity and enables

// The entry being edited: valid without a selection in the driver's list; otherwise its id must be
// a short file name not used at the same location by another entry of either list.
bool EntryValid(HWND dialog)
{
    HWND drv = List(dialog, IDC_OVLMAN_DRV_LIST);
    const int sel = SelectedListItem(drv);
    const DevOvlNode* node = NodeAt(drv, sel);
    if (!node) {
        return true;
    }
    WCHAR id[kIdChars + 2] = {};
    GetDlgItemTextW(dialog, IDC_OVLMAN_ID, id, kIdChars + 1);
    if (!id[0] || !IsValid83FileName(id)) {
        return false;
    }
    for (int list : kLists) {
        HWND view = List(dialog, list);
        const int n = CountListItems(view);
        for (int i = 0; i < n; ++i) {
            const DevOvlNode* other = NodeAt(view, i);
            if ((list == IDC_OVLMAN_DRV_LIST && i == sel) || !other) {
                continue;
            }
            if (other->nKind == node->nKind && lstrcmpiA(other->szId, node->szId) == 0) {
                return false;
            }
        }
    }
    return true;
}

bool LocationLocked(HWND dialog) { return GetPropW(dialog, u"ZuntarOvlLocationLocked") != nullptr; }

void UpdateEnables(HWND dialog)
{
    HWND avail = List(dialog, IDC_OVLMAN_AVAILABLE);
    HWND drv = List(dialog, IDC_OVLMAN_DRV_LIST);
    const bool valid = EntryValid(dialog);
    const DevOvlNode* node = NodeAt(drv, SelectedListItem(drv));
    const bool locations = SendDlgItemMessageW(dialog, IDC_OVLMAN_LOCATION, CB_GETCOUNT, 0, 0) >= 2;
    const struct {
        int id;
        bool on;
    } rules[] = {
        {IDC_OVLMAN_ADD, valid && SelectedListItem(avail) >= 0},
        {IDC_OVLMAN_ADD_ALL, valid && CountListItems(avail) > 0},
        {IDC_OVLMAN_NEW, valid},
        {IDC_OVLMAN_REMOVE, valid && node},
        {IDC_OVLMAN_NAME, node != nullptr},
        {IDC_OVLMAN_ID, node && !node->bFound},
        {IDC_OVLMAN_LOCATION, node && !node->bFound && !LocationLocked(dialog) && locations},
        {IDOK, valid},
        {IDC_OVLMAN_AVAILABLE, valid},
        {IDC_OVLMAN_DRV_LIST, valid},
    };
    for (const auto& r : rules) {
        EnableWindow(GetDlgItem(dialog, r.id), r.on ? TRUE : FALSE);
    }
}

void AfterEdit(HWND dialog)
{
    UpdateEnables(dialog);
    DispHintControl(dialog, Context(dialog), 9963);
}

// ---------------------------------------------------------------- commands

void ClearSelection(HWND list) { SelectListRow(list, -1); }

int MoveToDriverList(HWND dialog, int index)
{
    HWND avail = List(dialog, IDC_OVLMAN_AVAILABLE);
    HWND drv = List(dialog, IDC_OVLMAN_DRV_LIST);
    const DevOvlNode* node = NodeAt(avail, index);
    if (!node) {
        return -1;
    }
    DevOvlNode copy = *node;
    copy.bTaken = 1;
    const int at = AppendItem(drv, copy);
    if (at < 0) {
        return -1;
    }
    SendMessageW(avail, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
    SelectListRow(drv, at);
    return at;
}

void OnAdd(HWND dialog)
{
    HWND avail = List(dialog, IDC_OVLMAN_AVAILABLE);
    ClearSelection(List(dialog, IDC_OVLMAN_DRV_LIST));
    const int index = SelectedListItem(avail);
    if (index < 0 || MoveToDriverList(dialog, index) < 0) {
        return;
    }
    SizeColumns(List(dialog, IDC_OVLMAN_DRV_LIST));
    FocusListAfterMove(dialog, avail, index);
    UpdateEnables(dialog);
}

void OnAddAll(HWND dialog)
{
    HWND avail = List(dialog, IDC_OVLMAN_AVAILABLE);
    HWND drv = List(dialog, IDC_OVLMAN_DRV_LIST);
    SendMessageW(drv, WM_SETREDRAW, FALSE, 0);
    ClearSelection(drv);
    while (CountListItems(avail) > 0 && MoveToDriverList(dialog, 0) >= 0) {}
    SendMessageW(drv, WM_SETREDRAW, TRUE, 0);
    SizeColumns(drv);
    UpdateEnables(dialog);
}

void OnRemove(HWND dialog)
{
    HWND avail = List(dialog, IDC_OVLMAN_AVAILABLE);
    HWND drv = List(dialog, IDC_OVLMAN_DRV_LIST);
    ClearSelection(avail);
    const int index = SelectedListItem(drv);
    const DevOvlNode* node = NodeAt(drv, index);
    if (!node) {
        return;
    }
    WCHAR id[32];
    WCHAR name[80];
    WCHAR location[48];
    ItemTexts(node, id, name, location);
    if (ShowMsgBoxStr(dialog, 66, 67, 0, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, id, name) != IDYES) {
        return;
    }
    DevOvlNode copy = *node;
    SendMessageW(drv, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
    SetEntryEdits(dialog, u"", u"");
    if (copy.bFound) {
        // Reported by the device: back to the available overlays.
        copy.bTaken = 0;
        const int at = AppendItem(avail, copy);
        SelectListRow(avail, at);
        SizeColumns(avail);
    }
    FocusListAfterMove(dialog, drv, index);
    UpdateEnables(dialog);
}

void OnNew(HWND dialog, const OEMDEV* oem)
{
    HWND drv = List(dialog, IDC_OVLMAN_DRV_LIST);
    ClearSelection(List(dialog, IDC_OVLMAN_AVAILABLE));
    DevOvlNode node{};
    node.bTaken = 1;
    node.nKind = static_cast<LONG>(oem->dwOvlSrcType);
    const int at = AppendItem(drv, node);
    if (at < 0) {
        return;
    }
    SelectLocation(dialog, node.nKind);
    SelectListRow(drv, at);
    UpdateEnables(dialog);
    SetFocusToDlgItem(dialog, IDC_OVLMAN_ID);
    DispHintControl(dialog, Context(dialog), 9963);
}

// The edits and the location write through to the selected entry of the driver's list.
void OnEntryChanged(HWND dialog, WORD id)
{
    if (GetPropW(dialog, kFillingProp)) {
        return;
    }
    ClearSelection(List(dialog, IDC_OVLMAN_AVAILABLE));
    HWND drv = List(dialog, IDC_OVLMAN_DRV_LIST);
    const int index = SelectedListItem(drv);
    DevOvlNode* node = NodeAt(drv, index);
    if (!node) {
        return;
    }
    if (id == IDC_OVLMAN_LOCATION) {
        HWND combo = GetDlgItem(dialog, IDC_OVLMAN_LOCATION);
        const LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        node->nKind = sel < 0 ? 0 : static_cast<LONG>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
    } else {
        WCHAR text[kNameChars + 2] = {};
        GetDlgItemTextW(dialog, id, text, (id == IDC_OVLMAN_ID ? kIdChars : kNameChars) + 1);
        CHAR ansi[2 * kNameChars + 4] = {};
        WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof ansi - 1, nullptr, nullptr);
        if (id == IDC_OVLMAN_ID) {
            SetFieldTextA(node->szId, sizeof node->szId, ansi);
        } else {
            SetFieldTextA(node->szName, sizeof node->szName, ansi);
        }
    }
    SetItemTexts(drv, index, node);
    SizeColumns(drv);
    AfterEdit(dialog);
}

void OnDriverSelection(HWND dialog)
{
    HWND drv = List(dialog, IDC_OVLMAN_DRV_LIST);
    const DevOvlNode* node = NodeAt(drv, SelectedListItem(drv));
    if (node) {
        WCHAR id[32];
        WCHAR name[80];
        WCHAR location[48];
        ItemTexts(node, id, name, location);
        SetEntryEdits(dialog, id, name);
        if (SendDlgItemMessageW(dialog, IDC_OVLMAN_LOCATION, CB_GETCOUNT, 0, 0) > 0) {
            SelectLocation(dialog, node->nKind);
        }
    }
    UpdateEnables(dialog);
}

// OK: the device list becomes what the two lists show, the available overlays first.
void OnOk(HWND dialog)
{
    DevOvlList* list = DevList(dialog);
    if (list) {
        while (list->pHead) {
            RemoveDevOvlNode(list, list->pHead);
        }
        for (int id : kLists) {
            HWND view = List(dialog, id);
            const int n = CountListItems(view);
            for (int i = 0; i < n; ++i) {
                const DevOvlNode* item = NodeAt(view, i);
                if (!item) {
                    continue;
                }
                if (DevOvlNode* node = AddDevOvlNode(list, item->szId, item->nKind)) {
                    std::memcpy(node->szName, item->szName, sizeof node->szName);
                    node->bFound = item->bFound;
                    node->bTaken = item->bTaken;
                }
            }
        }
    }
    ConfirmSubDlg(dialog);
}

BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return TRUE;
    }
    RelabelSubDlg(dialog, ctx, IDD_MANAGE_OVL_FORM, DT_Dlg_ManageOvlForm);
    // The dialog's tooltip window (owned by it, gone with it) carries the stop icon's reason.
    HWND toolWnd = CreateToolWnd(dialog);
    StoreStopIconRect(dialog, GetStopIconTbl());
    // New entries get the model's default location (Cancel puts the setting back).
    oem->dwOvlSrcType = GetSettingsTemplate()->dwOvlSrcType;
    DoConstraints(FALSE, dialog, toolWnd, 0, -1);
    if (!IsStopIconOff(dialog, IDC_OVLMAN_STOP_ICON)) {
        SetPropW(dialog, u"ZuntarOvlLocationLocked", reinterpret_cast<HANDLE>(1));
    }
    for (int id : kLists) {
        InsertColumns(List(dialog, id));
    }
    SendDlgItemMessageW(dialog, IDC_OVLMAN_ID, EM_LIMITTEXT, kIdChars, 0);
    SendDlgItemMessageW(dialog, IDC_OVLMAN_NAME, EM_LIMITTEXT, kNameChars, 0);
    WCHAR printer[MAX_PATH] = {};
    if (GetPrinterNameByHandle(GetSheetPrinter(ctx), printer, MAX_PATH)) {
        QueryDeviceOverlays(DevList(dialog), printer);
    }
    FillLists(dialog);
    FillLocations(dialog);
    SelectLocation(dialog, static_cast<LONG>(oem->dwOvlSrcType));
    UpdateEnables(dialog);
    DispHintControl(dialog, ctx, 9962);
    return TRUE;
}

BOOL OnNotify(HWND dialog, const NMHDR* hdr)
{
    if (!hdr || (hdr->idFrom != IDC_OVLMAN_AVAILABLE && hdr->idFrom != IDC_OVLMAN_DRV_LIST)) {
        return FALSE;
    }
    if (hdr->code == LVN_DELETEITEM) {
        delete reinterpret_cast<DevOvlNode*>(reinterpret_cast<const NMLISTVIEW*>(hdr)->lParam);
        return TRUE;
    }
    return RouteListStateChange(dialog, hdr, IDC_OVLMAN_DRV_LIST, OnDriverSelection, UpdateEnables);
}

void DrawListItem(const DRAWITEMSTRUCT* item)
{
    ListRowLook look{};
    if (!PaintListRowBack(item, &look)) {
        return;
    }
    const auto* node = reinterpret_cast<const DevOvlNode*>(item->itemData);
    if (!node) {
        return;
    }
    if (item->CtlID == IDC_OVLMAN_AVAILABLE || node->bFound) {
        PaintListRowMark(item, IDB_OVL_DEVICE, IDB_OVL_DEVICE_MASK);
    }
    WCHAR id[32];
    WCHAR name[80];
    WCHAR location[48];
    ItemTexts(node, id, name, location);
    const WCHAR* texts[] = {id, name, location};
    PaintListRowTexts(item, look, texts, 3);
}

BOOL DrawOwnItem(HWND, const DRAWITEMSTRUCT* item)
{
    if (item->CtlID != IDC_OVLMAN_AVAILABLE && item->CtlID != IDC_OVLMAN_DRV_LIST) {
        return FALSE;
    }
    DrawListItem(item);
    return TRUE;
}

// clang-format off
const DlgCommandRow kCommands[] = {
    {IDOK,                kAnyNotification, [](HWND d, WORD) { OnOk(d); }},
    {IDC_OVLMAN_ADD,      BN_CLICKED,       [](HWND d, WORD) { OnAdd(d); }},
    {IDC_OVLMAN_ADD_ALL,  BN_CLICKED,       [](HWND d, WORD) { OnAddAll(d); }},
    {IDC_OVLMAN_REMOVE,   BN_CLICKED,       [](HWND d, WORD) { OnRemove(d); }},
    {IDC_OVLMAN_NEW,      BN_CLICKED,       [](HWND d, WORD) { OnNew(d, GetSheetOEMDev(Context(d))); }},
    {IDC_OVLMAN_ID,       EN_CHANGE,        OnEntryChanged},
    {IDC_OVLMAN_NAME,     EN_CHANGE,        OnEntryChanged},
    {IDC_OVLMAN_LOCATION, CBN_SELENDOK,     OnEntryChanged},
};
// clang-format on

void OnDestroy(HWND dialog)
{
    // The overlays the device reported and the user did not take leave the list.
    PruneDevOvlList(DevList(dialog));
    RemovePropW(dialog, kFillingProp);
    RemovePropW(dialog, u"ZuntarOvlLocationLocked");
}

// clang-format off
const SubDlgClass kDialog{.frame = {.templateId = IDD_MANAGE_OVL_FORM, .comboTips = true, .onDestroy = OnDestroy},
    .onInit = OnInit, .helpContext = IDH_MANAGE_OVL_FORM, .commands = kCommands, .commandCount = std::size(kCommands),
    .onNotify = OnNotify, .rowHeight = 16, .stopIconId = IDC_OVLMAN_STOP_ICON, .drawOwn = DrawOwnItem,
    .helpMap = kHelpMap};
// clang-format on

}  // namespace

INT_PTR CALLBACK Prc_DlgManageOvlFormProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
