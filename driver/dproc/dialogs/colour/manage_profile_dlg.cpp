// The printer-resident profile manager (template 126): per kind (tab), the profiles the device
// reports beside the user's own list, moved between them, typed in by hand and removed. The edits
// go to working copies (SHEETWORK::EditProfLists); OK writes the three lists to the user's registry,
// all three or none, and, when they are written, into the sheet. Cancel puts the settings back as they were at
// opening (the location of new entries included) and changes no list.
//
// The list views hold the entries as text (file name, profile name, location text) with one flag
// as item data: the entry is stored on the device. Texts from the device or the registry are read
// bounded to their fields.
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/model/model_info.h"
#include "common/settings/settings_defaults.h"
#include "common/sheet/common_ids.h"
#include "common/system/field_text.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/colour/colour_procs.h"
#include "dproc/dialogs/colour/dev_profiles.h"
#include "dproc/dialogs/colour/manage_profile_ids.h"
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/list_view_kit.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/carried_text.h"
#include "dproc/sheet/combo_tips.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/res_profiles.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/commctrl.h"

namespace {

// Counts characters without the terminating zero, so buffers for a name are declared with
// kNameChars + 1; the two edits are limited to the same 40 characters in OnInit.
constexpr int kNameChars = 40;
// Includes the terminating zero, unlike kNameChars. As 48 is more than 41, a buffer of this size
// also takes a file or profile name, which is why the code reads cells of all three columns into
// it.
constexpr int kLocationChars = 48;
constexpr int kLists[] = {IDC_PROF_DEVICE_LIST, IDC_PROF_DRIVER_LIST};
// Set while the dialog writes the edits itself: their EN_CHANGE is not an edit of the user.
constexpr const WCHAR* kFillingProp = u"ZuntarProfFilling";
// Set at most once, in OnInit, when the rules leave the stop icon showing. UpdateEnables then
// keeps the location combo and its label disabled until the dialog closes.
constexpr const WCHAR* kLocationLockedProp = u"ZuntarProfLocationLocked";
// The kind the lists show (tab index + 1, so that 0 means none yet).
constexpr const WCHAR* kKindProp = u"ZuntarProfKind";

// Pairs of control id and help value, closed by a pair of zeros; an id added without its value
// would shift every pair after it.
const DWORD kHelpMap[] = {
    1532, 6910, 1533, 6910,       1537, 6915,       1538, 6915,       1534, 6920,       1535, 6925, 1536, 6930,
    1540, 6935, 1541, 0xFFFFFFFF, 1542, 6945,       1543, 6945,       1544, 6950,       1545, 6950, 1621, 6955,
    1640, 6955, 1624, 6955,       1015, 0xFFFFFFFF, 1016, 0xFFFFFFFF, 1531, 0xFFFFFFFF, 0,    0,
};

// The control ids given to LockSubDlg, closed by 0.
const LONG kLockList[] = {1532, 1533, 1534, 1535, 1536, 1537, 1538, 1540, 1541,
                          1542, 1543, 1544, 1545, 1621, 1624, 1032, 0};

const UICONTEXT* Context(HWND dialog) { return GetDlgUIContext(dialog); }
// Can be null; the functions that call this return early in that case.
SHEETWORK* Work(HWND dialog) { return GetSheetWork(Context(dialog)); }
HWND List(HWND dialog, int id) { return GetDlgItem(dialog, id); }
// Reads back the flag that AppendTexts stored as item data. An item whose data cannot be read
// counts as the user's own.
bool OnDevice(HWND list, int index)
{
    LPARAM data = 0;
    return GetListItemData(list, index, &data) && data != 0;
}
// Undoes the + 1 of FillLists: tab 1 is stored as 2 and comes back as kind 1. A property that is
// missing (0) or out of range gives the first kind, so the result can be used as an index into the
// per-kind arrays.
ProfKind ShownKind(HWND dialog)
{
    const auto n = reinterpret_cast<INT_PTR>(GetPropW(dialog, kKindProp));
    return n >= 1 && n <= ProfKindCount ? static_cast<ProfKind>(n - 1) : ProfKindRGBSrc;
}

// The file and profile name edits emptied (or set) by the dialog itself.
void SetEntryEdits(HWND dialog, const WCHAR* file, const WCHAR* name)
{
    // The order of the ids must match the order of the texts below. kFillingProp is handed over so
    // that OnEntryChanged ignores the EN_CHANGE these writes cause.
    static const int kEdits[] = {IDC_PROF_FILE_NAME, IDC_PROF_PROF_NAME};
    const WCHAR* texts[] = {file, name};
    SetEditTextsQuietly(dialog, kFillingProp, kEdits, texts, 2);
}
void ClearEdits(HWND dialog) { SetEntryEdits(dialog, u"", u""); }

// ---------------------------------------------------------------- locations

const OUTTRAYROW* Locations()
{
    const MODELINFO* mi = GetModelInfo();
    return mi ? mi->pProfLocation : nullptr;
}

// The array is taken by reference, so a buffer of another size does not compile and the length
// passed on is right for each caller.
void LocationText(DWORD id, WCHAR (&out)[kLocationChars]) { GetProfLocationText(id, out, kLocationChars); }

// The id of the first location shown as `text` (exact); the model's default location when none is.
DWORD LocationIdOf(const WCHAR* text)
{
    const OUTTRAYROW* rows = Locations();
    for (DWORD i = 0, n = CountOptionRows(rows); i < n; ++i) {
        WCHAR shown[kLocationChars];
        GetFieldTextW(rows[i].szText, sizeof rows[i].szText, shown, kLocationChars);
        // The list views keep only the text of a location, so its id has to be found again from
        // the text. The row text is read with the same bound that FillLocations uses. If two
        // locations share a text, the first one's id is taken.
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
        // The id travels with the entry as item data, put at the index the combo returns, so later
        // lookups do not depend on the combo having the order of the model's rows.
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
    // When no entry has the id, `at` is still -1, which clears the combo's selection instead of
    // leaving an earlier location showing.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void SelectLocationText(HWND dialog, const WCHAR* text)
{
    HWND combo = GetDlgItem(dialog, IDC_PROF_LOCATION);
    const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    LRESULT at = -1;
    for (LRESULT i = 0; i < n && at < 0; ++i) {
        WCHAR shown[kLocationChars] = {};
        // CB_GETLBTEXT takes no buffer size, so the length is asked first. It does not count the
        // terminating zero: 47 characters still fit into `shown`, 48 do not, and such an entry is
        // left as an empty text.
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

int AppendTexts(HWND list, const WCHAR* file, const WCHAR* name, const WCHAR* location, bool onDevice)
{
    // The item is created with its device flag first and gets its texts afterwards. When the list
    // cannot add it, the result is -1 and no text is set; callers test for that before they select
    // or delete anything.
    const int at = AppendListItem(list, onDevice ? 1 : 0);
    if (at >= 0) {
        const WCHAR* texts[] = {file, name, location};
        SetListRowTexts(list, at, texts, 3);
    }
    return at;
}

// Turns a stored record into a row. The location is stored as an id but shown as text;
// SaveDriverList goes the other way through LocationIdOf.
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
    // The texts are copied to local buffers before either list changes, because the source row is
    // deleted further down.
    WCHAR texts[3][kLocationChars];
    for (int column = 0; column < 3; ++column) {
        GetListCellText(from, index, column, texts[column], kLocationChars);
    }
    const int at = AppendTexts(to, texts[0], texts[1], texts[2], onDevice);
    // The source row goes only once its copy exists, so a failed append leaves the entry where it
    // was. After the delete, the rows behind `index` move up by one.
    if (at >= 0) {
        SendMessageW(from, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
    }
    return at;
}

// The margin is 0 when the list has no header; the widths are then made from the texts alone.
int HeaderMargin(HWND list)
{
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    return header ? static_cast<int>(SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0)) : 0;
}

// The caption of column `column` into `out` (`chars` characters).
void ColumnCaption(HWND list, int column, WCHAR* out, int chars)
{
    // Emptied before the call and closed at the last character after it, so the caller gets a
    // terminated text even when the control returns no caption.
    out[0] = 0;
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT;
    c.pszText = out;
    c.cchTextMax = chars;
    SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c));
    out[chars - 1] = 0;
}

// Each column as wide as its widest text and its caption (column 0 with the device mark's 16
// pixels); the names at least 50 pixels.
void SizeColumns(HWND list)
{
    const int margin = HeaderMargin(list);
    // The starting values are the minimum widths. The location column has none, so its caption and
    // texts alone decide.
    int widest[3] = {50, 50, 0};
    for (int column = 0; column < 3; ++column) {
        WCHAR caption[48];
        ColumnCaption(list, column, caption, 48);
        widest[column] = std::max(widest[column], ListTextWidth(list, caption) + 2 * margin);
    }
    const int n = CountListItems(list);
    for (int i = 0; i < n; ++i) {
        for (int column = 0; column < 3; ++column) {
            WCHAR text[kLocationChars];
            GetListCellText(list, i, column, text, kLocationChars);
            // With a margin of 6, a caption 70 pixels wide asks for 70 + 2 * 6 = 82 pixels, and a
            // file name 90 pixels wide for 90 + 6 + 16 = 112, so column 0 becomes 112 wide. The
            // same name in column 1 would ask for 96.
            const int w = ListTextWidth(list, text) + margin + (column == 0 ? 16 : 0);
            widest[column] = std::max(widest[column], w);
        }
    }
    SetListColumnWidths(list, widest, 3);
}

void InsertColumns(HWND list)
{
    // The order here fixes the column numbers used as plain figures elsewhere: 0 is the file name,
    // 1 the profile name, 2 the location. MoveItem, SaveDriverList, OnEntryChanged and
    // OnDriverSelection depend on it.
    static const ListColumn kColumns[] = {{"Prof_FileNameList", u"File Name"},
                                          {"Prof_ProfNameList", u"Profile Name"},
                                          {"Prof_LocationList", u"Location"}};
    InsertListColumns(list, DT_Dlg_ManageProfile, kColumns, 3, 2 * HeaderMargin(list));
}

// Whether `entry` is in `list` by the identity rule (download name without regard to case, same
// location).
bool ListHolds(const RESPROFLIST& list, const RESPROFILE& entry)
{
    // A list without a block counts as empty, whatever its count says.
    for (LONG i = 0; list.pItems && i < list.nCount; ++i) {
        if (SameStoredProfile(list.pItems[i], entry)) {
            return true;
        }
    }
    return false;
}

// Rebuilds both views from the lists of `kind`. The device view gets the reported entries that the
// working list lacks; the driver view gets the whole working list, flagged where the device has
// the entry too. If the device reports A and B and the working list holds B and C, the device view
// shows A and the driver view shows B with the flag and C without. The rows shown before are
// discarded, so unsaved changes must have gone through SaveDriverList first.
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
    // Only the pointer and count are copied here; the items still belong to SHEETWORK and are not
    // freed by this function.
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
    // No driver row is selected after the refill, so the edits must not go on showing an entry of
    // the kind shown before.
    ClearEdits(dialog);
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
    // The working block is allocated with kProfListBytes, so the rows written are capped at
    // kProfListEntries.
    const int n = std::min(CountListItems(list), kProfListEntries);
    // The whole block is cleared first, so when rows have been removed since the last save, none
    // of the old entries stay behind the new count.
    std::memset(items, 0, kProfListBytes);
    for (int i = 0; i < n; ++i) {
        WCHAR text[kLocationChars];
        GetListCellText(list, i, 0, text, kLocationChars);
        SetFieldTextW(items[i].szDownloadName, sizeof items[i].szDownloadName, text);
        GetListCellText(list, i, 1, text, kLocationChars);
        SetFieldTextW(items[i].szProfileName, sizeof items[i].szProfileName, text);
        GetListCellText(list, i, 2, text, kLocationChars);
        items[i].dwSrcType = LocationIdOf(text);
    }
    work->EditProfLists[kind].nCount = n;
}

// ---------------------------------------------------------------- the check and the enables

// The entry being edited: acceptable without a selected driver item; otherwise its file name must
// be typed and not repeat another entry's file name at the same location.
bool EntryComplete(HWND dialog)
{
    // Without a selection the edits belong to no entry. Answering false here would disable OK,
    // both lists and the tabs while nothing is selected.
    if (SelectedListItem(List(dialog, IDC_PROF_DRIVER_LIST)) < 0) {
        return true;
    }
    WCHAR file[kNameChars + 1] = {};
    // A failed read leaves the buffer empty, which counts as a file name not yet typed.
    GetDlgItemTextW(dialog, IDC_PROF_FILE_NAME, file, kNameChars + 1);
    return file[0] && IsProfileNameUnique(dialog);
}

// The edits of the entry that its texts' way takes as typed: the file name names the profile in
// the job's line, the profile name stands beside it; neither may hold a quotation mark or a
// control character (the device's own entries keep their file name, which is not edited).
std::vector<int> EntryTextEdits(HWND dialog)
{
    HWND drv = List(dialog, IDC_PROF_DRIVER_LIST);
    const int sel = SelectedListItem(drv);
    if (sel < 0) {
        return {};
    }
    // Matches UpdateEnables: the file name edit is enabled only for the user's own entries, the
    // profile name edit for any selected entry.
    if (OnDevice(drv, sel)) {
        return {IDC_PROF_PROF_NAME};
    }
    return {IDC_PROF_FILE_NAME, IDC_PROF_PROF_NAME};
}

// Applies the same text rule as the check in OnOk, but only gives an answer, so it can run on each
// update of the enables. With no entry selected there is nothing to check and the result is true.
bool EntryCarried(HWND dialog)
{
    for (int id : EntryTextEdits(dialog)) {
        WCHAR text[kNameChars + 1] = {};
        GetDlgItemTextW(dialog, id, text, kNameChars + 1);
        if (!RefusedTextCharacter(text, TextCarry::PjlString).empty()) {
            return false;
        }
    }
    return true;
}

// An entry is left (for another entry, tab or list) only complete and carried as typed.
bool EntryValid(HWND dialog) { return EntryComplete(dialog) && EntryCarried(dialog); }

// Works out the state of all the controls afresh from the lists and edits, so it has to be called
// after anything that changes a selection, a count or an entry's text. While the selected entry is
// not valid, both lists and the tab control are disabled, which holds the user on that entry.
// Right after New, for example, the file name is empty: OK, Add, New, the lists and the tabs are
// off until a unique name is typed.
void UpdateEnables(HWND dialog)
{
    HWND dev = List(dialog, IDC_PROF_DEVICE_LIST);
    HWND drv = List(dialog, IDC_PROF_DRIVER_LIST);
    const bool valid = EntryValid(dialog);
    const int sel = SelectedListItem(drv);
    const bool own = sel >= 0 && !OnDevice(drv, sel);
    // With a single location there is nothing to choose, so the combo and its label stay disabled.
    const bool locations = SendDlgItemMessageW(dialog, IDC_PROF_LOCATION, CB_GETCOUNT, 0, 0) > 1;
    const int devCount = CountListItems(dev);
    const int drvCount = CountListItems(drv);
    // Add All needs room for the whole device list: with 3 entries there, the driver list must
    // have at least 3 free places below kProfListMaxUser. Add and New need just one.
    const struct {
        int id;
        bool on;
    } rules[] = {
        {IDC_PROF_ADD, valid && SelectedListItem(dev) >= 0 && drvCount < kProfListMaxUser},
        {IDC_PROF_NEW, valid && drvCount < kProfListMaxUser},
        {IDC_PROF_ADD_ALL, valid && devCount > 0 && devCount + drvCount <= kProfListMaxUser},
        {IDC_PROF_REMOVE, valid && sel >= 0},
        {IDC_PROF_FILE_NAME_LABEL, own},
        {IDC_PROF_FILE_NAME, own},
        {IDC_PROF_LOCATION_LABEL, own && !GetPropW(dialog, kLocationLockedProp) && locations},
        {IDC_PROF_LOCATION, own && !GetPropW(dialog, kLocationLockedProp) && locations},
        {IDC_PROF_PROF_NAME_LABEL, sel >= 0},
        {IDC_PROF_PROF_NAME, sel >= 0},
        // OK says why a text is refused (MessageStr 286).
        {IDOK, EntryComplete(dialog)},
        {IDC_PROF_DEVICE_LIST, valid},
        {IDC_PROF_DRIVER_LIST, valid},
        {IDC_PROF_TAB, valid},
    };
    for (const auto& r : rules) {
        EnableDlgItemIfVisible(dialog, r.id, r.on ? TRUE : FALSE);
    }
    // Comes after the loop, since the loop would otherwise overwrite what the lock does to these
    // controls.
    LockSubDlg(dialog, Context(dialog), kLockList);
}

void AfterEdit(HWND dialog)
{
    UpdateEnables(dialog);
    DispHintControl(dialog, Context(dialog), IDD_MANAGE_PROFILE_DRIVER);
}

// ---------------------------------------------------------------- commands

void OnAdd(HWND dialog)
{
    HWND dev = List(dialog, IDC_PROF_DEVICE_LIST);
    HWND drv = List(dialog, IDC_PROF_DRIVER_LIST);
    SelectListRow(drv, -1);
    const int index = SelectedListItem(dev);
    // The limit is tested here as well as in UpdateEnables, so adding stops at kProfListMaxUser
    // whatever the button's state is.
    if (index < 0 || CountListItems(drv) >= kProfListMaxUser) {
        return;
    }
    // What stands in the device list was reported by the device, so the entry keeps its device
    // flag in the driver list.
    const int at = MoveItem(dev, index, drv, true);
    if (at < 0) {
        return;
    }
    SelectListRow(drv, at);
    SizeColumns(drv);
    // `index` is the place the entry had; after the move, the entry that followed it stands there.
    FocusListAfterMove(dialog, dev, index);
    UpdateEnables(dialog);
}

void OnAddAll(HWND dialog)
{
    HWND dev = List(dialog, IDC_PROF_DEVICE_LIST);
    HWND drv = List(dialog, IDC_PROF_DRIVER_LIST);
    SelectListRow(drv, -1);
    // Drawing is off while the rows move one by one. It has to be switched on again below, so the
    // loop is left by `break` and not by a return.
    SendMessageW(dev, WM_SETREDRAW, FALSE, 0);
    SendMessageW(drv, WM_SETREDRAW, FALSE, 0);
    // Each move deletes row 0 and brings the next one there, so the index stays 0: three entries
    // take three passes. At kProfListMaxUser the rest stay in the device list.
    while (CountListItems(dev) > 0 && CountListItems(drv) < kProfListMaxUser) {
        const int at = MoveItem(dev, 0, drv, true);
        // A failed move changes neither count, so without this break the loop would not end.
        if (at < 0) {
            break;
        }
        SelectListRow(drv, at);
    }
    SizeColumns(drv);
    SendMessageW(dev, WM_SETREDRAW, TRUE, 0);
    SendMessageW(drv, WM_SETREDRAW, TRUE, 0);
    UpdateEnables(dialog);
}

void OnRemove(HWND dialog)
{
    HWND dev = List(dialog, IDC_PROF_DEVICE_LIST);
    HWND drv = List(dialog, IDC_PROF_DRIVER_LIST);
    SelectListRow(dev, -1);
    const int index = SelectedListItem(drv);
    if (index < 0) {
        return;
    }
    WCHAR file[kNameChars + 1] = {};
    WCHAR name[kNameChars + 1] = {};
    // The edits show the selected entry, so its names for the question are taken from them.
    GetDlgItemTextW(dialog, IDC_PROF_FILE_NAME, file, kNameChars + 1);
    GetDlgItemTextW(dialog, IDC_PROF_PROF_NAME, name, kNameChars + 1);
    if (ShowMsgBoxStr(dialog, 0, 325, 0, MB_YESNO | MB_ICONQUESTION, file, name) != IDYES) {
        return;
    }
    // An entry the device holds returns to the device list and can be added again. The user's own
    // entry stands in no other list, so its row is simply deleted.
    if (OnDevice(drv, index)) {
        // Stored on the device: back to the device's list.
        const int at = MoveItem(drv, index, dev, true);
        SelectListRow(dev, at);
        SizeColumns(dev);
    } else {
        SendMessageW(drv, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
    }
    // OnDriverSelection fills the edits for a selected row but does not empty them when there is
    // none, so the removed entry's texts are cleared here.
    ClearEdits(dialog);
    FocusListAfterMove(dialog, drv, index);
    UpdateEnables(dialog);
}

void OnNew(HWND dialog, const OEMDEV* oem)
{
    HWND drv = List(dialog, IDC_PROF_DRIVER_LIST);
    SelectListRow(List(dialog, IDC_PROF_DEVICE_LIST), -1);
    if (CountListItems(drv) >= kProfListMaxUser) {
        return;
    }
    // The starting location is the sheet's setting, which OnInit resets to the model's default.
    SelectLocationId(dialog, static_cast<DWORD>(oem->dwProfSrcType));
    WCHAR location[kLocationChars];
    LocationText(static_cast<DWORD>(oem->dwProfSrcType), location);
    // The new entry is a real row from the start, with empty names and without the device flag.
    // What the user types reaches it through OnEntryChanged.
    const int at = AppendTexts(drv, u"", u"", location, false);
    if (at < 0) {
        return;
    }
    SelectListRow(drv, at);
    AfterEdit(dialog);
    // The focus is set last: the file name edit is enabled only once UpdateEnables has seen a
    // selected entry of the user's own, and a disabled control cannot take the focus.
    SetFocusToDlgItem(dialog, IDC_PROF_FILE_NAME);
}

// The edits and the location write through to the selected driver item.
void OnEntryChanged(HWND dialog, WORD id)
{
    // Without this test, emptying the edits through ClearEdits while a row is selected would blank
    // that row as if the user had deleted its names.
    if (GetPropW(dialog, kFillingProp)) {
        return;
    }
    SelectListRow(List(dialog, IDC_PROF_DEVICE_LIST), -1);
    HWND drv = List(dialog, IDC_PROF_DRIVER_LIST);
    const int index = SelectedListItem(drv);
    if (index < 0) {
        return;
    }
    WCHAR text[kLocationChars] = {};
    // Column 2 stands for the location; the branch for the two edits changes it to 0 or 1.
    int column = 2;
    if (id == IDC_PROF_LOCATION) {
        HWND combo = GetDlgItem(dialog, IDC_PROF_LOCATION);
        const LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        if (sel >= 0) {
            // The text is made from the id in the item data, the same way AppendEntry and OnNew
            // make it, so the rows show one form of each location.
            LocationText(static_cast<DWORD>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0)), text);
        }
    } else {
        GetDlgItemTextW(dialog, id, text, kNameChars + 1);
        column = id == IDC_PROF_FILE_NAME ? 0 : 1;
    }
    // LVM_SETITEMTEXTW takes the row from wParam and needs only the column and the text in the
    // structure.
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
    const int sel = SelectedListItem(drv);
    if (sel >= 0) {
        WCHAR texts[3][kLocationChars];
        for (int column = 0; column < 3; ++column) {
            GetListCellText(drv, sel, column, texts[column], kLocationChars);
        }
        SetEntryEdits(dialog, texts[0], texts[1]);
        // CB_SETCURSEL sends no notification to the dialog, so unlike the edits the combo needs no
        // quiet flag to keep its new selection from being written back to the row.
        SelectLocationText(dialog, texts[2]);
    }
    UpdateEnables(dialog);
}

