// The Watermarks/Forms page of the document sheet: the watermark switch with the sheet's ordered
// watermark list, the header and footer with the device's presets, copy protection, the date/time
// and page-number stamps and the overlay form (form files on the computer, or forms kept on the
// device), and the buttons that open each detail dialog through its launcher.
//
// Every activation asks the device (the device-interface client's time-outs bound the wait) for its
// permanent setting of kind 4 and its header/footer presets; a device that refuses or does not
// answer clears the four device flags and leaves every choice usable.
#include <cstring>
#include <functional>
#include <iterator>
#include <span>

#include <algorithm>
#include "common/paper/paper_geometry.h"
#include "common/settings/form_records.h"
#include "common/sheet/common_ids.h"
#include "common/system/printer_info.h"
#include "dproc/auth/sheet_login.h"
#include "dproc/auth/vlnt_client.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/constraints/feature_table.h"
#include "dproc/dialogs/colour/dl_manager.h"
#include "dproc/dialogs/layout/nup_type_combo.h"
#include "dproc/dialogs/overlay/overlay_launchers.h"
#include "dproc/dialogs/stamps/hf_dev_presets.h"
#include "dproc/dialogs/stamps/stamps_launchers.h"
#include "dproc/dialogs/watermark/watermark_dialog.h"
#include "dproc/dialogs/watermark/watermark_launchers.h"
#include "dproc/dialogs/watermark/watermark_view.h"
#include "dproc/exports.h"
#include "dproc/pages/kit_pages.h"
#include "dproc/pages/watermarks_forms/watermarks_forms_ids.h"
#include "dproc/pages/watermarks_forms/watermarks_forms_page.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/feature_ctrl.h"
#include "dproc/sheet/font_name_list.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/page_change.h"
#include "dproc/sheet/page_frame.h"
#include "dproc/sheet/page_kit.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/model_settings.h"
#include "dproc/store/driver_facts.h"
#include "dproc/store/ovl_form_list.h"
#include "dproc/store/ovl_store.h"
#include "dproc/texts/option_texts.h"
#include "dproc/texts/watermark_lists.h"

