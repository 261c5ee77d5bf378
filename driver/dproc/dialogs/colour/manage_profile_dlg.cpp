// The printer-resident profile manager (template 126): per kind (tab), the profiles the device
// reports beside the user's own list, moved between them, typed in by hand and removed. The edits
// go to working copies (SHEETWORK::EditProfLists); OK writes the three lists to the user's registry
// and, when every write succeeded, into the sheet. Cancel puts the settings back as they were at
// opening (the location of new entries included) and changes no list.
//
// The list views hold the entries as text (file name, profile name, location text) with one flag
// as item data: the entry is stored on the device. Texts from the device or the registry are read
// bounded to their fields.
#include <algorithm>
#include <cstring>

#include "common/model/model_info.h"
#include "common/settings/settings_defaults.h"
#include "common/sheet/common_ids.h"
#include "common/system/field_text.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/colour/colour_procs.h"
#include "dproc/dialogs/colour/dev_profiles.h"
#include "dproc/dialogs/colour/manage_profile_ids.h"
#include "dproc/dialogs/colour/res_profiles.h"
#include "dproc/dialogs/layout/layout_dialog_frame.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/combo_tips.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/startup/model_loader.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/commctrl.h"

namespace {

constexpr int kNameChars = 40;
constexpr int kLocationChars = 48;
constexpr int kLists[] = {IDC_PROF_DEVICE_LIST, IDC_PROF_DRIVER_LIST};
// Set while the dialog writes the edits itself: their EN_CHANGE is not an edit of the user.
constexpr const WCHAR* kFillingProp = u"ZuntarProfFilling";
constexpr const WCHAR* kLocationLockedProp = u"ZuntarProfLocationLocked";
// The kind the lists show (tab index + 1, so that 0 means none yet).
constexpr const WCHAR* kKindProp = u"ZuntarProfKind";

const DWORD kHelpMap[] = {
    1532, 6910, 1533, 6910,       1537, 6915,       1538, 6915,       1534, 6920,       1535, 6925, 1536, 6930,
    1540, 6935, 1541, 0xFFFFFFFF, 1542, 6945,       1543, 6945,       1544, 6950,       1545, 6950, 1621, 6955,
    1640, 6955, 1624, 6955,       1015, 0xFFFFFFFF, 1016, 0xFFFFFFFF, 1531, 0xFFFFFFFF, 0,    0,
};

const LONG kLockList[] = {1532, 1533, 1534, 1535, 1536, 1537, 1538, 1540, 1541,
                          1542, 1543, 1544, 1545, 1621, 1624, 1032, 0};

const UICONTEXT* Context(HWND dialog) { return GetDlgUIContext(dialog); }
SHEETWORK* Work(HWND dialog) { return GetSheetWork(Context(dialog)); }
HWND List(HWND dialog, int id) { return GetDlgItem(dialog, id); }
int Count(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }
int Selected(HWND list)
{
    return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}
bool OnDevice(HWND list, int index)
{
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    return index >= 0 && SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) && item.lParam != 0;
}
void ItemText(HWND list, int index, int column, WCHAR* out, int chars)
{
    out[0] = 0;
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = out;
    item.cchTextMax = chars;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    out[chars - 1] = 0;
}
ProfKind ShownKind(HWND dialog)
{
    const auto n = reinterpret_cast<INT_PTR>(GetPropW(dialog, kKindProp));
    return n >= 1 && n <= ProfKindCount ? static_cast<ProfKind>(n - 1) : ProfKindRGBSrc;
}

// ---------------------------------------------------------------- locations

const OUTTRAYROW* Locations()
{
    const MODELINFO* mi = GetModelInfo();
    return mi ? mi->pProfLocation : nullptr;
}

void LocationText(DWORD id, WCHAR (&out)[kLocationChars]) { GetProfLocationText(id, out, kLocationChars); }

// The id of the first location shown as `text` (exact); the model's default location when none is.
DWORD LocationIdOf(const WCHAR* text)
{
    const OUTTRAYROW* rows = Locations();
    for (DWORD i = 0, n = CountOptionRows(rows); i < n; ++i) {
        WCHAR shown[kLocationChars];
        GetFieldTextW(rows[i].szText, sizeof rows[i].szText, shown, kLocationChars);
        if (lstrcmpW(shown, text) == 0) {
            return static_cast<DWORD>(rows[i].hd.nId);
        }
    }
    return static_cast<DWORD>(GetSettingsTemplate()->dwProfSrcType);
}

