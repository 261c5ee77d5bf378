// The date, time and page number stamp dialog: whether the device prints the date and time and the
// page numbers, on which pages, in which colour and where, the first numbered page and its number,
// the covers, and (through the date and time format dialog) the formats. Most fields are written as
// their control changes; OK checks every list and number in order, Cancel restores the settings as
// they were at opening (the sub-dialog backups; the nested format dialog keeps its own copy).
#include <iterator>

#include "dproc/constraints/feature_table.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/stamps/date_time_page_edit_ids.h"
#include "dproc/dialogs/stamps/stamp_dlg_common.h"
#include "dproc/dialogs/stamps/stamps_launchers.h"
#include "dproc/dialogs/stamps/stamps_procs.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/feature_ctrl.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/store/stamp_formats.h"
#include "dproc/texts/disp_tables.h"

namespace {

// The context help of each control (kNoHelpTopic: none).
const DWORD kHelpMap[] = {
    IDD_DATE_TIME_PAGE_EDIT,
    4400,
    IDC_DPE_DATETIME,
    4410,
    IDC_DPE_DT_GROUP,
    kNoHelpTopic,
    IDC_DPE_FORMAT_LABEL,
    4420,
    IDC_DPE_FORMAT_EDIT,
    4430,
    IDC_DPE_DT_PAGES_LABEL,
    4440,
    IDC_DPE_DT_PAGES,
    4440,
    IDC_DPE_DT_COLOR_LABEL,
    4450,
    IDC_DPE_DT_COLOR,
    4450,
    IDC_DPE_DT_POS_LABEL,
    4460,
    IDC_DPE_DT_POS,
    4460,
    IDC_DPE_PAGENO,
    4500,
    IDC_DPE_PN_GROUP,
    kNoHelpTopic,
    IDC_DPE_START_PAGE_LABEL,
    4510,
    IDC_DPE_START_PAGE,
    4510,
    IDC_DPE_START_PAGE_SPIN,
    4510,
    IDC_DPE_START_PAGE_RANGE,
    4510,
    IDC_DPE_START_NUM_LABEL,
    4520,
    IDC_DPE_START_NUM,
    4520,
    IDC_DPE_START_NUM_SPIN,
    4520,
    IDC_DPE_START_NUM_RANGE,
    4520,
    IDC_DPE_COVER,
    4530,
    IDC_DPE_COVER_LIST,
    4530,
    IDC_DPE_PN_COLOR_LABEL,
    4540,
    IDC_DPE_PN_COLOR,
    4540,
    IDC_DPE_PN_POS_LABEL,
    4550,
    IDC_DPE_PN_POS,
    4550,
    IDC_DPE_DEFAULT,
    9510,
    0,
    0,
};

// Shared by the spin controls' range and by ReadNumber, so the arrows and the typed text accept
// the same highest value.
constexpr LONG kStartMax = kPageNumberStartMax;
// Set in OnInit and used by the change handlers' constraint calls. OnInit's own constraint run
// comes earlier or apart from it and passes nullptr instead.
HWND g_toolWnd = nullptr;

// Pairs a combo box with the option table that supplies its rows.
struct Lists {
    int id;
    OptionTableId table;
};
// Used only to fill the lists. A further list also needs a selection in ShowAll, a store in
// Commit, and its id in Refresh if it is to follow a switch or the permission rule.
constexpr Lists kLists[] = {
    {IDC_DPE_DT_PAGES, OT_DPE_DateTimePagetoPrint}, {IDC_DPE_DT_COLOR, OT_DPE_DateTimeColor},
    {IDC_DPE_DT_POS, OT_DPE_DateTimePosition},      {IDC_DPE_COVER_LIST, OT_DPE_PageNumPrintCover},
    {IDC_DPE_PN_COLOR, OT_DPE_PageNumColor},        {IDC_DPE_PN_POS, OT_DPE_PageNumPosition},
};

// The cases must match the option ids of the colour rows in the display table file: id 3 is the
// Green row and gives IDB_DPE_GREEN. Id 1 and any id without a case give black.
UINT SwatchFor(LONG colour)
{
    switch (colour) {
    case 2:
        return IDB_DPE_RED;
    case 3:
        return IDB_DPE_GREEN;
    case 4:
        return IDB_DPE_BLUE;
    case 5:
        return IDB_DPE_YELLOW;
    case 6:
        return IDB_DPE_MAGENTA;
    case 7:
        return IDB_DPE_CYAN;
    default:
        return IDB_DPE_BLACK;
    }
}

// Mode 1 writes only the digits the number needs, so 12 appears as "12" and not as "00000012".
void SetNumber(HWND dialog, int id, LONG value) { SetDlgItemU16(dialog, id, FormatStartNumber(value, 1)); }

// Every value shown again (the edits' writes raise their change handlers).
void ShowAll(HWND dialog, const DATETIMEPAGENO& d)
{
    CheckDlgButton(dialog, IDC_DPE_DATETIME, d.bDateTime ? BST_CHECKED : BST_UNCHECKED);
    SelectOptionCombo(dialog, IDC_DPE_DT_PAGES, d.nDT_PagetoPrint);
    SelectOptionCombo(dialog, IDC_DPE_DT_COLOR, d.nDT_Color);
    SelectOptionCombo(dialog, IDC_DPE_DT_POS, d.nDT_Position);
    CheckDlgButton(dialog, IDC_DPE_PAGENO, d.bPageNo ? BST_CHECKED : BST_UNCHECKED);
    SetNumber(dialog, IDC_DPE_START_PAGE, d.nPN_StartPage);
    SetNumber(dialog, IDC_DPE_START_NUM, d.nPN_StartNum);
    CheckDlgButton(dialog, IDC_DPE_COVER, d.bPN_PrintCoverCK ? BST_CHECKED : BST_UNCHECKED);
    SelectOptionCombo(dialog, IDC_DPE_COVER_LIST, d.nPN_PrintCover);
    SelectOptionCombo(dialog, IDC_DPE_PN_COLOR, d.nPN_PrintNumColor);
    SelectOptionCombo(dialog, IDC_DPE_PN_POS, d.nPN_PrintNumPos);
}

// Recomputes the format sample and every dependent enabled state from the stored settings, so
// handlers store their value first and call this last. The one state read from a control is the
// cover check box, whose own field is not written until OK. The sheet's settings must exist.
void Refresh(HWND dialog, const UICONTEXT* ctx)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    const OPTIONROW* date = FindDateFormatRow(oem->DPE_DateTime.wDateFormat);
    const OPTIONROW* time = FindTimeFormatRow(oem->DPE_DateTime.wTimeFormat);
    // Both stored format ids must have a row, even when the time is switched off; otherwise the
    // sample shown before stays.
    if (date && time) {
        SetDlgItemU16(dialog, IDC_DPE_FORMAT, BuildDateTimeSample(date, time, oem->DPE_DateTime.bTimeFormat != 0));
    }
    const FEATUREITEM* table = GetFeatureItemTbl();
    // A control and up to three companions that share its state. Entries left out of the
    // initializer are zero, which the loop below skips.
    struct Follow {
        int ctrl;
        int labels[3];
    };
    // The companions follow the state EnableFeatureCtrl returns, not the wish passed in: if the
    // date is switched on but the feature table keeps the colour list disabled, its label is
    // disabled too.
    auto enable = [&](BOOL allow, const Follow& f) {
        const BOOL on = EnableFeatureCtrl(dialog, IDD_DATE_TIME_PAGE_EDIT, f.ctrl, table, allow);
        for (int l : f.labels) {
            if (l) {
                EnableDlgItemIfVisible(dialog, l, on);
            }
        }
        return on;
    };
    const BOOL dt = oem->DateTimePageNo.bDateTime != 0;
    // The format text, its edit button and the three lists of the date half all depend on
    // bDateTime. The switch itself is not in the group, so it can be turned on again.
    for (const Follow& f :
         {Follow{IDC_DPE_FORMAT, {IDC_DPE_FORMAT_LABEL}}, Follow{IDC_DPE_FORMAT_EDIT, {}},
          Follow{IDC_DPE_DT_PAGES, {IDC_DPE_DT_PAGES_LABEL}}, Follow{IDC_DPE_DT_COLOR, {IDC_DPE_DT_COLOR_LABEL}},
          Follow{IDC_DPE_DT_POS, {IDC_DPE_DT_POS_LABEL}}}) {
        enable(dt, f);
    }
    const BOOL pn = oem->DateTimePageNo.bPageNo != 0;
    // The edit fields bring their label, spin control and range text along, so the arrows cannot
    // change a number whose edit is disabled.
    for (const Follow& f :
         {Follow{IDC_DPE_START_PAGE, {IDC_DPE_START_PAGE_LABEL, IDC_DPE_START_PAGE_SPIN, IDC_DPE_START_PAGE_RANGE}},
          Follow{IDC_DPE_START_NUM, {IDC_DPE_START_NUM_LABEL, IDC_DPE_START_NUM_SPIN, IDC_DPE_START_NUM_RANGE}},
          Follow{IDC_DPE_PN_COLOR, {IDC_DPE_PN_COLOR_LABEL}}, Follow{IDC_DPE_PN_POS, {IDC_DPE_PN_POS_LABEL}}}) {
        enable(pn, f);
    }
    // The cover list needs two things: the cover box enabled and the box checked. With page
    // numbers on and the box clear, the box can be used but the list stays disabled.
    const BOOL cover = enable(pn, Follow{IDC_DPE_COVER, {}});
    EnableWindow(GetDlgItem(dialog, IDC_DPE_COVER_LIST),
                 cover && IsDlgButtonChecked(dialog, IDC_DPE_COVER) == BST_CHECKED);
    // Runs last because the steps above may have enabled some of these controls. A control added
    // to the dialog has to be listed here too, or it stays usable when the document may not be
    // changed.
    if (!IsDocChangeAllowed(ctx)) {
        for (int id : {IDC_DPE_DT_GROUP,         IDC_DPE_DATETIME,        IDC_DPE_FORMAT_LABEL,
                       IDC_DPE_FORMAT,           IDC_DPE_DT_PAGES_LABEL,  IDC_DPE_DT_PAGES,
                       IDC_DPE_DT_COLOR_LABEL,   IDC_DPE_DT_COLOR,        IDC_DPE_DT_POS_LABEL,
                       IDC_DPE_DT_POS,           IDC_DPE_PN_GROUP,        IDC_DPE_PAGENO,
                       IDC_DPE_START_PAGE_LABEL, IDC_DPE_START_PAGE,      IDC_DPE_START_PAGE_SPIN,
                       IDC_DPE_START_PAGE_RANGE, IDC_DPE_START_NUM_LABEL, IDC_DPE_START_NUM,
                       IDC_DPE_START_NUM_SPIN,   IDC_DPE_START_NUM_RANGE, IDC_DPE_COVER,
                       IDC_DPE_COVER_LIST,       IDC_DPE_PN_COLOR_LABEL,  IDC_DPE_PN_COLOR,
                       IDC_DPE_PN_POS_LABEL,     IDC_DPE_PN_POS,          IDC_DPE_DEFAULT}) {
            EnableWindow(GetDlgItem(dialog, id), FALSE);
        }
    }
}