namespace {

// Binds the document settings of the sheet to the page's controls, mostly through the rows of
// kRows. On activation the device is asked first, then both lists are filled, the rows are shown
// and RefreshWOPageCtrls decides what is enabled. Commands either run a handler here or go to the
// framework's bound-row code. The list boxes keep addresses of the sheet's own records as item
// data, so a list must be filled again once those records move or go. A position row is shown only
// after its list is filled, because its fit hook compares the stored position with the list's
// count.
HWND g_toolWnd = nullptr;
// The user may administer the printer (taken when the page is made).
BOOL g_canAdminister = FALSE;
// The built-in watermarks: list rows below this count are the built-in ones.
LONG g_defaultWmkCount = 0;

constexpr int kItemHeight = 16;
// Where the kind-4 record says the device itself prints each feature.
constexpr size_t kKind4CopyProtectAt = 1088;
// This offset and the copy-protect one point at the text "On" with its terminator, which FieldIsOn
// compares.
constexpr size_t kKind4HeaderFooterAt = 1652;
// This offset and the date/time one point at a single byte that must equal 1, not at a text.
constexpr size_t kKind4PageNumberAt = 624;
constexpr size_t kKind4DateTimeAt = 348;
// What ZUNTAR_D's logo drawing is told this page is.
constexpr WORD kLogoKindWatermarksForms = 4;
// The message that names a chosen file the renderer would not print, and why.
constexpr int kMsgFormRefused = 312;

// Decides for the whole page what the form list holds: with form files each row's item data is an
// OvlFormNode, otherwise a DevOvlNode. Code that casts a node must take the same branch as
// FillOvlFormList did.
bool FileForms() { return ModelHas(MF_Overlay); }
// A list box answers LB_ERR (-1) on failure, so callers test for "above 0" or "0 or less" and not
// for equality with 0.
LRESULT ListCount(HWND page, int id) { return SendDlgItemMessageW(page, id, LB_GETCOUNT, 0, 0); }
// Gives -1 when no row is selected; WMarkEntryAt and FormNodeAt turn that into null.
LRESULT ListSel(HWND page, int id) { return SendDlgItemMessageW(page, id, LB_GETCURSEL, 0, 0); }
// LB_SETCURSEL sends no LBN_SELCHANGE to the page, so a caller that wants the new row in the
// settings must follow with ReadBoundRow. An index of -1 removes the selection.
void ListSelect(HWND page, int id, LONG index)
{
    SendDlgItemMessageW(page, id, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}
void RepaintIcons(HWND page) { InvalidateRect(GetDlgItem(page, IDC_PAGE_FUNCTION_ICONS), nullptr, TRUE); }
// The sheet's watermark picture, which the page keeps and its watermark dialog draws.
WMARKVIEW* ViewOf(const UICONTEXT* ctx)
{
    // The result is null without sheet work, before InitWOPage has allocated the picture and after
    // WODestroy has freed it.
    const SHEETWORK* work = GetSheetWork(ctx);
    return work ? work->pWMarkView : nullptr;
}
// Takes the watermark from the settings, not from the selected list row, so it must be called
// after WmkInfo has its new value.
void ViewFont(HWND page, const OEMDEV& oem) { SetWMarkViewFont(ViewOf(PageContext(page)), oem.WmkInfo); }

// After a change of the header/footer or copy-protect switch: the watermark picture's font and the
// function icons.
void ViewFontAfterChange(HWND page, const UICONTEXT* ctx)
{
    if (const OEMDEV* oem = GetSheetOEMDev(ctx)) {
        ViewFont(page, *oem);
        RepaintIcons(page);
    }
}

// Declared ahead because of a circle: the hook constants below need these addresses, kRows needs
// the hooks, and the bodies reach kRows again through RefreshWOPageCtrls and kPage.
void FitWMarkListPos(HWND page, const UICONTEXT* ctx);
bool WMarkRecord(HWND page, LRESULT index, OEMDEV& oem);
void FitFormListPos(HWND page, const UICONTEXT* ctx);
bool FormRecord(HWND page, LRESULT index, OEMDEV& oem);

constexpr BoundHook kViewFont = {.changed = &ViewFontAfterChange};
// The placement of the form and the switch that makes one are restored by Default only with form
// files.
constexpr BoundHook kFileFormsDefault = {.restored = &FileForms};
// The combos' rows: the driver's tables.
constexpr BoundHook kHFPresets = {.options = &TableOptions<OT_HFE_SelectDevSetting>, .itemHeight = kItemHeight};
constexpr BoundHook kOvlPages = {.options = &TableOptions<OT_Ovl_Pages>, .itemHeight = kItemHeight};
constexpr BoundHook kOvlPlaces = {
    .restored = &FileForms, .options = &TableOptions<OT_Ovl_Placement>, .itemHeight = kItemHeight};
// The two lists' positions: the watermark's with its record, the form's with the device form's
// name and kind.
constexpr FieldSpan kWMarkRecord[] = {OEM_FIELD(WmkInfo)};
// Names just the two fields that FormRecord writes, as kWMarkRecord does for WMarkRecord. Keep
// each list in step with its function.
constexpr FieldSpan kFormRecord[] = {OEM_FIELD(szOvlFname_PS), OEM_FIELD(dwOvlSrcType)};
constexpr BoundHook kWMarkList = {.fit = &FitWMarkListPos, .record = &WMarkRecord, .recordFields = kWMarkRecord};
constexpr BoundHook kFormList = {.fit = &FitFormListPos, .record = &FormRecord, .recordFields = kFormRecord};

// The controls that show one field of the settings. The watermark switch and the watermark list
// have handlers of their own (the switch takes the list's watermark; the list is filled again when
// its entry is gone).
constexpr BoundRow kRows[] = {
    {IDC_WO_WATERMARK, "bWmk", BoundKind::Check, 5010},
    {IDC_WO_WMARK_LIST, "wWmkListPos", BoundKind::Position, 5010, true, 0, -1, -1, &kWMarkList},
    {IDC_WO_HEADER_FOOTER, "bHeadFooter", BoundKind::Check, 5360, true, 0, -1, -1, &kViewFont},
    {IDC_WO_HF_PRESET, "nHFE_DevSetting", BoundKind::Combo, 5360, true, 0, -1, -1, &kHFPresets},
    {IDC_WO_COPY_PROTECT, "bCopyProtect", BoundKind::Check, 5370, true, 0, -1, -1, &kViewFont},
    {IDC_WO_DATE_TIME, "DateTimePageNo.bDateTime", BoundKind::Check, 5390},
    {IDC_WO_PAGE_NUMBER, "DateTimePageNo.bPageNo", BoundKind::Check, 5392},
    {IDC_WO_OVERLAY, "bOverlay", BoundKind::Check, 5380},
    {IDC_WO_CREATE_FORM, "bCreateForm", BoundKind::Check, 4050, true, 0, -1, -1, &kFileFormsDefault},
    {IDC_WO_OVL_PAGES, "nOverlay", BoundKind::Combo, 4030, true, 0, -1, -1, &kOvlPages},
    {IDC_WO_OVL_PLACE, "nFormLaying", BoundKind::Combo, 4040, true, 0, -1, -1, &kOvlPlaces},
    {IDC_WO_FORM_LIST, "nFormListPos", BoundKind::Position, 4020, true, 0, -1, -1, &kFormList},
};

// clang-format off
constexpr auto kHelpMap = KitHelpMap(kRows, {
    DOC_PAGE_HELP_HEAD(IDC_PAGE_PREVIEW),
    1255, 5350, 1056, 5030, 1054, 5040, 1234, 5050, 1162, 5362, 1166, 5372, 2191, 5370, 2115, 5394,
    IDC_PRESET_SEPARATOR, kNoHelpTopic, 1219, 4020, 1277, 4060, 1143, 4060, 1278, 4070, 1279, 4080,
    1210, 4080, 1271, 4030, 1274, 4040, IDC_PAGE_LOGO_LINE, kNoHelpTopic}, {DOC_PAGE_HELP_TAIL});
// The array's size is worked out from kRows at compile time, so a new locked row needs no count
// changed here.
constexpr auto kLockList = KitLockList<LockedRowCount(kRows)>(kRows, {
    DOC_PAGE_LOCK_HEAD(IDC_PAGE_PREVIEW), 1143, 1278, 1056, 1054, 1234}, {IDC_PAGE_DEFAULT, 0});
// clang-format on

const PageDef kPage = {IDD_WATERMARKS_FORMS_PAGE,
                       PageChain::DocPaperFirst,
                       DT_Property_4,
                       4000,
                       kHelpMap.data(),
                       kLockList.data(),
                       FALSE,
                       IDC_PAGE_PREVIEW,
                       &g_toolWnd};

// The id must be one of those in kRows, since the found pointer is dereferenced without a test.
// The reference is to the table's own element, not to a copy; ResetWOPageDefaults compares such
// addresses.
const BoundRow& Row(int id) { return *FindBoundRow(kRows, id); }
void ShowRow(HWND page, int id, const OEMDEV& oem) { ShowBoundRow(page, Row(id), oem); }

void RefreshWOPageCtrls(HWND page, const UICONTEXT* ctx);

// ---------------------------------------------------------------- the device

// The kind-4 record is a network peer's: every test stays inside the record's 2,828 bytes.
bool FieldIsOn(const BYTE* record, size_t at)
{
    // Three bytes are compared, so the terminator counts: "One" and "ON" are both off. The last
    // offset that passes the range test is 2,825, whose three bytes end exactly at the record's
    // end.
    return at + 3 <= kVlntKind4Bytes && std::memcmp(record + at, "On", 3) == 0;
}

}  // namespace

// Stands outside the unnamed namespace so that it has external linkage. It works on the bytes
// alone and touches neither the page nor the stored flags.
WODeviceSettingFlags ParseWOKind4(const BYTE* record, size_t length)
{
    WODeviceSettingFlags flags;
    // A short record is refused whole rather than read in part: 2,827 bytes give the default
    // flags, 2,828 are parsed.
    if (!record || length < kVlntKind4Bytes) {
        return flags;
    }
    flags.bCopyProtect = FieldIsOn(record, kKind4CopyProtectAt);
    flags.bHeaderFooter = FieldIsOn(record, kKind4HeaderFooterAt);
    // Only the value 1 means on; any other byte value, 2 for example, counts as off.
    flags.bPageNumber = record[kKind4PageNumberAt] == 1;
    flags.bDateTime = record[kKind4DateTimeAt] == 1;
    return flags;
}

namespace {

// Asks the device for its permanent setting of kind 4 and its header/footer presets: TRUE only
// when both reads succeeded (the flags are then the device's).
BOOL QueryWODevSettings(HWND page, const UICONTEXT* ctx)
{
    SHEETWORK* work = GetSheetWork(ctx);
    if (!work) {
        return FALSE;
    }
    // Must run before the address is tested below; a sheet that still has no address then returns
    // without a wait cursor or a login.
    StoreSheetDevAddress(page, ctx);
    if (!work->szDevAddress[0]) {
        return FALSE;
    }
    // The sheet's one login read both (dproc/auth/sheet_login.h); this page asks it at each activation.
    HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // A missing login or one that failed leaves ok at FALSE and still passes the line that puts
    // the old cursor back.
    const SheetDevLogin* login = SheetDeviceLogin(page, ctx);
    BOOL ok = FALSE;
    if (login && login->bLoggedIn) {
        if (login->bKind4Read) {
            // The flags are stored as soon as this record is read, even if the presets then fail.
            // The function returns FALSE in that case and SetActiveWOPage clears the flags again,
            // so the page never keeps half an answer.
            GetWODeviceSettingFlags() = ParseWOKind4(login->abKind4, sizeof login->abKind4);
        }
        // Called for a failed preset read too, with null. It stands in its own statement because
        // inside the && below a failed kind-4 read would skip it.
        const BOOL presets = TakeHFDevReply(login->bHFRead ? login->abHF : nullptr);
        ok = login->bKind4Read && presets;
    }
    SetCursor(old);
    return ok;
}

// ---------------------------------------------------------------- the watermark list

void FillWMarkList(HWND page, const SHEETWORK* work)
{
    HWND list = GetDlgItem(page, IDC_WO_WMARK_LIST);
    // Painting is held back while the rows are replaced and turned on again at the end, so the
    // list does not flicker through its partial states.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (DWORD i = 0; work && work->pWMarkOrder && i < work->dwWMarkOrderCount; ++i) {
        const WMORDER& entry = work->pWMarkOrder[i];
        // One element longer than the name: a name that fills all 32 characters has no terminator
        // of its own, and the zero in the 33rd ends it.
        WCHAR title[33] = {};
        std::memcpy(title, entry.szName, sizeof entry.szName);
        // The returned index is used for the item data instead of the loop counter, so the entry
        // stays with its title wherever the list box put the row. A negative result (LB_ERR or
        // LB_ERRSPACE) means there is no row to attach it to.
        const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title));
        if (at >= 0) {
            // The row keeps the address of the entry inside pWMarkOrder, not a copy. If that array
            // is replaced, the rows are stale until this function runs again.
            SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&entry));
        }
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