void FillLocations(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, IDC_PROF_LOCATION);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const OUTTRAYROW* rows = Locations();
    for (DWORD i = 0, n = CountOptionRows(rows); i < n; ++i) {
        WCHAR text[kLocationChars];
        GetFieldTextW(rows[i].szText, sizeof rows[i].szText, text, kLocationChars);
        const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (at >= 0) {
            SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), rows[i].hd.nId);
        }
    }
}

void SelectLocationId(HWND dialog, DWORD id)
{
    HWND combo = GetDlgItem(dialog, IDC_PROF_LOCATION);
    const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    LRESULT at = -1;
    for (LRESULT i = 0; i < n && at < 0; ++i) {
        if (static_cast<DWORD>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == id) {
            at = i;
        }
    }
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void SelectLocationText(HWND dialog, const WCHAR* text)
{
    HWND combo = GetDlgItem(dialog, IDC_PROF_LOCATION);
    const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    LRESULT at = -1;
    for (LRESULT i = 0; i < n && at < 0; ++i) {
        WCHAR shown[kLocationChars] = {};
        if (SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < kLocationChars) {
            SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(shown));
        }
        if (lstrcmpiW(shown, text) == 0) {
            at = i;
        }
    }
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

// ---------------------------------------------------------------- the list views

void SetItemTexts(HWND list, int index, const WCHAR* file, const WCHAR* name, const WCHAR* location)
{
    const WCHAR* texts[] = {file, name, location};
    for (int column = 0; column < 3; ++column) {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = const_cast<LPWSTR>(texts[column]);
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
}

int AppendTexts(HWND list, const WCHAR* file, const WCHAR* name, const WCHAR* location, bool onDevice)
{
    LVITEMW item{};
    item.mask = LVIF_PARAM | LVIF_TEXT;
    item.iItem = Count(list);
    item.pszText = const_cast<LPWSTR>(u"");
    item.lParam = onDevice ? 1 : 0;
    const int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (at >= 0) {
        SetItemTexts(list, at, file, name, location);
    }
    return at;
}

int AppendEntry(HWND list, const RESPROFILE& entry, bool onDevice)
{
    WCHAR file[kNameChars + 1];
    WCHAR name[kNameChars + 1];
    WCHAR location[kLocationChars];
    GetFieldTextW(entry.szDownloadName, sizeof entry.szDownloadName, file, kNameChars + 1);
    GetFieldTextW(entry.szProfileName, sizeof entry.szProfileName, name, kNameChars + 1);
    LocationText(entry.dwSrcType, location);
    return AppendTexts(list, file, name, location, onDevice);
}

// Moves item `index` of `from` to the end of `to` with its texts; its index there, or -1.
int MoveItem(HWND from, int index, HWND to, bool onDevice)
{
    WCHAR texts[3][kLocationChars];
    for (int column = 0; column < 3; ++column) {
        ItemText(from, index, column, texts[column], kLocationChars);
    }
    const int at = AppendTexts(to, texts[0], texts[1], texts[2], onDevice);
    if (at >= 0) {
        SendMessageW(from, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
    }
    return at;
}

void SelectItem(HWND list, int index)
{
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = index < 0 ? 0 : LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    if (index >= 0) {
        SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
    }
}

int TextWidth(HWND list, const WCHAR* text)
{
    return static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text)));
}

int HeaderMargin(HWND list)
{
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    return header ? static_cast<int>(SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0)) : 0;
}

// Columns 0 and 1 as wide as their widest text (column 0 with the device mark's 16 pixels), at
// least 50 pixels; column 2 keeps its width.
void SizeColumns(HWND list)
{
    const int margin = HeaderMargin(list);
    int widest[2] = {50, 50};
    const int n = Count(list);
    for (int i = 0; i < n; ++i) {
        for (int column = 0; column < 2; ++column) {
            WCHAR text[kLocationChars];
            ItemText(list, i, column, text, kLocationChars);
            const int w = TextWidth(list, text) + margin + (column == 0 ? 16 : 0);
            widest[column] = std::max(widest[column], w);
        }
    }
    for (int column = 0; column < 2; ++column) {
        SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), widest[column]);
    }
}

