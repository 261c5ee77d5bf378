// The distribution number dialog: the start number of a printed running number and whether it is
// printed with eight digits or only the digits it needs, for copy protect or for the header and
// footer (SHEETWORK::nStartNumberTarget). It keeps its own settings copy for Cancel (the
// sub-dialog backups), because it opens inside dialogs that hold one too. No constraints run here.
#include <iterator>

#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/stamps/distribution_num_ids.h"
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
    IDC_DN_START_LABEL,
    5950,
    IDC_DN_START_EDIT,
    5950,
    IDC_DN_START_SPIN,
    5950,
    IDC_DN_RANGE_LABEL,
    5950,
    IDC_DN_8DIGIT,
    5960,
    IDC_DN_REQUIRED,
    5970,
    IDC_DN_PREVIEW_LABEL,
    5980,
    IDC_DN_PREVIEW,
    5980,
    1069,
    kNoHelpTopic,
    IDC_DN_DEFAULT,
    9510,
    0,
    0,
};

// The last, empty row ends the table. Init applies it after the common property texts.
DISPSTRING g_rows[] = {
    {{IDD_DISTRIBUTION_NUM}, {}, "Dlg_DistributionNumEdit"},
    {{IDC_DN_START_LABEL}, {}, "StartNumber"},
    {{IDC_DN_RANGE_LABEL}, {}, "StartNumberRange"},
    {{IDC_DN_8DIGIT}, {}, "StartNumber8DigitFix"},
    {{IDC_DN_REQUIRED}, {}, "StartNumberRequireDigit"},
    {{IDC_DN_PREVIEW_LABEL}, {}, "StartNumberPreview"},
    {},
};

// Filled by Init with the window CreateToolWnd returns; no later function of this dialog reads it.
HWND g_toolWnd = nullptr;

// The settings and the user of the number that is being edited. oem may be null, which Init tests
// before it shows values; the other functions here need it to be set.
struct Target {
    const UICONTEXT* ctx;
    OEMDEV* oem;
    BYTE which;
};

// Looked up again for every command. nStartNumberTarget has to be set before the dialog opens;
// without a SHEETWORK the number of kTargetStamp is edited.
Target TargetOf(HWND dialog)
{
    const UICONTEXT* ctx = GetDlgUIContext(dialog);
    const SHEETWORK* work = GetSheetWork(ctx);
    return {ctx, GetSheetOEMDev(ctx), work ? work->nStartNumberTarget : kTargetStamp};
}

// The sample of the stored number and mode; the permission rule each time.
void ShowSample(HWND dialog, const Target& t)
{
    // Built from the stored number and mode, not from the controls, so callers store first. With
    // 12 stored, mode 0 shows "00000012" and mode 1 shows "12".
    SetDlgItemU16(dialog, IDC_DN_PREVIEW,
                  FormatStartNumber(GetStartNumber(*t.oem, t.which), GetStartDigitMode(*t.oem, t.which)));
    if (!IsDocChangeAllowed(t.ctx)) {
        for (int id : {IDC_DN_START_LABEL, IDC_DN_START_EDIT, IDC_DN_START_SPIN, IDC_DN_RANGE_LABEL, IDC_DN_8DIGIT,
                       IDC_DN_REQUIRED, IDC_DN_PREVIEW_LABEL, IDC_DN_PREVIEW, IDC_DN_DEFAULT}) {
            EnableWindow(GetDlgItem(dialog, id), FALSE);
        }
    }
}

