/*
 * Runs a property page's messages through a table of hooks and moves values between its controls
 * and the settings fields that BoundRow tables name. RunKitPageSwitch tries the hooks first and
 * leaves the rest to SkeletonPageSwitch. A control's WM_COMMAND can go to RunBoundCommand, which
 * finds the row and has RunBoundChange pack it into a PageChange, and RunPageChange passes that to
 * ApplySettingChangeCompared with callbacks that read the control or show the stored value again.
 * The page context lies in DWLP_USER, so it must be stored there before anything that asks
 * PageContext for it can work.
 */
#include "dproc/sheet/page_kit.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/settings/devoption_fields.h"
#include "common/system/field_text.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/exports.h"
#include "dproc/library/model_record.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/option_combo.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/texts/option_texts.h"

namespace {

// NotifyHostCallback: the host applies now.
constexpr WORD kHostApplyNow = 6;

// Answers WM_NOTIFY by asking the notify hook first, then the hook for the particular code, then
// the skeleton. Without a header or a page context no hook runs and the skeleton alone decides.
INT_PTR KitNotify(const PageDef& def, const PageHooks& hooks, HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    const UICONTEXT* ctx = PageContext(page);
    if (hdr && ctx) {
        INT_PTR own = FALSE;
        // A notify hook that returns true ends the message with its own result, so it can take
        // over even a code that has a hook of its own below.
        if (hooks.notify && hooks.notify(page, ctx, hdr, &own)) {
            return own;
        }
        // The activate hook replaces the skeleton's PSN_SETACTIVE work, so constraints, hint line
        // and lock list are then up to the hook. The setActive hook below is the gentler choice:
        // it runs after the skeleton has done that work.
        if (hdr->code == PSN_SETACTIVE && hooks.activate) {
            hooks.activate(page, ctx);
            return AnswerNotify(page, 0);
        }
        if (hdr->code == PSN_KILLACTIVE && hooks.killActive) {
            return hooks.killActive(page, ctx);
        }
        if (hdr->code == PSN_APPLY && hooks.apply) {
            return hooks.apply(page, ctx);
        }
    }
    const INT_PTR result = SkeletonPageSwitch(def, page, message, wParam, lParam);
    // Runs last so that it sees the page after the skeleton's constraints and lock list. The
    // skeleton's result is still what goes back.
    if (hooks.setActive && hdr && ctx && hdr->code == PSN_SETACTIVE) {
        hooks.setActive(page, ctx);
    }
    return result;
}

// Lets the page draw its own item before the common controls are tried. It calls the drawItem hook
// without testing it, so the caller must have checked that there is one.
INT_PTR KitDrawItem(const PageDef& def, const PageHooks& hooks, HWND page, LPARAM lParam)
{
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    INT_PTR own = FALSE;
    if (item && hooks.drawItem(page, item, &own)) {
        return own;
    }
    return DispatchPageDrawItem(def, page, item);
}

// Whether a field of this type is signed (an edit shows and reads it with its sign).
bool IsSignedType(SettingsFieldType type)
{
    return type == SettingsFieldType::I8 || type == SettingsFieldType::I16 || type == SettingsFieldType::I32;
}

// Whether a number read from an edit fits a field of this type.
bool TypeHolds(SettingsFieldType type, LONG v)
{
    switch (type) {
    case SettingsFieldType::U8:
        return v >= 0 && v <= 0xFF;
    case SettingsFieldType::I8:
        return v >= -0x80 && v <= 0x7F;
    case SettingsFieldType::U16:
        return v >= 0 && v <= 0xFFFF;
    case SettingsFieldType::I16:
        return v >= -0x8000 && v <= 0x7FFF;
    case SettingsFieldType::I32:
    case SettingsFieldType::U32:
        return true;
    default:
        return false;
    }
}

// Compares names by their text, since equal names need not share one pointer. Both field names
// must be non-null, and the record counts too, because both records could have a field of the same
// name.
bool SameField(const BoundRow& a, const BoundRow& b)
{
    return a.record == b.record && std::strcmp(a.field, b.field) == 0;
}

// The record a row routine was given, and the row's field when the row is of that record.
template <typename Record>
constexpr BoundRecord RecordKind()
{
    if constexpr (std::is_same_v<Record, DEVOPTION>) {
        return BoundRecord::DevOption;
    } else {
        static_assert(std::is_same_v<Record, OEMDEV>, "a record the rows do not know");
        return BoundRecord::Settings;
    }
}

// Returns null both for a row of the other record and for a name that is not found. The row
// routines rely on this to skip foreign rows, so one table may mix rows of both records.
template <typename Record>
const SettingsField* FieldIn(const BoundRow& row)
{
    return row.record == RecordKind<Record>() ? BoundField(row) : nullptr;
}

template <typename Record>
const BYTE* BytesOf(const Record& record)
{
    return reinterpret_cast<const BYTE*>(&record);
}

template <typename Record>
BYTE* BytesOf(Record& record)
{
    return reinterpret_cast<BYTE*>(&record);
}

// A radio button from its field: the buttons of the group are set only when one of them has the
// field's value.
template <typename Record>
void ShowRadioGroup(HWND page, std::span<const BoundRow> rows, const BoundRow& row, const Record& record)
{
    const LONG value = BoundValue(record, row);
    bool known = false;
    for (const BoundRow& r : rows) {
        known = known || (r.kind == BoundKind::Radio && SameField(r, row) && r.value == value);
    }
    // A value no button stands for leaves the group as it is, rather than clearing every button.
    // With buttons for 0, 1 and 2 and a stored 5, nothing changes.
    if (!known) {
        return;
    }
    for (const BoundRow& r : rows) {
        if (r.kind == BoundKind::Radio && SameField(r, row)) {
            CheckDlgButton(page, r.id, r.value == value ? BST_CHECKED : BST_UNCHECKED);
        }
    }
}

// A list box of option rows (its items' data as a combo's): the row behind item `index`, and the
// item of option id `value` selected (none when no item has it).
const BYTE* ListItemRow(HWND page, int id, LRESULT index)
{
    // A negative index is what LB_GETCURSEL gives when nothing is selected (LB_ERR), so the result
    // of that message can be passed straight in.
    return index < 0 ? nullptr
                     : ComboRowOfData(SendDlgItemMessageW(page, id, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

void SelectListOption(HWND page, int id, LONG value)
{
    const LRESULT count = SendDlgItemMessageW(page, id, LB_GETCOUNT, 0, 0);
    // Stays -1 when no item matches, and LB_SETCURSEL with -1 clears the selection. With duplicate
    // ids the first item wins, because the loop stops there.
    LRESULT found = -1;
    for (LRESULT i = 0; i < count && found < 0; ++i) {
        const BYTE* row = ListItemRow(page, id, i);
        if (row && OptionRowIdAt(row) == value) {
            found = i;
        }
    }
    SendDlgItemMessageW(page, id, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

// A text field in an edit: at most the field's characters, terminated within it (an 8-bit text in
// the ANSI code page, never cut within a character).
void ShowTextField(HWND page, int id, const BYTE* record, const SettingsField& f)
{
    if (f.type == SettingsFieldType::Text8) {
        std::vector<CHAR> text(f.width + 1, '\0');
        GetFieldTextA(record + f.offset, f.width, text.data(), text.size());
        SetDlgItemTextA(page, id, text.data());
        return;
    }
    const size_t chars = SettingsFieldChars(f);
    std::vector<WCHAR> text(chars + 1, L'\0');
    std::memcpy(text.data(), record + f.offset, f.width);
    // The last character is overwritten with the terminator even if the stored text fills the
    // field, so a field of 32 characters shows at most 31. A field of no characters ends up as an
    // empty text.
    text[chars ? chars - 1 : 0] = L'\0';
    SetDlgItemTextW(page, id, text.data());
}

// Stores the edit's text in the field, and returns false only for a field without room for a
// character. An empty edit counts as read and empties the field.
bool ReadTextField(HWND page, int id, BYTE* record, const SettingsField& f)
{
    const size_t chars = SettingsFieldChars(f);
    if (!chars) {
        return false;
    }
    if (f.type == SettingsFieldType::Text8) {
        std::vector<CHAR> text(chars + 1, '\0');
        GetDlgItemTextA(page, id, text.data(), static_cast<int>(text.size()));
        SetFieldTextA(record + f.offset, f.width, text.data());
        return true;
    }
    // The buffer starts as zeros and the full field width is copied, so no tail of a longer
    // earlier text stays behind in the record. That matters because TakeBoundDefaults compares
    // fields byte by byte.
    std::vector<WCHAR> text(chars, L'\0');
    GetDlgItemTextW(page, id, text.data(), static_cast<int>(chars));
    text[chars - 1] = L'\0';
    std::memcpy(record + f.offset, text.data(), f.width);
    return true;
}

}  // namespace

// Null until the page has stored its context, which happens during WM_INITDIALOG. Messages that
// reach a dialog before that therefore find no context, and callers have to expect null.
const UICONTEXT* PageContext(HWND page) { return GetWindowLongPtrW(page, DWLP_USER) ? GetDlgUIContext(page) : nullptr; }

// Without model information a feature counts as absent. The index is not checked, so it must lie
// within aFeature.
bool ModelHas(int feature)
{
    const MODELINFO* mi = GetModelInfo();
    return mi && mi->aFeature[feature];
}

void HideControlGroups(HWND page, std::span<const HiddenGroup> groups)
{
    for (const HiddenGroup& group : groups) {
        if (!group.hidden) {
            continue;
        }
        for (int id : group.ids) {
            // An id of 0 is an unused place in a group's list and is passed over.
            if (id) {
                ShowAndEnableDlgItem(page, id, FALSE);
            }
        }
    }
}

INT_PTR RunKitPageSwitch(const PageDef& def, const PageHooks& hooks, HWND page, UINT message, WPARAM wParam,
                         LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // An openPage hook takes the place of the skeleton's whole opening. It must itself store
        // lParam in DWLP_USER, or PageContext stays null, and make whatever else the page needs,
        // such as the tool-tip window. It gets lParam a second time, untyped, for that purpose.
        if (hooks.openPage) {
            hooks.openPage(page, reinterpret_cast<const UICONTEXT*>(lParam), lParam);
            return FALSE;
        }
        // The skeleton goes first because it stores the context; the init hook is given
        // PageContext, which would otherwise be null. FALSE tells the dialog manager not to set
        // the default focus itself.
        SkeletonPageSwitch(def, page, message, wParam, lParam);
        if (hooks.init) {
            hooks.init(page, PageContext(page));
        }
        return FALSE;
    case WM_NOTIFY:
        return KitNotify(def, hooks, page, message, wParam, lParam);
    case WM_COMMAND:
        // With a command hook the skeleton never sees WM_COMMAND, so the hook also has to handle
        // the Default button.
        if (hooks.command) {
            return hooks.command(page, wParam);
        }
        break;
    case WM_MEASUREITEM:
        if (hooks.kit || hooks.itemHeight) {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // The bound rows are asked first and the itemHeight hook only when they give 0. If
            // both give 0, FALSE leaves the height alone; a height above 0 also proves that item
            // is not null, which the assignment below depends on.
            UINT height = item && hooks.kit ? BoundItemHeight(hooks.kit->rows, item) : 0;
            if (!height && item && hooks.itemHeight) {
                height = hooks.itemHeight(item);
            }
            if (!height) {
                return FALSE;
            }
            item->itemHeight = height;
            return TRUE;
        }
        break;
    case WM_DRAWITEM:
        if (hooks.drawItem) {
            return KitDrawItem(def, hooks, page, lParam);
        }
        break;
    case WM_PAINT:
        if (hooks.logoKind) {
            return PaintPageLogoOfKind(page, hooks.logoKind);
        }
        break;
    case WM_DESTROY:
        // The hook runs before the page is released: RunPageProc frees the sheet's lists only
        // after this switch has returned, so the hook can still use them.
        if (hooks.destroy) {
            hooks.destroy(page, PageContext(page));
        }
        break;
    default:
        break;
    }
    return SkeletonPageSwitch(def, page, message, wParam, lParam);
}

// A dialog procedure cannot return a notification's answer directly. The answer goes into
// DWLP_MSGRESULT, and TRUE tells the dialog manager to use it.
INT_PTR AnswerNotify(HWND page, LONG_PTR result)
{
    SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR AnswerHostApply(HWND page, const UICONTEXT* ctx)
{
    NotifyHostCallback(ctx, kHostApplyNow);
    return AnswerNotify(page, PSNRET_NOERROR);
}

// For PSN_KILLACTIVE, a message result of TRUE refuses to let the page go. The focus goes to the
// control that holds the page back.
BOOL StayOnControl(HWND page, int id)
{
    SetFocusToDlgItem(page, id);
    SetWindowLongPtrW(page, DWLP_MSGRESULT, TRUE);
    return TRUE;
}

void KeepFocusOnTab(HWND page)
{
    if (HWND sheet = GetParent(page)) {
        // Posted, not sent, so that the focus moves after the current notification has been dealt
        // with. The TRUE in lParam makes wParam the handle of the control to focus, here the tab
        // control.
        PostMessageW(sheet, WM_NEXTDLGCTL, static_cast<WPARAM>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)), TRUE);
    }
}

SettingChange KitSettingChange(const PageDef& def, HWND page, UINT ctrl, std::span<const FieldSpan> fields,
                               PageRefreshFn refresh)
{
    SettingChange change;
    change.page = page;
    change.pageId = def.pageId;
    change.toolWnd = *def.toolWnd;
    change.ctrlId = ctrl;
    change.fields = fields;
    if (refresh) {
        change.refresh = [page, refresh, ctx = PageContext(page)] { refresh(page, ctx); };
    }
    return change;
}

std::function<void(OEMDEV&, DEVMODEW*)> WriteSettingsOnly(std::function<void(OEMDEV&)> write)
{
    return [write = std::move(write)](OEMDEV& oem, DEVMODEW*) { write(oem); };
}

// Runs the constraints for one control and reports only the declined and refused outcomes. Any
// other result lets the change stand.
bool IsChangeRefused(const PageDef& def, HWND page, int ctrl)
{
    const LONG r = DoConstraints(FALSE, page, *def.toolWnd, static_cast<UINT>(ctrl), -1);
    return r == CST_DECLINED || r == CST_REFUSED;
}

void ShowPageHint(const PageDef& def, HWND page, const UICONTEXT* ctx) { DispHintControl(page, ctx, def.pageId); }

// Control id 0 stands for no particular control, unlike IsChangeRefused, which names the one just
// changed. The hint line follows the constraints so that it is shown for their outcome.
void RecheckPage(const PageDef& def, HWND page, const UICONTEXT* ctx)
{
    DoConstraints(FALSE, page, *def.toolWnd, 0, -1);
    ShowPageHint(def, page, ctx);
}

void RecheckChangedPage(const PageDef& def, HWND page, const UICONTEXT* ctx)
{
    RecheckPage(def, page, ctx);
    MarkPageChanged(page);
}

// Returns the sheet's settings with `defaults` filled in, or null when either is not to be had.
// The focus moves to the Default button only once both are there, so a failure leaves it where it
// was.
OEMDEV* StartPageDefault(HWND page, const UICONTEXT* ctx, OEMDEV& defaults)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem || !GetSheetDefaultOEMDev(ctx, &defaults)) {
        return nullptr;
    }
    SetFocusToDlgItem(page, IDC_PAGE_DEFAULT);
    return oem;
}

// Copies the bytes, lets `read` run and compares. `read` must write to the same place in memory,
// and writing the old value again counts as no change.
bool FieldChangedBy(const void* field, size_t size, const std::function<void()>& read)
{
    const auto* bytes = static_cast<const BYTE*>(field);
    const std::vector<BYTE> before(bytes, bytes + size);
    read();
    return std::memcmp(before.data(), field, size) != 0;
}

// ---------------------------------------------------------------- bound controls

void LockBoundRows(const KitPage& kit, HWND page, const UICONTEXT* ctx, std::span<const int> others)
{
    const BOOL allowed = kit.def.deviceSheet ? IsDevChangeAllowed(ctx) : IsDocChangeAllowed(ctx);
    // Rows are locked only on a kit with sharedLists and only when the user may not change this
    // kind of sheet. Nothing is enabled again here.
    if (!kit.sharedLists || allowed) {
        return;
    }
    for (const BoundRow& row : kit.rows) {
        if (row.lock) {
            EnableWindow(GetDlgItem(page, row.id), FALSE);
        }
    }
    for (int id : others) {
        EnableWindow(GetDlgItem(page, id), FALSE);
    }
}

bool IsBoxChecked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

void SetBoxCheck(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

// The first row with the id wins, so two rows for one control would leave the second one
// unreachable through this lookup.
const BoundRow* FindBoundRow(std::span<const BoundRow> rows, int id)
{
    for (const BoundRow& row : rows) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

const SettingsField* BoundField(const BoundRow& row)
{
    if (!row.field) {
        return nullptr;
    }
    return row.record == BoundRecord::DevOption ? FindDevOptionField(row.field) : FindSettingsField(row.field);
}

// Tells whether a row's field exists and has a type its control can show: numbers go with any kind
// of row, texts only with an Edit. A Spin over a text is therefore turned down.
bool IsBoundFieldFit(const BoundRow& row)
{
    const SettingsField* f = BoundField(row);
    if (!f) {
        return false;
    }
    switch (f->type) {
    case SettingsFieldType::U8:
    case SettingsFieldType::I8:
    case SettingsFieldType::U16:
    case SettingsFieldType::I16:
    case SettingsFieldType::I32:
    case SettingsFieldType::U32:
        return true;
    case SettingsFieldType::Text8:
    case SettingsFieldType::Text16:
        return row.kind == BoundKind::Edit;
    default:
        return false;
    }
}

// A row without a hook, or whose hook has no `offered` test, is offered.
bool IsRowOffered(const BoundRow& row) { return !row.hook || !row.hook->offered || row.hook->offered(); }

// Reads a field as a number. A row of the other record, an unknown field and a text all give 0, so
// 0 alone does not prove that a field was read. A U32 above 0x7FFFFFFF comes back negative:
// 0xFFFFFFFF gives -1.
template <typename Record>
LONG BoundValue(const Record& record, const BoundRow& row)
{
    const SettingsField* f = FieldIn<Record>(row);
    if (!f) {
        return 0;
    }
    const BYTE* at = BytesOf(record) + f->offset;
    switch (f->type) {
    case SettingsFieldType::U8:
        return *at;
    case SettingsFieldType::I8:
        return static_cast<int8_t>(*at);
    case SettingsFieldType::U16: {
        // Copied bytewise because a field's offset need not suit the alignment of its type.
        WORD v = 0;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    case SettingsFieldType::I16: {
        SHORT v = 0;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    case SettingsFieldType::I32:
    case SettingsFieldType::U32: {
        LONG v = 0;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    default:
        return 0;
    }
}

// Writes the low bits of the value without a range check: 300 into an 8-bit field leaves 44.
// ReadBoundRow tests numbers typed into an edit with TypeHolds before they get here. Texts and
// rows of the other record are left alone.
template <typename Record>
void SetBoundValue(Record& record, const BoundRow& row, LONG value)
{
    const SettingsField* f = FieldIn<Record>(row);
    if (!f) {
        return;
    }
    BYTE* at = BytesOf(record) + f->offset;
    switch (f->type) {
    case SettingsFieldType::U8:
    case SettingsFieldType::I8:
        *at = static_cast<BYTE>(value);
        break;
    case SettingsFieldType::U16:
    case SettingsFieldType::I16: {
        const auto v = static_cast<WORD>(value);
        std::memcpy(at, &v, sizeof v);
        break;
    }
    case SettingsFieldType::I32:
    case SettingsFieldType::U32:
        std::memcpy(at, &value, sizeof value);
        break;
    default:
        break;
    }
}

template <typename Record>
void ShowBoundRow(HWND page, const BoundRow& row, const Record& oem)
{
    const SettingsField* f = FieldIn<Record>(row);
    if (!f) {
        return;
    }
    switch (row.kind) {
    case BoundKind::Check:
        SetBoxCheck(page, row.id, BoundValue(oem, row) != 0);
        break;
    case BoundKind::Combo:
        SelectComboOption(page, row.id, BoundValue(oem, row));
        break;
    case BoundKind::List:
        SelectListOption(page, row.id, BoundValue(oem, row));
        break;
    case BoundKind::Edit:
    case BoundKind::Spin:
        if (f->type == SettingsFieldType::Text8 || f->type == SettingsFieldType::Text16) {
            ShowTextField(page, row.id, BytesOf(oem), *f);
        } else {
            SetDlgItemInt(page, row.id, static_cast<UINT>(BoundValue(oem, row)), IsSignedType(f->type));
            // The up-down control keeps a position of its own. Setting it along with the edit
            // makes the next arrow click start from the value shown.
            if (row.kind == BoundKind::Spin && row.hook && row.hook->upDown) {
                SendDlgItemMessageW(page, row.hook->upDown, UDM_SETPOS32, 0, BoundValue(oem, row));
            }
        }
        break;
    case BoundKind::Radio:
        // Given this row alone, the group routine can check the button when the field has its
        // value, but it cannot clear the others or uncheck this one. Callers that need the whole
        // group right use ShowBoundRows or pass all rows, as RunBoundChange does.
        ShowRadioGroup(page, {&row, 1}, row, oem);
        break;
    case BoundKind::Position:
        // The fit hook comes first, so the selection is made in the list as that hook leaves it.
        if (row.hook && row.hook->fit) {
            row.hook->fit(page, PageContext(page));
        }
        SendDlgItemMessageW(page, row.id, LB_SETCURSEL, static_cast<WPARAM>(BoundValue(oem, row)), 0);
        break;
    }
}

template <typename Record>
void ShowBoundRows(HWND page, std::span<const BoundRow> rows, const Record& oem)
{
    for (const BoundRow& row : rows) {
        if (!IsRowOffered(row)) {
            continue;
        }
        if (row.kind == BoundKind::Radio) {
            ShowRadioGroup(page, rows, row, oem);
        } else {
            ShowBoundRow(page, row, oem);
        }
    }
}

// Takes a control's state into the record and returns false when there is nothing usable: no
// selection, an unchecked radio button, or a number that is missing or out of range. The row's
// field then keeps its old value.
template <typename Record>
bool ReadBoundRow(HWND page, const BoundRow& row, Record& oem)
{
    const SettingsField* f = FieldIn<Record>(row);
    if (!f) {
        return false;
    }
    switch (row.kind) {
    case BoundKind::Check:
        SetBoundValue(oem, row, IsBoxChecked(page, row.id) ? 1 : 0);
        return true;
    case BoundKind::Combo:
        if (const BYTE* option = SelectedComboRow(page, row.id)) {
            SetBoundValue(oem, row, OptionRowIdAt(option));
            return true;
        }
        return false;
    case BoundKind::List:
        if (const BYTE* option = ListItemRow(page, row.id, SendDlgItemMessageW(page, row.id, LB_GETCURSEL, 0, 0))) {
            SetBoundValue(oem, row, OptionRowIdAt(option));
            return true;
        }
        return false;
    case BoundKind::Edit:
    case BoundKind::Spin: {
        if (f->type == SettingsFieldType::Text8 || f->type == SettingsFieldType::Text16) {
            return ReadTextField(page, row.id, BytesOf(oem), *f);
        }
        BOOL ok = FALSE;
        const UINT v = GetDlgItemInt(page, row.id, &ok, IsSignedType(f->type));
        // An edit passes through unfinished states while the user types. An empty one fails the
        // conversion, and 300 for a U8 field fails TypeHolds; neither reaches the record.
        if (!ok || !TypeHolds(f->type, static_cast<LONG>(v))) {
            return false;
        }
        SetBoundValue(oem, row, static_cast<LONG>(v));
        return true;
    }
    case BoundKind::Radio:
        // Only the checked button writes, so reading every row of a group in turn leaves the
        // checked button's value, whatever the order.
        if (IsDlgButtonChecked(page, row.id) == BST_CHECKED) {
            SetBoundValue(oem, row, row.value);
            return true;
        }
        return false;
    case BoundKind::Position: {
        const LRESULT index = SendDlgItemMessageW(page, row.id, LB_GETCURSEL, 0, 0);
        if (index < 0) {
            return false;
        }
        // A record beside the position is one of the settings'.
        if constexpr (std::is_same_v<Record, OEMDEV>) {
            // The record hook runs before the position is stored, and its false keeps the old
            // position, so the position does not move on without its record.
            if (row.hook && row.hook->record && !row.hook->record(page, index, oem)) {
                return false;
            }
        }
        SetBoundValue(oem, row, static_cast<LONG>(index));
        return true;
    }
    }
    return false;
}

// Rows that are not offered keep their stored values, and so do rows whose control gives nothing
// usable. No failure is reported.
template <typename Record>
void ReadBoundRows(HWND page, std::span<const BoundRow> rows, Record& oem)
{
    for (const BoundRow& row : rows) {
        if (IsRowOffered(row)) {
            ReadBoundRow(page, row, oem);
        }
    }
}

// Writes the control's state first and then asks the constraints. If they refuse, the old number
// goes back into the record and onto the control. The result compares numbers, so it means
// something only for rows with a numeric field.
template <typename Record>
bool ApplyBoundCheck(const PageDef& def, HWND page, const UICONTEXT* ctx, const BoundRow& row, Record& record)
{
    const LONG old = BoundValue(record, row);
    ReadBoundRow(page, row, record);
    if (IsChangeRefused(def, page, row.id)) {
        SetBoundValue(record, row, old);
        ShowBoundRow(page, row, record);
    }
    ShowPageHint(def, page, ctx);
    return BoundValue(record, row) != old;
}

// The row routines of both records.
#define BOUND_ROW_ROUTINES(Record)                                                                                     \
    template LONG BoundValue(const Record&, const BoundRow&);                                                          \
    template void SetBoundValue(Record&, const BoundRow&, LONG);                                                       \
    template void ShowBoundRow(HWND, const BoundRow&, const Record&);                                                  \
    template void ShowBoundRows(HWND, std::span<const BoundRow>, const Record&);                                       \
    template bool ReadBoundRow(HWND, const BoundRow&, Record&);                                                        \
    template void ReadBoundRows(HWND, std::span<const BoundRow>, Record&);                                             \
    template bool ApplyBoundCheck(const PageDef&, HWND, const UICONTEXT*, const BoundRow&, Record&);
// The template bodies exist only here, so other source files can link to the routines only for the
// records instantiated below. A new record type needs a line here, a BoundRecord value and a case
// in RecordKind.
BOUND_ROW_ROUTINES(OEMDEV)
BOUND_ROW_ROUTINES(DEVOPTION)
#undef BOUND_ROW_ROUTINES

void FillBoundCombo(HWND page, const BoundRow& row)
{
    const BoundHook* hook = row.hook;
    // The options function is required even when a fill hook does the filling; a combo without it
    // is left for the page to fill.
    if (row.kind != BoundKind::Combo || !hook || !hook->options) {
        return;
    }
    const UICONTEXT* ctx = PageContext(page);
    if (hook->fill) {
        hook->fill(page, ctx, row);
    } else {
        FillOptionCombo(page, row.id, hook->options(ctx), hook->itemHeight);
    }
}

void FillBoundCombos(HWND page, std::span<const BoundRow> rows)
{
    for (const BoundRow& row : rows) {
        if (IsRowOffered(row)) {
            FillBoundCombo(page, row);
        }
    }
}

// Gives 0 when the rows have no say: not a combo box, no such row, or no height in its hook.
// RunKitPageSwitch then turns to the page's own itemHeight hook.
UINT BoundItemHeight(std::span<const BoundRow> rows, const MEASUREITEMSTRUCT* item)
{
    if (item->CtlType != ODT_COMBOBOX) {
        return 0;
    }
    const BoundRow* row = FindBoundRow(rows, static_cast<int>(item->CtlID));
    return row && row->kind == BoundKind::Combo && row->hook && row->hook->itemHeight > 0
               ? static_cast<UINT>(row->hook->itemHeight)
               : 0;
}

// Carries a page's request into a SettingChange and applies it. The afterChange hook runs whether
// or not anything changed, so it also gets to tidy up after a refused change.
bool RunPageChange(const KitPage& kit, HWND page, UINT ctrl, PageChange request)
{
    SettingChange change = KitSettingChange(kit.def, page, ctrl, request.fields, kit.refresh);
    change.publicFields = request.publicFields;
    change.hold4 = request.hold4;
    change.hold8 = request.hold8;
    change.write = std::move(request.write);
    change.reset = std::move(request.reset);
    change.pictures = request.pictures;
    change.edit = request.edit;
    const bool changed = ApplySettingChangeCompared(change, request.rules);
    if (kit.afterChange) {
        kit.afterChange(page, PageContext(page));
    }
    return changed;
}

// Turns one row into a change request and returns whether the settings changed. Only rows of
// OEMDEV fields qualify. The request holds spans of local arrays and references to the row and the
// kit, so these must live until RunPageChange returns.
bool RunBoundChange(const KitPage& kit, HWND page, const BoundRow& row)
{
    const SettingsField* f = FieldIn<OEMDEV>(row);
    if (!f) {
        return false;
    }
    const BoundHook* hook = row.hook;
    const bool also = hook && hook->alsoWrite;
    // Lists every span the write may touch: the row's field, the field alsoWrite sets, and the
    // fields its record hook fills. A hook that writes elsewhere must name that span too, or the
    // change is described incompletely.
    std::vector<FieldSpan> fields = {{f->offset, f->width}};
    if (also) {
        fields.push_back(hook->alsoField);
    }
    if (hook) {
        fields.insert(fields.end(), hook->recordFields.begin(), hook->recordFields.end());
    }
    // kPictureItself means the control is its own picture; any other nonzero value is a control
    // id. An array cannot be empty, so with no picture it holds a 0 that the span below leaves out
    // by having length 0.
    const int pictures[] = {hook && hook->picture == kPictureItself ? row.id : hook ? hook->picture : 0};
    PageChange request;
    request.fields = fields;
    request.hold4 = row.hold4;
    request.hold8 = row.hold8;
    request.pictures = std::span<const int>(pictures, hook && hook->picture ? 1 : 0);
    request.edit = row.kind == BoundKind::Edit || row.kind == BoundKind::Spin;
    request.write = [page, &row, also](OEMDEV& oem, DEVMODEW*) {
        ReadBoundRow(page, row, oem);
        if (also) {
            row.hook->alsoWrite(oem);
        }
    };
    // Shows the stored value again. The settings are fetched when the callback runs, not when it
    // is made, and a radio button needs all rows so that its neighbours are set as well.
    request.reset = [page, &kit, &row] {
        const OEMDEV* oem = GetSheetOEMDev(PageContext(page));
        if (!oem) {
            return;
        }
        if (row.kind == BoundKind::Radio) {
            ShowRadioGroup(page, kit.rows, row, *oem);
        } else {
            ShowBoundRow(page, row, *oem);
        }
    };
    const bool changed = RunPageChange(kit, page, static_cast<UINT>(row.id), std::move(request));
    // Unlike afterChange, which has already run inside RunPageChange, this hook is called only for
    // a real change.
    if (changed && hook && hook->changed) {
        hook->changed(page, PageContext(page));
    }
    return changed;
}

// Returns TRUE once a bound control's notification has been taken up, even if the change is then
// refused. FALSE leaves the message to the caller; that includes rows of DEVOPTION, which have no
// change path here.
BOOL RunBoundCommand(const KitPage& kit, HWND page, WPARAM wParam)
{
    const BoundRow* row = FindBoundRow(kit.rows, LOWORD(wParam));
    if (!row || !IsRowOffered(*row) || row->record != BoundRecord::Settings) {
        return FALSE;
    }
    const UINT code = HIWORD(wParam);
    bool due = false;
    switch (row->kind) {
    case BoundKind::Check:
    case BoundKind::Radio:
        due = code == BN_CLICKED;
        break;
    case BoundKind::Combo:
        due = code == CBN_SELENDOK;
        break;
    case BoundKind::List:
    case BoundKind::Position:
        due = code == LBN_SELCHANGE;
        break;
    case BoundKind::Edit:
    case BoundKind::Spin:
        // EN_CHANGE comes for text set by code as well as for typing, so showing a value in an
        // edit also sends this notification. Check boxes, radio buttons and list boxes do not
        // notify when code sets them.
        due = code == EN_CHANGE;
        break;
    }
    if (!due) {
        return FALSE;
    }
    RunBoundChange(kit, page, *row);
    return TRUE;
}

// Copies the defaults into the fields that differ and returns the rows concerned. The pointers
// refer to the caller's rows, which must outlive the result.
std::vector<const BoundRow*> TakeBoundDefaults(std::span<const BoundRow> rows, OEMDEV& oem, const OEMDEV& defaults)
{
    std::vector<const BoundRow*> taken;
    for (const BoundRow& row : rows) {
        const SettingsField* f = FieldIn<OEMDEV>(row);
        // A `restored` test that returns false keeps this row out of the reset. Another row on the
        // same field can still bring the default in.
        if (row.hook && row.hook->restored && !row.hook->restored()) {
            continue;
        }
        if (f && std::memcmp(reinterpret_cast<const BYTE*>(&oem) + f->offset,
                             reinterpret_cast<const BYTE*>(&defaults) + f->offset, f->width) != 0) {
            taken.push_back(&row);
        }
    }
    // Copying waits until all rows have been compared. Radio buttons share one field: with a
    // stored 2 and a default of 0, copying at the first button would make the others look
    // unchanged and drop them from the result.
    for (const BoundRow* row : taken) {
        const SettingsField* f = FieldIn<OEMDEV>(*row);
        std::memcpy(reinterpret_cast<BYTE*>(&oem) + f->offset, reinterpret_cast<const BYTE*>(&defaults) + f->offset,
                    f->width);
    }
    return taken;
}