// The way from a list row back to its order entry. A row of -1, a row past the end and a row
// without data all give null, so callers can pass a selection without testing it first.
const WMORDER* WMarkEntryAt(HWND page, LRESULT row)
{
    if (row < 0 || row >= ListCount(page, IDC_WO_WMARK_LIST)) {
        return nullptr;
    }
    const LRESULT data = SendDlgItemMessageW(page, IDC_WO_WMARK_LIST, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
    return data == LB_ERR ? nullptr : reinterpret_cast<const WMORDER*>(data);
}

// The order entry names the record (its title, exact). Records are packed: the title is copied out
// before it is read.
bool SameTitle(const WMORDER& entry, const WMINFO& record)
{
    WCHAR title[32];
    std::memcpy(title, reinterpret_cast<const BYTE*>(&record) + offsetof(WMINFO, szWmkTitle), sizeof title);
    // The comparison is exact and case-sensitive and stops at the common terminator, so characters
    // behind it do not matter. "DRAFT" and "DRAFT2" differ at index 5, where a zero meets the "2";
    // two titles that fill all 32 characters match without any terminator.
    for (size_t i = 0; i < 32; ++i) {
        if (entry.szName[i] != title[i]) {
            return false;
        }
        if (!title[i]) {
            break;
        }
    }
    return true;
}

// The record has a title (read through a copy: records are packed).
bool HasTitle(const WMINFO& record)
{
    // Besides testing one record, this finds the end of the built-in table: the loops over it stop
    // at the first record without a title.
    WCHAR first = 0;
    std::memcpy(&first, reinterpret_cast<const BYTE*>(&record) + offsetof(WMINFO, szWmkTitle), sizeof first);
    return first != 0;
}

// The record of list row `row` (its set's first record with the entry's title).
BOOL FindWMarkInfo(HWND page, const SHEETWORK* work, LRESULT row, WMINFO* out)
{
    const WMORDER* entry = WMarkEntryAt(page, row);
    if (!entry || !work) {
        return FALSE;
    }
    // A title may occur in both the public and the private set, so the entry's flag must choose
    // the set before titles are compared.
    const WMINFO* set = entry->bPublic ? work->pPublicWMarks : work->pPrivateWMarks;
    const DWORD count = entry->bPublic ? work->dwPublicWMarkCount : work->dwPrivateWMarkCount;
    for (DWORD i = 0; set && i < count; ++i) {
        if (SameTitle(*entry, set[i])) {
            *out = set[i];
            return TRUE;
        }
    }
    // On failure *out is left as it was; callers may use it only after TRUE.
    return FALSE;
}

// The list row's record (its set's first record with the entry's title).
bool WMarkRecord(HWND page, LRESULT index, OEMDEV& oem)
{
    WMINFO found{};
    // When the row has no record the settings keep the watermark they had, since nothing is
    // written before the false return.
    if (!FindWMarkInfo(page, GetSheetWork(PageContext(page)), index, &found)) {
        return false;
    }
    oem.WmkInfo = found;
    return true;
}

// A stored row past the list becomes row 0; the record of a watermark that is on follows its row's.
void FitWMarkListPos(HWND page, const UICONTEXT* ctx)
{
    OEMDEV* settings = GetSheetOEMDev(ctx);
    if (!settings) {
        return;
    }
    OEMDEV& oem = *settings;
    const SHEETWORK* work = GetSheetWork(ctx);
    // With five rows, position 4 stays and position 5 becomes 0. The test for 0 comes first
    // because an empty list would otherwise satisfy 0 >= 0 and mark the page changed each time it
    // is shown.
    if (oem.wWmkListPos != 0 && oem.wWmkListPos >= ListCount(page, IDC_WO_WMARK_LIST)) {
        oem.wWmkListPos = 0;
        MarkPageChanged(page);
    }
    // A switched-off watermark keeps its record until it is switched on (which takes the row's):
    // showing the page changes no setting then.
    WMINFO found{};
    // Only title and text are compared, over their whole fields. A record that differs from its
    // row in other fields alone is left as the settings have it, and the page is not marked
    // changed.
    if (oem.bWmk && FindWMarkInfo(page, work, oem.wWmkListPos, &found) &&
        (std::memcmp(found.szWmkTitle, oem.WmkInfo.szWmkTitle, sizeof found.szWmkTitle) != 0 ||
         std::memcmp(found.szWmkStr, oem.WmkInfo.szWmkStr, sizeof found.szWmkStr) != 0)) {
        oem.WmkInfo = found;
        MarkPageChanged(page);
    }
    RefreshWOPageCtrls(page, ctx);
}

// ---------------------------------------------------------------- the overlay list

// The file name of a path, with its extension.
LPCWSTR FileNamePart(LPCWSTR path)
{
    // Gives a pointer into the argument, so it lives only as long as the path does.
    // "C:\forms\a.vfo" gives "a.vfo", a path without a separator gives itself, and one that ends
    // in a separator gives an empty name.
    LPCWSTR name = path;
    for (LPCWSTR p = path; *p; ++p) {
        if (*p == u'\\' || *p == u'/') {
            name = p + 1;
        }
    }
    return name;
}

// Fills the list from one of two sources, chosen by FileForms: the form files in their list's
// order, or the taken device forms. Each row keeps its node's address, so the row is only good
// while the node exists.
void FillOvlFormList(HWND page, const UICONTEXT* ctx)
{
    const SHEETWORK* work = GetSheetWork(ctx);
    const OvlFormList* forms = work ? work->pOvlForms : nullptr;
    HWND list = GetDlgItem(page, IDC_WO_FORM_LIST);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    if (FileForms()) {
        for (const OvlFormNode* node = GetOvlFormListHead(forms); node; node = node->pNext) {
            LPCWSTR name = FileNamePart(node->szPath);
            FormHeaderInfo info{};
            ReadVfoHeader(node->header, &info);
            WCHAR formName[kFormNameBytes + 1] = {};
            // The buffer is zeroed and one element longer than the limit passed here, so it ends
            // in a zero even if the name does not fit and the conversion fails.
            MultiByteToWideChar(CP_ACP, 0, info.szFormName, -1, formName, kFormNameBytes);
            // The 8 extra characters cover the blank, the two parentheses and the terminator that
            // the format below adds.
            WCHAR text[kOvlPathChars + kFormNameBytes + 8] = {};
            if (formName[0]) {
                wsprintfW(text, u"%s (%s)", name, formName);
            } else {
                lstrcpynW(text, name, static_cast<int>(std::size(text)));
            }
            const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(node));
        }
    } else if (forms && forms->pDevOvls) {
        // Without model information the location text stays empty and the forms are still listed.
        const MODELINFO* mi = GetModelInfo();
        for (const DevOvlNode* node = GetDevOvlListHead(forms->pDevOvls); node; node = node->pNext) {
            // Forms that were not taken get no row. A row number is therefore not a position in
            // the device list, and the node has to be fetched through the row's item data.
            if (!node->bTaken) {
                continue;
            }
            WCHAR id[16] = {};
            WCHAR name[64] = {};
            // The id may fill its field without a terminator, so strnlen bounds the read at 15
            // bytes. With an explicit length the conversion adds no terminator; the zeroed 16th
            // element supplies it. An empty id converts nothing and leaves the buffer empty.
            MultiByteToWideChar(CP_ACP, 0, node->szId, static_cast<int>(strnlen(node->szId, 15)), id, 15);
            MultiByteToWideChar(CP_ACP, 0, node->szName, static_cast<int>(strnlen(node->szName, 63)), name, 63);
            WCHAR where[64] = {};
            // The location table ends at a row with an empty key. A kind that no row names leaves
            // the location empty.
            for (const OUTTRAYROW* row = mi ? mi->pOvlFormLocation : nullptr; row && row->hd.szKey[0]; ++row) {
                if (row->hd.nId == node->nKind) {
                    lstrcpynW(where, row->szText, 64);
                    break;
                }
            }
            // The longest text is 15 + 63 + 63 characters plus two blanks and two parentheses, 145
            // in all, and fits with its terminator.
            WCHAR text[160] = {};
            if (name[0]) {
                wsprintfW(text, u"%s (%s) %s", id, name, where);
            } else {
                wsprintfW(text, u"%s %s", id, where);
            }
            const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(node));
        }
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

// Returns void* because the node's type depends on FileForms; the caller must cast to OvlFormNode
// or DevOvlNode accordingly. As in WMarkEntryAt, a row outside the list gives null.
void* FormNodeAt(HWND page, LRESULT row)
{
    if (row < 0 || row >= ListCount(page, IDC_WO_FORM_LIST)) {
        return nullptr;
    }
    const LRESULT data = SendDlgItemMessageW(page, IDC_WO_FORM_LIST, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
    return data == LB_ERR ? nullptr : reinterpret_cast<void*>(data);
}

// The record of a device form beside its row: its name and kind (the defaults' kind when the row
// has no form). Form files have none.
bool FormRecord(HWND page, LRESULT index, OEMDEV& oem)
{
    if (!FileForms()) {
        // The whole field is cleared first, so a shorter id leaves no end of the old one behind.
        // The copy below stops one byte short of the field and so keeps its terminator.
        std::memset(oem.szOvlFname_PS, 0, sizeof oem.szOvlFname_PS);
        if (const auto* node = static_cast<const DevOvlNode*>(FormNodeAt(page, index))) {
            std::memcpy(oem.szOvlFname_PS, node->szId, strnlen(node->szId, sizeof oem.szOvlFname_PS - 1));
            oem.dwOvlSrcType = node->nKind;
        } else {
            // No form on this row: the name stays empty and only the kind comes from the defaults.
            // If the defaults cannot be read the old kind remains.
            OEMDEV d{};
            if (GetSheetDefaultOEMDev(PageContext(page), &d)) {
                oem.dwOvlSrcType = d.dwOvlSrcType;
            }
        }
    }
    return true;
}

// A stored row past the list becomes row 0, or -1 for an empty list.
void FitFormListPos(HWND page, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    const LRESULT count = ListCount(page, IDC_WO_FORM_LIST);
    // Position -1 is valid and means no form. With three rows, 3 becomes 0 and -1 stays; with an
    // empty list, 0 becomes -1 and is then stable, so showing the page again changes nothing. The
    // refresh runs only after a correction, unlike in FitWMarkListPos.
    if (oem && (oem->nFormListPos >= count || oem->nFormListPos < -1)) {
        oem->nFormListPos = count > 0 ? 0 : -1;
        MarkPageChanged(page);
        RefreshWOPageCtrls(page, ctx);
        InvalidateDlgWnd(page);
    }
}

// ---------------------------------------------------------------- refresh

// The rules restrict the feature of control `id` (its feature row is marked restricted).
bool FeatureRestricted(int id)
{
    const FEATUREITEM* table = GetFeatureItemTbl();
    const LONG row = table ? FindFeatureRowByCtrl(table, id) : -1;
    // The row's control id is compared again, so a row that belongs to another control does not
    // count. Without a table or a row the feature is treated as unrestricted.
    return row >= 0 && table[row].nCtrlId == id && table[row].bRestricted;
}

// Showing a group also enables its controls. Rules that disable one of them must therefore run
// after this call, or it would undo them.
void ShowGroup(HWND page, std::initializer_list<int> ids, bool show)
{
    for (int id : ids) {
        ShowAndEnableDlgItem(page, id, show ? TRUE : FALSE);
    }
}

// Brings visibility and enabling in line with the model, the settings and the lists. The order
// matters: groups are shown and enabled first, single controls are then narrowed down, and the
// lock list comes last. It can be called after any change, as it changes no setting itself.
void RefreshWOPageCtrls(HWND page, const UICONTEXT* ctx)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return;
    }
    const bool files = FileForms();
    // The device-form button and the download manager are the counterpart of the form-file
    // controls below: a model shows one group or the other.
    ShowGroup(page, {IDC_WO_DEV_FORMS, IDC_WO_DL_MANAGER}, !files);
    ShowGroup(page,
              {IDC_WO_CREATE_FORM, IDC_WO_FORM_ADD, IDC_WO_FORM_INFO, IDC_WO_OVL_PLACE_LABEL, IDC_WO_OVL_PLACE,
               IDC_WO_OVL_PLACE_STOP},
              files);
    const bool hf = ModelHas(MF_HeaderFooter);
    ShowGroup(page, {IDC_WO_HF_STOP, IDC_WO_HEADER_FOOTER, IDC_WO_HF_DETAIL, IDC_WO_HF_PRESET}, hf);
    const bool cp = ModelHas(MF_CopyProtect);
    ShowGroup(page, {IDC_WO_CP_STOP, IDC_WO_COPY_PROTECT, IDC_WO_CP_DETAIL}, cp);
    if (cp) {
        EnableFeatureCtrl(page, IDD_WATERMARKS_FORMS_PAGE, IDC_WO_COPY_PROTECT, GetFeatureItemTbl(), TRUE);
    }
    if (hf) {
        // A restriction takes away both the switch and the preset, whatever the setting says. The
        // detail button is not part of it and follows the setting alone.
        if (FeatureRestricted(IDC_WO_HEADER_FOOTER)) {
            EnableDlgItemIfVisible(page, IDC_WO_HEADER_FOOTER, FALSE);
            EnableDlgItemIfVisible(page, IDC_WO_HF_PRESET, FALSE);
        } else {
            EnableDlgItemIfVisible(page, IDC_WO_HF_PRESET, oem->bHeadFooter ? TRUE : FALSE);
        }
        EnableDlgItemIfVisible(page, IDC_WO_HF_DETAIL, oem->bHeadFooter ? TRUE : FALSE);
    }
    if (cp) {
        EnableDlgItemIfVisible(page, IDC_WO_CP_DETAIL, oem->bCopyProtect ? TRUE : FALSE);
    }
    const SHEETWORK* work = GetSheetWork(ctx);
    // The address is the one QueryWODevSettings had stored at activation; without it there is no
    // web page to open.
    EnableDlgItemIfVisible(page, IDC_PAGE_DEVICE_WEB_PAGE, work && work->szDevAddress[0] ? TRUE : FALSE);

    if (oem->bWmk) {
        EnableWindow(GetDlgItem(page, IDC_WO_WMARK_LIST), TRUE);
        const LRESULT sel = ListSel(page, IDC_WO_WMARK_LIST);
        const WMORDER* entry = WMarkEntryAt(page, sel);
        // A user without administration rights cannot edit shared watermarks that were added to
        // the built-in ones. With 5 built-in ones, a shared entry in row 5 is blocked, while row 4
        // and a private entry in row 5 can be edited.
        const bool blocked = !g_canAdminister && sel >= g_defaultWmkCount && entry && entry->bPublic;
        EnableDlgItemIfVisible(page, IDC_WO_WMARK_EDIT, blocked ? FALSE : TRUE);
    } else {
        EnableWindow(GetDlgItem(page, IDC_WO_WMARK_LIST), FALSE);
        EnableDlgItemIfVisible(page, IDC_WO_WMARK_EDIT, FALSE);
    }
    for (int id : {IDC_WO_WMARK_BTN1, IDC_WO_WMARK_BTN2, IDC_WO_WMARK_BTN3}) {
        EnableWindow(GetDlgItem(page, id), oem->bWmk ? TRUE : FALSE);
    }

    // These two states are read from the check boxes, not from the settings, so the boxes must
    // already show the current settings when this function is called.
    const bool create = IsBoxChecked(page, IDC_WO_CREATE_FORM);
    const bool overlay = IsBoxChecked(page, IDC_WO_OVERLAY);
    const LRESULT forms = ListCount(page, IDC_WO_FORM_LIST);
    // Printing a form over the page and making a form exclude each other: each switch, once on,
    // disables the other. The overlay switch also needs at least one form in the list.
    EnableDlgItemIfVisible(page, IDC_WO_CREATE_FORM, overlay ? FALSE : TRUE);
    EnableDlgItemIfVisible(page, IDC_WO_OVERLAY, !create && forms > 0 ? TRUE : FALSE);
    // With forms present the list follows the overlay switch; an empty list stays enabled in
    // either state.
    EnableDlgItemIfVisible(page, IDC_WO_FORM_LIST, overlay || forms <= 0 ? TRUE : FALSE);
    EnableDlgItemIfVisible(page, IDC_WO_FORM_INFO, create ? FALSE : TRUE);
    EnableDlgItemIfVisible(page, IDC_WO_STAMP_DETAIL,
                           oem->DateTimePageNo.bDateTime || oem->DateTimePageNo.bPageNo ? TRUE : FALSE);
    // Comes last so that a lock overrides whatever the steps above have enabled.
    ApplyLockList(kPage, page, ctx);
}

