/*
 * Runs all six layouts of the dialog through one message procedure, CsDlgProc, which takes what
 * differs between them from a CsVariant. The live settings are the common state: OnChange stores a
 * choice there, asks the user-interface library's constraints about it and takes it back on
 * refusal, and SelectControl sets the controls from the same bytes. WM_INITDIALOG has to come
 * first, since it stores the page context the other handlers read and takes the copy OnCancel
 * restores. A combo must be filled before it is selected.
 */
#include "ddproc/dialogs/colour/colour_setting_dlg.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "common/sheet/color_setting_dlg_ids.h"
#include "common/sheet/common_ids.h"
#include "common/sheet/stop_icon_info.h"
#include "common/system/field_text.h"
#include "ddproc/dialogs/colour/colour_setting_ids.h"
#include "ddproc/dialogs/colour/colour_setting_lists.h"
#include "ddproc/dialogs/colour/colour_setting_variants.h"
#include "ddproc/dialogs/colour/colour_sheet.h"
#include "ddproc/dialogs/dd_dialog_services.h"
#include "ddproc/startup/dd_disp_tables.h"
#include "dproc/exports.h"

namespace {

// DoConstraints answers on which OnChange puts the old value back. Both have the same effect
// there, and any other answer, 0 included, lets the change stand.
constexpr LONG kDeclined = 100;
constexpr LONG kRefused = 101;
constexpr UINT kItemHeight = 16;
// Stored in the mode field of a destination or simulation to say that its record holds a copied
// resident entry; SelectControl then finds the item by the record's download name.
constexpr SHORT kModeResident = 128;
constexpr WPARAM kSelectionAccepted = CBN_SELENDOK;  // 9
// Has the same value as CBN_SELENDOK, but this one is compared with the whole wParam and the
// notification code with the high word. Control 1000 sending CBN_SELENDOK gives 0x000903E8, which
// is not 9.
constexpr WPARAM kHelpButton = 9;

// The open dialog (one at a time, on the sheet's thread).
struct CsState {
    HWND toolWnd = nullptr;
    LONG dialogId = 0;
};
CsState g_cs;

// The stop-icon slots of the family's icon controls, ended by an empty slot; made on first use.
std::unique_ptr<STOPICONINFO[]> g_icons;

// Builds the table once and keeps it for later dialogs. The array is value-initialised and one
// longer than the id list, so 3 ids give 4 slots and the last stays zero. A failed allocation
// returns null and is tried again at the next call.
STOPICONINFO* IconTable()
{
    if (g_icons) {
        return g_icons.get();
    }
    const auto ids = GetCsIconControls();
    g_icons.reset(new (std::nothrow) STOPICONINFO[ids.size() + 1]());
    if (!g_icons) {
        return nullptr;
    }
    for (size_t k = 0; k < ids.size(); ++k) {
        g_icons[k].nCtrlID = ids[k];
        g_icons[k].wImageID = IDB_STOP_ICON;
        g_icons[k].wMaskID = IDB_STOP_ICON_MASK;
    }
    return g_icons.get();
}

// Null until OnInit has stored the pointer, which is why CsDlgProc leaves messages other than
// WM_INITDIALOG and WM_DESTROY alone until then.
const UICONTEXT* Ctx(HWND dialog) { return reinterpret_cast<const UICONTEXT*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

BYTE* Live(const UICONTEXT* ctx) { return reinterpret_cast<BYTE*>(GetColourSheetOEMDev(ctx)); }

SHORT ReadI16(const BYTE* s, WORD at)
{
    SHORT v = 0;
    std::memcpy(&v, s + at, sizeof v);
    return v;
}
void WriteI16(BYTE* s, WORD at, LONG v)
{
    const auto x = static_cast<SHORT>(v);
    std::memcpy(s + at, &x, sizeof x);
}
PROFREF* Record(BYTE* s, WORD at) { return reinterpret_cast<PROFREF*>(s + at); }

// Returns 0 when the function cannot be had, which OnChange takes as consent. A ctrlId of 0 is
// passed where no single control caused the call: at start, after Default and on activation.
LONG Constrain(HWND dialog, UINT ctrlId)
{
    auto fn = GetDialogUiFn<PfnDoConstraints>("DoConstraints");
    return fn ? fn(FALSE, dialog, g_cs.toolWnd, ctrlId, -1) : 0;
}

void Hint(HWND dialog)
{
    if (auto fn = GetDialogUiFn<PFN_DispHintControl>("DispHintControl")) {
        fn(dialog, Ctx(dialog), g_cs.dialogId);
    }
}

// Enables a control when asked and its own style is visible; disables it otherwise.
void EnableIfVisible(HWND dialog, int id, BOOL flag)
{
    if (HWND item = GetDlgItem(dialog, id)) {
        // The style bit is read instead of IsWindowVisible, which also depends on the parent and
        // is false while the dialog is not yet shown.
        EnableWindow(item, flag && (GetWindowLongW(item, GWL_STYLE) & WS_VISIBLE) ? TRUE : FALSE);
    }
}

void Mark(BOOL* handled)
{
    if (handled) {
        *handled = TRUE;
    }
}

// ---------------------------------------------------------------- store rules

// The RGB source record of `c` from option id `data`: a copy of the resident entry for 256 + k,
// else zeros with the list row's text as profile name. The row is looked up in the list of
// `listCombo` (the graphics list when graphics are derived).
void StoreRgbRecord(const UICONTEXT* ctx, BYTE* s, WORD record, int listCombo, LONG data)
{
    PROFREF* r = Record(s, record);
    if (data >= kResidentRGBBase) {
        const PROFREF* entry = GetResidentEntry(ctx, RK_RGBSrc, data - kResidentRGBBase);
        // An id no entry answers to names resident entry 0 (or none when the list is empty).
        if (!entry) {
            entry = GetResidentEntry(ctx, RK_RGBSrc, 0);
        }
        if (entry) {
            *r = *entry;
            return;
        }
    }
    *r = PROFREF{};
    // The record was zeroed first so that nothing of an earlier resident profile stays behind; an
    // id found in no row leaves it all zeros.
    if (const OPTIONROW* row = FindColourComboRow(ctx, listCombo, data)) {
        CopyWideTextCut(r->szProfileName, std::size(r->szProfileName), row->szText, std::size(row->szText));
    }
}

// Mode and record of a destination or simulation choice with item data `data`.
void StoreProfileChoice(const UICONTEXT* ctx, BYTE* s, const CsControl& c, LONG data)
{
    const ResidentKind kind = c.kind == CsKind::Sim ? RK_Sim : RK_Dest;
    if (data >= kResidentProfBase) {
        if (const PROFREF* entry = GetResidentEntry(ctx, kind, data - kResidentProfBase)) {
            WriteI16(s, c.field, kModeResident);
            *Record(s, c.record) = *entry;
            return;
        }
        // The entry is gone, so the choice falls back to option 0 and is stored below as a plain
        // option with an empty record.
        data = 0;
    }
    // A simulation keeps its option id as the mode, while a destination stores 0 for every row
    // that is not a resident entry. Clearing the record matters too, since FindResidentByName
    // takes an empty name as no match.
    WriteI16(s, c.field, c.kind == CsKind::Sim ? data : 0);
    *Record(s, c.record) = PROFREF{};
}

void Derive(HWND dialog, const CsVariant& v);

// Stores control `c` from its current choice. A combo without a selection stores nothing.
void StoreControl(HWND dialog, const CsVariant& v, const CsControl& c)
{
    const UICONTEXT* ctx = Ctx(dialog);
    BYTE* s = Live(ctx);
    if (!s) {
        return;
    }
    LONG data = 0;
    switch (c.kind) {
    case CsKind::Radios:
        Derive(dialog, v);
        return;
    case CsKind::Check:
        s[c.field] = IsDlgButtonChecked(dialog, c.id) == BST_CHECKED ? 1 : 0;
        return;
    default:
        break;
    }
    // Without a selection the field stays untouched, which preserves a stored value that no item
    // stands for, as SelectControl can leave it for OptionU8.
    if (!GetComboSelectionData(dialog, c.id, &data)) {
        return;
    }
    switch (c.kind) {
    case CsKind::OptionU8:
        s[c.field] = static_cast<BYTE>(data);
        break;
    case CsKind::OptionI16:
        WriteI16(s, c.field, data);
        break;
    case CsKind::RgbSource:
        WriteI16(s, c.field, data);
        if (v.rgbRecords) {
            StoreRgbRecord(ctx, s, c.record, c.id, data);
        }
        break;
    case CsKind::Dest:
    case CsKind::Sim:
        StoreProfileChoice(ctx, s, c, data);
        break;
    default:
        break;
    }
}

// Graphics settled from the radios in the layouts without graphics controls of their own.
void Derive(HWND dialog, const CsVariant& v)
{
    // Reads the image or text controls themselves, not their stored fields, so the result does not
    // depend on the order in which OnOk stores them. The combos must already be filled and
    // selected.
    const UICONTEXT* ctx = Ctx(dialog);
    BYTE* s = Live(ctx);
    if (!s || v.graphics == CsGraphics::None) {
        return;
    }
    auto* oem = reinterpret_cast<OEMDEV*>(s);
    const bool image = IsDlgButtonChecked(dialog, IDC_CS_GRAPH_FOLLOW_IMAGE) == BST_CHECKED;
    oem->nColorGraphics = image ? 1 : 0;
    struct Pick {
        int source;
        BYTE* target;
    };
    const Pick picks[] = {{image ? IDC_CS_IMG_MATCH : IDC_CS_TEXT_MATCH, &oem->ColorGraphics.nColorChg},
                          {image ? IDC_CS_IMG_GRAY : IDC_CS_TEXT_GRAY, &oem->ColorGraphics.nMkBlack},
                          {image ? IDC_CS_IMG_HALFTONE : IDC_CS_TEXT_HALFTONE, &oem->ColorGraphics.nScreen}};
    // With the image radio checked, the image combos' item ids go straight into the graphics
    // bytes. A source combo the layout lacks gives 0, while one without a selection leaves the
    // stored byte as it is.
    for (const Pick& p : picks) {
        LONG data = 0;
        if (!CsVariantHas(v, p.source)) {
            *p.target = 0;
        } else if (GetComboSelectionData(dialog, p.source, &data)) {
            *p.target = static_cast<BYTE>(data);
        }
    }
    if (v.graphics == CsGraphics::OptionsOnly) {
        return;
    }
    const int rgb = image ? IDC_CS_IMG_RGB : IDC_CS_TEXT_RGB;
    LONG data = 0;
    if (!CsVariantHas(v, rgb) || !GetComboSelectionData(dialog, rgb, &data)) {
        return;
    }
    oem->nGraphicsRGBColor = static_cast<SHORT>(data);
    if (v.graphics == CsGraphics::WithRecord) {
        StoreRgbRecord(ctx, s, static_cast<WORD>(offsetof(OEMDEV, GraphRGBSc)), IDC_CS_GRAPH_RGB, data);
    }
}

// ---------------------------------------------------------------- selection rules

void SetSel(HWND dialog, int id, int position)
{
    // CB_SETCURSEL takes -1 as a request to clear the selection. It sends no CBN_SELENDOK, so
    // selecting from code does not come back through OnChange.
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
}

// The position of resident entry k whose download name equals that of `record` (case ignored).
int FindResidentByName(HWND dialog, const UICONTEXT* ctx, int id, ResidentKind kind, LONG base, const PROFREF& record)
{
    // The settings keep a copy of the entry and not its number, so the match is made by name and
    // still holds when the list's order changes.
    WCHAR wanted[std::size(PROFREF{}.szDownloadName)] = {};
    GetFieldTextW(record.szDownloadName, sizeof record.szDownloadName, wanted, std::size(wanted));
    // An empty name stops the loop before its first pass, so a cleared record matches nothing.
    for (LONG k = 0, n = GetResidentCount(ctx, kind); wanted[0] && k < n; ++k) {
        const PROFREF* entry = GetResidentEntry(ctx, kind, k);
        if (!entry) {
            continue;
        }
        WCHAR name[std::size(PROFREF{}.szDownloadName)] = {};
        GetFieldTextW(entry->szDownloadName, sizeof entry->szDownloadName, name, std::size(name));
        if (lstrcmpiW(name, wanted) == 0) {
            return FindComboItemByData(dialog, id, base + k);
        }
    }
    return -1;
}

// The position of the list row (not a resident entry) whose option id is `value`.
int FindRowItem(HWND dialog, int id, LONG value)
{
    // The bound keeps a stored number from matching the item data of a resident entry, which
    // starts at kResidentProfBase; anything outside the range gives -1.
    return value >= 0 && value < kResidentProfBase ? FindComboItemByData(dialog, id, value) : -1;
}

// Sets a control from the live settings, the reverse of StoreControl. When no item fits, the first
// one is selected and stored at once, so that the settings agree with what the dialog shows;
// OptionU8 is the exception. An empty combo has no first item to select, and StoreControl then
// writes nothing.
void SelectControl(HWND dialog, const CsVariant& v, const CsControl& c)
{
    const UICONTEXT* ctx = Ctx(dialog);
    BYTE* s = Live(ctx);
    if (!s) {
        return;
    }
    switch (c.kind) {
    case CsKind::Radios:
        CheckDlgButton(dialog, IDC_CS_GRAPH_FOLLOW_IMAGE, s[c.field] == 1 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_CS_GRAPH_FOLLOW_TEXT, s[c.field] == 1 ? BST_UNCHECKED : BST_CHECKED);
        return;
    case CsKind::Check:
        CheckDlgButton(dialog, c.id, s[c.field] ? BST_CHECKED : BST_UNCHECKED);
        return;
    case CsKind::OptionU8:
        // No item with the stored value: the combo stays without a selection and OK keeps the value.
        SetSel(dialog, c.id, FindComboItemByData(dialog, c.id, s[c.field]));
        return;
    case CsKind::OptionI16:
    case CsKind::RgbSource: {
        const int at = FindComboItemByData(dialog, c.id, ReadI16(s, c.field));
        SetSel(dialog, c.id, at < 0 ? 0 : at);
        if (at < 0) {
            StoreControl(dialog, v, c);
        }
        return;
    }
    case CsKind::Dest: {
        // Mode 0 means the first item, whatever the record holds. For any other mode the download
        // name decides: a match with resident entry 2 selects the item with data kResidentProfBase
        // + 2.
        const SHORT mode = ReadI16(s, c.field);
        int at =
            mode == 0 ? 0 : FindResidentByName(dialog, ctx, c.id, RK_Dest, kResidentProfBase, *Record(s, c.record));
        SetSel(dialog, c.id, at < 0 ? 0 : at);
        if (at < 0) {
            StoreControl(dialog, v, c);
        }
        return;
    }
    case CsKind::Sim: {
        const SHORT mode = ReadI16(s, c.field);
        // A mode other than 128 is tried as a row id first. If no row has it, the name is tried,
        // which a cleared record cannot match, so the choice ends at position 0 and is stored
        // again.
        int at = mode != kModeResident ? FindRowItem(dialog, c.id, mode) : -1;
        if (at < 0) {
            at = FindResidentByName(dialog, ctx, c.id, RK_Sim, kResidentProfBase, *Record(s, c.record));
        }
        SetSel(dialog, c.id, at < 0 ? 0 : at);
        if (at < 0) {
            StoreControl(dialog, v, c);
        }
        return;
    }
    }
}

bool IsCombo(const CsControl& c) { return c.kind != CsKind::Radios && c.kind != CsKind::Check; }

void SelectAll(HWND dialog, const CsVariant& v)
{
    for (int id : v.order) {
        if (const CsControl* c = FindCsControl(id)) {
            SelectControl(dialog, v, *c);
        }
    }
}

// Fills every combo of the variant (with the resident entries it carries) and selects every control.
void Refill(HWND dialog, const CsVariant& v)
{
    // Filling empties the combo and its selection with it, so selecting has to follow. The
    // selection comes back from the live settings, so a choice not yet stored there would be lost.
    for (int id : v.order) {
        const CsControl* c = FindCsControl(id);
        if (!c) {
            continue;
        }
        if (IsCombo(*c)) {
            FillColourCombo(dialog, Ctx(dialog), id, v.rgbRecords);
        }
        SelectControl(dialog, v, *c);
    }
}

// ---------------------------------------------------------------- messages

INT_PTR OnInit(HWND dialog, const CsVariant& v, const UICONTEXT* ctx)
{
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    g_cs = {};
    g_cs.dialogId = v.dialogId;
    // Each library function is fetched by name and skipped when absent. The tool window has to be
    // made before Constrain, which passes it on.
    if (LoadDialogUiLibrary()) {
        if (auto cmn = GetDialogUiFn<PfnReplaceDlgDispStringCmnItem>("ReplaceDlgDispStringCmnItem")) {
            cmn(dialog, GetDDProcDispTable(DDT_Common), 0, ctx);
        }
        if (auto own = GetDialogUiFn<PfnReplaceDlgDispString>("ReplaceDlgDispString")) {
            own(dialog, GetDDProcDispTable(DDT_ColorSetting));
        }
        if (auto tool = GetDialogUiFn<PFN_CreateToolWnd>("CreateToolWnd")) {
            g_cs.toolWnd = tool(dialog);
        }
        if (auto store = GetDialogUiFn<PFN_StoreStopIconRect>("StoreStopIconRect"); store && IconTable()) {
            store(dialog, IconTable());
        }
        Constrain(dialog, 0);
        Hint(dialog);
    }
    const BYTE* live = Live(ctx);
    // Taken before Refill, because selecting may already store a fallback choice; Cancel then
    // undoes that as well.
    if (void* backup = GetColourSheetBackup(ctx); live && backup) {
        std::memcpy(backup, live, sizeof(OEMDEV));
    }
    Refill(dialog, v);
    if (v.refill) {
        auto installed = GetDialogUiFn<PfnIsInstalledDLManager>("IsInstalledDLManager");
        // The control is disabled only when the function can be had and answers no; otherwise it
        // is left alone.
        if (installed && !installed()) {
            EnableIfVisible(dialog, IDC_COLSET_DL_MANAGER, FALSE);
        }
    }
    if (!IsColourDocChangeAllowed(ctx)) {
        for (int id : v.disable) {
            EnableIfVisible(dialog, id, FALSE);
        }
    }
    return 0;
}

// Stores first and asks afterwards, because DoConstraints is given the control's id but not its
// new value. A refusal copies the saved bytes back and selects the control from them.
INT_PTR OnChange(HWND dialog, const CsVariant& v, const CsControl& c)
{
    BYTE* s = Live(Ctx(dialog));
    if (!s) {
        return 0;
    }
    // What the control stores, to be put back when the constraints refuse the change.
    const WORD size = c.kind == CsKind::OptionU8 || c.kind == CsKind::Check || c.kind == CsKind::Radios ? 1 : 2;
    // Byte-sized kinds save 1 byte, the 16-bit numbers and modes 2. Saving 2 for a byte field
    // would also put back the byte next to it.
    std::array<BYTE, 2> field{};
    PROFREF record{};
    std::memcpy(field.data(), s + c.field, size);
    // A record offset of 0 stands for no record. For RgbSource it also depends on the layout, by
    // the same test StoreControl makes before it writes one.
    const bool withRecord = c.record && (c.kind != CsKind::RgbSource || v.rgbRecords);
    if (withRecord) {
        record = *Record(s, c.record);
    }
    StoreControl(dialog, v, c);
    const LONG answer = GetDialogUiLibrary() ? Constrain(dialog, c.kind == CsKind::Radios ? IDC_CS_GRAPH_FOLLOW_IMAGE
                                                                                          : static_cast<UINT>(c.id))
                                             : 0;
    if (answer == kDeclined || answer == kRefused) {
        std::memcpy(s + c.field, field.data(), size);
        if (withRecord) {
            *Record(s, c.record) = record;
        }
        SelectControl(dialog, v, c);
    }
    Hint(dialog);
    return c.kind == CsKind::Dest || c.kind == CsKind::Sim || c.kind == CsKind::Check ? 0 : 1;
}

// Copies just the spans the layout lists, so other settings keep their values. If the defaults
// cannot be loaded, the controls are merely selected again. The backup is untouched, so Cancel
// still undoes a Default.
void OnDefault(HWND dialog, const CsVariant& v)
{
    const UICONTEXT* ctx = Ctx(dialog);
    OEMDEV defaults{};
    const bool have = LoadColourSheetDefaults(ctx, &defaults) != FALSE;
    SetFocus(GetDlgItem(dialog, IDC_CS_DEFAULT));
    BYTE* s = Live(ctx);
    if (have && s) {
        for (const CsSpan& span : v.defaults) {
            std::memcpy(s + span.offset, reinterpret_cast<const BYTE*>(&defaults) + span.offset, span.size);
        }
    }
    if (GetDialogUiLibrary()) {
        Constrain(dialog, 0);
        Hint(dialog);
    }
    SelectAll(dialog, v);
}

// Stores each control once more although changes were stored at once: a changed image or text
// combo does not run Derive by itself, so derived graphics catch up here when the order includes
// the radios.
void OnOk(HWND dialog, const CsVariant& v)
{
    for (int id : v.order) {
        if (const CsControl* c = FindCsControl(id)) {
            StoreControl(dialog, v, *c);
        }
    }
    EndDialog(dialog, IDOK);
}

// Puts the whole structure back in one copy, which also takes back a Default. If either block is
// missing, the dialog closes without restoring.
void OnCancel(HWND dialog)
{
    const UICONTEXT* ctx = Ctx(dialog);
    BYTE* live = Live(ctx);
    if (const void* backup = GetColourSheetBackup(ctx); live && backup) {
        std::memcpy(live, backup, sizeof(OEMDEV));
    }
    EndDialog(dialog, IDCANCEL);
}

INT_PTR OnCommand(HWND dialog, const CsVariant& v, WPARAM wParam, BOOL* handled)
{
    const int id = LOWORD(wParam);
    const WPARAM code = HIWORD(wParam);
    // Compares the whole wParam, so OK, Cancel, Default and Help match only with a high word of 0,
    // the value of BN_CLICKED.
    switch (wParam) {
    case IDOK:
        OnOk(dialog, v);
        Mark(handled);
        return 1;
    case IDCANCEL:
        OnCancel(dialog);
        Mark(handled);
        return 1;
    case IDC_CS_DEFAULT:
        OnDefault(dialog, v);
        Mark(handled);
        return 0;
    case kHelpButton:
        ShowDriverHelp(dialog, HELP_CONTEXT, v.helpContext);
        Mark(handled);
        return 0;
    default:
        break;
    }
    // Either radio leads to the same table entry, so a click on the text radio is handled as a
    // change of the pair.
    const int lookup = id == IDC_CS_GRAPH_FOLLOW_TEXT ? kCsRadios : id;
    const CsControl* c = FindCsControl(lookup);
    if (!c || !CsVariantHas(v, lookup)) {
        return 0;
    }
    const bool combo = IsCombo(*c);
    // Combos are handled at CBN_SELENDOK only, so moving through an open list stores nothing until
    // an item is accepted.
    if ((combo && code != kSelectionAccepted) || (!combo && code != BN_CLICKED)) {
        return 0;
    }
    Mark(handled);
    return OnChange(dialog, v, *c);
}

bool IsIcon(const CsVariant& v, int id) { return std::find(v.icons.begin(), v.icons.end(), id) != v.icons.end(); }

bool IsVariantCombo(const CsVariant& v, int id)
{
    const CsControl* c = FindCsControl(id);
    return c && IsCombo(*c) && CsVariantHas(v, id);
}

INT_PTR CsDlgProc(const CsVariant& v, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled)
{
    if (message == WM_INITDIALOG) {
        Mark(handled);
        return OnInit(dialog, v, reinterpret_cast<const UICONTEXT*>(lParam));
    }
    if (message == WM_DESTROY) {
        // Left unhandled: the user-interface library's procedure drops its own state too.
        FreeDialogUiLibrary();
        g_cs = {};
        return 0;
    }
    if (!Ctx(dialog)) {
        return 0;
    }
    switch (message) {
    case WM_COMMAND:
        return OnCommand(dialog, v, wParam, handled);
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!item) {
            return 0;
        }
        const int id = static_cast<int>(item->CtlID);
        if (IsVariantCombo(v, id)) {
            DrawColourComboItem(Ctx(dialog), item, v.rgbRecords);
            Mark(handled);
            return 1;
        }
        if (IsIcon(v, id)) {
            auto draw = GetDialogUiFn<PFN_ReqDrawStopInfoIcon>("ReqDrawStopInfoIcon");
            // Without the function or the table the message stays unhandled, so it is not claimed
            // with nothing drawn.
            if (draw && IconTable()) {
                draw(dialog, id, item, IconTable());
                Mark(handled);
                return 1;
            }
        }
        return 0;
    }
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (m && IsVariantCombo(v, static_cast<int>(m->CtlID))) {
            m->itemHeight = kItemHeight;
            Mark(handled);
            return 1;
        }
        return 0;
    }
    case WM_ACTIVATE:
        // Only activation refreshes, but both directions are marked as handled. Constraints run
        // before the controls are selected, so the controls show the settings as they stand after
        // that call.
        if (LOWORD(wParam) != WA_INACTIVE) {
            Constrain(dialog, 0);
            Hint(dialog);
            if (v.refill) {
                Refill(dialog, v);
            } else {
                SelectAll(dialog, v);
            }
        }
        Mark(handled);
        return 0;
    case WM_HELP:
        if (const auto* info = reinterpret_cast<const HELPINFO*>(lParam)) {
            ShowDriverHelp(static_cast<HWND>(info->hItemHandle), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(v.helpMap));
        }
        Mark(handled);
        return 0;
    case WM_CONTEXTMENU:
        ShowDriverHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(v.helpMap));
        Mark(handled);
        return 0;
    case WM_CS_PROFILES_CHANGED:
        if (!v.refill) {
            return 0;
        }
        // The order matters: Derive reads the combos, so they must hold the new entries and their
        // selection first. It renews the derived graphics, whose source may have fallen back
        // during the refill.
        Refill(dialog, v);
        Derive(dialog, v);
        Mark(handled);
        return 1;
    default:
        return 0;
    }
}

}  // namespace