// OK: the three working lists go to the registry, all three or none, then into the sheet. A failed
// write is reported, the store and the sheet keep their lists; the dialog stays open.
void OnOk(HWND dialog)
{
    SHEETWORK* work = Work(dialog);
    if (!work) {
        return;
    }
    // The texts are checked before anything is saved, so a refusal leaves the working list, the
    // registry and the sheet as they were.
    for (int id : EntryTextEdits(dialog)) {
        if (!CheckEditCarried(dialog, id, TextCarry::PjlString, 0)) {
            return;
        }
    }
    // Only the shown kind needs saving here: the others were saved when their tab was left, or
    // were never changed since OnInit copied them.
    SaveDriverList(dialog, ShownKind(dialog));
    // Built after SaveDriverList, because it copies the counts as well as the pointers.
    const RESPROFLIST lists[ProfKindCount] = {work->EditProfLists[0], work->EditProfLists[1], work->EditProfLists[2]};
    // The registry comes before the sheet, so when the write fails, the return below leaves the
    // sheet's lists untouched.
    if (!SetProfLists(GetSheetPrinter(Context(dialog)), lists)) {
        ShowMsgBoxStr(dialog, 0, 326, 0, MB_OK | MB_ICONWARNING, nullptr, nullptr);
        return;
    }
    for (int k = 0; k < ProfKindCount; ++k) {
        const auto kind = static_cast<ProfKind>(k);
        // The entries are copied into the sheet's own block, which is created when there is none.
        // The working block cannot be handed over, because FreeWorkingLists frees it when the
        // dialog is destroyed.
        RESPROFLIST sheet = GetSheetProfList(work, kind);
        if (!sheet.pItems) {
            sheet.pItems = static_cast<RESPROFILE*>(LocalAlloc(LPTR, kProfListBytes));
        }
        if (!sheet.pItems) {
            continue;
        }
        const RESPROFLIST edit = work->EditProfLists[k];
        std::memset(sheet.pItems, 0, kProfListBytes);
        // The count is held to the size of the block before it sets the length of the copy; a
        // negative count becomes 0 and nothing is copied.
        sheet.nCount = edit.pItems ? std::clamp<LONG>(edit.nCount, 0, kProfListEntries) : 0;
        if (sheet.nCount) {
            std::memcpy(sheet.pItems, edit.pItems, sheet.nCount * sizeof(RESPROFILE));
        }
        SetSheetProfList(work, kind, sheet);
    }
    // Reached only after the registry write has succeeded; the earlier returns leave the dialog
    // open.
    ConfirmSubDlg(dialog);
}

