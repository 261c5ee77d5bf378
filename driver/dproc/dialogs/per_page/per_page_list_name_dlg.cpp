// The list name dialog (template 138): renames the per-page list the editor shows, in its working
// copy. An empty name and the name of another working list are refused; Cancel puts the list's
// whole record back as it was at opening.
#include <cstring>
#include <string>

#include "dproc/constraints/do_constraints.h"
#include "dproc/constraints/pps_lists.h"
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/per_page/per_page_dialogs.h"
#include "dproc/dialogs/per_page/per_page_list_name_ids.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/store/per_page_lists.h"
#include "dproc/texts/option_texts.h"

namespace {

// The longest name a list holds, and the limit the input rule's checks count with.
constexpr int kNameChars = kInterSheetListNameChars - 1;
constexpr int kNameRuleLimit = 18;

const DWORD kHelpMap[] = {
    IDC_PPLN_LABEL,
    IDH_PER_PAGE_LIST_NAME_EDIT,
    IDC_PPLN_NAME,
    IDH_PER_PAGE_LIST_NAME_EDIT,
    1069,
    0xFFFFFFFF,
    IDC_PPLN_DEFAULT,
    9510,
    0,
    0,
};

// The list's record as it was at opening (one dialog at a time).
INTERSHEETLIST g_backup{};

// Null when the editor's list index lies outside 0 to kPerPageListCount - 1 or that place holds no
// working list, so callers test the result before using it.
INTERSHEETLIST* CurrentList()
{
    const PerPageEditState& s = GetPerPageEditState();
    return s.curList >= 0 && s.curList < kPerPageListCount ? s.workLists[s.curList] : nullptr;
}

BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    INTERSHEETLIST* list = CurrentList();
    if (list) {
        // This is a plain record copy: the rows behind the list's pointer are shared with it, not
        // duplicated. Putting the record back at Cancel therefore relies on the row array staying
        // where it is while this dialog is open.
        g_backup = *list;
    }
    RelabelSubDlg(dialog, ctx, IDD_PER_PAGE_LIST_NAME, DT_Dlg_PerPageEditListName);
    LimitEditByRule(dialog, ctx, IDC_PPLN_NAME, kNameChars);
    SendDlgItemMessageW(dialog, IDC_PPLN_NAME, EM_LIMITTEXT, kNameChars, 0);
    SetDlgItemTextW(dialog, IDC_PPLN_NAME, list ? list->szListName : u"");
    return TRUE;
}

void OnOk(HWND dialog)
{
    const UICONTEXT* ctx = GetDlgUIContext(dialog);
    INTERSHEETLIST* list = CurrentList();
    // Refused input leaves the dialog open with the list unchanged; nothing is written to the list
    // until all three checks have passed.
    if (!CheckEditInput(dialog, ctx, IDC_PPLN_NAME, FALSE, 0, 0, kNameRuleLimit)) {
        return;
    }
    // Zeroed from end to end because the whole array, not just the text up to its terminator, is
    // copied into the list's record below.
    WCHAR name[kInterSheetListNameChars] = {};
    ReadDlgEditText(dialog, IDC_PPLN_NAME, name, kInterSheetListNameChars);
    if (name[0] == 0) {
        ShowMsgBoxNum(dialog, 1, 3, 130, MB_OK | MB_ICONWARNING, 0, 0);
        SetFocusToDlgItem(dialog, IDC_PPLN_NAME);
        return;
    }
    const PerPageEditState& s = GetPerPageEditState();
    for (int i = 0; i < kPerPageListCount; ++i) {
        const INTERSHEETLIST* other = s.workLists[i];
        // The comparison is exact, so "Report" and "report" count as two names. The list being
        // edited is skipped, or pressing OK on an unchanged name would be refused as a duplicate
        // of itself.
        if (i != s.curList && other && std::u16string_view(other->szListName) == std::u16string_view(name)) {
            ShowMsgBoxStr(dialog, 1, 4, 170, MB_OK | MB_ICONWARNING, name, u"");
            SetFocusToDlgItem(dialog, IDC_PPLN_NAME);
            return;
        }
    }
    if (list) {
        std::memcpy(list->szListName, name, sizeof name);
    }
    EndDialog(dialog, IDOK);
}

void OnCancel(HWND dialog)
{
    if (INTERSHEETLIST* list = CurrentList()) {
        *list = g_backup;
    }
    EndDialog(dialog, IDCANCEL);
}

// Writes the default name into the working list at once, without waiting for OK; OnCancel can
// still undo it from the copy taken at opening.
void OnDefault(HWND dialog)
{
    INTERSHEETLIST* list = CurrentList();
    if (!list) {
        return;
    }
    WCHAR name[kInterSheetListNameChars] = {};
    // List indexes start at 0 and the table's ids at 1, so the list at index 2 gets the default
    // name of number 3.
    GetPerPageDefaultListName(GetPerPageEditState().curList + 1, name, kInterSheetListNameChars);
    std::memcpy(list->szListName, name, sizeof name);
    DoConstraints(FALSE, dialog, nullptr, 0, -1);
    DispHintControl(dialog, GetDlgUIContext(dialog), IDD_PER_PAGE_LIST_NAME);
    // The edit must get the name as well, because OnOk takes the name from the edit and not from
    // the record.
    SetDlgItemTextW(dialog, IDC_PPLN_NAME, name);
    SetFocusToDlgItem(dialog, IDC_PPLN_DEFAULT);
}

BOOL OnCommand(HWND dialog, WORD id, WORD code)
{
    switch (id) {
    case IDOK:
        OnOk(dialog);
        return TRUE;
    case IDCANCEL:
        OnCancel(dialog);
        return TRUE;
    case IDC_PPLN_DEFAULT:
        OnDefault(dialog);
        return TRUE;
    case IDC_PPLN_NAME:
        if (code == EN_UPDATE) {
            return CheckEditChange(dialog, GetDlgUIContext(dialog), IDC_PPLN_NAME, FALSE, 0, 0, kNameRuleLimit);
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// The dialog puts back its own copy of the list at Cancel; nothing but WM_INITDIALOG before it.
const SubDlgClass kDialog{
    .frame = {.templateId = IDD_PER_PAGE_LIST_NAME, .keepsOwnBackup = true, .idleUntilInit = true},
    .onInit = OnInit,
    .helpContext = IDH_PER_PAGE_LIST_NAME,
    .onCommand = OnCommand,
    .helpMap = kHelpMap};

}  // namespace

// Searches the option table for the row whose id is the number and falls back to "List" and the
// number when no row has it or its text is empty. The result is cut to fit: number 12 without a
// table text and room for 5 characters gives "List".
void GetPerPageDefaultListName(int number, LPWSTR out, int chars)
{
    if (!out || chars <= 0) {
        return;
    }
    std::u16string text;
    for (DWORD i = 0; i < OptionTableRowCount(OT_PerPageSetting); ++i) {
        if (OptionTableRowId(OT_PerPageSetting, i) == number) {
            text = OptionTableText(OT_PerPageSetting, i);
            break;
        }
    }
    if (text.empty()) {
        const std::string ascii = "List " + std::to_string(number);
        text.assign(ascii.begin(), ascii.end());
    }
    // The string's copy writes no terminator, so one place is held back for the zero set below.
    // With chars at 1 nothing is copied and the result is an empty name.
    const size_t n = text.copy(out, static_cast<size_t>(chars - 1));
    out[n] = 0;
}

INT_PTR CALLBACK Prc_DlgPerPageEditListNameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
