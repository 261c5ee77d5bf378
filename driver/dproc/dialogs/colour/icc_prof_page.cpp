/*
 * Fills, selects, stores and draws the controls of one tab page over the OEMDEV settings of its
 * sheet. A refresh message fills the lists and selects entries from the settings; a user's choice
 * goes the other way, is stored first, then put to the constraint rules and rolled back if they
 * refuse it. Three profile lists share one set of helpers, told apart by a ProfChoice (control,
 * table, resident list) and a Slot (place in OEMDEV). g_builtinCount ties filling to reading: it
 * says where row pointers end and resident ids begin in a list's item data, so a list must be
 * filled before its entries are read or drawn.
 */
#include "dproc/dialogs/colour/icc_prof_page.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "common/system/field_text.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/colour/col_adj_dialog.h"
#include "dproc/dialogs/colour/col_adj_protocol.h"
#include "dproc/dialogs/colour/icc_prof_ids.h"
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/exports.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/texts/option_texts.h"

namespace {

constexpr int kItemHeight = 16;
constexpr int kNameChars = 41;        // a RESPROFILE name with its terminator
// FormatProfileEntryText needs at most 40 + 2 + 40 + 1 + 1 + 47 = 131 characters and a terminator,
// so a resident entry is not cut at this size.
constexpr int kEntryTextChars = 160;  // a combo entry: two names, a location and the separators
constexpr int kDrawAttempts = 5;      // the RGB source list's drawing is retried this often

// LockSubDlg gets this list without a length and the list closes with a 0 entry, so a new control
// goes in front of the 0.
const LONG kLockList[] = {IDC_COLADJ_RGB_PROFILE_LABEL,
                          IDC_COLADJ_RGB_PROFILE,
                          IDC_COLADJ_DESTINATION_PROFILE_LABEL,
                          IDC_COLADJ_DESTINATION_PROFILE,
                          IDC_COLADJ_SIMULATION_PROFILE_LABEL,
                          IDC_COLADJ_SIMULATION_PROFILE,
                          IDC_COLADJ_MATCH_PAPER_COLOR,
                          IDC_COLADJ_SIMULATION_CMYK_GRAY_LABEL,
                          IDC_COLADJ_SIMULATION_CMYK_GRAY,
                          IDC_COLADJ_ICC_DEFAULT,
                          0};
// Walked only by range loops, hence no closing 0 as in kLockList. An icon added here gets its tip,
// its drawing and its show flag from those loops.
const LONG kStopIcons[] = {IDC_COLADJ_RGB_PROFILE_STOP, IDC_COLADJ_DESTINATION_PROFILE_STOP,
                           IDC_COLADJ_SIMULATION_PROFILE_STOP, IDC_COLADJ_MATCH_PAPER_COLOR_STOP,
                           IDC_COLADJ_SIMULATION_CMYK_GRAY_STOP};
// The controls that mode 1 leaves as the constraint rules made them and other modes disable.
const int kChoiceControls[] = {IDC_COLADJ_RGB_PROFILE_LABEL,          IDC_COLADJ_RGB_PROFILE,
                               IDC_COLADJ_DESTINATION_PROFILE_LABEL,  IDC_COLADJ_DESTINATION_PROFILE,
                               IDC_COLADJ_SIMULATION_PROFILE_LABEL,   IDC_COLADJ_SIMULATION_PROFILE,
                               IDC_COLADJ_SIMULATION_CMYK_GRAY_LABEL, IDC_COLADJ_SIMULATION_CMYK_GRAY,
                               IDC_COLADJ_MATCH_PAPER_COLOR};
// clang-format off
const DWORD kHelpMap[] = {
    IDC_COLADJ_RGB_PROFILE_LABEL, 6330, IDC_COLADJ_RGB_PROFILE, 6330,
    IDC_COLADJ_DESTINATION_PROFILE_LABEL, 6331, IDC_COLADJ_DESTINATION_PROFILE, 6331,
    IDC_COLADJ_SIMULATION_PROFILE_LABEL, 6332, IDC_COLADJ_SIMULATION_PROFILE, 6332,
    IDC_COLADJ_MATCH_PAPER_COLOR, 6333,
    IDC_COLADJ_SIMULATION_CMYK_GRAY_LABEL, 6334, IDC_COLADJ_SIMULATION_CMYK_GRAY, 6334,
    IDC_COLADJ_ICC_DEFAULT, 9510, 0, 0,
};
// clang-format on

// Where one choice is kept in OEMDEV: its 16-bit id and its 168-byte record.
struct Slot {
    // Both members are byte offsets from the start of OEMDEV, which lets the same read and write
    // helpers serve fields of different names.
    size_t idAt;
    size_t recordAt;
};

// Any object other than 1 and 2, 0 included, falls to the text fields, so every value yields a
// valid slot. DestSlot keeps the same mapping, and the two must agree on it.
Slot RGBSlot(int object)
{
    switch (object) {
    case 1:
        return {offsetof(OEMDEV, nImageRGBColor), offsetof(OEMDEV, ImageRGBSc)};
    case 2:
        return {offsetof(OEMDEV, nGraphicsRGBColor), offsetof(OEMDEV, GraphRGBSc)};
    default:
        return {offsetof(OEMDEV, nCharRGBColor), offsetof(OEMDEV, CharRGBSc)};
    }
}
Slot DestSlot(int object)
{
    switch (object) {
    case 1:
        return {offsetof(OEMDEV, nImageDestColor), offsetof(OEMDEV, ImageDestSc)};
    case 2:
        return {offsetof(OEMDEV, nGraphDestColor), offsetof(OEMDEV, GraphDestSc)};
    default:
        return {offsetof(OEMDEV, nCharDestColor), offsetof(OEMDEV, CharDestSc)};
    }
}
// One slot for all objects: changing the simulation profile while one object is selected changes
// it for the others too.
constexpr Slot kSimSlot = {offsetof(OEMDEV, nSimProfileMode), offsetof(OEMDEV, SimProfile)};

// The settings are packed: ids and records are read and written through their bytes.
SHORT ReadId(const OEMDEV* oem, Slot slot)
{
    SHORT id = 0;
    std::memcpy(&id, reinterpret_cast<const BYTE*>(oem) + slot.idAt, sizeof id);
    return id;
}
void WriteId(OEMDEV* oem, Slot slot, SHORT id)
{
    std::memcpy(reinterpret_cast<BYTE*>(oem) + slot.idAt, &id, sizeof id);
}
RESPROFILE ReadRecord(const OEMDEV* oem, Slot slot)
{
    RESPROFILE record;
    std::memcpy(&record, reinterpret_cast<const BYTE*>(oem) + slot.recordAt, sizeof record);
    return record;
}
void WriteRecord(OEMDEV* oem, Slot slot, const RESPROFILE& record)
{
    std::memcpy(reinterpret_cast<BYTE*>(oem) + slot.recordAt, &record, sizeof record);
}

// One of the three profile lists: its control, built-in table, resident list and the first id of
// the resident entries.
struct ProfChoice {
    // An id at or above residentBase is taken as a resident entry, one below it as a built-in row,
    // so each table's listed ids have to stay under its base.
    int ctrlId;
    OptionTableId table;
    ProfKind kind;
    LONG residentBase;
};
// The RGB list starts its resident ids at 256 because its built-in rows already use 128, 129, 131
// and 141, which a base of 128 would take for resident entries.
constexpr ProfChoice kRGBChoice = {IDC_COLADJ_RGB_PROFILE, OT_ColAdj_RGBProf, ProfKindRGBSrc, 256};
constexpr ProfChoice kDestChoice = {IDC_COLADJ_DESTINATION_PROFILE, OT_ColAdj_DestinationProf, ProfKindDest, 128};
constexpr ProfChoice kSimChoice = {IDC_COLADJ_SIMULATION_PROFILE, OT_ColAdj_SimulationProf, ProfKindSim, 128};

// The built-in entries at the head of each profile list (one colour adjustment dialog, so one
// page, is open at a time in a process).
LONG g_builtinCount[ProfKindCount];

// The row size is tested first because bFlag exists only in PROFOPTIONROW; the grey table is made
// of OPTIONROW rows and must not be read through the larger type.
bool IsDownloadSlot(OptionTableId table, const void* row)
{
    return OptionTableInfo(table).rowSize == sizeof(PROFOPTIONROW) && static_cast<const PROFOPTIONROW*>(row)->bFlag;
}

// The listed rows of a table in order (download slots left out): row `n`, or null past the end.
const void* ListedRow(OptionTableId table, LONG n)
{
    // A row with an empty key ends the table. The short-circuit keeps n from counting skipped
    // rows: in the RGB table n = 5 gives ColAdj_BlueAdjust, while n = 6 passes over the ten
    // download slots, meets the end row and gives null.
    for (DWORD i = 0; const void* row = OptionTableRow(table, i); ++i) {
        if (OptionRowKeyAt(row)[0] == '\0') {
            return nullptr;
        }
        if (!IsDownloadSlot(table, row) && n-- == 0) {
            return row;
        }
    }
    return nullptr;
}

// Looks among the listed rows only, so the id of a download slot is not found here even though the
// table has a row for it.
const void* FindListedRow(OptionTableId table, LONG id)
{
    for (LONG n = 0; const void* row = ListedRow(table, n); ++n) {
        if (OptionRowIdAt(row) == id) {
            return row;
        }
    }
    return nullptr;
}

void RowText(OptionTableId table, const void* row, LPWSTR out, DWORD cchOut)
{
    // The two row types differ in size, so the length of the text part is worked out from the
    // table's row size and not from a fixed type.
    GetOptionRowTextAt(row, OptionTextChars(OptionTableInfo(table).rowSize), out, cchOut);
}

UINT RowIcon(const void* row)
{
    // The head is copied out of the untyped row, which avoids relying on the row's alignment. A
    // zero nFlag means no icon, whatever dwIconId holds.
    OPTIONHEADP head;
    std::memcpy(&head, row, sizeof head);
    return head.nFlag ? head.dwIconId : 0;
}

// Entry k of the sheet's resident list of `kind`, when k lies inside the list and its block.
bool ResidentEntry(const UICONTEXT* ctx, ProfKind kind, LONG k, RESPROFILE* out)
{
    const SHEETWORK* work = GetSheetWork(ctx);
    if (!work || k < 0) {
        return false;
    }
    const RESPROFLIST list = GetSheetProfList(work, kind);
    // The smaller of the list's own count and the block size is the limit, so an overlarge count
    // cannot lead past pItems, and a count of zero or less admits no index.
    if (!list.pItems || k >= std::min<LONG>(list.nCount, kProfListEntries)) {
        return false;
    }
    std::memcpy(out, &list.pItems[k], sizeof *out);
    return true;
}

// The store of one choice: see icc_prof_page.h.
void StoreChoice(const UICONTEXT* ctx, const ProfChoice& choice, Slot slot, LONG id)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return;
    }
    // Starts as zeros, so every path below that finds neither an entry nor a row writes a zero
    // record and leaves nothing of the previous choice behind.
    RESPROFILE record = {};
    if (id >= choice.residentBase) {
        // With the destination base of 128, id 130 asks for entry 2. If the sheet's list has only
        // two entries, the call fails and the first listed row's id, 0, is stored with a zero
        // record.
        if (ResidentEntry(ctx, choice.kind, id - choice.residentBase, &record)) {
            // The sizes are given in bytes. Both names are terminated in the local copy, before it
            // reaches the settings, so later readers do not depend on the list's own data.
            TerminateFieldTextW(record.szProfileName, sizeof record.szProfileName);
            TerminateFieldTextW(record.szDownloadName, sizeof record.szDownloadName);
        } else {
            const void* first = ListedRow(choice.table, 0);
            id = first ? OptionRowIdAt(first) : 0;
        }
    } else if (const void* row = FindListedRow(choice.table, id)) {
        // Reached only for a listed row. An id below the base that matches no row is still written
        // as it is, with a zero record; SelectProf replaces it when the list is next selected in
        // mode 1.
        WCHAR text[kNameChars] = {};
        RowText(choice.table, row, text, kNameChars);
        SetFieldTextW(record.szProfileName, sizeof record.szProfileName, text);
    }
    // Id and record are written together, since a reader takes them as one choice. Resident ids
    // that pass the check above are small, so the cast to SHORT keeps them whole.
    WriteId(oem, slot, static_cast<SHORT>(id));
    WriteRecord(oem, slot, record);
}

