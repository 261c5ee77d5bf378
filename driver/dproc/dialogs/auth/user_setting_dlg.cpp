// The user setting dialog (template 132): the secure-print ID and password and the box file name
// and number of the job. The output method decides which group counts: 3 secure print, 7 and 8 save
// to box (and print); a model without BoxSave has no box group.
#include <cstring>
#include <iterator>

#include "common/sheet/common_ids.h"
#include "dproc/dialogs/auth/auth_dialogs.h"
#include "dproc/dialogs/auth/user_setting_ids.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/texts/disp_tables.h"

namespace {

// Enable switches this list and kBoxGroup in opposite directions, so a control added to a group
// needs an entry here to follow the output method.
constexpr int kSecureGroup[] = {IDC_US_SECURE_GROUP, IDC_US_ID_LABEL, IDC_US_ID_RANGE, IDC_US_PW_LABEL,
                                IDC_US_PW_RANGE,     IDC_US_ID_EDIT,  IDC_US_PW_EDIT};
constexpr int kBoxGroup[] = {IDC_US_BOX_GROUP,    IDC_US_BOXFILE_LABEL, IDC_US_BOXFILE_RANGE, IDC_US_BOXNUM_LABEL,
                             IDC_US_BOXNUM_RANGE, IDC_US_BOXFILE_EDIT,  IDC_US_BOXNUM_EDIT};
// Both groups plus the Default button, switched off when the document may not be changed. OK and
// Cancel are not listed, so the dialog can still be closed.
constexpr int kLockList[] = {IDC_US_SECURE_GROUP,  IDC_US_ID_LABEL,     IDC_US_ID_EDIT,       IDC_US_ID_RANGE,
                             IDC_US_PW_LABEL,      IDC_US_PW_EDIT,      IDC_US_PW_RANGE,      IDC_US_BOX_GROUP,
                             IDC_US_BOXFILE_LABEL, IDC_US_BOXFILE_EDIT, IDC_US_BOXFILE_RANGE, IDC_US_BOXNUM_LABEL,
                             IDC_US_BOXNUM_EDIT,   IDC_US_BOXNUM_RANGE, IDC_US_DEFAULT};
// Enable and the destroy handler both use this list, so a password edit added here before the
// final 0 is protected and wiped alike.
constexpr int kPasswordEdits[] = {IDC_US_PW_EDIT, 0};

// The edits: id, default limit.
constexpr AuthEditLimit kEdits[] = {
    {IDC_US_ID_EDIT, 16}, {IDC_US_PW_EDIT, 16}, {IDC_US_BOXFILE_EDIT, 30}, {IDC_US_BOXNUM_EDIT, 16}};

// Pairs of control id and help context, ended by a 0, 0 pair. 0xFFFFFFFF stands for a control
// without help of its own.
const DWORD kHelpMap[] = {
    IDC_US_SECURE_GROUP,
    1340,
    IDC_US_ID_LABEL,
    1350,
    IDC_US_ID_EDIT,
    1350,
    IDC_US_ID_RANGE,
    1350,
    IDC_US_PW_LABEL,
    1360,
    IDC_US_PW_EDIT,
    1360,
    IDC_US_PW_RANGE,
    1360,
    IDC_US_BOX_GROUP,
    1370,
    IDC_US_BOXFILE_LABEL,
    1380,
    IDC_US_BOXFILE_EDIT,
    1380,
    IDC_US_BOXFILE_RANGE,
    1380,
    IDC_US_BOXNUM_LABEL,
    1390,
    IDC_US_BOXNUM_EDIT,
    1390,
    IDC_US_BOXNUM_RANGE,
    1390,
    1015,
    0xFFFFFFFF,
    1016,
    0xFFFFFFFF,
    1069,
    0xFFFFFFFF,
    IDC_US_DEFAULT,
    9510,
    0,
    0,
};

// Missing model info counts as a model without box functions, which makes SecureCounts true for
// any output method.
bool HasBoxSave()
{
    const MODELINFO* mi = GetModelInfo();
    return mi && mi->aFeature[MF_BoxSave] != 0;
}

// S: the secure group counts (secure print, or no box functions at all); B: saving to a box.
bool SecureCounts(const OEMDEV& oem) { return oem.nOutputMethod == 3 || !HasBoxSave(); }
// Looks at the method only, not at the model; Enable therefore tests SecureCounts first, and OnOk
// combines the result with HasBoxSave.
bool BoxMethod(const OEMDEV& oem) { return oem.nOutputMethod == 7 || oem.nOutputMethod == 8; }

void EnableGroup(HWND dialog, const int* ids, size_t n, BOOL on)
{
    for (size_t i = 0; i < n; ++i) {
        EnableDlgItemIfVisible(dialog, ids[i], on);
    }
}

// Three layers in a fixed order: the group that fits the method, then the document lock, then
// password protection. On a box model with a method other than 3, 7 and 8 neither branch runs, and
// both groups keep the state they had.
void Enable(HWND dialog, const UICONTEXT* ctx, const OEMDEV& oem)
{
    if (SecureCounts(oem)) {
        EnableGroup(dialog, kSecureGroup, std::size(kSecureGroup), TRUE);
        EnableGroup(dialog, kBoxGroup, std::size(kBoxGroup), FALSE);
    } else if (BoxMethod(oem)) {
        EnableGroup(dialog, kSecureGroup, std::size(kSecureGroup), FALSE);
        EnableGroup(dialog, kBoxGroup, std::size(kBoxGroup), TRUE);
    }
    // Must follow the group step, which would otherwise switch locked controls back on.
    if (!IsDocChangeAllowed(ctx)) {
        for (int id : kLockList) {
            EnableWindow(GetDlgItem(dialog, id), FALSE);
        }
    }
    // Comes last because the secure branch may just have enabled the password edit.
    ApplyPasswordProtection(dialog, kPasswordEdits, IDC_US_PW_NOTE);
}

// The stored texts may fill their fields without a terminator, so strnlen caps the read and
// std::string adds the end. A 16-character ID, for example, is shown whole and nothing behind it
// is read. The password is kept enciphered with its own length and so goes through
// ShowPasswordField.
void ShowFields(HWND dialog, const UICONTEXT* ctx, const OEMDEV& oem)
{
    SetDlgItemTextA(dialog, IDC_US_ID_EDIT, std::string(oem.szSecurePrintID, strnlen(oem.szSecurePrintID, 16)).c_str());
    ShowPasswordField(dialog, IDC_US_PW_EDIT, GetSheetPrinter(ctx), oem.szSecurePrintKey, sizeof oem.szSecurePrintKey,
                      oem.wSecurePrintKeyLen);
    SetDlgItemTextA(dialog, IDC_US_BOXFILE_EDIT,
                    std::string(oem.szBoxFileName, strnlen(oem.szBoxFileName, 30)).c_str());
    SetDlgItemTextA(dialog, IDC_US_BOXNUM_EDIT, std::string(oem.szBoxNum, strnlen(oem.szBoxNum, 16)).c_str());
}

BOOL OnInit(HWND dialog, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    ReplaceDlgDispStringCmnItem(dialog, GetDispTable(DT_Property_0), 0);
    ReplaceDlgDispString(dialog, GetDispTable(DT_Dlg_UserSetting));
    DispHintControl(dialog, ctx, IDD_USER_SETTING);
    for (const AuthEditLimit& e : kEdits) {
        LimitAuthEdit(dialog, ctx, e.id, e.limit);
    }
    // Titles and limits need no settings; from here on the fields do.
    if (!oem) {
        return FALSE;
    }
    ShowFields(dialog, ctx, *oem);
    // Such a model loses the whole box group, and Enable below then always picks the secure group.
    if (!HasBoxSave()) {
        for (int id : kBoxGroup) {
            ShowAndEnableDlgItem(dialog, id, FALSE);
        }
    }
    Enable(dialog, ctx, *oem);
    return FALSE;
}

// A control that does not exist also gives length 0 and counts as empty.
bool EditEmpty(HWND dialog, int id) { return GetWindowTextLengthW(GetDlgItem(dialog, id)) == 0; }

// Checks everything first, enciphers the password next and writes to the settings last. A failure
// in the first two steps returns with the dialog open and the settings untouched; TRUE only says
// that the command was handled.
BOOL OnOk(HWND dialog, const UICONTEXT* ctx, OEMDEV& oem)
{
    const bool s = SecureCounts(oem);
    const bool b = BoxMethod(oem);
    for (const AuthEditLimit& e : kEdits) {
        const bool secure = e.id == IDC_US_ID_EDIT || e.id == IDC_US_PW_EDIT;
        // An edit of the group that counts is checked even when empty, one of the other group not
        // at all. On a box model, method 3 checks ID and password, 7 checks the two box edits, and
        // a method such as 0 checks just the edits that hold text.
        const bool check = secure ? !b && (s || !EditEmpty(dialog, e.id)) : !s && (b || !EditEmpty(dialog, e.id));
        if (check && !CheckEditInput(dialog, ctx, e.id, FALSE, 0, 0, e.limit)) {
            return TRUE;
        }
    }
    // On a box model, methods 7 and 8 store the box fields only, method 3 the secure fields only,
    // and other methods both. Without BoxSave only the secure fields are stored.
    const bool storeSecure = !(b && HasBoxSave());
    const bool storeBox = HasBoxSave() && oem.nOutputMethod != 3;
    // What is stored must be what was typed.
    if ((storeSecure && !CheckJobTextEdit(dialog, IDC_US_ID_EDIT, sizeof oem.szSecurePrintID)) ||
        (storeBox && (!CheckJobTextEdit(dialog, IDC_US_BOXFILE_EDIT, sizeof oem.szBoxFileName) ||
                      !CheckJobTextEdit(dialog, IDC_US_BOXNUM_EDIT, sizeof oem.szBoxNum)))) {
        return TRUE;
    }
    // The cipher is held here until nothing can refuse any more, so a failed encipherment leaves
    // the old ID and password together.
    PendingPassword pending{};
    if (storeSecure &&
        !EncipherPasswordEdit(dialog, IDC_US_PW_EDIT, GetSheetPrinter(ctx), sizeof oem.szSecurePrintKey, &pending)) {
        return TRUE;
    }
    if (storeSecure) {
        ReadAnsiEdit(dialog, IDC_US_ID_EDIT, oem.szSecurePrintID, sizeof oem.szSecurePrintID, 16);
        StorePendingPassword(&pending, oem.szSecurePrintKey, sizeof oem.szSecurePrintKey, &oem.wSecurePrintKeyLen);
    }
    if (storeBox) {
        ReadAnsiEdit(dialog, IDC_US_BOXFILE_EDIT, oem.szBoxFileName, sizeof oem.szBoxFileName, 30);
        ReadAnsiEdit(dialog, IDC_US_BOXNUM_EDIT, oem.szBoxNum, sizeof oem.szBoxNum, 16);
    }
    ConfirmSubDlg(dialog);
    return TRUE;
}

// Writes the defaults straight into the settings, then shows them. The output method is not
// touched, so the same group stays active. If the defaults cannot be read, nothing changes.
void OnDefault(HWND dialog, const UICONTEXT* ctx, OEMDEV& oem)
{
    SetFocusToDlgItem(dialog, IDC_US_DEFAULT);
    OEMDEV def{};
    if (!GetSheetDefaultOEMDev(ctx, &def)) {
        return;
    }
    // Whole arrays are copied, not strings: the key is cipher data that may contain zero bytes,
    // and it is only usable with the length copied next to it.
    std::memcpy(oem.szSecurePrintID, def.szSecurePrintID, sizeof oem.szSecurePrintID);
    std::memcpy(oem.szSecurePrintKey, def.szSecurePrintKey, sizeof oem.szSecurePrintKey);
    oem.wSecurePrintKeyLen = def.wSecurePrintKeyLen;
    std::memcpy(oem.szBoxFileName, def.szBoxFileName, sizeof oem.szBoxFileName);
    std::memcpy(oem.szBoxNum, def.szBoxNum, sizeof oem.szBoxNum);
    ShowFields(dialog, ctx, oem);
    Enable(dialog, ctx, oem);
}

BOOL OnCommand(HWND dialog, WORD id, WORD code)
{
    const UICONTEXT* ctx = GetDlgUIContext(dialog);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    switch (id) {
    case IDOK:
        return OnOk(dialog, ctx, *oem);
    case IDC_US_DEFAULT:
        OnDefault(dialog, ctx, *oem);
        return TRUE;
    default:
        // EN_UPDATE arrives before the edit redraws its changed text, so the filter acts before
        // the user sees the new content.
        return code == EN_UPDATE && FilterAuthEdit(dialog, ctx, id, kEdits);
    }
}

// The hint icon, and the note's icon only beside a note.
BOOL DrawOwnItem(HWND dialog, const DRAWITEMSTRUCT* item)
{
    if (item->CtlID == IDC_PAGE_HINT_ICON || (item->CtlID == IDC_USER_SETTING_NOTE_ICON &&
                                              GetWindowTextLengthW(GetDlgItem(dialog, IDC_USER_SETTING_NOTE)) > 0)) {
        DrawHintIcon(dialog, item);
        return TRUE;
    }
    // With an empty note the icon is reported as handled though nothing was drawn, which leaves
    // its place blank.
    return item->CtlID == IDC_USER_SETTING_NOTE_ICON;
}

// The password edits wiped when the dialog goes.
const SubDlgClass kDialog{.frame = {.templateId = IDD_USER_SETTING,
                                    .onDestroy = [](HWND dialog) { WipePasswordEdits(dialog, kPasswordEdits); }},
                          .onInit = OnInit,
                          .helpContext = IDH_USER_SETTING,
                          .onCommand = OnCommand,
                          .drawOwn = DrawOwnItem,
                          .helpMap = kHelpMap};

}  // namespace

INT_PTR CALLBACK Prc_DlgUserSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
