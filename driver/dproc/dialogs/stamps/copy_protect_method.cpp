// The composite method page of the copy protect dialog (template 2145): the print items embossed in
// a background pattern (effect, placement, pattern, colour) or printed as a stamp (placement,
// colour), with a preview of the method; and the two colour dialogs it opens, the pattern's colour,
// density and contrast (template 2090) and the stamp's colour and density (template 2103). Each
// colour dialog keeps its own copy of the settings for its Cancel (the sub-dialog backups).
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/stamps/copy_protect_common.h"
#include "dproc/dialogs/stamps/copy_protect_ids.h"
#include "dproc/dialogs/stamps/stamp_dlg_common.h"
#include "dproc/dialogs/stamps/stamps_launchers.h"
#include "dproc/dialogs/stamps/stamps_procs.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/commctrl.h"

namespace {

// ---------------------------------------------------------------- the composite method page

const DWORD kMethodHelp[] = {
    IDC_CPE_PREVIEW,
    kNoHelpTopic,
    IDC_CPE_METHOD_PATTERN,
    4870,
    IDC_CPE_METHOD_STAMP,
    4880,
    IDC_CPE_CP_GROUP,
    4890,
    IDC_CPE_CP_EFFECT_LABEL,
    4900,
    IDC_CPE_CP_EFFECT,
    4900,
    IDC_CPE_CP_PLACE_LABEL,
    4910,
    IDC_CPE_CP_PLACE,
    4910,
    IDC_CPE_CP_PATTERN_LABEL,
    4920,
    IDC_CPE_CP_PATTERN,
    4920,
    IDC_CPE_CP_COLOR_LABEL,
    4930,
    IDC_CPE_CP_COLOR,
    4930,
    IDC_CPE_CP_COLOR_SET,
    4940,
    IDC_CPE_SS_GROUP,
    4950,
    IDC_CPE_SS_PLACE_LABEL,
    4960,
    IDC_CPE_SS_PLACE,
    4960,
    IDC_CPE_SS_COLOR_LABEL,
    4970,
    IDC_CPE_SS_COLOR,
    4970,
    IDC_CPE_SS_COLOR_SET,
    4980,
    IDC_CPE_DEFAULT,
    9510,
    0,
    0,
};

// The page's lists: control, option table, and the field each stores.
struct MethodList {
    // Also the key by which ListField and SetListField find the setting.
    int id;
    OptionTableId table;
};
// Drives filling, showing, committing and the command handling of the page. A new list needs a row
// here and a case in both ListField and SetListField; without the cases it would read and write
// the stamp colour.
constexpr MethodList kMethodLists[] = {
    {IDC_CPE_CP_EFFECT, OT_CPE_CP_Effect},   {IDC_CPE_CP_PLACE, OT_CPE_CP_Placement},
    {IDC_CPE_CP_PATTERN, OT_CPE_CP_Pattern}, {IDC_CPE_CP_COLOR, OT_CPE_CP_Color2},
    {IDC_CPE_SS_PLACE, OT_CPE_SS_Placement}, {IDC_CPE_SS_COLOR, OT_CPE_SS_Color2},
};

// Widens each setting to LONG so that the lists can be handled alike. Any id without a case falls
// to the stamp colour, so call it only with ids from kMethodLists.
LONG ListField(const OEMDEV& oem, int id)
{
    switch (id) {
    case IDC_CPE_CP_EFFECT:
        return oem.nPattern;
    case IDC_CPE_CP_PLACE:
        return oem.nCPE_CP_Placement;
    case IDC_CPE_CP_PATTERN:
        return oem.nBackPattern;
    case IDC_CPE_CP_COLOR:
        return oem.nCPE_CP_Color;
    case IDC_CPE_SS_PLACE:
        return oem.nCPE_SS_Placement;
    default:
        return oem.nCPE_SS_Color;
    }
}

// The counterpart of ListField with the same cases; the value is narrowed to the width of its
// field, BYTE or SHORT.
void SetListField(OEMDEV* oem, int id, LONG v)
{
    switch (id) {
    case IDC_CPE_CP_EFFECT:
        oem->nPattern = static_cast<BYTE>(v);
        break;
    case IDC_CPE_CP_PLACE:
        oem->nCPE_CP_Placement = static_cast<BYTE>(v);
        break;
    case IDC_CPE_CP_PATTERN:
        oem->nBackPattern = static_cast<BYTE>(v);
        break;
    case IDC_CPE_CP_COLOR:
        oem->nCPE_CP_Color = static_cast<SHORT>(v);
        break;
    case IDC_CPE_SS_PLACE:
        oem->nCPE_SS_Placement = static_cast<BYTE>(v);
        break;
    default:
        oem->nCPE_SS_Color = static_cast<SHORT>(v);
        break;
    }
}

// Enables the group of the chosen method and disables the other. It follows the settings and not
// the radio buttons, so the method must be stored first.
void MethodEnabling(HWND page, const UICONTEXT* ctx)
{
    const BYTE pattern = GetSheetOEMDev(ctx)->bCompositeMethod;
    // Relies on the ids of the pattern group being consecutive, 2149 to 2158. The stamp group
    // cannot be walked this way, since its colour list has the id 2105, far from its neighbours,
    // and is therefore written out below.
    for (int id = IDC_CPE_CP_GROUP; id <= IDC_CPE_CP_COLOR_SET; ++id) {
        EnableDlgItemIfVisible(page, id, pattern != 0);
    }
    for (int id : {IDC_CPE_SS_GROUP, IDC_CPE_SS_PLACE_LABEL, IDC_CPE_SS_PLACE, IDC_CPE_SS_COLOR_LABEL, IDC_CPE_SS_COLOR,
                   IDC_CPE_SS_COLOR_SET}) {
        EnableDlgItemIfVisible(page, id, pattern == 0);
    }
    // Comes after the group enabling so that it has the last word. The two colour buttons are not
    // listed: the one of the current method stays usable, and the colour dialog it opens locks its
    // own controls.
    if (!IsDocChangeAllowed(ctx)) {
        for (int id :
             {IDC_CPE_METHOD_PATTERN, IDC_CPE_METHOD_STAMP, IDC_CPE_CP_GROUP, IDC_CPE_CP_EFFECT_LABEL,
              IDC_CPE_CP_EFFECT, IDC_CPE_CP_PLACE_LABEL, IDC_CPE_CP_PLACE, IDC_CPE_CP_PATTERN_LABEL, IDC_CPE_CP_PATTERN,
              IDC_CPE_CP_COLOR_LABEL, IDC_CPE_CP_COLOR, IDC_CPE_SS_GROUP, IDC_CPE_SS_PLACE_LABEL, IDC_CPE_SS_PLACE,
              IDC_CPE_SS_COLOR_LABEL, IDC_CPE_SS_COLOR, IDC_CPE_DEFAULT}) {
            EnableWindow(GetDlgItem(page, id), FALSE);
        }
    }
}

// Needs the lists to be filled already. Both radio buttons are set because CheckDlgButton changes
// one button and leaves the other alone.
void ShowMethod(HWND page, const OEMDEV& oem)
{
    CheckDlgButton(page, IDC_CPE_METHOD_PATTERN, oem.bCompositeMethod ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_CPE_METHOD_STAMP, oem.bCompositeMethod ? BST_UNCHECKED : BST_CHECKED);
    for (const MethodList& l : kMethodLists) {
        SelectOptionCombo(page, l.id, ListField(oem, l.id));
    }
}

// Used at initialisation and at each refresh. Filling comes before ShowMethod, which selects among
// the entries.
void ShowMethodPage(HWND page, const UICONTEXT* ctx)
{
    for (const MethodList& l : kMethodLists) {
        FillOptionCombo(page, l.id, l.table);
    }
    ShowMethod(page, *GetSheetOEMDev(ctx));
    MethodEnabling(page, ctx);
}

// Takes the method from the pattern radio button, which MethodCommand has set just before. A
// refused change puts back the setting and both buttons.
void MethodChanged(HWND page, const UICONTEXT* ctx, int radio)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    const BYTE old = oem->bCompositeMethod;
    oem->bCompositeMethod = IsDlgButtonChecked(page, IDC_CPE_METHOD_PATTERN) == BST_CHECKED ? 1 : 0;
    if (ConstraintUndoes(DoConstraints(0, page, CopyProtectToolWnd(), static_cast<UINT>(radio), -1))) {
        oem->bCompositeMethod = old;
        CheckDlgButton(page, IDC_CPE_METHOD_PATTERN, old ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(page, IDC_CPE_METHOD_STAMP, old ? BST_UNCHECKED : BST_CHECKED);
    }
    // The preview picks its picture from bCompositeMethod when it is drawn, so it is invalidated
    // after a possible undo and shows the method that holds in the end.
    InvalidateRect(GetDlgItem(page, IDC_CPE_PREVIEW), nullptr, TRUE);
    MethodEnabling(page, ctx);
}

void MethodListChosen(HWND page, const UICONTEXT* ctx, int id)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    BOOL has = 0;
    const LONG v = SelectedOptionId(page, id, &has);
    if (has) {
        // Kept as LONG whatever the field's width, so one undo serves all six lists.
        const LONG old = ListField(*oem, id);
        SetListField(oem, id, v);
        // The run sees the new value through the settings. On 100 or 101 both the setting and the
        // list's selection return to the old id, so the two do not drift apart.
        if (ConstraintUndoes(DoConstraints(0, page, CopyProtectToolWnd(), static_cast<UINT>(id), -1))) {
            SetListField(oem, id, old);
            SelectOptionCombo(page, id, old);
        }
    }
    MethodEnabling(page, ctx);
}

