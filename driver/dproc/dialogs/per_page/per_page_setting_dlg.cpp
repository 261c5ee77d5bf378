// The per-page setting editor (template 137): the ten per-page lists of the sheet on working copies,
// one list shown at a time in an owner-drawn list view (the body of the document first, then the
// rows, then the pages after them), the row editor (page numbers, attributes, tab position and tab
// text), the sheet preview, and the sub-dialogs of a row. OK writes the working copies back into the
// sheet's slots; Cancel puts back the settings, the slots, the constraint engine's per-page slots
// and the list marks as they were at opening.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "common/model/model_info.h"
#include "common/paper/page_range.h"
#include "common/paper/paper_geometry.h"
#include "common/system/field_text.h"
#include "common/system/key_compare.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/constraints/pps_lists.h"
#include "dproc/constraints/pps_slots.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/per_page/per_page_editor.h"
#include "dproc/dialogs/per_page/per_page_launchers.h"
#include "dproc/dialogs/per_page/per_page_setting_ids.h"
#include "dproc/dialogs/per_page/per_page_view.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/sheet/carried_text.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/per_page_lists.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/option_texts.h"
#include "winplat/commctrl.h"

namespace {

// Page numbers: the edit's limit (14 while tab paper can be used, for the tab text beside it).
constexpr int kPagesChars = 20;
constexpr int kPagesCharsTab = 14;
constexpr int kTabTextLimit = kTabTextChars - 1;
// Serves both as the highest page number and as the highest total of pages in NormalizeAllRows.
constexpr DWORD kMaxPage = kPerPageMaxPage;
// MessageStr entries of the page-number check: the caption, empty page numbers, pages claimed twice,
// a page too high, malformed page numbers, too many pages.
constexpr int kMsgCaption = 0;
constexpr int kMsgNoPages = 131;
constexpr int kMsgOverlap = 230;
constexpr int kMsgAboveMax = 231;
constexpr int kMsgMalformed = 232;
constexpr int kMsgTotal = 233;

// The controls that make sense only with a row current. ApplyEnabling switches them as one group
// and then narrows the tab controls among them.
constexpr int kRowControls[] = {IDC_PPS_PAGES_LABEL,   IDC_PPS_PAGES,   IDC_PPS_PAGES_EXPLAIN, IDC_PPS_ATTRS,
                                IDC_PPS_ATTR_LABEL,    IDC_PPS_VALUE,   IDC_PPS_TABPOS_LABEL,  IDC_PPS_TABPOS,
                                IDC_PPS_TABTEXT_LABEL, IDC_PPS_TABTEXT, IDC_PPS_TABTEXT_DETAIL};
// Switched off by ApplyEnabling when the document may not be changed. The walk stops at the 0, so
// a new id has to go before it.
constexpr LONG kLockList[] = {IDC_PPS_LIST_GROUP,    IDC_PPS_LIST_LABEL,
                              IDC_PPS_LIST,          IDC_PPS_RENAME,
                              IDC_PPS_ADD,           IDC_PPS_DELETE,
                              IDC_PPS_PUNCH,         IDC_PPS_STAPLE,
                              IDC_PPS_TABPAPER,      IDC_PPS_EDIT_GROUP,
                              IDC_PPS_PAGES_LABEL,   IDC_PPS_PAGES,
                              IDC_PPS_PAGES_EXPLAIN, IDC_PPS_ATTR_LABEL,
                              IDC_PPS_VALUE,         IDC_PPS_UP,
                              IDC_PPS_DOWN,          IDC_PPS_TABTEXT_LABEL,
                              IDC_PPS_TABTEXT,       IDC_PPS_TABPOS_LABEL,
                              IDC_PPS_TABPOS,        0};
const DWORD kHelpMap[] = {
    1139, 3210,       1539, 3210,       1087, 3220,       1092, 3220, 1095, 3230, 1612,       3240, 1105,
    3250, 1102,       3255, 1098,       3260, 1109,       3270, 1107, 3280, 1100, 3290,       1284, 3300,
    1609, 3300,       1613, 3310,       1614, 3310,       2234, 3310, 1616, 3320, 1610,       3320, 1674,
    3330, 1676,       3330, 1618,       3340, 1146,       3340, 1620, 3350, 1015, 0xFFFFFFFF, 1016, 0xFFFFFFFF,
    1199, 0xFFFFFFFF, 1235, 0xFFFFFFFF, 1069, 0xFFFFFFFF, 1032, 9510, 0,    0,
};

// The staple options that do not suit a binding edge: the option key and its flag for the edges
// left (15), right (16) and top (17).
struct StapleEdgeRow {
    // Compared as a prefix without regard to case, so one entry covers every model row whose key
    // begins with this text.
    const char* key;
    LONG flag[3];
};
constexpr StapleEdgeRow kStapleEdges[] = {
    {"PPSOneStapleLTop", {0, 1, 0}}, {"PPSOneStapleRTop", {1, 0, 0}}, {"PPSTwoStaplesL", {0, 1, 1}},
    {"PPSTwoStaplesR", {1, 0, 1}},   {"PPSTwoStaplesTop", {1, 1, 0}}, {"PPSTwoStaplesCenter", {0, 0, 0}},
};

// The editor's own state beside the shared PerPageEditState. Its position counts list view items:
// 0 is the body of the document, 1 to n are the rows and n + 1 the pages after them, while the
// shared curRow is 0 for both outer items.
EditorState g_editor;

PerPageEditState& Edit() { return GetPerPageEditState(); }
const UICONTEXT* Context(HWND dialog) { return GetDlgUIContext(dialog); }
// A negative number stands for "depends on no feature" and gives true. Without a loaded model
// every real feature counts as absent. There is no upper check, so callers must pass a valid index
// of aFeature.
bool Feature(int f)
{
    const MODELINFO* mi = GetModelInfo();
    return f < 0 || (mi && mi->aFeature[f] != 0);
}

// ---------------------------------------------------------------- the chosen list and row

// Puts the rows in the order of their positions (rows whose position is out of order after the
// others, in array order) and numbers them 1 to n, so that the array order is the list order.
void OrderRows(INTERSHEETLIST* list)
{
    if (!list || !list->pPages || list->dwCount == 0) {
        return;
    }
    std::vector<ISPERPAGE> rows(list->pPages, list->pPages + list->dwCount);
    const LONG n = static_cast<LONG>(rows.size());
    // Positions outside 1 to n get the key n + 1 and so sort last. With three rows at positions 2,
    // 7 and 1 the keys are 2, 4 and 1, which puts the third row first, then the first, then the
    // second. The stable sort keeps rows with equal keys in array order.
    std::stable_sort(rows.begin(), rows.end(), [n](const ISPERPAGE& a, const ISPERPAGE& b) {
        const LONG ka = a.nIndex >= 1 && a.nIndex <= n ? a.nIndex : n + 1;
        const LONG kb = b.nIndex >= 1 && b.nIndex <= n ? b.nIndex : n + 1;
        return ka < kb;
    });
    for (LONG i = 0; i < n; ++i) {
        rows[static_cast<size_t>(i)].nIndex = i + 1;
    }
    std::copy(rows.begin(), rows.end(), list->pPages);
}

// Takes the array order as the right one and rewrites the positions from it, the opposite of
// OrderRows, which sorts by the positions. It is for lists that OrderRows has already put in
// order; a null or empty list is left alone.
void Renumber(INTERSHEETLIST* list)
{
    for (DWORD i = 0; list && list->pPages && i < list->dwCount; ++i) {
        list->pPages[i].nIndex = static_cast<LONG>(i + 1);
    }
}

// Sets the editor's position and derives the shared curRow from it. With three rows, position 2
// gives curRow 2, while positions 0 and 4 give 0. The count comes from the current list, so
// curList must be set first.
void SetPosition(LONG position)
{
    g_editor.position = position;
    const LONG n = static_cast<LONG>(RowCountOf(CurrentList()));
    Edit().curRow = position >= 1 && position <= n ? position : 0;
}

// Replaces the sheet's slot `i` by a copy of `from` (nothing when either is missing).
void ReplaceSlot(SHEETWORK* work, int i, const INTERSHEETLIST* from)
{
    if (!work || !work->apPerPageLists[i] || !from) {
        return;
    }
    // The copy is made before the old list is freed, so a failed copy leaves the slot with its
    // former list instead of a dangling pointer.
    if (INTERSHEETLIST* copy = CopyInterSheetList(from)) {
        FreeInterSheetList(work->apPerPageLists[i]);
        work->apPerPageLists[i] = copy;
    }
}

// Fills the edit buffer from a row, or from the template when there is none. The buffer is a
// separate copy: a change to it reaches the list only when it is written back to the row.
void LoadBuffer(const ISPERPAGE* row) { Edit().buffer = row ? *row : GetDefaultPerPageEntry(); }

// The row the attribute list and the choosers show: the template while the user declined the
// rules' correction of the row.
const ISPERPAGE& ShownRow()
{
    return Edit().correctionPending && Edit().declined ? GetDefaultPerPageEntry() : Edit().buffer;
}

void ReadPages(HWND dialog, WCHAR (&text)[kPagesChars + 1])
{
    std::fill(std::begin(text), std::end(text), u'\0');
    GetDlgItemTextW(dialog, IDC_PPS_PAGES, text, kPagesChars + 1);
}

void SetSuppressedText(HWND dialog, int id, LPCWSTR text)
{
    // Setting an edit's text sends EN_CHANGE straight away, and OnCommand drops it while the flag
    // is set. Otherwise OnPagesChanged would write the shown text into the row as if the user had
    // typed it. The former value is put back rather than false, so the call can be used inside a
    // stretch that is already suppressed.
    const bool was = g_editor.suppress;
    g_editor.suppress = true;
    SetDlgItemTextW(dialog, id, text);
    g_editor.suppress = was;
}

void ShowRowPages(HWND dialog, const ISPERPAGE& row)
{
    WCHAR pages[kPerPageNumberChars];
    CopyWideTextCut(pages, std::size(pages), row.szPageNumber, kPerPageNumberChars - 1);
    SetSuppressedText(dialog, IDC_PPS_PAGES, pages);
}

// ---------------------------------------------------------------- choosers

// The value list of the chooser: each option row's text, the row as item data.
void FillChooser(HWND dialog, int id, const OPTIONHEAD* rows, LONG value)
{
    HWND combo = GetDlgItem(dialog, id);
    const bool was = g_editor.suppress;
    g_editor.suppress = true;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    LRESULT select = -1;
    // The rows are of varying size, so the walk advances by each row's own cbRow. It ends at an
    // empty key, and also at a size smaller than the header, since a size of 0 would keep the loop
    // on the same row forever.
    for (const OPTIONHEAD* h = rows; h && h->szKey[0] && h->cbRow >= sizeof(OPTIONHEAD);
         h = reinterpret_cast<const OPTIONHEAD*>(reinterpret_cast<const BYTE*>(h) + h->cbRow)) {
        WCHAR text[kDispTextChars];
        GetOptionRowTextAt(h, OptionTextChars(h->cbRow), text, std::size(text));
        const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (at >= 0) {
            // The item keeps a pointer to the row, not a copy, so the table must stay in place for
            // as long as the combo box holds these items.
            SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(h));
            if (h->nId == value) {
                select = at;
            }
        }
    }
    // When no row has the value, select is still -1, which clears the selection.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(select), 0);
    g_editor.suppress = was;
}

