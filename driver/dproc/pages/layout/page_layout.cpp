// The Layout page of the document sheet: N-up and poster, the device's combination mode, rotation,
// blank-page skipping, chapter pages, the print type (one-sided, two-sided, booklet), the binding
// position, binding and image shift and the print position.
//
// Every control writes its setting through the change protocol when it changes; leaving the page
// reads all controls again, checks the chapter list and derives the layout fields the renderer
// reads (byNupPages, bNupBorder, byBookletOrder, bPosterBorder).
#include "dproc/pages/layout/page_layout.h"

#include <cstring>
#include <functional>
#include <span>

#include "common/paper/page_range.h"
#include "common/paper/paper_geometry.h"
#include "common/settings/settings_defaults.h"
#include "common/settings/settings_fixups.h"
#include "common/settings/value_facts.h"
#include "common/sheet/common_ids.h"
#include "common/system/field_text.h"
#include "common/system/host_info.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/layout/layout_launchers.h"
#include "dproc/dialogs/layout/nup_type_combo.h"
#include "dproc/exports.h"
#include "dproc/pages/kit_pages.h"
#include "dproc/pages/layout/layout_ids.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/preview/paper_view/paper_view.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/page_change.h"
#include "dproc/sheet/page_frame.h"
#include "dproc/sheet/page_kit.h"
#include "dproc/sheet/public_fields.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_fixups.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/edit_limits.h"
#include "dproc/texts/option_texts.h"

