// The Cover Page page of the document sheet: front and back covers (mode and tray), OHP interleave
// sheets (mode and tray), the per-page settings list the document uses, and the covers of the post
// inserter. Every control writes its setting through the change protocol when it changes; nothing is
// read back when the page is left.
//
// The sheet's per-page lists are the framework's (loaded when a page opens, freed with the sheet):
// this page only shows their names.
#include <cstring>

#include "common/settings/oemdev.h"
#include "common/sheet/common_ids.h"
#include "dproc/constraints/feature_table.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/dialogs/per_page/per_page_launchers.h"
#include "dproc/exports.h"
#include "dproc/pages/cover_page/cover_page_ids.h"
#include "dproc/pages/cover_page/owner_items.h"
#include "dproc/preview/dispatch/preview_dispatch.h"
#include "dproc/sheet/combo_tips.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/feature_ctrl.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/page_change.h"
#include "dproc/sheet/page_frame.h"
#include "dproc/sheet/page_kit.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_fixups.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/per_page_lists.h"
#include "dproc/texts/option_texts.h"

namespace {

HWND g_toolWnd = nullptr;

// clang-format off
const DWORD kHelpMap[] = {
    DOC_PAGE_HELP_HEAD(IDC_PAGE_PREVIEW),
    1217, 3010, 1148, 3010, 1305, 3010, 1151, 3020, 1308, 3020, 1311, 3020, 1152, 3030, 1150, 3030, 1314, 3030,
    1153, 3040, 1315, 3040, 1316, 3040, 1154, 3070, 1214, 3070, 1320, 3070, 1155, 3080, 1321, 3080, 1322, 3080,
    IDC_PRESET_SEPARATOR, kNoHelpTopic,
    2214, 3100, 1159, 3100, 1222, 3100, 1215, 3110, 1216, 3120, 1325, 3120, 2277, 3120, 1157, 3130, 1328, 3130,
    2278, 3130, IDC_PAGE_LOGO_LINE, kNoHelpTopic, DOC_PAGE_HELP_TAIL,
};
const LONG kLockList[] = {
    DOC_PAGE_LOCK_HEAD(IDC_PAGE_PREVIEW), 1148, 1305, 1308, 1311, 1150, 1314, 1315, 1316, 1159, 1222, 1214, 1320, 1321, 1322,
    IDC_PAGE_DEFAULT, 0,
};
// clang-format on

const PageDef kPage = {IDD_COVER_PAGE, PageChain::DocPaperFirst, DT_Property_3, 3001, kHelpMap, kLockList,
                       FALSE,          IDC_PAGE_PREVIEW,         &g_toolWnd};

#define MFP_FIELD(f)                                                                                                   \
    FieldSpan { offsetof(OEMDEV, CoverMFP.f), sizeof(COVERMFP::f) }

// Where a combo's rows come from.
enum class Rows : BYTE { FrontMode, BackMode, OHPMode, FrontTray, BackTray, OHPTray, PerPage, PIFront, PIBack };

// A combo: its rows, its setting, the feature that makes it exist (MF_Count: always), its preview
// hold slot, the height of its items.
struct ComboDef {
    int id;
    Rows rows;
    FieldSpan field;
    int feature;
    int hold4;
    int itemHeight;
};
const ComboDef kCombos[] = {
    {IDC_COVER_FRONT_MODE, Rows::FrontMode, OEM_FIELD(nFrontCoverMode), MF_Count, -1, 32},
    {IDC_COVER_FRONT_TRAY, Rows::FrontTray, OEM_FIELD(nFrontCoverTray), MF_Count, -1, 16},
    {IDC_COVER_BACK_MODE, Rows::BackMode, OEM_FIELD(nBackCoverMode), MF_Count, -1, 32},
    {IDC_COVER_BACK_TRAY, Rows::BackTray, OEM_FIELD(nBackCoverTray), MF_Count, -1, 16},
    {IDC_COVER_OHP_MODE, Rows::OHPMode, OEM_FIELD(nOHPMode), MF_OHP_Interleave, -1, 32},
    {IDC_COVER_OHP_TRAY, Rows::OHPTray, OEM_FIELD(nOHPTray), MF_OHP_Interleave, -1, 16},
    {IDC_COVER_PER_PAGE_LIST, Rows::PerPage, MFP_FIELD(nPerPageList), MF_PerPageSetting, -1, 16},
    {IDC_COVER_PI_FRONT_TRAY, Rows::PIFront, MFP_FIELD(nPIFCoverTray), MF_PICover, PH_FrontCoverTray, 16},
    {IDC_COVER_PI_BACK_TRAY, Rows::PIBack, MFP_FIELD(nPIBCoverTray), MF_PICover, PH_BackCoverTray, 16},
};

// A check box: its setting, the combo it repaints, its feature and hold slot.
struct CheckDef {
    int id;
    FieldSpan field;
    int combo;
    int feature;
    int hold4;
};
const CheckDef kChecks[] = {
    {IDC_COVER_FRONT, OEM_FIELD(bFrontCover), IDC_COVER_FRONT_MODE, MF_Count, -1},
    {IDC_COVER_BACK, OEM_FIELD(bBackCover), IDC_COVER_BACK_MODE, MF_Count, -1},
    {IDC_COVER_OHP, OEM_FIELD(bOHP), IDC_COVER_OHP_MODE, MF_OHP_Interleave, -1},
    {IDC_COVER_PER_PAGE, MFP_FIELD(bUsePerPageSet), IDC_COVER_PER_PAGE_LIST, MF_PerPageSetting, -1},
    {IDC_COVER_PI_FRONT, MFP_FIELD(bPIFCover), IDC_COVER_PI_FRONT_TRAY, MF_PICover, PH_FrontCover},
    {IDC_COVER_PI_BACK, MFP_FIELD(bPIBCover), IDC_COVER_PI_BACK_TRAY, MF_PICover, PH_BackCover},
};

// The fields the Default button restores, in its order.
const FieldSpan kDefaultFields[] = {
    OEM_FIELD(bFrontCover),    OEM_FIELD(nFrontCoverMode), OEM_FIELD(nFrontCoverTray),
    OEM_FIELD(bBackCover),     OEM_FIELD(nBackCoverMode),  OEM_FIELD(nBackCoverTray),
    OEM_FIELD(bOHP),           OEM_FIELD(nOHPMode),        OEM_FIELD(nOHPTray),
    MFP_FIELD(bUsePerPageSet), MFP_FIELD(nPerPageList),    MFP_FIELD(bPIFCover),
    MFP_FIELD(nPIFCoverTray),  MFP_FIELD(bPIBCover),       MFP_FIELD(nPIBCoverTray),
};

// The controls of a feature the model lacks: hidden and disabled.
struct FeatureCtrls {
    int feature;
    int ids[7];
};
const FeatureCtrls kFeatureCtrls[] = {
    {MF_OHP_Interleave, {1154, 1214, 1319, 1320, 1155, 1321, 1322}},
    {MF_PerPageSetting, {2214, 1159, 1222, 1215}},
    {MF_PICover, {1216, 1325, 2277, 1157, 1328, 2278}},
};

// A u8 setting reads unsigned, an i16 one signed.
LONG ReadField(const OEMDEV& oem, const FieldSpan& f)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&oem) + f.offset;
    if (f.size == 1) {
        return *p;
    }
    SHORT v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void WriteField(OEMDEV& oem, const FieldSpan& f, LONG value)
{
    BYTE* p = reinterpret_cast<BYTE*>(&oem) + f.offset;
    if (f.size == 1) {
        *p = static_cast<BYTE>(value);
        return;
    }
    const SHORT v = static_cast<SHORT>(value);
    std::memcpy(p, &v, sizeof v);
}

