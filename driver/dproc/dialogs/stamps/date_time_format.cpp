// The date and time format dialog: the date format, whether the time follows it and the time
// format, for copy protect or for the date/time stamp (SHEETWORK::nDateTimeFormatTarget). It keeps
// its own settings copy for Cancel (the sub-dialog backups), because it opens inside dialogs that
// hold one too.
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/stamps/date_time_format_ids.h"
#include "dproc/dialogs/stamps/stamp_dlg_common.h"
#include "dproc/dialogs/stamps/stamps_procs.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/store/stamp_formats.h"
#include "dproc/texts/disp_tables.h"

namespace {

// The context help of each control (kNoHelpTopic: none).
const DWORD kHelpMap[] = {
    IDC_DTF_DATE_LABEL,
    5910,
    IDC_DTF_DATE,
    5910,
    IDC_DTF_TIME_ON,
    5920,
    IDC_DTF_TIME,
    5920,
    IDC_DTF_PREVIEW_LABEL,
    5930,
    IDC_DTF_PREVIEW,
    5930,
    IDC_DTF_DEFAULT,
    9510,
    0,
    0,
};

// Each row ties a control id to a text key, and OnInit passes the table to ReplaceDlgDispString.
// The empty row ends the list, so new rows go above it.
DISPSTRING g_rows[] = {
    {{IDD_DATE_TIME_FORMAT}, {}, "Dlg_DateTimeFormat"},
    {{IDC_DTF_DATE_LABEL}, {}, "DateFormat"},
    {{IDC_DTF_TIME_ON}, {}, "TimeFormat"},
    {{IDC_DTF_PREVIEW_LABEL}, {}, "DateTimePreview"},
    {},
};

// Created in OnInit and handed to each DoConstraints call. The unnamed namespace keeps it apart
// from the variable of the same name in the date, time and page number dialog, which stays open
// while this one is nested in it.
HWND g_toolWnd = nullptr;

// What a handler works on: the sheet's context and the format fields being edited. fields points
// into the live settings, so a write through it takes effect at once; it is null when the sheet
// has no settings.
struct Target {
    const UICONTEXT* ctx;
    STAMPDATETIME* fields;
};

// Resolved anew by each handler from the dialog handle. nDateTimeFormatTarget must be set before
// the dialog opens, because it picks which fields are edited; without a SHEETWORK the stamp's
// fields are used.
Target TargetOf(HWND dialog)
{
    const UICONTEXT* ctx = GetDlgUIContext(dialog);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    const SHEETWORK* work = GetSheetWork(ctx);
    return {ctx, oem ? &DateTimeTargetFields(*oem, work ? work->nDateTimeFormatTarget : kTargetStamp) : nullptr};
}

// Brings the sample and the enabled states in line with the controls and the stored fields. It
// needs t.fields to be non-null.
void Refresh(HWND dialog, const Target& t)
{
    const OPTIONROW* date = SelectedOptionRow(dialog, IDC_DTF_DATE);
    const OPTIONROW* time = SelectedOptionRow(dialog, IDC_DTF_TIME);
    const BOOL timeOn = IsDlgButtonChecked(dialog, IDC_DTF_TIME_ON) == BST_CHECKED;
    // A time row is required only while the time is switched on: with the box clear, a date alone
    // gives a sample. If a needed row is missing, the previous sample stays.
    if (date && (!timeOn || time)) {
        SetDlgItemU16(dialog, IDC_DTF_PREVIEW, BuildDateTimeSample(date, time, timeOn));
    }
    EnableDlgItemIfVisible(dialog, IDC_DTF_TIME, t.fields->bTimeFormat != 0);
    // Has to come after the time list's own enabling above, which could otherwise switch that list
    // on again in a document that may not be changed.
    if (!IsDocChangeAllowed(t.ctx)) {
        for (int id : {IDC_DTF_DATE_LABEL, IDC_DTF_DATE, IDC_DTF_TIME_ON, IDC_DTF_TIME, IDC_DTF_PREVIEW_LABEL,
                       IDC_DTF_PREVIEW, IDC_DTF_DEFAULT}) {
            EnableWindow(GetDlgItem(dialog, id), FALSE);
        }
    }
}

// Loads both lists and the check box from the stored fields. The lists are filled first, since a
// selection needs its row to be present.
void ShowAll(HWND dialog, const Target& t)
{
    FillOptionCombo(dialog, IDC_DTF_DATE, OT_DateFormat);
    FillOptionCombo(dialog, IDC_DTF_TIME, OT_TimeFormat);
    SelectOptionCombo(dialog, IDC_DTF_DATE, t.fields->wDateFormat);
    SelectOptionCombo(dialog, IDC_DTF_TIME, t.fields->wTimeFormat);
    CheckDlgButton(dialog, IDC_DTF_TIME_ON, t.fields->bTimeFormat ? BST_CHECKED : BST_UNCHECKED);
}

// A list's change: stored, then the constraints; a declined or refused change is undone.
void ListChanged(HWND dialog, const Target& t, int id, WORD& field)
{
    const WORD old = field;
    BOOL has = 0;
    const LONG v = SelectedOptionId(dialog, id, &has);
    // Without a selection the field keeps its value, but the constraints and the refresh still
    // run.
    if (has) {
        field = static_cast<WORD>(v);
    }
    const LONG r = DoConstraints(0, dialog, g_toolWnd, static_cast<UINT>(id), -1);
    // 100 and 101 are the two results that undo a change; both the value and the list's selection
    // go back, so the two stay equal.
    if (r == 100 || r == 101) {
        field = old;
        SelectOptionCombo(dialog, id, old);
    }
    Refresh(dialog, t);
}

// The context is stored in the dialog's user data first, before TargetOf looks it up from the
// dialog handle. The texts are replaced even when there are no settings; only the values are then
// left out.
BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    ReplaceDlgDispStringCmnItem(dialog, GetDispTable(DT_Property_0), 0);
    ReplaceDlgDispString(dialog, g_rows);
    g_toolWnd = CreateToolWnd(dialog);
    const Target t = TargetOf(dialog);
    if (t.fields) {
        ShowAll(dialog, t);
        Refresh(dialog, t);
    }
    return FALSE;
}