// The two constraint results after which the caller must restore both the field and its control.
bool Refused(LONG r) { return r == 100 || r == 101; }

// TRUE with the number in value when the text parses within 1 to kStartMax. Callers store the
// value only after TRUE.
BOOL ReadNumber(HWND dialog, int id, LONG* value)
{
    WCHAR text[16] = {};
    GetDlgItemTextW(dialog, id, text, static_cast<int>(std::size(text)));
    return ParseRangedNumber(text, 1, kStartMax, value);
}

// A start edit's change: a number in range is stored; the constraints run unless the engine wrote
// the number itself.
void NumberChanged(HWND dialog, const UICONTEXT* ctx, int id, PackedField<LONG> field)
{
    LONG v = 0;
    // Text that is no number in range leaves the stored value alone without a message, so a number
    // can be typed in steps; OK is what refuses it.
    if (ReadNumber(dialog, id, &v)) {
        const LONG old = field.Get();
        field.Set(v);
        SHEETWORK* work = GetSheetWork(ctx);
        // Bit 0x80 stands for a single change: it is cleared here, so the next change by the user
        // goes through the constraints again. The other bits are kept.
        if (work && (work->bEditState & 0x80)) {
            work->bEditState = static_cast<BYTE>(work->bEditState & ~0x80);
        } else if (Refused(DoConstraints(0, dialog, g_toolWnd, static_cast<UINT>(id), -1))) {
            field.Set(old);
            // Writing the old number back raises EN_CHANGE, so this function is entered again with
            // the old value before the outer call reaches its Refresh.
            SetNumber(dialog, id, old);
        }
    }
    Refresh(dialog, ctx);
}