void InsertColumns(HWND list)
{
    static const struct {
        const char* key;
        const WCHAR* text;
    } kColumns[] = {{"Prof_FileNameList", u"File Name"},
                    {"Prof_ProfNameList", u"Profile Name"},
                    {"Prof_LocationList", u"Location"}};
    const int margin = HeaderMargin(list);
    for (int i = 0; i < 3; ++i) {
        WCHAR caption[48];
        CopyWideCut(caption, 48, kColumns[i].text);
        for (const DISPSTRING* row = GetDispTable(DT_Dlg_ManageProfile); row && !IsDispTableEnd(*row); ++row) {
            if (FieldTextEqualsA(row->szKey, sizeof row->szKey, kColumns[i].key) && row->szText[0]) {
                GetFieldTextW(row->szText, sizeof row->szText, caption, 48);
            }
        }
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = caption;
        column.cx = TextWidth(list, caption) + 2 * margin;
        column.iSubItem = i;
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
}

// Whether `entry` is in `list` by the identity rule (download name without regard to case, same
// location).
bool ListHolds(const RESPROFLIST& list, const RESPROFILE& entry)
{
    for (LONG i = 0; list.pItems && i < list.nCount; ++i) {
        if (SameStoredProfile(list.pItems[i], entry)) {
            return true;
        }
    }
    return false;
}

void FillLists(HWND dialog, ProfKind kind)
{
    SetPropW(dialog, kKindProp, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(kind) + 1));
    for (int id : kLists) {
        SendMessageW(List(dialog, id), LVM_DELETEALLITEMS, 0, 0);
    }
    SHEETWORK* work = Work(dialog);
    if (!work) {
        return;
    }
    const RESPROFLIST dev = work->DevProfLists[kind];
    const RESPROFLIST edit = work->EditProfLists[kind];
    for (LONG i = 0; dev.pItems && i < dev.nCount; ++i) {
        if (!ListHolds(edit, dev.pItems[i])) {
            AppendEntry(List(dialog, IDC_PROF_DEVICE_LIST), dev.pItems[i], true);
        }
    }
    for (LONG i = 0; edit.pItems && i < edit.nCount; ++i) {
        AppendEntry(List(dialog, IDC_PROF_DRIVER_LIST), edit.pItems[i], ListHolds(dev, edit.pItems[i]));
    }
    SetPropW(dialog, kFillingProp, reinterpret_cast<HANDLE>(1));
    SetDlgItemTextW(dialog, IDC_PROF_FILE_NAME, u"");
    SetDlgItemTextW(dialog, IDC_PROF_PROF_NAME, u"");
    RemovePropW(dialog, kFillingProp);
    for (int id : kLists) {
        SizeColumns(List(dialog, id));
    }
}

// The driver list into the working list of `kind`: names cut to 40 characters, the location by
// its text.
void SaveDriverList(HWND dialog, ProfKind kind)
{
    SHEETWORK* work = Work(dialog);
    if (!work || !work->EditProfLists[kind].pItems) {
        return;
    }
    HWND list = List(dialog, IDC_PROF_DRIVER_LIST);
    RESPROFILE* items = work->EditProfLists[kind].pItems;
    const int n = std::min(Count(list), kProfListEntries);
    std::memset(items, 0, kProfListBytes);
    for (int i = 0; i < n; ++i) {
        WCHAR text[kLocationChars];
        ItemText(list, i, 0, text, kLocationChars);
        SetFieldTextW(items[i].szDownloadName, sizeof items[i].szDownloadName, text);
        ItemText(list, i, 1, text, kLocationChars);
        SetFieldTextW(items[i].szProfileName, sizeof items[i].szProfileName, text);
        ItemText(list, i, 2, text, kLocationChars);
        items[i].dwSrcType = LocationIdOf(text);
    }
    work->EditProfLists[kind].nCount = n;
}

// ---------------------------------------------------------------- the check and the enables

// The entry being edited: acceptable without a selected driver item; otherwise its file name must
// be typed and not repeat another entry's file name at the same location.
bool EntryValid(HWND dialog)
{
    if (Selected(List(dialog, IDC_PROF_DRIVER_LIST)) < 0) {
        return true;
    }
    WCHAR file[kNameChars + 1] = {};
    GetDlgItemTextW(dialog, IDC_PROF_FILE_NAME, file, kNameChars + 1);
    return file[0] && IsProfileNameUnique(dialog);
}

