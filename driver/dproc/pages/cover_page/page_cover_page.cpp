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
#include "dproc/pages/kit_pages.h"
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

bool HasOHP() { return ModelHas(MF_OHP_Interleave); }
bool HasPerPage() { return ModelHas(MF_PerPageSetting); }
bool HasPICover() { return ModelHas(MF_PICover); }

// A check repaints the combo it switches; a combo repaints itself. The OHP, per-page and post
// inserter controls exist only on models with their feature.
constexpr BoundHook kFrontCheck = {.picture = IDC_COVER_FRONT_MODE};
constexpr BoundHook kBackCheck = {.picture = IDC_COVER_BACK_MODE};
constexpr BoundHook kOHPCheck = {.offered = &HasOHP, .picture = IDC_COVER_OHP_MODE};
constexpr BoundHook kPerPageCheck = {.offered = &HasPerPage, .picture = IDC_COVER_PER_PAGE_LIST};
constexpr BoundHook kPIFrontCheck = {.offered = &HasPICover, .picture = IDC_COVER_PI_FRONT_TRAY};
constexpr BoundHook kPIBackCheck = {.offered = &HasPICover, .picture = IDC_COVER_PI_BACK_TRAY};

// The combos: where their rows come from, their item heights (a mode's items show a picture); the
// page fills them itself (a hosted sheet's cover modes, the per-page lists' own names).
constexpr int kModeItem = 32;
constexpr int kTrayItem = 16;
const void* FrontModes(const UICONTEXT*)
{
    return GetOptionTable(static_cast<OptionTableId>(GetCoverOptionTable(true)));
}
const void* BackModes(const UICONTEXT*)
{
    return GetOptionTable(static_cast<OptionTableId>(GetCoverOptionTable(false)));
}
const void* PerPageLists(const UICONTEXT*) { return GetOptionTable(OT_PerPageSetting); }
void FillCoverCombo(HWND page, const UICONTEXT* ctx, const BoundRow& row);
// A combo of the page: it repaints itself, the page fills it.
constexpr BoundHook CoverCombo(bool (*offered)(), const void* (*options)(const UICONTEXT*), int itemHeight)
{
    return {.offered = offered,
            .picture = kPictureItself,
            .options = options,
            .itemHeight = itemHeight,
            .fill = &FillCoverCombo};
}
constexpr BoundHook kFrontMode = CoverCombo(nullptr, &FrontModes, kModeItem);
constexpr BoundHook kFrontTray = CoverCombo(nullptr, MODEL_OPTIONS(pFCoverTray), kTrayItem);
constexpr BoundHook kBackMode = CoverCombo(nullptr, &BackModes, kModeItem);
constexpr BoundHook kBackTray = CoverCombo(nullptr, MODEL_OPTIONS(pBCoverTray), kTrayItem);
constexpr BoundHook kOHPMode = CoverCombo(&HasOHP, MODEL_OPTIONS(pOHPInterleave), kModeItem);
constexpr BoundHook kOHPTray = CoverCombo(&HasOHP, MODEL_OPTIONS(pOHPIntTray), kTrayItem);
constexpr BoundHook kPerPageList = CoverCombo(&HasPerPage, &PerPageLists, kTrayItem);
constexpr BoundHook kPIFrontTray = CoverCombo(&HasPICover, MODEL_OPTIONS(pPIFrontCover), kTrayItem);
constexpr BoundHook kPIBackTray = CoverCombo(&HasPICover, MODEL_OPTIONS(pPIBackCover), kTrayItem);

