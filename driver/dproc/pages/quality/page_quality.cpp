// The Quality page of the document sheet: colour or grayscale (on two-colour models the colour
// list and the colour pair), colour matching with its ICM or colour-profile details, colour
// adjustment, the font settings, resolution, halftone pattern, image compression and the quality
// switches (glossy, toner save, 4-point characters, thin barcodes, colour separation).
//
// Every control writes its setting through the change protocol when it changes; leaving the page
// reads every control again and never refuses.
#include <cstring>

#include "common/model/color_lists.h"
#include "common/settings/settings_fixups.h"
#include "common/sheet/common_ids.h"
#include "common/system/printer_info.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/colour/colour_launchers.h"
#include "dproc/dialogs/font/font_launchers.h"
#include "dproc/dialogs/layout/nup_type_combo.h"
#include "dproc/exports.h"
#include "dproc/pages/kit_pages.h"
#include "dproc/pages/quality/quality_ids.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/page_change.h"
#include "dproc/sheet/page_frame.h"
#include "dproc/sheet/page_kit.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/startup/model_loader.h"
#include "dproc/texts/option_texts.h"

namespace {

HWND g_toolWnd = nullptr;
// The sheet's printer has a mono driver: the colour choice stays disabled.
BOOL g_monoDriver = FALSE;
// A radio button handler is running: the click its message box gives back is not handled again.
bool g_inRadioClick = false;

constexpr int kItemHeight = 16;
constexpr int kColorMatchRows = 9;
constexpr LONG kMatchIcm = 7;
constexpr LONG kMatchCustom = 8;
constexpr LONG kTwoColorMode = 2;
constexpr BYTE kIcmMethodNone = 1;
constexpr BYTE kIcmMethodHost = 2;
// The host's public DEVMODE item of the ICM method.
constexpr BYTE kHostIcmMethodItem = 10;
// ZUNTAR_D's logo for this page: it also moves the font button above the detail button.
constexpr WORD kLogoKindQuality = 6;

bool IsTwoColorModel() { return ModelHas(MF_2Color); }
bool IsOneColorModel() { return !IsTwoColorModel(); }

// The colour choice: radio buttons, or on two-colour models the colour and pair lists.
constexpr BoundHook kOneColorOnly = {.offered = &IsOneColorModel};
constexpr BoundHook kSelectColor = {
    .offered = &IsTwoColorModel, .options = &TableOptions<OT_SelectColor>, .itemHeight = kItemHeight};
constexpr BoundHook kTwoColors = {
    .offered = &IsTwoColorModel, .options = &TableOptions<OT_TwoColors>, .itemHeight = kItemHeight};
// The other lists: the model's resolutions, the driver's compressions and patterns.
constexpr BoundHook kResolutions = {.options = MODEL_OPTIONS(pResolution), .itemHeight = kItemHeight};
constexpr BoundHook kCompressions = {.options = &TableOptions<OT_ImageCompression>, .itemHeight = kItemHeight};
constexpr BoundHook kPatterns = {.options = &TableOptions<OT_Pattern>, .itemHeight = kItemHeight};

// The controls that show one field of the settings. The colour-match list, the resolution and the
// compression have handlers of their own besides (the fields that follow them: the ICM method and
// the host's item, the resolution's figures, the JPEG fields).
constexpr BoundRow kRows[] = {
    {IDC_QUALITY_FULL_COLOR, "nColorMode", BoundKind::Radio, 6010, true, 0, -1, -1, &kOneColorOnly},
    {IDC_QUALITY_GRAYSCALE, "nColorMode", BoundKind::Radio, 6010, true, 1, -1, -1, &kOneColorOnly},
    {IDC_QUALITY_SELECT_COLOR, "nColorMode", BoundKind::Combo, 6500, true, 0, -1, -1, &kSelectColor},
    {IDC_QUALITY_TWO_COLORS, "nSelectTwoColors", BoundKind::Combo, 6510, true, 0, -1, -1, &kTwoColors},
    {IDC_QUALITY_COLOR_MATCH, "nColorMatch", BoundKind::List, 6030},
    {IDC_QUALITY_RESOLUTION, "byResolution", BoundKind::Combo, 6050, true, 0, -1, -1, &kResolutions},
    {IDC_QUALITY_TONER_SAVE, "bTonerSave", BoundKind::Check, 6060},
    {IDC_QUALITY_POINT4, "bPoint4Char", BoundKind::Check, 6061},
    {IDC_QUALITY_DIMIN_BARCODE, "bDiminBarcode", BoundKind::Check, 6062},
    {IDC_QUALITY_SEPARATION, "bColorSeparation", BoundKind::Check, 6070},
    {IDC_QUALITY_COMPRESSION, "nCompressMode", BoundKind::Combo, 6080, true, 0, -1, -1, &kCompressions},
    {IDC_QUALITY_PATTERN, "nColorPattern", BoundKind::Combo, 6110, true, 0, -1, -1, &kPatterns},
    {IDC_QUALITY_GLOSSY, "bGlossyMode", BoundKind::Check, 6120},
};

// clang-format off
constexpr auto kHelpMap = KitHelpMap(kRows, {
    DOC_PAGE_HELP_HEAD(IDC_PAGE_QUALITY_PREVIEW),
    1292, 6010, 1832, 6500, 2280, 6500, 1834, 6510, 1295, 6020, 1117, 6030, 1019, 6030,
    1119, 6040, 1007, 6040, IDC_PRESET_SEPARATOR, kNoHelpTopic, 1165, 6050, 1297, 6050, 1167, 6060, 2257, 6061,
    2259, 6062, 1168, 6070, 1299, 6080, 1301, 6090, 1129, 6100, 1304, 6110, 2213, 6120,
    IDC_PAGE_LOGO_LINE, kNoHelpTopic}, {DOC_PAGE_HELP_TAIL});
constexpr auto kLockList = KitLockList<LockedRowCount(kRows)>(kRows, {
    DOC_PAGE_LOCK_HEAD(IDC_PAGE_QUALITY_PREVIEW), 1292, 1832, 1834, 1019, 1165, 1304, 1299, 1129},
    {IDC_PAGE_DEFAULT, 0});
// clang-format on

const PageDef kPage = {IDD_QUALITY_PAGE, PageChain::DocPaperFirst, DT_Property_6, 6000,
                       kHelpMap.data(),  kLockList.data(),         FALSE,         IDC_PAGE_QUALITY_PREVIEW,
                       &g_toolWnd};

bool Marked(const BYTE* row) { return reinterpret_cast<const OPTIONHEADP*>(row)->nFlag != 0; }
UINT RowIcon(const BYTE* row) { return Marked(row) ? reinterpret_cast<const OPTIONHEADP*>(row)->dwIconId : 0; }

// ---------------------------------------------------------------- the lists

// The colour-matching list box: the model's colour settings in file order, at most nine.
void FillColorMatchList(HWND page)
{
    HWND list = GetDlgItem(page, IDC_QUALITY_COLOR_MATCH);
    if (!list) {
        return;
    }
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    const OPTIONROW* rows = GetColorList(CL_ColorSetting);
    for (int i = 0; rows && i < kColorMatchRows && rows[i].hd.szKey[0]; ++i) {
        WCHAR text[64] = {};
        GetRowText(reinterpret_cast<const BYTE*>(&rows[i]), text, 64);
        const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (at >= 0) {
            SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&rows[i]));
        }
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

const BYTE* ColorMatchRowAt(HWND page, LRESULT index)
{
    if (index < 0) {
        return nullptr;
    }
    const LRESULT data = SendDlgItemMessageW(page, IDC_QUALITY_COLOR_MATCH, LB_GETITEMDATA, index, 0);
    return data == LB_ERR ? nullptr : reinterpret_cast<const BYTE*>(data);
}

bool ColorMatchListHas(HWND page, LONG value)
{
    const LRESULT count = SendDlgItemMessageW(page, IDC_QUALITY_COLOR_MATCH, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const BYTE* row = ColorMatchRowAt(page, i);
        if (row && OptionRowIdAt(row) == value) {
            return true;
        }
    }
    return false;
}

void FillLists(HWND page)
{
    FillColorMatchList(page);
    FillBoundCombos(page, kRows);
}

// The controls from the settings (activation and Default).
void ShowSettings(HWND page, const OEMDEV& oem) { ShowBoundRows(page, kRows, oem); }

// ---------------------------------------------------------------- reading

// The colour setting selected in 1028 into nColorMatch; in a hosted sheet the ICM method follows it
// (ICM keeps a method of its own but "none", any other setting has none) and the host's ICM item.
void ReadColorMatch(HWND page, const UICONTEXT* ctx, OEMDEV& oem)
{
    const LRESULT at = SendDlgItemMessageW(page, IDC_QUALITY_COLOR_MATCH, LB_GETCURSEL, 0, 0);
    const BYTE* row = ColorMatchRowAt(page, at);
    if (!row) {
        return;
    }
    oem.nColorMatch = static_cast<BYTE>(OptionRowIdAt(row));
    if (IsUICoreInstance(ctx)) {
        return;
    }
    if (oem.nColorMatch == kMatchIcm) {
        if (oem.ColorICM.nMethod == kIcmMethodNone) {
            oem.ColorICM.nMethod = kIcmMethodHost;
        }
    } else {
        oem.ColorICM.nMethod = kIcmMethodNone;
    }
    SetHostItemSel(ctx, kHostIcmMethodItem, static_cast<LONG>(oem.ColorICM.nMethod) - 1);
}

// The resolution selected in 1013: byResolution and, from the model's first row with that id, the
// horizontal and vertical resolution and the bit depth.
void ReadResolution(HWND page, OEMDEV& oem)
{
    const BYTE* row = SelectedComboRow(page, IDC_QUALITY_RESOLUTION);
    const MODELINFO* mi = GetModelInfo();
    if (!row) {
        return;
    }
    oem.byResolution = static_cast<BYTE>(OptionRowIdAt(row));
    for (const RESOLUTIONROW* r = mi ? mi->pResolution : nullptr; r && r->hd.szKey[0]; ++r) {
        if (r->hd.nId == oem.byResolution) {
            oem.nResoH = r->nResoH;
            oem.nResoV = r->nResoV;
            oem.nResoBit = r->nResoBit;
            break;
        }
    }
}

// ---------------------------------------------------------------- refresh

void RefreshQualityControls(HWND page, const UICONTEXT* ctx)
{
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return;
    }
    const bool detail =
        (oem->nColorMatch == kMatchIcm && GetSheetHostFlag(ctx) == 0) || oem->nColorMatch == kMatchCustom;
    EnableDlgItemIfVisible(page, IDC_QUALITY_COLOR_DETAIL, detail ? TRUE : FALSE);
    EnableDlgItemIfVisible(page, IDC_QUALITY_SEPARATION,
                           (oem->nColorMode == 0 || oem->nColorMode == kTwoColorMode) && ModelHas(MF_ColorSeparation));
    if (IsTwoColorModel()) {
        const BOOL two = oem->nColorMode == kTwoColorMode ? TRUE : FALSE;
        EnableDlgItemIfVisible(page, IDC_QUALITY_TWO_COLORS_LABEL, two);
        EnableDlgItemIfVisible(page, IDC_QUALITY_TWO_COLORS, two);
        ShowWindow(GetDlgItem(page, IDC_QUALITY_TWO_COLORS_STOP), two ? SW_HIDE : SW_SHOW);
    }
    const SHEETWORK* work = GetSheetWork(ctx);
    EnableDlgItemIfVisible(page, IDC_PAGE_DEVICE_WEB_PAGE, work && work->szDevAddress[0] ? TRUE : FALSE);
    if (g_monoDriver) {
        for (int id : {IDC_QUALITY_SELECT_COLOR_LABEL, IDC_QUALITY_SELECT_COLOR, IDC_QUALITY_SELECT_COLOR_STOP,
                       IDC_QUALITY_TWO_COLORS_LABEL, IDC_QUALITY_TWO_COLORS, IDC_QUALITY_FULL_COLOR,
                       IDC_QUALITY_GRAYSCALE, IDC_QUALITY_COLOR_GROUP}) {
            EnableDlgItemIfVisible(page, id, FALSE);
        }
        ShowWindow(GetDlgItem(page, IDC_QUALITY_TWO_COLORS_STOP), SW_HIDE);
    }
    ApplyLockList(kPage, page, ctx);
}

}  // namespace