// Stores the method and each list that has a selection; a list without one leaves its setting
// alone. The result is 0 in every case, so this page does not hold back a tab change or OK.
LRESULT CommitMethod(HWND page, OEMDEV* oem)
{
    oem->bCompositeMethod = IsDlgButtonChecked(page, IDC_CPE_METHOD_PATTERN) == BST_CHECKED ? 1 : 0;
    for (const MethodList& l : kMethodLists) {
        BOOL has = 0;
        const LONG v = SelectedOptionId(page, l.id, &has);
        if (has) {
            SetListField(oem, l.id, v);
        }
    }
    return 0;
}

// A colour list's item: the row's system icon when its flag is set (`icons`), else the swatch of
// its id (`fallback` for ids without one; 0 draws none), and the text.
void DrawColourItem(const DRAWITEMSTRUCT* item, bool icons, UINT fallback, bool threeColours)
{
    // The item data is the option row itself, and the text, id, flag and icon all come from it.
    const void* row = reinterpret_cast<const void*>(item->itemData);
    WCHAR text[48] = {};
    GetOptionRowTextAt(row, 48, text, 48);
    const auto* head = static_cast<const OPTIONHEADP*>(row);
    const LONG id = OptionRowIdAt(row);
    // With `threeColours` only the ids 1, 6 and 7 get a swatch. Id 3, for instance, gives 0 and
    // then takes `fallback`; if that is 0 too, the entry is drawn as text without a picture.
    UINT swatch = threeColours ? (id == 1 || id == 6 || id == 7 ? ColourSwatchId(id) : 0) : ColourSwatchId(id);
    if (!swatch) {
        swatch = fallback;
    }
    // The icon comes before the swatch: a flagged row shows its icon even when its id has a
    // swatch. Callers that pass `icons` as false ignore the flag.
    if (icons && head->nFlag) {
        DrawItemIconText(item, head->dwIconId, text);
    } else if (swatch) {
        DrawItemBitmapText(item, swatch, kColourSwatchMask, 0, text, 16, 16);
    } else {
        DrawItemIconText(item, 0, text);
    }
}