const MODELINFO* Model() { return GetModelInfo(); }
// MF_Count stands for the controls every model has.
bool Has(int feature) { return feature == MF_Count || ModelHas(feature); }

const void* FirstRow(Rows rows)
{
    const MODELINFO* mi = Model();
    switch (rows) {
    case Rows::FrontMode:
        return GetOptionTable(static_cast<OptionTableId>(GetCoverOptionTable(true)));
    case Rows::BackMode:
        return GetOptionTable(static_cast<OptionTableId>(GetCoverOptionTable(false)));
    case Rows::PerPage:
        return GetOptionTable(OT_PerPageSetting);
    case Rows::OHPMode:
        return mi ? mi->pOHPInterleave : nullptr;
    case Rows::FrontTray:
        return mi ? mi->pFCoverTray : nullptr;
    case Rows::BackTray:
        return mi ? mi->pBCoverTray : nullptr;
    case Rows::OHPTray:
        return mi ? mi->pOHPIntTray : nullptr;
    case Rows::PIFront:
        return mi ? mi->pPIFrontCover : nullptr;
    case Rows::PIBack:
        return mi ? mi->pPIBackCover : nullptr;
    }
    return nullptr;
}

// The rows of a list, up to its first empty key (each row's size is its own head's).
template <class Fn>
void ForEachRow(const void* first, Fn fn)
{
    for (auto* p = static_cast<const BYTE*>(first); p && OptionRowKeyAt(p)[0] != '\0';) {
        fn(p);
        const auto* head = reinterpret_cast<const OPTIONHEAD*>(p);
        if (head->cbRow < sizeof(OPTIONHEAD)) {
            break;
        }
        p += head->cbRow;
    }
}