void UpdateEnables(HWND dialog)
{
    HWND dev = List(dialog, IDC_PROF_DEVICE_LIST);
    HWND drv = List(dialog, IDC_PROF_DRIVER_LIST);
    const bool valid = EntryValid(dialog);
    const int sel = Selected(drv);
    const bool own = sel >= 0 && !OnDevice(drv, sel);
    const bool locations = SendDlgItemMessageW(dialog, IDC_PROF_LOCATION, CB_GETCOUNT, 0, 0) > 1;
    const int devCount = Count(dev);
    const int drvCount = Count(drv);
    const struct {
        int id;
        bool on;
    } rules[] = {
        {IDC_PROF_ADD, valid && Selected(dev) >= 0 && drvCount < kProfListMaxUser},
        {IDC_PROF_NEW, valid && drvCount < kProfListMaxUser},
        {IDC_PROF_ADD_ALL, valid && devCount > 0 && devCount + drvCount <= kProfListMaxUser},
        {IDC_PROF_REMOVE, valid && sel >= 0},
        {IDC_PROF_FILE_NAME_LABEL, own},
        {IDC_PROF_FILE_NAME, own},
        {IDC_PROF_LOCATION_LABEL, own && !GetPropW(dialog, kLocationLockedProp) && locations},
        {IDC_PROF_LOCATION, own && !GetPropW(dialog, kLocationLockedProp) && locations},
        {IDC_PROF_PROF_NAME_LABEL, sel >= 0},
        {IDC_PROF_PROF_NAME, sel >= 0},
        {IDOK, valid},
        {IDC_PROF_DEVICE_LIST, valid},
        {IDC_PROF_DRIVER_LIST, valid},
        {IDC_PROF_TAB, valid},
    };
    for (const auto& r : rules) {
        EnableDlgItemIfVisible(dialog, r.id, r.on ? TRUE : FALSE);
    }
    LockLayoutDlg(dialog, Context(dialog), kLockList);
}

void AfterEdit(HWND dialog)
{
    UpdateEnables(dialog);
    DispHintControl(dialog, Context(dialog), IDD_MANAGE_PROFILE_DRIVER);
}

// ---------------------------------------------------------------- commands

void FocusAfterMove(HWND dialog, HWND list, int index)
{
    const int n = Count(list);
    if (n == 0) {
        SetFocusToDlgItem(dialog, IDOK);
        return;
    }
    SetFocus(list);
    SelectItem(list, index < n ? index : n - 1);
}

void OnAdd(HWND dialog)
{
    HWND dev = List(dialog, IDC_PROF_DEVICE_LIST);
    HWND drv = List(dialog, IDC_PROF_DRIVER_LIST);
    SelectItem(drv, -1);
    const int index = Selected(dev);
    if (index < 0 || Count(drv) >= kProfListMaxUser) {
        return;
    }
    const int at = MoveItem(dev, index, drv, true);
    if (at < 0) {
        return;
    }
    SelectItem(drv, at);
    SizeColumns(drv);
    FocusAfterMove(dialog, dev, index);
    UpdateEnables(dialog);
}

void OnAddAll(HWND dialog)
{
    HWND dev = List(dialog, IDC_PROF_DEVICE_LIST);
    HWND drv = List(dialog, IDC_PROF_DRIVER_LIST);
    SelectItem(drv, -1);
    SendMessageW(dev, WM_SETREDRAW, FALSE, 0);
    SendMessageW(drv, WM_SETREDRAW, FALSE, 0);
    while (Count(dev) > 0 && Count(drv) < kProfListMaxUser) {
        const int at = MoveItem(dev, 0, drv, true);
        if (at < 0) {
            break;
        }
        SelectItem(drv, at);
    }
    SizeColumns(drv);
    SendMessageW(dev, WM_SETREDRAW, TRUE, 0);
    SendMessageW(drv, WM_SETREDRAW, TRUE, 0);
    UpdateEnables(dialog);
}