// DWLP_USER is zero until InitPage sets it, so messages that come earlier get a null context and
// no lookup is tried.
const UICONTEXT* ContextOf(HWND page) { return GetWindowLongPtrW(page, DWLP_USER) ? GetDlgUIContext(page) : nullptr; }

// Without settings the mode reads as 0, the mode in which the page stores nothing and its choices
// are disabled.
BYTE ModeOf(const OEMDEV* oem) { return oem ? oem->ColorAdjustMFP.nMatchSettings : 0; }
int ObjectOf(const OEMDEV* oem) { return oem ? oem->ColorAdjustMFP.nMatchType : 0; }

// Takes the object from the settings at the time of the call, so the id lands in the slot that
// SlotOf gives for the same object. The simulation profile ignores the object.
void StoreProf(const UICONTEXT* ctx, const ProfChoice& choice, LONG id)
{
    const int object = ObjectOf(GetSheetOEMDev(ctx));
    if (choice.kind == ProfKindRGBSrc) {
        SetRGBSrcProfSel(ctx, object, id);
    } else if (choice.kind == ProfKindDest) {
        SetDestProfSel(ctx, object, id);
    } else {
        SetSimProfSel(ctx, id);
    }
}

// Has to pick the same slot as StoreProf does through the setters: OnProfChosen saves and restores
// the slot named here around a StoreProf call.
Slot SlotOf(const ProfChoice& choice, int object)
{
    return choice.kind == ProfKindRGBSrc ? RGBSlot(object) : choice.kind == ProfKindDest ? DestSlot(object) : kSimSlot;
}