// The controls that show one field of the settings, the checks before the combos (the order they
// are shown in). The front cover's tray has a handler of its own besides (the back cover's tray
// follows it in a booklet); the post inserter's controls are left enabled when the sheet allows no
// change.
constexpr BoundRow kRows[] = {
    {IDC_COVER_FRONT, "bFrontCover", BoundKind::Check, 3010, true, 0, -1, -1, &kFrontCheck},
    {IDC_COVER_BACK, "bBackCover", BoundKind::Check, 3030, true, 0, -1, -1, &kBackCheck},
    {IDC_COVER_OHP, "bOHP", BoundKind::Check, 3070, true, 0, -1, -1, &kOHPCheck},
    {IDC_COVER_PER_PAGE, "CoverMFP.bUsePerPageSet", BoundKind::Check, 3100, true, 0, -1, -1, &kPerPageCheck},
    {IDC_COVER_PI_FRONT, "CoverMFP.bPIFCover", BoundKind::Check, 3120, false, 0, PH_FrontCover, -1, &kPIFrontCheck},
    {IDC_COVER_PI_BACK, "CoverMFP.bPIBCover", BoundKind::Check, 3130, false, 0, PH_BackCover, -1, &kPIBackCheck},
    {IDC_COVER_FRONT_MODE, "nFrontCoverMode", BoundKind::Combo, 3010, true, 0, -1, -1, &kFrontMode},
    {IDC_COVER_FRONT_TRAY, "nFrontCoverTray", BoundKind::Combo, 3020, true, 0, -1, -1, &kFrontTray},
    {IDC_COVER_BACK_MODE, "nBackCoverMode", BoundKind::Combo, 3030, true, 0, -1, -1, &kBackMode},
    {IDC_COVER_BACK_TRAY, "nBackCoverTray", BoundKind::Combo, 3040, true, 0, -1, -1, &kBackTray},
    {IDC_COVER_OHP_MODE, "nOHPMode", BoundKind::Combo, 3070, true, 0, -1, -1, &kOHPMode},
    {IDC_COVER_OHP_TRAY, "nOHPTray", BoundKind::Combo, 3080, true, 0, -1, -1, &kOHPTray},
    {IDC_COVER_PER_PAGE_LIST, "CoverMFP.nPerPageList", BoundKind::Combo, 3100, true, 0, -1, -1, &kPerPageList},
    {IDC_COVER_PI_FRONT_TRAY, "CoverMFP.nPIFCoverTray", BoundKind::Combo, 3120, false, 0, PH_FrontCoverTray, -1,
     &kPIFrontTray},
    {IDC_COVER_PI_BACK_TRAY, "CoverMFP.nPIBCoverTray", BoundKind::Combo, 3130, false, 0, PH_BackCoverTray, -1,
     &kPIBackTray},
};

// clang-format off
constexpr auto kHelpMap = KitHelpMap(kRows, {
    DOC_PAGE_HELP_HEAD(IDC_PAGE_PREVIEW),
    1217, 3010, 1151, 3020, 1308, 3020, 1152, 3030, 1153, 3040, 1315, 3040, 1154, 3070, 1155, 3080, 1321, 3080,
    IDC_PRESET_SEPARATOR, kNoHelpTopic, 2214, 3100, 1215, 3110, 2277, 3120, 2278, 3130,
    IDC_PAGE_LOGO_LINE, kNoHelpTopic}, {DOC_PAGE_HELP_TAIL});
constexpr auto kLockList = KitLockList<LockedRowCount(kRows)>(kRows, {
    DOC_PAGE_LOCK_HEAD(IDC_PAGE_PREVIEW), 1308, 1315, 1321}, {IDC_PAGE_DEFAULT, 0});
// clang-format on

const PageDef kPage = {IDD_COVER_PAGE, PageChain::DocPaperFirst, DT_Property_3, 3001, kHelpMap.data(), kLockList.data(),
                       FALSE,          IDC_PAGE_PREVIEW,         &g_toolWnd};

const BoundRow& Row(int id) { return *FindBoundRow(kRows, id); }

const MODELINFO* Model() { return GetModelInfo(); }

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

// The text the page shows for a row of combo `id`: a per-page list's own name when it has one.
void RowText(const UICONTEXT* ctx, int id, const BYTE* row, LPWSTR out, int chars)
{
    if (id == IDC_COVER_PER_PAGE_LIST) {
        const SHEETWORK* work = ctx ? GetSheetWork(ctx) : nullptr;
        const LONG n = OptionRowIdAt(row);
        const INTERSHEETLIST* list = work && n >= 1 && n <= kPerPageListCount ? work->apPerPageLists[n - 1] : nullptr;
        GetPerPageListName(list, n, out, chars);
        return;
    }
    GetOptionRowTextAt(row, OptionTextChars(reinterpret_cast<const OPTIONHEAD*>(row)->cbRow), out,
                       static_cast<DWORD>(chars));
}

// The OHP interleave check is offered while the copies allow it: in a hosted sheet not with two or
// more uncollated copies; the driver's own sheet always (the rules keep no such state for it).
bool IsOHPAllowed(const UICONTEXT* ctx, const OEMDEV& oem)
{
    return IsUICoreInstance(ctx) || !(oem.nCopies > 1 && !oem.bCollate);
}