// Changes the selection without refilling the box. CB_SETCURSEL sends no selection notification to
// the dialog, so this needs no suppression and cannot start OnValueChosen or OnTabPosition again.
void SelectChooserValue(HWND dialog, int id, LONG value)
{
    HWND combo = GetDlgItem(dialog, id);
    const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    LRESULT select = -1;
    for (LRESULT i = 0; i < n; ++i) {
        const auto* h =
            reinterpret_cast<const OPTIONHEAD*>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        // CB_GETITEMDATA answers CB_ERR on failure, which as a pointer is not null and must be
        // ruled out before nId is read.
        if (h && h != reinterpret_cast<const OPTIONHEAD*>(CB_ERR) && h->nId == value) {
            select = i;
            break;
        }
    }
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(select), 0);
}

// Gives the option row behind the chosen item, or null when nothing is chosen. The result points
// into the table the box was filled from.
const OPTIONHEAD* ChosenRow(HWND dialog, int id)
{
    HWND combo = GetDlgItem(dialog, id);
    const LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (sel < 0) {
        return nullptr;
    }
    const LRESULT data = SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
    return data == CB_ERR ? nullptr : reinterpret_cast<const OPTIONHEAD*>(data);
}

// The tab-position list: "continue", then one row a tab of the list's bank; the buffer's position
// is selected (a position beyond the bank is first put back to "continue").
void FillTabPositions(HWND dialog)
{
    const LONG tabs = GetPerPageTabCount(CurrentList());
    // Remembered so that OnSubDialog can tell whether the tab paper dialog changed the number of
    // tabs.
    g_editor.shownTabs = tabs;
    OPTIONROW* rows = g_editor.tabRows;
    std::memset(rows, 0, sizeof g_editor.tabRows);
    const OPTIONROW* cont = GetOptionRows<OPTIONROW>(OT_PerPageTabPosition);
    rows[0] = cont && cont->hd.szKey[0] ? *cont : OptionRow("TabContinue", 0);
    // With 5 tabs, rows 1 to 5 read "1/5" to "5/5" and carry the ids 1 to 5; row 0 is "continue"
    // with its id.
    for (LONG i = 1; i <= tabs; ++i) {
        OPTIONROW& r = rows[i];
        r.hd.cbRow = sizeof(OPTIONROW);
        std::snprintf(r.hd.szKey, kOptionKeyBytes, "TabPosition%d", static_cast<int>(i));
        r.hd.nId = i;
        wnsprintfW(r.szText, 48, u"%d/%d", static_cast<int>(i), static_cast<int>(tabs));
    }
    // The closing row: its key is still empty from the clearing above, and that is where
    // FillChooser stops. The array therefore needs room for two rows more than there are tabs.
    rows[tabs + 1].hd.cbRow = sizeof(OPTIONROW);
    if (Edit().buffer.TabText.nTabPos < 0 || Edit().buffer.TabText.nTabPos > tabs) {
        Edit().buffer.TabText.nTabPos = 0;
    }
    FillChooser(dialog, IDC_PPS_TABPOS, &rows[0].hd, ShownRow().TabText.nTabPos);
}

// The attribute list: one line a shown attribute whose list holds the row's value: caption, TAB,
// value text; the line's data is the attribute id. The selected line stays selected.
void FillAttrList(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_PPS_ATTRS);
    // The kept selection is a line number, not an attribute id. Where the set of shown lines
    // changes, the same number can belong to another attribute, so callers read the selected id
    // again afterwards.
    const LRESULT keep = SendMessageW(list, LB_GETCURSEL, 0, 0);
    const bool was = g_editor.suppress;
    g_editor.suppress = true;
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    const bool shownTemplate = Edit().correctionPending && Edit().declined;
    // The cast removes const from the shared template, but the single write to this row further
    // down is skipped while the template is shown, so the template itself stays as it is.
    ISPERPAGE& row = shownTemplate ? const_cast<ISPERPAGE&>(ShownRow()) : Edit().buffer;
    size_t count = 0;
    const PERPAGEATTR* attrs = GetPerPageAttrTable(&count);
    for (size_t i = 0; i < count; ++i) {
        const PERPAGEATTR& a = attrs[i];
        if (!Feature(a.feature)) {
            continue;
        }
        WCHAR value[kDispTextChars];
        if (!GetPerPageAttrText(a.id, GetPerPageAttrValue(row, a.id), value, std::size(value))) {
            if (a.id != PPA_PaperSource || shownTemplate) {
                continue;
            }
            // A paper source the list does not hold: the template's.
            row.nPaperSource = GetDefaultPerPageEntry().nPaperSource;
            // The corrected source is in the buffer alone at this point; the list's row takes it
            // over when the buffer is next written back.
            GetPerPageAttrText(a.id, row.nPaperSource, value, std::size(value));
        }
        WCHAR line[2 * kDispTextChars + 2];
        LPCWSTR caption = FindCaptionText(CT_PerPageListHeaders, a.key);
        wnsprintfW(line, static_cast<int>(std::size(line)), u"%s\t%s", caption ? caption : u"", value);
        const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
        if (at >= 0) {
            // Lines are skipped for absent features and values, so a line's number does not give
            // its place in the attribute table; the id has to travel with the line.
            SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(a.id));
        }
    }
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(keep), 0);
    WCHAR text[kTabTextChars];
    CopyWideTextCut(text, std::size(text), ShownRow().TabText.szText, kTabTextChars - 1);
    SetDlgItemTextW(dialog, IDC_PPS_TABTEXT, text);
    g_editor.suppress = was;
}

