// The rows of the Basic, Layout, Finishing and Cover Page tabs, and the paper texts of the Basic tab.
#include <cstring>

#include "common/paper/paper_geometry.h"
#include "common/settings/value_facts.h"
#include "common/system/host_info.h"
#include "dproc/presets/summary/summary_values.h"
#include "dproc/preview/paper_view/paper_view.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"

using namespace summary;

namespace {

// Same value as DMPAPER_USER of the Windows print API. PaperText treats it apart from the other
// sized codes, because its inch size is taken as stored and not worked out from millimetres.
constexpr LONG kUserPaper = 256;
// This code and the next one stand for an output paper equal to the input paper.
// GetEasySummaryPaperTexts answers them with the input paper's text unless the model's own output
// list has a row for the code.
constexpr LONG kOutSameAsPaper1 = 356;
constexpr LONG kOutSameAsPaper2 = 357;
// Tested as a mask and not compared, so a code counts as a server form whatever its other bits
// are, for example 0x1005.
constexpr LONG kServerFormBit = 0x1000;
constexpr LONG kCustomPaperFirst = 512;
constexpr LONG kCustomPaperLast = 522;

// Decides whether PaperText appends a size to the name. The custom range includes both ends: 512
// and 522 give true, while 523 gives false because it is outside the range and lacks the 0x1000
// bit.
bool HasDimensions(LONG code)
{
    return code == kUserPaper || (code & kServerFormBit) != 0 ||
           (code >= kCustomPaperFirst && code <= kCustomPaperLast);
}

// The divisor tells how many stored units make one displayed unit. PaperText passes 10 for tenths
// of a millimetre and 100 or 1000 for inches.
std::u16string Scaled(LONG value, LONG divisor)
{
    WCHAR text[32] = {};
    FormatScaledNum(value, divisor, text, 32);
    return text;
}

// A paper name with its size appended where the code is a user size, a server form or a custom
// paper: millimetres from tenths, or inches (user size: as stored; else rounded from millimetres).
std::u16string PaperText(const EasySummaryEnv& env, LONG code, int kind, const LONG size[2], const OEMSIZE32& inch)
{
    WCHAR name[kSummaryTextChars] = {};
    // Filled by the name lookup below, which thereby also picks the unit. While it stays 0 the
    // size is written in millimetres.
    BYTE inches = 0;
    GetPaperSizeDispName(code, env.ctx, name, kSummaryTextChars, kind, &inches);
    std::u16string text = name;
    // Codes without a size of their own return the bare name, so the values in size and inch do
    // not matter for them.
    if (!HasDimensions(code)) {
        return text;
    }
    // The sizes are tenths of a millimetre, so 2100 by 2970 stands for 210 by 297 mm.
    if (!inches) {
        return text + u" (" + Scaled(size[0], 10) + u"x" + Scaled(size[1], 10) + u"mm)";
    }
    // Units per inch: thousandths when the model sets nPaperFigure, otherwise hundredths, also
    // when there is no model. The same d must serve for the conversion and for Scaled below, or
    // the printed inches would be off by a factor of ten.
    const LONG d = env.mi && env.mi->nPaperFigure ? 1000 : 100;
    LONG w = inch.cx;
    LONG h = inch.cy;
    // One inch is 254 tenths of a millimetre, and adding 127, half of that, rounds to the nearest
    // unit. With d = 100, a width of 2794 gives (279400 + 127) / 254 = 1100, which is 11 inches.
    // The product is formed in 64 bits so that a large size cannot overflow a LONG.
    if (code != kUserPaper) {
        w = static_cast<LONG>((static_cast<long long>(size[0]) * d + 127) / 254);
        h = static_cast<LONG>((static_cast<long long>(size[1]) * d + 127) / 254);
    }
    char mark[2] = {'"', 0};
    WCHAR wmark[2] = {};
    // With a source length of 1 the conversion writes no terminator. The zeroed second element of
    // wmark ends the string that is appended below.
    MultiByteToWideChar(CP_ACP, 0, mark, 1, wmark, 1);
    return text + u" (" + Scaled(w, d) + u"x" + Scaled(h, d) + wmark + u")";
}

}  // namespace