namespace {

HWND g_toolWnd = nullptr;
LONG g_printTypeBeforeBooklet = 0;

constexpr int kItemHeight = 32;
constexpr LONG kPrintBooklet = 3;
// The chapter list: the highest page and the most pages in all.
// Bytes read of the chapter edit while the user types (more than it may hold, to see a paste).
constexpr int kChapterReadBytes = 260;
// The message table's caption, and the message of an empty chapter list.
constexpr int kMsgCaption = 0;
constexpr int kMsgChapterEmpty = 120;

// The combination switch brings the zoom with it when the zoom follows the paper.
constexpr BoundHook kZoomFollows = {.alsoField = OEM_FIELD(nScale), .alsoWrite = &WriteZoomIfAuto};
// The binding edge is restored by the page's own Default step (fitted to the print type there).
bool NotByDefault() { return false; }
constexpr BoundHook kOwnDefault = {.restored = &NotByDefault};

// The controls that show one field of the settings. The N-up switch and type, the print type and
// the binding edge have handlers of their own besides (what follows them: the host's items, the
// public DEVMODE, the binding, the fix-ups); the combination switch and mode are left enabled when
// the sheet allows no change. The chapter list (an 8-bit text) keeps its handler (the text cut to
// the field as it is typed) and is read at leaving the page after its check.
constexpr BoundRow kRows[] = {
    {IDC_LAYOUT_NUP, "bNup", BoundKind::Check, 2025},
    {IDC_LAYOUT_NUP_TYPE, "nNup", BoundKind::Combo, 2020},
    {IDC_LAYOUT_PRINT_TYPE, "nDuplex", BoundKind::Combo, 2060},
    {IDC_LAYOUT_BINDING, "nBinding", BoundKind::Combo, 2520, true, 0, -1, -1, &kOwnDefault},
    {IDC_LAYOUT_COMBINATION, "bLayout", BoundKind::Check, 2010, false, 0, -1, PH_LayoutOn, &kZoomFollows},
    {IDC_LAYOUT_COMBINATION_MODE, "nLayoutMode", BoundKind::Combo, 2010, false, 0, -1, PH_LayoutMode},
    {IDC_LAYOUT_ROTATE180, "bRotate180", BoundKind::Check, 2040},
    {IDC_LAYOUT_SKIP_BLANK, "bStopBlankPaper", BoundKind::Check, 2050},
    {IDC_LAYOUT_CHAPTER, "bChapterMode", BoundKind::Check, 2500},
    {IDC_LAYOUT_CHAPTER_PAGES, "szChapterPage", BoundKind::Edit, 2500},
    {IDC_LAYOUT_BINDING_SHIFT, "bBinding", BoundKind::Check, 2530},
    {IDC_LAYOUT_IMAGE_SHIFT, "bImgShift", BoundKind::Check, 2540},
};

// clang-format off
constexpr auto kHelpMap = KitHelpMap(kRows, {
    DOC_PAGE_HELP_HEAD(IDC_PAGE_PREVIEW),
    1112, 2010, 1124, 2030, 1125, 2030, 2279, 2050, 2211, 2500, 1035, 2500,
    IDC_PRESET_SEPARATOR, kNoHelpTopic, 1065, 2060, 1113, 2060, IDC_PAGE_LOGO_LINE, kNoHelpTopic,
    1128, 2510, 1049, 2520, 2223, 2520, 1052, 2532, 2224, 2530, 2212, 2540, 1212, 2542, 1204, 2550},
    {DOC_PAGE_HELP_TAIL});
constexpr auto kLockList = KitLockList<LockedRowCount(kRows)>(kRows, {
    DOC_PAGE_LOCK_HEAD(IDC_PAGE_PREVIEW), 1065, 1049, 1204, 1035},
    {IDC_PAGE_DEFAULT, 0});
// clang-format on

const PageDef kPage = {IDD_LAYOUT_PAGE, PageChain::DocPaperFirst, DT_Property_2,
                       IDH_LAYOUT_PAGE, kHelpMap.data(),          kLockList.data(),
                       FALSE,           IDC_PAGE_PREVIEW,         &g_toolWnd};

const MODELINFO* Model() { return GetModelInfo(); }
const BoundRow& Row(int id) { return *FindBoundRow(kRows, id); }
bool IsDriverBooklet(const OEMDEV& oem) { return oem.nDuplex == kPrintBooklet && ModelHas(MF_BookletPrint); }
// A hosted sheet on Windows NT 4 offers no booklet.
bool IsHostedNt4(const UICONTEXT* ctx) { return !IsUICoreInstance(ctx) && GetOSVersionClass() == 0; }

// ---------------------------------------------------------------- the lists

const void* BindingRows(const UICONTEXT* ctx)
{
    if (!ModelHas(MF_BindingEdge)) {
        return GetOptionTable(OT_BindingEdge_MFP);
    }
    if (!IsUICoreInstance(ctx)) {
        return GetOptionTable(OT_BindingEdge_PS);
    }
    switch (GetSheetNupOrientation(ctx)) {
    case 0:
        return GetOptionTable(OT_BindingEdge_PRN_Portrait);
    case 1:
        return GetOptionTable(OT_BindingEdge_PRN_Landscape);
    default:
        return nullptr;
    }
}

void FillBindingEdgeCombo(HWND page, const UICONTEXT* ctx)
{
    const void* rows = BindingRows(ctx);
    FillOptionCombo(page, IDC_LAYOUT_BINDING, rows, kItemHeight);
    EnableDlgItemIfVisible(page, IDC_LAYOUT_BINDING, rows ? TRUE : FALSE);
}

// Selects nBinding; a position the list lacks becomes the selected item's, or the first item's
// (not a change of the user's).
void SelectBindingEdgeCombo(HWND page, OEMDEV& oem)
{
    const LRESULT current = SendDlgItemMessageW(page, IDC_LAYOUT_BINDING, CB_GETCURSEL, 0, 0);
    if (SelectComboOption(page, IDC_LAYOUT_BINDING, oem.nBinding)) {
        return;
    }
    const BYTE* row = ComboItemRow(page, IDC_LAYOUT_BINDING, current >= 0 ? current : 0);
    if (row) {
        oem.nBinding = static_cast<BYTE>(OptionRowIdAt(row));
        SelectComboOption(page, IDC_LAYOUT_BINDING, oem.nBinding);
    }
}

void RefillBinding(HWND page, const UICONTEXT* ctx, OEMDEV& oem)
{
    FillBindingEdgeCombo(page, ctx);
    SelectBindingEdgeCombo(page, oem);
}

void FillLists(HWND page, const UICONTEXT* ctx)
{
    FillNupTypeCombo(page, ctx);
    const MODELINFO* mi = Model();
    FillOptionCombo(page, IDC_LAYOUT_COMBINATION_MODE, mi ? mi->pCombination : nullptr, kItemHeight);
    if (IsHostedNt4(ctx)) {
        FillOptionCombo(page, IDC_LAYOUT_PRINT_TYPE, GetOptionTable(OT_DoubleSides), kItemHeight,
                        [](const BYTE* row) { return lstrcmpiA(OptionRowKeyAt(row), "Booklet") == 0; });
    } else {
        FillOptionCombo(page, IDC_LAYOUT_PRINT_TYPE, GetOptionTable(OT_DoubleSides), kItemHeight);
    }
    FillBindingEdgeCombo(page, ctx);
}

void ShowSelections(HWND page, const UICONTEXT* ctx, OEMDEV& oem)
{
    SelectNupTypeCombo(page, ctx);
    SelectComboOption(page, IDC_LAYOUT_COMBINATION_MODE, oem.nLayoutMode);
    SelectComboOption(page, IDC_LAYOUT_PRINT_TYPE, oem.nDuplex >= 1 && oem.nDuplex <= 3 ? oem.nDuplex : -1);
    SelectBindingEdgeCombo(page, oem);
}

// ---------------------------------------------------------------- reading the lists

// The N-up type of 1025 into nNup and byPosterPages, and the host's N-up items. FALSE without a
// selection.
BOOL ReadNupTypeCombo(HWND page, const UICONTEXT* ctx, OEMDEV& oem)
{
    const BYTE* row = SelectedComboRow(page, IDC_LAYOUT_NUP_TYPE);
    if (!row) {
        return FALSE;
    }
    oem.nNup = static_cast<BYTE>(OptionRowIdAt(row));
    oem.byPosterPages = static_cast<BYTE>(GetPosterTilesPerSide(&oem));
    const WORD host = reinterpret_cast<const OPTIONROW146*>(row)->wData;
    SetHostNupItems(ctx, oem, !oem.bNup || IsPosterNup(oem.nNup) ? kHostNupOff : host);
    return TRUE;
}

// The print type of 1286 into nDuplex, and the public DEVMODE's duplex and the host's duplex item
// in step unless Excel keeps the job's duplex itself. FALSE without a selection.
BOOL ReadPrintTypeCombo(HWND page, const UICONTEXT* ctx, OEMDEV& oem, DEVMODEW* dm)
{
    const BYTE* row = SelectedComboRow(page, IDC_LAYOUT_PRINT_TYPE);
    if (!row) {
        return FALSE;
    }
    oem.nDuplex = static_cast<BYTE>(OptionRowIdAt(row));
    SetPublicDuplex(ctx, oem, dm);
    WriteZoomIfAuto(oem);
    return TRUE;
}

// ---------------------------------------------------------------- refresh

void RefreshPaper2Controls(HWND page, const UICONTEXT* ctx)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return;
    }
    const BOOL nup = oem->bNup ? TRUE : FALSE;
    EnableDlgItemIfVisible(page, IDC_LAYOUT_NUP_STYLE, nup);
    EnableDlgItemIfVisible(page, IDC_LAYOUT_NUP_TYPE, nup);
    const bool booklet = IsDriverBooklet(*oem);
    for (int id : {IDC_LAYOUT_BINDING_SHIFT, IDC_LAYOUT_BINDING, IDC_LAYOUT_BINDING_LABEL}) {
        EnableDlgItemIfVisible(page, id, booklet ? FALSE : TRUE);
    }
    if (!booklet && !BindingRows(ctx)) {
        EnableDlgItemIfVisible(page, IDC_LAYOUT_BINDING, FALSE);
    }
    EnableDlgItemIfVisible(page, IDC_LAYOUT_BOOKLET, booklet ? TRUE : FALSE);
    EnableDlgItemIfVisible(page, IDC_LAYOUT_COMBINATION_MODE, oem->bLayout ? TRUE : FALSE);
    EnableDlgItemIfVisible(page, IDC_LAYOUT_BINDING_SHIFT_SET, oem->bBinding && !booklet ? TRUE : FALSE);
    EnableDlgItemIfVisible(page, IDC_LAYOUT_IMAGE_SHIFT_SET, oem->bImgShift ? TRUE : FALSE);
    EnableDlgItemIfVisible(page, IDC_LAYOUT_CHAPTER_PAGES, oem->bChapterMode ? TRUE : FALSE);
    EnableDlgItemIfVisible(page, IDC_LAYOUT_CHAPTER_LABEL, oem->bChapterMode ? TRUE : FALSE);
    const SHEETWORK* work = GetSheetWork(ctx);
    EnableDlgItemIfVisible(page, IDC_PAGE_DEVICE_WEB_PAGE, work && work->szDevAddress[0] ? TRUE : FALSE);
    ApplyLockList(kPage, page, ctx);
}

