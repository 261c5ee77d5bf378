// The Basic page of the document sheet: paper and output size with zoom, orientation, paper source
// and media type, copies and collation, job offset, the two paper options and the output method.
// Every change goes through the change protocol (page_change.h); the framework's skeleton does what
// every page shares (relabelling, hint line, stop icons, help, logo).
#include <cstring>
#include <iterator>

#include "common/auth/vlnt_records.h"
#include "common/model/disp_strings.h"
#include "common/paper/paper_geometry.h"
#include "common/settings/oemdev.h"
#include "common/settings/settings_fixups.h"
#include "common/sheet/common_ids.h"
#include "common/system/field_text.h"
#include "common/system/key_compare.h"
#include "common/system/port_address.h"
#include "dproc/auth/vlnt_client.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/auth/auth_launchers.h"
#include "dproc/dialogs/paper/paper_launchers.h"
#include "dproc/dialogs/paper/user_paper.h"
#include "dproc/exports.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/pages/basic/page_basic.h"
#include "dproc/pages/kit_pages.h"
#include "dproc/pages/layout/page_layout.h"
#include "dproc/preview/dispatch/preview_dispatch.h"
#include "dproc/sheet/combo_tips.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/page_change.h"
#include "dproc/sheet/page_frame.h"
#include "dproc/sheet/page_kit.h"
#include "dproc/sheet/paper_opt_lists.h"
#include "dproc/sheet/res_texts.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_fixups.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/user_paper_figures.h"
#include "dproc/texts/msg_tables.h"