// Draws the preview and the page's lists. The background is filled before the content and the
// focus rectangle is drawn last, on top of both.
void DrawMethodItem(HWND page, const DRAWITEMSTRUCT* item)
{
    const int id = static_cast<int>(item->CtlID);
    // The preview is no list entry and has no option row behind it, so it is finished before the
    // row is looked up.
    if (id == IDC_CPE_PREVIEW) {
        FillItemBackground(item, 0);
        const bool pattern = GetSheetOEMDev(GetDlgUIContext(page))->bCompositeMethod != 0;
        DrawBitmapPair(item->hDC, pattern ? IDB_CPE_PREVIEW_PATTERN : IDB_CPE_PREVIEW_STAMP,
                       pattern ? IDB_CPE_PREVIEW_PATTERN_MASK : IDB_CPE_PREVIEW_STAMP_MASK, item->rcItem, TRUE);
        return;
    }
    FillItemBackground(item, 0);
    WCHAR text[48] = {};
    LONG option = 0;
    // Without a row to draw, only the background and, if needed, the focus rectangle are painted.
    if (GetDrawnOptionRow(item, text, &option)) {
        switch (id) {
        case IDC_CPE_CP_EFFECT:
            // Option 1 takes the second cell of the strip, the embossed background; other ids take
            // the first. The placements below follow the same pattern with front and back.
            DrawItemBitmap32Text(item, IDB_CPE_EFFECTS, IDB_CPE_EFFECTS_MASK, option == 1 ? 1 : 0, text);
            break;
        case IDC_CPE_CP_PLACE:
        case IDC_CPE_SS_PLACE:
            DrawItemBitmap32Text(item, IDB_CPE_PLACEMENTS, IDB_CPE_PLACEMENTS_MASK, option == 1 ? 1 : 0, text);
            break;
        case IDC_CPE_CP_COLOR:
            // The two colour lists differ in one point: the stamp colours may show a row's system
            // icon, the pattern colours do not.
            DrawColourItem(item, false, 0, true);
            break;
        case IDC_CPE_SS_COLOR:
            DrawColourItem(item, true, 0, true);
            break;
        default:
            DrawItemIconText(item, 0, text);
            break;
        }
    }
    if (item->itemState & ODS_FOCUS) {
        DrawItemFocusRect(item, 0);
    }
}

