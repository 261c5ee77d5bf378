// The page kit: what a page built on the page framework (page_frame.h) and the change protocol
// (page_change.h) writes the same way on every page, so that a page is its controls, its rows and
// its own handlers.
//
// A page is a PageDef and a PageHooks: RunKitPageSwitch is its own switch (the PageSwitchFn that
// RunPageProc calls after the prologue). It hands every message to the skeleton
// (SkeletonPageSwitch) and calls the page's hooks where the page does something of its own. A
// change of one control goes through KitSettingChange (the page's id, tool-tip window and enable
// rules filled in); a check box that writes one field and evaluates the rules alone through
// ApplyCheckField. A control that shows one field of the settings is a row of the page's bound
// controls (BoundRow): the kit shows, reads, changes and defaults it, and puts it into the page's
// help-id map and lock list (KitHelpMap, KitLockList). See the Layout page
// (pages/layout/page_layout.cpp) for a document page and the Initialize page
// (pages/initialize/page_initialize.cpp) for a page that does its own opening.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "common/settings/devmode_records.h"
#include "common/settings/oemdev.h"
#include "common/settings/settings_fields.h"
#include "common/sheet/common_ids.h"
#include "common/sheet/sheet_instance.h"
#include "dproc/library/model_record.h"
#include "dproc/sheet/page_change.h"
#include "dproc/sheet/page_frame.h"
#include "dproc/texts/option_texts.h"
#include "winplat/windows.h"

// A field of the private settings, and one of the public DEVMODE, as the change protocol names them.
#define OEM_FIELD(f)                                                                                                   \
    FieldSpan { offsetof(OEMDEV, f), sizeof(OEMDEV::f) }
#define DEVMODE_FIELD(f)                                                                                               \
    FieldSpan { offsetof(DEVMODEW, f), sizeof(DEVMODEW::f) }

// The rows of a document page's help-id map before its own controls (the preset area, the preview
// `preview`, the function-icon panel, the left frame), the rows after them (the hint line, the
// device's web page, the view button, the Default button, the end), and the head of its lock list
// (the preview, the panel, the view button, the preset area) before its own controls, which end
// with IDC_PAGE_DEFAULT, 0.
// clang-format off
#define DOC_PAGE_HELP_HEAD(preview)                                                                                    \
    IDC_PRESET_LABEL, kNoHelpTopic, preview, kNoHelpTopic, IDC_PAGE_FUNCTION_ICONS, kNoHelpTopic,                      \
    IDC_PRESET_LIST, 9570, IDC_PRESET_SAVE, 9570, IDC_PRESET_EDIT, 9580, IDC_PRESET_SUMMARY, 9590,                     \
    IDC_PAGE_LEFT_FRAME, kNoHelpTopic
#define DOC_PAGE_HELP_TAIL                                                                                             \
    IDC_PAGE_HINT_ICON, kNoHelpTopic, IDC_PAGE_HINT_TEXT, kNoHelpTopic, IDC_PAGE_DEVICE_WEB_PAGE, 9520,                \
    IDC_PAGE_VIEW, 11000, IDC_PAGE_DEFAULT, 9510, 0, 0
#define DOC_PAGE_LOCK_HEAD(preview)                                                                                    \
    preview, IDC_PAGE_FUNCTION_ICONS, IDC_PAGE_VIEW, IDC_PRESET_LIST, IDC_PRESET_SAVE, IDC_PRESET_EDIT,                \
    IDC_PRESET_SUMMARY
// clang-format on

// The page's context (its DWLP_USER), or null before its WM_INITDIALOG.
const UICONTEXT* PageContext(HWND page);
// Whether the loaded model has feature `feature` (a ModelFeature); false without a model.
bool ModelHas(int feature);

struct KitPage;

// A page's enable rules: what its controls may do for the settings it shows.
using PageRefreshFn = void (*)(HWND page, const UICONTEXT* ctx);