// Returns 0 when no line is selected.
LONG SelectedAttr(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_PPS_ATTRS);
    const LRESULT sel = SendMessageW(list, LB_GETCURSEL, 0, 0);
    return sel < 0 ? 0 : static_cast<LONG>(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
}

void SelectFirstAttr(HWND dialog)
{
    SendDlgItemMessageW(dialog, IDC_PPS_ATTRS, LB_SETCURSEL, 0, 0);
    g_editor.attrId = SelectedAttr(dialog);
}

void FillValueChooser(HWND dialog)
{
    // Caches the attribute whose values are now in the chooser. OnValueChosen applies the chosen
    // value to this cached id, so the two must be changed together.
    g_editor.attrId = SelectedAttr(dialog);
    FillChooser(dialog, IDC_PPS_VALUE, GetPerPageAttrList(g_editor.attrId),
                GetPerPageAttrValue(ShownRow(), g_editor.attrId));
}

// The list chooser: the ten working lists, each item carrying its PerPageSettingTable row.
void FillListChooser(HWND dialog, const OEMDEV* oem)
{
    HWND combo = GetDlgItem(dialog, IDC_PPS_LIST);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    OPTIONROW* rows = GetOptionRows<OPTIONROW>(OT_PerPageSetting);
    LRESULT select = -1;
    // Row i of the table belongs to working list i. The loop ends at the tenth list or at the
    // table's closing row, whichever comes first.
    for (int i = 0; rows && i < kPerPageListCount && rows[i].hd.szKey[0]; ++i) {
        WCHAR name[kInterSheetListNameChars + 32];
        GetPerPageListName(Edit().workLists[i], rows[i].hd.nId, name, static_cast<int>(std::size(name)));
        const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        if (at >= 0) {
            SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&rows[i]));
            // The selection follows the document's setting and not curList. That is how
            // OnListChosen brings the box back after a refused choice: it leaves or restores the
            // setting and fills the box again.
            if (oem && rows[i].hd.nId == oem->CoverMFP.nPerPageList) {
                select = at;
            }
        }
    }
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(select), 0);
}

// Marks, by the document's binding edge, the per-page staple options that do not suit it.
void MarkStapleOptions(HWND dialog)
{
    const MODELINFO* mi = GetModelInfo();
    const OEMDEV* oem = GetSheetOEMDev(Context(dialog));
    if (!mi || !oem || !mi->aFeature[MF_PPS_Staple] || !mi->pPerPageStaple) {
        return;
    }
    // Edges 15, 16 and 17 become columns 0, 1 and 2 of the staple table. For edge 16, the right
    // one, column 1 marks the left-top, two-left and two-top options; any other edge leaves the
    // rows unmarked.
    const int edge = GetFinishingEdge(mi, oem->nOrientation, oem) - 15;
    if (edge < 0 || edge > 2) {
        return;
    }
    for (MEDIAROW* r = mi->pPerPageStaple; r->hd.szKey[0]; ++r) {
        for (const StapleEdgeRow& s : kStapleEdges) {
            const size_t len = std::char_traits<char>::length(s.key);
            if (strnlen(r->hd.szKey, sizeof r->hd.szKey) >= len && SameTextNoCase(r->hd.szKey, len, s.key, len)) {
                // The flag is added to what the row already has, and this function never takes one
                // away; ClearStapleOptions does that when the editor opens.
                r->hd.nFlag |= s.flag[edge];
            }
        }
    }
}

void ClearStapleOptions()
{
    const MODELINFO* mi = GetModelInfo();
    for (MEDIAROW* r = mi ? mi->pPerPageStaple : nullptr; r && r->hd.szKey[0]; ++r) {
        r->hd.nFlag = 0;
    }
}

// Runs the option rules and then marks the staple options, in this order because the rules may
// change the settings from which the binding edge is worked out.
LONG RunConstraints(HWND dialog, UINT ctrlId)
{
    const LONG result = DoConstraints(FALSE, dialog, nullptr, ctrlId, -1);
    MarkStapleOptions(dialog);
    return result;
}

// ---------------------------------------------------------------- enabling

void EnableItem(HWND dialog, int id, bool on)
{
    HWND w = GetDlgItem(dialog, id);
    if (!w) {
        return;
    }
    // A window that is disabled while it has the focus leaves the keyboard without a target, so
    // the focus goes to the row list first.
    if (!on && GetFocus() == w) {
        SetFocus(GetDlgItem(dialog, IDC_PPS_ROWS));
    }
    EnableWindowIfVisible(w, on ? TRUE : FALSE);
}

// Works from the general to the particular: first the buttons that depend on the row count, then
// the row's controls, then the tab controls, and last the lock for a document that may not be
// changed. A later step overrides an earlier one, so the order matters. Handlers call it after
// changing the position, the rows or the buffer.
void ApplyEnabling(HWND dialog)
{
    const LONG n = static_cast<LONG>(RowCountOf(CurrentList()));
    // A full list takes no further row, so Add goes off at kMaxInterSheetRows.
    EnableItem(dialog, IDC_PPS_ADD, n < static_cast<LONG>(kMaxInterSheetRows));
    const bool data = g_editor.position >= 1 && g_editor.position <= n;
    if (!data) {
        for (int id : {IDC_PPS_UP, IDC_PPS_DOWN, IDC_PPS_DELETE}) {
            EnableItem(dialog, id, false);
        }
        EnableItem(dialog, IDC_PPS_TABPAPER, true);
        for (int id : kRowControls) {
            EnableItem(dialog, id, false);
        }
    } else {
        // The first row cannot go up and the last cannot go down, so with a single row both
        // buttons are off.
        EnableItem(dialog, IDC_PPS_UP, g_editor.position > 1);
        EnableItem(dialog, IDC_PPS_DOWN, g_editor.position < n);
        EnableItem(dialog, IDC_PPS_DELETE, true);
        // While the user has declined the rules' correction, the controls show the template and
        // not the row; editing them would write template values into it.
        const bool locked = Edit().correctionPending && Edit().declined;
        for (int id : kRowControls) {
            EnableItem(dialog, id, !locked);
        }
        const bool tab = Edit().buffer.fgUseTabPaper != 0;
        for (int id :
             {IDC_PPS_TABTEXT_LABEL, IDC_PPS_TABTEXT, IDC_PPS_TABTEXT_DETAIL, IDC_PPS_TABPOS, IDC_PPS_TABPOS_LABEL}) {
            // Narrows what the loop above switched on: the tab controls also need the row to use
            // tab paper.
            EnableItem(dialog, id, tab && !locked);
        }
        EnableItem(dialog, IDC_PPS_TABPAPER, true);
        // The details button needs a tab text to work on, so it goes off again while the text is
        // empty.
        EnableItem(dialog, IDC_PPS_TABTEXT_DETAIL, tab && !locked && Edit().buffer.TabText.szText[0] != 0);
    }
    // Comes last so that nothing above can switch a locked control back on.
    if (!IsDocChangeAllowed(Context(dialog))) {
        for (const LONG* id = kLockList; *id; ++id) {
            EnableItem(dialog, static_cast<int>(*id), false);
        }
    }
}

void Repaint(HWND dialog) { InvalidateRect(GetDlgItem(dialog, IDC_PPS_PREVIEW), nullptr, FALSE); }

// ---------------------------------------------------------------- the page-number check

void ShowPageMessage(HWND dialog, int entry, LPCWSTR text)
{
    ShowMsgBoxStr(dialog, kMsgCaption, entry, 0, MB_OK | MB_ICONWARNING, text ? text : u"", u"");
}