// ---------------------------------------------------------------- the colour dialogs

// One number of a colour dialog: trackbar, edit, up-down, range, and the field.
struct ColourNumber {
    // Three controls for one number. The edit holds the text that counts: BarMoved, EditChanged
    // and ColourOk all read the value from it.
    int bar, edit, spin;
    // Both ends belong to the range.
    SHORT lower, upper;
    // A pointer to member, so the same handlers can work on the density or the contrast of either
    // dialog.
    SHORT OEMDEV::*field;
};

// Describes a colour dialog as data, so that both share one set of functions. Where they behave
// differently, in drawing the list and in taking a colour, the code compares templateId.
struct ColourDialog {
    UINT templateId;
    DispTableId table;
    int colourLabel, colourList;
    OptionTableId colours;
    SHORT OEMDEV::*colour;
    ColourNumber numbers[2];
    // The loops over `numbers` stop here. The stamp dialog uses one of the two slots, and the
    // empty one, whose field pointer is null, must not be read.
    int numberCount;
    DWORD helpContext;
    const DWORD* helpMap;
    // The controls that are disabled when the document may not be changed.
    const int* lockList;  // ended by 0
};

const DWORD kCpColourHelp[] = {
    IDC_CPC_COLOR_LABEL,
    4932,
    IDC_CPC_COLOR,
    4932,
    2093,
    5810,
    2094,
    5810,
    2095,
    5810,
    2096,
    5810,
    2097,
    5810,
    2098,
    5810,
    2099,
    5820,
    2100,
    5820,
    2101,
    5820,
    2102,
    5820,
    2120,
    5820,
    2121,
    5820,
    1069,
    kNoHelpTopic,
    IDC_CPE_DEFAULT,
    9510,
    0,
    0,
};
const DWORD kSsColourHelp[] = {
    IDC_CPS_COLOR_LABEL,
    4972,
    IDC_CPS_COLOR,
    4972,
    2106,
    5860,
    2108,
    5860,
    2109,
    5860,
    2110,
    5860,
    2111,
    5860,
    2112,
    5860,
    1069,
    kNoHelpTopic,
    IDC_CPE_DEFAULT,
    9510,
    0,
    0,
};
// Holds the labels, the inputs and the Default button (1032), but neither OK nor Cancel, so a
// locked dialog can still be closed. The 0 at the end stops the loops that walk it.
const int kCpColourLock[] = {2091, 2092, 2093, 2094, 2095, 2096, 2097, 2098,
                             2099, 2100, 2101, 2102, 2120, 2121, 1032, 0};
const int kSsColourLock[] = {2104, 2105, 2106, 2108, 2109, 2110, 2111, 2112, 1032, 0};

// Density runs from -1 to 1 and contrast from -2 to 2. These limits set up the controls and are
// checked again whenever a number is read.
constexpr ColourDialog kCpColour = {
    IDD_CPE_CP_COLOR_SETTING,
    DT_Dlg_CPE_CP_ColorSetting,
    IDC_CPC_COLOR_LABEL,
    IDC_CPC_COLOR,
    OT_CPE_CP_Color,
    &OEMDEV::nCPE_CP_Color,
    {{IDC_CPC_DENSITY_BAR, IDC_CPC_DENSITY, IDC_CPC_DENSITY_SPIN, -1, 1, &OEMDEV::nCPE_CP_Density},
     {IDC_CPC_CONTRAST_BAR, IDC_CPC_CONTRAST, IDC_CPC_CONTRAST_SPIN, -2, 2, &OEMDEV::nCPE_CP_Contrast}},
    2,
    5800,
    kCpColourHelp,
    kCpColourLock,
};
// No contrast here, hence the empty second slot and the count of 1.
constexpr ColourDialog kSsColour = {
    IDD_CPE_SS_COLOR_SETTING,
    DT_Dlg_CPE_SS_ColorSetting,
    IDC_CPS_COLOR_LABEL,
    IDC_CPS_COLOR,
    OT_CPE_SS_Color,
    &OEMDEV::nCPE_SS_Color,
    {{IDC_CPS_DENSITY_BAR, IDC_CPS_DENSITY, IDC_CPS_DENSITY_SPIN, -1, 1, &OEMDEV::nCPE_SS_Density}, {}},
    1,
    5850,
    kSsColourHelp,
    kSsColourLock,
};