// The text the page shows for a row of combo `def`: a per-page list's own name when it has one.
void RowText(const UICONTEXT* ctx, Rows rows, const BYTE* row, LPWSTR out, int chars)
{
    if (rows == Rows::PerPage) {
        const SHEETWORK* work = ctx ? GetSheetWork(ctx) : nullptr;
        const LONG n = OptionRowIdAt(row);
        const INTERSHEETLIST* list = work && n >= 1 && n <= kPerPageListCount ? work->apPerPageLists[n - 1] : nullptr;
        GetPerPageListName(list, n, out, chars);
        return;
    }
    GetOptionRowTextAt(row, OptionTextChars(reinterpret_cast<const OPTIONHEAD*>(row)->cbRow), out,
                       static_cast<DWORD>(chars));
}

const ComboDef* FindCombo(int id)
{
    for (const ComboDef& c : kCombos) {
        if (c.id == id) {
            return &c;
        }
    }
    return nullptr;
}

void SelectCoverPageCombo(HWND page, const ComboDef& c, const OEMDEV& oem)
{
    const LONG value = ReadField(oem, c.field);
    const LRESULT count = SendDlgItemMessageW(page, c.id, CB_GETCOUNT, 0, 0);
    LRESULT pick = CB_ERR;
    for (LRESULT i = 0; i < count && pick == CB_ERR; ++i) {
        const auto* row = reinterpret_cast<const BYTE*>(SendDlgItemMessageW(page, c.id, CB_GETITEMDATA, i, 0));
        if (row && row != reinterpret_cast<const BYTE*>(CB_ERR) && OptionRowIdAt(row) == value) {
            pick = i;
        }
    }
    SendDlgItemMessageW(page, c.id, CB_SETCURSEL, static_cast<WPARAM>(pick), 0);
}

// The OHP interleave check is offered while the copies allow it: in a hosted sheet not with two or
// more uncollated copies; the driver's own sheet always (the rules keep no such state for it).
bool IsOHPAllowed(const UICONTEXT* ctx, const OEMDEV& oem)
{
    return IsUICoreInstance(ctx) || !(oem.nCopies > 1 && !oem.bCollate);
}

void FillCombo(HWND page, const UICONTEXT* ctx, const ComboDef& c)
{
    SendDlgItemMessageW(page, c.id, CB_RESETCONTENT, 0, 0);
    MarkComboItemsAsRows(GetDlgItem(page, c.id));
    SendDlgItemMessageW(page, c.id, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), c.itemHeight);
    const bool hosted = !IsUICoreInstance(ctx);
    const bool mode = c.rows == Rows::FrontMode || c.rows == Rows::BackMode;
    ForEachRow(FirstRow(c.rows), [&](const BYTE* row) {
        const LONG id = OptionRowIdAt(row);
        if (mode && hosted && (id == 2 || id == 3)) {
            return;  // a hosted sheet prints no cover pages of the document
        }
        WCHAR text[64] = {};
        RowText(ctx, c.rows, row, text, 64);
        const LRESULT i = SendDlgItemMessageW(page, c.id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (i >= 0) {
            SendDlgItemMessageW(page, c.id, CB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
            SendDlgItemMessageW(page, c.id, CB_SETITEMHEIGHT, static_cast<WPARAM>(i), c.itemHeight);
        }
    });
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (c.rows == Rows::OHPMode && hosted && oem && FirstRow(c.rows)) {
        EnableDlgItemIfVisible(page, c.id, TRUE);
        if (!IsOHPAllowed(ctx, *oem)) {
            oem->bOHP = 0;  // not a change of the user's: no PSM_CHANGED
            EnableDlgItemIfVisible(page, c.id, FALSE);
        }
    }
}

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
bool EnabledAndChecked(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) && Checked(page, id); }