// Every row's page numbers in normal form, or the message of the first fault.
bool NormalizeAllRows(HWND dialog)
{
    INTERSHEETLIST* list = CurrentList();
    if (!list || !list->pPages || list->dwCount == 0) {
        return true;
    }
    // NormalizePageRangeLists takes its limits from these two settings and not from its arguments,
    // so they are set before each run.
    SetPageRangeMaxPage(kMaxPage);
    SetPageRangeMaxTotal(kMaxPage);
    LPWSTR overlap = nullptr;
    // All rows are checked in one call because two rows claiming the same page can be found only
    // by comparing them. On an overlap the call hands back a text that must be freed, which
    // happens below once the message has been shown.
    const int result = NormalizePageRangeLists(list->pPages, list->dwCount, &overlap);
    bool ok = false;
    switch (result) {
    case PGR_OVERLAP:
        ShowPageMessage(dialog, kMsgOverlap, overlap);
        break;
    case PGR_ABOVEMAX:
        ShowPageMessage(dialog, kMsgAboveMax, nullptr);
        break;
    case PGR_ZERO:
    case PGR_EMPTYNUMBER:
    case PGR_BADCHAR:
    case PGR_EMPTYITEM:
    case PGR_SECONDDASH:
        ShowPageMessage(dialog, kMsgMalformed, nullptr);
        break;
    case PGR_TOTAL:
        ShowPageMessage(dialog, kMsgTotal, nullptr);
        break;
    default:
        ok = true;
        break;
    }
    FreePageRangeMem(overlap);
    if (ok) {
        // The rows' texts in normal form: the items and the edit follow.
        RefreshAllItems(dialog, true);
        if (const ISPERPAGE* row = CurrentRow()) {
            // The buffer still has the page numbers as typed. Without this reload the next write
            // from the buffer would replace the normal form in the row.
            Edit().buffer = *row;
            ShowRowPages(dialog, *row);
        }
    }
    return ok;
}

bool CheckCurrentRowPages(HWND dialog)
{
    const ISPERPAGE* row = CurrentRow();
    // A corrected row whose page edit is disabled passes unchecked: the user has no way to type
    // there, and a refusal would keep the selection stuck on the row.
    if (row && (Edit().correctionPending || row->nCorrected) && !IsWindowEnabled(GetDlgItem(dialog, IDC_PPS_PAGES))) {
        return true;
    }
    WCHAR pages[kPagesChars + 1];
    ReadPages(dialog, pages);
    // The edit is tested for emptiness first to give the plain "no pages" message; the form and
    // the overlaps are then judged across all rows. On failure the caller moves the focus.
    if (pages[0] == 0) {
        ShowPageMessage(dialog, kMsgNoPages, nullptr);
        return false;
    }
    return NormalizeAllRows(dialog);
}

void SelectPosition(HWND dialog, LONG position);

bool CheckAllRowPages(HWND dialog)
{
    INTERSHEETLIST* list = CurrentList();
    for (DWORD i = 0; list && list->pPages && i < list->dwCount; ++i) {
        if (list->pPages[i].szPageNumber[0] == 0) {
            // The offending row is made current before the message appears, so the user sees which
            // row is meant and the caller can put the focus on its page edit.
            SelectPosition(dialog, static_cast<LONG>(i + 1));
            ShowPageMessage(dialog, kMsgNoPages, nullptr);
            return false;
        }
    }
    return NormalizeAllRows(dialog);
}

// ---------------------------------------------------------------- selection

// Makes `position` current and shows it: its row (or the template), the attribute list, the value
// chooser and the tab position.
void ShowPosition(HWND dialog, LONG position)
{
    // The position must be set first, because CurrentRow below finds the row through it. Items 0
    // and n + 1 have no row, so the buffer becomes the template and the page edit is emptied.
    SetPosition(position);
    LoadBuffer(CurrentRow());
    if (const ISPERPAGE* row = CurrentRow()) {
        ShowRowPages(dialog, *row);
    } else {
        SetSuppressedText(dialog, IDC_PPS_PAGES, u"");
    }
    FillAttrList(dialog);
    // On a first fill there is no selected line to keep, and the value chooser needs an attribute,
    // so the first line is taken.
    if (SendDlgItemMessageW(dialog, IDC_PPS_ATTRS, LB_GETCURSEL, 0, 0) < 0) {
        SelectFirstAttr(dialog);
    }
    FillValueChooser(dialog);
    FillTabPositions(dialog);
}

// Moves the list view's own selection as well; ShowPosition by itself changes only the editor's
// state and the controls beside the list.
void SelectPosition(HWND dialog, LONG position)
{
    SelectListItem(dialog, position);
    ShowPosition(dialog, position);
}

// Follows a selection made by the user. For a row it loads the buffer, runs the rules on it and
// shows what they left; for the body or the pages after the rows it shows the template. The
// choosers are filled last because an applied correction can change the values they show.
void OnRowSelected(HWND dialog, LONG item)
{
    const LONG n = static_cast<LONG>(RowCountOf(CurrentList()));
    if (item >= 1 && item <= n) {
        SetPosition(item);
        LoadBuffer(CurrentRow());
        ShowRowPages(dialog, Edit().buffer);
        FillAttrList(dialog);
        // The rules can touch controls and bring about another selection while they run; the guard
        // keeps such a nested call from starting them a second time.
        if (!g_editor.guard) {
            g_editor.guard = true;
            // The rules first look at the newly current row (a silent pass that leaves its correction
            // pending), then ask about that correction.
            DoConstraints(FALSE, dialog, nullptr, 0, -1);
            const LONG result = RunConstraints(dialog, IDC_PPS_ROWS);
            if (result == CST_PPS_APPLIED) {
                if (ISPERPAGE* row = CurrentRow()) {
                    *row = Edit().buffer;
                }
                // The list chooser draws an icon beside lists that hold corrected rows, so it is
                // filled again after a correction.
                FillListChooser(dialog, GetSheetOEMDev(Context(dialog)));
                RefreshItem(dialog, item, true);
                ShowRowPages(dialog, Edit().buffer);
                FillAttrList(dialog);
                InvalidateRect(GetDlgItem(dialog, IDC_PPS_ROWS), nullptr, TRUE);
                const INTERSHEETLIST* list = CurrentList();
                bool marked = false;
                for (DWORD i = 0; list && list->pPages && i < list->dwCount; ++i) {
                    marked |= list->pPages[i].nCorrected != 0;
                }
                OPTIONROW* rows = GetOptionRows<OPTIONROW>(OT_PerPageSetting);
                // The list's mark may go only when none of its rows is corrected any longer; a
                // single corrected row keeps it.
                if (!marked && rows) {
                    rows[Edit().curList].hd.nFlag = 0;
                }
            } else if (result == CST_PPS_DECLINED) {
                // The template is now what is shown, with no page numbers. Suppression keeps the
                // emptied edit from being taken for typing, which would erase the page numbers
                // stored in the row.
                g_editor.suppress = true;
                SetDlgItemTextW(dialog, IDC_PPS_PAGES, u"");
                FillAttrList(dialog);
                SelectFirstAttr(dialog);
                g_editor.suppress = false;
            }
            g_editor.guard = false;
        }
        FillValueChooser(dialog);
        FillTabPositions(dialog);
    } else {
        ShowPosition(dialog, item);
        // ShowPosition has just put the template's tab text into the edit; for an item without a
        // row it is cleared again.
        SetSuppressedText(dialog, IDC_PPS_TABTEXT, u"");
    }
    ApplyEnabling(dialog);
    Repaint(dialog);
}