// The id entry `index` of a profile list stands for: a built-in entry's row id, a resident entry's
// item data. -1 without such an entry.
LONG EntryId(HWND combo, const ProfChoice& choice, LRESULT index)
{
    // CB_GETCURSEL's CB_ERR is negative, so a list without a selection ends here as -1, and
    // callers can pass the message result straight in.
    if (index < 0 || index >= SendMessageW(combo, CB_GETCOUNT, 0, 0)) {
        return -1;
    }
    const LRESULT data = SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    // Item data means two things: a row pointer for the built-in entries at the head, an id for
    // those behind them. The index alone tells which, so the entries must stay in the order
    // FillProfList added them.
    if (index < g_builtinCount[choice.kind]) {
        return data ? OptionRowIdAt(reinterpret_cast<const void*>(data)) : -1;
    }
    return static_cast<LONG>(data);
}

// ---------------------------------------------------------------- filling and selecting

void FillProfList(HWND page, const UICONTEXT* ctx, const ProfChoice& choice)
{
    HWND combo = GetDlgItem(page, choice.ctrlId);
    if (!combo) {
        return;
    }
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    LONG builtin = 0;
    // The counter is both the index of the next listed row and, once the loop ends, the number of
    // built-in entries.
    for (const void* row; (row = ListedRow(choice.table, builtin)) != nullptr; ++builtin) {
        WCHAR text[48] = {};
        RowText(choice.table, row, text, 48);
        const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // The item data is the row itself, not a copy, so the table's rows have to stay in place
        // as long as the list holds them.
        SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(row));
    }
    // Set before the early return below, because EntryId and DrawProfItem need the count even for
    // a list with built-in entries only.
    g_builtinCount[choice.kind] = builtin;
    if (IsUICoreInstance(ctx)) {
        return;  // the printer interface's own sheets offer no resident profiles here
    }
    RESPROFILE entry;
    // Ends at the first k that ResidentEntry refuses, which is the list's end or the end of its
    // block; a sheet without a list adds nothing.
    for (LONG k = 0; ResidentEntry(ctx, choice.kind, k, &entry); ++k) {
        WCHAR text[kEntryTextChars] = {};
        FormatProfileEntryText(&entry, text, kEntryTextChars);
        const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // Stores the id that goes into the settings, for example 256 + 2 = 258 for the third
        // resident RGB entry.
        SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), choice.residentBase + k);
    }
}