void ClearEdits(HWND dialog)
{
    SetPropW(dialog, kFillingProp, reinterpret_cast<HANDLE>(1));
    SetDlgItemTextW(dialog, IDC_PROF_FILE_NAME, u"");
    SetDlgItemTextW(dialog, IDC_PROF_PROF_NAME, u"");
    RemovePropW(dialog, kFillingProp);
}

void OnRemove(HWND dialog)
{
    HWND dev = List(dialog, IDC_PROF_DEVICE_LIST);
    HWND drv = List(dialog, IDC_PROF_DRIVER_LIST);
    SelectItem(dev, -1);
    const int index = Selected(drv);
    if (index < 0) {
        return;
    }
    WCHAR file[kNameChars + 1] = {};
    WCHAR name[kNameChars + 1] = {};
    GetDlgItemTextW(dialog, IDC_PROF_FILE_NAME, file, kNameChars + 1);
    GetDlgItemTextW(dialog, IDC_PROF_PROF_NAME, name, kNameChars + 1);
    if (ShowMsgBoxStr(dialog, 0, 325, 0, MB_YESNO | MB_ICONQUESTION, file, name) != IDYES) {
        return;
    }
    if (OnDevice(drv, index)) {
        // Stored on the device: back to the device's list.
        const int at = MoveItem(drv, index, dev, true);
        SelectItem(dev, at);
        SizeColumns(dev);
    } else {
        SendMessageW(drv, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
    }
    ClearEdits(dialog);
    FocusAfterMove(dialog, drv, index);
    UpdateEnables(dialog);
}

void OnNew(HWND dialog, const OEMDEV* oem)
{
    HWND drv = List(dialog, IDC_PROF_DRIVER_LIST);
    SelectItem(List(dialog, IDC_PROF_DEVICE_LIST), -1);
    if (Count(drv) >= kProfListMaxUser) {
        return;
    }
    SelectLocationId(dialog, static_cast<DWORD>(oem->dwProfSrcType));
    WCHAR location[kLocationChars];
    LocationText(static_cast<DWORD>(oem->dwProfSrcType), location);
    const int at = AppendTexts(drv, u"", u"", location, false);
    if (at < 0) {
        return;
    }
    SelectItem(drv, at);
    AfterEdit(dialog);
    SetFocusToDlgItem(dialog, IDC_PROF_FILE_NAME);
}

// The edits and the location write through to the selected driver item.
void OnEntryChanged(HWND dialog, int id)
{
    if (GetPropW(dialog, kFillingProp)) {
        return;
    }
    SelectItem(List(dialog, IDC_PROF_DEVICE_LIST), -1);
    HWND drv = List(dialog, IDC_PROF_DRIVER_LIST);
    const int index = Selected(drv);
    if (index < 0) {
        return;
    }
    WCHAR text[kLocationChars] = {};
    int column = 2;
    if (id == IDC_PROF_LOCATION) {
        HWND combo = GetDlgItem(dialog, IDC_PROF_LOCATION);
        const LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        if (sel >= 0) {
            LocationText(static_cast<DWORD>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0)), text);
        }
    } else {
        GetDlgItemTextW(dialog, id, text, kNameChars + 1);
        column = id == IDC_PROF_FILE_NAME ? 0 : 1;
    }
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    SendMessageW(drv, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    SizeColumns(drv);
    AfterEdit(dialog);
}

void OnDriverSelection(HWND dialog)
{
    HWND drv = List(dialog, IDC_PROF_DRIVER_LIST);
    const int sel = Selected(drv);
    if (sel >= 0) {
        WCHAR texts[3][kLocationChars];
        for (int column = 0; column < 3; ++column) {
            ItemText(drv, sel, column, texts[column], kLocationChars);
        }
        SetPropW(dialog, kFillingProp, reinterpret_cast<HANDLE>(1));
        SetDlgItemTextW(dialog, IDC_PROF_FILE_NAME, texts[0]);
        SetDlgItemTextW(dialog, IDC_PROF_PROF_NAME, texts[1]);
        RemovePropW(dialog, kFillingProp);
        SelectLocationText(dialog, texts[2]);
    }
    UpdateEnables(dialog);
}