void FreeWorkingLists(HWND dialog)
{
    SHEETWORK* work = Work(dialog);
    if (!work) {
        return;
    }
    for (int k = 0; k < ProfKindCount; ++k) {
        // Pairs with the LocalAlloc in OnInit; LocalFree accepts null. Pointer and count are reset
        // afterwards, so the freed list reads as empty.
        LocalFree(work->EditProfLists[k].pItems);
        work->EditProfLists[k].pItems = nullptr;
        work->EditProfLists[k].nCount = 0;
        FreeDevProfList(work, static_cast<ProfKind>(k));
    }
}

void InsertTabs(HWND dialog)
{
    // The order must be that of ProfKind, because OnNotify turns the tab index straight into a
    // kind.
    static const ListColumn kTabs[] = {
        {"Prof_RGBColor", u"RGB Color"}, {"Prof_Simulation", u"Simulation"}, {"Prof_Destination", u"Destination"}};
    const MODELINFO* mi = GetModelInfo();
    // When the model's MF_ColorSetting is 2, the Destination tab is left out. Without model
    // information all three tabs are shown.
    const int tabs = mi && mi->aFeature[MF_ColorSetting] == 2 ? 2 : 3;
    HWND tab = GetDlgItem(dialog, IDC_PROF_TAB);
    for (int i = 0; i < tabs; ++i) {
        WCHAR caption[48];
        GetListColumnCaption(DT_Dlg_ManageProfile, kTabs[i], caption);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = caption;
        SendMessageW(tab, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
}

// Prepares the dialog in an order that matters: the setting before the rules, the working copies
// and the device query before the lists are filled, the combo filled before its selection, and the
// enables after all of these. Without the sheet's settings or work area it returns before doing
// any of it.
BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    SHEETWORK* work = GetSheetWork(ctx);
    if (!oem || !work) {
        return TRUE;
    }
    RelabelSubDlg(dialog, ctx, IDD_MANAGE_PROFILE, DT_Dlg_ManageProfile);
    HWND toolWnd = CreateToolWnd(dialog);
    StoreStopIconRect(dialog, GetStopIconTbl());
    // New entries get the model's default location (Cancel puts the setting back).
    oem->dwProfSrcType = GetSettingsTemplate()->dwProfSrcType;
    // Runs after dwProfSrcType is set, so the rules judge the new value. The stop icon's state is
    // read only afterwards, because it is their result.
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
        // A full, zeroed block is allocated even when the sheet has no list of this kind, as
        // SaveDriverList and OnOk need a place to write to.
        auto* block = static_cast<RESPROFILE*>(LocalAlloc(LPTR, kProfListBytes));
        LONG count = 0;
        if (block && sheet.pItems) {
            // Bounds the count taken from the sheet to the size of the block before it is used as
            // a copy length.
            count = std::clamp<LONG>(sheet.nCount, 0, kProfListEntries);
            std::memcpy(block, sheet.pItems, count * sizeof(RESPROFILE));
        }
        work->EditProfLists[k] = {block, block ? count : 0};
    }
    // Has to come before the counts below and before FillLists, which both read DevProfLists.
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
    // Searches the combo's entries, so it can only follow FillLocations.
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
        // Sent while the old tab is still the current one, so this is the moment to store the
        // driver list under the kind it belongs to. An entry that is not valid refuses the change
        // and nothing is saved.
        if (hdr->code == TCN_SELCHANGING) {
            const bool refuse = !EntryValid(dialog);
            if (!refuse) {
                SaveDriverList(dialog, ShownKind(dialog));
            }
            // A dialog procedure's return value says only that the message was handled; the answer
            // to the tab control goes through DWLP_MSGRESULT, where TRUE keeps the old tab.
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, refuse ? TRUE : FALSE);
            return TRUE;
        }
        if (hdr->code == TCN_SELCHANGE) {
            const int tab = static_cast<int>(SendDlgItemMessageW(dialog, IDC_PROF_TAB, TCM_GETCURSEL, 0, 0));
            // TCM_GETCURSEL gives -1 when no tab is selected; the clamp turns that into the first
            // kind.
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
    return RouteListStateChange(dialog, hdr, IDC_PROF_DRIVER_LIST, OnDriverSelection, UpdateEnables);
}

