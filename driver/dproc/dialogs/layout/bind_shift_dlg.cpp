// The binding shift dialog (template 117): the binding margin of the front and the back in whole
// millimetres or hundredths of an inch, both forms always stored, parallel or automatic.
#include <iterator>

#include "common/paper/paper_geometry.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/layout/bind_shift_ids.h"
#include "dproc/dialogs/layout/layout_dialogs.h"
#include "dproc/dialogs/layout/shift_dlg_state.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/preview/paper_view/paper_view.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/sheet/text_utils.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/edit_limits.h"
#include "dproc/store/layout_bounds.h"
#include "winplat/commctrl.h"

namespace {

// Edits the binding margin of the front and the back, writing straight into the settings that
// Oem() looks up. OnCommand and OnSpin pass control messages to handlers, which store through
// StoreSide, ask DoConstraints when a choice changes, and redraw through SetRanges, ShowValue and
// EnableBack. They share g_state: its ready flag is set at the end of OnInit, and its spinEcho
// flag marks text that came from a spin step. Setting an edit's text raises EN_CHANGE, so showing
// a value in a ready dialog runs OnEditChange too. Texts are parsed in the unit held in the
// settings, so that unit and the texts on screen have to change together.
constexpr int kEditChars = 64;
// Filled with two numbers, the lower and the upper limit in whole millimetres.
constexpr int kMsgRangeMm = 40;
// Filled with four numbers, each limit being split into whole inches and hundredths.
constexpr int kMsgRangeInch = 41;

// One side: its controls, its limits and its two fields.
struct BindSide {
    int edit, spin, range;
    // The limit functions give whole millimetres; Limits converts them when the unit is inches.
    LONG (*lower)();
    LONG (*upper)();
    // Pointers to members, so that the same code can serve the front and the back. The two fields
    // hold one margin in two units and have to be written together.
    SHORT OEMDEV::*mm;
    SHORT OEMDEV::*inch;
};
constexpr BindSide kFront = {IDC_BINDSHIFT_FRONT_EDIT, IDC_BINDSHIFT_FRONT_SPIN, IDC_BINDSHIFT_FRONT_RANGE,
                             GetBindShiftFrontMin,     GetBindShiftFrontMax,     &OEMDEV::nBindingUp,
                             &OEMDEV::nBindingUp_Inch};
constexpr BindSide kBack = {IDC_BINDSHIFT_BACK_EDIT,   IDC_BINDSHIFT_BACK_SPIN, IDC_BINDSHIFT_BACK_RANGE,
                            GetBindShiftBackMin,       GetBindShiftBackMax,     &OEMDEV::nBindingDown,
                            &OEMDEV::nBindingDown_Inch};

// Controls that LockSubDlg handles, ended by 0. The picture and the stop icon are not in it. A new
// input control has to be added here, or the lock will not reach it.
constexpr LONG kLockList[] = {
    1235,
    IDC_BINDSHIFT_MODE_GROUP,
    IDC_BINDSHIFT_PARALLEL,
    IDC_BINDSHIFT_AUTO,
    IDC_BINDSHIFT_FRONT_LABEL,
    IDC_BINDSHIFT_FRONT_EDIT,
    IDC_BINDSHIFT_FRONT_SPIN,
    IDC_BINDSHIFT_FRONT_RANGE,
    IDC_BINDSHIFT_BACK_LABEL,
    IDC_BINDSHIFT_BACK_EDIT,
    IDC_BINDSHIFT_BACK_SPIN,
    IDC_BINDSHIFT_BACK_RANGE,
    IDC_BINDSHIFT_SAME,
    IDC_BINDSHIFT_UNIT_GROUP,
    IDC_BINDSHIFT_MM,
    IDC_BINDSHIFT_INCH,
    IDC_BINDSHIFT_DEFAULT,
    0,
};
// Pairs of control id and help topic, ended by a pair of zeros.
const DWORD kHelpMap[] = {
    IDC_BINDSHIFT_MODE_GROUP,
    2340,
    IDC_BINDSHIFT_PICTURE,
    2340,
    IDC_BINDSHIFT_PARALLEL,
    2340,
    IDC_BINDSHIFT_AUTO,
    2340,
    IDC_BINDSHIFT_FRONT_LABEL,
    2300,
    IDC_BINDSHIFT_FRONT_EDIT,
    2300,
    IDC_BINDSHIFT_FRONT_SPIN,
    2300,
    IDC_BINDSHIFT_FRONT_RANGE,
    2300,
    IDC_BINDSHIFT_BACK_LABEL,
    2310,
    IDC_BINDSHIFT_STOP_ICON,
    2310,
    IDC_BINDSHIFT_BACK_EDIT,
    2310,
    IDC_BINDSHIFT_BACK_SPIN,
    2310,
    IDC_BINDSHIFT_BACK_RANGE,
    2310,
    IDC_BINDSHIFT_SAME,
    2320,
    IDC_BINDSHIFT_UNIT_GROUP,
    2330,
    IDC_BINDSHIFT_MM,
    2330,
    IDC_BINDSHIFT_INCH,
    2330,
    IDC_BINDSHIFT_DEFAULT,
    9510,
    1069,
    0xFFFFFFFF,
    0,
    0,
};

ShiftDlgState g_state;

// Looked up on each call instead of being kept in g_state. The result can be null, which StoreSide
// and DrawPicture check for.
OEMDEV* Oem() { return GetSheetOEMDev(g_state.ctx); }
bool Inch(const OEMDEV* oem) { return oem->byBindingUnit == 1; }

// The side's limits in the stored unit (hundredths of an inch turned inwards), held in 16 bits.
void Limits(const BindSide& side, bool inch, int64_t* lower, int64_t* upper)
{
    // Clamped before the conversion as well as after it, so that the limits in both units fit the
    // SHORT fields they guard.
    const int64_t lo = ClampToShort(side.lower());
    const int64_t hi = ClampToShort(side.upper());
    *lower = inch ? ClampToShort(BindShiftLowerToInch(lo)) : lo;
    *upper = inch ? ClampToShort(BindShiftUpperToInch(hi)) : hi;
}

void FormatValue(int64_t value, bool inch, LPWSTR text, int count)
{
    if (inch) {
        // Inches are held as hundredths, so 125 stands for 1.25.
        FormatDecimal2(static_cast<LONG>(value), text, count);
    } else {
        // wsprintfW takes no buffer size, so the number goes into a local array first. A LONG
        // needs at most 11 characters and the terminator, which fits in 16; the copy is then cut
        // to the caller's count.
        WCHAR t[16];
        wsprintfW(t, u"%d", static_cast<LONG>(value));
        lstrcpynW(text, t, count);
    }
}

// Whole millimetres typed (digits only after trimming) or hundredths of an inch.
LONG ParseValue(LPCWSTR text, bool inch) { return inch ? ParseDecimal2(text) : ParseDecimal2(text) / 100; }

void SetRanges()
{
    // Everything below depends on the unit, so this has to run again whenever byBindingUnit
    // changes.
    const bool inch = Inch(Oem());
    for (const BindSide* side : {&kFront, &kBack}) {
        int64_t lower = 0;
        int64_t upper = 0;
        Limits(*side, inch, &lower, &upper);
        WCHAR lo[16];
        WCHAR hi[16];
        FormatValue(lower, inch, lo, 16);
        FormatValue(upper, inch, hi, 16);
        // The edit accepts as many characters as the longer limit has. With limits of 0 and 30 mm
        // the texts have one and two characters, so two can be typed. EM_LIMITTEXT restrains
        // typing only, not text set by the program.
        const int longest = lstrlenW(lo) > lstrlenW(hi) ? lstrlenW(lo) : lstrlenW(hi);
        SendDlgItemMessageW(g_state.dialog, side->edit, EM_LIMITTEXT, static_cast<WPARAM>(longest), 0);
        // The spin counts in the stored unit itself, so one position is 1 mm or 0.01 inch.
        SendDlgItemMessageW(g_state.dialog, side->spin, UDM_SETRANGE32, static_cast<WPARAM>(lower),
                            static_cast<LPARAM>(upper));
        WCHAR range[48];
        if (inch) {
            // Limits of 0 and 118 hundredths give "inch [0.00...1.18]"; the %02d keeps the leading
            // zero of a remainder such as 5.
            wsprintfW(range, u"inch [%d.%02d...%d.%02d]", static_cast<LONG>(lower / 100),
                      static_cast<LONG>(lower % 100), static_cast<LONG>(upper / 100), static_cast<LONG>(upper % 100));
        } else {
            wsprintfW(range, u"mm [%d...%d]", static_cast<LONG>(lower), static_cast<LONG>(upper));
        }
        SetDlgItemTextW(g_state.dialog, side->range, range);
    }
}

void ShowValue(const BindSide& side)
{
    const OEMDEV* oem = Oem();
    const bool inch = Inch(oem);
    // Shows the field of the current unit as stored, without converting from the other one, so
    // that merely showing a value adds no rounding.
    const int64_t value = inch ? oem->*side.inch : oem->*side.mm;
    WCHAR text[kEditChars];
    FormatValue(value, inch, text, kEditChars);
    SetDlgItemTextW(g_state.dialog, side.edit, text);
    // The position is set explicitly because OnEditChange, which would also move the spin, does
    // not run before the dialog is ready.
    SendDlgItemMessageW(g_state.dialog, side.spin, UDM_SETPOS32, 0, static_cast<LPARAM>(value));
}

// Reads the side's edit and stores it in both units. Returns false and leaves the settings alone
// when the edit is empty, or when the value is out of range and clamp is false. With limits of 0
// and 30 mm, a typed 35 is refused without clamp and stored as 30 with it.
bool StoreSide(const BindSide& side, bool clamp)
{
    OEMDEV* oem = Oem();
    WCHAR text[kEditChars];
    ReadDlgEditText(g_state.dialog, side.edit, text, kEditChars);
    if (!oem || text[0] == 0) {
        return false;
    }
    // The unit comes from the settings and not from the radio buttons. OnUnitSwitch relies on
    // this, since the radio has already moved while the texts are still in the old unit.
    const bool inch = Inch(oem);
    int64_t lower = 0;
    int64_t upper = 0;
    Limits(side, inch, &lower, &upper);
    int64_t value = ParseValue(text, inch);
    if (value < lower || value > upper) {
        if (!clamp) {
            return false;
        }
        value = ClampToRange(value, lower, upper);
    }
    // The field of the shown unit gets the typed value and the other field is derived from it, so
    // rounding falls on the unit that is not on screen.
    if (inch) {
        oem->*side.inch = ClampToShort(value);
        oem->*side.mm = ClampToShort(BindShiftInchToMm(value));
    } else {
        oem->*side.mm = ClampToShort(value);
        oem->*side.inch = ClampToShort(BindShiftMmToInch(value));
    }
    return true;
}

// Copies both units, so no conversion is involved and the two sides end up exactly equal.
void BackTakesFront(OEMDEV* oem)
{
    oem->nBindingDown = oem->nBindingUp;
    oem->nBindingDown_Inch = oem->nBindingUp_Inch;
}

void EnableBack()
{
    const OEMDEV* oem = Oem();
    // An nDuplex of 1 means one-sided printing, where there is no back to shift. The "same" box
    // then goes grey too, not just the back's controls.
    const bool duplex = oem->nDuplex != 1;
    EnableDlgItemIfVisible(g_state.dialog, IDC_BINDSHIFT_SAME, duplex);
    for (int id :
         {IDC_BINDSHIFT_BACK_LABEL, IDC_BINDSHIFT_BACK_EDIT, IDC_BINDSHIFT_BACK_SPIN, IDC_BINDSHIFT_BACK_RANGE}) {
        EnableDlgItemIfVisible(g_state.dialog, id, duplex && oem->bBindingSame == 0);
    }
    // Has to come after the enabling above, which would otherwise switch locked controls on again.
    LockSubDlg(g_state.dialog, g_state.ctx, kLockList);
}

// Sets the buttons from the settings, which also takes back a click that the constraints refused.
// CheckRadioButton clears a whole range of ids, so the two ids of each pair must stay next to each
// other.
void ShowRadios()
{
    const OEMDEV* oem = Oem();
    CheckRadioButton(g_state.dialog, IDC_BINDSHIFT_MM, IDC_BINDSHIFT_INCH,
                     Inch(oem) ? IDC_BINDSHIFT_INCH : IDC_BINDSHIFT_MM);
    CheckRadioButton(g_state.dialog, IDC_BINDSHIFT_PARALLEL, IDC_BINDSHIFT_AUTO,
                     oem->nBindingMode == 1 ? IDC_BINDSHIFT_AUTO : IDC_BINDSHIFT_PARALLEL);
    CheckDlgButton(g_state.dialog, IDC_BINDSHIFT_SAME, oem->bBindingSame ? BST_CHECKED : BST_UNCHECKED);
}

// Handlers store the new value before calling this, because the rules get a control id and no
// value. An id of 0 is passed when no single control caused the check.
LONG Constrain(int ctrlId) { return DoConstraints(FALSE, g_state.dialog, g_state.toolWnd, ctrlId, -1); }
// With either result the caller has to put the old value back itself.
bool Undone(LONG result) { return result == CST_DECLINED || result == CST_REFUSED; }
void ShowHint() { DispHintControl(g_state.dialog, g_state.ctx, IDD_BIND_SHIFT); }
bool Checked(int id) { return IsDlgButtonChecked(g_state.dialog, id) == BST_CHECKED; }

void ShowRangeMessage(const BindSide& side)
{
    const bool inch = Inch(Oem());
    int64_t lower = 0;
    int64_t upper = 0;
    Limits(side, inch, &lower, &upper);
    if (inch) {
        // An upper limit of 118 is passed as 1 and 18.
        const LONG n[] = {static_cast<LONG>(lower / 100), static_cast<LONG>(lower % 100),
                          static_cast<LONG>(upper / 100), static_cast<LONG>(upper % 100)};
        ShowRangeMessage(g_state.dialog, kMsgRangeInch, n, 4);
    } else {
        const LONG n[] = {static_cast<LONG>(lower), static_cast<LONG>(upper)};
        ShowRangeMessage(g_state.dialog, kMsgRangeMm, n, 2);
    }
    // Puts the user back in the edit that has to be corrected.
    SetFocusToDlgItem(g_state.dialog, side.edit);
}

void OnOk()
{
    OEMDEV* oem = Oem();
    // The unit has to be stored before StoreSide runs, since that is the unit the texts are parsed
    // in.
    oem->byBindingUnit = Checked(IDC_BINDSHIFT_MM) ? 0 : 1;
    oem->bBindingSame = Checked(IDC_BINDSHIFT_SAME) ? 1 : 0;
    // No clamping here: a bad value is reported and the function returns without confirming,
    // rather than silently changing what the user typed.
    if (!StoreSide(kFront, false)) {
        ShowRangeMessage(kFront);
        return;
    }
    // When the sides are the same, the back's edit is not read at all, so its text cannot block
    // OK.
    if (oem->bBindingSame) {
        BackTakesFront(oem);
    } else if (!StoreSide(kBack, false)) {
        ShowRangeMessage(kBack);
        return;
    }
    oem->nBindingMode = Checked(IDC_BINDSHIFT_PARALLEL) ? 0 : 1;
    ConfirmSubDlg(g_state.dialog);
}

void OnEditChange(const BindSide& side)
{
    const bool inch = Inch(Oem());
    WCHAR text[kEditChars];
    ReadDlgEditText(g_state.dialog, side.edit, text, kEditChars);
    TrimNumericEditText(g_state.dialog, side.edit, text, FALSE, inch);
    // The text came from OnSpin, so the spin already stands at this value. The flag is cleared
    // here, before the back's edit is set below, because that raises a nested EN_CHANGE whose
    // handler must still move the back's spin.
    if (g_state.spinEcho) {
        g_state.spinEcho = false;
    } else {
        // Millimetres are parsed as tenths and rounded: "12" gives 120, then 125 / 10 = 12.
        const LONG pos = inch ? ParseDecimal2(text) : (ParseDecimal1(text) + 5) / 10;
        SendDlgItemMessageW(g_state.dialog, side.spin, UDM_SETPOS32, 0, pos);
    }
    // The result is ignored on purpose: while a text is empty or out of range, the last stored
    // value stays in force, and OnOk does the reporting.
    StoreSide(side, false);
    if (&side == &kFront && Oem()->bBindingSame) {
        // Setting the text raises EN_CHANGE for the back's edit, and that call stores the back and
        // moves its spin.
        SetDlgItemTextW(g_state.dialog, kBack.edit, text);
    }
}

void OnSpin(HWND, const NMUPDOWN* ud)
{
    for (const BindSide* side : {&kFront, &kBack}) {
        if (static_cast<int>(ud->hdr.idFrom) != side->spin) {
            continue;
        }
        const int64_t value = SpinStepPosition(ud);
        WCHAR text[kEditChars];
        FormatValue(value, Inch(Oem()), text, kEditChars);
        // Raised only around SetDlgItemTextW, which delivers EN_CHANGE before it returns. Clearing
        // it afterwards covers the case where no handler consumed it, so that the next typed text
        // is not mistaken for a spin step.
        g_state.spinEcho = true;
        SetDlgItemTextW(g_state.dialog, side->edit, text);
        g_state.spinEcho = false;
    }
}

void OnUnitSwitch(int ctrlId)
{
    OEMDEV* oem = Oem();
    // Takes in the texts while the settings still name the unit they were typed in; after the
    // switch below the same digits would be read as another length. Clamping leaves a value within
    // limits to convert.
    StoreSide(kFront, true);
    StoreSide(kBack, true);
    const BYTE old = oem->byBindingUnit;
    oem->byBindingUnit = Checked(IDC_BINDSHIFT_MM) ? 0 : 1;
    if (Undone(Constrain(ctrlId))) {
        oem->byBindingUnit = old;
        ShowRadios();
    }
    ShowHint();
    // From here on the same steps serve both outcomes, as they follow whichever unit the settings
    // now hold.
    SetRanges();
    ShowValue(kFront);
    ShowValue(kBack);
    // Stores again from the texts now shown, so that the field of the other unit matches the
    // rounded figure on screen.
    StoreSide(kFront, true);
    StoreSide(kBack, true);
    ShowValue(kFront);
    ShowValue(kBack);
    EnableBack();
}

void OnModeChange(int ctrlId)
{
    OEMDEV* oem = Oem();
    const BYTE old = oem->nBindingMode;
    oem->nBindingMode = Checked(IDC_BINDSHIFT_PARALLEL) ? 0 : 1;
    if (Undone(Constrain(ctrlId))) {
        oem->nBindingMode = old;
        ShowRadios();
    }
    ShowHint();
    EnableBack();
    // The picture depends on the mode and is owner-drawn, so it changes only when repainted.
    InvalidateRect(GetDlgItem(g_state.dialog, IDC_BINDSHIFT_PICTURE), nullptr, TRUE);
}

void OnSameChange()
{
    OEMDEV* oem = Oem();
    const BYTE old = oem->bBindingSame;
    oem->bBindingSame = Checked(IDC_BINDSHIFT_SAME) ? 1 : 0;
    if (Undone(Constrain(IDC_BINDSHIFT_SAME))) {
        oem->bBindingSame = old;
        ShowRadios();
    }
    ShowHint();
    // Ticking the box overwrites the back with the front. Unticking copies nothing: the back keeps
    // its present values and becomes editable again.
    if (oem->bBindingSame) {
        BackTakesFront(oem);
    }
    ShowValue(kBack);
    EnableBack();
}

void ShowAll()
{
    // The ranges go first, because an up-down control pulls a position outside its range to the
    // nearest limit.
    SetRanges();
    ShowValue(kFront);
    ShowValue(kBack);
    ShowRadios();
    EnableBack();
}

void OnDefault()
{
    SetFocusToDlgItem(g_state.dialog, IDC_BINDSHIFT_DEFAULT);
    OEMDEV* oem = Oem();
    OEMDEV def{};
    if (GetSheetDefaultOEMDev(g_state.ctx, &def)) {
        oem->nBindingMode = def.nBindingMode;
        oem->bBindingSame = def.bBindingSame;
        oem->nBindingUp = def.nBindingUp;
        oem->nBindingDown = def.nBindingDown;
        // The inch fields are worked out from the default millimetres, not copied from the
        // default's own inch fields, so the two units agree.
        oem->nBindingUp_Inch = ClampToShort(BindShiftMmToInch(def.nBindingUp));
        oem->nBindingDown_Inch = ClampToShort(BindShiftMmToInch(def.nBindingDown));
        if (oem->bBindingSame) {
            BackTakesFront(oem);
        }
        oem->byBindingUnit = def.byBindingUnit;
    }
    ShowAll();
    Constrain(0);
    ShowHint();
    // Repeated because the constraint check ran after ShowAll had set the enabling.
    EnableBack();
}

// The picture of the shift: by mode, sheet orientation and binding edge.
void DrawPicture(const DRAWITEMSTRUCT* item)
{
    const OEMDEV* oem = Oem();
    if (!oem) {
        return;
    }
    // Parallel mode, portrait and edge code 16 give image 1025 and mask 1037.
    const UINT image = BindShiftPictureId(oem->nBindingMode, IsSheetPortrait(oem, FALSE) != FALSE,
                                          GetBindingEdgeCode(GetModelInfo(), oem->nOrientation, oem));
    DrawPicturePair(item, image, image + IDB_BINDSHIFT_MASK_OFFSET);
}

BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    if (!StartShiftDlg(g_state, dialog, ctx, IDD_BIND_SHIFT, DT_Dlg_SetBindShift)) {
        return TRUE;
    }
    OEMDEV* oem = Oem();
    // The rules run before the controls are filled, so the first display shows settings that have
    // passed them.
    Constrain(0);
    ShowHint();
    // The backup was taken before this (SubDlgBackupHook), so Cancel undoes the simplex change.
    if (oem->nDuplex == 1) {
        oem->bBindingSame = 1;
        BackTakesFront(oem);
    }
    // The buddy ties each spin to its edit by handle, so the link does not depend on the order of
    // the controls in the template.
    SendDlgItemMessageW(dialog, kFront.spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kFront.edit)),
                        0);
    SendDlgItemMessageW(dialog, kBack.spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kBack.edit)), 0);
    SendDlgItemMessageW(dialog, kFront.spin, UDM_SETBASE, 10, 0);
    SendDlgItemMessageW(dialog, kBack.spin, UDM_SETBASE, 10, 0);
    ShowAll();
    // Set last, so that the EN_CHANGE messages raised by ShowAll are not handled as typing.
    g_state.ready = true;
    return TRUE;
}