// OK: the three working lists go to the registry, then into the sheet. A failed write is reported
// and the sheet keeps its lists; the dialog stays open.
void OnOk(HWND dialog)
{
    SHEETWORK* work = Work(dialog);
    if (!work) {
        return;
    }
    SaveDriverList(dialog, ShownKind(dialog));
    const HANDLE printer = GetSheetPrinter(Context(dialog));
    bool written = true;
    for (int k = 0; k < ProfKindCount && written; ++k) {
        const RESPROFLIST edit = work->EditProfLists[k];
        written = SetProfList(printer, static_cast<ProfKind>(k), edit.pItems, edit.pItems ? edit.nCount : 0) != FALSE;
    }
    if (!written) {
        ShowMsgBoxStr(dialog, 0, 326, 0, MB_OK | MB_ICONWARNING, nullptr, nullptr);
        return;
    }
    for (int k = 0; k < ProfKindCount; ++k) {
        const auto kind = static_cast<ProfKind>(k);
        RESPROFLIST sheet = GetSheetProfList(work, kind);
        if (!sheet.pItems) {
            sheet.pItems = static_cast<RESPROFILE*>(LocalAlloc(LPTR, kProfListBytes));
        }
        if (!sheet.pItems) {
            continue;
        }
        const RESPROFLIST edit = work->EditProfLists[k];
        std::memset(sheet.pItems, 0, kProfListBytes);
        sheet.nCount = edit.pItems ? std::clamp<LONG>(edit.nCount, 0, kProfListEntries) : 0;
        if (sheet.nCount) {
            std::memcpy(sheet.pItems, edit.pItems, sheet.nCount * sizeof(RESPROFILE));
        }
        SetSheetProfList(work, kind, sheet);
    }
    ConfirmSubDlg(dialog);
}

void FreeWorkingLists(HWND dialog)
{
    SHEETWORK* work = Work(dialog);
    if (!work) {
        return;
    }
    for (int k = 0; k < ProfKindCount; ++k) {
        LocalFree(work->EditProfLists[k].pItems);
        work->EditProfLists[k].pItems = nullptr;
        work->EditProfLists[k].nCount = 0;
        FreeDevProfList(work, static_cast<ProfKind>(k));
    }
}