void DrawListItem(const DRAWITEMSTRUCT* item)
{
    ListRowLook look{};
    if (!PaintListRowBack(item, &look)) {
        return;
    }
    HWND list = item->hwndItem;
    const int index = static_cast<int>(item->itemID);
    // Each row of the device list carries the mark; in the driver list only the rows whose flag is
    // set do.
    if (item->CtlID == IDC_PROF_DEVICE_LIST || OnDevice(list, index)) {
        PaintListRowMark(item, IDB_PROF_DEVICE, IDB_PROF_DEVICE_MASK);
    }
    WCHAR texts[3][kLocationChars];
    for (int column = 0; column < 3; ++column) {
        GetListCellText(list, index, column, texts[column], kLocationChars);
    }
    const WCHAR* shown[] = {texts[0], texts[1], texts[2]};
    PaintListRowTexts(item, look, shown, 3);
}

BOOL DrawOwnItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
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
    }
    return FALSE;
}

// Runs on EN_UPDATE, which an edit control sends before EN_CHANGE, so the text is checked before
// OnEntryChanged copies it to the row.
void CheckNameEdit(HWND dialog, WORD id) { CheckEditChange(dialog, Context(dialog), id, FALSE, 0, 0, kNameChars); }

// clang-format off
const DlgCommandRow kCommands[] = {
    {IDOK,               kAnyNotification, [](HWND d, WORD) { OnOk(d); }},
    {IDC_PROF_ADD,       BN_CLICKED,       [](HWND d, WORD) { OnAdd(d); }},
    {IDC_PROF_ADD_ALL,   BN_CLICKED,       [](HWND d, WORD) { OnAddAll(d); }},
    {IDC_PROF_REMOVE,    BN_CLICKED,       [](HWND d, WORD) { OnRemove(d); }},
    {IDC_PROF_NEW,       BN_CLICKED,       [](HWND d, WORD) { OnNew(d, GetSheetOEMDev(Context(d))); }},
    {IDC_PROF_FILE_NAME, EN_CHANGE,        OnEntryChanged},
    {IDC_PROF_PROF_NAME, EN_CHANGE,        OnEntryChanged},
    {IDC_PROF_FILE_NAME, EN_UPDATE,        CheckNameEdit},
    {IDC_PROF_PROF_NAME, EN_UPDATE,        CheckNameEdit},
    {IDC_PROF_FILE_NAME, EN_KILLFOCUS,     [](HWND, WORD) {}},
    {IDC_PROF_LOCATION,  CBN_SELENDOK,     OnEntryChanged},
};
// clang-format on

void OnDestroy(HWND dialog)
{
    // Frees the lists on every way out of the dialog; after OK the sheet already holds copies of
    // its own.
    FreeWorkingLists(dialog);
    // Window properties have to be removed before the window is gone. Removing one that was never
    // set, such as the location lock, does nothing.
    RemovePropW(dialog, kFillingProp);
    RemovePropW(dialog, kLocationLockedProp);
    RemovePropW(dialog, kKindProp);
}

// clang-format off
const SubDlgClass kDialog{.frame = {.templateId = IDD_MANAGE_PROFILE, .comboTips = true, .onDestroy = OnDestroy},
    .onInit = OnInit, .helpContext = IDH_MANAGE_PROFILE, .commands = kCommands, .commandCount = std::size(kCommands),
    .onNotify = OnNotify, .rowHeight = 16, .drawOwn = DrawOwnItem, .helpMap = kHelpMap};
// clang-format on

}  // namespace

INT_PTR CALLBACK Prc_DlgManageProfileProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
