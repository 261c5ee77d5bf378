// The image shift dialog (template 182): the shift of the printed image on the front and the back,
// both units always stored, the edits showing the unit of byImageShiftUnit.
#include <cstdlib>
#include <iterator>

#include "common/model/model_info.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/layout/image_shift_ids.h"
#include "dproc/dialogs/layout/layout_dialogs.h"
#include "dproc/dialogs/layout/shift_dlg_state.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/sheet/text_utils.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/edit_limits.h"
#include "dproc/store/layout_bounds.h"
#include "winplat/commctrl.h"

namespace {

// Edits four shifts, horizontal and vertical for front and back, with their directions, the unit
// and the choice between driver and printer setup. The tables kValues and kPairs let the same code
// serve every side and direction. Handlers write into the settings found by Oem(): numbers through
// StoreValue, choices through ChangeChoice, which asks the constraints and undoes a refusal. While
// the automatic box is ticked, a front change is carried to the back by BackFollowsFront. Setting
// an edit's text raises EN_UPDATE and so runs OnValueTyped once g_state is ready, which makes the
// unit, the radios and the texts depend on being changed in the right order.
constexpr int kEditChars = 64;  // an edit is read up to 63 characters
// Filled with two numbers, the limits in whole millimetres.
constexpr LONG kMsgRangeMm = 42;
// Filled with four numbers, each limit being split into whole inches and thousandths.
constexpr LONG kMsgRangeInch = 43;

// One of the four values: its controls, its side and direction, its model limits.
struct ShiftValue {
    int edit, spin, range;
    bool back;
    bool vertical;
    // The limit functions give tenths of a millimetre, the unit of nX and nY; Limits converts them
    // for inches.
    LONG (*lower)();
    LONG (*upper)();
};
// The order has to match the enum below, because BackFollowsFront, OnValueTyped and kSpins pick
// rows by those names.
constexpr ShiftValue kValues[] = {
    {IDC_IMGSHIFT_FRONT_H_EDIT, IDC_IMGSHIFT_FRONT_H_SPIN, IDC_IMGSHIFT_FRONT_H_RANGE, false, false,
     GetImgShiftFrontHMin, GetImgShiftFrontHMax},
    {IDC_IMGSHIFT_FRONT_V_EDIT, IDC_IMGSHIFT_FRONT_V_SPIN, IDC_IMGSHIFT_FRONT_V_RANGE, false, true,
     GetImgShiftFrontVMin, GetImgShiftFrontVMax},
    {IDC_IMGSHIFT_BACK_H_EDIT, IDC_IMGSHIFT_BACK_H_SPIN, IDC_IMGSHIFT_BACK_H_RANGE, true, false, GetImgShiftBackHMin,
     GetImgShiftBackHMax},
    {IDC_IMGSHIFT_BACK_V_EDIT, IDC_IMGSHIFT_BACK_V_SPIN, IDC_IMGSHIFT_BACK_V_RANGE, true, true, GetImgShiftBackVMin,
     GetImgShiftBackVMax},
};
enum { kFrontH, kFrontV, kBackH, kBackV };

// The direction radio pairs: {first, second, back side, vertical}.
struct DirectionPair {
    int first, second;
    bool back;
    bool vertical;
};
// The first button of a pair stands for direction byte 0 and the second for 1.
constexpr DirectionPair kPairs[] = {
    {IDC_IMGSHIFT_FRONT_LEFT, IDC_IMGSHIFT_FRONT_RIGHT, false, false},
    {IDC_IMGSHIFT_FRONT_TOP, IDC_IMGSHIFT_FRONT_BOTTOM, false, true},
    {IDC_IMGSHIFT_BACK_LEFT, IDC_IMGSHIFT_BACK_RIGHT, true, false},
    {IDC_IMGSHIFT_BACK_TOP, IDC_IMGSHIFT_BACK_BOTTOM, true, true},
};

// The unit controls are listed with the front, so they follow the driver or printer choice but
// stay usable in one-sided printing.
constexpr int kFrontControls[] = {
    IDC_IMGSHIFT_UNIT_LABEL,    IDC_IMGSHIFT_MM,
    IDC_IMGSHIFT_INCH,          IDC_IMGSHIFT_FRONT_GROUP,
    IDC_IMGSHIFT_FRONT_LEFT,    IDC_IMGSHIFT_FRONT_RIGHT,
    IDC_IMGSHIFT_FRONT_H_EDIT,  IDC_IMGSHIFT_FRONT_H_SPIN,
    IDC_IMGSHIFT_FRONT_H_RANGE, IDC_IMGSHIFT_FRONT_TOP,
    IDC_IMGSHIFT_FRONT_BOTTOM,  IDC_IMGSHIFT_FRONT_V_EDIT,
    IDC_IMGSHIFT_FRONT_V_SPIN,  IDC_IMGSHIFT_FRONT_V_RANGE,
};
// The automatic box is left out because it must stay enabled while it disables these;
// ApplyEnabling handles it on its own.
constexpr int kBackControls[] = {
    IDC_IMGSHIFT_BACK_GROUP,  IDC_IMGSHIFT_BACK_LEFT,    IDC_IMGSHIFT_BACK_RIGHT,   IDC_IMGSHIFT_BACK_H_EDIT,
    IDC_IMGSHIFT_BACK_H_SPIN, IDC_IMGSHIFT_BACK_H_RANGE, IDC_IMGSHIFT_BACK_TOP,     IDC_IMGSHIFT_BACK_BOTTOM,
    IDC_IMGSHIFT_BACK_V_EDIT, IDC_IMGSHIFT_BACK_V_SPIN,  IDC_IMGSHIFT_BACK_V_RANGE,
};
// Disabled when the user may not change the document's settings.
constexpr LONG kLockList[] = {
    IDC_IMGSHIFT_SETUP_LABEL,
    IDC_IMGSHIFT_DRIVER,
    IDC_IMGSHIFT_PRINTER,
    IDC_IMGSHIFT_UNIT_LABEL,
    IDC_IMGSHIFT_MM,
    IDC_IMGSHIFT_INCH,
    IDC_IMGSHIFT_FRONT_GROUP,
    IDC_IMGSHIFT_FRONT_LEFT,
    IDC_IMGSHIFT_FRONT_RIGHT,
    IDC_IMGSHIFT_FRONT_H_EDIT,
    IDC_IMGSHIFT_FRONT_H_SPIN,
    IDC_IMGSHIFT_FRONT_H_RANGE,
    IDC_IMGSHIFT_FRONT_TOP,
    IDC_IMGSHIFT_FRONT_BOTTOM,
    IDC_IMGSHIFT_FRONT_V_EDIT,
    IDC_IMGSHIFT_FRONT_V_SPIN,
    IDC_IMGSHIFT_FRONT_V_RANGE,
    IDC_IMGSHIFT_BACK_GROUP,
    IDC_IMGSHIFT_BACK_LEFT,
    IDC_IMGSHIFT_BACK_RIGHT,
    IDC_IMGSHIFT_BACK_H_EDIT,
    IDC_IMGSHIFT_BACK_H_SPIN,
    IDC_IMGSHIFT_BACK_H_RANGE,
    IDC_IMGSHIFT_BACK_TOP,
    IDC_IMGSHIFT_BACK_BOTTOM,
    IDC_IMGSHIFT_BACK_V_EDIT,
    IDC_IMGSHIFT_BACK_V_SPIN,
    IDC_IMGSHIFT_BACK_V_RANGE,
    IDC_IMGSHIFT_BACK_AUTO,
    IDC_IMGSHIFT_DEFAULT,
    0,
};
// Pairs of control id and help topic, ended by a pair of zeros.
const DWORD kHelpMap[] = {
    IDC_IMGSHIFT_SETUP_LABEL,
    2560,
    IDC_IMGSHIFT_DRIVER,
    2570,
    IDC_IMGSHIFT_PRINTER,
    2580,
    IDC_IMGSHIFT_UNIT_LABEL,
    2460,
    IDC_IMGSHIFT_MM,
    2460,
    IDC_IMGSHIFT_INCH,
    2460,
    IDC_IMGSHIFT_FRONT_GROUP,
    2590,
    IDC_IMGSHIFT_FRONT_LEFT,
    2600,
    IDC_IMGSHIFT_FRONT_RIGHT,
    2610,
    IDC_IMGSHIFT_FRONT_H_EDIT,
    2620,
    IDC_IMGSHIFT_FRONT_H_SPIN,
    2620,
    IDC_IMGSHIFT_FRONT_H_RANGE,
    2620,
    IDC_IMGSHIFT_FRONT_TOP,
    2630,
    IDC_IMGSHIFT_FRONT_BOTTOM,
    2640,
    IDC_IMGSHIFT_FRONT_V_EDIT,
    2650,
    IDC_IMGSHIFT_FRONT_V_SPIN,
    2650,
    IDC_IMGSHIFT_FRONT_V_RANGE,
    2650,
    IDC_IMGSHIFT_BACK_GROUP,
    2680,
    IDC_IMGSHIFT_BACK_LEFT,
    2600,
    IDC_IMGSHIFT_BACK_RIGHT,
    2610,
    IDC_IMGSHIFT_BACK_H_EDIT,
    2690,
    IDC_IMGSHIFT_BACK_H_SPIN,
    2690,
    IDC_IMGSHIFT_BACK_H_RANGE,
    2690,
    IDC_IMGSHIFT_BACK_TOP,
    2630,
    IDC_IMGSHIFT_BACK_BOTTOM,
    2640,
    IDC_IMGSHIFT_BACK_V_EDIT,
    2450,
    IDC_IMGSHIFT_BACK_V_SPIN,
    2450,
    IDC_IMGSHIFT_BACK_V_RANGE,
    2450,
    IDC_IMGSHIFT_BACK_AUTO,
    2700,
    IDC_IMGSHIFT_DEFAULT,
    9510,
    IDC_IMGSHIFT_HINT,
    0xFFFFFFFF,
    0,
    0,
};

// The dialog's state while it is up (a modal dialog: one at a time).
ShiftDlgState g_state;

OEMDEV* Oem() { return GetSheetOEMDev(g_state.ctx); }
// Returns a reference into the settings, so assigning through it, or through the three helpers
// below, changes the stored value directly.
IMGSHIFT& Side(OEMDEV* oem, bool back) { return back ? oem->ImgShiftBackSide : oem->ImgShiftFronSide; }
SHORT& MmField(OEMDEV* oem, const ShiftValue& v) { return v.vertical ? Side(oem, v.back).nY : Side(oem, v.back).nX; }
SHORT& InchField(OEMDEV* oem, const ShiftValue& v)
{
    return v.vertical ? Side(oem, v.back).nY_Inch : Side(oem, v.back).nX_Inch;
}
BYTE& Direction(OEMDEV* oem, bool back, bool vertical)
{
    return vertical ? Side(oem, back).byVShift : Side(oem, back).byHShift;
}

bool InchUnit(BYTE unit) { return unit == 1; }

// The value's limits in `unit`, held in the range of the 16-bit fields.
void Limits(const ShiftValue& v, BYTE unit, int64_t* lower, int64_t* upper)
{
    const int64_t lo = ClampToShort(v.lower());
    const int64_t hi = ClampToShort(v.upper());
    if (InchUnit(unit)) {
        // Converts both limits in one call; the results are clamped once more because the
        // converted figures must also fit a SHORT.
        ImgShiftInchLimits(lo, hi, lower, upper);
        *lower = ClampToShort(*lower);
        *upper = ClampToShort(*upper);
    } else {
        *lower = lo;
        *upper = hi;
    }
}

void FormatValue(int64_t value, BYTE unit, LPWSTR text, int count)
{
    if (InchUnit(unit)) {
        // Inches are held in thousandths and millimetres in tenths, so 125 means 0.125 inch or
        // 12.5 mm.
        FormatDecimal3(static_cast<LONG>(value), text, count);
    } else {
        FormatDecimal1(static_cast<LONG>(value), text, count);
    }
}
LONG ParseValue(LPCWSTR text, BYTE unit) { return InchUnit(unit) ? ParseDecimal3(text) : ParseDecimal1(text); }

// Stores value `v` from its edit, parsed in the stored unit; with `clamp` a value out of range is
// pulled to the nearer limit, without it nothing is stored. False for an empty edit or a refused
// value.
bool StoreValue(const ShiftValue& v, bool clamp)
{
    OEMDEV* oem = Oem();
    WCHAR text[kEditChars];
    ReadDlgEditText(g_state.dialog, v.edit, text, kEditChars);
    if (!oem || text[0] == 0) {
        return false;
    }
    // Taken from the settings, not from the radios. During a unit change the radio has already
    // moved while the texts are still in the old unit.
    const BYTE unit = oem->byImageShiftUnit;
    int64_t lower = 0;
    int64_t upper = 0;
    Limits(v, unit, &lower, &upper);
    int64_t value = ParseValue(text, unit);
    if (value < lower || value > upper) {
        if (!clamp) {
            return false;
        }
        value = ClampToRange(value, lower, upper);
    }
    // The unit on screen keeps exactly what was typed, and the other one is derived from it and
    // takes the rounding.
    if (InchUnit(unit)) {
        InchField(oem, v) = ClampToShort(value);
        MmField(oem, v) = ClampToShort(ImgShiftInchToMm(value));
    } else {
        MmField(oem, v) = ClampToShort(value);
        InchField(oem, v) = ClampToShort(ImgShiftMmToInch(value));
    }
    return true;
}

void ShowValue(const ShiftValue& v)
{
    OEMDEV* oem = Oem();
    const BYTE unit = oem->byImageShiftUnit;
    // Reads the field of the shown unit without converting, so showing a value does not change it.
    const int64_t value = InchUnit(unit) ? InchField(oem, v) : MmField(oem, v);
    WCHAR text[kEditChars];
    FormatValue(value, unit, text, kEditChars);
    SetDlgItemTextW(g_state.dialog, v.edit, text);
    // Set here as well as in OnValueTyped, because that handler does not run before the dialog is
    // ready.
    SendDlgItemMessageW(g_state.dialog, v.spin, UDM_SETPOS32, 0, static_cast<LPARAM>(value));
}

// The edit limits, spin ranges and range texts of the stored unit.
void ApplyLimits()
{
    const BYTE unit = Oem()->byImageShiftUnit;
    for (const ShiftValue& v : kValues) {
        int64_t lower = 0;
        int64_t upper = 0;
        Limits(v, unit, &lower, &upper);
        WCHAR lo[16];
        WCHAR hi[16];
        FormatValue(lower, unit, lo, 16);
        FormatValue(upper, unit, hi, 16);
        // A minus sign can make the lower limit's text the longer one, so both are measured.
        // EM_LIMITTEXT holds back typing only; text set by the program is not cut.
        const int longest = lstrlenW(lo) > lstrlenW(hi) ? lstrlenW(lo) : lstrlenW(hi);
        SendDlgItemMessageW(g_state.dialog, v.edit, EM_LIMITTEXT, static_cast<WPARAM>(longest), 0);
        // The spin counts in the stored unit, so one position is 0.1 mm or 0.001 inch.
        SendDlgItemMessageW(g_state.dialog, v.spin, UDM_SETRANGE32, static_cast<WPARAM>(lower),
                            static_cast<LPARAM>(upper));
        WCHAR range[48] = {};
        // When both limits are 0 there is no range to offer, and the label is emptied by the
        // zeroed buffer.
        if (lower != 0 || upper != 0) {
            wsprintfW(range, InchUnit(unit) ? u"inch[%s...%s]" : u"mm[%s...%s]", lo, hi);
        }
        SetDlgItemTextW(g_state.dialog, v.range, range);
    }
}

void ShowDirections()
{
    OEMDEV* oem = Oem();
    for (const DirectionPair& p : kPairs) {
        const BYTE d = Direction(oem, p.back, p.vertical);
        // Any nonzero byte shows as the second direction, so exactly one button of each pair is
        // ticked whatever the settings hold.
        CheckDlgButton(g_state.dialog, p.first, d == 0 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(g_state.dialog, p.second, d == 0 ? BST_UNCHECKED : BST_CHECKED);
    }
}

void ApplyEnabling()
{
    const OEMDEV* oem = Oem();
    // An nImgShiftSetting of 1 leaves the shift to the printer, and all of the driver's own fields
    // go grey.
    const bool driver = oem->nImgShiftSetting != 1;
    const bool duplex = oem->nDuplex != 1;
    for (int id : kFrontControls) {
        EnableDlgItemIfVisible(g_state.dialog, id, driver);
    }
    // The back's fields need three things: driver setup, two-sided printing and no automatic
    // following. The box needs only the first two, so that it can be unticked again.
    EnableDlgItemIfVisible(g_state.dialog, IDC_IMGSHIFT_BACK_AUTO, driver && duplex);
    for (int id : kBackControls) {
        EnableDlgItemIfVisible(g_state.dialog, id, driver && duplex && oem->bImgShiftBackAuto == 0);
    }
    // Must follow the enabling above, which would otherwise switch locked controls back on.
    LockSubDlg(g_state.dialog, g_state.ctx, kLockList);
}

// Every control from the settings, as at opening.
void ShowAll()
{
    OEMDEV* oem = Oem();
    // Ranges come before values, as an up-down control pulls a position outside its range to the
    // nearest limit.
    ApplyLimits();
    CheckRadioButton(g_state.dialog, IDC_IMGSHIFT_DRIVER, IDC_IMGSHIFT_PRINTER,
                     oem->nImgShiftSetting == 1 ? IDC_IMGSHIFT_PRINTER : IDC_IMGSHIFT_DRIVER);
    // The unit radio has to be right before the values are shown. Each ShowValue in a ready dialog
    // runs OnValueTyped, which reads the unit for the spin from this radio.
    CheckRadioButton(g_state.dialog, IDC_IMGSHIFT_MM, IDC_IMGSHIFT_INCH,
                     InchUnit(oem->byImageShiftUnit) ? IDC_IMGSHIFT_INCH : IDC_IMGSHIFT_MM);
    ShowDirections();
    for (const ShiftValue& v : kValues) {
        ShowValue(v);
    }
    CheckDlgButton(g_state.dialog, IDC_IMGSHIFT_BACK_AUTO, oem->bImgShiftBackAuto ? BST_CHECKED : BST_UNCHECKED);
    ApplyEnabling();
}

// The new value must already be stored when this is called, since the rules get only a control id;
// 0 stands for no particular control.
LONG Constrain(int ctrlId) { return DoConstraints(FALSE, g_state.dialog, g_state.toolWnd, ctrlId, -1); }
bool Undone(LONG result) { return result == CST_DECLINED || result == CST_REFUSED; }
void ShowHint() { DispHintControl(g_state.dialog, g_state.ctx, IDD_IMAGE_SHIFT); }

// The back follows the front: the values of both directions and the direction bytes (the
// horizontal one mirrored), each only where the back differs; `only` limits it to one part.
enum class Follow { All, HValue, VValue, HDirection, VDirection };
void BackFollowsFront(Follow only)
{
    OEMDEV* oem = Oem();
    IMGSHIFT& front = oem->ImgShiftFronSide;
    IMGSHIFT& back = oem->ImgShiftBackSide;
    const bool inch = InchUnit(oem->byImageShiftUnit);
    auto value = [&](int from, int to) {
        auto& shown = inch ? InchField(oem, kValues[to]) : MmField(oem, kValues[to]);
        // Compared in the shown unit only, so a difference in the other unit alone does not
        // trigger a copy. Leaving early also spares a needless constraint check.
        if (shown == (inch ? InchField(oem, kValues[from]) : MmField(oem, kValues[from]))) {
            return;
        }
        // Both units are copied as they are, without converting, so the back matches the front
        // exactly.
        MmField(oem, kValues[to]) = MmField(oem, kValues[from]);
        InchField(oem, kValues[to]) = InchField(oem, kValues[from]);
        // This runs OnValueTyped for the back's edit. That handler follows the front only for
        // front values, so the call does not come back here.
        ShowValue(kValues[to]);
        Constrain(kValues[to].edit);
    };
    if (only == Follow::All || only == Follow::HValue) {
        value(kFrontH, kBackH);
    }
    if (only == Follow::All || only == Follow::VValue) {
        value(kFrontV, kBackV);
    }
    // The back is seen turned over, so left on the front is right on the back: a front byte of 0
    // asks for 1 on the back, and 1 asks for 0.
    if ((only == Follow::All || only == Follow::HDirection) && back.byHShift != 1 - front.byHShift) {
        back.byHShift = static_cast<BYTE>(front.byHShift == 0 ? 1 : 0);
        ShowDirections();
        Constrain(IDC_IMGSHIFT_BACK_LEFT);
        Constrain(IDC_IMGSHIFT_BACK_RIGHT);
    }
    // The vertical direction is not mirrored; top stays top.
    if ((only == Follow::All || only == Follow::VDirection) && back.byVShift != front.byVShift) {
        back.byVShift = front.byVShift ? 1 : 0;
        ShowDirections();
        Constrain(IDC_IMGSHIFT_BACK_TOP);
        Constrain(IDC_IMGSHIFT_BACK_BOTTOM);
    }
}

// Reads the box on screen, not bImgShiftBackAuto; the click handler uses it to learn the new state
// before storing it.
bool BackAutoTicked() { return IsDlgButtonChecked(g_state.dialog, IDC_IMGSHIFT_BACK_AUTO) == BST_CHECKED; }

// A radio or the check box: the new byte stored, the constraints asked, the old byte put back when
// they refuse. True when the change stands.
bool ChangeChoice(BYTE* field, BYTE value, int ctrlId)
{
    const BYTE old = *field;
    *field = value;
    // The byte has to be in the settings by now, because the rules judge the settings and are not
    // given the value.
    if (Undone(Constrain(ctrlId))) {
        *field = old;
        return false;
    }
    return true;
}

void OnDirection(const DirectionPair& p, int ctrlId)
{
    OEMDEV* oem = Oem();
    const BYTE value = IsDlgButtonChecked(g_state.dialog, p.first) == BST_CHECKED ? 0 : 1;
    // The field is passed by address so that a refusal can put the old byte back in the right side
    // and direction.
    const bool stands = ChangeChoice(&Direction(oem, p.back, p.vertical), value, ctrlId);
    // Redrawn whether or not the change stood, which moves the radio back after a refusal.
    ShowDirections();
    // A refused change, or one on the back itself, must not be carried over.
    if (stands && !p.back && BackAutoTicked()) {
        BackFollowsFront(p.vertical ? Follow::VDirection : Follow::HDirection);
    }
    ShowHint();
    ApplyEnabling();
}

void OnUnitChange(int ctrlId)
{
    OEMDEV* oem = Oem();
    for (const ShiftValue& v : kValues) {
        // The texts are still in the old unit, and so is the setting, so they are stored before
        // the unit byte changes. Clamping makes sure that the value carried over is within limits.
        StoreValue(v, true);
    }
    const BYTE unit = IsDlgButtonChecked(g_state.dialog, IDC_IMGSHIFT_MM) == BST_CHECKED ? 0 : 1;
    // The result is not needed: ShowAll sets radios, ranges and values from whichever unit the
    // settings now hold.
    ChangeChoice(&oem->byImageShiftUnit, unit, ctrlId);
    ShowHint();
    ShowAll();
    // Stored again from the texts of the new unit, so that the other unit follows the rounded
    // values shown.
    for (const ShiftValue& v : kValues) {
        StoreValue(v, true);
    }
    // Shows the values once more, since the store above may have pulled some of them to a limit of
    // the new unit.
    ShowAll();
}

void OnValueTyped(int index)
{
    const ShiftValue& v = kValues[index];
    WCHAR text[kEditChars];
    ReadDlgEditText(g_state.dialog, v.edit, text, kEditChars);
    // Trimmed before parsing, so that the spin and the stored value work from the cleaned text.
    TrimNumericEditText(g_state.dialog, v.edit, text, TRUE, TRUE);
    const BYTE shown = IsDlgButtonChecked(g_state.dialog, IDC_IMGSHIFT_INCH) == BST_CHECKED ? 1 : 0;
    // The text came from OnSpin and the spin is already in place. The flag is cleared here, before
    // the back may follow, so that the nested call for the back's edit does not take itself for a
    // spin step.
    if (g_state.spinEcho) {
        g_state.spinEcho = false;
    } else {
        SendDlgItemMessageW(g_state.dialog, v.spin, UDM_SETPOS32, 0, ParseValue(text, shown));
    }
    // Not clamped while the user is typing: an empty or out-of-range text leaves the last good
    // value stored, and the back does not follow it.
    const bool stored = StoreValue(v, false);
    if (!v.back && stored && BackAutoTicked()) {
        BackFollowsFront(v.vertical ? Follow::VValue : Follow::HValue);
    }
    if (!v.back) {
        ShowHint();
    }
    if (index == kBackH) {
        ApplyEnabling();
    }
}

void OnSpin(HWND, const NMUPDOWN* ud)
{
    for (const ShiftValue& v : kValues) {
        if (static_cast<int>(ud->hdr.idFrom) != v.spin) {
            continue;
        }
        // The new position is turned into text and goes through OnValueTyped like typing, so
        // storing and following need no code of their own here.
        const int64_t pos = SpinStepPosition(ud);
        WCHAR text[kEditChars];
        FormatValue(pos, Oem()->byImageShiftUnit, text, kEditChars);
        g_state.spinEcho = true;
        SetDlgItemTextW(g_state.dialog, v.edit, text);
        // Cleared again in case the text change was not handled, so that the next typed text still
        // moves the spin.
        g_state.spinEcho = false;
    }
}

void OnOk()
{
    const BYTE unit = Oem()->byImageShiftUnit;
    for (const ShiftValue& v : kValues) {
        // All four edits are stored, greyed ones included. The first that fails stops OK; values
        // before it in kValues are already stored by then.
        if (StoreValue(v, false)) {
            continue;
        }
        int64_t lower = 0;
        int64_t upper = 0;
        Limits(v, unit, &lower, &upper);
        if (InchUnit(unit)) {
            // The remainder takes the sign of the limit, so its absolute value is used after the
            // point: -1968 is passed as -1 and 968.
            const LONG n[] = {static_cast<LONG>(lower / 1000), static_cast<LONG>(std::llabs(lower % 1000)),
                              static_cast<LONG>(upper / 1000), static_cast<LONG>(std::llabs(upper % 1000))};
            ShowRangeMessage(g_state.dialog, kMsgRangeInch, n, 4);
        } else {
            // The message shows whole millimetres, so a limit of 500 tenths appears as 50.
            const LONG n[] = {static_cast<LONG>(lower / 10), static_cast<LONG>(upper / 10)};
            ShowRangeMessage(g_state.dialog, kMsgRangeMm, n, 2);
        }
        SetFocusToDlgItem(g_state.dialog, v.edit);
        return;
    }
    ConfirmSubDlg(g_state.dialog);
}

void OnDefault()
{
    SetFocusToDlgItem(g_state.dialog, IDC_IMGSHIFT_DEFAULT);
    OEMDEV* oem = Oem();
    OEMDEV def{};
    // If the defaults cannot be read the settings stay as they are, and the steps below merely
    // check and show them again.
    if (GetSheetDefaultOEMDev(g_state.ctx, &def)) {
        oem->byImageShiftUnit = def.byImageShiftUnit;
        oem->nImgShiftSetting = def.nImgShiftSetting;
        oem->bImgShiftBackAuto = def.bImgShiftBackAuto;
        for (bool back : {false, true}) {
            IMGSHIFT& to = Side(oem, back);
            const IMGSHIFT& from = back ? def.ImgShiftBackSide : def.ImgShiftFronSide;
            to.byHShift = from.byHShift;
            to.byVShift = from.byVShift;
            to.nX = from.nX;
            to.nY = from.nY;
            to.nInterval = from.nInterval;
            to.nOffset = from.nOffset;
            // The inch fields are worked out from the default millimetres, not copied from the
            // default's own inch fields, so that both units agree.
            to.nX_Inch = ClampToShort(ImgShiftMmToInch(from.nX));
            to.nY_Inch = ClampToShort(ImgShiftMmToInch(from.nY));
            to.nInterval_Inch = ClampToShort(ImgShiftMmToInch(from.nInterval));
            to.nOffset_Inch = ClampToShort(ImgShiftMmToInch(from.nOffset));
        }
    }
    if (BackAutoTicked()) {
        BackFollowsFront(Follow::All);
    }
    Constrain(0);
    ShowHint();
    // Shown last, so that anything the steps above altered in the settings reaches the screen.
    ShowAll();
}

BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    if (!StartShiftDlg(g_state, dialog, ctx, IDD_IMAGE_SHIFT, DT_Dlg_SetImgShiftMFP)) {
        return TRUE;
    }
    // Checked before the controls are filled, so the first display shows settings that have passed
    // the rules.
    Constrain(0);
    for (const ShiftValue& v : kValues) {
        SendDlgItemMessageW(dialog, v.spin, UDM_SETBASE, 10, 0);
    }
    ShowAll();
    const MODELINFO* mi = GetModelInfo();
    // Without model data, or on a model without this feature, the driver or printer choice is
    // hidden; the stored nImgShiftSetting is not touched.
    if (!mi || !mi->aFeature[MF_ImageShift_SwitchSetup]) {
        for (int id : {IDC_IMGSHIFT_SETUP_LABEL, IDC_IMGSHIFT_DRIVER, IDC_IMGSHIFT_PRINTER}) {
            ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
        }
    }
    LockSubDlg(dialog, ctx, kLockList);
    ShowHint();
    // Set last, so that the EN_UPDATE messages raised by ShowAll are not taken for typing.
    g_state.ready = true;
    return TRUE;
}

BOOL OnCommand(HWND, WORD id, WORD code)
{
    OEMDEV* oem = Oem();
    switch (id) {
    case IDOK:
        OnOk();
        return TRUE;
    case IDC_IMGSHIFT_DEFAULT:
        OnDefault();
        return TRUE;
    case IDC_IMGSHIFT_MM:
    case IDC_IMGSHIFT_INCH:
        if (code == BN_CLICKED) {
            OnUnitChange(id);
        }
        return TRUE;
    case IDC_IMGSHIFT_DRIVER:
    case IDC_IMGSHIFT_PRINTER:
        if (code == BN_CLICKED) {
            const BYTE value = IsDlgButtonChecked(g_state.dialog, IDC_IMGSHIFT_DRIVER) == BST_CHECKED ? 0 : 1;
            // The result is not needed here, as the radios are set again from the stored byte in
            // either case.
            ChangeChoice(&oem->nImgShiftSetting, value, id);
            CheckRadioButton(g_state.dialog, IDC_IMGSHIFT_DRIVER, IDC_IMGSHIFT_PRINTER,
                             oem->nImgShiftSetting == 1 ? IDC_IMGSHIFT_PRINTER : IDC_IMGSHIFT_DRIVER);
            ShowHint();
            ApplyEnabling();
        }
        return TRUE;
    case IDC_IMGSHIFT_BACK_AUTO:
        if (code == BN_CLICKED) {
            const BYTE value = BackAutoTicked() ? 1 : 0;
            const bool stands = ChangeChoice(&oem->bImgShiftBackAuto, value, id);
            CheckDlgButton(g_state.dialog, id, oem->bImgShiftBackAuto ? BST_CHECKED : BST_UNCHECKED);
            // Ticking the box brings the back into line at once. Unticking copies nothing and only
            // frees the back's fields, which keep their values.
            if (stands && oem->bImgShiftBackAuto) {
                BackFollowsFront(Follow::All);
            }
            ShowHint();
            ApplyEnabling();
        }
        return TRUE;
    default:
        break;
    }
    // The direction radios and the edits are matched through their tables, so a new row there
    // needs no new case above.
    for (const DirectionPair& p : kPairs) {
        if ((id == p.first || id == p.second) && code == BN_CLICKED) {
            OnDirection(p, id);
            return TRUE;
        }
    }
    for (size_t i = 0; i < std::size(kValues); ++i) {
        // EN_UPDATE arrives before the edit redraws its text, so trimmed characters need not
        // appear on screen first.
        if (id == kValues[i].edit && code == EN_UPDATE) {
            OnValueTyped(static_cast<int>(i));
            return TRUE;
        }
    }
    // Whatever is not matched, Cancel among it, is left to the caller.
    return FALSE;
}

BOOL IsReady(HWND dialog) { return IsShiftDlgReady(g_state, dialog); }
void OnDestroy(HWND dialog) { EndShiftDlg(g_state, dialog); }

// Built from kValues so that the ids stay in step with it, and ended by 0.
constexpr int kSpins[] = {kValues[kFrontH].spin, kValues[kFrontV].spin, kValues[kBackH].spin, kValues[kBackV].spin, 0};

// Commands and spin steps only while its state is this dialog's and ready (which stands for the
// sheet's settings too); no hint icon of the frame's.
const SubDlgClass kDialog{
    .frame = {.templateId = IDD_IMAGE_SHIFT, .onDestroy = OnDestroy, .ownReadyState = true},
    .onInit = OnInit,
    .helpContext = IDH_IMAGE_SHIFT,
    .onCommand = OnCommand,
    .spins = kSpins,
    .onSpin = OnSpin,
    .stopIconId = IDC_IMGSHIFT_STOP_ICON,
    .helpMap = kHelpMap,
    .commandsWithoutSettings = true,
    .isReady = IsReady,
    .noHintIcon = true,
};

}  // namespace

INT_PTR CALLBACK Prc_DlgSetImgShiftMFPProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