// This list has no resident entries, so its item data is a row pointer throughout and its readers
// need no count to tell entries apart.
void FillGrayList(HWND page)
{
    HWND combo = GetDlgItem(page, IDC_COLADJ_SIMULATION_CMYK_GRAY);
    if (!combo) {
        return;
    }
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (LONG n = 0; const void* row = ListedRow(OT_ColAdj_Simu_CMYKGray, n); ++n) {
        WCHAR text[48] = {};
        RowText(OT_ColAdj_Simu_CMYKGray, row, text, 48);
        const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(row));
    }
}

// Mode 0: the first entry. Mode 1: the entry of the stored id, else the first entry, stored.
void SelectProf(HWND page, const UICONTEXT* ctx, const ProfChoice& choice)
{
    HWND combo = GetDlgItem(page, choice.ctrlId);
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!combo || !oem) {
        return;
    }
    const BYTE mode = ModeOf(oem);
    // Mode 0 only shows the first entry; the stored ids are left alone, so they are still there
    // when the dialog goes back to mode 1.
    if (mode == 0) {
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        return;
    }
    if (mode != 1) {
        return;
    }
    const LONG stored = ReadId(oem, SlotOf(choice, ObjectOf(oem)));
    for (LRESULT i = 0, n = SendMessageW(combo, CB_GETCOUNT, 0, 0); i < n; ++i) {
        // Compares ids and not positions, since the table order is not the id order: stored RGB id
        // 128 is found at index 3, behind 129 at index 2.
        if (EntryId(combo, choice, i) == stored) {
            SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
    }
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    const LONG first = EntryId(combo, choice, 0);
    // An empty list gives -1 and nothing is stored. Otherwise StoreProf writes the id with its
    // matching record, so what is shown and what is stored agree again.
    if (first >= 0) {
        StoreProf(ctx, choice, first);
    }
}

void SelectGray(HWND page, const UICONTEXT* ctx)
{
    HWND combo = GetDlgItem(page, IDC_COLADJ_SIMULATION_CMYK_GRAY);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!combo || !oem) {
        return;
    }
    const BYTE mode = ModeOf(oem);
    LRESULT found = -1;
    // In mode 0 the loop does not run, found stays -1 and the maximum below turns it into index 0.
    for (LRESULT i = 0, n = SendMessageW(combo, CB_GETCOUNT, 0, 0); mode != 0 && i < n; ++i) {
        const auto* row = reinterpret_cast<const void*>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        if (row && OptionRowIdAt(row) == oem->nSimCMYKGray) {
            found = i;
            break;
        }
    }
    if (mode == 0 || found >= 0) {
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(std::max<LRESULT>(found, 0)), 0);
    } else if (mode == 1) {
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        if (const void* first = ListedRow(OT_ColAdj_Simu_CMYKGray, 0)) {
            // The shown fallback is stored as well, as for the profiles, but the grey choice is an
            // id alone and has no record to go with it.
            oem->nSimCMYKGray = static_cast<SHORT>(OptionRowIdAt(first));
        }
    }
}