namespace {

// kPage carries the address of this handle to the page framework; OnCommand passes the handle to
// DoConstraints when the zoom edit loses the focus.
HWND g_toolWnd = nullptr;

// The Enter toggles of the lists that open a dialog: of two confirmations made with one press of
// the Enter key only the first opens it.
int g_enterPaper = 0;
int g_enterOutPaper = 0;
int g_enterMethod = 0;
// Set while the page checks its fields at leaving (PSN_KILLACTIVE): the edits' change handlers then
// warn about a value out of range instead of waiting.
bool g_validating = false;
// Set while the handler of a radio button click runs.
bool g_inRadioClick = false;

// A check repaints its picture (the paper options the collate picture).
constexpr BoundHook kCollatePicture = {.picture = IDC_BASIC_COLLATE_PICTURE};
constexpr BoundHook kJobOffsetPicture = {.picture = IDC_BASIC_JOB_OFFSET_PICTURE};
constexpr BoundHook kZoomUpDown = {.upDown = IDC_BASIC_ZOOM_UPDOWN};
constexpr BoundHook kCopiesUpDown = {.upDown = IDC_BASIC_COPIES_UPDOWN};

// The controls that show one field of the settings. Collate has a handler of its own besides (the
// OHP question, the host's check mark); the lists, edits and radio buttons keep their handlers,
// which take their commands first: each writes more than its field (the public DEVMODE, the host's
// items, the paper sizes, the media of the tray, the zoom). The paper options are left enabled when
// the sheet allows no change. The media list shows the tray's media (SelectMedia), not the field.
constexpr BoundRow kRows[] = {
    {IDC_BASIC_COLLATE, "bCollate", BoundKind::Check, 1100, true, 0, -1, -1, &kCollatePicture},
    {IDC_BASIC_JOB_OFFSET, "bJobOffset", BoundKind::Check, 1140, true, 0, -1, -1, &kJobOffsetPicture},
    {IDC_BASIC_PAPER_OPTION1, "bPaperOption1", BoundKind::Check, 1135, false, 0, -1, -1, &kCollatePicture},
    {IDC_BASIC_PAPER_OPTION2, "bPaperOption2", BoundKind::Check, 1136, false, 0, -1, -1, &kCollatePicture},
    {IDC_BASIC_PAPER_SIZE, "nPaperSize", BoundKind::Combo, 1040},
    {IDC_BASIC_OUTPUT_SIZE, "nOutPaperSize", BoundKind::Combo, 1050},
    {IDC_BASIC_ZOOM_AUTO, "bScaleAuto", BoundKind::Radio, 1060, true, 1},
    {IDC_BASIC_ZOOM_MANUAL, "bScaleAuto", BoundKind::Radio, 1060, true, 0},
    {IDC_BASIC_ZOOM, "nScale", BoundKind::Spin, 1060, true, 0, -1, -1, &kZoomUpDown},
    {IDC_BASIC_PORTRAIT, "nOrientation", BoundKind::Radio, 1020, true, 1},
    {IDC_BASIC_LANDSCAPE, "nOrientation", BoundKind::Radio, 1030, true, 2},
    {IDC_BASIC_PAPER_SOURCE, "nDefaultSource", BoundKind::Combo, 1070},
    {IDC_BASIC_MEDIA_TYPE, "nMediaType", BoundKind::Combo, 1080},
    {IDC_BASIC_COPIES, "nCopies", BoundKind::Spin, 1090, true, 0, -1, -1, &kCopiesUpDown},
    {IDC_BASIC_OUTPUT_METHOD, "nOutputMethod", BoundKind::Combo, 1110},
};

// clang-format off
constexpr auto kLockList = KitLockList<LockedRowCount(kRows)>(kRows, {
    DOC_PAGE_LOCK_HEAD(IDC_PAGE_PREVIEW),
    1001, 1036, 1063, 1005, 1008, 1064, 1012, 1126, 1178, 1206, 1067, 1136}, {IDC_PAGE_DEFAULT, 0});

// Shorthand for the pairs of control and topic below: a control paired with N has no help topic.
constexpr DWORD N = kNoHelpTopic;
constexpr auto kHelpMap = KitHelpMap(kRows, {
    DOC_PAGE_HELP_HEAD(IDC_PAGE_PREVIEW),
    1140, 1110, 1136, 1110, 1285, 1130, 1063, 1010, 1211, 1010, 1001, 1040,
    1141, 1050, 1036, 1050, 1178, 1060, 1115, 1060,
    1206, 1060, 1067, 1060, IDC_PRESET_SEPARATOR, N, 1064, 1090, 1012, 1090, 1126, 1090, 1111, 1100,
    1203, 1100, 1145, 1140, 2242, 1140, 1005, 1080, 1108, 1080, 1110, 1070,
    1008, 1070, 1898, 1160, 1287, 1150, 1195, 1135, 1196, 1136, 2170, 1132,
    IDC_PAGE_LOGO_LINE, N}, {DOC_PAGE_HELP_TAIL});
// clang-format on

const PageDef kPage = {IDD_BASIC_PAGE, PageChain::DocViewFirst, DT_Property_1, 1000, kHelpMap.data(), kLockList.data(),
                       FALSE,          IDC_PAGE_PREVIEW,        &g_toolWnd};

// The result of the lookup is dereferenced unchecked, so pass only ids that have a row in kRows.
const BoundRow& Row(int id) { return *FindBoundRow(kRows, id); }

// FillPaperCombo compares this with nPaperCode, the handlers with the row's option id: the
// user-size row must carry 256 in both, or it is not placed last or does not open its dialog.
constexpr LONG kUserSize = 256;
// With this tray the job's own nMediaType is the media in use; another tray brings the media of
// its PTInfoEach record.
constexpr LONG kAutoTray = 7;
// Both ends are accepted: 25 and 400 pass, 24 and 401 are refused. The same pair sets the range of
// the arrows, the text limit of the edit and the figures of the warning.
constexpr LONG kZoomMin = 25;
constexpr LONG kZoomMax = 400;
// The nDuplex value that makes OnZoomMode ask before manual zoom is taken.
constexpr BYTE kBookletDuplex = 3;

// The question texts of the ChgMessageStr table: caption, lead line, and what each question changes.
constexpr int kChgCaption = 0;
constexpr int kChgLead = 1;
constexpr int kChgBookletOff = 72;
constexpr int kChgOHPInterleaveOff = 132;

// The public DEVMODE fields of the host's option items (hosted sheets).
constexpr BYTE kPubOrientation = 1;
// Copies and collation share one host item: the number is its selection, the collation its check
// mark.
constexpr BYTE kPubCopiesCollate = 3;
constexpr BYTE kPubDefaultSource = 4;
constexpr BYTE kPubFormName = 9;
constexpr BYTE kPubMediaType = 12;
// The host's string ids of the two orientations.
constexpr WORD kHostPortrait = 64753;
constexpr WORD kHostLandscape = 64754;

// The settings a paper change may write, so that the protocol can keep their old bytes. ReadPaper
// reaches more than the size code: sizServerPaper through TakeServerPaperSize, and sizPaper,
// rcMargin and sizOutPaper through SetOutPaperFields. A field newly written on that path belongs
// in this list too.
const FieldSpan kPaperFields[] = {OEM_FIELD(nPaperSize),
                                  OEM_FIELD(sizInUserDefPaperMM),
                                  OEM_FIELD(sizInUserDefPaperIN),
                                  OEM_FIELD(byUnitInUserDefPaper),
                                  OEM_FIELD(sizPaper),
                                  OEM_FIELD(rcMargin),
                                  OEM_FIELD(sizOutPaper),
                                  OEM_FIELD(sizServerPaper)};
// dmFields is among them because ReadPaper sets or clears its bits for the paper's size, length
// and width.
const FieldSpan kPaperPublic[] = {DEVMODE_FIELD(dmPaperSize), DEVMODE_FIELD(dmPaperLength), DEVMODE_FIELD(dmPaperWidth),
                                  DEVMODE_FIELD(dmFields)};
const FieldSpan kOutPaperFields[] = {OEM_FIELD(nOutPaperSize), OEM_FIELD(sizOutUserDefPaperMM),
                                     OEM_FIELD(sizOutUserDefPaperIN), OEM_FIELD(byUnitOutUserDefPaper),
                                     OEM_FIELD(sizOutPaper)};
const FieldSpan kOrientationFields[] = {OEM_FIELD(nOrientation)};
const FieldSpan kOrientationPublic[] = {DEVMODE_FIELD(dmOrientation)};
// On models without the media detail a new tray also sets the media, so both fields belong to one
// change.
const FieldSpan kSourceFields[] = {OEM_FIELD(nDefaultSource), OEM_FIELD(nMediaType)};
const FieldSpan kSourcePublic[] = {DEVMODE_FIELD(dmDefaultSource), DEVMODE_FIELD(dmMediaType)};
const FieldSpan kMediaFields[] = {OEM_FIELD(nMediaType)};
const FieldSpan kMediaPublic[] = {DEVMODE_FIELD(dmMediaType)};
const FieldSpan kMethodFields[] = {OEM_FIELD(nOutputMethod)};
const FieldSpan kCopiesFields[] = {OEM_FIELD(nCopies)};
const FieldSpan kCopiesPublic[] = {DEVMODE_FIELD(dmCopies)};
const FieldSpan kScaleAutoFields[] = {OEM_FIELD(bScaleAuto), OEM_FIELD(nScale)};

OEMDEV* Oem(HWND page) { return GetSheetOEMDev(PageContext(page)); }

// ---------------------------------------------------------------- lists

// The option row an item of a combo box leads to.
const OPTIONHEAD* ItemRow(HWND page, int id, LRESULT index)
{
    // CB_GETCURSEL answers -1 when nothing is selected, and SelectedRow passes that on unchecked.
    if (index < 0) {
        return nullptr;
    }
    // The item data is a pointer into the option list, not a copy, so the list must live as long
    // as the box holds its items. An error and a zero pointer both count as no row.
    const LRESULT data = SendDlgItemMessageW(page, id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    return data == CB_ERR || data == 0 ? nullptr : reinterpret_cast<const OPTIONHEAD*>(data);
}
// Null stands both for no selection and for an item without a row; the callers treat the two
// alike.
const OPTIONHEAD* SelectedRow(HWND page, int id)
{
    return ItemRow(page, id, SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0));
}

// Selects the item whose row has option id `value`; none when no item has it. FALSE then.
BOOL SelectById(HWND page, int id, LONG value)
{
    // The search goes by option id because a position in the box need not be the position in the
    // list: FillPaperCombo moves the user-size row to the end.
    const LRESULT n = SendDlgItemMessageW(page, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        const OPTIONHEAD* row = ItemRow(page, id, i);
        if (row && row->nId == value) {
            // A selection set by message sends no CBN_SELENDOK, so putting an old choice back here
            // does not start the change handlers again.
            SendDlgItemMessageW(page, id, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return TRUE;
        }
    }
    SendDlgItemMessageW(page, id, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return FALSE;
}

// The text of the selected item of a combo box into `out` (64 characters); empty without one.
void SelectedText(HWND page, int id, WCHAR (&out)[64])
{
    out[0] = 0;
    const LRESULT i = SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0);
    // CB_GETLBTEXT takes no buffer size, so the length is asked first. It does not count the
    // terminator: a text of 63 characters just fits, one of 64 is left out and the result stays
    // empty.
    const LRESULT length = i >= 0 ? SendDlgItemMessageW(page, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) : -1;
    if (length >= 0 && length < 64) {
        SendDlgItemMessageW(page, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(out));
    }
}

// The host's item `item` told the selected item of list `id`, by its text.
void TellHostSelection(HWND page, const UICONTEXT* ctx, int id, BYTE item)
{
    WCHAR text[64] = {};
    SelectedText(page, id, text);
    SetHostItemSelByParam(ctx, item, text);
}

// The row is attached at the index the box returns, which need not be the last one if the box
// sorts. A failed insertion returns a negative number and attaches nothing. The box keeps the bare
// pointer, so the row must outlive the item.
void AddItem(HWND page, int id, LPCWSTR text, const void* row)
{
    const LRESULT i = SendDlgItemMessageW(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (i >= 0) {
        SendDlgItemMessageW(page, id, CB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
    }
}

// A paper list into its combo box in list order, the user-size row last (with the text of the
// model's paper-size row at the same index for the paper list).
void FillPaperCombo(HWND page, int id, const PAPEROPT* list, DWORD count, bool paper)
{
    SendDlgItemMessageW(page, id, CB_RESETCONTENT, 0, 0);
    MarkComboItemsAsRows(GetDlgItem(page, id));
    const PAPEROPT* user = nullptr;
    DWORD userIndex = 0;
    // The list is tested in the loop condition, so a null list leaves the box emptied and nothing
    // more.
    for (DWORD i = 0; list && i < count; ++i) {
        // Held back until the loop is over: a list with the codes 1, 256, 8 is shown as 1, 8, 256.
        // If several rows had this code, only the last of them would be added.
        if (list[i].nPaperCode == kUserSize) {
            user = &list[i];
            userIndex = i;
            continue;
        }
        AddItem(page, id, list[i].szText, &list[i]);
    }
    if (user) {
        const MODELINFO* mi = GetModelInfo();
        LPCWSTR text = user->szText;
        // userIndex was counted in the sheet's list, so it is checked against the length of the
        // model's table before use. Only the shown text comes from the model; the item still leads
        // to the row of the sheet's list.
        if (paper && mi && mi->pPaperSize && userIndex < CountOptionRows(mi->pPaperSize)) {
            text = mi->pPaperSize[userIndex].szText;
        }
        AddItem(page, id, text, user);
    }
}

// Serves the tray, media and output method lists. ItemRow later reads the stored pointer as an
// OPTIONHEAD, so a row type used here must begin with one. The rows are the model's own, so the
// model record must not be freed while the box holds them.
template <typename Row>
void FillModelCombo(HWND page, int id, const Row* rows)
{
    SendDlgItemMessageW(page, id, CB_RESETCONTENT, 0, 0);
    MarkComboItemsAsRows(GetDlgItem(page, id));
    for (DWORD i = 0, n = CountOptionRows(rows); i < n; ++i) {
        AddItem(page, id, rows[i].szText, &rows[i]);
    }
}

// Searches by option id, not by nPaperCode. Null means that the list is null or that no row has
// the id; otherwise the pointer leads into the list itself.
const PAPEROPT* FindPaperRow(const PAPEROPT* list, DWORD count, LONG code)
{
    for (DWORD i = 0; list && i < count; ++i) {
        if (list[i].hd.nId == code) {
            return &list[i];
        }
    }
    return nullptr;
}

// Bit 12 marks a server form: 0x1003 has it, 256 and 512 do not.
bool IsServerForm(LONG code) { return (code & 0x1000) != 0; }
// Both ends belong to the range, which makes eleven codes. The user size, 256, lies outside it.
bool IsCustomPaper(LONG code) { return code >= 512 && code <= 522; }

// A server form or custom paper: its size from the paper list into sizServerPaper.
void TakeServerPaperSize(const UICONTEXT* ctx, OEMDEV& oem)
{
    // For any other paper, and for a code the list does not hold, sizServerPaper keeps its earlier
    // value.
    if (!IsServerForm(oem.nPaperSize) && !IsCustomPaper(oem.nPaperSize)) {
        return;
    }
    const PaperOptLists* lists = GetSheetPaperOptLists(ctx);
    if (const PAPEROPT* row = FindPaperRow(GetPaperOptList(lists), GetPaperOptCount(lists), oem.nPaperSize)) {
        oem.sizServerPaper.cx = static_cast<SHORT>(row->nWidth);
        oem.sizServerPaper.cy = static_cast<SHORT>(row->nLength);
    }
}

// The media the page shows: the job's media for the automatic tray, else the media of the tray's row.
void SelectMedia(HWND page, const OEMDEV& oem)
{
    if (oem.nDefaultSource == kAutoTray) {
        SelectById(page, IDC_BASIC_MEDIA_TYPE, oem.nMediaType);
        return;
    }
    const int index = FindTrayInfoIndex(oem.nDefaultSource, &oem);
    // A tray without a record inside the array leaves the selection as it is, which is why
    // Paper1SetActive clears the selection before it calls this.
    if (index >= 0 && index < kTrayMediaRecords) {
        SelectById(page, IDC_BASIC_MEDIA_TYPE, oem.PTInfoEach[index].nPaperType2);
    }
}

// A string id as the host's item parameter.
LPCWSTR HostStringId(WORD id) { return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(id)); }

// A question of the page: caption ChgMessageStr 0, the lead line 1 followed by `entry`, the
// backslash-n pairs turned into line breaks, owned by the active window. IDYES or IDNO.
int AskChangeQuestion(int entry)
{
    WCHAR caption[kMsgEntryChars] = {};
    WCHAR text[2 * kMsgEntryChars] = {};
    WCHAR extra[kMsgEntryChars] = {};
    GetMsgText(MSGT_ChgMessageStr, kChgCaption, caption, kMsgEntryChars);
    GetMsgText(MSGT_ChgMessageStr, kChgLead, text, kMsgEntryChars);
    GetMsgText(MSGT_ChgMessageStr, entry, extra, kMsgEntryChars);
    // The entry is written over the terminator of the lead line. With a lead of 10 characters it
    // starts at index 10 and may use the size of the buffer less 10, so a long entry is cut and
    // not written past the end.
    const int used = lstrlenW(text);
    CopyWideCut(text + used, static_cast<DWORD>(std::size(text) - used), extra);
    TurnMsgLineBreaks(caption);
    TurnMsgLineBreaks(text);
    // Whatever is not a Yes becomes IDNO, the 0 of a box that could not be opened included; the
    // callers then leave the settings alone.
    return MessageBoxW(GetActiveWindow(), text, caption, MB_ICONQUESTION | MB_YESNO) == IDYES ? IDYES : IDNO;
}

// The media row of `media` in the model's media list is a transparency ("OHP" or "OHP2").
bool IsTransparency(LONG media)
{
    const MODELINFO* mi = GetModelInfo();
    const MEDIAROW* rows = mi ? mi->pMediaType : nullptr;
    for (DWORD i = 0, n = CountOptionRows(rows); i < n; ++i) {
        // The row is found by id but judged by its key, ignoring case. The first row with the id
        // decides, and a media the model does not list is no transparency.
        if (rows[i].hd.nId == media) {
            return SameKeyFieldNoCase(rows[i].hd.szKey, sizeof rows[i].hd.szKey, "OHP") ||
                   SameKeyFieldNoCase(rows[i].hd.szKey, sizeof rows[i].hd.szKey, "OHP2");
        }
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------- output paper fields

void SetOutPaperFields(const UICONTEXT* ctx)
{
    // Works out the sizes kept beside the size codes, in a fixed order: first sizPaper and the
    // margins from nPaperSize, then sizOutPaper, which may be copied from sizPaper, and last the
    // public length and width. Run it after either code changes. Without settings or an output
    // paper list nothing is touched.
    OEMDEV* oem = GetSheetOEMDev(ctx);
    const PaperOptLists* lists = GetSheetPaperOptLists(ctx);
    const MODELINFO* mi = GetModelInfo();
    if (!oem || !GetOutPaperOptList(lists)) {
        return;
    }
    LONG size[2] = {};
    LONG margins[4] = {};
    // If the lookup fails, the former size and margins stay and the steps below go on with them.
    if (GetPaperSizeInfo(mi, oem, oem->nPaperSize, FALSE, size, margins)) {
        oem->sizPaper.cx = static_cast<SHORT>(size[0]);
        oem->sizPaper.cy = static_cast<SHORT>(size[1]);
        oem->rcMargin.left = static_cast<SHORT>(margins[0]);
        oem->rcMargin.top = static_cast<SHORT>(margins[1]);
        oem->rcMargin.right = static_cast<SHORT>(margins[2]);
        oem->rcMargin.bottom = static_cast<SHORT>(margins[3]);
    }
    // These two codes take the size of the paper itself, so sizPaper must already be up to date.
    if (oem->nOutPaperSize == 356 || oem->nOutPaperSize == 357) {
        oem->sizOutPaper = oem->sizPaper;
    } else {
        const LONG out = GetOutPaperSizeOfOEMDev(mi, oem);
        if (IsServerForm(out) || IsCustomPaper(out)) {
            if (const PAPEROPT* row = FindPaperRow(GetOutPaperOptList(lists), GetOutPaperOptCount(lists), out)) {
                // Code 358 turns the sheet and doubles it: a row 2100 wide and 2970 long gives cx
                // 2970 and cy 4200. For another code the same row gives 2100 by 2970.
                const bool spread = oem->nOutPaperSize == 358;
                oem->sizOutPaper.cx = static_cast<SHORT>(spread ? row->nLength : row->nWidth);
                oem->sizOutPaper.cy = static_cast<SHORT>(spread ? row->nWidth * 2 : row->nLength);
            }
        } else {
            LONG dims[2] = {};
            if (GetOutPaperDimensions(mi, oem, dims)) {
                oem->sizOutPaper.cx = static_cast<SHORT>(dims[0]);
                oem->sizOutPaper.cy = static_cast<SHORT>(dims[1]);
            } else {
                // Without dimensions for the output size, the output is taken to be as large as
                // the paper.
                oem->sizOutPaper = oem->sizPaper;
            }
        }
    }
    if (DEVMODEW* dm = GetSheetDevMode(ctx)) {
        // ReadPaper may just have set both to 0 for a named paper; here they receive the real
        // size. dmFields is not touched, so its bits still tell whether the two figures count.
        dm->dmPaperLength = oem->sizPaper.cy;
        dm->dmPaperWidth = oem->sizPaper.cx;
    }
}

namespace {

// The paper reader: the selection of 1000 into the settings and the public DEVMODE. FALSE without a
// paper list or a selection.
BOOL ReadPaper(HWND page)
{
    const UICONTEXT* ctx = PageContext(page);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    // The paper comes from the box and not from a parameter, so the wanted item must be selected
    // before the call.
    const OPTIONHEAD* row = SelectedRow(page, IDC_BASIC_PAPER_SIZE);
    if (!oem || !row || !GetPaperOptList(GetSheetPaperOptLists(ctx))) {
        return FALSE;
    }
    if (row->nId == kUserSize) {
        SetHostItemSelLast(ctx, kPubFormName);
    } else {
        SetHostItemSelByParam(ctx, kPubFormName, reinterpret_cast<const PAPEROPT*>(row)->szText);
    }
    oem->nPaperSize = static_cast<SHORT>(row->nId);
    if (DEVMODEW* dm = GetSheetDevMode(ctx)) {
        dm->dmPaperSize = oem->nPaperSize;
        if (row->nId == kUserSize) {
            dm->dmPaperLength = oem->sizInUserDefPaperMM.cy;
            dm->dmPaperWidth = oem->sizInUserDefPaperMM.cx;
            // When the host flag is set, dmFields is left as it was; the length and width have
            // been written either way.
            if (!GetSheetHostFlag(ctx)) {
                dm->dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
            }
        } else {
            dm->dmPaperLength = 0;
            dm->dmPaperWidth = 0;
            // A named paper is given by its code alone. Were the length and width bits left on
            // from an earlier user size, a reader of the DEVMODE could take the measures for the
            // paper.
            dm->dmFields = (dm->dmFields | DM_PAPERSIZE) & ~static_cast<DWORD>(DM_PAPERLENGTH | DM_PAPERWIDTH);
        }
    }
    // sizServerPaper goes first because SetOutPaperFields hands the whole settings to the size
    // lookups, which should find the size of the new paper there.
    TakeServerPaperSize(ctx, *oem);
    SetOutPaperFields(ctx);
    return TRUE;
}

// Shows the computed percentage while automatic zoom is on and does not store it: the new text
// raises EN_CHANGE, and OnZoomEdit then puts the figure into nScale.
void WriteZoomIfAuto(HWND page)
{
    const OEMDEV* oem = Oem(page);
    if (!oem || !oem->bScaleAuto) {
        return;
    }
    const LONG zoom = CalcOutputZoomPercent(GetModelInfo(), oem);
    BOOL ok = FALSE;
    const UINT shown = GetDlgItemInt(page, IDC_BASIC_ZOOM, &ok, FALSE);
    // With 100 shown and 71 computed, 71 is written; with 71 shown already nothing happens, so no
    // needless change message is raised. A result of 0 or less is no zoom and leaves the edit
    // alone. An unreadable edit is always overwritten by a usable result.
    if (zoom > 0 && (!ok || static_cast<LONG>(shown) != zoom)) {
        SetDlgItemInt(page, IDC_BASIC_ZOOM, static_cast<UINT>(zoom), FALSE);
    }
}

// Brings what is enabled and shown into line with the settings. The kit gets it as the page's
// refresh routine; code here that writes settings without the change protocol must call it itself.
void RefreshPaper1Controls(HWND page, const UICONTEXT* ctx)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return;
    }
    EnableWindow(GetDlgItem(page, IDC_BASIC_ZOOM), !oem->bScaleAuto);
    EnableWindow(GetDlgItem(page, IDC_BASIC_ZOOM_UPDOWN), !oem->bScaleAuto);
    const bool autoTray = oem->nDefaultSource == kAutoTray;
    if (ModelHas(MF_MediaTypeDetail) || ModelHas(MF_PaperSourceTraySetting)) {
        // The mark is shown while a particular tray decides the media, and hidden for the
        // automatic tray.
        ShowWindow(GetDlgItem(page, IDC_BASIC_TRAY_MEDIA_MARK), autoTray ? SW_HIDE : SW_SHOW);
    }
    // The media can be chosen only for the automatic tray, because another tray brings its own. On
    // models with the media detail the button stands in for the list, so that is the control to
    // enable.
    EnableDlgItemIfVisible(page, ModelHas(MF_MediaTypeDetail) ? IDC_BASIC_MEDIA_DETAIL : IDC_BASIC_MEDIA_TYPE,
                           autoTray);
    EnableWebPageButton(page, ctx);
    // Last, so that the enabling above cannot undo what the lock list decides.
    ApplyLockList(kPage, page, ctx);
}

// The OHP interleave question, asked before a change of the media, the copies or the collation
// takes effect, `next` being the settings as the change leaves them. Hosted sheets only: in the
// printer interface's own sheets the constraint rules look after OHP interleave. Nothing is asked
// unless the model interleaves transparencies in the driver, the interleave is on, the tray's
// media is a transparency and more than one uncollated copy is made. Yes turns the interleave off
// (a change of the page); FALSE when the user answered No, and nothing is changed then.
BOOL ConfirmOHPInterleaveOff(HWND page, const OEMDEV& next)
{
    const UICONTEXT* ctx = PageContext(page);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem || IsUICoreInstance(ctx) || !ModelHas(MF_OHP_Interleave) || !ModelHas(MF_OHPPrint) || !next.bOHP) {
        return TRUE;
    }
    // The settings as they would become decide, not the stored ones. With a transparency in the
    // tray and no collation, going from 1 copy to 2 leads to the question; staying at 1 copy, or
    // turning collation on, does not.
    if (!IsTransparency(GetTrayMediaType(GetModelInfo(), next.nDefaultSource, &next)) || next.bCollate ||
        next.nCopies < 2) {
        return TRUE;
    }
    if (AskChangeQuestion(kChgOHPInterleaveOff) != IDYES) {
        return FALSE;
    }
    // Cleared in the live settings only: next still has the interleave on, so a caller must take
    // no more than its own field from its copy.
    oem->bOHP = 0;
    MarkPageChanged(page);
    RefreshPaper1Controls(page, ctx);
    return TRUE;
}

// 1 when a list confirmed with the Enter key down should open its dialog now.
bool EnterAllows(int& toggle)
{
    // A choice without the Enter key passes and leaves the toggle alone. With Enter down the
    // toggle goes from 0 to 1 and the dialog opens; at the next call it goes from 1 to 0 and the
    // dialog stays closed.
    if (!IsEnterKeyDown()) {
        return true;
    }
    toggle ^= 1;
    return toggle == 1;
}

// ---------------------------------------------------------------- activation

void Paper1SetActive(HWND page, const UICONTEXT* ctx)
{
    // Besides the activation itself, Default and the tray and media dialogs run this to show the
    // settings afresh. It can be repeated because each fill empties its box first.
    OEMDEV* oem = GetSheetOEMDev(ctx);
    const MODELINFO* mi = GetModelInfo();
    if (!oem || !mi) {
        return;
    }
    const PaperOptLists* lists = GetSheetPaperOptLists(ctx);
    // The boxes are filled before ShowBoundRows, since only an item that exists can be selected.
    FillPaperCombo(page, IDC_BASIC_PAPER_SIZE, GetPaperOptList(lists), GetPaperOptCount(lists), true);
    FillPaperCombo(page, IDC_BASIC_OUTPUT_SIZE, GetOutPaperOptList(lists), GetOutPaperOptCount(lists), false);
    FillModelCombo(page, IDC_BASIC_PAPER_SOURCE, mi->pInTray);
    FillModelCombo(page, IDC_BASIC_MEDIA_TYPE, mi->pMediaType);
    FillModelCombo(page, IDC_BASIC_OUTPUT_METHOD, mi->pOutputMethod);

    ShowBoundRows(page, kRows, *oem);
    OEMDEV defaults{};
    bool haveDefaults = false;
    // Still nothing selected means that the list does not offer the stored paper. The default
    // paper then replaces it in the settings as well as in the box, so that the two agree.
    if (!SelectedRow(page, IDC_BASIC_PAPER_SIZE)) {
        haveDefaults = GetSheetDefaultOEMDev(ctx, &defaults) != FALSE;
        if (haveDefaults) {
            oem->nPaperSize = defaults.nPaperSize;
            ShowBoundRow(page, Row(IDC_BASIC_PAPER_SIZE), *oem);
        }
    }
    // After the replacement above, so that the size belongs to the paper that was finally chosen.
    TakeServerPaperSize(ctx, *oem);
    // The same repair for the output size. Defaults already fetched for the paper are used again;
    // otherwise they are fetched now.
    if (!SelectedRow(page, IDC_BASIC_OUTPUT_SIZE)) {
        if (!haveDefaults) {
            haveDefaults = GetSheetDefaultOEMDev(ctx, &defaults) != FALSE;
        }
        if (haveDefaults) {
            oem->nOutPaperSize = defaults.nOutPaperSize;
            ShowBoundRow(page, Row(IDC_BASIC_OUTPUT_SIZE), *oem);
        }
    }
    // The media list shows the tray's media (none for a tray without a media record), not the field.
    SendDlgItemMessageW(page, IDC_BASIC_MEDIA_TYPE, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SelectMedia(page, *oem);

    // All of these run in the order given, whatever the earlier ones answer. One that answers TRUE
    // has the page marked as changed, although the user has touched nothing yet.
    for (BOOL (*fix)(const UICONTEXT*) :
         {&FixPosterNup, &FixBookletPrintType, &FixBindingEdge, &FixNupStyle, &FixBookletBinding}) {
        if (fix(ctx)) {
            MarkPageChanged(page);
        }
    }
    RefreshPaper1Controls(page, ctx);
}

// ---------------------------------------------------------------- kill-active

void ShowRangeWarning(HWND page, int extra, LONG lo, LONG hi)
{
    // The callers pass 10 as extra for the zoom and 11 for the copies; lo and hi are the limits
    // shown in the message.
    ShowMsgBoxNum(page, 1, 2, extra, MB_ICONWARNING, lo, hi);
}

// The read-backs in order; FALSE keeps the page.
BOOL Paper1KillActive(HWND page)
{
    // Reads the controls into the settings one after another. A refusal rolls nothing back: what
    // was read before it stays written, the user remains on the page, and the next attempt to
    // leave reads everything again.
    const UICONTEXT* ctx = PageContext(page);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    DEVMODEW* dm = GetSheetDevMode(ctx);
    if (!oem) {
        return TRUE;
    }
    if (!ReadPaper(page)) {
        SetFocusToDlgItem(page, IDC_BASIC_PAPER_SIZE);
        return FALSE;
    }
    ReadBoundRow(page, Row(IDC_BASIC_OUTPUT_SIZE), *oem);
    // ReadPaper has derived the sizes with the old output code; now that the new code is read,
    // they are worked out again.
    SetOutPaperFields(ctx);
    oem->bScaleAuto = IsDlgButtonChecked(page, IDC_BASIC_ZOOM_AUTO) == BST_CHECKED ? 1 : 0;
    BOOL ok = FALSE;
    const UINT zoom = GetDlgItemInt(page, IDC_BASIC_ZOOM, &ok, FALSE);
    // The edit is read as an unsigned number, so an empty text or one with a minus sign gives ok
    // FALSE and is refused together with figures outside 25 to 400.
    if (!ok || zoom < static_cast<UINT>(kZoomMin) || zoom > static_cast<UINT>(kZoomMax)) {
        ShowRangeWarning(page, 10, kZoomMin, kZoomMax);
        SetFocusToDlgItem(page, IDC_BASIC_ZOOM);
        return FALSE;
    }
    ReadBoundRow(page, Row(IDC_BASIC_ZOOM), *oem);
    oem->nOrientation = IsDlgButtonChecked(page, IDC_BASIC_PORTRAIT) == BST_CHECKED ? 1 : 2;
    if (dm) {
        dm->dmOrientation = oem->nOrientation;
    }
    SetHostItemSelByParam(ctx, kPubOrientation, HostStringId(oem->nOrientation == 1 ? kHostPortrait : kHostLandscape));
    // For another tray the list shows the media of that tray, which must not be stored as the
    // job's own. The tray tested is the one already in the settings; the paper source box is read
    // only further down.
    if (!ModelHas(MF_MediaTypeDetail) && oem->nDefaultSource == kAutoTray) {
        if (const OPTIONHEAD* row = SelectedRow(page, IDC_BASIC_MEDIA_TYPE)) {
            // The new media goes into a copy first, so the question can be asked before anything
            // is stored and a No leaves nothing to undo.
            OEMDEV next = *oem;
            next.nMediaType = static_cast<SHORT>(row->nId);
            if (row->nId != oem->nMediaType && !ConfirmOHPInterleaveOff(page, next)) {
                SetFocusToDlgItem(page, IDC_BASIC_MEDIA_TYPE);
                return FALSE;
            }
            oem->nMediaType = static_cast<SHORT>(row->nId);
            if (dm) {
                dm->dmMediaType = static_cast<DWORD>(row->nId);
            }
            TellHostSelection(page, ctx, IDC_BASIC_MEDIA_TYPE, kPubMediaType);
        }
    }
    if (ReadBoundRow(page, Row(IDC_BASIC_PAPER_SOURCE), *oem)) {
        if (dm) {
            dm->dmDefaultSource = oem->nDefaultSource;
        }
        TellHostSelection(page, ctx, IDC_BASIC_PAPER_SOURCE, kPubDefaultSource);
    }
    // The copies edit answers to its input rule: a refused text shows the rule's message.
    if (!CheckEditInput(page, ctx, IDC_BASIC_COPIES, TRUE, 0, 0, 0)) {
        SetFocusToDlgItem(page, IDC_BASIC_COPIES);
        return FALSE;
    }
    const UINT copies = GetDlgItemInt(page, IDC_BASIC_COPIES, &ok, FALSE);
    const MODELINFO* mi = GetModelInfo();
    // Without a model record both limits are 1, so exactly one copy passes.
    const LONG lo = mi ? mi->nCopiesMin : 1;
    const LONG hi = mi ? mi->nCopiesMax : 1;
    if (!ok || static_cast<LONG>(copies) < lo || static_cast<LONG>(copies) > hi) {
        ShowRangeWarning(page, 11, lo, hi);
        SetFocusToDlgItem(page, IDC_BASIC_COPIES);
        return FALSE;
    }
    // Copied now and not earlier, because the media question above may have turned the interleave
    // off; the copy must show that, or the user would be asked again.
    OEMDEV next = *oem;
    next.nCopies = static_cast<WORD>(copies);
    if (next.nCopies != oem->nCopies && !ConfirmOHPInterleaveOff(page, next)) {
        SetFocusToDlgItem(page, IDC_BASIC_COPIES);
        return FALSE;
    }
    ReadBoundRow(page, Row(IDC_BASIC_COPIES), *oem);
    if (dm) {
        dm->dmCopies = static_cast<SHORT>(copies);
    }
    SetHostItemSel(ctx, kPubCopiesCollate, static_cast<LONG>(copies));
    // Copied afresh for the same reason: a Yes to the copies question must keep the collation from
    // asking once more.
    next = *oem;
    ReadBoundRow(page, Row(IDC_BASIC_COLLATE), next);
    if (next.bCollate != oem->bCollate && !ConfirmOHPInterleaveOff(page, next)) {
        return FALSE;
    }
    // One field and not the whole copy, which would bring back an interleave that a Yes has just
    // turned off.
    oem->bCollate = next.bCollate;
    SetHostItemExtChecked(ctx, kPubCopiesCollate, oem->bCollate);
    if (!ReadBoundRow(page, Row(IDC_BASIC_OUTPUT_METHOD), *oem)) {
        return FALSE;
    }
    ReadBoundRow(page, Row(IDC_BASIC_PAPER_OPTION1), *oem);
    ReadBoundRow(page, Row(IDC_BASIC_PAPER_OPTION2), *oem);
    return TRUE;
}

// ---------------------------------------------------------------- handlers

const int kOrientationPictures[] = {IDC_BASIC_ORIENTATION_PICTURE};

// The inch size of a user size accepted by the rules, made again from its size in tenths of a
// millimetre in the model's inch units: the rules may have changed the millimetres.
template <typename Mm, typename In>
void InchFromTenths(const Mm& mm, In& in)
{
    // The model's nPaperFigure, zero or not, chooses the set of figures for the conversion;
    // without a model record the set for zero is used. The template serves the paper's fields and
    // those of the output size.
    const MODELINFO* mi = GetModelInfo();
    const UserPaperFigures f = UserPaperFiguresOf(mi && mi->nPaperFigure ? TRUE : FALSE);
    in.cx = TenthsToInch(f, mm.cx);
    in.cy = TenthsToInch(f, mm.cy);
}

// A named paper is one run of the change protocol around ReadPaper. The user size first opens its
// dialog, which writes straight into the settings; these are put back, and the same edits are made
// again inside the protocol. The protocol thus sees the true state before the change and can
// return to it when a rule objects.
void OnPaperSize(HWND page)
{
    const UICONTEXT* ctx = PageContext(page);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    const OPTIONHEAD* row = SelectedRow(page, IDC_BASIC_PAPER_SIZE);
    if (!oem || !row) {
        return;
    }
    const LONG old = oem->nPaperSize;
    if (row->nId != kUserSize && (row->nId == old || !GetPaperOptList(GetSheetPaperOptLists(ctx)))) {
        return;  // the same paper again: nothing changes and no hold slot is left set
    }
    if (row->nId == kUserSize) {
        if (!EnterAllows(g_enterPaper)) {
            return;
        }
        SHEETWORK* work = GetSheetWork(ctx);
        if (work) {
            // The dialog is given only the page and the context, so these bits tell it which size
            // is being edited: 0x2 and 0x4 clear for the paper, 0x2 set for the output size.
            work->dwDlgMode &= ~0x6u;
        }
        // The dialog edits the settings in place; the protocol below keeps its old bytes.
        OEMDEV before = *oem;
        const INT_PTR result = PopupUserPaperDlg(page, reinterpret_cast<LPARAM>(ctx));
        if (result != IDOK) {
            *oem = before;
            // The box already shows the user size the user clicked, so the earlier paper must be
            // selected again by hand.
            SelectById(page, IDC_BASIC_PAPER_SIZE, old);
            return;
        }
        // Saved before the next line puts the old settings back; the other way round the user's
        // entries would be lost.
        OEMDEV after = *oem;
        *oem = before;
        LONG rules = CST_NONE;
        RunPageChange(kBasicKitPage, page, IDC_BASIC_PAPER_SIZE,
                      {.fields = kPaperFields,
                       .publicFields = kPaperPublic,
                       .hold8 = PH_PaperSize,
                       .write =
                           [page, after](OEMDEV& o, DEVMODEW*) {
                               // The three fields go in before ReadPaper, which copies the
                               // millimetre size into the public length and width.
                               o.sizInUserDefPaperMM = after.sizInUserDefPaperMM;
                               o.sizInUserDefPaperIN = after.sizInUserDefPaperIN;
                               o.byUnitInUserDefPaper = after.byUnitInUserDefPaper;
                               ReadPaper(page);
                           },
                       .reset = [page]() { SelectById(page, IDC_BASIC_PAPER_SIZE, Oem(page)->nPaperSize); },
                       .rules = &rules});
        // After any other outcome the inch size stays as the protocol left it, matching its
        // millimetres.
        if (rules == CST_DONE) {
            InchFromTenths(oem->sizInUserDefPaperMM, oem->sizInUserDefPaperIN);
        }
    } else {
        RunPageChange(kBasicKitPage, page, IDC_BASIC_PAPER_SIZE,
                      {.fields = kPaperFields,
                       .publicFields = kPaperPublic,
                       .hold8 = PH_PaperSize,
                       .write = [page](OEMDEV&, DEVMODEW*) { ReadPaper(page); },
                       .reset = [page]() { SelectById(page, IDC_BASIC_PAPER_SIZE, Oem(page)->nPaperSize); }});
    }
    // Done after every outcome, since the rules may have settled on another size than the one
    // chosen and the automatic zoom depends on it.
    WriteZoomIfAuto(page);
}

void OnOutPaperSize(HWND page)
{
    const UICONTEXT* ctx = PageContext(page);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    const OPTIONHEAD* row = SelectedRow(page, IDC_BASIC_OUTPUT_SIZE);
    if (!oem || !row) {
        return;
    }
    const LONG old = oem->nOutPaperSize;
    // The user size may be chosen again while it is already set, so that its measures can be
    // edited; any other size chosen again ends in the branch below.
    if (row->nId == kUserSize) {
        if (!EnterAllows(g_enterOutPaper)) {
            return;
        }
        if (SHEETWORK* work = GetSheetWork(ctx)) {
            // Sets 0x2 and clears 0x4 without touching the other bits: 0x5 becomes 0x3.
            work->dwDlgMode = (work->dwDlgMode & ~0x4u) | 0x2u;
        }
        OEMDEV before = *oem;
        if (PopupUserPaperDlg(page, reinterpret_cast<LPARAM>(ctx)) != IDOK) {
            *oem = before;
            SelectById(page, IDC_BASIC_OUTPUT_SIZE, old);
            return;
        }
    } else if (row->nId == old) {
        return;
    }
    const LONG code = row->nId;
    LONG result = CST_NONE;
    RunPageChange(kBasicKitPage, page, IDC_BASIC_OUTPUT_SIZE,
                  {.fields = kOutPaperFields,
                   .hold8 = PH_OutPaperSize,
                   .write =
                       [ctx, code](OEMDEV& o, DEVMODEW*) {
                           o.nOutPaperSize = static_cast<SHORT>(code);
                           SetOutPaperFields(ctx);
                       },
                   .reset = [page]() { SelectById(page, IDC_BASIC_OUTPUT_SIZE, Oem(page)->nOutPaperSize); },
                   .rules = &result});
    // For a named size no user measures were entered, so the stored inch size is left alone.
    if (code == kUserSize && result == CST_DONE) {
        InchFromTenths(oem->sizOutUserDefPaperMM, oem->sizOutUserDefPaperIN);
    }
    WriteZoomIfAuto(page);
}

// A tray brings its media with it, so one change covers both fields, and both the write and the
// reset bring the media list into line with the tray.
void OnPaperSource(HWND page)
{
    const OPTIONHEAD* row = SelectedRow(page, IDC_BASIC_PAPER_SOURCE);
    if (!row || !Oem(page)) {
        return;
    }
    const LONG tray = row->nId;
    RunPageChange(kBasicKitPage, page, IDC_BASIC_PAPER_SOURCE,
                  {.fields = kSourceFields,
                   .publicFields = kSourcePublic,
                   .write =
                       [page, tray](OEMDEV& o, DEVMODEW* dm) {
                           o.nDefaultSource = static_cast<SHORT>(tray);
                           if (dm) {
                               dm->dmDefaultSource = static_cast<SHORT>(tray);
                           }
                           TellHostSelection(page, PageContext(page), IDC_BASIC_PAPER_SOURCE, kPubDefaultSource);
                           // The automatic tray keeps the job's media. Another tray supplies the
                           // media of its record; if it has none within the array, the media stays
                           // as it was. Models with the media detail keep their nMediaType here.
                           if (!ModelHas(MF_MediaTypeDetail) && tray != kAutoTray) {
                               const int index = FindTrayInfoIndex(tray, &o);
                               if (index >= 0 && index < kTrayMediaRecords) {
                                   o.nMediaType = o.PTInfoEach[index].nPaperType2;
                               }
                           }
                           // o holds the new tray by now, so the list shows the media of that
                           // tray.
                           SelectMedia(page, o);
                       },
                   .reset =
                       [page]() {
                           SelectById(page, IDC_BASIC_PAPER_SOURCE, Oem(page)->nDefaultSource);
                           SelectMedia(page, *Oem(page));
                       }});
}

// Does nothing on models with the media detail, where Paper1Init hides this list and the media is
// chosen in a dialog.
void OnMediaType(HWND page)
{
    const OPTIONHEAD* row = SelectedRow(page, IDC_BASIC_MEDIA_TYPE);
    if (ModelHas(MF_MediaTypeDetail) || !row || !Oem(page)) {
        return;
    }
    const LONG media = row->nId;
    OEMDEV next = *Oem(page);
    next.nMediaType = static_cast<SHORT>(media);
    // Asked before the protocol starts, so after a No only the selection in the list has to be put
    // back.
    if (media != Oem(page)->nMediaType && !ConfirmOHPInterleaveOff(page, next)) {
        SelectMedia(page, *Oem(page));
        return;
    }
    RunPageChange(kBasicKitPage, page, IDC_BASIC_MEDIA_TYPE,
                  {.fields = kMediaFields,
                   .publicFields = kMediaPublic,
                   .write =
                       [page, media](OEMDEV& o, DEVMODEW* dm) {
                           o.nMediaType = static_cast<SHORT>(media);
                           if (dm) {
                               dm->dmMediaType = static_cast<DWORD>(media);
                           }
                           TellHostSelection(page, PageContext(page), IDC_BASIC_MEDIA_TYPE, kPubMediaType);
                       },
                   .reset = [page]() { SelectMedia(page, *Oem(page)); }});
}

// The method is changed first. If it needs an ID or a box number that is still empty, the dialog
// for it follows, and giving that dialog up takes the old method back.
void OnOutputMethod(HWND page)
{
    const UICONTEXT* ctx = PageContext(page);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    const OPTIONHEAD* row = SelectedRow(page, IDC_BASIC_OUTPUT_METHOD);
    if (!oem || !row) {
        return;
    }
    const LONG old = oem->nOutputMethod;
    const LONG method = row->nId;
    LONG result = CST_NONE;
    RunPageChange(kBasicKitPage, page, IDC_BASIC_OUTPUT_METHOD,
                  {.fields = kMethodFields,
                   .write = [method](OEMDEV& o, DEVMODEW*) { o.nOutputMethod = static_cast<BYTE>(method); },
                   .reset = [page]() { SelectById(page, IDC_BASIC_OUTPUT_METHOD, Oem(page)->nOutputMethod); },
                   .rules = &result});
    // The old method is still in force after these two outcomes, so no entry is due for the new
    // one.
    if (result == CST_DECLINED || result == CST_REFUSED) {
        return;
    }
    // Method 3 needs a secure print ID; methods 7 and 8 need a box number, but only on models that
    // can save to a box. With a box number already stored, choosing method 7 opens nothing.
    const bool needsId = (method == 3 && oem->szSecurePrintID[0] == '\0') ||
                         ((method == 7 || method == 8) && oem->szBoxNum[0] == '\0' && ModelHas(MF_BoxSave));
    if (!needsId || !EnterAllows(g_enterMethod)) {
        return;
    }
    SHEETWORK* work = GetSheetWork(ctx);
    if (work) {
        // Both bits are cleared before one is set, so the dialog finds exactly one: 0x8 for the
        // ID, 0x10 for the box. They are cleared again afterwards, so that neither is carried into
        // a later opening.
        work->dwDlgMode = (work->dwDlgMode & ~0x18u) | (method == 3 ? 0x8u : 0x10u);
    }
    const INT_PTR r = PopupUserSettingDlg(page, reinterpret_cast<LPARAM>(ctx));
    if (work) {
        work->dwDlgMode &= ~0x18u;
    }
    // The protocol run is already over, so its reset no longer helps: the settings, the selection,
    // the enabled state and the picture are each put right by hand.
    if (!TakeSubDialogResult(page, r)) {
        oem->nOutputMethod = static_cast<BYTE>(old);
        SelectById(page, IDC_BASIC_OUTPUT_METHOD, old);
        RefreshPaper1Controls(page, ctx);
        InvalidateDlgWnd(page);
    }
}

void OnOrientation(HWND page)
{
    const UICONTEXT* ctx = PageContext(page);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return;
    }
    // Both radio buttons lead here, and the state of the portrait one tells them apart: 1 is
    // portrait, 2 landscape.
    const BYTE value = IsDlgButtonChecked(page, IDC_BASIC_PORTRAIT) == BST_CHECKED ? 1 : 2;
    const BYTE old = oem->nOrientation;
    RunPageChange(kBasicKitPage, page, IDC_BASIC_PORTRAIT,
                  {.fields = kOrientationFields,
                   .publicFields = kOrientationPublic,
                   .hold8 = PH_Orientation,
                   .write =
                       [ctx, value](OEMDEV& o, DEVMODEW* dm) {
                           o.nOrientation = value;
                           if (dm) {
                               dm->dmOrientation = value;
                           }
                           SetHostItemSelByParam(ctx, kPubOrientation,
                                                 HostStringId(value == 1 ? kHostPortrait : kHostLandscape));
                       },
                   .reset =
                       [page]() {
                           CheckRadioButton(page, IDC_BASIC_PORTRAIT, IDC_BASIC_LANDSCAPE,
                                            Oem(page)->nOrientation == 1 ? IDC_BASIC_PORTRAIT : IDC_BASIC_LANDSCAPE);
                       },
                   .pictures = kOrientationPictures});
    // Compared after the run because the rules may have refused the change. Binding edge, N-up
    // style and booklet binding need correcting only when the page has really been turned.
    if (oem->nOrientation != old) {
        FixBindingEdge(ctx);
        FixNupStyle(ctx);
        FixBookletBinding(ctx);
    }
}

// Works without the change protocol: it stores the mode itself and therefore has to mark the page,
// refresh the controls and repaint on its own.
void OnZoomMode(HWND page)
{
    OEMDEV* oem = Oem(page);
    if (!oem) {
        return;
    }
    const BYTE value = IsDlgButtonChecked(page, IDC_BASIC_ZOOM_AUTO) == BST_CHECKED ? 1 : 0;
    // In hosted sheets a booklet the driver makes sets its own zoom: manual zoom undoes the booklet,
    // when the user agrees.
    if (!value && !IsUICoreInstance(PageContext(page)) && oem->nDuplex == kBookletDuplex && ModelHas(MF_BookletPrint)) {
        // On a No the settings are still untouched, so checking the automatic button again is
        // enough.
        if (AskChangeQuestion(kChgBookletOff) != IDYES) {
            CheckRadioButton(page, IDC_BASIC_ZOOM_AUTO, IDC_BASIC_ZOOM_MANUAL, IDC_BASIC_ZOOM_AUTO);
            SetFocusToDlgItem(page, IDC_BASIC_ZOOM_AUTO);
            return;
        }
        // The print type the Layout page remembered when Booklet was chosen, forgotten once taken.
        if (const LONG before = GetPrintTypeBeforeBooklet()) {
            SetPrintTypeBeforeBooklet(0);
            oem->nDuplex = static_cast<BYTE>(before);
            MarkPageChanged(page);
        }
    }
    // A click on the mode already in force stores nothing and does not mark the page.
    if (value != oem->bScaleAuto) {
        oem->bScaleAuto = value;
        MarkPageChanged(page);
    }
    // The mode must be stored before these calls, which read it: the zoom is computed only in
    // automatic mode, and the zoom edit is enabled only in manual mode.
    WriteZoomIfAuto(page);
    RefreshPaper1Controls(page, PageContext(page));
    InvalidateDlgWnd(page);
}

// Runs for every change of the text, whether typed, made with the arrows or written by
// WriteZoomIfAuto. On the way to 100 the figures 1 and 10 are stored too; the range is judged only
// when the page is left.
void OnZoomEdit(HWND page)
{
    const UICONTEXT* ctx = PageContext(page);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return;
    }
    BOOL ok = FALSE;
    const UINT value = GetDlgItemInt(page, IDC_BASIC_ZOOM, &ok, FALSE);
    if (!ok) {
        return;
    }
    // During the check at leaving, a figure out of range brings the warning and is not stored.
    if (g_validating && (value < static_cast<UINT>(kZoomMin) || value > static_cast<UINT>(kZoomMax))) {
        ShowRangeWarning(page, 10, kZoomMin, kZoomMax);
        return;
    }
    // An equal figure is passed over; otherwise merely showing the stored zoom at activation would
    // mark the page as changed.
    if (oem->nScale != static_cast<SHORT>(value)) {
        oem->nScale = static_cast<SHORT>(value);
        MarkPageChanged(page);
        InvalidateDlgWnd(page);
    }
}

void OnCopies(HWND page)
{
    const UICONTEXT* ctx = PageContext(page);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    const MODELINFO* mi = GetModelInfo();
    if (!oem || !mi) {
        return;
    }
    BOOL ok = FALSE;
    // Read as a signed number, so that a text such as -5 arrives as a negative value and fails the
    // range test below.
    const INT value = static_cast<INT>(GetDlgItemInt(page, IDC_BASIC_COPIES, &ok, TRUE));
    if (g_validating && (!ok || value < mi->nCopiesMin || value > mi->nCopiesMax)) {
        ShowRangeWarning(page, 11, mi->nCopiesMin, mi->nCopiesMax);
        return;
    }
    if (!ok || value < mi->nCopiesMin || value > mi->nCopiesMax) {
        return;  // not a number of copies yet: the check at leaving the page reports it
    }
    // Writing the stored number back into the edit raises EN_CHANGE again; that call ends here, so
    // neither the question nor the rules run a second time.
    if (value == oem->nCopies) {
        return;
    }
    // Used for a No to the question and for a change the protocol takes back. The settings still
    // hold, or hold again, the old number by then.
    const auto reset = [page]() { ShowBoundRow(page, Row(IDC_BASIC_COPIES), *Oem(page)); };
    OEMDEV next = *oem;
    next.nCopies = static_cast<WORD>(value);
    if (!ConfirmOHPInterleaveOff(page, next)) {
        reset();
        return;
    }
    RunPageChange(kBasicKitPage, page, IDC_BASIC_COPIES,
                  {.fields = kCopiesFields,
                   .publicFields = kCopiesPublic,
                   .write =
                       [ctx, value](OEMDEV& o, DEVMODEW* dm) {
                           o.nCopies = static_cast<WORD>(value);
                           if (dm) {
                               dm->dmCopies = static_cast<SHORT>(value);
                           }
                           SetHostItemSel(ctx, kPubCopiesCollate, value);
                       },
                   .reset = reset,
                   .edit = true});
}

}  // namespace

// Joins the page's definition, its bound rows and its refresh routine for the change protocol and
// the kit. A const object at namespace scope is private to its source unless extern is written,
// hence the word on a definition.
extern const KitPage kBasicKitPage = {kPage, kRows, &RefreshPaper1Controls};

namespace {

// Collate, with the OHP question before an uncollated job, and the host's check mark.
void OnCollate(HWND page)
{
    OEMDEV* oem = Oem(page);
    if (!oem) {
        return;
    }
    // The check box is read into a copy, so the question can judge the new state while the
    // settings still hold the old one.
    OEMDEV next = *oem;
    ReadBoundRow(page, Row(IDC_BASIC_COLLATE), next);
    if (next.bCollate != oem->bCollate && !ConfirmOHPInterleaveOff(page, next)) {
        // Windows has already flipped the check mark by the time the click arrives, so a No must
        // draw the stored state again.
        ShowBoundRow(page, Row(IDC_BASIC_COLLATE), *oem);
        return;
    }
    RunBoundChange(kBasicKitPage, page, Row(IDC_BASIC_COLLATE));
    // Taken from the settings and not from the box, because the rules may have refused the click.
    SetHostItemExtChecked(PageContext(page), kPubCopiesCollate, oem->bCollate);
}

// Restores the defaults of the bound fields, then rebuilds what hangs on them: the zoom, the
// public DEVMODE, the derived sizes and the binding settings. Without defaults to read, only the
// focus moves.
void Paper1Default(HWND page)
{
    const UICONTEXT* ctx = PageContext(page);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    OEMDEV d{};
    SetFocusToDlgItem(page, IDC_PAGE_DEFAULT);
    if (!oem || !GetSheetDefaultOEMDev(ctx, &d)) {
        return;
    }
    // The whole record is kept, because the steps below write more than the bound fields and the
    // comparison further down has to notice all of it.
    const OEMDEV before = *oem;
    TakeBoundDefaults(kRows, *oem, d);
    // The units of the two user sizes have no row in kRows, so TakeBoundDefaults does not bring
    // them.
    oem->byUnitInUserDefPaper = d.byUnitInUserDefPaper;
    oem->byUnitOutUserDefPaper = d.byUnitOutUserDefPaper;
    // The zoom of automatic zoom is the one the restored sizes give.
    oem->nScale = d.bScaleAuto ? static_cast<SHORT>(CalcOutputZoomPercent(GetModelInfo(), oem)) : d.nScale;
    // A zoom that could not be computed, or came out as 0, gives way to the figure stored with the
    // defaults.
    if (oem->nScale <= 0) {
        oem->nScale = d.nScale;
    }
    // The rows know only the driver's own settings, so the public fields that mirror them are set
    // one by one.
    if (DEVMODEW* dm = GetSheetDevMode(ctx)) {
        dm->dmPaperSize = oem->nPaperSize;
        dm->dmOrientation = oem->nOrientation;
        dm->dmCopies = static_cast<SHORT>(oem->nCopies);
        dm->dmDefaultSource = oem->nDefaultSource;
        dm->dmMediaType = static_cast<DWORD>(oem->nMediaType);
    }
    TakeServerPaperSize(ctx, *oem);
    SetOutPaperFields(ctx);
    // A comparison byte by byte, so a derived size that moved counts as a change even when every
    // size code stayed the same. If nothing differs, the corrections and the recheck are skipped.
    const bool changed = std::memcmp(&before, oem, sizeof(OEMDEV)) != 0;
    if (changed) {
        FixBindingEdge(ctx);
        FixNupStyle(ctx);
        FixBookletBinding(ctx);
        FixStapleOp(ctx);
        FixHolePunchOpDM(GetModelInfo(), oem);
        RecheckChangedPage(kPage, page, ctx);
    }
    // Last, since the corrections and the recheck may have moved settings once more. It runs
    // without a change too, which brings a box or edit that differs from the settings back into
    // line.
    Paper1SetActive(page, ctx);
    InvalidateDlgWnd(page);
}

void OnButton(HWND page, UINT id)
{
    const UICONTEXT* ctx = PageContext(page);
    const auto param = reinterpret_cast<LPARAM>(ctx);
    switch (id) {
    case IDC_BASIC_OUTPUT_METHOD_DETAILS: {
        const INT_PTR r = PopupUserSettingDlg(page, param);
        if (SHEETWORK* work = GetSheetWork(ctx)) {
            // Clears the bits that OnOutputMethod uses to direct this dialog, so the next opening
            // does not find them set.
            work->dwDlgMode &= ~0x18u;
        }
        TakeSubDialogResult(page, r);
        break;
    }
    case IDC_BASIC_TRAY_SETTING:
        // The dialog can change the media of a tray, on which the media list and its mark depend,
        // so the whole page is shown again whether or not it was confirmed.
        TakeSubDialogResult(page, PopupMediaTypeDlg(page, param));
        Paper1SetActive(page, ctx);
        break;
    case IDC_BASIC_MEDIA_DETAIL:
        TakeSubDialogResult(page, PopupMediaTypeAutoDlg(page, param));
        Paper1SetActive(page, ctx);
        break;
    case IDC_BASIC_USER_AUTHENTICATION:
        if (IsMiddleServerAuthentication(ctx)) {
            if (PopupMiddleServerAuthDlg(page, GetSheetOEMDev(ctx), GetSheetDevOption(ctx), GetSheetPrinter(ctx)) !=
                IDOK) {
                break;
            }
        } else if (PopupAuthenticationSettingDlg(page, param) != IDOK) {
            InvalidateDlgWnd(page);
            break;
        }
        // Reached only after an OK. These dialogs do not go through TakeSubDialogResult, so the
        // property sheet is told here that the page has changed.
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
        break;
    default:
        break;
    }
}

BOOL OnCommand(HWND page, WPARAM wParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // An edit can send EN_CHANGE before the page has its context; such a command is left
    // unhandled.
    if (!PageContext(page)) {
        return FALSE;
    }
    // This code arrives when the user confirms a choice, so moving through an opened list with the
    // arrow keys does not start a change at every item.
    if (code == CBN_SELENDOK) {
        switch (id) {
        case IDC_BASIC_PAPER_SIZE:
            OnPaperSize(page);
            break;
        case IDC_BASIC_OUTPUT_SIZE:
            OnOutPaperSize(page);
            break;
        case IDC_BASIC_PAPER_SOURCE:
            OnPaperSource(page);
            break;
        case IDC_BASIC_MEDIA_TYPE:
            OnMediaType(page);
            break;
        case IDC_BASIC_OUTPUT_METHOD:
            OnOutputMethod(page);
            break;
        default:
            return FALSE;
        }
        // Common to all five lists and done after a refused change too, because the handler may
        // have put an earlier selection back.
        RefreshPaper1Controls(page, PageContext(page));
        InvalidateDlgWnd(page);
        return TRUE;
    }
    if (code == EN_CHANGE && id == IDC_BASIC_ZOOM) {
        OnZoomEdit(page);
        return TRUE;
    }
    if (code == EN_CHANGE && id == IDC_BASIC_COPIES) {
        OnCopies(page);
        return TRUE;
    }
    // OnZoomEdit stores each keystroke without consulting the rules, so they run once here, when
    // the figure is complete. If the user declines, the message result is set to TRUE; otherwise
    // the page's hint is brought up to date.
    if (code == EN_KILLFOCUS && id == IDC_BASIC_ZOOM) {
        if (DoConstraints(FALSE, page, g_toolWnd, IDC_BASIC_ZOOM, -1) == CST_DECLINED) {
            SetWindowLongPtrW(page, DWLP_MSGRESULT, TRUE);
        } else {
            ShowPageHint(kPage, page, PageContext(page));
        }
        return TRUE;
    }
    if (code != BN_CLICKED) {
        return FALSE;
    }
    switch (id) {
    case IDC_BASIC_PORTRAIT:
    case IDC_BASIC_LANDSCAPE:
    case IDC_BASIC_ZOOM_AUTO:
    case IDC_BASIC_ZOOM_MANUAL:
        // A message box of the handler gives the focus back to the radio button when it closes,
        // which clicks it again: that click is the same choice and is not handled twice.
        if (!g_inRadioClick) {
            g_inRadioClick = true;
            (id == IDC_BASIC_PORTRAIT || id == IDC_BASIC_LANDSCAPE) ? OnOrientation(page) : OnZoomMode(page);
            g_inRadioClick = false;
        }
        return TRUE;
    case IDC_BASIC_COLLATE:
        OnCollate(page);
        return TRUE;
    case IDC_PAGE_DEFAULT:
        Paper1Default(page);
        return TRUE;
    case IDC_BASIC_OUTPUT_METHOD_DETAILS:
    case IDC_BASIC_TRAY_SETTING:
    case IDC_BASIC_MEDIA_DETAIL:
    case IDC_BASIC_USER_AUTHENTICATION:
        OnButton(page, id);
        return TRUE;
    default:
        // The job offset and the two paper options have no handler of their own and are changed by
        // the kit from their rows.
        return RunBoundCommand(kBasicKitPage, page, wParam);
    }
    (void)kScaleAutoFields;
}

// ---------------------------------------------------------------- init and drawing

// The range label of the copies: the "CopiesRange" text rows of the page's table as formats of the
// minimum and the maximum (through the checked formatter), "[%d...%d]" for an empty one.
void SetCopiesRangeLabel(HWND page, LONG lo, LONG hi)
{
    const DISPSTRING* rows = GetDispTable(DT_Property_1);
    for (size_t i = 0; rows && !IsDispTableEnd(rows[i]); ++i) {
        // Comparing 11 characters, the length of the word, is a test of the beginning only: a
        // longer key that starts the same way matches too, and the last matching row sets the
        // label.
        if (rows[i].anCtrlId[0] != kDispTextOnly || std::strncmp(rows[i].szKey, "CopiesRange", 11) != 0) {
            continue;
        }
        WCHAR text[kDispTextChars + 32] = {};
        // The 32 extra characters are room for the two figures, which take at most 11 each with a
        // sign. Limits of 1 and 999 in the fallback format give [1...999].
        wsprintfW(text, rows[i].szText[0] ? rows[i].szText : u"[%d...%d]", lo, hi);
        SetDlgItemTextW(page, IDC_BASIC_COPIES_RANGE, text);
    }
}

// Sets what stays the same while the page exists: text limits, ranges, the copies label, and the
// controls this model does without. The values themselves are shown by Paper1SetActive.
void Paper1Init(HWND page, const UICONTEXT*)
{
    const MODELINFO* mi = GetModelInfo();
    SendDlgItemMessageW(page, IDC_BASIC_ZOOM, EM_LIMITTEXT, static_cast<WPARAM>(GetNumTextLimit(kZoomMin, kZoomMax)),
                        0);
    SendDlgItemMessageW(page, IDC_BASIC_ZOOM_UPDOWN, UDM_SETBUDDY,
                        reinterpret_cast<WPARAM>(GetDlgItem(page, IDC_BASIC_ZOOM)), 0);
    // The range binds only the arrows. A figure typed into the edit can lie outside it and is
    // caught when the page is left.
    SendDlgItemMessageW(page, IDC_BASIC_ZOOM_UPDOWN, UDM_SETRANGE32, kZoomMin, kZoomMax);
    const LONG lo = mi ? mi->nCopiesMin : 1;
    const LONG hi = mi ? mi->nCopiesMax : 1;
    SendDlgItemMessageW(page, IDC_BASIC_COPIES, EM_LIMITTEXT, static_cast<WPARAM>(GetNumTextLimit(lo, hi)), 0);
    // An up-down control can also count in base 16, but the copies are read back with
    // GetDlgItemInt, which understands decimal figures only.
    if (SendDlgItemMessageW(page, IDC_BASIC_COPIES_UPDOWN, UDM_GETBASE, 0, 0) != 10) {
        SendDlgItemMessageW(page, IDC_BASIC_COPIES_UPDOWN, UDM_SETBASE, 10, 0);
    }
    SendDlgItemMessageW(page, IDC_BASIC_COPIES_UPDOWN, UDM_SETRANGE32, lo, hi);
    SetCopiesRangeLabel(page, lo, hi);
    // Showing and enabling go together, so that a hidden control cannot be reached from the
    // keyboard either.
    const auto show = [page](std::initializer_list<int> ids, BOOL on) {
        for (int id : ids) {
            ShowAndEnableDlgItem(page, id, on);
        }
    };
    if (!ModelHas(MF_PaperOption1)) {
        show({IDC_BASIC_PAPER_OPTION1, IDC_BASIC_PAPER_OPTION1_STOP}, FALSE);
    }
    if (!ModelHas(MF_PaperOption2)) {
        show({IDC_BASIC_PAPER_OPTION2, IDC_BASIC_PAPER_OPTION2_STOP}, FALSE);
    }
    // The detail button and the media list exclude each other: one of them is shown, with the
    // list's label following the list.
    const BOOL detail = ModelHas(MF_MediaTypeDetail);
    show({IDC_BASIC_MEDIA_DETAIL}, detail);
    show({IDC_BASIC_MEDIA_TYPE_LABEL, IDC_BASIC_MEDIA_TYPE}, !detail);
    if (!ModelHas(MF_JobOffset)) {
        show({IDC_BASIC_JOB_OFFSET_STOP, IDC_BASIC_JOB_OFFSET_PICTURE, IDC_BASIC_JOB_OFFSET}, FALSE);
    }
    if (!ModelHas(MF_PaperSourceTraySetting)) {
        show({IDC_BASIC_TRAY_SETTING}, FALSE);
    }
    // RefreshPaper1Controls shows or hides the mark only on models with one of these two features.
    // With neither it would leave the mark alone, so the mark is hidden here once.
    if (!detail && !ModelHas(MF_PaperSourceTraySetting)) {
        show({IDC_BASIC_TRAY_MEDIA_MARK}, FALSE);
    }
}

void DrawPicture(const DRAWITEMSTRUCT* item, UINT image, UINT mask)
{
    // The background is painted first because the mask leaves parts of the rectangle uncovered,
    // where an earlier picture would otherwise remain.
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
    DrawItemBitmapPair(item, image, mask);
}

// Lists are drawn from the row behind each item, pictures from the settings, and what the page
// does not know goes to the skeleton. The settings may be null: the pictures then show portrait
// and the off state.
BOOL DrawItem(const PageDef& def, HWND page, const DRAWITEMSTRUCT* item)
{
    const OEMDEV* oem = Oem(page);
    switch (item->CtlID) {
    case IDC_BASIC_PAPER_SIZE:
    case IDC_BASIC_OUTPUT_SIZE:
    case IDC_BASIC_PAPER_SOURCE:
    case IDC_BASIC_MEDIA_TYPE: {
        // An item id of -1 means that the box has nothing to show, so only the focus frame can be
        // due.
        if (static_cast<int>(item->itemID) < 0) {
            DrawItemFocusIfDue(item);
            return TRUE;
        }
        const auto* row = reinterpret_cast<const OPTIONHEAD*>(item->itemData);
        if (!row) {
            return TRUE;
        }
        WCHAR text[64] = {};
        SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
        FillItemBackground(item, 0);
        // The row's own icon is drawn only while its nFlag is set; otherwise 0 is passed in its
        // place.
        DrawItemIconText(item, row->nFlag ? row->dwIconId : 0, text);
        DrawItemFocusIfDue(item);
        return TRUE;
    }
    case IDC_BASIC_OUTPUT_METHOD: {
        if (static_cast<int>(item->itemID) < 0) {
            DrawItemFocusIfDue(item);
            return TRUE;
        }
        const auto* row = reinterpret_cast<const OPTIONHEAD*>(item->itemData);
        if (!row) {
            return TRUE;
        }
        // The pictures come in pairs with neighbouring ids, so one number is enough: method 7 uses
        // 771 and 772. A method without a case keeps 767 and 768. A row with nFlag set gets the
        // pair 779 and 780 laid over the picture.
        UINT image = 767;
        switch (row->nId) {
        case 3:
            image = 769;
            break;
        case 7:
            image = 771;
            break;
        case 8:
            image = 773;
            break;
        case 9:
            image = 775;
            break;
        case 10:
            image = 777;
            break;
        default:
            break;
        }
        WCHAR text[64] = {};
        SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
        FillItemBackground(item, 0);
        DrawItemBitmapOverlayText(item, image, image + 1, 0, text, row->nFlag ? 779 : 0, row->nFlag ? 780 : 0);
        DrawItemFocusIfDue(item);
        return TRUE;
    }
    case IDC_BASIC_OUTPUT_SIZE_PICTURE:
        DrawPicture(item, IDB_BASIC_OUTPUT_SIZE, IDB_BASIC_OUTPUT_SIZE_MASK);
        return TRUE;
    case IDC_BASIC_JOB_OFFSET_PICTURE:
        DrawPicture(item, oem && oem->bJobOffset ? IDB_BASIC_JOB_OFFSET_ON : IDB_BASIC_JOB_OFFSET_OFF,
                    oem && oem->bJobOffset ? IDB_BASIC_JOB_OFFSET_ON_MASK : IDB_BASIC_JOB_OFFSET_OFF_MASK);
        return TRUE;
    case IDC_BASIC_COLLATE_PICTURE:
        DrawPicture(item, oem && oem->bCollate ? IDB_BASIC_COLLATE_ON : IDB_BASIC_COLLATE_OFF,
                    oem && oem->bCollate ? IDB_BASIC_COLLATE_ON_MASK : IDB_BASIC_COLLATE_OFF_MASK);
        return TRUE;
    case IDC_BASIC_ORIENTATION_PICTURE: {
        const SHEETWORK* work = GetSheetWork(PageContext(page));
        BYTE orientation = oem ? oem->nOrientation : 1;
        // While a value is held for the orientation, the picture follows the held value and not
        // the settings.
        if (work && work->aHold8[PH_Orientation].bSet) {
            orientation = work->aHold8[PH_Orientation].abValue[0];
        }
        DrawPicture(item, orientation == 1 ? IDB_BASIC_PORTRAIT : IDB_BASIC_LANDSCAPE,
                    orientation == 1 ? IDB_BASIC_PORTRAIT_MASK : IDB_BASIC_LANDSCAPE_MASK);
        return TRUE;
    }
    case IDC_BASIC_TRAY_MEDIA_MARK:
        DrawBitmapPair(item->hDC, IDB_STOP_ICON, IDB_STOP_ICON_MASK, item->rcItem, TRUE);
        return FALSE;
    default:
        return SkeletonPageSwitch(def, page, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(item));
    }
}

// Leaving the page: every control read back; a refused value keeps the user on the page.
BOOL Paper1Leave(HWND page, const UICONTEXT*)
{
    g_validating = true;
    const BOOL ok = Paper1KillActive(page);
    g_validating = false;
    // The sense is reversed: Paper1KillActive answers TRUE when the page may be left, while
    // PSN_KILLACTIVE expects TRUE to keep it.
    return static_cast<BOOL>(AnswerNotify(page, ok ? FALSE : TRUE));
}

BOOL Paper1Apply(HWND page, const UICONTEXT* ctx)
{
    // The derived sizes are worked out once more, so that they match the size codes the settings
    // hold at the moment of applying.
    SetOutPaperFields(ctx);
    return static_cast<BOOL>(AnswerHostApply(page, ctx));
}

// The output method items are twice as high as the others because they carry a picture beside the
// text. A control that is not one of the page's lists gets 0.
UINT Paper1ItemHeight(const MEASUREITEMSTRUCT* item)
{
    if (item->CtlType != ODT_COMBOBOX) {
        return 0;
    }
    switch (item->CtlID) {
    case IDC_BASIC_PAPER_SIZE:
    case IDC_BASIC_MEDIA_TYPE:
    case IDC_BASIC_PAPER_SOURCE:
    case IDC_BASIC_OUTPUT_SIZE:
        return 16;
    case IDC_BASIC_OUTPUT_METHOD:
        return 32;
    default:
        return 0;
    }
}

// Every item is answered here: the page's own, and the rest as the skeleton draws them.
bool Paper1DrawItem(HWND page, const DRAWITEMSTRUCT* item, INT_PTR* result)
{
    *result = DrawItem(kPage, page, item);
    return true;
}

// KitPageSwitch takes this object as a template argument, so it must keep static storage and
// cannot become a local variable.
const PageHooks kHooks = {
    .init = &Paper1Init,
    .setActive = &Paper1SetActive,
    .killActive = &Paper1Leave,
    .apply = &Paper1Apply,
    .command = &OnCommand,
    .itemHeight = &Paper1ItemHeight,
    .drawItem = &Paper1DrawItem,
};

}  // namespace

// The tests that need no connection come first: the model must have the feature, and either
// automatic acquisition or the device options must call for it. Without a connection the options
// alone decide. With one, the reported type overrules them: if the options say yes but another
// type is reported, the answer is FALSE.
BOOL IsMiddleServerAuthentication(const UICONTEXT* ctx)
{
    const DEVOPTION* devOption = GetSheetDevOption(ctx);
    if (!ModelHas(MF_InterimAuthenticSetting) || !devOption) {
        return FALSE;
    }
    const bool byOptions = IsDevOptInterimAuth(GetModelInfo(), devOption, GetDevOptionDefs()) != 0;
    if (!devOption->AutoAcquisition && !byOptions) {
        return FALSE;
    }
    CHAR address[64] = {};
    GetDevAddressForPrinter(GetSheetPrinter(ctx), devOption, address, sizeof address);
    VLNTCONN* conn = VLNT_StartupAndGetAuth(GetSheetPrinter(ctx), address);
    if (!conn) {
        return byOptions ? TRUE : FALSE;
    }
    const WORD type = VLNT_GetAuthType(conn);
    // The type is read before this call, after which conn must not be used; whichever type was
    // found, the connection is given up here.
    VLNT_Cleanup(conn);
    return type == kVlntAuthMiddleServer ? TRUE : FALSE;
}

// Fills the whole item rectangle without painting a background, which DrawPicture does beforehand;
// a null item draws nothing.
void DrawItemBitmapPair(const DRAWITEMSTRUCT* item, UINT imageId, UINT maskId)
{
    if (item) {
        DrawBitmapPair(item->hDC, imageId, maskId, item->rcItem, TRUE);
    }
}

// The hooks are bound at compile time through KitPageSwitch, while kPage is passed with each
// message.
INT_PTR WINAPI Prc_DocPaper1Proc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kPage, page, message, wParam, lParam, &KitPageSwitch<kHooks>);
}