BOOL OnCommand(HWND, WORD id, WORD code)
{
    switch (id) {
    case IDOK:
        OnOk();
        return TRUE;
    case IDC_BINDSHIFT_DEFAULT:
        OnDefault();
        return TRUE;
    case IDC_BINDSHIFT_MM:
    case IDC_BINDSHIFT_INCH:
        // Other notifications of a known control are swallowed without action.
        if (code == BN_CLICKED) {
            OnUnitSwitch(id);
        }
        return TRUE;
    case IDC_BINDSHIFT_PARALLEL:
    case IDC_BINDSHIFT_AUTO:
        if (code == BN_CLICKED) {
            OnModeChange(id);
        }
        return TRUE;
    case IDC_BINDSHIFT_SAME:
        if (code == BN_CLICKED) {
            OnSameChange();
        }
        return TRUE;
    case IDC_BINDSHIFT_FRONT_EDIT:
        if (code == EN_CHANGE) {
            OnEditChange(kFront);
        }
        return TRUE;
    case IDC_BINDSHIFT_BACK_EDIT:
        if (code == EN_CHANGE) {
            OnEditChange(kBack);
        }
        return TRUE;
    default:
        // Ids not handled here, Cancel among them, are left to the caller.
        return FALSE;
    }
}

// The picture, while the state is this dialog's.
BOOL DrawOwnItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    if (g_state.dialog != dialog || item->CtlID != IDC_BINDSHIFT_PICTURE) {
        return FALSE;
    }
    DrawPicture(item);
    return TRUE;
}