void RefreshCoverPageCtrls(HWND page, const UICONTEXT* ctx)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    const MODELINFO* mi = Model();
    if (!oem || !mi) {
        return;
    }
    // A control the rules restrict stays disabled whatever its check says.
    auto enable = [&](int id, BOOL flag) { EnableFeatureCtrl(page, IDD_COVER_PAGE, id, GetFeatureItemTbl(), flag); };
    const BOOL front = Checked(page, IDC_COVER_FRONT);
    for (int id : {IDC_COVER_FRONT_MODE, IDC_COVER_FRONT_TRAY_LABEL, IDC_COVER_FRONT_TRAY}) {
        enable(id, front);
    }
    const BOOL back = EnabledAndChecked(page, IDC_COVER_BACK);
    for (int id : {IDC_COVER_BACK_MODE, IDC_COVER_BACK_TRAY_LABEL, IDC_COVER_BACK_TRAY}) {
        enable(id, back);
    }
    if (mi->aFeature[MF_OHPPrint]) {
        enable(IDC_COVER_OHP, IsOHPAllowed(ctx, *oem));
    }
    const BOOL ohp = Checked(page, IDC_COVER_OHP);
    for (int id : {IDC_COVER_OHP_MODE, IDC_COVER_OHP_TRAY_LABEL, IDC_COVER_OHP_TRAY}) {
        enable(id, ohp);
    }
    // EMF spooling hands the pages on without the per-page lists: the check is off limits. The list
    // and its button follow the check's state, which the user can no longer change.
    const DEVOPTION* dev = GetSheetDevOption(ctx);
    if (mi->aFeature[MF_EMFSpool] && dev && dev->EMFSpool) {
        EnableDlgItemIfVisible(page, IDC_COVER_PER_PAGE, FALSE);
    }
    const BOOL perPage = Checked(page, IDC_COVER_PER_PAGE);
    enable(IDC_COVER_PER_PAGE_LIST, perPage);
    enable(IDC_COVER_PER_PAGE_EDIT, perPage);
    enable(IDC_COVER_PI_FRONT_TRAY, EnabledAndChecked(page, IDC_COVER_PI_FRONT));
    enable(IDC_COVER_PI_BACK_TRAY, EnabledAndChecked(page, IDC_COVER_PI_BACK));
    EnableWebPageButton(page, ctx);
    ApplyLockList(kPage, page, ctx);
}