// Decides whether a row may lose the selection: TRUE refuses the change, FALSE lets it go on to
// OnRowSelected. Selections made by the program, and the item that is already current, pass
// without a check.
LRESULT OnItemChanging(HWND dialog, const NMLISTVIEW* nm)
{
    const bool becomesSelected =
        (nm->uChanged & LVIF_STATE) && (nm->uNewState & LVIS_SELECTED) && !(nm->uOldState & LVIS_SELECTED);
    if (!becomesSelected || g_editor.programmatic || nm->iItem == g_editor.position) {
        return FALSE;
    }
    // A refusal left waiting is used up by this one change. The flag is cleared before selecting
    // again, so the next click is judged afresh.
    if (g_editor.refusalPending) {
        g_editor.refusalPending = false;
        SelectListItem(dialog, g_editor.position);
        return TRUE;
    }
    if (CurrentRow() && !CheckCurrentRowPages(dialog)) {
        // The row stays current: selected again (the click took its selection away first).
        SelectListItem(dialog, g_editor.position);
        SetFocus(GetDlgItem(dialog, IDC_PPS_PAGES));
        return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------- row edits

// Buffer into the selected row, when the row's item still shows the page-number edit's text.
bool RefreshRowFromBuffer(HWND dialog, bool force)
{
    ISPERPAGE* row = CurrentRow();
    if (!row) {
        return false;
    }
    WCHAR pages[kPagesChars + 1];
    ReadPages(dialog, pages);
    WCHAR shown[kPerPageNumberChars];
    GetListItemText(dialog, g_editor.position, shown, static_cast<int>(std::size(shown)));
    if (lstrcmpW(shown, pages) != 0) {
        return false;
    }
    if (force || std::memcmp(row, &Edit().buffer, sizeof *row) != 0) {
        *row = Edit().buffer;
        RefreshItem(dialog, g_editor.position, true);
        SelectListItem(dialog, g_editor.position);
    }
    return true;
}

void OnValueChosen(HWND dialog)
{
    const OPTIONHEAD* chosen = ChosenRow(dialog, IDC_PPS_VALUE);
    if (!chosen || !CurrentRow()) {
        return;
    }
    // The whole row is kept, not just the attribute, so that a refusal also takes back anything
    // else the change brought with it.
    const ISPERPAGE kept = Edit().buffer;
    SetPerPageAttrValue(Edit().buffer, g_editor.attrId, chosen->nId);
    // The chooser shows the value read back from the buffer, so it agrees with what was stored
    // even if that is not the value asked for.
    SelectChooserValue(dialog, IDC_PPS_VALUE, GetPerPageAttrValue(Edit().buffer, g_editor.attrId));
    // The new value has to be in the list's row before the rules run. If the row could not be
    // written the rules are skipped, and the choice is undone just as if they had refused it.
    const bool refreshed = RefreshRowFromBuffer(dialog, false);
    const LONG result = refreshed ? RunConstraints(dialog, IDC_PPS_VALUE) : CST_DONE;
    if (!refreshed || result == CST_DECLINED || result == CST_REFUSED || result == CST_PPS_DECLINED) {
        if (OPTIONROW* rows = GetOptionRows<OPTIONROW>(OT_PerPageSetting)) {
            rows[Edit().curList].hd.nFlag = 0;
        }
        Edit().buffer = kept;
        SelectChooserValue(dialog, IDC_PPS_VALUE, GetPerPageAttrValue(kept, g_editor.attrId));
    }
    FillAttrList(dialog);
    g_editor.attrId = SelectedAttr(dialog);
    // Forced, so that the row matches the buffer on both paths: after a refusal the row still has
    // the rejected value, and this writes the kept one over it.
    RefreshRowFromBuffer(dialog, true);
    // Turning tab paper on or off for one row changes how the tabs are counted for the rows after
    // it.
    if (g_editor.attrId == PPA_TabPaper) {
        RecomputeTabNumbers(dialog, true);
    }
    SetFocus(GetDlgItem(dialog, IDC_PPS_VALUE));
    ApplyEnabling(dialog);
    Repaint(dialog);
}

void OnTabPosition(HWND dialog)
{
    const OPTIONHEAD* chosen = ChosenRow(dialog, IDC_PPS_TABPOS);
    ISPERPAGE* row = CurrentRow();
    if (!chosen || !row) {
        return;
    }
    const LONG kept = Edit().buffer.TabText.nTabPos;
    // The row's position is kept apart from the buffer's because FillTabPositions may have reset
    // the buffer alone. It serves to decide below whether the row needs redrawing.
    const LONG before = row->TabText.nTabPos;
    Edit().buffer.TabText.nTabPos = chosen->nId;
    // Both copies get the new position before the rules run, and a refusal puts both back; leaving
    // one behind would bring the rejected position back at the next copy between them.
    row->TabText.nTabPos = chosen->nId;
    const LONG result = RunConstraints(dialog, IDC_PPS_TABPOS);
    if (result == CST_DECLINED || result == CST_REFUSED) {
        Edit().buffer.TabText.nTabPos = kept;
        row->TabText.nTabPos = kept;
        SelectChooserValue(dialog, IDC_PPS_TABPOS, kept);
    }
    DispHintControl(dialog, Context(dialog), IDD_PER_PAGE_SETTING);
    if (row->TabText.nTabPos != before) {
        RefreshItem(dialog, g_editor.position, false);
    }
    RecomputeTabNumbers(dialog, true);
    Repaint(dialog);
}

// Runs on each change of the edit and stores the text as typed, possibly half finished, such as
// "3-". The form is not checked until the user leaves the row, adds or moves rows, changes the
// list or presses OK.
void OnPagesChanged(HWND dialog)
{
    const UICONTEXT* ctx = Context(dialog);
    CheckEditChange(dialog, ctx, IDC_PPS_PAGES, FALSE, 0, 0, Feature(MF_PPS_TabPaper) ? kPagesCharsTab : kPagesChars);
    WCHAR pages[kPagesChars + 1];
    ReadPages(dialog, pages);
    if (ISPERPAGE* row = CurrentRow()) {
        std::fill(std::begin(row->szPageNumber), std::end(row->szPageNumber), u'\0');
        CopyWideTextCut(row->szPageNumber, kPerPageNumberChars, pages, kPagesChars);
        row->nIndex = g_editor.position;
        // The buffer is taken from the row, so an attribute change must have been written to the
        // row before this point or it is lost.
        Edit().buffer = *row;
        // The item's text is kept equal to the edit. RefreshRowFromBuffer and OnTabTextChanged
        // compare the two to make sure that the buffer belongs to the selected row.
        SetListItemText(dialog, g_editor.position, row->szPageNumber);
        RecomputeTabNumbers(dialog, true);
    }
    ApplyEnabling(dialog);
    Repaint(dialog);
}

void OnTabTextChanged(HWND dialog)
{
    CheckEditChange(dialog, Context(dialog), IDC_PPS_TABTEXT, FALSE, 0, 0, kTabTextLimit);
    TABTEXT& t = Edit().buffer.TabText;
    std::fill(std::begin(t.szText), std::end(t.szText), u'\0');
    GetDlgItemTextW(dialog, IDC_PPS_TABTEXT, t.szText, kTabTextChars);
    t.szText[kTabTextChars - 1] = 0;
    if (ISPERPAGE* row = CurrentRow()) {
        WCHAR pages[kPagesChars + 1];
        ReadPages(dialog, pages);
        WCHAR shown[kPerPageNumberChars];
        GetListItemText(dialog, g_editor.position, shown, static_cast<int>(std::size(shown)));
        // The text goes into the row only while the item and the page edit agree; otherwise it
        // stays in the buffer.
        if (lstrcmpW(shown, pages) == 0) {
            std::memcpy(row->TabText.szText, t.szText, sizeof t.szText);
            RefreshItem(dialog, g_editor.position, false);
        }
    }
    ApplyEnabling(dialog);
    Repaint(dialog);
}

// The common ending of adding, deleting and moving rows. Positions are rewritten before the items
// are rebuilt from them, and only then can the new position be selected and shown. The attribute
// selection starts again at the first line.
void AfterRowsChanged(HWND dialog, LONG position)
{
    Renumber(CurrentList());
    RebuildItems(dialog);
    RecomputeTabNumbers(dialog, true);
    SelectListItem(dialog, position);
    ShowPosition(dialog, position);
    SelectFirstAttr(dialog);
    FillValueChooser(dialog);
}

void OnAdd(HWND dialog)
{
    INTERSHEETLIST* list = CurrentList();
    if (!list || RowCountOf(list) >= kMaxInterSheetRows) {
        return;
    }
    // With the body or the trailing item selected there is no edit in progress and the check is
    // left out. With a row current, all rows must be in order before another joins them.
    if (CurrentRow() && !CheckAllRowPages(dialog)) {
        SetFocus(GetDlgItem(dialog, IDC_PPS_PAGES));
        return;
    }
    Renumber(list);
    // The new row starts as the template, so the user still has to give it page numbers; the focus
    // is put on that edit at the end.
    ISPERPAGE row = GetDefaultPerPageEntry();
    row.nIndex = static_cast<LONG>(list->dwCount + 1);
    if (!AddInterSheetPage(list, &row)) {
        return;
    }
    // The count already includes the new row: a list of three rows now has four, and position 4 is
    // the new one.
    const LONG position = static_cast<LONG>(list->dwCount);
    AfterRowsChanged(dialog, position);
    SendDlgItemMessageW(dialog, IDC_PPS_ROWS, LVM_ENSUREVISIBLE, static_cast<WPARAM>(position), FALSE);
    SetFocus(GetDlgItem(dialog, IDC_PPS_PAGES));
    ApplyEnabling(dialog);
    Repaint(dialog);
}

void OnDelete(HWND dialog)
{
    INTERSHEETLIST* list = CurrentList();
    if (!CurrentRow()) {
        return;
    }
    const LONG position = g_editor.position;
    Renumber(list);
    // The engine's slots follow the rows: the deleted row's slot moves behind the others.
    for (LONG r = position - 1; r + 1 < static_cast<LONG>(list->dwCount); ++r) {
        // Neighbouring slots are swapped step by step. With four rows and position 2, the slots A
        // B C D become A C B D and then A C D B. The loop needs the old row count, so it runs
        // before the row is deleted.
        PPSCSTSLOT* a = GetPpsCstSlot(Edit().curList, r);
        PPSCSTSLOT* b = GetPpsCstSlot(Edit().curList, r + 1);
        if (a && b) {
            std::swap(*a, *b);
        }
    }
    DeleteInterSheetPage(list, static_cast<DWORD>(position - 1));
    // The same position now belongs to the row that followed. If the last row was deleted, it is
    // the item for the pages after the rows, and no row is current.
    AfterRowsChanged(dialog, position);
    RunConstraints(dialog, 0);
    ApplyEnabling(dialog);
    Repaint(dialog);
    // The row that moved up may lack valid page numbers. The deletion stands either way; a failed
    // check just leads the user to the edit.
    if (CurrentRow() && !CheckCurrentRowPages(dialog)) {
        SetFocus(GetDlgItem(dialog, IDC_PPS_PAGES));
    }
}

void OnMove(HWND dialog, bool up)
{
    INTERSHEETLIST* list = CurrentList();
    if (!CurrentRow()) {
        return;
    }
    if (!CheckCurrentRowPages(dialog)) {
        SetFocus(GetDlgItem(dialog, IDC_PPS_PAGES));
        return;
    }
    const LONG position = g_editor.position;
    const LONG other = up ? position - 1 : position + 1;
    // Guards the ends of the list: position 1 cannot go up and position n cannot go down, even if
    // the command arrives while its button is disabled.
    if (other < 1 || other > static_cast<LONG>(list->dwCount)) {
        return;
    }
    // Positions start at 1, while slots and array places start at 0. A row's slot has to move with
    // it, or the rules would apply what they remember about one row to the other.
    PPSCSTSLOT* a = GetPpsCstSlot(Edit().curList, position - 1);
    PPSCSTSLOT* b = GetPpsCstSlot(Edit().curList, other - 1);
    if (a && b) {
        std::swap(*a, *b);
    }
    SwapInterSheetPages(list, static_cast<DWORD>(position - 1), static_cast<DWORD>(other - 1));
    // The selection follows the moved row to its new position.
    AfterRowsChanged(dialog, other);
    SendDlgItemMessageW(dialog, IDC_PPS_ROWS, LVM_ENSUREVISIBLE, static_cast<WPARAM>(other), FALSE);
    ApplyEnabling(dialog);
    Repaint(dialog);
}

// ---------------------------------------------------------------- the list choice

void OnListChosen(HWND dialog)
{
    OEMDEV* oem = GetSheetOEMDev(Context(dialog));
    const OPTIONHEAD* chosen = ChosenRow(dialog, IDC_PPS_LIST);
    if (!oem || !chosen) {
        return;
    }
    const SHORT kept = oem->CoverMFP.nPerPageList;
    if (CurrentRow() && !CheckAllRowPages(dialog)) {
        // The box already shows the new choice although the setting still has the old one; filling
        // it again selects the old list.
        FillListChooser(dialog, oem);
        SetFocus(GetDlgItem(dialog, IDC_PPS_PAGES));
        return;
    }
    // The new list number is put into the document before the rules run, so that they judge the
    // settings with the choice made; a refusal restores the old number.
    oem->CoverMFP.nPerPageList = static_cast<SHORT>(chosen->nId);
    const LONG result = RunConstraints(dialog, IDC_PPS_LIST);
    if (result == CST_DECLINED || result == CST_REFUSED) {
        oem->CoverMFP.nPerPageList = kept;
    }
    FillListChooser(dialog, oem);
    DispHintControl(dialog, Context(dialog), IDD_PER_PAGE_SETTING);
    // Read again because the rules may have left a number other than the chosen one. The range is
    // tested before the number becomes an index.
    const LONG now = oem->CoverMFP.nPerPageList;
    if (now != kept && now >= 1 && now <= kPerPageListCount) {
        // Has to come before curList changes, since CurrentList still means the list being left.
        Renumber(CurrentList());
        Edit().curList = now - 1;
        RebuildItems(dialog);
        RecomputeTabNumbers(dialog, true);
        SelectListItem(dialog, 0);
        ShowPosition(dialog, 0);
        SelectFirstAttr(dialog);
        FillValueChooser(dialog);
        SetEasySetUntitled(GetParent(dialog), oem);
    }
    ApplyEnabling(dialog);
    Repaint(dialog);
}

// ---------------------------------------------------------------- sub-dialogs

void Publish(HWND dialog)
{
    if (!CurrentRow()) {
        Edit().curRow = 1;
    }
    for (INTERSHEETLIST* l : Edit().workLists) {
        Renumber(l);
    }
    ReplaceSlot(GetSheetWork(Context(dialog)), Edit().curList, CurrentList());
}

// Takes back the curRow of 1 that Publish may have set, by deriving it from the position again.
// The slot keeps its published copy.
void Unpublish() { SetPosition(g_editor.position); }

void OnSubDialog(HWND dialog, int id)
{
    const auto param = reinterpret_cast<LPARAM>(Context(dialog));
    Publish(dialog);
    INT_PTR result = IDCANCEL;
    switch (id) {
    case IDC_PPS_RENAME:
        result = PopupPerPageEditListNameDlg(dialog, param);
        Unpublish();
        if (result == IDOK) {
            // The renamed list has to be read into the chooser again, as its items hold the names
            // as text.
            FillListChooser(dialog, GetSheetOEMDev(Context(dialog)));
        }
        break;
    case IDC_PPS_STAPLE:
        result = PopupPerPageStapleDlg(dialog, param);
        Unpublish();
        break;
    case IDC_PPS_PUNCH:
        result = PopupPerPagePunchDlg(dialog, param);
        Unpublish();
        break;
    case IDC_PPS_TABPAPER: {
        // The bank the tab positions were offered for (the sub-dialog edits the working list).
        const LONG before = g_editor.shownTabs;
        result = PopupTabPaperSettingsDlg(dialog, param);
        Unpublish();
        // Also overwrites shownTabs with the new count, which is why the old one was saved before
        // the dialog opened.
        FillTabPositions(dialog);
        INTERSHEETLIST* list = CurrentList();
        if (list && GetPerPageTabCount(list) != before) {
            for (DWORD i = 0; list->pPages && i < list->dwCount; ++i) {
                if (list->pPages[i].fgUseTabPaper) {
                    // A tab position counts within the number of tabs it was chosen for: after a
                    // change from 5 tabs to 3, position 4 would name no tab. Rows on tab paper
                    // therefore all go back to 0, "continue".
                    list->pPages[i].TabText.nTabPos = 0;
                }
            }
            RecomputeTabNumbers(dialog, true);
            if (const ISPERPAGE* row = CurrentRow()) {
                // The reset was made in the list's rows; without this copy the buffer would write
                // the old position back. The chooser is then filled a second time to show it.
                Edit().buffer = *row;
            }
            FillTabPositions(dialog);
        }
        break;
    }
    case IDC_PPS_TABTEXT_DETAIL:
        result = PopupTabTextDetailsDlg(dialog, param);
        Unpublish();
        if (result == IDOK) {
            if (const ISPERPAGE* row = CurrentRow()) {
                // The dialog edited the row in the working list, so just the tab text is fetched
                // from there and the rest of the buffer stays as it is.
                Edit().buffer.TabText = row->TabText;
            }
        }
        break;
    default:
        Unpublish();
        break;
    }
    ApplyEnabling(dialog);
    Repaint(dialog);
}

// ---------------------------------------------------------------- opening, OK and Cancel

void TakeCancelCopies()
{
    for (int l = 0; l < kPpsLists; ++l) {
        for (int r = 0; r < kPpsRows; ++r) {
            const PPSCSTSLOT* slot = GetPpsCstSlot(l, r);
            // A slot the engine does not have is remembered as an empty one; at restoring it is
            // skipped in the same way.
            g_editor.cancelSlots[l][r] = slot ? *slot : PPSCSTSLOT{};
        }
    }
    const OPTIONROW* rows = GetOptionRows<OPTIONROW>(OT_PerPageSetting);
    for (int i = 0; i < kPerPageListCount; ++i) {
        g_editor.cancelFlags[i] = rows && rows[i].hd.szKey[0] ? rows[i].hd.nFlag : 0;
    }
}

// Puts back the engine's slots and the list marks. Both live outside the dialog and are changed
// while it is open, so dropping the working copies would not undo them.
void RestoreCancelCopies()
{
    for (int l = 0; l < kPpsLists; ++l) {
        for (int r = 0; r < kPpsRows; ++r) {
            if (PPSCSTSLOT* slot = GetPpsCstSlot(l, r)) {
                *slot = g_editor.cancelSlots[l][r];
            }
        }
    }
    OPTIONROW* rows = GetOptionRows<OPTIONROW>(OT_PerPageSetting);
    for (int i = 0; rows && i < kPerPageListCount && rows[i].hd.szKey[0]; ++i) {
        rows[i].hd.nFlag = g_editor.cancelFlags[i];
    }
}

void HideMissingFeatures(HWND dialog)
{
    const struct {
        int feature;
        int ids[3];
    } kHidden[] = {
        {MF_PPS_TabPaper, {IDC_PPS_TABTEXT_LABEL, IDC_PPS_TABTEXT, IDC_PPS_TABTEXT_DETAIL}},
        {MF_PPS_TabPosition, {IDC_PPS_TABPOS_LABEL, IDC_PPS_TABPOS, 0}},
        {MF_PPS_TabPaperSetting, {IDC_PPS_TABPAPER, 0, 0}},
        {MF_PPS_PunchSetting, {IDC_PPS_PUNCH, 0, 0}},
        {MF_PPS_StapleSetting, {IDC_PPS_STAPLE, 0, 0}},
    };
    for (const auto& h : kHidden) {
        if (Feature(h.feature)) {
            continue;
        }
        for (int id : h.ids) {
            // A 0 fills up the shorter rows of the table and is no control.
            if (id) {
                ShowAndEnableDlgItem(dialog, id, FALSE);
            }
        }
    }
}

// One tab stop behind the widest attribute caption, in dialog units.
void SetAttrTabStop(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_PPS_ATTRS);
    HDC dc = GetDC(list);
    if (!dc) {
        return;
    }
    // The text must be measured in the list's own font, not the one the device context starts
    // with. The old font is selected back before the context is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    int widest = 0;
    size_t count = 0;
    const PERPAGEATTR* attrs = GetPerPageAttrTable(&count);
    for (size_t i = 0; i < count; ++i) {
        LPCWSTR caption = FindCaptionText(CT_PerPageListHeaders, attrs[i].key);
        SIZE size{};
        if (caption && GetTextExtentPoint32W(dc, caption, lstrlenW(caption), &size) && size.cx > widest) {
            widest = size.cx;
        }
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    const int base = LOWORD(GetDialogBaseUnits());
    // Tab stops are given in horizontal dialog units, four of which make up the base width. A
    // widest caption of 80 pixels with a base of 8 gives 80 * 4 / 8 + 4 = 44, the last 4 being the
    // gap before the value.
    const int tab = widest * 4 / (base > 0 ? base : 8) + 4;
    SendMessageW(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab));
}

// Builds the editor's state in dependent steps: the working copies first, then the current list,
// the items, the choosers, and finally the rules and what they switch on or off. Without the
// document's settings or the sheet's work area it stops early, leaving a dialog without lists.
BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    g_editor = EditorState{};
    g_editor.dialog = dialog;
    OEMDEV* oem = GetSheetOEMDev(ctx);
    SHEETWORK* work = GetSheetWork(ctx);
    if (!oem || !work) {
        return TRUE;
    }
    RelabelSubDlg(dialog, ctx, IDD_PER_PAGE_SETTING, DT_Dlg_PerPageSetting);
    SetAttrTabStop(dialog);
    SubclassRowList(dialog);
    LimitEditByRule(dialog, ctx, IDC_PPS_PAGES, Feature(MF_PPS_TabPaper) ? kPagesCharsTab : kPagesChars);
    LimitEditByRule(dialog, ctx, IDC_PPS_TABTEXT, kTabTextLimit);

    PerPageEditState& e = Edit();
    e = PerPageEditState{};
    for (int i = 0; i < kPerPageListCount; ++i) {
        e.workLists[i] = CopyInterSheetList(work->apPerPageLists[i]);
        // The cut comes before the ordering, so it is the stored array order that decides which
        // rows stay.
        CapInterSheetRows(e.workLists[i]);
        OrderRows(e.workLists[i]);
        // Copied from the sheet's slot and not from the working list, so that Cancel gives back
        // the list as stored, neither cut nor put in order.
        g_editor.opening[i] = CopyInterSheetList(work->apPerPageLists[i]);
    }
    // A stored choice outside the ten lists would index past them: the first list.
    if (oem->CoverMFP.nPerPageList < 1 || oem->CoverMFP.nPerPageList > kPerPageListCount) {
        oem->CoverMFP.nPerPageList = 1;
    }
    e.curList = oem->CoverMFP.nPerPageList - 1;
    RecomputeTabNumbers(dialog, false);
    BuildRowList(dialog, true);
    LoadBuffer(nullptr);
    SelectListItem(dialog, 0);
    SetPosition(0);
    FillListChooser(dialog, oem);
    FillAttrList(dialog);
    SelectFirstAttr(dialog);
    FillValueChooser(dialog);
    FillTabPositions(dialog);
    // Flags are only ever added to by MarkStapleOptions, so those from an earlier opening are
    // cleared before RunConstraints marks the rows for the present edge.
    ClearStapleOptions();
    RunConstraints(dialog, 0);
    DispHintControl(dialog, ctx, IDD_PER_PAGE_SETTING);
    ApplyEnabling(dialog);
    // Taken after the first run of the rules, so Cancel returns to the slots and marks as that run
    // left them.
    TakeCancelCopies();
    HideMissingFeatures(dialog);
    return TRUE;
}