BOOL IsReady(HWND dialog) { return IsShiftDlgReady(g_state, dialog); }
void OnDestroy(HWND dialog) { EndShiftDlg(g_state, dialog); }

constexpr int kSpins[] = {IDC_BINDSHIFT_FRONT_SPIN, IDC_BINDSHIFT_BACK_SPIN, 0};

// Commands and spin steps only while its state is this dialog's and ready (which stands for the
// sheet's settings too); no hint icon of the frame's.
const SubDlgClass kDialog{
    .frame = {.templateId = IDD_BIND_SHIFT, .onDestroy = OnDestroy, .ownReadyState = true},
    .onInit = OnInit,
    .helpContext = IDH_BIND_SHIFT,
    .onCommand = OnCommand,
    .spins = kSpins,
    .onSpin = OnSpin,
    .stopIconId = IDC_BINDSHIFT_STOP_ICON,
    .drawOwn = DrawOwnItem,
    .helpMap = kHelpMap,
    .commandsWithoutSettings = true,
    .isReady = IsReady,
    .noHintIcon = true,
};

}  // namespace

// Base ids lie three apart, so base - 1 to base + 1 never overlap: 1024 to 1026 for parallel
// portrait, 1027 to 1029 for parallel landscape, up to 1035. The twelve masks follow from 1036,
// which is why the mask offset is 12.
UINT BindShiftPictureId(BYTE bindingMode, bool portrait, BYTE edge)
{
    const UINT base = bindingMode == 1
                          ? (portrait ? IDB_BINDSHIFT_AUTO_PORTRAIT : IDB_BINDSHIFT_AUTO_LANDSCAPE)
                          : (portrait ? IDB_BINDSHIFT_PARALLEL_PORTRAIT : IDB_BINDSHIFT_PARALLEL_LANDSCAPE);
    return edge == 16 ? base : edge == 17 ? base + 1 : base - 1;
}

INT_PTR CALLBACK Prc_DlgSetBindShiftProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