// One variable for both colour dialogs: InitColour sets it to the dialog just opened. It is
// separate from the page's tooltip window because ColourCommand runs its constraints on the colour
// dialog.
HWND g_colourToolWnd = nullptr;

// Writes the settings to the colour list, the edits and the up-downs. The trackbars are not set
// here; EditChanged moves them when an edit reports its change.
void ShowColourNumbers(HWND dialog, const ColourDialog& d, const OEMDEV& oem)
{
    SelectOptionCombo(dialog, d.colourList, oem.*d.colour);
    for (int i = 0; i < d.numberCount; ++i) {
        const ColourNumber& n = d.numbers[i];
        const SHORT v = oem.*n.field;
        char text[16] = {};
        std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
        // The text holds only digits and perhaps a minus sign, so widening it character by
        // character is enough.
        SetDlgItemU16(dialog, n.edit, std::u16string(text, text + std::strlen(text)));
        SendDlgItemMessageW(dialog, n.spin, UDM_SETPOS32, 0, v);
    }
}

// The ranges must be set before ShowColourNumbers runs: an up-down clips a position to its range,
// and one still on its default range would not accept a negative density.
void InitColour(HWND dialog, const ColourDialog& d, const UICONTEXT* ctx)
{
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    ReplaceDlgDispStringCmnItem(dialog, GetDispTable(DT_Property_0), 0);
    ReplaceDlgDispString(dialog, GetDispTable(d.table));
    g_colourToolWnd = CreateToolWnd(dialog);
    FillOptionCombo(dialog, d.colourList, d.colours);
    for (int i = 0; i < d.numberCount; ++i) {
        const ColourNumber& n = d.numbers[i];
        // Two characters are enough for a sign and a digit, as in -2, the longest number either
        // range allows.
        SendDlgItemMessageW(dialog, n.edit, EM_LIMITTEXT, 2, 0);
        // The up-down must count in decimal: in base 16 it shows unsigned numbers, and the ranges
        // here go below zero.
        if (SendDlgItemMessageW(dialog, n.spin, UDM_GETBASE, 0, 0) != 10) {
            SendDlgItemMessageW(dialog, n.spin, UDM_SETBASE, 10, 0);
        }
        SendDlgItemMessageW(dialog, n.spin, UDM_SETRANGE32, static_cast<WPARAM>(n.lower), n.upper);
        // Only the second of the two calls redraws the trackbar, once both ends are in place.
        SendDlgItemMessageW(dialog, n.bar, TBM_SETRANGEMIN, FALSE, n.lower);
        SendDlgItemMessageW(dialog, n.bar, TBM_SETRANGEMAX, TRUE, n.upper);
    }
    ShowColourNumbers(dialog, d, *GetSheetOEMDev(ctx));
    // Last step, after the controls have their values: a locked dialog shows the settings but
    // takes no input.
    if (!IsDocChangeAllowed(ctx)) {
        for (const int* id = d.lockList; *id; ++id) {
            EnableWindow(GetDlgItem(dialog, *id), FALSE);
        }
    }
}

// The trackbar moved: its position into the up-down (whose buddy edit then follows), and the edit's
// number stored when it lies in the range.
void BarMoved(HWND dialog, const ColourNumber& n, OEMDEV* oem)
{
    // Dragging the density bar to its left end gives -1; the up-down takes -1, the edit follows,
    // and -1 is read back, lies within -1 to 1 and is stored.
    const LRESULT pos = SendDlgItemMessageW(dialog, n.bar, TBM_GETPOS, 0, 0);
    SendDlgItemMessageW(dialog, n.spin, UDM_SETPOS32, 0, pos);
    LONG v = 0;
    if (ReadDlgEditSigned(dialog, n.edit, &v) && v >= n.lower && v <= n.upper) {
        oem->*n.field = static_cast<SHORT>(v);
    }
}

// The edit changed: cut at the first character that is neither a digit nor a minus sign; a number
// in the range is stored and moves the trackbar.
void EditChanged(HWND dialog, const ColourNumber& n, OEMDEV* oem)
{
    // Room for 64 characters and the terminator, far more than the limit of two set in InitColour.
    WCHAR text[65] = {};
    ReadDlgEditText(dialog, n.edit, text, 65);
    TrimNumericEditText(dialog, n.edit, text, TRUE, FALSE);
    LONG v = 0;
    // A number outside the range stays in the edit, while the setting and the trackbar keep the
    // last good value. Typing 5 as density does that, and ColourOk then refuses it.
    if (ReadDlgEditSigned(dialog, n.edit, &v) && v >= n.lower && v <= n.upper) {
        oem->*n.field = static_cast<SHORT>(v);
        // Setting the position by message makes the trackbar send no WM_HSCROLL, so this does not
        // come back through BarMoved.
        SendDlgItemMessageW(dialog, n.bar, TBM_SETPOS, TRUE, v);
    }
}