// Loads the controls from the settings, for opening and for Default. The number is given to the
// spin control; no line here writes the edit itself.
void ShowAll(HWND dialog, const Target& t)
{
    ShowSample(dialog, t);
    SendDlgItemMessageW(dialog, IDC_DN_START_SPIN, UDM_SETPOS32, 0, GetStartNumber(*t.oem, t.which));
    // A nonzero mode means only the digits needed. The two buttons are set as opposites, so
    // exactly one of them is checked.
    const BOOL required = GetStartDigitMode(*t.oem, t.which);
    CheckDlgButton(dialog, IDC_DN_8DIGIT, required ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(dialog, IDC_DN_REQUIRED, required ? BST_CHECKED : BST_UNCHECKED);
    ShowSample(dialog, t);
}

// TRUE with the number in value if the text lies within kStartNumberMin and kStartNumberMax, the
// same limits the spin control gets in Init.
BOOL ReadTyped(HWND dialog, LONG* value)
{
    WCHAR text[65] = {};
    GetDlgItemTextW(dialog, IDC_DN_START_EDIT, text, static_cast<int>(std::size(text)));
    return ParseRangedNumber(text, kStartNumberMin, kStartNumberMax, value);
}

BOOL Init(HWND dialog, const UICONTEXT* ctx)
{
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    ReplaceDlgDispStringCmnItem(dialog, GetDispTable(DT_Property_0), 0);
    ReplaceDlgDispString(dialog, g_rows);
    g_toolWnd = CreateToolWnd(dialog);
    const Target t = TargetOf(dialog);
    // Eight characters match the width of the fixed format. Like the spin control's base and
    // range, this is set before the number is shown.
    SendDlgItemMessageW(dialog, IDC_DN_START_EDIT, EM_LIMITTEXT, 8, 0);
    if (SendDlgItemMessageW(dialog, IDC_DN_START_SPIN, UDM_GETBASE, 0, 0) != 10) {
        SendDlgItemMessageW(dialog, IDC_DN_START_SPIN, UDM_SETBASE, 10, 0);
    }
    SendDlgItemMessageW(dialog, IDC_DN_START_SPIN, UDM_SETRANGE32, kStartNumberMin, kStartNumberMax);
    if (t.oem) {
        ShowAll(dialog, t);
    }
    return FALSE;
}

// Without the sheet's settings OK still ends the dialog; every other command is swallowed.
BOOL CommandWithoutSettings(HWND dialog, WORD id, WORD)
{
    if (id == IDOK) {
        EndDialog(dialog, IDOK);
    }
    return TRUE;
}

BOOL OnCommand(HWND dialog, WORD id, WORD code)
{
    const Target t = TargetOf(dialog);
    switch (id) {
    case IDC_DN_START_EDIT:
        if (code == EN_CHANGE) {
            LONG v = 0;
            // Only an accepted number is stored and sampled. While the text is not valid, the last
            // good number and its sample remain, and nothing is reported until OK.
            if (ReadTyped(dialog, &v)) {
                SetStartNumber(*t.oem, t.which, v);
                ShowSample(dialog, t);
            }
        }
        return TRUE;
    case IDC_DN_8DIGIT:
    case IDC_DN_REQUIRED:
        if (code == BN_CLICKED) {
            // Both buttons read the same box, so one expression covers either click: eight digits
            // checked gives mode 0, otherwise mode 1.
            SetStartDigitMode(*t.oem, t.which, IsDlgButtonChecked(dialog, IDC_DN_8DIGIT) == BST_CHECKED ? 0 : 1);
            ShowSample(dialog, t);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// Takes number and mode of the current target from the defaults; the other target's pair is not
// touched.
void OnDefault(HWND dialog, const OEMDEV& defaults)
{
    const Target t = TargetOf(dialog);
    SetStartNumber(*t.oem, t.which, GetStartNumber(defaults, t.which));
    SetStartDigitMode(*t.oem, t.which, GetStartDigitMode(defaults, t.which));
    ShowAll(dialog, t);
}

// Reads the edit once more, since its text may have been refused while typing. On refusal the edit
// is named for the focus and nothing is stored; otherwise number and mode are written together.
OkRefusal OnOk(HWND dialog)
{
    const Target t = TargetOf(dialog);
    LONG v = 0;
    if (!ReadTyped(dialog, &v)) {
        return {IDC_DN_START_EDIT, 0};
    }
    SetStartNumber(*t.oem, t.which, v);
    SetStartDigitMode(*t.oem, t.which, IsDlgButtonChecked(dialog, IDC_DN_8DIGIT) == BST_CHECKED ? 0 : 1);
    ShowSample(dialog, t);
    return kOkAccepted;
}

// Connects the functions above to RunSubDlgProc. onCommandWithoutSettings is given separately
// because OnCommand relies on the settings being there.
const SubDlgClass kDistributionNum = {
    .frame = {.templateId = IDD_DISTRIBUTION_NUM, .ownReadyState = true},
    .onInit = Init,
    .helpContext = 5940,
    .onCommand = OnCommand,
    .helpMap = kHelpMap,
    .onOk = OnOk,
    .defaultId = IDC_DN_DEFAULT,
    .onDefault = OnDefault,
    .onCommandWithoutSettings = CommandWithoutSettings,
};

}  // namespace

const DispTableDef kDispTable_Dlg_DistributionNumEdit = {g_rows, nullptr};

INT_PTR CALLBACK Prc_DlgDistributionNumEditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDistributionNum, dialog, message, wParam, lParam);
}