// What a page does of its own; a null hook leaves the message to the skeleton.
struct PageHooks {
    // WM_INITDIALOG in place of the skeleton's (a page that makes its opening itself): the context
    // is the message's lParam.
    void (*openPage)(HWND page, const UICONTEXT* ctx, LPARAM lParam) = nullptr;
    // WM_INITDIALOG after the skeleton's: the page's controls from the settings.
    void (*init)(HWND page, const UICONTEXT* ctx) = nullptr;
    // WM_NOTIFY with a context, before the others: true when the page answered it (`*result`).
    bool (*notify)(HWND page, const UICONTEXT* ctx, const NMHDR* hdr, INT_PTR* result) = nullptr;
    // PSN_SETACTIVE in place of the skeleton's; the notification is answered 0.
    void (*activate)(HWND page, const UICONTEXT* ctx) = nullptr;
    // PSN_SETACTIVE after the skeleton's.
    void (*setActive)(HWND page, const UICONTEXT* ctx) = nullptr;
    // PSN_KILLACTIVE and PSN_APPLY: the page's answer (it sets DWLP_MSGRESULT).
    BOOL (*killActive)(HWND page, const UICONTEXT* ctx) = nullptr;
    BOOL (*apply)(HWND page, const UICONTEXT* ctx) = nullptr;
    // WM_COMMAND: the dialog-procedure result.
    BOOL (*command)(HWND page, WPARAM wParam) = nullptr;
    // WM_MEASUREITEM: the item height of one of the page's own owner-drawn lists, 0 for another
    // control (FALSE is answered then).
    UINT (*itemHeight)(const MEASUREITEMSTRUCT* item) = nullptr;
    // WM_DRAWITEM before the framework's controls: true when the page drew it (`*result`).
    bool (*drawItem)(HWND page, const DRAWITEMSTRUCT* item, INT_PTR* result) = nullptr;
    // WM_PAINT: the logo of this kind (PaintPageLogoOfKind); 0 leaves it to the skeleton.
    WORD logoKind = 0;
    // WM_DESTROY before the skeleton's.
    void (*destroy)(HWND page, const UICONTEXT* ctx) = nullptr;
    // The page's bound controls: WM_MEASUREITEM of one of their combos is answered with its row's
    // item height (BoundItemHeight) before `itemHeight` is asked.
    const KitPage* kit = nullptr;
};

// Controls a page hides and disables for good when `hidden` holds (a feature the model lacks, a
// place the host does not give them): up to kHiddenGroupIds control ids, unused ones 0.
constexpr size_t kHiddenGroupIds = 8;
struct HiddenGroup {
    bool hidden;
    int ids[kHiddenGroupIds];
};
// Every control of every group whose condition holds hidden and disabled (ShowAndEnableDlgItem), in
// the order of the groups and their ids.
void HideControlGroups(HWND page, std::span<const HiddenGroup> groups);

// The page's own switch made of its hooks.
INT_PTR RunKitPageSwitch(const PageDef& def, const PageHooks& hooks, HWND page, UINT message, WPARAM wParam,
                         LPARAM lParam);
// The same as a PageSwitchFn for RunPageProc: RunPageProc(kPage, ..., &KitPageSwitch<kHooks>).
template <const PageHooks& Hooks>
INT_PTR KitPageSwitch(const PageDef& def, HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunKitPageSwitch(def, Hooks, page, message, wParam, lParam);
}

// Runs `handle` with the row of `rows` (a table of the page's controls, each row with its control's
// `id`) that is control `id`'s: TRUE, or FALSE when no row is.
template <typename Row, size_t N, typename Handle>
BOOL RunCtrlRow(const Row (&rows)[N], int id, Handle&& handle)
{
    for (const Row& row : rows) {
        if (row.id == id) {
            handle(row);
            return TRUE;
        }
    }
    return FALSE;
}

// Answers a notification: `result` into DWLP_MSGRESULT; TRUE.
INT_PTR AnswerNotify(HWND page, LONG_PTR result);
// PSN_APPLY of a page with nothing to store: the host is told to apply; PSNRET_NOERROR.
INT_PTR AnswerHostApply(HWND page, const UICONTEXT* ctx);
// The answer of a PSN_KILLACTIVE that keeps the user on control `id`: the focus goes there and the
// page is not left. TRUE.
BOOL StayOnControl(HWND page, int id);
// PSN_SETACTIVE's first step: the focus stays on the sheet's tab.
void KeepFocusOnTab(HWND page);

// The change of control `ctrl` that writes `fields` of the page's settings, with the page's id and
// tool-tip window and `refresh` (with the page's context) as its enable rules; the caller adds the
// write, the reset and what else the change needs.
SettingChange KitSettingChange(const PageDef& def, HWND page, UINT ctrl, std::span<const FieldSpan> fields,
                               PageRefreshFn refresh);
// A write that puts the new value into the settings only (not into the public DEVMODE).
std::function<void(OEMDEV&, DEVMODEW*)> WriteSettingsOnly(std::function<void(OEMDEV&)> write);

// Evaluates the rules for control `ctrl` after its setting took the control's new value; true
// when they refused the change (the caller puts the old value back).
bool IsChangeRefused(const PageDef& def, HWND page, int ctrl);