// Gathers the model record, the sheet context and the core-instance flag once, so that the tab
// builders can share them. The model pointer may be null, which is why the builders test it or go
// through Feature.
EasySummaryEnv EasySummaryEnvOf(const UICONTEXT* ctx) { return {GetModelInfo(), ctx, IsUICoreInstance(ctx) != 0}; }

// Works out the input paper's text first, because the output paper may have to repeat it, then
// copies both into the caller's buffers. CopyOut cuts each text to its buffer and skips a null
// buffer, so a caller may ask for just one of the two.
void GetEasySummaryPaperTexts(const EasySummaryEnv& env, const OEMDEV* oem, LPWSTR paper, int paperSize,
                              LPWSTR outPaper, int outSize)
{
    // Without settings both buffers are still cleared, so the caller does not read old contents.
    if (!oem) {
        CopyOut({}, paper, paperSize);
        CopyOut({}, outPaper, outSize);
        return;
    }
    const LONG p = oem->nPaperSize;
    const LONG o = oem->nOutPaperSize;
    LONG size[2] = {};
    // The array starts as zeros in case the lookup leaves it alone. This call passes FALSE for the
    // input paper; the one for the output paper below passes TRUE.
    GetPaperSizeInfo(env.mi, oem, p, FALSE, size, nullptr);
    const OEMSIZE32 inIn = oem->sizInUserDefPaperIN;
    const std::u16string paperText = PaperText(env, p, PNK_Paper, size, inIn);
    std::u16string outText;
    if (o == kOutSameAsPaper1 || o == kOutSameAsPaper2) {
        // An empty result here is ambiguous: the list may lack the code, or its row may have an
        // empty text. The walk below settles which it is.
        const std::u16string own = env.mi ? ListText(env.mi->pOutPaperSize, o) : std::u16string();
        bool listed = false;
        // Steps by the fixed OUTPAPERROW size and stops at the first empty key. Without a model,
        // or with a null list, row is null and the loop does not run, so listed stays false.
        for (const BYTE* row = env.mi ? reinterpret_cast<const BYTE*>(env.mi->pOutPaperSize) : nullptr;
             row && OptionRowKeyAt(row)[0] != '\0'; row += sizeof(OUTPAPERROW)) {
            if (OptionRowIdAt(row) == o) {
                listed = true;
                break;
            }
        }
        // A row that is listed wins even when its text is empty; the input paper's text is used
        // only when there is no such row.
        outText = listed ? own : paperText;
    } else {
        LONG osize[2] = {};
        GetPaperSizeInfo(env.mi, oem, o, TRUE, osize, nullptr);
        outText = PaperText(env, o, PNK_Out, osize, oem->sizOutUserDefPaperIN);
    }
    CopyOut(paperText, paper, paperSize);
    CopyOut(outText, outPaper, outSize);
}

// Variant for callers that hold just a context; it builds the environment and passes everything
// else on unchanged.
void GetEasySummaryPaperTexts(const UICONTEXT* ctx, const OEMDEV* oem, LPWSTR paper, int paperSize, LPWSTR outPaper,
                              int outSize)
{
    GetEasySummaryPaperTexts(EasySummaryEnvOf(ctx), oem, paper, paperSize, outPaper, outSize);
}