// ---------------------------------------------------------------- activation

// The overlay's controls: its switch, the remembered form brought within the list, its combos and
// the switch that makes a form.
void ShowOverlayRows(HWND page, const OEMDEV& oem)
{
    ShowRow(page, IDC_WO_OVERLAY, oem);
    ShowRow(page, IDC_WO_FORM_LIST, oem);
    ShowRow(page, IDC_WO_OVL_PAGES, oem);
    ShowRow(page, IDC_WO_OVL_PLACE, oem);
    ShowRow(page, IDC_WO_CREATE_FORM, oem);
}

void ShowSettings(HWND page, const UICONTEXT* ctx, OEMDEV& oem)
{
    // The watermark rows must exist before the position row is shown. Against an empty list its
    // fit hook would turn a valid stored position into 0 and mark the page changed.
    FillWMarkList(page, GetSheetWork(ctx));
    ShowRow(page, IDC_WO_WATERMARK, oem);
    ShowRow(page, IDC_WO_WMARK_LIST, oem);
    ShowRow(page, IDC_WO_HEADER_FOOTER, oem);
    ShowRow(page, IDC_WO_COPY_PROTECT, oem);
    FillOvlFormList(page, ctx);
    // The combos need their rows before a value can be selected in them. This is why the overlay
    // rows and the header/footer preset are shown after this call.
    FillBoundCombos(page, kRows);
    ShowOverlayRows(page, oem);
    ShowRow(page, IDC_WO_DATE_TIME, oem);
    ShowRow(page, IDC_WO_PAGE_NUMBER, oem);
    ShowRow(page, IDC_WO_HF_PRESET, oem);
}