// Brings the controls in line with the settings. Setting a selection or a check mark by message
// does not send the page CBN_SELENDOK or BN_CLICKED, so this does not come back through OnCommand
// as a user's choice.
void SelectAll(HWND page, const UICONTEXT* ctx)
{
    SelectProf(page, ctx, kRGBChoice);
    SelectProf(page, ctx, kDestChoice);
    SelectProf(page, ctx, kSimChoice);
    if (const OEMDEV* oem = GetSheetOEMDev(ctx)) {
        CheckDlgButton(page, IDC_COLADJ_MATCH_PAPER_COLOR, oem->bMatchPaperColor ? BST_CHECKED : BST_UNCHECKED);
    }
    SelectGray(page, ctx);
}

// The lists are filled before SelectAll, which searches their entries, and enabling comes last
// because it works on the controls' present state.
void Refresh(HWND page, const UICONTEXT* ctx)
{
    RelabelSubDlg(page, ctx, IDD_COLOR_ADJUST_ICC_PROFILE, DT_Dlg_ColorAdjust_IccProf);
    FillProfList(page, ctx, kRGBChoice);
    FillProfList(page, ctx, kDestChoice);
    FillProfList(page, ctx, kSimChoice);
    FillGrayList(page);
    SelectAll(page, ctx);
    EnableColAdjIccProfPage(page, TRUE);
}

// ---------------------------------------------------------------- choices

LONG SelectedProfId(HWND page, const ProfChoice& choice)
{
    HWND combo = GetDlgItem(page, choice.ctrlId);
    return combo ? EntryId(combo, choice, SendMessageW(combo, CB_GETCURSEL, 0, 0)) : -1;
}