// The hint line of the page, shown again after an evaluation.
void ShowPageHint(const PageDef& def, HWND page, const UICONTEXT* ctx);
// The rules evaluated for the whole page (no control of its own) and the hint line shown again.
void RecheckPage(const PageDef& def, HWND page, const UICONTEXT* ctx);
// After settings the page changed by itself (its Default button, an entry it removed): the rules
// evaluated for the whole page, the hint line shown again and the sheet told of the change.
void RecheckChangedPage(const PageDef& def, HWND page, const UICONTEXT* ctx);

// A check box that writes one field by itself: the field takes the box's state (1 or 0), the rules
// are evaluated with the box's id, a refusal puts the old value back into the field and the box,
// and the hint line is shown again. True when the field changed (the caller tells the sheet).
template <typename Field>
bool ApplyCheckField(const PageDef& def, HWND page, const UICONTEXT* ctx, int ctrl, Field& field)
{
    const Field old = field;
    field = IsDlgButtonChecked(page, ctrl) == BST_CHECKED ? 1 : 0;
    if (IsChangeRefused(def, page, ctrl)) {
        field = old;
        CheckDlgButton(page, ctrl, old ? BST_CHECKED : BST_UNCHECKED);
    }
    ShowPageHint(def, page, ctx);
    return field != old;
}

// The Default button's first step: the page's settings, with the sheet's defaults in `defaults`
// and the focus moved to the button; null (the focus left alone) when either is missing.
OEMDEV* StartPageDefault(HWND page, const UICONTEXT* ctx, OEMDEV& defaults);
// A value of the defaults put into the settings: `changed` set when it differed.
template <typename T, typename U>
void TakeValue(T& to, const U& from, bool& changed)
{
    if (to != from) {
        to = static_cast<T>(from);
        changed = true;
    }
}

// Runs `read` (which stores what a control holds) and tells whether the `size` bytes at `field`
// came out of it other than they went in.
bool FieldChangedBy(const void* field, size_t size, const std::function<void()>& read);

// ---------------------------------------------------------------- bound controls

// What a bound control is: a check box (the field 1 or 0), a combo of option rows (the field the
// selected row's option id, option_combo.h), a list box of option rows (likewise), an edit (a number, or the text of a text field: 8-bit
// or WCHAR), an edit with an up-down (a number), a radio button (the field the button's `value`; the
// buttons of one field are one group), a list box of entries the page fills (the field the selected
// item's position; the hook's `fit` and `record` say what else the position carries).
enum class BoundKind : BYTE { Check, Combo, List, Edit, Spin, Radio, Position };

struct BoundRow;

// What a bound control does beyond its field.
struct BoundHook {
    // The row is shown, read and changed only when this says so (a control that exists only on some
    // models); null: always.
    bool (*offered)() = nullptr;
    // A field that follows this one on a change, and its write.
    FieldSpan alsoField{};
    void (*alsoWrite)(OEMDEV& oem) = nullptr;
    // A control that shows the setting, repainted after a change (0: none; kPictureItself: the
    // row's own control).
    int picture = 0;
    // Run after a change of the row that changed the settings.
    void (*changed)(HWND page, const UICONTEXT* ctx) = nullptr;
    // The Default button restores the field only when this says so; null: always.
    bool (*restored)() = nullptr;
    // Spin: its up-down control, whose position is set to the field when the row is shown (after
    // the edit's text; the up-down writes its buddy's text in its range); 0: none.
    int upDown = 0;
    // Position: brings the field within the list before the row shows it (the sheet's settings,
    // the sheet told when they change); null: the field is shown as it is.
    void (*fit)(HWND page, const UICONTEXT* ctx) = nullptr;
    // Position (of the settings): writes the record of the list's item `index` beside the
    // position; false when the item has none (then nothing is written, the position neither).
    // Null: the position alone.
    bool (*record)(HWND page, LRESULT index, OEMDEV& oem) = nullptr;
    // Position: the fields `record` writes, kept and put back with the position on a change.
    std::span<const FieldSpan> recordFields{};
    // Combo: where its option rows come from (MODEL_OPTIONS: a list of the model's), filled into it
    // by FillBoundCombo(s); null: the page fills it itself.
    const void* (*options)(const UICONTEXT* ctx) = nullptr;
    // Combo: the height of its items and its selection field, given when the kit fills it and the
    // kit's answer to its WM_MEASUREITEM (PageHooks::kit); 0: none.
    int itemHeight = 0;
    // Combo: fills it in place of FillOptionCombo (items of texts of their own, rows left out, ...),
    // from `options` with `itemHeight`; null: FillOptionCombo.
    void (*fill)(HWND page, const UICONTEXT* ctx, const BoundRow& row) = nullptr;
};