void SetActiveWOPage(HWND page, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    SHEETWORK* work = GetSheetWork(ctx);
    if (!oem || !work) {
        return;
    }
    // Set before the query and taken back below if the query fails, so the flag already reads 1
    // while the device is being asked.
    work->bDevConnectOK = 1;
    if (!QueryWODevSettings(page, ctx)) {
        // Also needed after a partly successful query, which may have stored the flags of the
        // kind-4 record before the presets failed.
        GetWODeviceSettingFlags() = WODeviceSettingFlags{};
        work->bDevConnectOK = 0;
        SetHFDevQueryState(0, 0);
    }
    // Runs before the rows are shown, so that the controls present the settings as the recheck
    // leaves them.
    RecheckPage(kPage, page, ctx);
    LONG size[2] = {};
    // If the paper has no known size, the watermark picture keeps the paper it had before.
    if (GetPaperSizeInfo(GetModelInfo(), oem, oem->nPaperSize, FALSE, size, nullptr)) {
        SetWMarkViewPaper(work->pWMarkView, oem->nOrientation == 1, SIZE{size[0], size[1]});
    }
    ViewFont(page, *oem);
    ShowSettings(page, ctx, *oem);
    RefreshWOPageCtrls(page, ctx);
}

// The remembered form file (entry nFormListPos + 1 of the store) must still be a form file.
void CheckRememberedForm(HWND page, const UICONTEXT* ctx, OEMDEV& oem)
{
    SHEETWORK* work = GetSheetWork(ctx);
    // Device forms are not checked here; their position is only brought within the list by
    // FitFormListPos.
    if (!FileForms() || !work || !work->pOvlForms) {
        return;
    }
    WCHAR printer[MAX_PATH] = {};
    GetPrinterNameByHandle(GetSheetPrinter(ctx), printer, MAX_PATH);
    bool ok = false;
    OvlStore store;
    // A negative position never opens the store and goes straight to the correction below.
    if (oem.nFormListPos >= 0 &&
        OpenOvlStore(GetVendorName(), printer, GetPrinterDriverName(GetSheetPrinter(ctx)), TRUE, FALSE, &store)) {
        WCHAR path[kOvlPathChars + 1] = {};
        BYTE header[kVfoHeaderBytes] = {};
        // Store entries count from 1 and list positions from 0, so position 0 reads entry 1. A
        // stored path alone is not enough: the file must also be recognised as a form file now.
        ok = ReadOvlStoreEntry(store, static_cast<DWORD>(oem.nFormListPos) + 1, path, kOvlPathChars + 1) &&
             IsOvlFormFile(path, header, sizeof header);
        CloseOvlStore(&store);
    }
    if (ok) {
        return;
    }
    const SHORT pos = oem.nFormListPos;
    const BYTE overlay = oem.bOverlay;
    // With no form left the overlay is switched off as well, since it would have nothing to print.
    // Otherwise the first form takes the place of the missing one and the switch stays as it was.
    if (CountOvlForms(work->pOvlForms) == 0) {
        oem.bOverlay = 0;
        oem.nFormListPos = -1;
    } else {
        oem.nFormListPos = 0;
    }
    // Compared with the values saved above, so a sheet that already stood at "no form, overlay
    // off" is not marked changed just by opening the page.
    if (pos != oem.nFormListPos || overlay != oem.bOverlay) {
        MarkPageChanged(page);
    }
}

void InitWOPage(HWND page, const UICONTEXT* ctx)
{
    if (ModelHas(MF_CopyProtect) == false) {
        ShowWindow(GetDlgItem(page, IDC_WO_CP_STOP), SW_HIDE);
    }
    if (!ModelHas(MF_HeaderFooter)) {
        ShowWindow(GetDlgItem(page, IDC_WO_HF_STOP), SW_HIDE);
    }
    WCHAR printer[MAX_PATH] = {};
    GetPrinterNameByHandle(GetSheetPrinter(ctx), printer, MAX_PATH);
    g_canAdminister = CanAdministerPrinter(printer);
    g_defaultWmkCount = 0;
    const WMINFO* builtIn = GetDefaultWatermarks();
    // Counts up to the first record without a title, but never past the table's fixed size.
    // RefreshWOPageCtrls uses the count to tell built-in rows from added ones.
    while (builtIn && g_defaultWmkCount < kDefaultWatermarks && HasTitle(builtIn[g_defaultWmkCount])) {
        ++g_defaultWmkCount;
    }
    SHEETWORK* work = GetSheetWork(ctx);
    if (work) {
        GetSheetFontList(work, page);
        // The element count comes from the size of the target, so the copy below always fills the
        // custom colours exactly. They start as white each time the page is made.
        COLORREF white[sizeof work->aCustColors / sizeof(COLORREF)];
        std::fill(std::begin(white), std::end(white), RGB(255, 255, 255));
        std::memcpy(work->aCustColors, white, sizeof white);
        // A picture that the sheet already has is kept; a new one belongs to the page and is freed
        // in WODestroy.
        if (!work->pWMarkView) {
            work->pWMarkView = AllocWMarkView();
        }
    }
    if (OEMDEV* oem = GetSheetOEMDev(ctx)) {
        // The check reads the store by position and must come before the form list is saved below.
        CheckRememberedForm(page, ctx, *oem);
        if (work && work->pOvlForms && FileForms()) {
            SaveOvlFormList(work->pOvlForms);
        }
    }
}

// ---------------------------------------------------------------- changes

}  // namespace

// A const object at namespace scope is private to its source unless declared extern; the keyword,
// and the place outside the unnamed namespace, let other code use it.
extern const KitPage kWatermarksFormsKitPage = {kPage, kRows, &RefreshWOPageCtrls};