// Stores the check box as 1 or 0, then lets the constraints decide. The template serves fields of
// different types. constraintId is separate from id because the two switches are known to the
// constraints by ids other than those of their controls.
template <class T>
void CheckChanged(HWND dialog, const UICONTEXT* ctx, int id, UINT constraintId, T& field)
{
    const T old = field;
    field = IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
    if (Refused(DoConstraints(0, dialog, g_toolWnd, constraintId, -1))) {
        field = old;
        CheckDlgButton(dialog, id, old ? BST_CHECKED : BST_UNCHECKED);
    }
    Refresh(dialog, ctx);
}

// The field comes as a PackedField, which reads and writes the packed member without binding a
// plain reference to it. With no selection nothing is stored and only the refresh runs.
void ColourChanged(HWND dialog, const UICONTEXT* ctx, int id, PackedField<SHORT> field)
{
    BOOL has = 0;
    const LONG v = SelectedOptionId(dialog, id, &has);
    if (has) {
        const SHORT old = field.Get();
        field.Set(static_cast<SHORT>(v));
        // The new colour is already stored at this point, so the constraints judge the settings
        // with it; a refusal restores the number and the selection.
        if (Refused(DoConstraints(0, dialog, g_toolWnd, static_cast<UINT>(id), -1))) {
            field.Set(old);
            SelectOptionCombo(dialog, id, old);
        }
    }
    Refresh(dialog, ctx);
}