// This and the five functions after it differ in the variant alone; the shared handlers take the
// differences between the layouts from it.
INT_PTR ColorSettingDlgProc122(HWND d, UINT m, WPARAM w, LPARAM l, BOOL* h)
{
    return CsDlgProc(GetCsVariant(CSV_122), d, m, w, l, h);
}
INT_PTR ColorSettingDlgProc123(HWND d, UINT m, WPARAM w, LPARAM l, BOOL* h)
{
    return CsDlgProc(GetCsVariant(CSV_123), d, m, w, l, h);
}
INT_PTR ColorSettingDlgProc123Class3(HWND d, UINT m, WPARAM w, LPARAM l, BOOL* h)
{
    return CsDlgProc(GetCsVariant(CSV_123Class3), d, m, w, l, h);
}
INT_PTR ColorSettingDlgProc124(HWND d, UINT m, WPARAM w, LPARAM l, BOOL* h)
{
    return CsDlgProc(GetCsVariant(CSV_124), d, m, w, l, h);
}
INT_PTR ColorSettingDlgProc125(HWND d, UINT m, WPARAM w, LPARAM l, BOOL* h)
{
    return CsDlgProc(GetCsVariant(CSV_125), d, m, w, l, h);
}
INT_PTR ColorSettingDlgProc128(HWND d, UINT m, WPARAM w, LPARAM l, BOOL* h)
{
    return CsDlgProc(GetCsVariant(CSV_128), d, m, w, l, h);
}