// A combo filled with its rows: a hosted sheet's cover modes without the document's own cover
// pages, each per-page list by its own name. The OHP interleave of a hosted sheet goes off (its
// combo disabled) while the copies do not allow it.
void FillCoverCombo(HWND page, const UICONTEXT* ctx, const BoundRow& c)
{
    const int height = c.hook->itemHeight;
    const void* rows = c.hook->options(ctx);
    SendDlgItemMessageW(page, c.id, CB_RESETCONTENT, 0, 0);
    MarkComboItemsAsRows(GetDlgItem(page, c.id));
    SendDlgItemMessageW(page, c.id, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
    const bool hosted = !IsUICoreInstance(ctx);
    const bool mode = c.id == IDC_COVER_FRONT_MODE || c.id == IDC_COVER_BACK_MODE;
    ForEachRow(rows, [&](const BYTE* row) {
        const LONG id = OptionRowIdAt(row);
        if (mode && hosted && (id == 2 || id == 3)) {
            return;  // a hosted sheet prints no cover pages of the document
        }
        WCHAR text[64] = {};
        RowText(ctx, c.id, row, text, 64);
        const LRESULT i = SendDlgItemMessageW(page, c.id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (i >= 0) {
            SendDlgItemMessageW(page, c.id, CB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
            SendDlgItemMessageW(page, c.id, CB_SETITEMHEIGHT, static_cast<WPARAM>(i), height);
        }
    });
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (c.id == IDC_COVER_OHP_MODE && hosted && oem && rows) {
        EnableDlgItemIfVisible(page, c.id, TRUE);
        if (!IsOHPAllowed(ctx, *oem)) {
            oem->bOHP = 0;  // not a change of the user's: no PSM_CHANGED
            EnableDlgItemIfVisible(page, c.id, FALSE);
        }
    }
}

bool EnabledAndChecked(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) && IsBoxChecked(page, id); }

void RefreshCoverPageCtrls(HWND page, const UICONTEXT* ctx)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    const MODELINFO* mi = Model();
    if (!oem || !mi) {
        return;
    }
    // A control the rules restrict stays disabled whatever its check says.
    auto enable = [&](int id, BOOL flag) { EnableFeatureCtrl(page, IDD_COVER_PAGE, id, GetFeatureItemTbl(), flag); };
    const BOOL front = IsBoxChecked(page, IDC_COVER_FRONT);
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
    const BOOL ohp = IsBoxChecked(page, IDC_COVER_OHP);
    for (int id : {IDC_COVER_OHP_MODE, IDC_COVER_OHP_TRAY_LABEL, IDC_COVER_OHP_TRAY}) {
        enable(id, ohp);
    }
    // EMF spooling hands the pages on without the per-page lists: the check is off limits. The list
    // and its button follow the check's state, which the user can no longer change.
    const DEVOPTION* dev = GetSheetDevOption(ctx);
    if (mi->aFeature[MF_EMFSpool] && dev && dev->EMFSpool) {
        EnableDlgItemIfVisible(page, IDC_COVER_PER_PAGE, FALSE);
    }
    const BOOL perPage = IsBoxChecked(page, IDC_COVER_PER_PAGE);
    enable(IDC_COVER_PER_PAGE_LIST, perPage);
    enable(IDC_COVER_PER_PAGE_EDIT, perPage);
    enable(IDC_COVER_PI_FRONT_TRAY, EnabledAndChecked(page, IDC_COVER_PI_FRONT));
    enable(IDC_COVER_PI_BACK_TRAY, EnabledAndChecked(page, IDC_COVER_PI_BACK));
    EnableWebPageButton(page, ctx);
    ApplyLockList(kPage, page, ctx);
}

void SetControls(HWND page, const OEMDEV& oem) { ShowBoundRows(page, kRows, oem); }

void SetActiveCoverPage(HWND page, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return;
    }
    FillBoundCombos(page, kRows);
    SetControls(page, *oem);
    for (BOOL (*fix)(const UICONTEXT*) : {&FixPosterNup, &FixBookletPrintType}) {
        if (fix(ctx)) {
            MarkPageChanged(page);
        }
    }
    RefreshCoverPageCtrls(page, ctx);
}

}  // namespace

extern const KitPage kCoverPageKitPage = {kPage, kRows, &RefreshCoverPageCtrls};