// OK: each step stores one control; the first without a valid value keeps the focus.
int Commit(HWND dialog, DATETIMEPAGENO& d)
{
    // Returns the id of the control that stops OK, or 0 when everything is stored. Values are
    // written one by one: if the date colour has no selection, the date switch and the pages
    // choice are already stored, and nothing after them is.
    BOOL has = 0;
    LONG v = 0;
    d.bDateTime = IsDlgButtonChecked(dialog, IDC_DPE_DATETIME) == BST_CHECKED ? 1 : 0;
    struct ListField {
        int id;
        PackedField<SHORT> field;
    };
// Expands to the parameter d by name, so it works only inside this function and is undefined at
// its end.
#define F(member) ZUNTAR_PACKED_FIELD(d, DATETIMEPAGENO, member)
    for (const ListField& l : {ListField{IDC_DPE_DT_PAGES, F(nDT_PagetoPrint)},
                               ListField{IDC_DPE_DT_COLOR, F(nDT_Color)}, ListField{IDC_DPE_DT_POS, F(nDT_Position)}}) {
        v = SelectedOptionId(dialog, l.id, &has);
        if (!has) {
            return l.id;
        }
        l.field.Set(static_cast<SHORT>(v));
    }
    d.bPageNo = IsDlgButtonChecked(dialog, IDC_DPE_PAGENO) == BST_CHECKED ? 1 : 0;
    // The number is stored only after it passes, so a refused 0 or an overlong value leaves the
    // last accepted start page in place.
    if (!ReadNumber(dialog, IDC_DPE_START_PAGE, &v)) {
        return IDC_DPE_START_PAGE;
    }
    F(nPN_StartPage).Set(v);
    if (!ReadNumber(dialog, IDC_DPE_START_NUM, &v)) {
        return IDC_DPE_START_NUM;
    }
    F(nPN_StartNum).Set(v);
    // This is the one place where a change of the cover box reaches its field; the click handler
    // stores only the list's choice.
    d.bPN_PrintCoverCK = IsDlgButtonChecked(dialog, IDC_DPE_COVER) == BST_CHECKED ? 1 : 0;
    for (const ListField& l :
         {ListField{IDC_DPE_COVER_LIST, F(nPN_PrintCover)}, ListField{IDC_DPE_PN_COLOR, F(nPN_PrintNumColor)},
          ListField{IDC_DPE_PN_POS, F(nPN_PrintNumPos)}}) {
        v = SelectedOptionId(dialog, l.id, &has);
        if (!has) {
            return l.id;
        }
        l.field.Set(static_cast<SHORT>(v));
    }
#undef F
    return 0;
}