// Adds the Basic rows in display order. The paper texts and the media record of the chosen tray
// are settled first, because several rows depend on them.
void BuildEasySummaryBasic(const EasySummaryEnv& env, const SETTINGREC* rec, EasySummarySink& sink)
{
    const OEMDEV* o = rec ? rec->pOemDev : nullptr;
    // A missing record adds no rows at all, rather than rows with blank values.
    if (!o) {
        return;
    }
    const MODELINFO* mi = env.mi;
    WCHAR paper[kSummaryTextChars];
    WCHAR outPaper[kSummaryTextChars];
    // The two buffers may start uninitialised, because this call zero-fills both before it writes
    // to them.
    GetEasySummaryPaperTexts(env, o, paper, kSummaryTextChars, outPaper, kSummaryTextChars);

    // The media details of the tray the preset chooses: the automatic tray's with detailed media
    // types, another tray's per-tray entry when the model has the tray settings.
    const PTINFO* details = nullptr;
    if (o->nDefaultSource == GetAutoTrayId()) {
        if (Feature(env, MF_MediaTypeDetail)) {
            details = &o->PTInfoAuto;
        }
    } else if (Feature(env, MF_PaperSourceTraySetting)) {
        const int i = FindTrayInfoIndex(o->nDefaultSource, o);
        // The index must lie inside PTInfoEach. If the tray is not found, details stays null: the
        // media type then comes from the general setting, and the weight, colour and punch rows
        // are left out.
        if (i >= 0 && i < kTrayMediaRecords) {
            details = &o->PTInfoEach[i];
        }
    }
    // The tray's own media type replaces the general one whenever a tray record was chosen above.
    const LONG media = details ? details->nPaperType2 : o->nMediaType;

    // The value 1 is portrait, as DMORIENT_PORTRAIT in a Windows DEVMODE; any other value is shown
    // as landscape.
    sink.AddRow(Row("ES_Orientation", 0, Label(o->nOrientation == 1 ? "ES_Portrait" : "ES_Landscape")));
    sink.AddRow(Row("ES_PaperSize", 0, paper));
    sink.AddRow(Row("ES_OutPaperSize", 0, outPaper));
    // The percentage is shown beside the mode in both cases, automatic or manual. The doubled
    // percent sign in the format prints a single one.
    sink.AddRow(Row("ES_Zoom", 0, Label(o->bScaleAuto ? "ES_ZoomAuto" : "ES_ZoomManual"), Fmt("%lld%%", o->nScale)));
    sink.AddRow(Row("ES_InTray", 0, ListText(mi ? mi->pInTray : nullptr, o->nDefaultSource)));
    sink.AddRow(Row("ES_MediaType", 0, ListText(mi ? mi->pMediaType : nullptr, media)));
    // The model can be used here without a null test, since Feature returns 0 when there is no
    // model. The same holds for the other rows guarded by a feature.
    if (details && Feature(env, MF_MediaWeight)) {
        sink.AddRow(Row("ES_MediaWeight", 0, ListText(mi->pMediaWeight, details->nPaperWeight)));
    }
    if (details && Feature(env, MF_MediaColor)) {
        sink.AddRow(Row("ES_MediaColor", 0, ListText(mi->pMediaColor, details->nPaperColor)));
    }
    if (details && Feature(env, MF_MediaPrePunched)) {
        sink.AddRow(Row("ES_MediaPrePunched", 0, ListText(mi->pMediaPrePunched, details->nPaperPrePunched)));
    }
    // The cast to WORD keeps the shown count between 0 and 65535, whatever sign the stored field
    // has.
    sink.AddRow(Row("ES_Copies", 0, Num(static_cast<WORD>(o->nCopies))));
    sink.AddRow(StateRow("ES_Collate", 0, o->bCollate));
    if (Feature(env, MF_JobOffset)) {
        sink.AddRow(StateRow("ES_JobOffset", 0, o->bJobOffset));
    }
    if (Feature(env, MF_PaperOption1)) {
        sink.AddRow(StateRow("ES_PaperOption1", 0, o->bPaperOption1));
    }
    if (Feature(env, MF_PaperOption2)) {
        sink.AddRow(StateRow("ES_PaperOption2", 0, o->bPaperOption2));
    }
}