// ---------------------------------------------------------------- change handlers

}  // namespace

extern const KitPage kLayoutKitPage = {kPage, kRows, &RefreshPaper2Controls};

namespace {

// After a change the handler's own fix-ups made: the sheet is told.
void AfterFixups(HWND page, bool fixed)
{
    if (fixed) {
        MarkPageChanged(page);
    }
    RefreshPaper2Controls(page, PageContext(page));
    InvalidateDlgWnd(page);
}

// With N-up switched on and no type in the list (settings whose nNup names none), the model's
// default type is selected, or the first type when the list lacks it; FALSE when the list is empty.
BOOL SelectDefaultNupType(HWND page)
{
    if (SelectComboOption(page, IDC_LAYOUT_NUP_TYPE, GetSettingsTemplate()->nNup)) {
        return TRUE;
    }
    return SendDlgItemMessageW(page, IDC_LAYOUT_NUP_TYPE, CB_SETCURSEL, 0, 0) != CB_ERR;
}

void OnNupCheck(HWND page, const UICONTEXT* ctx, OEMDEV& oem)
{
    static const FieldSpan kFields[] = {OEM_FIELD(bNup), OEM_FIELD(nNup), OEM_FIELD(byPosterPages)};
    const BYTE kept = oem.bNup;
    RunPageChange(kLayoutKitPage, page, IDC_LAYOUT_NUP,
                  {.fields = kFields,
                   .hold8 = PH_NupOn,
                   .write =
                       [page, ctx](OEMDEV& o, DEVMODEW*) {
                           ReadBoundRow(page, Row(IDC_LAYOUT_NUP), o);
                           if (!o.bNup) {
                               SetHostNupItems(ctx, o, kHostNupOff);
                           } else if (!SelectedComboRow(page, IDC_LAYOUT_NUP_TYPE) && SelectDefaultNupType(page)) {
                               ReadNupTypeCombo(page, ctx, o);
                           } else if (const BYTE* row = SelectedComboRow(page, IDC_LAYOUT_NUP_TYPE)) {
                               SetHostNupItems(ctx, o, reinterpret_cast<const OPTIONROW146*>(row)->wData);
                           }
                       },
                   .reset =
                       [page, ctx, &oem] {
                           ShowBoundRow(page, Row(IDC_LAYOUT_NUP), oem);
                           SelectNupTypeCombo(page, ctx);
                       }});
    if (oem.bNup != kept) {
        bool fixed = FixBindingEdge(ctx) != FALSE;
        RefillBinding(page, ctx, oem);
        fixed = FixNupStyle(ctx) != FALSE || fixed;
        AfterFixups(page, fixed);
    }
}

void OnNupTypeChange(HWND page, const UICONTEXT* ctx, OEMDEV& oem)
{
    static const FieldSpan kFields[] = {OEM_FIELD(nNup), OEM_FIELD(nPageLayout), OEM_FIELD(byPosterPages)};
    const BYTE kept = oem.nNup;
    RunPageChange(kLayoutKitPage, page, IDC_LAYOUT_NUP_TYPE,
                  {.fields = kFields,
                   .hold8 = PH_Nup,
                   .write =
                       [page, ctx](OEMDEV& o, DEVMODEW*) {
                           if (ReadNupTypeCombo(page, ctx, o)) {
                               FixNupStyle(ctx);
                           }
                       },
                   .reset = [page, ctx] { SelectNupTypeCombo(page, ctx); }});
    bool fixed = false;
    if (oem.nNup != kept) {
        fixed = FixBindingEdge(ctx) != FALSE;
        fixed = FixNupStyle(ctx) != FALSE || fixed;
    }
    FillBindingEdgeCombo(page, ctx);
    fixed = FixBindingEdge(ctx) != FALSE || fixed;
    SelectBindingEdgeCombo(page, oem);
    AfterFixups(page, fixed);
}

void OnPrintTypeChange(HWND page, const UICONTEXT* ctx, OEMDEV& oem)
{
    static const FieldSpan kFields[] = {OEM_FIELD(nDuplex), OEM_FIELD(nScale)};
    static const FieldSpan kPublic[] = {DEVMODE_FIELD(dmDuplex)};
    const BYTE kept = oem.nDuplex;
    const BYTE keptNup = oem.bNup;
    RunPageChange(kLayoutKitPage, page, IDC_LAYOUT_PRINT_TYPE,
                  {.fields = kFields,
                   .publicFields = kPublic,
                   .hold8 = PH_PrintType,
                   .write = [page, ctx](OEMDEV& o, DEVMODEW* dm) { ReadPrintTypeCombo(page, ctx, o, dm); },
                   .reset = [page, &oem] { SelectComboOption(page, IDC_LAYOUT_PRINT_TYPE, oem.nDuplex); }});
    if (oem.nDuplex != kept) {
        bool fixed = false;
        if (oem.bNup != keptNup) {
            // The rules turned N-up off with the print type (a booklet is not printed N-up): the
            // sheet turns back as with the N-up check box.
            SetHostNupItems(ctx, oem, kHostNupOff);
            fixed = FixBindingEdge(ctx) != FALSE;
            RefillBinding(page, ctx, oem);
        }
        fixed = FixNupStyle(ctx) != FALSE || fixed;
        fixed = FixBookletBinding(ctx) != FALSE || fixed;
        if (oem.nDuplex == kPrintBooklet) {
            g_printTypeBeforeBooklet = kept;
        }
        AfterFixups(page, fixed);
    }
}

void OnBindingEdgeChange(HWND page, const UICONTEXT* ctx, OEMDEV& oem)
{
    static const FieldSpan kFields[] = {OEM_FIELD(nBinding)};
    const BYTE kept = oem.nBinding;
    const BYTE* row = SelectedComboRow(page, IDC_LAYOUT_BINDING);
    RunPageChange(kLayoutKitPage, page, IDC_LAYOUT_BINDING,
                  {.fields = kFields,
                   .hold8 = PH_Binding,
                   .write =
                       [row](OEMDEV& o, DEVMODEW*) {
                           if (row) {
                               o.nBinding = static_cast<BYTE>(OptionRowIdAt(row));
                           }
                       },
                   .reset = [page, &oem] { SelectComboOption(page, IDC_LAYOUT_BINDING, oem.nBinding); }});
    if (oem.nBinding != kept) {
        bool fixed = FixStapleOp(ctx) != FALSE;
        fixed = FixHolePunchOpDM(Model(), &oem) != FALSE || fixed;
        AfterFixups(page, fixed);
    }
}

void OnLayoutDetailButton(HWND page, const UICONTEXT* ctx, int id)
{
    INT_PTR (*launch)(HWND, LPARAM) = nullptr;
    switch (id) {
    case IDC_LAYOUT_BOOKLET:
        launch = &PopupSetBookletStyleDlg;
        break;
    case IDC_LAYOUT_BINDING_SHIFT_SET:
        launch = &PopupSetBindShiftDlg;
        break;
    case IDC_LAYOUT_IMAGE_SHIFT_SET:
        launch = &PopupSetImgShiftMFPDlg;
        break;
    default:
        launch = &PopupPrintPositionDlg;
        break;
    }
    const INT_PTR result = launch(page, reinterpret_cast<LPARAM>(ctx));
    if (result != IDOK) {
        return;
    }
    if (id == IDC_LAYOUT_BINDING_SHIFT_SET) {
        InvalidateDlgWnd(page);
    }
    TakeSubDialogResult(page, result);
    RefreshPaper2Controls(page, ctx);
    if (id != IDC_LAYOUT_BINDING_SHIFT_SET) {
        InvalidateDlgWnd(page);
    }
}

void SetActivePaper2(HWND page, const UICONTEXT* ctx);

void OnNupStyleButton(HWND page, const UICONTEXT* ctx, OEMDEV& oem)
{
    const INT_PTR result = PopupSetNupStyleDlg(page, reinterpret_cast<LPARAM>(ctx));
    if (result == IDOK) {
        SetActivePaper2(page, ctx);
        SelectNupTypeCombo(page, ctx);
        OnNupTypeChange(page, ctx, oem);
        FillBindingEdgeCombo(page, ctx);
        FixBindingEdge(ctx);
        SelectBindingEdgeCombo(page, oem);
        MarkPageChanged(page);
        RefreshPaper2Controls(page, ctx);
    } else {
        SelectNupTypeCombo(page, ctx);
    }
    InvalidateDlgWnd(page);
}

// The chapter edit: a text longer than the field is cut where no character is split, the caret
// kept; the sheet is told when the text differs from the stored list.
void OnChapterTextUpdate(HWND page, const UICONTEXT* ctx, const OEMDEV& oem)
{
    CHAR text[kChapterReadBytes + 1] = {};
    GetDlgItemTextA(page, IDC_LAYOUT_CHAPTER_PAGES, text, kChapterReadBytes);
    if (CutChapterText(text, GetACP())) {
        DWORD start = 0;
        DWORD end = 0;
        SendDlgItemMessageW(page, IDC_LAYOUT_CHAPTER_PAGES, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                            reinterpret_cast<LPARAM>(&end));
        SetDlgItemTextA(page, IDC_LAYOUT_CHAPTER_PAGES, text);
        SendDlgItemMessageW(page, IDC_LAYOUT_CHAPTER_PAGES, EM_SETSEL, start, static_cast<LPARAM>(end));
    }
    if (!FieldTextEqualsA(oem.szChapterPage, sizeof oem.szChapterPage, text)) {
        MarkPageChanged(page);
    }
    (void)ctx;
}

// ---------------------------------------------------------------- activation, leaving, apply

void SetActivePaper2(HWND page, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return;
    }
    for (BOOL (*fix)(const UICONTEXT*) :
         {&FixPosterNup, &FixBookletPrintType, &FixBindingEdge, &FixNupStyle, &FixBookletBinding}) {
        if (fix(ctx)) {
            MarkPageChanged(page);
        }
    }
    FillLists(page, ctx);
    SendDlgItemMessageW(page, IDC_LAYOUT_CHAPTER_PAGES, EM_LIMITTEXT, kChapterTextBytes, 0);
    ShowBoundRows(page, kRows, *oem);
    ShowSelections(page, ctx, *oem);
    RefreshPaper2Controls(page, ctx);
}