// Prepares texts, icons, spin controls and lists, and shows the values last. Showing them writes
// the two edits and so already raises change handlers, which need the context, the tool window and
// the filled lists.
BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    ReplaceDlgDispStringCmnItem(dialog, GetDispTable(DT_Property_0), 0);
    ReplaceDlgDispString(dialog, GetDispTable(DT_Dlg_DateTimePageEdit));
    g_toolWnd = CreateToolWnd(dialog);
    StoreStopIconRect(dialog, GetStopIconTbl());
    // Comes before ShowAll, so the controls are loaded from the settings as the constraints leave
    // them. Id 0 names no control as the cause.
    DoConstraints(0, dialog, nullptr, 0, -1);
    DispHintControl(dialog, ctx, IDD_DATE_TIME_PAGE_EDIT);
    for (int id : {IDC_DPE_START_PAGE, IDC_DPE_START_NUM}) {
        // Five characters bound what the user can type, not what the program writes; the range
        // itself is checked in ReadNumber.
        SendDlgItemMessageW(dialog, id, EM_LIMITTEXT, 5, 0);
    }
    for (int id : {IDC_DPE_START_PAGE_SPIN, IDC_DPE_START_NUM_SPIN}) {
        // Base 10 makes the arrows count in decimal, as the typed numbers are read. It is set only
        // if the control has another base.
        if (SendDlgItemMessageW(dialog, id, UDM_GETBASE, 0, 0) != 10) {
            SendDlgItemMessageW(dialog, id, UDM_SETBASE, 10, 0);
        }
        SendDlgItemMessageW(dialog, id, UDM_SETRANGE32, 1, kStartMax);
    }
    // The rows must be present before ShowAll selects among them by option id.
    for (const Lists& l : kLists) {
        FillOptionCombo(dialog, l.id, l.table);
    }
    ShowAll(dialog, GetSheetOEMDev(ctx)->DateTimePageNo);
    Refresh(dialog, ctx);
    return FALSE;
}

// Draws the stop icons and the rows of the owner-drawn lists. For a list row, itemData is the
// address of its option row, from which both the text and the option id are taken.
BOOL DrawOwnItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    const int id = static_cast<int>(item->CtlID);
    // Tested before the item checks below, since these controls are drawn by id and have no option
    // row.
    if (id == IDC_DPE_STOP_DATETIME || id == IDC_DPE_STOP_PAGENO || id == IDC_DPE_STOP_START_PAGE) {
        ReqDrawStopInfoIcon(dialog, id, item, GetStopIconTbl());
        return TRUE;
    }
    // An item id of -1 is sent for an empty list or one without a selection; there is no row to
    // read then, so only the background is painted.
    if (item->itemID == static_cast<UINT>(-1) || !item->itemData) {
        FillItemBackground(item, 0);
        return TRUE;
    }
    const void* row = reinterpret_cast<const void*>(item->itemData);
    WCHAR text[48] = {};
    GetOptionRowTextAt(row, 48, text, 48);
    FillItemBackground(item, 0);
    const LONG optionId = OptionRowIdAt(row);
    if (id == IDC_DPE_DT_COLOR || id == IDC_DPE_PN_COLOR) {
        const auto* head = static_cast<const OPTIONHEAD*>(row);
        // A row with nFlag set brings its own icon; the others get the swatch that belongs to
        // their option id.
        if (head->nFlag) {
            DrawItemIconText(item, head->dwIconId, text);
        } else {
            DrawItemBitmapText(item, SwatchFor(optionId), IDB_DPE_SWATCH_MASK, 0, text, 16, 16);
        }
    } else if (id == IDC_DPE_DT_POS || id == IDC_DPE_PN_POS) {
        // The picture index moves in steps of two from zero: option 1 takes 0, option 5 takes 8
        // and option 9 takes 16. Ids therefore have to start at 1 without gaps.
        DrawItemBitmap32Text(item, IDB_DPE_POSITIONS, IDB_DPE_POSITIONS_MASK, 2 * (optionId - 1), text);
    }
    // Drawn last, so that the background and the picture do not cover the focus frame.
    if (item->itemState & ODS_FOCUS) {
        DrawItemFocusRect(item, 0);
    }
    return TRUE;
}

// The colour lists' rows with their swatch, the position lists' rows with their picture.
BOOL MeasureRow(HWND, MEASUREITEMSTRUCT* m)
{
    if (m && (m->CtlID == IDC_DPE_DT_COLOR || m->CtlID == IDC_DPE_PN_COLOR)) {
        m->itemHeight = 20;
    } else if (m && (m->CtlID == IDC_DPE_DT_POS || m->CtlID == IDC_DPE_PN_POS)) {
        m->itemHeight = 32;
    }
    return TRUE;
}

// OK: the typed values checked and stored; a refusal (its message shown by the check) names the
// control that gets the focus.
OkRefusal OnOk(HWND dialog)
{
    DATETIMEPAGENO& d = GetSheetOEMDev(GetDlgUIContext(dialog))->DateTimePageNo;
    return OkRefusal{Commit(dialog, d), 0};
}