namespace {

// The N-up table with the poster rows (the sheet's, else the full built-in one); poster rows are
// passed over on a model without posters.
std::u16string NupText(const EasySummaryEnv& env, LONG nup)
{
    // Asks for the table that belongs to this sheet context, so that the text matches the choices
    // offered there.
    const void* rows = GetNupOptionTable(env.ctx, TRUE);
    if (!rows) {
        rows = GetOptionTable(OT_Nup);  // no sheet: the full built-in table
    }
    const bool poster = Feature(env, MF_Poster) != 0;
    const BYTE* row = static_cast<const BYTE*>(rows);
    // Rows have one fixed size here. The walk ends at the first empty key, and after 64 rows at
    // the latest if no empty key turns up.
    for (int n = 0; row && n < 64 && OptionRowKeyAt(row)[0] != '\0'; ++n, row += sizeof(OPTIONROW146)) {
        const LONG id = OptionRowIdAt(row);
        // Skipping comes before the comparison, so a stored poster value on a model without
        // posters yields an empty text, even though the table has a row for it.
        if (!poster && IsPosterNup(id)) {
            continue;
        }
        if (id == nup) {
            WCHAR text[48] = {};
            GetOptionRowTextAt(row, 48, text, 48);
            return text;
        }
    }
    return {};
}

// An image-shift offset: thousandths of an inch or tenths of a millimetre.
std::u16string ShiftValue(BYTE inchUnit, SHORT inch, SHORT mm) { return inchUnit ? Dec(inch, 3) : Dec(mm, 1); }

}  // namespace