// The option rows of the loaded model's list `list` (a MODELINFO member) for BoundHook::options;
// null without a model. (A macro: the model record is packed, a member pointer would read the list
// as if aligned.)
#define MODEL_OPTIONS(list)                                                                                            \
    [](const UICONTEXT*) -> const void* {                                                                              \
        const MODELINFO* mi = GetModelInfo();                                                                          \
        return mi ? mi->list : nullptr;                                                                                \
    }
// The rows of the driver's option table `Table` for BoundHook::options.
template <OptionTableId Table>
const void* TableOptions(const UICONTEXT*)
{
    return GetOptionTable(Table);
}

// The record a row's field is in: the private settings (OEMDEV, its field table
// common/settings/settings_fields.h) or the device option block of the device sheet (DEVOPTION,
// common/settings/devoption_fields.h).
enum class BoundRecord : BYTE { Settings, DevOption };

// A control of the page bound to one field of the settings.
struct BoundRow {
    int id;             // the control
    const char* field;  // its field, by the name of its record's field table
    BoundKind kind;
    DWORD help = kNoHelpTopic;  // its help topic
    bool lock = true;           // disabled when the sheet allows no change (the page's lock list)
    LONG value = 0;             // Radio: the field's value of this button
    int hold4 = -1;             // the preview hold slots of the setting (SettingChange)
    int hold8 = -1;
    const BoundHook* hook = nullptr;
    BoundRecord record = BoundRecord::Settings;
};

// A page's bound controls with what every change of one of them runs: the page's enable rules and
// what the page does after any change (null: nothing).
struct KitPage {
    const PageDef& def;
    std::span<const BoundRow> rows;
    PageRefreshFn refresh;
    void (*afterChange)(HWND page, const UICONTEXT* ctx) = nullptr;
    // The page's help-id map and lock list are the shared ones of the document pages, which hold
    // no row (the Initialize page): its rows have no help topic, and LockBoundRows disables the
    // rows with `lock` by hand. Otherwise the rows are in the page's own map and list (KitHelpMap,
    // KitLockList).
    bool sharedLists = false;
};

// The page's help-id map: `head` (its other controls' pairs), a pair for every row, then `tail`
// (which ends with 0, 0).
template <size_t R, size_t H, size_t T>
constexpr std::array<DWORD, H + 2 * R + T> KitHelpMap(const BoundRow (&rows)[R], const DWORD (&head)[H],
                                                      const DWORD (&tail)[T])
{
    std::array<DWORD, H + 2 * R + T> map{};
    size_t at = 0;
    for (DWORD v : head) {
        map[at++] = v;
    }
    for (const BoundRow& row : rows) {
        map[at++] = static_cast<DWORD>(row.id);
        map[at++] = row.help;
    }
    for (DWORD v : tail) {
        map[at++] = v;
    }
    return map;
}

// The number of rows that go into the lock list.
template <size_t R>
constexpr size_t LockedRowCount(const BoundRow (&rows)[R])
{
    size_t n = 0;
    for (const BoundRow& row : rows) {
        n += row.lock ? 1 : 0;
    }
    return n;
}

// The page's lock list: `head` (its other controls), every row with `lock`, then `tail` (which ends
// with 0). Written as KitLockList<LockedRowCount(kRows)>(kRows, {...}, {...}).
template <size_t L, size_t R, size_t H, size_t T>
constexpr std::array<LONG, H + L + T> KitLockList(const BoundRow (&rows)[R], const LONG (&head)[H],
                                                  const LONG (&tail)[T])
{
    std::array<LONG, H + L + T> list{};
    size_t at = 0;
    for (LONG v : head) {
        list[at++] = v;
    }
    for (const BoundRow& row : rows) {
        if (row.lock) {
            list[at++] = row.id;
        }
    }
    for (LONG v : tail) {
        list[at++] = v;
    }
    return list;
}

// A page with shared lists (KitPage::sharedLists): when the sheet allows no change (the page's
// lock list's rule), its rows with `lock` and then `others` (its other controls) are disabled with
// EnableWindow, hidden ones too. Nothing for a page whose rows are in its own lock list.
void LockBoundRows(const KitPage& kit, HWND page, const UICONTEXT* ctx, std::span<const int> others);

// A check box's state, and a check box set to `on`, for what a page reads or sets beyond a row
// (the enable rules that follow a box's state, a box the page switches off itself).
bool IsBoxChecked(HWND page, int id);
void SetBoxCheck(HWND page, int id, bool on);

// A control that shows the setting repainted after a change of its row: the row's own control.
constexpr int kPictureItself = -1;