// Replaces the whole DateTimePageNo block and shows it again. The date and time formats live in
// DPE_DateTime, outside that block, and are not reset here.
void OnDefault(HWND dialog, const OEMDEV& defaults)
{
    const UICONTEXT* ctx = GetDlgUIContext(dialog);
    DATETIMEPAGENO& d = GetSheetOEMDev(ctx)->DateTimePageNo;
    d = defaults.DateTimePageNo;
    ShowAll(dialog, d);
    Refresh(dialog, ctx);
}

BOOL OnCommand(HWND dialog, WORD id, WORD code)
{
    const UICONTEXT* ctx = GetDlgUIContext(dialog);
    DATETIMEPAGENO& d = GetSheetOEMDev(ctx)->DateTimePageNo;
    switch (id) {
    case IDC_DPE_FORMAT_EDIT:
        // Must be set before the format dialog opens, because that dialog reads the target to
        // choose the fields it edits.
        if (SHEETWORK* work = GetSheetWork(ctx)) {
            work->nDateTimeFormatTarget = kTargetStamp;
        }
        // Only OK can have left new formats behind, so only then is the sample rebuilt.
        if (PopupDateTimeFormatDlg(dialog, reinterpret_cast<LPARAM>(ctx)) == IDOK) {
            Refresh(dialog, ctx);
        }
        return TRUE;
    case IDC_DPE_DATETIME:
        if (code == BN_CLICKED) {
            CheckChanged(dialog, ctx, id, IDC_DPE_PAGE_DATETIME_SWITCH, d.bDateTime);
        }
        return TRUE;
    case IDC_DPE_PAGENO:
        if (code == BN_CLICKED) {
            CheckChanged(dialog, ctx, id, IDC_DPE_PAGE_PAGENO_SWITCH, d.bPageNo);
        }
        return TRUE;
    // A click stores the list's present choice and refreshes, which enables or disables the list
    // by the box's new state. No constraints run for it.
    case IDC_DPE_COVER:
        if (code == BN_CLICKED) {
            BOOL has = 0;
            const LONG v = SelectedOptionId(dialog, IDC_DPE_COVER_LIST, &has);
            if (has) {
                ZUNTAR_PACKED_FIELD(d, DATETIMEPAGENO, nPN_PrintCover).Set(static_cast<SHORT>(v));
            }
            Refresh(dialog, ctx);
        }
        return TRUE;
    // The colour lists act at once because their choice goes through the constraints. The pages,
    // position and cover lists have no case of their own, so their selections are stored at OK.
    case IDC_DPE_DT_COLOR:
        if (code == CBN_SELENDOK) {
            ColourChanged(dialog, ctx, id, ZUNTAR_PACKED_FIELD(d, DATETIMEPAGENO, nDT_Color));
        }
        return TRUE;
    case IDC_DPE_PN_COLOR:
        if (code == CBN_SELENDOK) {
            ColourChanged(dialog, ctx, id, ZUNTAR_PACKED_FIELD(d, DATETIMEPAGENO, nPN_PrintNumColor));
        }
        return TRUE;
    case IDC_DPE_START_PAGE:
        // EN_CHANGE also comes from the program's own SetDlgItemText calls, so showing a value
        // runs the same path as typing one.
        if (code == EN_CHANGE) {
            NumberChanged(dialog, ctx, id, ZUNTAR_PACKED_FIELD(d, DATETIMEPAGENO, nPN_StartPage));
        }
        return TRUE;
    case IDC_DPE_START_NUM:
        if (code == EN_CHANGE) {
            NumberChanged(dialog, ctx, id, ZUNTAR_PACKED_FIELD(d, DATETIMEPAGENO, nPN_StartNum));
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// clang-format off
const SubDlgClass kDialog{.frame = {.templateId = IDD_DATE_TIME_PAGE_EDIT}, .onInit = OnInit, .helpContext = 4400,
    .onCommand = OnCommand, .onMeasure = MeasureRow, .drawOwn = DrawOwnItem, .helpMap = kHelpMap, .onOk = OnOk,
    .defaultId = IDC_DPE_DEFAULT, .onDefault = OnDefault};
// clang-format on

}  // namespace

INT_PTR CALLBACK Prc_DlgDateTimePageEditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