// OK: each value stored as soon as it is valid; the first that is not keeps the dialog open with
// the focus on its control.
OkRefusal ColourOk(HWND dialog, const ColourDialog& d)
{
    OEMDEV* oem = GetSheetOEMDev(GetDlgUIContext(dialog));
    BOOL has = 0;
    // Without a selected colour the function ends before anything is stored.
    const LONG colour = SelectedOptionId(dialog, d.colourList, &has);
    if (!has) {
        return {d.colourList, 0};
    }
    oem->*d.colour = static_cast<SHORT>(colour);
    for (int i = 0; i < d.numberCount; ++i) {
        const ColourNumber& n = d.numbers[i];
        LONG v = 0;
        // The edit is checked again because EditChanged lets a bad number stand. With a contrast
        // of 3, the colour and the density are already stored when the contrast edit is returned
        // as the refusing control.
        if (!ReadDlgEditSigned(dialog, n.edit, &v) || v < n.lower || v > n.upper) {
            return {n.edit, 0};
        }
        oem->*n.field = static_cast<SHORT>(v);
    }
    return kOkAccepted;
}

// Puts back only the settings this dialog edits, not the rest of the page's. The controls are then
// filled from the settings, so both show the same values.
void ColourDefault(HWND dialog, const ColourDialog& d, const OEMDEV& defaults)
{
    OEMDEV* oem = GetSheetOEMDev(GetDlgUIContext(dialog));
    oem->*d.colour = defaults.*d.colour;
    for (int i = 0; i < d.numberCount; ++i) {
        oem->*d.numbers[i].field = defaults.*d.numbers[i].field;
    }
    ShowColourNumbers(dialog, d, *oem);
}

// The colour list's rows are 20 high; every WM_MEASUREITEM is answered.
BOOL MeasureColour(const ColourDialog& d, MEASUREITEMSTRUCT* m)
{
    if (m && static_cast<int>(m->CtlID) == d.colourList) {
        m->itemHeight = 20;
    }
    return TRUE;
}

// Controls other than the colour list are left unanswered with FALSE.
BOOL DrawColour(const ColourDialog& d, const DRAWITEMSTRUCT* item)
{
    if (static_cast<int>(item->CtlID) != d.colourList) {
        return FALSE;
    }
    FillItemBackground(item, 0);
    // A combo box whose field is empty asks for item -1, which has no row; only the background and
    // the focus are drawn then.
    if (item->itemID != static_cast<UINT>(-1) && item->itemData) {
        // The pattern dialog knows the full colour set (black for an unknown id); the stamp
        // dialog draws as the page's stamp colour list.
        if (d.templateId == IDD_CPE_CP_COLOR_SETTING) {
            DrawColourItem(item, false, 1068, false);
        } else {
            DrawColourItem(item, true, 0, true);
        }
    }
    if (item->itemState & ODS_FOCUS) {
        DrawItemFocusRect(item, 0);
    }
    return TRUE;
}

// The trackbars (WM_HSCROLL), while the sheet's settings are there.
BOOL ColourScroll(const ColourDialog& d, HWND dialog, UINT message, LPARAM lParam, INT_PTR* result)
{
    if (message != WM_HSCROLL) {
        return FALSE;
    }
    OEMDEV* oem = GetSheetOEMDev(GetDlgUIContext(dialog));
    if (!oem) {
        return FALSE;
    }
    for (int i = 0; i < d.numberCount; ++i) {
        // WM_HSCROLL names its sender by window handle, not by id, so the handle is compared with
        // each trackbar's.
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, d.numbers[i].bar)) {
            BarMoved(dialog, d.numbers[i], oem);
        }
    }
    *result = TRUE;
    return TRUE;
}