// A missing control, no selection and an entry without a row all give -1, which callers take as
// "leave the setting alone".
LONG SelectedGrayId(HWND page)
{
    HWND combo = GetDlgItem(page, IDC_COLADJ_SIMULATION_CMYK_GRAY);
    const LRESULT sel = combo ? SendMessageW(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
    if (sel < 0) {
        return -1;
    }
    const auto* row = reinterpret_cast<const void*>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
    return row ? OptionRowIdAt(row) : -1;
}

// These two results make the choice handlers undo a change; with any other result the new value
// stands.
bool Refused(LONG result) { return result == CST_DECLINED || result == CST_REFUSED; }

// Stores first and asks afterwards, because DoConstraints is not given the new value and the rules
// have to find it in the settings.
void OnProfChosen(HWND page, const UICONTEXT* ctx, OEMDEV* oem, const ProfChoice& choice)
{
    const LONG id = SelectedProfId(page, choice);
    if (id < 0) {
        return;  // no selection: the field stays as it is
    }
    const Slot slot = SlotOf(choice, ObjectOf(oem));
    // Id and record are both kept, as StoreProf overwrites both and a rollback with the id alone
    // would pair it with the wrong record.
    const SHORT oldId = ReadId(oem, slot);
    const RESPROFILE oldRecord = ReadRecord(oem, slot);
    StoreProf(ctx, choice, id);
    if (Refused(DoConstraints(FALSE, page, nullptr, static_cast<UINT>(choice.ctrlId), -1))) {
        WriteId(oem, slot, oldId);
        WriteRecord(oem, slot, oldRecord);
        // The list still shows the refused entry, so it is selected anew from the restored id.
        SelectProf(page, ctx, choice);
    }
    // Judged by what is stored in the end, not by what was picked: from 0 to 128 accepted marks
    // the settings untitled, while the same choice refused leaves 0 and marks nothing.
    if (ReadId(oem, slot) != oldId) {
        SetEasySetUntitled(page, oem);
    }
}

// Same sequence as OnProfChosen, written straight to the one field because there is no record to
// build or restore.
void OnGrayChosen(HWND page, const UICONTEXT* ctx, OEMDEV* oem)
{
    const LONG id = SelectedGrayId(page);
    if (id < 0) {
        return;
    }
    const SHORT old = oem->nSimCMYKGray;
    oem->nSimCMYKGray = static_cast<SHORT>(id);
    if (Refused(DoConstraints(FALSE, page, nullptr, IDC_COLADJ_SIMULATION_CMYK_GRAY, -1))) {
        oem->nSimCMYKGray = old;
        SelectGray(page, ctx);
    }
    if (oem->nSimCMYKGray != old) {
        SetEasySetUntitled(page, oem);
    }
}

void OnPaperColorClicked(HWND page, OEMDEV* oem)
{
    const BYTE old = oem->bMatchPaperColor;
    // Any state but BST_CHECKED is stored as 0, so the field holds just 0 or 1 after a click.
    oem->bMatchPaperColor = IsDlgButtonChecked(page, IDC_COLADJ_MATCH_PAPER_COLOR) == BST_CHECKED ? 1 : 0;
    if (Refused(DoConstraints(FALSE, page, nullptr, IDC_COLADJ_MATCH_PAPER_COLOR, -1))) {
        oem->bMatchPaperColor = old;
        // The button has already changed on screen, so undoing the setting alone would leave the
        // two apart.
        CheckDlgButton(page, IDC_COLADJ_MATCH_PAPER_COLOR, old ? BST_CHECKED : BST_UNCHECKED);
    }
    if (oem->bMatchPaperColor != old) {
        SetEasySetUntitled(page, oem);
    }
}

// Default: the object's profiles, the simulation profile, paper colour matching and CMYK grey from
// the printer's defaults; only in mode 1 and, inside the colour adjustment dialog, while an object
// is selected in its list.
void OnDefault(HWND page, const UICONTEXT* ctx, OEMDEV* oem)
{
    SetFocusToDlgItem(page, IDC_COLADJ_ICC_DEFAULT);
    // The list is looked up in the parent. Where the parent has none, the pointer is null and the
    // test for a selected object is skipped.
    HWND objects = GetDlgItem(GetParent(page), IDC_COLADJ_OBJECT_LIST);
    OEMDEV d{};
    // The defaults are fetched last, and only if the first two tests let the reset go ahead.
    // Leaving early still refreshes the page state.
    if (ModeOf(oem) != 1 || (objects && SendMessageW(objects, LB_GETCURSEL, 0, 0) < 0) ||
        !GetSheetDefaultOEMDev(ctx, &d)) {
        RefreshColAdjPageState(page, ctx, EnableColAdjIccProfPage);
        return;
    }
    const int object = ObjectOf(oem);
    bool changed = false;
    for (const ProfChoice* choice : {&kRGBChoice, &kDestChoice, &kSimChoice}) {
        const Slot slot = SlotOf(*choice, object);
        const SHORT wanted = ReadId(&d, slot);
        if (ReadId(oem, slot) != wanted) {
            // Goes through the setter, so a resident default is resolved against this sheet's list
            // and its record comes from there, not from the record in the defaults.
            StoreProf(ctx, *choice, wanted);
            changed = true;
        }
    }
    if (oem->bMatchPaperColor != d.bMatchPaperColor) {
        oem->bMatchPaperColor = d.bMatchPaperColor;
        changed = true;
    }
    if (oem->nSimCMYKGray != d.nSimCMYKGray) {
        oem->nSimCMYKGray = d.nSimCMYKGray;
        changed = true;
    }
    SelectAll(page, ctx);
    if (changed) {
        // Runs once after all fields are set, so the rules see the complete set of defaults and
        // not a mix of old and new values.
        DoConstraints(FALSE, page, nullptr, 0, -1);
        SetEasySetUntitled(page, oem);
    }
    RefreshColAdjPageState(page, ctx, EnableColAdjIccProfPage);
}

// WM_COLADJ_SAVE: every control stored in mode 1; always accepted.
void Save(HWND page, const UICONTEXT* ctx, OEMDEV* oem)
{
    // In other modes the controls do not stand for the stored choices, so reading them back would
    // overwrite settings the user has not changed.
    if (ModeOf(oem) != 1) {
        return;
    }
    for (const ProfChoice* choice : {&kRGBChoice, &kDestChoice, &kSimChoice}) {
        const LONG id = SelectedProfId(page, *choice);
        // A list without a selection gives -1 and keeps its stored profile.
        if (id >= 0) {
            StoreProf(ctx, *choice, id);
        }
    }
    oem->bMatchPaperColor = IsDlgButtonChecked(page, IDC_COLADJ_MATCH_PAPER_COLOR) == BST_CHECKED ? 1 : 0;
    const LONG gray = SelectedGrayId(page);
    if (gray >= 0) {
        oem->nSimCMYKGray = static_cast<SHORT>(gray);
    }
}

BOOL OnCommand(HWND page, WORD id, WORD code)
{
    const UICONTEXT* ctx = ContextOf(page);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return FALSE;
    }
    if (id == IDC_COLADJ_ICC_DEFAULT) {
        OnDefault(page, ctx, oem);
        return TRUE;
    }
    // Each notification code is tied to its kind of control; the other codes these controls send
    // return FALSE and are not treated as a choice.
    const bool choice =
        (code == CBN_SELENDOK && (id == IDC_COLADJ_RGB_PROFILE || id == IDC_COLADJ_DESTINATION_PROFILE ||
                                  id == IDC_COLADJ_SIMULATION_PROFILE || id == IDC_COLADJ_SIMULATION_CMYK_GRAY)) ||
        (code == BN_CLICKED && id == IDC_COLADJ_MATCH_PAPER_COLOR);
    if (!choice) {
        return FALSE;
    }
    // Outside mode 1 nothing is stored, yet the page state is refreshed and the command counts as
    // handled.
    if (ModeOf(oem) == 1) {
        switch (id) {
        case IDC_COLADJ_RGB_PROFILE:
            OnProfChosen(page, ctx, oem, kRGBChoice);
            break;
        case IDC_COLADJ_DESTINATION_PROFILE:
            OnProfChosen(page, ctx, oem, kDestChoice);
            break;
        case IDC_COLADJ_SIMULATION_PROFILE:
            OnProfChosen(page, ctx, oem, kSimChoice);
            break;
        case IDC_COLADJ_SIMULATION_CMYK_GRAY:
            OnGrayChosen(page, ctx, oem);
            break;
        default:
            OnPaperColorClicked(page, oem);
            break;
        }
    }
    RefreshColAdjPageState(page, ctx, EnableColAdjIccProfPage);
    return TRUE;
}