// Adds the Layout rows, with indent 1 or 2 for details of the row above them. Many details are
// listed even when their main switch is off; others depend on the model's features or on another
// setting, as the conditions below show.
void BuildEasySummaryLayout(const EasySummaryEnv& env, const SETTINGREC* rec, EasySummarySink& sink)
{
    const OEMDEV* o = rec ? rec->pOemDev : nullptr;
    if (!o) {
        return;
    }
    // Taken from the stored N-up value alone, not from the on/off switch or the model. It decides
    // whether page order and border rows or the poster margin row follow.
    const bool poster = IsPosterNup(o->nNup);
    sink.AddRow(StateRow("ES_Nup", 0, o->bNup, NupText(env, o->nNup)));
    if (!poster) {
        sink.AddRow(Row("ES_NupStyle", 1, TableText("NupStyle", o->nPageLayout)));
        sink.AddRow(StateRow("ES_BorderLine", 1, o->bNupBorder_ui, TableText("BorderLine", o->bPageBorder)));
    } else {
        sink.AddRow(StateRow("ES_PosterMarginLine", 1, o->nPosterMarginLine));
    }
    if (Feature(env, MF_Engine2in1)) {
        sink.AddRow(StateRow("ES_Combination", 0, o->bLayout, ListText(env.mi->pCombination, o->nLayoutMode)));
    }
    sink.AddRow(StateRow("ES_Rotate180", 0, o->bRotate180));
    sink.AddRow(StateRow("ES_SaveBlankPaper", 0, o->bStopBlankPaper));
    if (Feature(env, MF_Chapter)) {
        sink.AddRow(StateRow("ES_Chapter", 0, o->bChapterMode));
        sink.AddRow(Row("ES_ChapterText", 1, Ansi(o->szChapterPage, sizeof o->szChapterPage)));
    }
    sink.AddRow(Row("ES_DoubleSides", 0, TableText("DoubleSides", o->nDuplex)));
    // Booklet details need the model feature and the duplex value 3. In a core instance the OS
    // version class must be nonzero as well; outside one the version is not asked for.
    const bool booklet =
        Feature(env, MF_BookletPrint) && (!env.coreSheet || GetOSVersionClass() != 0) && o->nDuplex == 3;
    if (booklet) {
        sink.AddRow(
            Row("ES_BookletBinding", 1,
                TableText(o->nOrientation == 1 ? "BookletBinding_Port" : "BookletBinding_Land", o->nBookletOrder)));
        sink.AddRow(StateRow("ES_BookletBorder", 1, o->bBookletBorder));
    }
    if (Feature(env, MF_BindingEdge)) {
        // The wording follows the orientation of the N-up sheet, not just the page setting. A
        // result other than 0 or 1 adds no binding edge row.
        const int landscape = IsNupSheetLandscape(o);
        if (landscape == 0 || landscape == 1) {
            sink.AddRow(
                Row("ES_BindingEdge", 0,
                    TableText(landscape ? "BindingEdge_PRN_Landscape" : "BindingEdge_PRN_Portrait", o->nBinding)));
        }
    } else {
        sink.AddRow(Row("ES_BindingEdge", 0, TableText("BindingEdge_MFP", o->nBinding)));
    }
    // Selects both the unit label and which pair of fields is read. Inch shifts are hundredths, so
    // 25 means 0.25 inch, while the millimetre fields are shown as whole numbers.
    const bool bindInch = o->byBindingUnit != 0;
    sink.AddRow(StateRow("ES_BindingShift", 0, o->bBinding));
    sink.AddRow(Row("ES_BindShift_Mode", 1, Label(o->nBindingMode ? "ES_BindShift_Auto" : "ES_BindShift_Parallel")));
    sink.AddRow(Row("ES_BindShift_Unit", 1, Label(bindInch ? "ES_BindShift_Inch" : "ES_BindShift_MM")));
    sink.AddRow(Row("ES_BindShift_Front", 1, bindInch ? Dec(o->nBindingUp_Inch, 2) : Num(o->nBindingUp)));
    sink.AddRow(Row("ES_BindShift_Back", 1, bindInch ? Dec(o->nBindingDown_Inch, 2) : Num(o->nBindingDown)));
    sink.AddRow(StateRow("ES_BindShift_Same", 1, o->bBindingSame));
    if (Feature(env, MF_ImageShift)) {
        sink.AddRow(StateRow("ES_ImageShift", 0, o->bImgShift));
        if (Feature(env, MF_ImageShift_SwitchSetup)) {
            sink.AddRow(Row("ES_ImgShiftMFP_Setup", 1,
                            Label(o->nImgShiftSetting ? "ES_ImgShiftMFP_Printer" : "ES_ImgShiftMFP_Driver")));
        }
        // The offsets are listed only when the setting is 0, the driver's own setup. This test
        // also applies on models that do not show the setup row above.
        if (o->nImgShiftSetting == 0) {
            const BYTE u = o->byImageShiftUnit;
            const IMGSHIFT front = o->ImgShiftFronSide;
            const IMGSHIFT back = o->ImgShiftBackSide;
            sink.AddRow(Row("ES_ImgShiftMFP_Unit", 1, Label(u ? "ES_ImgShiftMFP_Inch" : "ES_ImgShiftMFP_MM")));
            sink.AddRow(Row("ES_ImgShiftMFP_Front", 1));
            // The direction is carried by the label and the amount by the value: byHShift 1
            // selects the R label, anything else the L label. An amount of 125 reads as 0.125 in
            // inches, and 15 as 1.5 in millimetres.
            sink.AddRow(Row(front.byHShift == 1 ? "ES_ImgShiftMFP_FrontR" : "ES_ImgShiftMFP_FrontL", 2,
                            ShiftValue(u, front.nX_Inch, front.nX)));
            sink.AddRow(Row(front.byVShift == 1 ? "ES_ImgShiftMFP_FrontB" : "ES_ImgShiftMFP_FrontT", 2,
                            ShiftValue(u, front.nY_Inch, front.nY)));
            // With the automatic back side set, the stored back offsets are left out; only the
            // state row after this block tells that it is on.
            if (o->bImgShiftBackAuto == 0) {
                sink.AddRow(Row("ES_ImgShiftMFP_Back", 1));
                sink.AddRow(Row(back.byHShift == 1 ? "ES_ImgShiftMFP_BackR" : "ES_ImgShiftMFP_BackL", 2,
                                ShiftValue(u, back.nX_Inch, back.nX)));
                sink.AddRow(Row(back.byVShift == 1 ? "ES_ImgShiftMFP_BackB" : "ES_ImgShiftMFP_BackT", 2,
                                ShiftValue(u, back.nY_Inch, back.nY)));
            }
            sink.AddRow(StateRow("ES_ImgShiftMFP_Auto", 1, o->bImgShiftBackAuto));
        }
    }
    if (Feature(env, MF_PrintPosition)) {
        static const char* const kPositions[] = {"ES_PrnPos_TopEdge", "ES_PrnPos_Center", "ES_PrnPos_BackEdge"};
        // The bound keeps the index inside the three labels. A value of 3 or more still gets its
        // row, but with an empty text.
        sink.AddRow(Row("ES_PrintPositionSetting", 0,
                        o->nPrintPosition < 3 ? Label(kPositions[o->nPrintPosition]) : std::u16string()));
    }
}