void SetControls(HWND page, const OEMDEV& oem)
{
    for (const CheckDef& c : kChecks) {
        if (Has(c.feature)) {
            CheckDlgButton(page, c.id, ReadField(oem, c.field) ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    for (const ComboDef& c : kCombos) {
        if (Has(c.feature)) {
            SelectCoverPageCombo(page, c, oem);
        }
    }
}

void SetActiveCoverPage(HWND page, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return;
    }
    for (const ComboDef& c : kCombos) {
        if (Has(c.feature)) {
            FillCombo(page, ctx, c);
        }
    }
    SetControls(page, *oem);
    for (BOOL (*fix)(const UICONTEXT*) : {&FixPosterNup, &FixBookletPrintType}) {
        if (fix(ctx)) {
            MarkPageChanged(page);
        }
    }
    RefreshCoverPageCtrls(page, ctx);
}

// The change protocol for one control; `fields` what it writes.
void RunChange(HWND page, UINT ctrl, std::span<const FieldSpan> fields, int hold4, std::function<void(OEMDEV&)> write,
               std::function<void()> reset, int picture)
{
    SettingChange change = KitSettingChange(kPage, page, ctrl, fields, &RefreshCoverPageCtrls);
    change.hold4 = hold4;
    change.write = WriteSettingsOnly(std::move(write));
    change.reset = std::move(reset);
    const int pictures[] = {picture};
    change.pictures = pictures;
    ApplySettingChange(change);
}

void OnCheck(HWND page, const CheckDef& c)
{
    const LONG value = Checked(page, c.id) ? 1 : 0;
    RunChange(
        page, c.id, {&c.field, 1}, c.hold4, [&c, value](OEMDEV& oem) { WriteField(oem, c.field, value); },
        [page, &c] {
            if (const OEMDEV* oem = GetSheetOEMDev(PageContext(page))) {
                CheckDlgButton(page, c.id, ReadField(*oem, c.field) ? BST_CHECKED : BST_UNCHECKED);
            }
        },
        c.combo);
}

void OnCombo(HWND page, const ComboDef& c)
{
    const LRESULT sel = SendDlgItemMessageW(page, c.id, CB_GETCURSEL, 0, 0);
    const auto* row = sel >= 0 ? reinterpret_cast<const BYTE*>(
                                     SendDlgItemMessageW(page, c.id, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0))
                               : nullptr;
    const bool chosen = row && row != reinterpret_cast<const BYTE*>(CB_ERR);
    const LONG value = chosen ? OptionRowIdAt(row) : 0;
    // With booklet printing the back cover comes from the front cover's tray.
    const FieldSpan trays[] = {c.field, OEM_FIELD(nBackCoverTray)};
    const bool frontTray = c.id == IDC_COVER_FRONT_TRAY;
    const std::span<const FieldSpan> fields = frontTray ? std::span<const FieldSpan>(trays) : std::span(&c.field, 1);
    RunChange(
        page, c.id, fields, c.hold4,
        [&c, chosen, value, frontTray, page](OEMDEV& oem) {
            if (!chosen) {
                return;
            }
            const bool changed = ReadField(oem, c.field) != value;
            WriteField(oem, c.field, value);
            if (frontTray && changed && oem.nDuplex == 3) {
                oem.nBackCoverTray = static_cast<SHORT>(value);
                SelectCoverPageCombo(page, *FindCombo(IDC_COVER_BACK_TRAY), oem);
            }
        },
        [page, &c] {
            if (const OEMDEV* oem = GetSheetOEMDev(PageContext(page))) {
                SelectCoverPageCombo(page, c, *oem);
                if (c.id == IDC_COVER_FRONT_TRAY) {
                    SelectCoverPageCombo(page, *FindCombo(IDC_COVER_BACK_TRAY), *oem);
                }
            }
        },
        c.id);
}

void OnPerPageEdit(HWND page, const UICONTEXT* ctx)
{
    const INT_PTR result = PopupPerPageSettingDlg(page, reinterpret_cast<LPARAM>(ctx));
    if (TakeSubDialogResult(page, result)) {
        const ComboDef& c = *FindCombo(IDC_COVER_PER_PAGE_LIST);
        FillCombo(page, ctx, c);
        if (const OEMDEV* oem = GetSheetOEMDev(ctx)) {
            SelectCoverPageCombo(page, c, *oem);
        }
        RefreshCoverPageCtrls(page, ctx);
    }
    InvalidateDlgWnd(page);
}

void ResetCoverPageDefaults(HWND page, const UICONTEXT* ctx)
{
    OEMDEV defaults{};
    OEMDEV* oem = StartPageDefault(page, ctx, defaults);
    if (!oem) {
        return;
    }
    bool changed = false;
    for (const FieldSpan& f : kDefaultFields) {
        const BYTE* from = reinterpret_cast<const BYTE*>(&defaults) + f.offset;
        BYTE* to = reinterpret_cast<BYTE*>(oem) + f.offset;
        if (std::memcmp(from, to, f.size) != 0) {
            std::memcpy(to, from, f.size);
            changed = true;
        }
    }
    if (changed) {
        SetControls(page, *oem);
        RecheckChangedPage(kPage, page, ctx);
    }
    RefreshCoverPageCtrls(page, ctx);
    InvalidateDlgWnd(page);
}

BOOL OnCommand(HWND page, WPARAM wParam)
{
    const UICONTEXT* ctx = PageContext(page);
    if (!ctx) {
        return FALSE;
    }
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        if (RunCtrlRow(kChecks, id, [page](const CheckDef& c) { OnCheck(page, c); })) {
            return TRUE;
        }
        if (id == IDC_COVER_PER_PAGE_EDIT) {
            OnPerPageEdit(page, ctx);
            return TRUE;
        }
        if (id == IDC_PAGE_DEFAULT) {
            ResetCoverPageDefaults(page, ctx);
            return TRUE;
        }
    } else if (code == CBN_SELENDOK) {
        if (const ComboDef* c = FindCombo(id)) {
            OnCombo(page, *c);
            return TRUE;
        }
    }
    return FALSE;
}

// The picture cell of a cover mode.
int CoverModeCell(LONG id)
{
    switch (id) {
    case 1:
    case 4:
        return 1;
    case 2:
        return 3;
    case 3:
        return 4;
    case 5:
        return 2;
    default:
        return 0;
    }
}

// A combo's item: drawn here (TRUE into `*result`); false for another control.
bool OnDrawItem(HWND page, const DRAWITEMSTRUCT* item, INT_PTR* result)
{
    const ComboDef* c = FindCombo(static_cast<int>(item->CtlID));
    if (!c) {
        return false;
    }
    *result = TRUE;
    if (static_cast<int>(item->itemID) < 0) {
        DrawItemFocusIfDue(item);
        return true;
    }
    const auto* row = reinterpret_cast<const BYTE*>(item->itemData);
    if (!row || row == reinterpret_cast<const BYTE*>(CB_ERR)) {
        return true;
    }
    WCHAR text[64] = {};
    RowText(PageContext(page), c->rows, row, text, 64);
    if (c->rows != Rows::FrontMode && c->rows != Rows::BackMode && c->rows != Rows::OHPMode) {
        DrawOwnerItemState(page, item, text);
        return true;
    }
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        const bool marked = reinterpret_cast<const OPTIONHEAD*>(row)->nFlag != 0;
        FillItemBackground(item, 0);
        const LONG id = OptionRowIdAt(row);
        if (c->rows == Rows::FrontMode || c->rows == Rows::BackMode) {
            const bool front = c->rows == Rows::FrontMode;
            DrawItemBitmapOverlayText(item, front ? IDB_COVER_FRONT_MODES : IDB_COVER_BACK_MODES,
                                      front ? IDB_COVER_FRONT_MODES_MASK : IDB_COVER_BACK_MODES_MASK, CoverModeCell(id),
                                      text, marked ? IDB_COVER_FORBIDDEN : 0, marked ? IDB_COVER_FORBIDDEN_MASK : 0);
        } else {
            DrawItemBitmap32Text(item, IDB_COVER_OHP_MODES, IDB_COVER_OHP_MODES_MASK, id == 1 || id == 2 ? id : 0,
                                 text);
        }
    }
    DrawItemFocusIfDue(item);
    return true;
}

void InitCoverPage(HWND page, const UICONTEXT*)
{
    for (const FeatureCtrls& f : kFeatureCtrls) {
        if (!Has(f.feature)) {
            for (int id : f.ids) {
                if (id) {
                    ShowAndEnableDlgItem(page, id, FALSE);
                }
            }
        }
    }
}

const PageHooks kHooks = {
    .init = &InitCoverPage,
    .setActive = &SetActiveCoverPage,
    .command = &OnCommand,
    .itemHeight = [](const MEASUREITEMSTRUCT* m) -> UINT {
        const ComboDef* c = FindCombo(static_cast<int>(m->CtlID));
        return c ? static_cast<UINT>(c->itemHeight) : 0;
    },
    .drawItem = &OnDrawItem,
};

}  // namespace

INT_PTR WINAPI Prc_DocCoverPageProc_T2(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kPage, page, message, wParam, lParam, &KitPageSwitch<kHooks>);
}