// The chapter list of 1147 checked and put in its normal form; FALSE, after the message, when it is
// refused.
bool CheckChapterText(HWND page)
{
    WCHAR text[kChapterTextBytes + 1] = {};
    GetDlgItemTextW(page, IDC_LAYOUT_CHAPTER_PAGES, text, static_cast<int>(kChapterTextBytes + 1));
    if (text[0] == 0) {
        ShowMsgBoxNum(page, kMsgCaption, kMsgChapterEmpty, 0, MB_ICONWARNING, 0, 0);
        return false;
    }
    SetPageRangeMaxPage(kChapterMaxPage);
    SetPageRangeMaxTotal(kChapterMaxTotal);
    LPWSTR overlap = nullptr;
    const int result = NormalizePageRangeText(text, kChapterTextBytes + 1, 0, 0x7FFF, &overlap);
    int message = 0;
    switch (result) {
    case PGR_OVERLAP:
        message = 230;
        break;
    case PGR_ABOVEMAX:
        message = 231;
        break;
    case PGR_ZERO:
    case PGR_EMPTYNUMBER:
    case PGR_BADCHAR:
    case PGR_EMPTYITEM:
    case PGR_SECONDDASH:
        message = 232;
        break;
    case PGR_TOTAL:
        message = 234;
        break;
    default:
        break;
    }
    if (message == 230) {
        ShowMsgBoxStr(page, kMsgCaption, message, 0, MB_ICONWARNING, overlap ? overlap : u"", nullptr);
    } else if (message) {
        ShowMsgBoxNum(page, kMsgCaption, message, 0, MB_ICONWARNING, 0, 0);
    }
    FreePageRangeMem(overlap);
    if (message) {
        return false;
    }
    SetDlgItemTextW(page, IDC_LAYOUT_CHAPTER_PAGES, text);
    return true;
}

}  // namespace