// Each row appears only if the model has the feature, and its text comes from the model's own
// list. A stored value that the list does not contain leaves the text empty, while the on/off
// state is still shown.
void BuildEasySummaryFinishing(const EasySummaryEnv& env, const SETTINGREC* rec, EasySummarySink& sink)
{
    const OEMDEV* o = rec ? rec->pOemDev : nullptr;
    if (!o || !env.mi) {
        return;  // every row needs a model switch
    }
    const MODELINFO* mi = env.mi;
    if (Feature(env, MF_Staple)) {
        sink.AddRow(StateRow("ES_Staple", 0, o->bStaple, ListText(mi->pStaple, o->nStapleMode)));
    }
    if (Feature(env, MF_HolePunch)) {
        sink.AddRow(StateRow("ES_HolePunch", 0, o->bPunch, ListText(mi->pHolePunch, o->nPunchNum)));
    }
    if (Feature(env, MF_Folding)) {
        sink.AddRow(StateRow("ES_Folding", 0, o->bFolding, ListText(mi->pFolding, o->nFoldingMode)));
    }
    if (Feature(env, MF_CenterStaple)) {
        sink.AddRow(StateRow("ES_CenterStaple", 0, o->bCenterStapleFold));
    }
    if (Feature(env, MF_CenterErase)) {
        sink.AddRow(StateRow("ES_CenterErase", 0, o->bCenterErase));
    }
    if (Feature(env, MF_Trim)) {
        sink.AddRow(StateRow("ES_Trim", 0, o->bTrim));
    }
    if (Feature(env, MF_DivideOutput)) {
        // The count in the next row is listed whether or not the division is switched on.
        sink.AddRow(StateRow("ES_DivideOutput", 0, o->bPageLoop));
        sink.AddRow(Row("ES_DivideFinish", 1, Num(o->nPageLoopNum)));
    }
    if (Feature(env, MF_OutputTray)) {
        sink.AddRow(Row("ES_OutputTray", 0, ListText(mi->pOutputTray, o->nOutBin)));
    }
    if (Feature(env, MF_OutputOrder)) {
        sink.AddRow(Row("ES_OutputOrder", 0, ListText(mi->pOutputOrder, o->nOutputMode)));
    }
    if (Feature(env, MF_PaperArrangement)) {
        // Despite its prefix, bPaperArrangement is used as an option id and looked up in the list,
        // not shown as on or off.
        sink.AddRow(Row("ES_PaperArrangement", 0, ListText(mi->pPaperArrangement, o->bPaperArrangement)));
    }
    if (Feature(env, MF_PileMode)) {
        sink.AddRow(StateRow("ES_PileMode", 0, o->bPileMode));
    }
    if (Feature(env, MF_Tandem)) {
        sink.AddRow(StateRow("ES_Tandem", 0, o->bTandem));
    }
    if (Feature(env, MF_AdhesiveBind)) {
        sink.AddRow(StateRow("ES_AdhesiveBind", 0, o->bMusenToji));
    }
}