// OK: both lists need a selection (the focus goes to the one without); the lists and the check box
// stored.
OkRefusal OnOk(HWND dialog)
{
    const Target t = TargetOf(dialog);
    BOOL has = 0;
    const LONG date = SelectedOptionId(dialog, IDC_DTF_DATE, &has);
    // The refusal names the list that gets the focus. A date accepted here is already stored when
    // the time list is refused below, and the check box is stored last.
    if (!has) {
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
        return {IDC_DTF_DATE, 0};
    }
    t.fields->wDateFormat = static_cast<WORD>(date);
    const LONG time = SelectedOptionId(dialog, IDC_DTF_TIME, &has);
    if (!has) {
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
        return {IDC_DTF_TIME, 0};
    }
    t.fields->wTimeFormat = static_cast<WORD>(time);
    t.fields->bTimeFormat = IsDlgButtonChecked(dialog, IDC_DTF_TIME_ON) == BST_CHECKED ? 1 : 0;
    return kOkAccepted;
}

// Copies only the fields of the current target from the defaults, so the formats of the other
// target keep their values.
void OnDefault(HWND dialog, const OEMDEV& defaults)
{
    const Target t = TargetOf(dialog);
    const SHEETWORK* work = GetSheetWork(t.ctx);
    // DateTimeTargetFields hands out a reference into a modifiable OEMDEV, so the constant
    // defaults are copied first.
    OEMDEV from = defaults;
    *t.fields = DateTimeTargetFields(from, work ? work->nDateTimeFormatTarget : kTargetStamp);
    ShowAll(dialog, t);
    DoConstraints(0, dialog, g_toolWnd, 0, -1);
    Refresh(dialog, t);
}

// Changes act on CBN_SELENDOK and BN_CLICKED only; other notifications of the three controls are
// reported as handled without effect. Any other id returns FALSE.
BOOL OnCommand(HWND dialog, WORD id, WORD code)
{
    const Target t = TargetOf(dialog);
    switch (id) {
    case IDC_DTF_DATE:
        if (code == CBN_SELENDOK) {
            WORD v = t.fields->wDateFormat;
            ListChanged(dialog, t, id, v);
            t.fields->wDateFormat = v;
        }
        return TRUE;
    case IDC_DTF_TIME:
        if (code == CBN_SELENDOK) {
            WORD v = t.fields->wTimeFormat;
            ListChanged(dialog, t, id, v);
            t.fields->wTimeFormat = v;
        }
        return TRUE;
    case IDC_DTF_TIME_ON:
        if (code == BN_CLICKED) {
            // The old value is kept before the new one is stored, because the constraints run on
            // the stored setting. After a 100 or 101, CheckDlgButton puts the mark back without
            // raising another BN_CLICKED.
            const LONG old = t.fields->bTimeFormat;
            t.fields->bTimeFormat = IsDlgButtonChecked(dialog, IDC_DTF_TIME_ON) == BST_CHECKED ? 1 : 0;
            const LONG r = DoConstraints(0, dialog, g_toolWnd, IDC_DTF_TIME_ON, -1);
            if (r == 100 || r == 101) {
                t.fields->bTimeFormat = old;
                CheckDlgButton(dialog, IDC_DTF_TIME_ON, old ? BST_CHECKED : BST_UNCHECKED);
            }
            Refresh(dialog, t);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// The hooks RunSubDlgProc is given for this dialog. A new handler has to be entered here as well
// as written above.
const SubDlgClass kDialog{.frame = {.templateId = IDD_DATE_TIME_FORMAT},
                          .onInit = OnInit,
                          .helpContext = 5900,
                          .onCommand = OnCommand,
                          .helpMap = kHelpMap,
                          .onOk = OnOk,
                          .defaultId = IDC_DTF_DEFAULT,
                          .onDefault = OnDefault};

}  // namespace

const DispTableDef kDispTable_Dlg_DateTimeFormat = {g_rows, nullptr};

INT_PTR CALLBACK Prc_DlgDateTimeFormatProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