// ---------------------------------------------------------------- drawing

void DrawProfItem(HWND page, const DRAWITEMSTRUCT* item, const ProfChoice& choice)
{
    // The item number is -1 when there is no entry to draw, as in an empty list; the signed cast
    // makes that negative, and both branches below are skipped with the text left empty.
    const auto index = static_cast<LONG>(item->itemID);
    WCHAR text[kEntryTextChars] = {};
    UINT icon = 0;
    if (index >= 0 && index < g_builtinCount[choice.kind]) {
        if (const auto* row = reinterpret_cast<const void*>(item->itemData)) {
            RowText(choice.table, row, text, kEntryTextChars);
            icon = RowIcon(row);
        }
    } else if (index >= 0) {
        RESPROFILE entry;
        // Turns the id back into a list index, for example 258 - 256 = 2. If the sheet's list no
        // longer has that entry, the text stays empty.
        if (ResidentEntry(ContextOf(page), choice.kind, static_cast<LONG>(item->itemData) - choice.residentBase,
                          &entry)) {
            FormatProfileEntryText(&entry, text, kEntryTextChars);
        }
    }
    if (choice.kind == ProfKindRGBSrc) {
        // The work is in the loop's condition: it stops at the first call that reports success, or
        // after kDrawAttempts calls.
        for (int attempt = 0; attempt < kDrawAttempts && !DrawItemIconTextEx(item, icon, text); ++attempt) {}
    } else {
        DrawItemIconText(item, icon, text);
    }
}

void DrawGrayItem(const DRAWITEMSTRUCT* item)
{
    // An item number of -1 or an entry without a row draws no text; the caller has already filled
    // the background.
    if (const auto* row = reinterpret_cast<const void*>(item->itemData); row && static_cast<LONG>(item->itemID) >= 0) {
        WCHAR text[48] = {};
        RowText(OT_ColAdj_Simu_CMYKGray, row, text, 48);
        DrawItemIconText(item, RowIcon(row), text);
    }
}

BOOL OnDrawItem(HWND page, const DRAWITEMSTRUCT* item)
{
    if (!item) {
        return FALSE;
    }
    for (LONG stop : kStopIcons) {
        if (static_cast<LONG>(item->CtlID) == stop) {
            ReqDrawStopInfoIcon(page, stop, item, GetStopIconTbl());
            return TRUE;
        }
    }
    const ProfChoice* choice = nullptr;
    for (const ProfChoice* c : {&kRGBChoice, &kDestChoice, &kSimChoice}) {
        if (static_cast<int>(item->CtlID) == c->ctrlId) {
            choice = c;
        }
    }
    if (!choice && item->CtlID != IDC_COLADJ_SIMULATION_CMYK_GRAY) {
        return FALSE;
    }
    // Background, then content, then focus frame: another order would paint over what was drawn
    // before.
    FillItemBackground(item, 0);
    if (choice) {
        DrawProfItem(page, item, *choice);
    } else {
        DrawGrayItem(item);
    }
    if (item->itemState & ODS_FOCUS) {
        DrawItemFocusRect(item, 0);
    }
    return TRUE;
}

void InitPage(HWND page, LPARAM lParam)
{
    // Comes first because ContextOf gives null until DWLP_USER is set, and the constraint run at
    // the end of this function may lead back to the page.
    SetWindowLongPtrW(page, DWLP_USER, lParam);
    StoreStopIconRect(page, GetStopIconTbl());
    for (LONG stop : kStopIcons) {
        RecreateStopIconTip(page, stop, GetStopIconTbl());
    }
    // Gives the controls their first enabling from the rules. The lists are not filled here; that
    // waits for WM_COLADJ_REFRESH.
    DoConstraints(FALSE, page, nullptr, 0, -1);
}

}  // namespace