// Adds the cover, inserted-sheet, per-page and OHP rows. The cover rows appear for any record,
// even without a model, though their tray texts are then empty; the other groups need their model
// feature.
void BuildEasySummaryCoverPage(const EasySummaryEnv& env, const SETTINGREC* rec, EasySummarySink& sink)
{
    const OEMDEV* o = rec ? rec->pOemDev : nullptr;
    if (!o) {
        return;
    }
    const MODELINFO* mi = env.mi;
    const bool fDriver = Feature(env, MF_FCoverPrint) != 0;
    const bool bDriver = Feature(env, MF_BCoverPrint) != 0;
    // The feature picks the key that the first table row must have, and that key tells which of
    // the two front cover tables supplies the mode text. The back cover below works the same way.
    sink.AddRow(StateRow("ES_FrontCover", 0, o->bFrontCover,
                         TableTextByFirstRow("FrontCover", "FrontCover2", fDriver ? "Blank_FCover" : "Blank_FCover_PJL",
                                             o->nFrontCoverMode)));
    sink.AddRow(Row("ES_FCoverTray", 1, ListText(mi ? mi->pFCoverTray : nullptr, o->nFrontCoverTray)));
    sink.AddRow(StateRow("ES_BackCover", 0, o->bBackCover,
                         TableTextByFirstRow("BackCover", "BackCover2", bDriver ? "Blank_BCover" : "Blank_BCover_PJL",
                                             o->nBackCoverMode)));
    sink.AddRow(Row("ES_BCoverTray", 1, ListText(mi ? mi->pBCoverTray : nullptr, o->nBackCoverTray)));
    const COVERMFP cover = o->CoverMFP;
    if (Feature(env, MF_PICover)) {
        sink.AddRow(StateRow("ES_PIFrontCover", 0, cover.bPIFCover, ListText(mi->pPIFrontCover, cover.nPIFCoverTray)));
        sink.AddRow(StateRow("ES_PIBackCover", 0, cover.bPIBCover, ListText(mi->pPIBackCover, cover.nPIBCoverTray)));
    }
    if (Feature(env, MF_PerPageSetting)) {
        // The ten list positions (the per-page list-name table, whose rows name the lists 1 to 10):
        // the record's own list name, else the table row's text.
        const OptionTableId t = FindOptionTable("PerPageListName");
        // A missing table gives 0 rows, so both loops below are skipped. The upper limit keeps k
        // within the record's apInterSheet array even if the table is longer.
        const DWORD rows = t == OT_Count ? 0 : std::min<DWORD>(OptionTableRowCount(t), kInterSheetLists);
        // Both the chosen list and the rows below take their names from here, so the same list
        // reads alike in both places.
        auto listName = [&](DWORD k) {
            const INTERSHEETLIST* list = rec->apInterSheet[k];
            std::u16string name = list ? Wide(list->szListName, kInterSheetListNameChars) : std::u16string();
            return name.empty() ? OptionTableText(t, k) : name;
        };
        // Stays empty when no table row has the stored list id; the state row is still added.
        std::u16string chosen;
        for (DWORD k = 0; k < rows; ++k) {
            if (OptionTableRowId(t, k) == cover.nPerPageList) {
                chosen = listName(k);
                break;
            }
        }
        sink.AddRow(StateRow("ES_PerPageSetting", 0, cover.bUsePerPageSet, chosen));
        for (DWORD k = 0; k < rows; ++k) {
            // A position without a list keeps an empty value, which differs from a list that
            // exists but has no entries and gets the no-data label.
            const INTERSHEETLIST* list = rec->apInterSheet[k];
            std::u16string data;
            if (list) {
                data = Label(list->dwCount > 0 ? "ES_PerPage_WidthData" : "ES_PerPage_NoData");
            }
            sink.AddRow(TextRow(listName(k), 1, data));
        }
    }
    if (Feature(env, MF_OHP_Interleave)) {
        sink.AddRow(StateRow("ES_OHP_Interleave", 0, o->bOHP, ListText(mi->pOHPInterleave, o->nOHPMode)));
        sink.AddRow(Row("ES_OHPIntTray", 1, ListText(mi->pOHPIntTray, o->nOHPTray)));
    }
}