extern const KitPage kQualityKitPage = {kPage, kRows, &RefreshQualityControls};

namespace {

// ---------------------------------------------------------------- change handlers

void OnColorMatchChange(HWND page, const UICONTEXT* ctx, OEMDEV& oem)
{
    static const FieldSpan kFields[] = {OEM_FIELD(nColorMatch), {offsetof(OEMDEV, ColorICM.nMethod), 1}};
    RunPageChange(kQualityKitPage, page, IDC_QUALITY_COLOR_MATCH,
                  {.fields = kFields,
                   .write = [page, ctx](OEMDEV& o, DEVMODEW*) { ReadColorMatch(page, ctx, o); },
                   .reset =
                       [page, ctx, &oem] {
                           ShowBoundRow(page, *FindBoundRow(kRows, IDC_QUALITY_COLOR_MATCH), oem);
                           if (!IsUICoreInstance(ctx)) {
                               SetHostItemSel(ctx, kHostIcmMethodItem, static_cast<LONG>(oem.ColorICM.nMethod) - 1);
                           }
                       }});
}

// A refused resolution puts all four fields back, not only the list's id: the copied values would
// otherwise describe a resolution the settings no longer name.
void OnResolutionChange(HWND page, OEMDEV& oem)
{
    static const FieldSpan kFields[] = {OEM_FIELD(byResolution), OEM_FIELD(nResoH), OEM_FIELD(nResoV),
                                        OEM_FIELD(nResoBit)};
    RunPageChange(kQualityKitPage, page, IDC_QUALITY_RESOLUTION,
                  {.fields = kFields,
                   .write = [page](OEMDEV& o, DEVMODEW*) { ReadResolution(page, o); },
                   .reset = [page, &oem] { SelectComboOption(page, IDC_QUALITY_RESOLUTION, oem.byResolution); }});
}

// After a dialog of the page: a result of IDOK is a change.
void AfterDialog(HWND page, const UICONTEXT* ctx, INT_PTR result, bool invalidate)
{
    if (TakeSubDialogResult(page, result)) {
        RefreshQualityControls(page, ctx);
    }
    if (invalidate) {
        InvalidateDlgWnd(page);
    }
}

void OnColorDetailButton(HWND page, const UICONTEXT* ctx, const OEMDEV& oem)
{
    INT_PTR result = IDCANCEL;
    if (oem.nColorMatch == kMatchIcm) {
        result = PopupICMDlg(page, reinterpret_cast<LPARAM>(ctx));
    } else if (oem.nColorMatch == kMatchCustom) {
        result = PopupColorSettingDlg(page, reinterpret_cast<LPARAM>(ctx));
    }
    TakeSubDialogResult(page, result);
    RefreshQualityControls(page, ctx);
    InvalidateDlgWnd(page);
}

// ---------------------------------------------------------------- Default

void QualityDefault(HWND page, const UICONTEXT* ctx)
{
    OEMDEV d{};
    OEMDEV* oem = StartPageDefault(page, ctx, d);
    if (!oem) {
        return;
    }
    // The resolution and the compression bring the fields that follow them when they change.
    const bool resolution = oem->byResolution != d.byResolution;
    const bool compression = oem->nCompressMode != d.nCompressMode;
    bool changed = !TakeBoundDefaults(kRows, *oem, d).empty();
    // The colour-profile block follows the defaults without counting as a change of the page.
    oem->ColorImage = d.ColorImage;
    oem->ColorChar = d.ColorChar;
    oem->ColorGraphics = d.ColorGraphics;
    oem->nColorGraphics = d.nColorGraphics;
    oem->ColorICM = d.ColorICM;
    oem->nCommonRGBColor = d.nCommonRGBColor;
    oem->nImageRGBColor = d.nImageRGBColor;
    oem->nCharRGBColor = d.nCharRGBColor;
    oem->nGraphicsRGBColor = d.nGraphicsRGBColor;
    oem->CharRGBSc = d.CharRGBSc;
    oem->ImageRGBSc = d.ImageRGBSc;
    oem->GraphRGBSc = d.GraphRGBSc;
    oem->CharDestSc = d.CharDestSc;
    oem->ImageDestSc = d.ImageDestSc;
    oem->GraphDestSc = d.GraphDestSc;
    oem->nCharDestColor = d.nCharDestColor;
    oem->nImageDestColor = d.nImageDestColor;
    oem->nGraphDestColor = d.nGraphDestColor;
    oem->nSimProfileMode = d.nSimProfileMode;
    oem->SimProfile = d.SimProfile;
    oem->nDestProfileMode = d.nDestProfileMode;
    oem->DestProfile = d.DestProfile;
    oem->bMatchPaperColor = d.bMatchPaperColor;
    oem->nSimCMYKGray = d.nSimCMYKGray;
    if (resolution) {
        oem->nResoH = d.nResoH;
        oem->nResoV = d.nResoV;
        oem->nResoBit = d.nResoBit;
    }
    if (compression) {
        oem->nJpegCompressRatio = d.nJpegCompressRatio;
        oem->nJpegSamplingRate = d.nJpegSamplingRate;
    }
    ShowSettings(page, *oem);
    if (changed) {
        RecheckChangedPage(kPage, page, ctx);
    }
    RefreshQualityControls(page, ctx);
    InvalidateDlgWnd(page);
}

// ---------------------------------------------------------------- activation and leaving

void QualityInitDialog(HWND page, const UICONTEXT* ctx)
{
    WCHAR name[260] = {};
    HANDLE printer = GetSheetPrinter(ctx);
    GetPrinterNameByHandle(printer, name, 260);
    g_monoDriver = IsMonoDriver(printer, name);
    const bool two = IsTwoColorModel();
    const bool hosted = !IsUICoreInstance(ctx);
    const HiddenGroup hidden[] = {
        {!ModelHas(MF_ColorAdjustment), {IDC_QUALITY_COLOR_ADJUST}},
        {!ModelHas(MF_ColorSeparation), {IDC_QUALITY_SEPARATION}},
        {!two,
         {IDC_QUALITY_SELECT_COLOR_LABEL, IDC_QUALITY_SELECT_COLOR, IDC_QUALITY_SELECT_COLOR_STOP,
          IDC_QUALITY_TWO_COLORS_LABEL, IDC_QUALITY_TWO_COLORS}},
        {two, {IDC_QUALITY_COLOR_GROUP, IDC_QUALITY_FULL_COLOR, IDC_QUALITY_GRAYSCALE}},
        {hosted,
         {IDC_QUALITY_PATTERN_LABEL, IDC_QUALITY_PATTERN, IDC_QUALITY_COMPRESSION_LABEL, IDC_QUALITY_COMPRESSION}},
        {!ModelHas(MF_GlossyMode), {IDC_QUALITY_GLOSSY_STOP, IDC_QUALITY_GLOSSY}},
        {!ModelHas(MF_TonerSave), {IDC_QUALITY_TONER_SAVE_STOP, IDC_QUALITY_TONER_SAVE}},
        {!ModelHas(MF_Point4Character), {IDC_QUALITY_POINT4_STOP, IDC_QUALITY_POINT4}},
        {!ModelHas(MF_DiminBarcode), {IDC_QUALITY_DIMIN_BARCODE_STOP, IDC_QUALITY_DIMIN_BARCODE}},
        {!ModelHas(MF_QualityOption), {IDC_QUALITY_OPTION}},
        {!two, {IDC_QUALITY_TWO_COLORS_STOP}},
    };
    HideControlGroups(page, hidden);
}

void QualitySetActive(HWND page, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return;
    }
    FillLists(page);
    ShowSettings(page, *oem);
    if (!ColorMatchListHas(page, kMatchIcm) && !ColorMatchListHas(page, kMatchCustom)) {
        ShowAndEnableDlgItem(page, IDC_QUALITY_COLOR_DETAIL, FALSE);
        ShowAndEnableDlgItem(page, IDC_QUALITY_COLOR_DETAIL_STOP, FALSE);
    }
    RefreshQualityControls(page, ctx);
}