namespace {

// The front cover's tray: with booklet printing the back cover comes from the same tray.
void OnFrontTray(HWND page)
{
    static const FieldSpan kFields[] = {OEM_FIELD(nFrontCoverTray), OEM_FIELD(nBackCoverTray)};
    static const int kPictures[] = {IDC_COVER_FRONT_TRAY};
    RunPageChange(kCoverPageKitPage, page, IDC_COVER_FRONT_TRAY,
                  {.fields = kFields,
                   .write =
                       [page](OEMDEV& oem, DEVMODEW*) {
                           const SHORT kept = oem.nFrontCoverTray;
                           if (ReadBoundRow(page, Row(IDC_COVER_FRONT_TRAY), oem) && oem.nFrontCoverTray != kept &&
                               oem.nDuplex == 3) {
                               oem.nBackCoverTray = oem.nFrontCoverTray;
                               ShowBoundRow(page, Row(IDC_COVER_BACK_TRAY), oem);
                           }
                       },
                   .reset =
                       [page] {
                           if (const OEMDEV* oem = GetSheetOEMDev(PageContext(page))) {
                               ShowBoundRow(page, Row(IDC_COVER_FRONT_TRAY), *oem);
                               ShowBoundRow(page, Row(IDC_COVER_BACK_TRAY), *oem);
                           }
                       },
                   .pictures = kPictures});
}

void OnPerPageEdit(HWND page, const UICONTEXT* ctx)
{
    const INT_PTR result = PopupPerPageSettingDlg(page, reinterpret_cast<LPARAM>(ctx));
    if (TakeSubDialogResult(page, result)) {
        FillBoundCombo(page, Row(IDC_COVER_PER_PAGE_LIST));
        if (const OEMDEV* oem = GetSheetOEMDev(ctx)) {
            ShowBoundRow(page, Row(IDC_COVER_PER_PAGE_LIST), *oem);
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
    if (!TakeBoundDefaults(kRows, *oem, defaults).empty()) {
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
        if (id == IDC_COVER_PER_PAGE_EDIT) {
            OnPerPageEdit(page, ctx);
            return TRUE;
        }
        if (id == IDC_PAGE_DEFAULT) {
            ResetCoverPageDefaults(page, ctx);
            return TRUE;
        }
    } else if (code == CBN_SELENDOK && id == IDC_COVER_FRONT_TRAY) {
        OnFrontTray(page);
        return TRUE;
    }
    return RunBoundCommand(kCoverPageKitPage, page, wParam);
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
    const int id = static_cast<int>(item->CtlID);
    const BoundRow* combo = FindBoundRow(kRows, id);
    if (!combo || combo->kind != BoundKind::Combo) {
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
    RowText(PageContext(page), id, row, text, 64);
    const bool front = id == IDC_COVER_FRONT_MODE;
    if (!front && id != IDC_COVER_BACK_MODE && id != IDC_COVER_OHP_MODE) {
        DrawOwnerItemState(page, item, text);
        return true;
    }
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        const bool marked = reinterpret_cast<const OPTIONHEAD*>(row)->nFlag != 0;
        FillItemBackground(item, 0);
        const LONG option = OptionRowIdAt(row);
        if (id != IDC_COVER_OHP_MODE) {
            DrawItemBitmapOverlayText(item, front ? IDB_COVER_FRONT_MODES : IDB_COVER_BACK_MODES,
                                      front ? IDB_COVER_FRONT_MODES_MASK : IDB_COVER_BACK_MODES_MASK,
                                      CoverModeCell(option), text, marked ? IDB_COVER_FORBIDDEN : 0,
                                      marked ? IDB_COVER_FORBIDDEN_MASK : 0);
        } else {
            DrawItemBitmap32Text(item, IDB_COVER_OHP_MODES, IDB_COVER_OHP_MODES_MASK,
                                 option == 1 || option == 2 ? option : 0, text);
        }
    }
    DrawItemFocusIfDue(item);
    return true;
}

// The controls of a feature the model lacks: hidden and disabled.
void InitCoverPage(HWND page, const UICONTEXT*)
{
    const HiddenGroup hidden[] = {
        {!ModelHas(MF_OHP_Interleave), {1154, 1214, 1319, 1320, 1155, 1321, 1322}},
        {!ModelHas(MF_PerPageSetting), {2214, 1159, 1222, 1215}},
        {!ModelHas(MF_PICover), {1216, 1325, 2277, 1157, 1328, 2278}},
    };
    HideControlGroups(page, hidden);
}

const PageHooks kHooks = {
    .init = &InitCoverPage,
    .setActive = &SetActiveCoverPage,
    .command = &OnCommand,
    .drawItem = &OnDrawItem,
    .kit = &kCoverPageKitPage,
};

}  // namespace

INT_PTR WINAPI Prc_DocCoverPageProc_T2(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kPage, page, message, wParam, lParam, &KitPageSwitch<kHooks>);
}