// Checks the edits first and then all rows, and returns with the dialog still open at the first
// fault. Nothing is written to the sheet before every check has passed, so a refused OK leaves its
// slots as they were.
void OnOk(HWND dialog)
{
    const UICONTEXT* ctx = Context(dialog);
    // The edits are checked while they belong to a row (a disabled edit holds nothing to check).
    const auto checked = [&](int id, int longest) {
        return !IsWindowEnabled(GetDlgItem(dialog, id)) || CheckEditInput(dialog, ctx, id, FALSE, 0, 0, longest);
    };
    if (!checked(IDC_PPS_PAGES, Feature(MF_PPS_TabPaper) ? kPagesCharsTab : kPagesChars) ||
        !checked(IDC_PPS_TABTEXT, kTabTextLimit)) {
        return;
    }
    // The tab text is drawn on its tab as typed, its lines separated by CR LF.
    if (IsWindowEnabled(GetDlgItem(dialog, IDC_PPS_TABTEXT)) &&
        !CheckEditCarried(dialog, IDC_PPS_TABTEXT, TextCarry::DrawnLines, kMsgCaption)) {
        return;
    }
    if (CurrentRow() && !CheckAllRowPages(dialog)) {
        SetFocus(GetDlgItem(dialog, IDC_PPS_PAGES));
        return;
    }
    SHEETWORK* work = GetSheetWork(ctx);
    for (int i = 0; i < kPerPageListCount; ++i) {
        Renumber(Edit().workLists[i]);
        // All ten lists are written back, not just the shown one, because the user may have edited
        // several before pressing OK.
        ReplaceSlot(work, i, Edit().workLists[i]);
    }
    ConfirmSubDlg(dialog);
}