void InsertTabs(HWND dialog)
{
    static const struct {
        const char* key;
        const WCHAR* text;
    } kTabs[] = {
        {"Prof_RGBColor", u"RGB Color"}, {"Prof_Simulation", u"Simulation"}, {"Prof_Destination", u"Destination"}};
    const MODELINFO* mi = GetModelInfo();
    const int tabs = mi && mi->aFeature[MF_ColorSetting] == 2 ? 2 : 3;
    HWND tab = GetDlgItem(dialog, IDC_PROF_TAB);
    for (int i = 0; i < tabs; ++i) {
        WCHAR caption[48];
        CopyWideCut(caption, 48, kTabs[i].text);
        for (const DISPSTRING* row = GetDispTable(DT_Dlg_ManageProfile); row && !IsDispTableEnd(*row); ++row) {
            if (FieldTextEqualsA(row->szKey, sizeof row->szKey, kTabs[i].key) && row->szText[0]) {
                GetFieldTextW(row->szText, sizeof row->szText, caption, 48);
            }
        }
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = caption;
        SendMessageW(tab, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
}

BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    SHEETWORK* work = GetSheetWork(ctx);
    if (!oem || !work) {
        return TRUE;
    }
    RelabelLayoutDlg(dialog, ctx, IDD_MANAGE_PROFILE, DT_Dlg_ManageProfile);
    HWND toolWnd = CreateToolWnd(dialog);
    StoreStopIconRect(dialog, GetStopIconTbl());
    // New entries get the model's default location (Cancel puts the setting back).
    oem->dwProfSrcType = GetSettingsTemplate()->dwProfSrcType;
    DoConstraints(FALSE, dialog, toolWnd, 0, -1);
    if (!IsStopIconOff(dialog, IDC_PROF_STOP_ICON)) {
        SetPropW(dialog, kLocationLockedProp, reinterpret_cast<HANDLE>(1));
    }
    InsertTabs(dialog);
    for (int id : kLists) {
        InsertColumns(List(dialog, id));
    }
    // The working copies of the sheet's lists.
    for (int k = 0; k < ProfKindCount; ++k) {
        const RESPROFLIST sheet = GetSheetProfList(work, static_cast<ProfKind>(k));
        auto* block = static_cast<RESPROFILE*>(LocalAlloc(LPTR, kProfListBytes));
        LONG count = 0;
        if (block && sheet.pItems) {
            count = std::clamp<LONG>(sheet.nCount, 0, kProfListEntries);
            std::memcpy(block, sheet.pItems, count * sizeof(RESPROFILE));
        }
        work->EditProfLists[k] = {block, block ? count : 0};
    }
    QueryDevProfiles(dialog, ctx);
    // The device hint tells whether the device reported any profile.
    LONG counts[ProfKindCount];
    for (int k = 0; k < ProfKindCount; ++k) {
        counts[k] = work->DevProfLists[k].nCount;
    }
    std::memcpy(work->anProfileDownloads, counts, sizeof counts);
    SendDlgItemMessageW(dialog, IDC_PROF_FILE_NAME, EM_LIMITTEXT, kNameChars, 0);
    SendDlgItemMessageW(dialog, IDC_PROF_PROF_NAME, EM_LIMITTEXT, kNameChars, 0);
    FillLists(dialog, ProfKindRGBSrc);
    FillLocations(dialog);
    SelectLocationId(dialog, static_cast<DWORD>(oem->dwProfSrcType));
    UpdateEnables(dialog);
    DispHintControl(dialog, ctx, IDD_MANAGE_PROFILE_DEVICE);
    return TRUE;
}

BOOL OnNotify(HWND dialog, const NMHDR* hdr)
{
    if (!hdr) {
        return FALSE;
    }
    if (hdr->idFrom == IDC_PROF_TAB) {
        if (hdr->code == TCN_SELCHANGING) {
            const bool refuse = !EntryValid(dialog);
            if (!refuse) {
                SaveDriverList(dialog, ShownKind(dialog));
            }
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, refuse ? TRUE : FALSE);
            return TRUE;
        }
        if (hdr->code == TCN_SELCHANGE) {
            const int tab = static_cast<int>(SendDlgItemMessageW(dialog, IDC_PROF_TAB, TCM_GETCURSEL, 0, 0));
            FillLists(dialog, static_cast<ProfKind>(std::clamp(tab, 0, ProfKindCount - 1)));
            SetFocus(dialog);
            UpdateEnables(dialog);
            return TRUE;
        }
        return FALSE;
    }
    if (hdr->idFrom != IDC_PROF_DEVICE_LIST && hdr->idFrom != IDC_PROF_DRIVER_LIST) {
        return FALSE;
    }
    const auto* lv = reinterpret_cast<const NMLISTVIEW*>(hdr);
    if (hdr->code == LVN_ITEMCHANGED && (lv->uChanged & LVIF_STATE)) {
        if (hdr->idFrom == IDC_PROF_DRIVER_LIST && (lv->uNewState & LVIS_SELECTED) &&
            !(lv->uOldState & LVIS_SELECTED)) {
            OnDriverSelection(dialog);
        } else {
            UpdateEnables(dialog);
        }
        return TRUE;
    }
    return FALSE;
}

void DrawListItem(const DRAWITEMSTRUCT* item)
{
    if (static_cast<int>(item->itemID) < 0 || !(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        return;
    }
    HWND list = item->hwndItem;
    const bool enabled = IsWindowEnabled(list) != FALSE;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const int back =
        enabled ? (selected ? COLOR_HIGHLIGHT : COLOR_WINDOW) : (selected ? COLOR_INACTIVECAPTION : COLOR_BTNFACE);
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(back));
    const int index = static_cast<int>(item->itemID);
    if (item->CtlID == IDC_PROF_DEVICE_LIST || OnDevice(list, index)) {
        const int top = item->rcItem.top + ((item->rcItem.bottom - item->rcItem.top) - 16) / 2;
        const RECT icon{item->rcItem.left, top, item->rcItem.left + 16, top + 16};
        DrawBitmapPair(item->hDC, IDB_PROF_DEVICE, IDB_PROF_DEVICE_MASK, icon, FALSE);
    }
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, GetSysColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const int inset = LOWORD(GetDialogBaseUnits()) / 4;
    for (int column = 0; column < 3; ++column) {
        WCHAR text[kLocationChars];
        ItemText(list, index, column, text, kLocationChars);
        RECT cell{};
        cell.top = column;
        cell.left = LVIR_BOUNDS;
        SendMessageW(list, LVM_GETSUBITEMRECT, item->itemID, reinterpret_cast<LPARAM>(&cell));
        if (column == 0) {
            cell.left = item->rcItem.left + 16;
            cell.right = cell.left + static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0)) - 16;
        }
        cell.left += inset;
        DrawTextW(item->hDC, text, -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if ((item->itemState & ODS_FOCUS) && GetFocus() == list) {
        DrawFocusRect(item->hDC, &item->rcItem);
    }
}