// The fields the renderer reads, derived from the page's settings when the page is left.
void DeriveLayoutFields(OEMDEV& oem)
{
    oem.bNupBorder = 0;
    oem.byNupPages = 1;
    oem.byBookletOrder = 1;
    oem.bPosterBorder = 0;
    const bool poster = IsPosterNup(oem.nNup);
    if (oem.bNup && oem.nNup != 0 && !poster) {
        oem.bNupBorder = oem.bNupBorder_ui ? 1 : 0;
    }
    if (GetOSVersionClass() < 1) {
        return;
    }
    if (IsDriverBooklet(oem)) {
        oem.byNupPages = 0;
        oem.byBookletOrder = oem.nBookletOrder;
        oem.bNupBorder = oem.bBookletBorder ? 1 : 0;
    }
    if (oem.bNup && poster) {
        oem.bPosterBorder = oem.nPosterMarginLine ? 1 : 0;
        oem.bNupBorder = oem.nPosterMarginLine ? 2 : 0;
    }
}

namespace {

// Leaving the page: every control read again, the chapter list checked; the first failing step
// keeps the page with the focus on its control.
BOOL Paper2KillActive(HWND page, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return FALSE;
    }
    int failed = 0;
    // With N-up off the type list may hold no choice (a stored type of 0): the page may still be
    // left, the type kept.
    ReadBoundRow(page, Row(IDC_LAYOUT_NUP), *oem);
    if (!ReadNupTypeCombo(page, ctx, *oem)) {
        if (oem->bNup) {
            failed = IDC_LAYOUT_NUP_TYPE;
        } else {
            oem->byPosterPages = static_cast<BYTE>(GetPosterTilesPerSide(oem));
            SetHostNupItems(ctx, *oem, kHostNupOff);
        }
    }
    if (!failed) {
        ReadBoundRow(page, Row(IDC_LAYOUT_COMBINATION), *oem);
        WriteZoomIfAuto(*oem);
        if (!ReadBoundRow(page, Row(IDC_LAYOUT_COMBINATION_MODE), *oem) && ModelHas(MF_Engine2in1)) {
            failed = IDC_LAYOUT_COMBINATION_MODE;  // a model without the mode hides the list: nothing to choose
        }
    }
    if (!failed && !ReadPrintTypeCombo(page, ctx, *oem, GetSheetDevMode(ctx))) {
        failed = IDC_LAYOUT_PRINT_TYPE;
    }
    if (!failed) {
        if (const BYTE* binding = SelectedComboRow(page, IDC_LAYOUT_BINDING)) {
            oem->nBinding = static_cast<BYTE>(OptionRowIdAt(binding));
        } else if (oem->nDuplex != kPrintBooklet) {
            failed = IDC_LAYOUT_BINDING;
        }
    }
    if (!failed) {
        for (const BoundRow& row : kRows) {
            if (row.id != IDC_LAYOUT_CHAPTER_PAGES) {
                ReadBoundRow(page, row, *oem);
            }
        }
        if (oem->bChapterMode && !CheckChapterText(page)) {
            failed = IDC_LAYOUT_CHAPTER_PAGES;
        }
    }
    if (failed) {
        SetFocusToDlgItem(page, failed);
        SetWindowLongPtrW(page, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    CHAR chapter[kChapterTextBytes + 1] = {};
    GetDlgItemTextA(page, IDC_LAYOUT_CHAPTER_PAGES, chapter, sizeof chapter);
    SetFieldTextA(oem->szChapterPage, sizeof oem->szChapterPage, chapter);
    DeriveLayoutFields(*oem);
    SetWindowLongPtrW(page, DWLP_MSGRESULT, FALSE);
    return FALSE;
}

// Apply: the chapter list is stored and a hosted sheet's host told. An empty list while chapters
// are on is refused explicitly (PSNRET_INVALID), so that the sheet never reads a stale result;
// with chapters off an empty edit keeps the stored list.
BOOL Paper2Apply(HWND page, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return FALSE;
    }
    CHAR chapter[kChapterTextBytes + 1] = {};
    GetDlgItemTextA(page, IDC_LAYOUT_CHAPTER_PAGES, chapter, sizeof chapter);
    if (chapter[0] == '\0') {
        if (oem->bChapterMode) {
            SetFocusToDlgItem(page, IDC_LAYOUT_CHAPTER_PAGES);
            return static_cast<BOOL>(AnswerNotify(page, PSNRET_INVALID));
        }
        return static_cast<BOOL>(AnswerNotify(page, PSNRET_NOERROR));
    }
    SetFieldTextA(oem->szChapterPage, sizeof oem->szChapterPage, chapter);
    return static_cast<BOOL>(AnswerHostApply(page, ctx));
}

// ---------------------------------------------------------------- Default

void Paper2Default(HWND page, const UICONTEXT* ctx)
{
    OEMDEV d{};
    OEMDEV* oem = StartPageDefault(page, ctx, d);
    if (!oem) {
        return;
    }
    // The pages per side follow the defaults with the N-up switch or type.
    const bool nup = oem->bNup != d.bNup || oem->nNup != d.nNup;
    bool changed = !TakeBoundDefaults(kRows, *oem, d).empty();
    auto take = [&changed](auto& to, const auto& from) { TakeValue(to, from, changed); };
    if (nup) {
        take(oem->byNupPages, d.byNupPages);
    }
    const BYTE binding = oem->nBinding;
    oem->nBinding = d.nBinding;
    FixBindingEdgeDM(Model(), oem);
    changed = changed || oem->nBinding != binding;
    take(oem->byBindingUnit, d.byBindingUnit);
    take(oem->byImageShiftUnit, d.byImageShiftUnit);
    // A chapter list typed but not stored yet is a change too: the edit shows the defaults' again.
    CHAR shown[kChapterTextBytes + 1] = {};
    GetDlgItemTextA(page, IDC_LAYOUT_CHAPTER_PAGES, shown, sizeof shown);
    changed = changed || !FieldTextEqualsA(d.szChapterPage, sizeof d.szChapterPage, shown);
    if (GetOSVersionClass() > 0) {
        take(oem->byNupPages, d.byNupPages);
        take(oem->byBookletOrder, 1);
        take(oem->bNupBorder, 0);
        take(oem->bPosterBorder, d.bPosterBorder);
    }
    if (changed) {
        ShowBoundRows(page, kRows, *oem);
        FillBindingEdgeCombo(page, ctx);
        ShowSelections(page, ctx, *oem);
        FixStapleOp(ctx);
        FixHolePunchOpDM(Model(), oem);
        RecheckChangedPage(kPage, page, ctx);
    }
    RefreshPaper2Controls(page, ctx);
    InvalidateDlgWnd(page);
}

// ---------------------------------------------------------------- owner draw

bool Marked(const BYTE* row) { return reinterpret_cast<const OPTIONHEADP*>(row)->nFlag != 0; }

int BindingCell(const UICONTEXT* ctx, const OEMDEV& oem, LONG code)
{
    const MODELINFO* mi = Model();
    if (code == 14) {
        const LONG paper = ResolveOutPaperSize(mi, oem.nPaperSize, oem.nOutPaperSize);
        code = GetAutoBindingEdgeCode(mi, paper, GetPhysicalOrientation(mi, oem.nOrientation, &oem), &oem);
    }
    const bool odd = oem.nNup == 1 || oem.nNup == 3;
    const bool portrait = oem.nOrientation == 1;
    const bool sheetPortrait = IsSheetPortrait(&oem, FALSE) != FALSE;
    (void)ctx;
    switch (code) {
    case 1:
        return 1;
    case 2:
        return 4;
    case 3:
        return 5;
    case 4:
        return 6;
    case 5:
        return 7;
    case 6:
        return 2;
    case 7:
        return 3;
    case 10:
        return portrait ? (odd ? 4 : 0) : (odd ? 0 : 4);
    case 11:
        return portrait ? (odd ? 6 : 2) : (odd ? 2 : 6);
    case 15:
        return sheetPortrait ? 0 : 6;
    case 16:
        return sheetPortrait ? 1 : 7;
    case 17:
        return sheetPortrait ? 2 : 4;
    default:
        return 0;
    }
}

// The picture of combination mode `mode`: {image, mask}.
void CombinationPicture(LONG mode, bool portrait, UINT* image, UINT* mask)
{
    switch (mode) {
    case 0:
        *image = portrait ? 965 : 963;
        break;
    case 1:
        *image = portrait ? 973 : 967;
        break;
    case 2:
        *image = 969;
        break;
    case 3:
        *image = 971;
        break;
    case 4:
        *image = 978;
        *mask = 977;
        return;
    case 5:
        *image = 975;
        break;
    default:
        *image = IDB_LAYOUT_COMBINATION_OTHER;
        *mask = IDB_LAYOUT_COMBINATION_OTHER_MASK;
        return;
    }
    *mask = *image + 1;
}

BOOL DrawListItem(HWND page, const DRAWITEMSTRUCT* item)
{
    const UICONTEXT* ctx = PageContext(page);
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (item->CtlID == IDC_LAYOUT_NUP_TYPE) {
        DrawNupComboItem(page, item, ctx);
        return TRUE;
    }
    if (const BYTE* row = DrawnItemRow(item); row && oem) {
        WCHAR text[64] = {};
        GetRowText(row, text, 64);
        FillItemBackground(item, 0);
        const LONG id = OptionRowIdAt(row);
        const bool portrait = IsSheetPortrait(oem, FALSE) != FALSE;
        switch (item->CtlID) {
        case IDC_LAYOUT_PRINT_TYPE: {
            const int cell = id == 1 ? 0 : id == 2 ? 1 : Marked(row) ? 3 : 2;
            DrawItemBitmap32Text(item, portrait ? IDB_LAYOUT_PRINT_TYPES_PORT : IDB_LAYOUT_PRINT_TYPES_LAND,
                                 portrait ? IDB_LAYOUT_PRINT_TYPES_PORT_MASK : IDB_LAYOUT_PRINT_TYPES_LAND_MASK, cell,
                                 text);
            break;
        }
        case IDC_LAYOUT_COMBINATION_MODE: {
            UINT image = 0;
            UINT mask = 0;
            CombinationPicture(id, portrait, &image, &mask);
            DrawItemBitmap32Text(item, image, mask, 0, text);
            break;
        }
        default: {
            const bool simplex = oem->nDuplex == 1;
            const bool marked = Marked(row);
            DrawItemBitmapOverlayText(item, simplex ? IDB_LAYOUT_BINDING_SIMPLEX : IDB_LAYOUT_BINDING_DUPLEX,
                                      simplex ? IDB_LAYOUT_BINDING_SIMPLEX_MASK : IDB_LAYOUT_BINDING_DUPLEX_MASK,
                                      BindingCell(ctx, *oem, id), text, marked ? IDB_LAYOUT_FORBIDDEN : 0,
                                      marked ? IDB_LAYOUT_FORBIDDEN_MASK : 0);
            break;
        }
        }
    }
    DrawComboItemFocus(item);
    return TRUE;
}

bool IsListId(UINT id)
{
    return id == IDC_LAYOUT_NUP_TYPE || id == IDC_LAYOUT_COMBINATION_MODE || id == IDC_LAYOUT_PRINT_TYPE ||
           id == IDC_LAYOUT_BINDING;
}

// ---------------------------------------------------------------- the switch

void InitPaper2(HWND page, const UICONTEXT* ctx)
{
    const bool hosted = !IsUICoreInstance(ctx);
    const HiddenGroup hidden[] = {
        {hosted, {IDC_LAYOUT_SKIP_BLANK, IDC_LAYOUT_SKIP_BLANK_STOP}},
        {!ModelHas(MF_Engine2in1), {IDC_LAYOUT_COMBINATION_GROUP, IDC_LAYOUT_COMBINATION, IDC_LAYOUT_COMBINATION_MODE}},
        {!ModelHas(MF_Chapter),
         {IDC_LAYOUT_CHAPTER_STOP, IDC_LAYOUT_CHAPTER, IDC_LAYOUT_CHAPTER_PAGES, IDC_LAYOUT_CHAPTER_LABEL}},
        {!ModelHas(MF_BookletPrint) || IsHostedNt4(ctx), {IDC_LAYOUT_BOOKLET}},
        {!ModelHas(MF_ImageShift), {IDC_LAYOUT_IMAGE_SHIFT_STOP, IDC_LAYOUT_IMAGE_SHIFT, IDC_LAYOUT_IMAGE_SHIFT_SET}},
        {!ModelHas(MF_PrintPosition), {IDC_LAYOUT_PRINT_POSITION}},
    };
    HideControlGroups(page, hidden);
    ApplyLockList(kPage, page, ctx);
}

BOOL OnCommand(HWND page, WPARAM wParam)
{
    const UICONTEXT* ctx = PageContext(page);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!ctx || !oem) {
        return FALSE;
    }
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_LAYOUT_NUP:
            OnNupCheck(page, ctx, *oem);
            return TRUE;
        case IDC_LAYOUT_NUP_STYLE:
            OnNupStyleButton(page, ctx, *oem);
            return TRUE;
        case IDC_LAYOUT_BOOKLET:
        case IDC_LAYOUT_BINDING_SHIFT_SET:
        case IDC_LAYOUT_IMAGE_SHIFT_SET:
        case IDC_LAYOUT_PRINT_POSITION:
            OnLayoutDetailButton(page, ctx, id);
            return TRUE;
        case IDC_PAGE_DEFAULT:
            Paper2Default(page, ctx);
            return TRUE;
        default:
            return RunBoundCommand(kLayoutKitPage, page, wParam);
        }
    }
    if (code == CBN_SELENDOK) {
        switch (id) {
        case IDC_LAYOUT_NUP_TYPE:
            OnNupTypeChange(page, ctx, *oem);
            return TRUE;
        case IDC_LAYOUT_PRINT_TYPE:
            OnPrintTypeChange(page, ctx, *oem);
            return TRUE;
        case IDC_LAYOUT_BINDING:
            OnBindingEdgeChange(page, ctx, *oem);
            return TRUE;
        default:
            return RunBoundCommand(kLayoutKitPage, page, wParam);
        }
    }
    if (code == EN_UPDATE && id == IDC_LAYOUT_CHAPTER_PAGES) {
        OnChapterTextUpdate(page, ctx, *oem);
        return TRUE;
    }
    return FALSE;
}