// The setters only pair a choice with its slot; the checks on the id are made in StoreChoice, so
// callers outside the page get the same fallback for a resident id that is not in the list.
void SetRGBSrcProfSel(const UICONTEXT* ctx, int object, LONG id) { StoreChoice(ctx, kRGBChoice, RGBSlot(object), id); }
void SetDestProfSel(const UICONTEXT* ctx, int object, LONG id) { StoreChoice(ctx, kDestChoice, DestSlot(object), id); }
void SetSimProfSel(const UICONTEXT* ctx, LONG id) { StoreChoice(ctx, kSimChoice, kSimSlot, id); }

BOOL WINAPI FormatProfileEntryText(const RESPROFILE* entry, LPWSTR out, DWORD cchOut)
{
    if (!entry || !out || cchOut == 0) {
        return 0;
    }
    WCHAR download[kNameChars] = {};
    WCHAR name[kNameChars] = {};
    WCHAR location[48] = {};
    // The names are copied into zeroed local buffers, with the field size in bytes and the buffer
    // size in characters, so the fields themselves are not read as terminated strings.
    GetFieldTextW(entry->szDownloadName, sizeof entry->szDownloadName, download, kNameChars);
    GetFieldTextW(entry->szProfileName, sizeof entry->szProfileName, name, kNameChars);
    GetProfLocationText(entry->dwSrcType, location, 48);
    std::u16string text = download;
    if (name[0]) {
        text += u" (";
        text += name;
        text += u")";
    }
    // The space is added even if the location is empty, so such an entry's text ends in a space.
    text += u" ";
    text += location;
    CopyWideCut(out, cchOut, text.c_str());
    return 1;
}

void EnableColAdjIccProfPage(HWND page, BOOL show)
{
    const UICONTEXT* ctx = ContextOf(page);
    const bool each = ModeOf(GetSheetOEMDev(ctx)) == 1;
    for (LONG stop : kStopIcons) {
        ShowAndEnableDlgItem(page, stop, show);
    }
    for (int id : kChoiceControls) {
        HWND control = GetDlgItem(page, id);
        // Only takes enabling away: a control found disabled stays disabled, so the constraint
        // rules must have run before this step for their result to count.
        EnableDlgItemIfVisible(page, id, each && control && IsWindowEnabled(control));
    }
    EnableDlgItemIfVisible(page, IDC_COLADJ_ICC_DEFAULT, each);
    // Has to stay last, since the enabling above would otherwise undo the lock for the controls on
    // both lists.
    LockSubDlg(page, ctx, kLockList);
}

namespace {

BOOL OnInit(HWND page, LPARAM lParam)
{
    InitPage(page, lParam);
    return TRUE;
}

// Gives the same height to each owner-drawn control that asks, without looking at which one it is.
BOOL OnMeasure(HWND, MEASUREITEMSTRUCT* item)
{
    if (item) {
        item->itemHeight = kItemHeight;
        return TRUE;
    }
    return FALSE;
}

// Answers the dialog's page messages and reports them as handled through result; FALSE hands every
// other message back to the caller.
BOOL OnMessage(HWND page, UINT message, WPARAM wParam, LPARAM, INT_PTR* result)
{
    switch (message) {
    case WM_COLADJ_ENABLE:
        EnableColAdjIccProfPage(page, static_cast<BOOL>(wParam));
        break;
    case WM_COLADJ_REFRESH:
        if (const UICONTEXT* ctx = ContextOf(page)) {
            Refresh(page, ctx);
        }
        break;
    case WM_COLADJ_SAVE: {
        const UICONTEXT* ctx = ContextOf(page);
        if (OEMDEV* oem = GetSheetOEMDev(ctx)) {
            Save(page, ctx, oem);
        }
        // A dialog procedure passes its answer to the sender through DWLP_MSGRESULT. It is set
        // outside the test for settings, so the save is accepted even if there was nothing to
        // write to.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 1);
        break;
    }
    default:
        return FALSE;
    }
    *result = TRUE;
    return TRUE;
}

// A tab of the colour adjustment dialog: the device hook alone.
constexpr SubDlgClass kPage{
    .frame = {.templateId = IDD_COLOR_ADJUST_ICC_PROFILE, .editsNoSettings = true},
    .onInitParam = OnInit,
    .onCommand = OnCommand,
    .onMeasure = OnMeasure,
    .drawOwn = OnDrawItem,
    .helpMap = kHelpMap,
    .ownHelpButton = true,
    .onMessage = OnMessage,
};

}  // namespace

// All behaviour sits in kPage; this procedure only joins that description to the shared frame.
INT_PTR CALLBACK Prc_DlgColAdjIccProfProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kPage, page, message, wParam, lParam);
}