// Takes the changes of the number edits and the colour list's notifications. Other notifications
// of an edit end in the FALSE below, as do ids that are not the dialog's.
BOOL ColourCommand(const ColourDialog& d, HWND dialog, WORD id, WORD code)
{
    const UICONTEXT* ctx = GetDlgUIContext(dialog);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    for (int i = 0; i < d.numberCount; ++i) {
        // The edits also report changes the code makes itself, so filling them in
        // ShowColourNumbers may lead here too; the value stored is then the one just shown.
        if (id == d.numbers[i].edit && code == EN_CHANGE) {
            EditChanged(dialog, d.numbers[i], oem);
            return TRUE;
        }
    }
    if (id != d.colourList) {
        return FALSE;
    }
    // The stamp colour is taken at once (with the rules); the pattern colour only at OK.
    if (code == CBN_SELENDOK && d.templateId == IDD_CPE_SS_COLOR_SETTING) {
        BOOL has = 0;
        const LONG v = SelectedOptionId(dialog, id, &has);
        if (has) {
            // Kept for the undo: if the run answers 100 or 101, the setting and the list's
            // selection both go back to this colour.
            const SHORT old = oem->*d.colour;
            oem->*d.colour = static_cast<SHORT>(v);
            if (ConstraintUndoes(DoConstraints(0, dialog, g_colourToolWnd, static_cast<UINT>(id), -1))) {
                oem->*d.colour = old;
                SelectOptionCombo(dialog, id, old);
            }
        }
        // The same lock as in InitColour, applied once more after the constraint run.
        if (!IsDocChangeAllowed(ctx)) {
            for (const int* lock = d.lockList; *lock; ++lock) {
                EnableWindow(GetDlgItem(dialog, *lock), FALSE);
            }
        }
    }
    // The list's other notifications count as handled too. In the pattern dialog that includes a
    // newly chosen colour, which ColourOk reads from the list later.
    return TRUE;
}

// The handlers of one colour dialog `D`, and its class.
template <const ColourDialog& D>
struct ColourClass {
    // The kit calls plain function pointers that carry no dialog description. Each instance of the
    // template therefore has its own set of static functions, which pass `D` on to the shared
    // ones.
    static BOOL Init(HWND dialog, const UICONTEXT* ctx)
    {
        InitColour(dialog, D, ctx);
        return FALSE;
    }
    static BOOL Command(HWND dialog, WORD id, WORD code) { return ColourCommand(D, dialog, id, code); }
    static BOOL Measure(HWND, MEASUREITEMSTRUCT* m) { return MeasureColour(D, m); }
    static BOOL Draw(HWND, const DRAWITEMSTRUCT* item) { return DrawColour(D, item); }
    static OkRefusal Ok(HWND dialog) { return ColourOk(dialog, D); }
    static void Default(HWND dialog, const OEMDEV& defaults) { ColourDefault(dialog, D, defaults); }
    static BOOL Message(HWND dialog, UINT message, WPARAM, LPARAM lParam, INT_PTR* result)
    {
        return ColourScroll(D, dialog, message, lParam, result);
    }

    // Built at compile time from `D`. OK and Default go through the kit's own hooks, while the
    // trackbars, which have no hook of their own, arrive through onMessage.
    static constexpr SubDlgClass kClass = {
        .frame = {.templateId = D.templateId, .ownReadyState = true},
        .onInit = Init,
        .helpContext = D.helpContext,
        .onCommand = Command,
        .onMeasure = Measure,
        .drawOwn = Draw,
        .helpMap = D.helpMap,
        .onOk = Ok,
        .defaultId = IDC_CPE_DEFAULT,
        .onDefault = Default,
        .onMessage = Message,
    };
};

// Runs no constraints, unlike the print items page. They run at the refresh that comes when the
// user first turns to this tab.
void InitMethodPage(HWND page, const UICONTEXT* ctx)
{
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    ReplaceCmnDispString(page, GetDispTable(DT_Property_0));
    ReplaceDlgDispString(page, GetDispTable(DT_Dlg_CopyProtectEdit));
    StoreStopIconRect(page, GetStopIconTbl());
    ShowMethodPage(page, ctx);
}

// Rows with a cell from the picture strips need 32, the cell size; the colour rows need 16 for
// their 16 x 16 swatches. The pattern list is not mentioned and keeps the height it comes with.
void MeasureMethodItem(MEASUREITEMSTRUCT* m)
{
    const int id = static_cast<int>(m->CtlID);
    if (id == IDC_CPE_SS_COLOR || id == IDC_CPE_CP_COLOR) {
        m->itemHeight = 16;
    } else if (id == IDC_CPE_CP_EFFECT || id == IDC_CPE_CP_PLACE || id == IDC_CPE_SS_PLACE) {
        m->itemHeight = 32;
    }
}

void RefreshMethodPage(HWND page, const UICONTEXT* ctx)
{
    // Before the page is filled, so the lists and radio buttons show the settings as the run
    // leaves them.
    DoConstraints(0, page, nullptr, 0, -1);
    ShowMethodPage(page, ctx);
}