// Leaving the page reads every control again; it never refuses.
void ReadQualityPage(HWND page, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem) {
        return;
    }
    ReadBoundRows(page, kRows, *oem);
    ReadColorMatch(page, ctx, *oem);
    ReadResolution(page, *oem);
}

// Reads every control into the settings; the page may be left.
BOOL QualityKillActive(HWND page, const UICONTEXT* ctx)
{
    ReadQualityPage(page, ctx);
    return static_cast<BOOL>(AnswerNotify(page, FALSE));
}

// ---------------------------------------------------------------- drawing

// An item of the colour-matching list: background, the row's icon when the rules marked it, the
// text after the icon's place; the focus rectangle on a focus change.
void DrawColorMatchItem(HWND page, const DRAWITEMSTRUCT* item)
{
    if (item->itemID == static_cast<UINT>(-1)) {
        DrawItemFocusRect(item, 0);
        return;
    }
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        const auto* row = reinterpret_cast<const BYTE*>(item->itemData);
        FillItemBackground(item, 0);
        const bool disabled = (item->itemState & ODS_DISABLED) || !IsWindowEnabled(item->hwndItem);
        SetTextColor(item->hDC, GetSysColor(disabled                           ? COLOR_GRAYTEXT
                                            : (item->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT
                                                                               : COLOR_WINDOWTEXT));
        SetBkMode(item->hDC, TRANSPARENT);
        const int unit = LOWORD(GetDialogBaseUnits());
        const int height = item->rcItem.bottom - item->rcItem.top;
        if (row && Marked(row)) {
            HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(RowIcon(row)));
            DrawIconEx(item->hDC, item->rcItem.left + unit / 2, item->rcItem.top + (height - 16) / 2, icon, 16, 16, 0,
                       nullptr, DI_NORMAL);
        }
        WCHAR text[64] = {};
        if (row) {
            GetRowText(row, text, 64);
        }
        RECT r = item->rcItem;
        r.left += (unit & ~1) + 16;
        DrawTextW(item->hDC, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (item->itemAction & ODA_FOCUS) {
        DrawItemFocusRect(item, 0);
    }
    (void)page;
}

BOOL DrawListItem(HWND page, const DRAWITEMSTRUCT* item)
{
    if (item->CtlID == IDC_QUALITY_COLOR_MATCH) {
        DrawColorMatchItem(page, item);
        return TRUE;
    }
    if (const BYTE* row = DrawnItemRow(item)) {
        WCHAR text[64] = {};
        GetRowText(row, text, 64);
        FillItemBackground(item, 0);
        DrawItemIconText(item, RowIcon(row), text);
    }
    DrawComboItemFocus(item);
    return TRUE;
}

bool IsComboId(UINT id)
{
    return id == IDC_QUALITY_RESOLUTION || id == IDC_QUALITY_COMPRESSION || id == IDC_QUALITY_PATTERN ||
           id == IDC_QUALITY_SELECT_COLOR || id == IDC_QUALITY_TWO_COLORS;
}

// ---------------------------------------------------------------- the switch

BOOL OnCommand(HWND page, WPARAM wParam)
{
    const UICONTEXT* ctx = PageContext(page);
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!ctx || !oem) {
        return FALSE;
    }
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == LBN_SELCHANGE && id == IDC_QUALITY_COLOR_MATCH) {
        OnColorMatchChange(page, ctx, *oem);
        return TRUE;
    }
    if (code == CBN_SELENDOK && id == IDC_QUALITY_RESOLUTION) {
        OnResolutionChange(page, *oem);
        return TRUE;
    }
    if (code != BN_CLICKED) {
        return RunBoundCommand(kQualityKitPage, page, wParam);
    }
    switch (id) {
    case IDC_QUALITY_FULL_COLOR:
    case IDC_QUALITY_GRAYSCALE:
        // A message box of the handler gives the focus back to the radio button when it closes,
        // which clicks it again: that click is the same choice and is not handled twice.
        if (!g_inRadioClick) {
            g_inRadioClick = true;
            RunBoundCommand(kQualityKitPage, page, wParam);
            g_inRadioClick = false;
        }
        return TRUE;
    case IDC_QUALITY_COLOR_DETAIL:
        OnColorDetailButton(page, ctx, *oem);
        return TRUE;
    case IDC_QUALITY_COLOR_ADJUST:
        AfterDialog(page, ctx, PopupColorAdjustDlg(page, reinterpret_cast<LPARAM>(ctx)), true);
        return TRUE;
    case IDC_QUALITY_FONT_SETTING:
        AfterDialog(page, ctx, PopupFontSettingDlg(page, reinterpret_cast<LPARAM>(ctx)), false);
        return TRUE;
    case IDC_QUALITY_OPTION:
        return TRUE;
    case IDC_PAGE_DEFAULT:
        QualityDefault(page, ctx);
        return TRUE;
    default:
        return RunBoundCommand(kQualityKitPage, page, wParam);
    }
}

bool QualityDrawItem(HWND page, const DRAWITEMSTRUCT* item, INT_PTR* result)
{
    if (IsComboId(item->CtlID) || item->CtlID == IDC_QUALITY_COLOR_MATCH) {
        *result = DrawListItem(page, item);
        return true;
    }
    if (item->CtlID == IDC_QUALITY_TWO_COLORS_STOP && !IsTwoColorModel()) {
        *result = FALSE;
        return true;
    }
    return false;
}

const PageHooks kHooks = {
    .init = &QualityInitDialog,
    .setActive = &QualitySetActive,
    .killActive = &QualityKillActive,
    .command = &OnCommand,
    .drawItem = &QualityDrawItem,
    .logoKind = kLogoKindQuality,
    .kit = &kQualityKitPage,
};

}  // namespace

INT_PTR WINAPI Prc_DocQualityProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kPage, page, message, wParam, lParam, &KitPageSwitch<kHooks>);
}