void OnCancel(HWND dialog)
{
    SHEETWORK* work = GetSheetWork(Context(dialog));
    for (int i = 0; i < kPerPageListCount; ++i) {
        // The slots need restoring although OK was never pressed, since Publish copies the edited
        // list into its slot before a sub-dialog opens.
        ReplaceSlot(work, i, g_editor.opening[i]);
    }
    RestoreCancelCopies();
    CancelSubDlg(dialog);
}

// Frees both sets of lists, whichever way the dialog closes. OK and Cancel have given the sheet
// its own copies by then, so nothing freed here is still in use there.
void OnDestroy(HWND dialog)
{
    UnsubclassRowList(dialog);
    PerPageEditState& e = Edit();
    for (int i = 0; i < kPerPageListCount; ++i) {
        FreeInterSheetList(e.workLists[i]);
        // The shared state outlives the dialog, so the freed pointer is cleared and CurrentList
        // gives null until the next opening.
        e.workLists[i] = nullptr;
        FreeInterSheetList(g_editor.opening[i]);
        g_editor.opening[i] = nullptr;
    }
    e.curRow = 1;
    e.correctionPending = 0;
    e.declined = 0;
    g_editor.dialog = nullptr;
}

BOOL OnCommand(HWND dialog, WORD id, WORD code)
{
    // Notifications caused by the program's own changes count as handled, which keeps the handlers
    // from treating a fill as user input.
    if (g_editor.suppress && (id == IDC_PPS_ATTRS || id == IDC_PPS_VALUE || id == IDC_PPS_PAGES ||
                              id == IDC_PPS_TABTEXT || id == IDC_PPS_TABPOS)) {
        return TRUE;
    }
    switch (id) {
    case IDOK:
        OnOk(dialog);
        return TRUE;
    case IDC_PPS_RENAME:
    case IDC_PPS_STAPLE:
    case IDC_PPS_PUNCH:
    case IDC_PPS_TABPAPER:
    case IDC_PPS_TABTEXT_DETAIL:
        if (code == BN_CLICKED) {
            OnSubDialog(dialog, id);
        }
        return TRUE;
    case IDC_PPS_ADD:
        if (code == BN_CLICKED) {
            OnAdd(dialog);
        }
        return TRUE;
    case IDC_PPS_DELETE:
        if (code == BN_CLICKED) {
            OnDelete(dialog);
        }
        return TRUE;
    case IDC_PPS_UP:
    case IDC_PPS_DOWN:
        if (code == BN_CLICKED) {
            OnMove(dialog, id == IDC_PPS_UP);
        }
        return TRUE;
    case IDC_PPS_LIST:
        // CBN_SELENDOK arrives once the user has settled on an entry. Browsing the open list does
        // not send it, so the rules do not run for each entry passed.
        if (code == CBN_SELENDOK) {
            OnListChosen(dialog);
        }
        return TRUE;
    case IDC_PPS_VALUE:
        if (code == CBN_SELENDOK) {
            OnValueChosen(dialog);
        }
        return TRUE;
    case IDC_PPS_TABPOS:
        if (code == CBN_SELENDOK) {
            OnTabPosition(dialog);
        }
        return TRUE;
    case IDC_PPS_ATTRS:
        if (code == LBN_SELCHANGE) {
            FillValueChooser(dialog);
            ApplyEnabling(dialog);
        }
        return TRUE;
    case IDC_PPS_PAGES:
        if (code == EN_CHANGE) {
            OnPagesChanged(dialog);
        }
        return TRUE;
    case IDC_PPS_TABTEXT:
        if (code == EN_CHANGE) {
            OnTabTextChanged(dialog);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL OnNotify(HWND dialog, const NMHDR* hdr)
{
    if (!hdr || hdr->idFrom != IDC_PPS_ROWS) {
        return FALSE;
    }
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(hdr);
    if (hdr->code == LVN_ITEMCHANGING) {
        // A dialog procedure's return value just says that the message was handled; the list view
        // reads the actual answer, TRUE to refuse the change, from DWLP_MSGRESULT.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, OnItemChanging(dialog, nm));
        return TRUE;
    }
    if (hdr->code == LVN_ITEMCHANGED) {
        const bool selected =
            (nm->uChanged & LVIF_STATE) && (nm->uNewState & LVIS_SELECTED) && !(nm->uOldState & LVIS_SELECTED);
        // Item changes arrive for other reasons too, and for the item losing the selection. Just a
        // new selection by the user on another item leads on.
        if (selected && !g_editor.programmatic && nm->iItem != g_editor.position) {
            OnRowSelected(dialog, nm->iItem);
        }
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    return FALSE;
}

BOOL OnDrawItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    if (!item) {
        return FALSE;
    }
    switch (item->CtlID) {
    case IDC_PPS_BLANK:
        return TRUE;
    case IDC_PPS_ROWS:
        DrawRowItem(dialog, item);
        return TRUE;
    case IDC_PPS_PREVIEW:
        DrawPerPagePreview(dialog, item);
        return TRUE;
    case IDC_PPS_LIST:
    case IDC_PPS_VALUE:
    case IDC_PPS_TABPOS:
        FillItemBackground(item, 0);
        // An item id of -1 stands for an empty combo box, which has no item data or text to draw.
        if (item->itemID != static_cast<UINT>(-1)) {
            const auto* h = reinterpret_cast<const OPTIONHEAD*>(item->itemData);
            WCHAR text[kDispTextChars + kInterSheetListNameChars] = {};
            if (item->CtlID == IDC_PPS_LIST) {
                // The list chooser draws the string stored in the box, because the option row
                // behind the item has the default name and not the one the user gave the list.
                SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
            } else if (h) {
                GetOptionRowTextAt(h, OptionTextChars(h->cbRow), text, std::size(text));
            }
            // The icon appears for flagged rows, such as a list with corrected rows or a staple
            // option that does not suit the binding edge.
            DrawItemIconText(item, h && h->nFlag ? h->dwIconId : 0, text);
        }
        if (item->itemState & ODS_FOCUS) {
            DrawItemFocusRect(item, 0);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// The rows are 16 high, the list view's its own.
BOOL OnMeasure(HWND, MEASUREITEMSTRUCT* item)
{
    if (item && item->CtlType != ODT_LISTVIEW) {
        item->itemHeight = 16;
        return TRUE;
    }
    return FALSE;
}

BOOL OnMessage(HWND dialog, UINT message, WPARAM, LPARAM, INT_PTR* result)
{
    if (message != WM_PPS_SCROLL_CURRENT) {
        return FALSE;
    }
    SendDlgItemMessageW(dialog, IDC_PPS_ROWS, LVM_ENSUREVISIBLE, static_cast<WPARAM>(g_editor.position), FALSE);
    *result = TRUE;
    return TRUE;
}

// Nothing before WM_INITDIALOG stored the context, row heights included; its commands also without
// the settings; Cancel puts back its lists too.
const SubDlgClass kDialog{
    .frame = {.templateId = IDD_PER_PAGE_SETTING,
              .onDestroy = OnDestroy,
              .idleUntilInit = true,
              .onCancel = OnCancel,
              .measureAfterInit = true},
    .onInit = OnInit,
    .helpContext = IDH_PER_PAGE_SETTING,
    .onCommand = OnCommand,
    .onNotify = OnNotify,
    .onMeasure = OnMeasure,
    .drawOwn = OnDrawItem,
    .helpMap = kHelpMap,
    .commandsWithoutSettings = true,
    .onMessage = OnMessage,
};

}  // namespace

// Hands out the state itself, not a copy, so that the drawing and list view code works on the same
// position and flags as the handlers here.
EditorState& GetPerPageEditor() { return g_editor; }

INTERSHEETLIST* CurrentList()
{
    const LONG l = Edit().curList;
    return l >= 0 && l < kPerPageListCount ? Edit().workLists[l] : nullptr;
}

// Finds the row anew from the position at each call: position 1 is array place 0, and the body and
// the trailing item give null. The pointer leads into the list's array, so it must not be kept
// across adding or deleting rows.
ISPERPAGE* CurrentRow()
{
    INTERSHEETLIST* list = CurrentList();
    const LONG p = g_editor.position;
    return list && list->pPages && p >= 1 && p <= static_cast<LONG>(list->dwCount) ? &list->pPages[p - 1] : nullptr;
}

INT_PTR CALLBACK Prc_DlgPerPageSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