BOOL OnDrawItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    if (!item) {
        return FALSE;
    }
    switch (item->CtlID) {
    case IDC_PROF_DEVICE_LIST:
    case IDC_PROF_DRIVER_LIST:
        DrawListItem(item);
        return TRUE;
    case IDC_PROF_STOP_ICON:
        // The dialog's face first: with the stop icon off nothing else is drawn there.
        FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
        ReqDrawStopInfoIcon(dialog, IDC_PROF_STOP_ICON, item, GetStopIconTbl());
        return TRUE;
    case IDC_PAGE_HINT_ICON:
        DrawHintIcon(dialog, item);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL OnCommand(HWND dialog, WORD id, WORD code)
{
    const OEMDEV* oem = GetSheetOEMDev(Context(dialog));
    if (!oem) {
        return FALSE;
    }
    if (id == IDOK) {
        OnOk(dialog);
    } else if (id == 9) {
        ShowDriverHelp(dialog, HELP_CONTEXT, IDH_MANAGE_PROFILE);
    } else if (id == IDC_PROF_ADD && code == BN_CLICKED) {
        OnAdd(dialog);
    } else if (id == IDC_PROF_ADD_ALL && code == BN_CLICKED) {
        OnAddAll(dialog);
    } else if (id == IDC_PROF_REMOVE && code == BN_CLICKED) {
        OnRemove(dialog);
    } else if (id == IDC_PROF_NEW && code == BN_CLICKED) {
        OnNew(dialog, oem);
    } else if ((id == IDC_PROF_FILE_NAME || id == IDC_PROF_PROF_NAME) && code == EN_CHANGE) {
        OnEntryChanged(dialog, id);
    } else if ((id == IDC_PROF_FILE_NAME || id == IDC_PROF_PROF_NAME) && code == EN_UPDATE) {
        CheckEditChange(dialog, Context(dialog), id, FALSE, 0, 0, kNameChars);
    } else if (id == IDC_PROF_FILE_NAME && code == EN_KILLFOCUS) {
        return TRUE;
    } else if (id == IDC_PROF_LOCATION && code == CBN_SELENDOK) {
        OnEntryChanged(dialog, id);
    } else {
        return FALSE;
    }
    return TRUE;
}

}  // namespace

INT_PTR CALLBACK Prc_DlgManageProfileProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR hooked = 0;
    if (RunLayoutDlgDevHook(IDD_MANAGE_PROFILE, dialog, message, wParam, lParam, &hooked)) {
        return hooked;
    }
    ComboTipsDlgHook(dialog, message, wParam, lParam);
    if (message == WM_COMMAND && GetWindowLongPtrW(dialog, DWLP_USER) == 0) {
        return FALSE;
    }
    if (message == WM_DESTROY) {
        FreeWorkingLists(dialog);
        RemovePropW(dialog, kFillingProp);
        RemovePropW(dialog, kLocationLockedProp);
        RemovePropW(dialog, kKindProp);
    }
    if (SubDlgBackupHook(dialog, message, wParam, lParam)) {
        return TRUE;
    }
    switch (message) {
    case WM_INITDIALOG:
        return OnInit(dialog, reinterpret_cast<const UICONTEXT*>(lParam));
    case WM_COMMAND:
        return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_NOTIFY:
        return OnNotify(dialog, reinterpret_cast<const NMHDR*>(lParam));
    case WM_MEASUREITEM:
        if (auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)) {
            m->itemHeight = 16;
            return TRUE;
        }
        return FALSE;
    case WM_DRAWITEM:
        return OnDrawItem(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_HELP:
    case WM_CONTEXTMENU:
        ShowLayoutDlgHelp(kHelpMap, message, wParam, lParam);
        return TRUE;
    default:
        return FALSE;
    }
}