// The row of control `id`; null when none is.
const BoundRow* FindBoundRow(std::span<const BoundRow> rows, int id);
// The field of the row in its record's field table; null when the table has no field of its name.
const SettingsField* BoundField(const BoundRow& row);
// Whether the row's field is in the table and its type fits the kind: a number for a check, combo,
// list, spin, radio button or position, a number or a text (8-bit or WCHAR) for an edit.
bool IsBoundFieldFit(const BoundRow& row);
// Whether the row applies on this model (its hook's `offered`).
bool IsRowOffered(const BoundRow& row);

// The routines below that take a record (Record: OEMDEV or DEVOPTION) leave a row of the other
// record alone, as a row without a field.

// The row's field as a number (0 for a text or unknown field), and the field set to `value`.
template <typename Record>
LONG BoundValue(const Record& record, const BoundRow& row);
template <typename Record>
void SetBoundValue(Record& record, const BoundRow& row, LONG value);

// The control from its field. A radio button is set only when a button of its group has the
// field's value (the group is left alone otherwise). A position is fitted first (its hook's `fit`),
// then its item selected (none for -1).
template <typename Record>
void ShowBoundRow(HWND page, const BoundRow& row, const Record& record);
// Every offered row from the settings.
template <typename Record>
void ShowBoundRows(HWND page, std::span<const BoundRow> rows, const Record& record);
// The control's value into its field; false, with the field left alone, when the control holds
// none (no selection, no button of the group checked, no number in the edit, or one the field's
// type cannot hold, no record at the selected position).
template <typename Record>
bool ReadBoundRow(HWND page, const BoundRow& row, Record& record);
// Every offered row into the settings.
template <typename Record>
void ReadBoundRows(HWND page, std::span<const BoundRow> rows, Record& record);

// A check box row that writes its field by itself (a record the change protocol does not keep, the
// device sheet's): ApplyCheckField with the row's field.
template <typename Record>
bool ApplyBoundCheck(const PageDef& def, HWND page, const UICONTEXT* ctx, const BoundRow& row, Record& record);

// A combo row filled from its hook's `options` (its `fill`, or FillOptionCombo with the hook's
// `itemHeight`); nothing for a row without options.
void FillBoundCombo(HWND page, const BoundRow& row);
// Every offered combo row with options filled, in row order.
void FillBoundCombos(HWND page, std::span<const BoundRow> rows);
// The item height of the combo row of the combo `item` measures (its hook's `itemHeight`); 0 for
// another control.
UINT BoundItemHeight(std::span<const BoundRow> rows, const MEASUREITEMSTRUCT* item);

// A change of the row's control through the change protocol: its field (and the hook's) written
// from the control, the control put back from the field when the rules refuse, the page's enable
// rules and `afterChange` run, then the hook's `changed` when the settings changed. True when they
// did.
bool RunBoundChange(const KitPage& kit, HWND page, const BoundRow& row);
// WM_COMMAND of a bound control with the notification its kind changes on (BN_CLICKED for a check
// or radio button, CBN_SELENDOK for a combo, LBN_SELCHANGE for a list box or a position, EN_CHANGE
// for an edit): the change; TRUE. FALSE for any other command, and for a row of another record
// than the settings (the change protocol keeps the settings only: see ApplyBoundCheck).
BOOL RunBoundCommand(const KitPage& kit, HWND page, WPARAM wParam);

// The Default button's share of the rows: every row's field takes the defaults' value (but where
// its hook's `restored` says no; a position's record is the page's; rows of the settings only). The rows whose field differed
// (every row of such a field), in row order: none when nothing changed.
std::vector<const BoundRow*> TakeBoundDefaults(std::span<const BoundRow> rows, OEMDEV& oem, const OEMDEV& defaults);

// A change of control `ctrl` that writes `fields` (and `publicFields` of the public DEVMODE), run
// with the kit page's enable rules and afterwards its `afterChange`: the write, the reset and the
// preview slots given. True when the settings changed; the rules' result (CST_DONE, CST_REFUSED, ...)
// goes to `rules` when given.
struct PageChange {
    std::span<const FieldSpan> fields;
    std::span<const FieldSpan> publicFields;
    int hold4 = -1;
    int hold8 = -1;
    std::function<void(OEMDEV& oem, DEVMODEW* dm)> write;
    std::function<void()> reset;
    std::span<const int> pictures;
    bool edit = false;  // the control is an edit (a refused value keeps the focus there)
    LONG* rules = nullptr;
};
bool RunPageChange(const KitPage& kit, HWND page, UINT ctrl, PageChange request);