namespace {

void OnWatermarkCheck(HWND page, OEMDEV& oem)
{
    // The switch alone would be one field, but switching on also takes the list's position and
    // record, so all three belong to this change.
    static const FieldSpan kFields[] = {OEM_FIELD(bWmk), OEM_FIELD(wWmkListPos), OEM_FIELD(WmkInfo)};
    const bool changed = RunPageChange(kWatermarksFormsKitPage, page, IDC_WO_WATERMARK,
                                       {.fields = kFields,
                                        .write =
                                            [page](OEMDEV& o, DEVMODEW*) {
                                                // The switch is read first because its new value
                                                // decides whether the list is read. Switching off
                                                // leaves position and record untouched.
                                                ReadBoundRow(page, Row(IDC_WO_WATERMARK), o);
                                                if (o.bWmk) {
                                                    ReadBoundRow(page, Row(IDC_WO_WMARK_LIST), o);
                                                }
                                            },
                                        .reset = [page, &oem] { ShowRow(page, IDC_WO_WATERMARK, oem); }});
    // The picture and the icons follow only a change that took place.
    if (changed) {
        ViewFont(page, oem);
        RepaintIcons(page);
    }
}

void OnWMarkSelChange(HWND page, const UICONTEXT* ctx, OEMDEV& oem)
{
    const WORD old = oem.wWmkListPos;
    // A copy of the whole record, because reading the list row below overwrites it and a refused
    // change must bring back both position and record.
    const WMINFO oldInfo = oem.WmkInfo;
    // An entry gone from the sheet's watermarks: the list is filled again and its first row taken.
    WMINFO found{};
    // No selection at all ends here too, since FindWMarkInfo then finds no entry.
    if (!FindWMarkInfo(page, GetSheetWork(ctx), ListSel(page, IDC_WO_WMARK_LIST), &found)) {
        FillWMarkList(page, GetSheetWork(ctx));
        oem.wWmkListPos = 0;
        ShowRow(page, IDC_WO_WMARK_LIST, oem);
    }
    // Goes through the row's record hook, so the position and the watermark's record change
    // together.
    ReadBoundRow(page, Row(IDC_WO_WMARK_LIST), oem);
    // Asked only after the new values are in the settings. On refusal both old values return and
    // the list is set back to the old row.
    if (IsChangeRefused(kPage, page, IDC_WO_WMARK_LIST)) {
        oem.wWmkListPos = old;
        oem.WmkInfo = oldInfo;
        ShowRow(page, IDC_WO_WMARK_LIST, oem);
    }
    ShowPageHint(kPage, page, ctx);
    // After a refusal the position equals the old one again, so the page is not marked changed.
    if (oem.wWmkListPos != old) {
        MarkPageChanged(page);
    }
    ViewFont(page, oem);
    RepaintIcons(page);
    if (oem.bWmk) {
        InvalidateDlgWnd(page);
    }
    RefreshWOPageCtrls(page, ctx);
}

// ---------------------------------------------------------------- buttons

LPARAM Param(const UICONTEXT* ctx) { return reinterpret_cast<LPARAM>(ctx); }

void OnWatermarkEdit(HWND page, const UICONTEXT* ctx, OEMDEV& oem)
{
    const INT_PTR result = PopupWatermarkDlg(page, Param(ctx));
    // The dialog draws on the sheet's watermark picture as it edits: a Cancel leaves the edits there.
    ViewFont(page, oem);
    if (result != IDOK) {
        return;
    }
    // The rows point into the sheet's order array, which the dialog may have altered, so they are
    // rebuilt before the position is shown or any row is read.
    FillWMarkList(page, GetSheetWork(ctx));
    ShowRow(page, IDC_WO_WMARK_LIST, oem);
    DoConstraints(FALSE, page, g_toolWnd, IDC_WO_WMARK_EDIT, -1);
    ViewFont(page, oem);
    RepaintIcons(page);
    InvalidateDlgWnd(page);
    MarkPageChanged(page);
    RefreshWOPageCtrls(page, ctx);
}

void OnHeaderFooterDetail(HWND page, const UICONTEXT* ctx, const OEMDEV& oem)
{
    if (PopupHeaderFooterEditDlg(page, Param(ctx)) != IDOK) {
        return;
    }
    // The dialog works on the settings, not on this combo, so the preset has to be selected here
    // from the stored value.
    SelectComboOption(page, IDC_WO_HF_PRESET, oem.nHFE_DevSetting);
    MarkPageChanged(page);
    RefreshWOPageCtrls(page, ctx);
}

void OnCopyProtectDetail(HWND page, const UICONTEXT* ctx)
{
    // TakeSubDialogResult decides from the dialog's result whether the controls need refreshing;
    // the repaint below happens either way.
    if (TakeSubDialogResult(page, PopupCopyProtectEditDlg(page, Param(ctx)))) {
        RefreshWOPageCtrls(page, ctx);
    }
    InvalidateDlgWnd(page);
}

void OnStampDetail(HWND page, const UICONTEXT* ctx, const OEMDEV& oem)
{
    if (PopupDateTimePageEditDlg(page, Param(ctx)) == IDOK) {
        // The dialog may have changed both switches. They are shown before the refresh, which
        // enables the detail button from the same two settings.
        ShowRow(page, IDC_WO_DATE_TIME, oem);
        ShowRow(page, IDC_WO_PAGE_NUMBER, oem);
        MarkPageChanged(page);
        RefreshWOPageCtrls(page, ctx);
    }
    InvalidateDlgWnd(page);
}

void AfterFormAdd(HWND page, const UICONTEXT* ctx)
{
    MarkPageChanged(page);
    RefreshWOPageCtrls(page, ctx);
    InvalidateDlgWnd(page);
}

void OnAddFormFile(HWND page, const UICONTEXT* ctx, OEMDEV& oem)
{
    SHEETWORK* work = GetSheetWork(ctx);
    OvlFormList* forms = work ? work->pOvlForms : nullptr;
    WCHAR printer[MAX_PATH] = {};
    GetPrinterNameByHandle(GetSheetPrinter(ctx), printer, MAX_PATH);
    FORMFILEREQ req{};
    SetFormReqImportFlag(&req, 1);
    SetFormReqText(&req, FormReqField::VendorName, GetVendorName());
    SetFormReqText(&req, FormReqField::PrinterName, printer);
    SetFormReqText(&req, FormReqField::DriverName, GetPrinterDriverName(GetSheetPrinter(ctx)));
    SetFormReqOwner(&req, page);
    // The selected form's path is put into the request before the file dialog is opened. The cast
    // holds because OnCommand calls this function only with form files.
    if (const auto* sel = static_cast<const OvlFormNode*>(FormNodeAt(page, ListSel(page, IDC_WO_FORM_LIST)))) {
        SetFormReqPath(&req, sel->szPath);
    }
    // Without a form list the file dialog is not opened at all, as there would be nowhere to put
    // the choice.
    if (forms && GetFormFileName(&req)) {
        WCHAR path[kFormPathChars];
        GetFormReqPath(&req, path);
        // Looked up before the check, because both outcomes need it: a refused file that is
        // already listed is marked, an accepted one is selected instead of being added twice.
        OvlFormNode* known = FindOvlFormByPath(forms, path);
        // The file the user chose is read and checked whole, as the renderer would print it.
        WCHAR reason[kFileProblemChars];
        if (!CheckOvlFormFileWhole(path, reason)) {
            if (known) {
                // The form stays in the list and is only marked as not available.
                known->bAvailable = 0;
            }
            ShowMsgBoxStr(page, 0, kMsgFormRefused, 0, MB_OK | MB_ICONWARNING, FileNamePart(path), reason);
        } else if (known) {
            // The node's index serves as the row number, which holds because FillOvlFormList adds
            // one row for each node in list order.
            ListSelect(page, IDC_WO_FORM_LIST, OvlFormIndexOf(forms, known));
            ReadBoundRow(page, Row(IDC_WO_FORM_LIST), oem);
        } else if (AddOvlFormFile(forms, path)) {
            FillOvlFormList(page, ctx);
            // The new form is taken to be the last row: with four rows after filling, row 3 is
            // selected. Reading the row afterwards puts it into the settings.
            ListSelect(page, IDC_WO_FORM_LIST, static_cast<LONG>(ListCount(page, IDC_WO_FORM_LIST) - 1));
            ReadBoundRow(page, Row(IDC_WO_FORM_LIST), oem);
        }
        SaveOvlFormList(forms);
    }
    AfterFormAdd(page, ctx);
}

void OnAddDeviceForms(HWND page, const UICONTEXT* ctx, OEMDEV& oem)
{
    if (PopupManageOvlFormDlg(page, Param(ctx)) == IDOK) {
        // The set of taken forms may differ after the dialog, so the rows are built anew before
        // the position is fitted and shown. The changed list is saved only after OK.
        FillOvlFormList(page, ctx);
        ShowRow(page, IDC_WO_FORM_LIST, oem);
        SelectComboOption(page, IDC_WO_OVL_PAGES, oem.nOverlay);
        const SHEETWORK* work = GetSheetWork(ctx);
        if (work && work->pOvlForms && work->pOvlForms->pDevOvls) {
            SaveDevOvlList(work->pOvlForms->pDevOvls);
        }
    }
    AfterFormAdd(page, ctx);
}

void OnDeleteForm(HWND page, const UICONTEXT* ctx, OEMDEV& oem)
{
    SHEETWORK* work = GetSheetWork(ctx);
    const LRESULT sel = ListSel(page, IDC_WO_FORM_LIST);
    void* node = FormNodeAt(page, sel);
    // Without a selected form there is nothing to ask about, so the function ends before the
    // question.
    if (sel < 0 || !node || !work || !work->pOvlForms) {
        return;
    }
    // Both names are copied out here, before the node is removed. They are the file name and form
    // name of a form file, or the id and name of a device form.
    WCHAR s1[kOvlPathChars + 1] = {};
    WCHAR s2[64] = {};
    if (FileForms()) {
        const auto* form = static_cast<const OvlFormNode*>(node);
        lstrcpynW(s1, FileNamePart(form->szPath), static_cast<int>(std::size(s1)));
        FormHeaderInfo info{};
        ReadVfoHeader(form->header, &info);
        MultiByteToWideChar(CP_ACP, 0, info.szFormName, -1, s2, 63);
    } else {
        const auto* dev = static_cast<const DevOvlNode*>(node);
        MultiByteToWideChar(CP_ACP, 0, dev->szId, static_cast<int>(strnlen(dev->szId, 15)), s1, 15);
        MultiByteToWideChar(CP_ACP, 0, dev->szName, static_cast<int>(strnlen(dev->szName, 63)), s2, 63);
    }
    // The names are arguments of the message's format, never the format.
    if (ShowMsgBoxStr(page, 0, 310, 0, MB_ICONQUESTION | MB_YESNO, s1, s2) == IDNO) {
        return;
    }
    SetFocusToDlgItem(page, IDC_WO_FORM_LIST);
    bool removed = false;
    if (FileForms()) {
        // The row and the saved list change only if the node was really removed. The node is not
        // used after this call.
        if (RemoveOvlFormNode(work->pOvlForms, static_cast<OvlFormNode*>(node))) {
            SendDlgItemMessageW(page, IDC_WO_FORM_LIST, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
            SaveOvlFormList(work->pOvlForms);
            removed = true;
        }
    } else {
        // The device keeps the form: it leaves the driver's list and can be taken again.
        static_cast<DevOvlNode*>(node)->bTaken = 0;
        // One row is deleted instead of filling the list again; the other nodes stay where they
        // are, so the addresses in their rows remain good.
        SendDlgItemMessageW(page, IDC_WO_FORM_LIST, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
        if (work->pOvlForms->pDevOvls) {
            // Set before the save, so that SaveDevOvlList gets the list already marked as changed.
            work->pOvlForms->pDevOvls->bChanged = 1;
            SaveDevOvlList(work->pOvlForms->pDevOvls);
        }
        removed = true;
    }
    if (removed) {
        // The first remaining form becomes the current one. If the list is now empty there is no
        // row 0 to select and the selection stays at none.
        ListSelect(page, IDC_WO_FORM_LIST, 0);
        ReadBoundRow(page, Row(IDC_WO_FORM_LIST), oem);
        // The settings now name another form or none, so the rules are checked again before the
        // controls are refreshed.
        RecheckChangedPage(kPage, page, ctx);
        RefreshWOPageCtrls(page, ctx);
    }
    InvalidateDlgWnd(page);
}

void OnFormInfo(HWND page, const UICONTEXT* ctx, OEMDEV& oem)
{
    SHEETWORK* work = GetSheetWork(ctx);
    if (work && work->pOvlForms) {
        auto* node = static_cast<OvlFormNode*>(FormNodeAt(page, ListSel(page, IDC_WO_FORM_LIST)));
        // Tells the dialog which form to start with: the selected one, or the first of the list if
        // none is selected. The button is shown only with form files, so the node has the type
        // cast to here.
        work->pOvlForms->pCurForm = node ? node : GetOvlFormListHead(work->pOvlForms);
    }
    if (PopupOverlayInfoDlg(page, Param(ctx)) != IDOK) {
        return;
    }
    FillOvlFormList(page, ctx);
    if (ListCount(page, IDC_WO_FORM_LIST) <= 0) {
        // The box and the setting are cleared together, because RefreshWOPageCtrls reads the box
        // while printing goes by the setting.
        SetBoxCheck(page, IDC_WO_OVERLAY, false);
        oem.bOverlay = 0;
    }
    ShowRow(page, IDC_WO_FORM_LIST, oem);
    ShowRow(page, IDC_WO_OVL_PAGES, oem);
    ShowRow(page, IDC_WO_OVL_PLACE, oem);
    ShowRow(page, IDC_WO_OVERLAY, oem);
    RecheckChangedPage(kPage, page, ctx);
    RefreshWOPageCtrls(page, ctx);
}

// The download manager starts only through its launcher (a checked program, no shell).
void LaunchDLManager(HWND page)
{
    // Only a failed start is reported; the page is repainted in both cases.
    if (!RunDLManager()) {
        WCHAR caption[290] = {};
        WCHAR text[290] = {};
        GetMessageStr(244, caption, 290);
        GetMessageStr(241, text, 290);
        MessageBoxW(page, text, caption, MB_ICONWARNING | MB_OK);
    }
    InvalidateDlgWnd(page);
}

// ---------------------------------------------------------------- Default

// The built-in watermarks come back: a shared record whose key names a built-in one becomes it.
void RestoreBuiltInWatermarks(SHEETWORK* work)
{
    const WMINFO* builtIn = GetDefaultWatermarks();
    for (DWORD i = 0; work && builtIn && work->pWMarkOrder && i < work->dwWMarkOrderCount; ++i) {
        WMORDER& entry = work->pWMarkOrder[i];
        // Private watermarks are the user's own and keep their contents.
        if (!entry.bPublic) {
            continue;
        }
        for (DWORD r = 0; work->pPublicWMarks && r < work->dwPublicWMarkCount; ++r) {
            WMINFO& record = work->pPublicWMarks[r];
            if (!SameTitle(entry, record)) {
                continue;
            }
            // A record without a key did not come from the built-in table and is skipped by the
            // first test. The key, not the title, is compared, so a built-in watermark that the
            // user renamed is still recognised.
            for (int d = 0; record.szKey[0] && d < kDefaultWatermarks && HasTitle(builtIn[d]); ++d) {
                if (lstrcmpiA(record.szKey, builtIn[d].szKey) == 0) {
                    record = builtIn[d];
                    // The title links an entry to its record, so both must change together or
                    // FindWMarkInfo would no longer find the record. The copy leaves out the last
                    // character, and the cleared field then ends the name.
                    std::memset(entry.szName, 0, sizeof entry.szName);
                    std::memcpy(entry.szName, builtIn[d].szWmkTitle,
                                std::min(sizeof entry.szName, sizeof builtIn[d].szWmkTitle) - sizeof(WCHAR));
                    break;
                }
            }
            // Only the first record with the entry's title counts, as in FindWMarkInfo, whether or
            // not it was restored.
            break;
        }
    }
}

void ResetWOPageDefaults(HWND page, const UICONTEXT* ctx)
{
    OEMDEV d{};
    // A null result ends the function before any setting or control is touched.
    OEMDEV* oem = StartPageDefault(page, ctx, d);
    if (!oem) {
        return;
    }
    const auto taken = TakeBoundDefaults(kRows, *oem, d);
    bool changed = !taken.empty();
    // The lists' records: the watermark's with its row, the device's form by name.
    if (std::find(taken.begin(), taken.end(), &Row(IDC_WO_WMARK_LIST)) != taken.end()) {
        // The position alone would leave the old watermark's record beside the default row.
        oem->WmkInfo = d.WmkInfo;
    }
    // The device form's name has no row of its own in kRows, so it is compared and restored here
    // and counts as a change by itself.
    if (!FileForms() && lstrcmpiA(oem->szOvlFname_PS, d.szOvlFname_PS) != 0) {
        std::memcpy(oem->szOvlFname_PS, d.szOvlFname_PS, sizeof oem->szOvlFname_PS);
        changed = true;
    }
    // Entries may get their old titles back, so this comes before the list is filled. It happens
    // even when no setting differs from its default.
    RestoreBuiltInWatermarks(GetSheetWork(ctx));
    FillWMarkList(page, GetSheetWork(ctx));
    ShowRow(page, IDC_WO_WATERMARK, *oem);
    ShowRow(page, IDC_WO_WMARK_LIST, *oem);
    ShowRow(page, IDC_WO_HEADER_FOOTER, *oem);
    ShowRow(page, IDC_WO_COPY_PROTECT, *oem);
    ShowRow(page, IDC_WO_HF_PRESET, *oem);
    ShowOverlayRows(page, *oem);
    ShowRow(page, IDC_WO_DATE_TIME, *oem);
    ShowRow(page, IDC_WO_PAGE_NUMBER, *oem);
    if (changed) {
        RecheckChangedPage(kPage, page, ctx);
    }
    RefreshWOPageCtrls(page, ctx);
    InvalidateDlgWnd(page);
    ViewFont(page, *oem);
    RepaintIcons(page);
}

// ---------------------------------------------------------------- drawing

void DrawWMarkListItem(const DRAWITEMSTRUCT* item)
{
    // Windows sends item -1 for an empty list box that has the focus; there is no entry to read,
    // only the focus to show.
    if (item->itemID == static_cast<UINT>(-1)) {
        DrawItemFocusRect(item, 0);
        return;
    }
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        // The address that FillWMarkList attached to the row.
        const auto* entry = reinterpret_cast<const WMORDER*>(item->itemData);
        FillItemBackground(item, 0);
        const bool disabled = (item->itemState & ODS_DISABLED) || !IsWindowEnabled(item->hwndItem);
        SetTextColor(item->hDC, GetSysColor(disabled                           ? COLOR_GRAYTEXT
                                            : (item->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT
                                                                               : COLOR_WINDOWTEXT));
        SetBkMode(item->hDC, TRANSPARENT);
        WCHAR title[33] = {};
        if (entry) {
            std::memcpy(title, entry->szName, sizeof entry->szName);
        }
        // Shared watermarks use image 0 of the strip and private ones image 1; a row without an
        // entry gets no bitmap and an empty title.
        DrawItemBitmapText(item, entry ? IDB_WO_WMARK_ICONS : 0, IDB_WO_WMARK_MASK, entry && !entry->bPublic ? 1 : 0,
                           title, 16, 16);
    }
    // A focus change can arrive without a redraw or selection flag, so it is tested on its own and
    // after the contents are drawn.
    if (item->itemAction & ODA_FOCUS) {
        DrawItemFocusRect(item, 0);
    }
}

void DrawComboItem(const DRAWITEMSTRUCT* item, bool marked)
{
    if (const BYTE* row = DrawnItemRow(item)) {
        WCHAR text[64] = {};
        GetRowText(row, text, 48);
        // The cast is good only for the header/footer presets, whose rows have this type; the
        // caller passes marked for that combo alone, and the test order keeps other rows from
        // being read this way.
        if (marked && reinterpret_cast<const OPTIONROW145*>(row)->bByDevice) {
            WCHAR starred[64] = {};
            wsprintfW(starred, u"*%s", text);
            // The star takes one place of the limit: the result is cut to 47 characters and a
            // terminator.
            lstrcpynW(text, starred, 48);
        }
        FillItemBackground(item, 0);
        const auto* hd = reinterpret_cast<const OPTIONHEADP*>(row);
        // The icon id is used only if the row's flag is set; otherwise 0 is passed.
        DrawItemIconText(item, hd->nFlag ? hd->dwIconId : 0, text);
    }
    DrawComboItemFocus(item);
}

bool IsComboId(UINT id) { return id == IDC_WO_OVL_PAGES || id == IDC_WO_OVL_PLACE || id == IDC_WO_HF_PRESET; }

// ---------------------------------------------------------------- the switch

BOOL OnCommand(HWND page, WPARAM wParam)
{
    const UICONTEXT* ctx = PageContext(page);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!ctx || !oem) {
        return FALSE;
    }
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // List boxes and combo boxes share the value 1 for a selection change, so the control id must
    // be tested too. Changes of the combos and of the form list go on to RunBoundCommand.
    if (code == LBN_SELCHANGE && id == IDC_WO_WMARK_LIST) {
        OnWMarkSelChange(page, ctx, *oem);
        return TRUE;
    }
    if (code != BN_CLICKED) {
        return RunBoundCommand(kWatermarksFormsKitPage, page, wParam);
    }
    switch (id) {
    case IDC_WO_WATERMARK:
        OnWatermarkCheck(page, *oem);
        return TRUE;
    case IDC_WO_WMARK_EDIT:
        OnWatermarkEdit(page, ctx, *oem);
        return TRUE;
    case IDC_WO_WMARK_BTN1:
    case IDC_WO_WMARK_BTN2:
    case IDC_WO_WMARK_BTN3:
        return TRUE;
    case IDC_WO_HF_DETAIL:
        OnHeaderFooterDetail(page, ctx, *oem);
        return TRUE;
    case IDC_WO_CP_DETAIL:
        OnCopyProtectDetail(page, ctx);
        return TRUE;
    case IDC_WO_STAMP_DETAIL:
        OnStampDetail(page, ctx, *oem);
        return TRUE;
    case IDC_WO_FORM_ADD:
    case IDC_WO_DEV_FORMS:
        // Both buttons do the same job, and the model decides which way: choosing a file, or
        // taking forms from the device.
        if (FileForms()) {
            OnAddFormFile(page, ctx, *oem);
        } else {
            OnAddDeviceForms(page, ctx, *oem);
        }
        return TRUE;
    case IDC_WO_FORM_DELETE:
        OnDeleteForm(page, ctx, *oem);
        return TRUE;
    case IDC_WO_FORM_INFO:
        OnFormInfo(page, ctx, *oem);
        return TRUE;
    case IDC_WO_DL_MANAGER:
        LaunchDLManager(page);
        return TRUE;
    case IDC_PAGE_DEFAULT:
        ResetWOPageDefaults(page, ctx);
        return TRUE;
    // The plain switches of kRows, such as date/time and overlay, have no handler here and are
    // handled by the bound-row code.
    default:
        return RunBoundCommand(kWatermarksFormsKitPage, page, wParam);
    }
}

// The return value says whether the item is dealt with; *result is the answer to the drawing
// message. A false return leaves the item to the framework.
bool WODrawItem(HWND, const DRAWITEMSTRUCT* item, INT_PTR* result)
{
    *result = TRUE;
    if (item->CtlID == IDC_WO_WMARK_LIST) {
        DrawWMarkListItem(item);
        return true;
    }
    if (IsComboId(item->CtlID)) {
        DrawComboItem(item, item->CtlID == IDC_WO_HF_PRESET);
        return true;
    }
    // The stop icons of features the model lacks are left undrawn.
    *result = FALSE;
    // For a model without the feature, true is returned with *result FALSE: the item counts as
    // dealt with and no icon appears.
    return (item->CtlID == IDC_WO_CP_STOP && !ModelHas(MF_CopyProtect)) ||
           (item->CtlID == IDC_WO_HF_STOP && !ModelHas(MF_HeaderFooter));
}

void WODestroy(HWND, const UICONTEXT* ctx)
{
    if (SHEETWORK* work = GetSheetWork(ctx)) {
        FreeSheetFontList(work);
        // LocalFree accepts null, so a page whose picture was never allocated needs no test. The
        // pointer is cleared because InitWOPage allocates only when it is null.
        LocalFree(work->pWMarkView);
        work->pWMarkView = nullptr;
    }
}

const PageHooks kHooks = {
    .init = &InitWOPage,
    .setActive = &SetActiveWOPage,
    .command = &OnCommand,
    .drawItem = &WODrawItem,
    .logoKind = kLogoKindWatermarksForms,
    .destroy = &WODestroy,
    .kit = &kWatermarksFormsKitPage,
};

}  // namespace

// The dialog procedure of the page. It holds no logic of its own: RunPageProc gets the page's
// description, and the functions above are reached through kHooks.
INT_PTR WINAPI Prc_DocWOProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kPage, page, message, wParam, lParam, &KitPageSwitch<kHooks>);
}