bool LayoutDrawItem(HWND page, const DRAWITEMSTRUCT* item, INT_PTR* result)
{
    if (!IsListId(item->CtlID)) {
        return false;
    }
    *result = DrawListItem(page, item);
    return true;
}

const PageHooks kHooks = {
    .init = &InitPaper2,
    .setActive = &SetActivePaper2,
    .killActive = &Paper2KillActive,
    .apply = &Paper2Apply,
    .command = &OnCommand,
    .itemHeight = [](const MEASUREITEMSTRUCT* m) -> UINT {
        return m->CtlType == ODT_COMBOBOX && IsListId(m->CtlID) ? kItemHeight : 0;
    },
    .drawItem = &LayoutDrawItem,
};

}  // namespace

void WriteZoomIfAuto(OEMDEV& oem)
{
    if (oem.bScaleAuto) {
        const LONG zoom = CalcOutputZoomPercent(GetModelInfo(), &oem);
        if (zoom > 0) {
            oem.nScale = static_cast<SHORT>(zoom);
        }
    }
}

LONG GetPrintTypeBeforeBooklet() { return g_printTypeBeforeBooklet; }
void SetPrintTypeBeforeBooklet(LONG printType) { g_printTypeBeforeBooklet = printType; }

BOOL CutChapterText(LPSTR text, UINT codePage)
{
    if (!text) {
        return FALSE;
    }
    size_t end = 0;
    while (text[end] != '\0' && end < kChapterTextBytes) {
        const size_t step = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[end])) && text[end + 1] != '\0' ? 2 : 1;
        if (end + step > kChapterTextBytes) {
            break;
        }
        end += step;
    }
    if (text[end] == '\0') {
        return FALSE;
    }
    text[end] = '\0';
    return TRUE;
}

INT_PTR WINAPI Prc_DocPaper2Proc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kPage, page, message, wParam, lParam, &KitPageSwitch<kHooks>);
}