// Returns TRUE for the page's own controls, also for notifications it ignores, and FALSE for
// unknown ids, such as a print items button passed on by the dialog.
BOOL MethodCommand(HWND page, const UICONTEXT* ctx, OEMDEV* oem, int id, UINT code)
{
    switch (id) {
    case IDC_CPE_METHOD_PATTERN:
    case IDC_CPE_METHOD_STAMP:
        if (code == BN_CLICKED) {
            // Both buttons are set by hand from the clicked id, because MethodChanged reads the
            // pattern button right afterwards and must find the new state.
            CheckDlgButton(page, IDC_CPE_METHOD_PATTERN, id == IDC_CPE_METHOD_PATTERN ? BST_CHECKED : BST_UNCHECKED);
            CheckDlgButton(page, IDC_CPE_METHOD_STAMP, id == IDC_CPE_METHOD_STAMP ? BST_CHECKED : BST_UNCHECKED);
            MethodChanged(page, ctx, id);
        }
        return TRUE;
    case IDC_CPE_CP_COLOR_SET:
        // The colour dialog works on the same settings, so after OK only the page's colour
        // selection has to catch up; density and contrast have no control here.
        if (PopupCPE_CP_ColorSettingDlg(page, reinterpret_cast<LPARAM>(ctx)) == IDOK) {
            SelectOptionCombo(page, IDC_CPE_CP_COLOR, oem->nCPE_CP_Color);
        }
        return TRUE;
    case IDC_CPE_SS_COLOR_SET:
        if (PopupCPE_SS_ColorSettingDlg(page, reinterpret_cast<LPARAM>(ctx)) == IDOK) {
            SelectOptionCombo(page, IDC_CPE_SS_COLOR, oem->nCPE_SS_Color);
        }
        return TRUE;
    default:
        // The lists share one path. The loop finds out whether the id is one of them, and only a
        // settled choice (CBN_SELENDOK) is stored.
        for (const MethodList& l : kMethodLists) {
            if (l.id == id) {
                if (code == CBN_SELENDOK) {
                    MethodListChosen(page, ctx, id);
                }
                return TRUE;
            }
        }
        return FALSE;
    }
}

// Includes the densities and the contrast, which can be edited only in the colour dialogs: the
// page's Default button resets those too. A setting missing here would keep its value.
constexpr CpeDefaultField kMethodDefaults[] = {
    CPE_DEFAULT_FIELD(bCompositeMethod),  CPE_DEFAULT_FIELD(nPattern),        CPE_DEFAULT_FIELD(nBackPattern),
    CPE_DEFAULT_FIELD(nCPE_CP_Placement), CPE_DEFAULT_FIELD(nCPE_CP_Color),   CPE_DEFAULT_FIELD(nCPE_SS_Placement),
    CPE_DEFAULT_FIELD(nCPE_SS_Color),     CPE_DEFAULT_FIELD(nCPE_CP_Density), CPE_DEFAULT_FIELD(nCPE_CP_Contrast),
    CPE_DEFAULT_FIELD(nCPE_SS_Density),
};
// The preview is drawn again after the constraint run.
const CpeDefaults kMethodDefaultSet{kMethodDefaults, std::size(kMethodDefaults),
                                    [](HWND page, const UICONTEXT* ctx) { ShowMethod(page, *GetSheetOEMDev(ctx)); },
                                    [](HWND page, const UICONTEXT* ctx) {
                                        InvalidateRect(GetDlgItem(page, IDC_CPE_PREVIEW), nullptr, TRUE);
                                        MethodEnabling(page, ctx);
                                    }};

// clang-format off
constexpr CpePageClass kMethodPage{.templateId = IDD_CPE_COMPOSITE_METHOD, .helpMap = kMethodHelp, .onInit = InitMethodPage,
    .onMeasure = MeasureMethodItem, .onDraw = DrawMethodItem,
    .commit = [](HWND page, const UICONTEXT*, OEMDEV* oem) { return CommitMethod(page, oem); },
    .refresh = RefreshMethodPage, .onCommand = MethodCommand, .defaults = &kMethodDefaultSet};
// clang-format on

}  // namespace

INT_PTR CALLBACK Prc_DlgCPE_CompositeMethodProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(CpePage<kMethodPage>::kClass, page, message, wParam, lParam);
}

INT_PTR CALLBACK Prc_DlgCPE_CP_ColorSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The two colour procedures differ only in the table they name; every behaviour comes from
    // ColourClass and that table.
    return RunSubDlgProc(ColourClass<kCpColour>::kClass, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Prc_DlgCPE_SS_ColorSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(ColourClass<kSsColour>::kClass, dialog, message, wParam, lParam);
}
