// The per-page staple dialog (template 153) and the per-page punch dialog (template 139): each
// chooses one finishing kind of the document (OEMDEV nStapleMode, nPunchNum) from the model's list,
// from within the per-page editor. The kind is corrected for the paper feed before the dialog takes
// its backup, so Cancel keeps that correction and undoes only the user's choices.
#include <iterator>

#include "common/model/model_info.h"
#include "common/settings/settings_fixups.h"
#include "common/sheet/common_ids.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/per_page/per_page_dialogs.h"
#include "dproc/dialogs/per_page/per_page_punch_ids.h"
#include "dproc/dialogs/per_page/per_page_staple_ids.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/sheet/combo_tips.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_fixups.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/startup/model_loader.h"

namespace {

// Runs two dialogs, each a combo of finishing kinds, through one set of functions; a FinishDlg
// holds what differs, and the Handlers template binds it to callbacks the shared frame can call.
// OnInit fills the combo from the model's rows and attaches each FINISHROW to its entry, and
// selecting, storing and drawing all work from that pointer. A choice is written to the settings
// byte first, then put to the constraints, and taken back if they refuse or the user declines.
// Whenever a correction may have changed the byte, Reselect brings the combo back in line.
constexpr UINT kItemHeight = 16;

// What tells the two dialogs apart.
struct FinishDlg {
    UINT templateId;
    DispTableId table;
    int label;
    int combo;
    DWORD helpContext;
    const DWORD* helpMap;
    const LONG* lockList;
    // A function, because the model's table is known only at run time while the FinishDlg is
    // constexpr.
    FINISHROW* (*rows)(const MODELINFO& mi);
    // The settings byte this dialog edits. A kind's nId is cast to BYTE on storing and compared
    // with it on reselection, so ids have to fit 0 to 255: 300 would be stored as 44 and not be
    // found again.
    BYTE OEMDEV::*field;
    // Corrects the stored kind and may change it, so the combo has to be reselected afterwards.
    void (*fix)(const UICONTEXT* ctx, OEMDEV* oem);
    bool untitledOnChange;  // a changed choice makes the preset untitled
    // True copies the default byte and then corrects it; false goes through the combo, so only a
    // kind the list offers is stored.
    bool defaultFromDefaults;
};

const DWORD kStapleHelp[] = {IDC_PPST_LABEL,
                             IDH_PER_PAGE_STAPLE_MODE,
                             IDC_PPST_MODE,
                             IDH_PER_PAGE_STAPLE_MODE,
                             1015,
                             0xFFFFFFFF,
                             1016,
                             0xFFFFFFFF,
                             1069,
                             0xFFFFFFFF,
                             IDC_PPST_DEFAULT,
                             9510,
                             0,
                             0};
const DWORD kPunchHelp[] = {IDC_PPPU_LABEL,
                            IDH_PER_PAGE_PUNCH_KIND,
                            IDC_PPPU_KIND,
                            IDH_PER_PAGE_PUNCH_KIND,
                            1015,
                            0xFFFFFFFF,
                            1016,
                            0xFFFFFFFF,
                            1069,
                            0xFFFFFFFF,
                            IDC_PPPU_DEFAULT,
                            9510,
                            0,
                            0};
constexpr LONG kStapleLock[] = {IDC_PPST_LABEL, IDC_PPST_MODE, IDC_PPST_DEFAULT, 0};
constexpr LONG kPunchLock[] = {IDC_PPPU_LABEL, IDC_PPPU_KIND, IDC_PPPU_DEFAULT, 0};

// The initialisers go by position and the last two are both bool, so a new FinishDlg field has to
// be added at the same place here and in kPunch.
constexpr FinishDlg kStaple = {
    IDD_PER_PAGE_STAPLE,
    DT_Dlg_PerPageStaple,
    IDC_PPST_LABEL,
    IDC_PPST_MODE,
    IDH_PER_PAGE_STAPLE,
    kStapleHelp,
    kStapleLock,
    [](const MODELINFO& mi) { return mi.pStaple; },
    &OEMDEV::nStapleMode,
    [](const UICONTEXT* ctx, OEMDEV*) { FixStapleOp(ctx); },
    true,
    true,
};
constexpr FinishDlg kPunch = {
    IDD_PER_PAGE_PUNCH,
    DT_Dlg_PerPagePunch,
    IDC_PPPU_LABEL,
    IDC_PPPU_KIND,
    IDH_PER_PAGE_PUNCH,
    kPunchHelp,
    kPunchLock,
    [](const MODELINFO& mi) { return mi.pHolePunch; },
    &OEMDEV::nPunchNum,
    [](const UICONTEXT*, OEMDEV* oem) {
        if (const MODELINFO* mi = GetModelInfo()) {
            FixHolePunchOpDM(mi, oem);
        }
    },
    false,
    false,
};

const FINISHROW* RowsOf(const FinishDlg& d)
{
    const MODELINFO* mi = GetModelInfo();
    return mi ? d.rows(*mi) : nullptr;
}

// Selects the entry whose option id is `value` (none when absent). TRUE when one was found.
BOOL Reselect(HWND dialog, const FinishDlg& d, LONG value)
{
    const LRESULT n = SendDlgItemMessageW(dialog, d.combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        const auto* row =
            reinterpret_cast<const FINISHROW*>(SendDlgItemMessageW(dialog, d.combo, CB_GETITEMDATA, i, 0));
        // Entries are found by the row behind them, not by table position, which need not match
        // the combo's order. A failed CB_GETITEMDATA returns CB_ERR, which must not be used as a
        // pointer.
        if (row && row != reinterpret_cast<const FINISHROW*>(CB_ERR) && row->hd.nId == value) {
            SendDlgItemMessageW(dialog, d.combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return TRUE;
        }
    }
    SendDlgItemMessageW(dialog, d.combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return FALSE;
}

const FINISHROW* SelectedRow(HWND dialog, const FinishDlg& d)
{
    const LRESULT sel = SendDlgItemMessageW(dialog, d.combo, CB_GETCURSEL, 0, 0);
    if (sel < 0) {
        return nullptr;
    }
    const LRESULT data = SendDlgItemMessageW(dialog, d.combo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
    return data == CB_ERR ? nullptr : reinterpret_cast<const FINISHROW*>(data);
}

LONG Constrain(HWND dialog, int ctrlId) { return DoConstraints(FALSE, dialog, nullptr, ctrlId, -1); }

BOOL OnInit(HWND dialog, const FinishDlg& d, const UICONTEXT* ctx)
{
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    OEMDEV* oem = GetSheetOEMDev(ctx);
    RelabelSubDlg(dialog, ctx, d.templateId, d.table);
    StoreStopIconRect(dialog, GetStopIconTbl());
    Constrain(dialog, 0);
    DispHintControl(dialog, ctx, static_cast<LONG>(d.templateId));
    // An empty key ends the model's table; without a model the pointer is null and the combo stays
    // empty.
    for (const FINISHROW* r = RowsOf(d); r && r->hd.szKey[0] != '\0'; ++r) {
        // CB_ADDSTRING returns where the entry went, and the row is attached at that index; a
        // negative result means nothing was added.
        const LRESULT i = SendDlgItemMessageW(dialog, d.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r->szText));
        if (i >= 0) {
            SendDlgItemMessageW(dialog, d.combo, CB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(r));
        }
    }
    if (oem) {
        // Corrected first, then selected, so that the combo shows the stored kind; one missing
        // from the list leaves nothing selected.
        d.fix(ctx, oem);
        Reselect(dialog, d, oem->*d.field);
    }
    // The backup is taken after the correction: Cancel keeps it.
    PushSubDlgBackup(dialog, ctx);
    LockSubDlg(dialog, ctx, d.lockList);
    return TRUE;
}

void OnChoice(HWND dialog, const FinishDlg& d, OEMDEV* oem)
{
    const FINISHROW* row = SelectedRow(dialog, d);
    if (!row) {
        return;
    }
    const BYTE kept = oem->*d.field;
    // Written first, since Constrain is handed only the dialog and the control id, not the new
    // kind.
    oem->*d.field = static_cast<BYTE>(row->hd.nId);
    const LONG result = Constrain(dialog, d.combo);
    if (result == CST_DECLINED || result == CST_REFUSED) {
        oem->*d.field = kept;
        // The restored kind is corrected again, and the combo is set to whatever the byte then
        // holds.
        d.fix(GetDlgUIContext(dialog), oem);
        Reselect(dialog, d, oem->*d.field);
    }
    DispHintControl(dialog, GetDlgUIContext(dialog), static_cast<LONG>(d.templateId));
    // Compared after any rollback, so a refused choice that returns to the old kind leaves the
    // preset alone.
    if (d.untitledOnChange && oem->*d.field != kept) {
        SetEasySetUntitled(dialog, oem);
    }
}

// Default: the staple takes the sheet's default settings' mode, corrected for the paper feed; the
// punch takes the default settings' kind when the list offers it, else the list's first kind.
void OnDefault(HWND dialog, const FinishDlg& d, OEMDEV* oem)
{
    const UICONTEXT* ctx = GetDlgUIContext(dialog);
    SetFocusToDlgItem(dialog, IDC_PPST_DEFAULT);
    OEMDEV def{};
    const BOOL haveDefault = GetSheetDefaultOEMDev(ctx, &def);
    if (d.defaultFromDefaults) {
        if (haveDefault) {
            oem->*d.field = def.*d.field;
        }
        d.fix(ctx, oem);
    } else {
        // Reselect selects the default kind when the list has it; otherwise the first entry is
        // taken. With an empty combo no row is selected and the byte stays as it was.
        if (!haveDefault || !Reselect(dialog, d, def.*d.field)) {
            SendDlgItemMessageW(dialog, d.combo, CB_SETCURSEL, 0, 0);
        }
        if (const FINISHROW* row = SelectedRow(dialog, d)) {
            oem->*d.field = static_cast<BYTE>(row->hd.nId);
        }
    }
    // Needed for the staple, whose byte was changed above without touching the combo.
    Reselect(dialog, d, oem->*d.field);
    Constrain(dialog, 0);
    DispHintControl(dialog, ctx, static_cast<LONG>(d.templateId));
}

// The dialog's combo: each kind with its icon.
BOOL DrawChoice(const FinishDlg& d, const DRAWITEMSTRUCT* item)
{
    if (static_cast<int>(item->CtlID) != d.combo) {
        return FALSE;
    }
    FillItemBackground(item, 0);
    // itemID is -1 when there is no entry to draw, as in an empty combo; then only the background
    // and any focus frame are painted.
    if (item->itemID != static_cast<UINT>(-1)) {
        const auto* row = reinterpret_cast<const FINISHROW*>(item->itemData);
        if (row && item->itemData != static_cast<ULONG_PTR>(CB_ERR)) {
            // Icon id 0 is passed for a row whose nFlag is zero, whatever its dwIconId.
            DrawItemIconText(item, row->hd.nFlag ? row->hd.dwIconId : 0, row->szText);
        }
    }
    if (item->itemState & ODS_FOCUS) {
        DrawItemFocusRect(item, 0);
    }
    return TRUE;
}

OEMDEV* Settings(HWND dialog) { return GetSheetOEMDev(GetDlgUIContext(dialog)); }

// The two dialogs' handlers, each with its own FinishDlg.
template <const FinishDlg& D>
struct Handlers {
    // D is a template argument, so these static functions need no captured state and fit plain
    // function pointers.
    static BOOL Init(HWND dialog, const UICONTEXT* ctx) { return OnInit(dialog, D, ctx); }
    static void Default(HWND dialog, WORD) { OnDefault(dialog, D, Settings(dialog)); }
    static void Choice(HWND dialog, WORD) { OnChoice(dialog, D, Settings(dialog)); }
    // Uses only D and the item, since WM_MEASUREITEM can come before the dialog has its context.
    static BOOL Measure(HWND, MEASUREITEMSTRUCT* item)
    {
        if (item && static_cast<int>(item->CtlID) == D.combo) {
            item->itemHeight = kItemHeight;
            return TRUE;
        }
        return FALSE;
    }
    static BOOL Draw(HWND, const DRAWITEMSTRUCT* item) { return DrawChoice(D, item); }
    // CBN_SELENDOK comes when a choice is made final, so browsing the open list and then
    // cancelling it changes nothing.
    static constexpr DlgCommandRow kCommands[] = {
        {IDOK, kAnyNotification, [](HWND dialog, WORD) { ConfirmSubDlg(dialog); }},
        {IDC_PPST_DEFAULT, kAnyNotification, Default},
        {static_cast<WORD>(D.combo), CBN_SELENDOK, Choice},
    };
    // The kind is corrected before the backup is pushed (at the end of its init); the row heights are
    // answered before WM_INITDIALOG too.
    static constexpr SubDlgClass kDialog{
        .frame = {.templateId = D.templateId, .comboTips = true, .idleUntilInit = true, .pushesOwnBackup = true},
        .onInit = Init,
        .helpContext = D.helpContext,
        .commands = kCommands,
        .commandCount = std::size(kCommands),
        .onMeasure = Measure,
        .drawOwn = Draw,
        .helpMap = D.helpMap,
    };
};

}  // namespace

INT_PTR CALLBACK Prc_DlgPerPageStapleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(Handlers<kStaple>::kDialog, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Prc_DlgPerPagePunchProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(Handlers<kPunch>::kDialog, dialog, message, wParam, lParam);
}
